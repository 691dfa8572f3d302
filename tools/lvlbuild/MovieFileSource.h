// A movie file of the level builder: segments one after another behind a
// segment table, each segment a Matroska stream (VP8 video, PCM sound)
// encoded from a movie file FFmpeg reads or from a picture shown a number of
// seconds at 15 frames a second.
//
//   movie "tst_shell.mvs" {
//       segment "tst_shell" "movies/tst_shell.avi"
//       segment "tst_green" "textures/tst_green.png" 2.5
//   }
//
// The file is written beside the output level. Layout: a "ucfb" chunk tree
// holding the table ("info": count, id, the segment list) and the base
// offset ("data"); the segments start at the base offset, each padded to
// whole 2048-byte sectors.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class BuildLog;

class MovieFileSource {
public:
    static constexpr uint32_t kSector = 2048;
    static constexpr double kDefaultSeconds = 2.0;

    struct Segment {
        std::string id;
        std::string source;   // relative to the data root
        double seconds = 0.0; // > 0: a picture shown that long
        int line = 0;
    };

    std::string name;   // file name, "NAME.mvs"
    std::vector<Segment> segments;

    // Encodes every segment (`resolve` turns a source into a readable path) and
    // lays the file out. False with the faults in the log.
    bool Build(const std::string& file, BuildLog& log, const std::function<bool(const std::string&, int, std::string&)>& resolve,
               std::vector<uint8_t>& out) const;
    // The file's bytes from encoded segments (tests write tables of their own).
    static std::vector<uint8_t> Layout(const std::string& name, const std::vector<std::string>& ids,
                                       const std::vector<std::vector<uint8_t>>& streams);
};
