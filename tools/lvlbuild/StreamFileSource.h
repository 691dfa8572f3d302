// Stream table sources of the level builder: WAV files written as the
// segments of one stream table, in 16-bit PCM or IMA ADPCM, one to three
// substreams of one channel each. A file of its own under _lvl_pc/sound/
// holding such blocks is a stream file that the stream channels open.
//
//   stream "tst_music" {                    // the table's name (its NameHash names the stream)
//       format adpcm                         // pcm16 (the default) or adpcm
//       rate 22050                           // every file resampled to this rate (default: the first file's)
//       interleave 4096                      // bytes of one substream's block (two or three substreams)
//       segment "tst_music_a" "sounds/tst_music_a.wav"                      // one substream
//       segment "tst_music_b" "sounds/front.wav" "sounds/back.wav"          // two substreams
//   }
//
// Every segment has the same number of substreams; stereo files are mixed
// down to mono.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/SoundChunkWriter.h"

class BuildLog;
class ChunkWriter;

class StreamFileSource {
public:
    struct Segment {
        std::string id;
        std::vector<std::string> files;   // one per substream
        int line = 0;
    };
    static constexpr uint32_t kDefaultInterleave = 4096;

    std::string name;
    uint32_t format = SoundChunkWriter::kFormatPcm16;
    uint32_t rate = 0;
    uint32_t interleave = kDefaultInterleave;
    std::vector<Segment> segments;

    using Loader = std::function<bool(const std::string& relative, int line, std::string& bytes)>;
    // Reads and converts every segment; false with the faults in the log.
    bool Build(const std::string& description, BuildLog& log, const Loader& load);
    void Write(ChunkWriter& w) const;
    const std::vector<SoundChunkWriter::Sample>& Segments() const { return built_; }
    uint32_t Substreams() const { return substreams_; }

private:
    std::vector<SoundChunkWriter::Sample> built_;
    uint32_t substreams_ = 1;
};
