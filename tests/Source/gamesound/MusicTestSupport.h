// Music tracks in tests: a "mus_" chunk of tracks read as a level would
// read it (dropped again at the end of the scope), and a stream file whose
// table holds silent segments, opened on a stream channel for the tracks'
// streamed sounds to play on.
//
//   MusicTracksScope tracks({{"tst_calm", "tst_calm_loop", 2.0f}});
//   MusicStreamFile file("tst_music", {1}, 0);   // stream "tst_music", segment 1, on channel 0
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "Source/gamesound/Music.h"

struct MusicTrackDef {
    const char* name;
    const char* stream = nullptr;   // the streamed sound it plays
    float priority = 0.0f;
    float fadeIn = NAN, fadeOut = NAN, minPlay = NAN, maxPlay = NAN, replayDelay = NAN;   // NaN: not written
};

// The bytes of a "mus_" chunk of these tracks.
std::vector<uint8_t> MusicChunkBytes(std::initializer_list<MusicTrackDef> tracks);

class MusicTracksScope {
public:
    explicit MusicTracksScope(std::initializer_list<MusicTrackDef> tracks);
    ~MusicTracksScope() { ClearMusic(); }
    MusicTracksScope(const MusicTracksScope&) = delete;
    MusicTracksScope& operator=(const MusicTracksScope&) = delete;
};

// The bytes of a stream file of one table: 16-bit PCM mono at 48 kHz,
// `frames` frames of silence per segment.
std::vector<uint8_t> MusicStreamFileBytes(const char* streamName, std::initializer_list<uint32_t> segmentIds,
                                          uint32_t frames = 48000);

// That stream file written to a temporary file and opened on a channel.
class MusicStreamFile {
public:
    MusicStreamFile(const char* streamName, std::initializer_list<uint32_t> segmentIds, int channel,
                    uint32_t frames = 48000);
    ~MusicStreamFile();
    MusicStreamFile(const MusicStreamFile&) = delete;
    MusicStreamFile& operator=(const MusicStreamFile&) = delete;
    bool IsOpen() const { return open_; }

private:
    std::string path_;
    int channel_ = 0;
    bool open_ = false;
};
