// Movie encoding over FFmpeg for the content tools: frames (X8R8G8B8 rows)
// and 16-bit sound into one Matroska stream in memory, VP8 video and PCM
// sound, written bit-exact (the same input gives the same bytes).
//
//   MovieEncoder e;
//   e.Begin(160, 120, 15, 22050, 1);          // size, frames a second, sound rate and channels (0: none)
//   e.AddFrame(bits, pitch);  e.AddAudio(samples, frames);  ...
//   std::vector<uint8_t> bytes;  if (!e.Finish(bytes)) Report(e.LastError());
//
//   EncodeMovieFile("frames.avi", 0.0, bytes, error);   // a movie file FFmpeg reads, encoded anew
//   EncodeMovieFile("still.png", 2.0, bytes, error);    // a picture for 2 s at 15 frames, silent sound
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class MovieEncoder {
public:
    static constexpr uint32_t kStillFrameRate = 15;
    static constexpr uint32_t kStillSampleRate = 22050;

    MovieEncoder();
    ~MovieEncoder();
    MovieEncoder(const MovieEncoder&) = delete;
    MovieEncoder& operator=(const MovieEncoder&) = delete;

    bool Begin(uint32_t width, uint32_t height, uint32_t framesPerSecond, uint32_t sampleRate, uint32_t channels);
    bool AddFrame(const uint8_t* bits, int pitch);
    // Interleaved samples, `channels` a sample frame.
    bool AddAudio(const int16_t* samples, uint32_t sampleFrames);
    bool Finish(std::vector<uint8_t>& out);
    const std::string& LastError() const { return error_; }

private:
    struct State;
    static int WriteBridge(void* opaque, uint8_t* buffer, int size);
    static int64_t SeekBridge(void* opaque, int64_t offset, int whence);
    bool Fail(const char* what, int code);
    bool Drain(bool video);
    void Reset();

    State* state_ = nullptr;
    std::string error_;
};

// A movie file (first video and audio streams) or, with stillSeconds > 0, a
// picture shown that long; encoded by MovieEncoder. False with `error` set.
bool EncodeMovieFile(const char* path, double stillSeconds, std::vector<uint8_t>& out, std::string& error);
