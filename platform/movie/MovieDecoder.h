// Movie decoding over FFmpeg: a movie stream (any container and codecs
// libavformat reads) fed only through the caller's read callback, its first
// video stream decoded one frame at a time into 32-bit X8R8G8B8 rows and its
// first audio stream into interleaved 16-bit samples.
//
//   int Read(void* user, uint8_t* buffer, int size);     // bytes given, 0 at the end of the stream
//   MovieDecoder d;
//   if (!d.Open(Read, &stream, 2048)) Log("Movie error: %s", d.LastError());
//   while (d.DecodeFrame()) {
//       d.CopyFrame(bits, pitch, d.Info().width, d.Info().height);
//       got = d.TakeAudio(samples, room);                // Info().channels samples a frame
//   }
//
// Open refuses a stream without video, a frame rate or divisor of 0 and a
// width or height of 0 or above kMaxSide. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

struct MovieStreamInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frameCount = 0;         // from the stream's length; 0 when unknown
    uint32_t frameRate = 0;          // frames per frameRateDivisor seconds
    uint32_t frameRateDivisor = 0;
    uint32_t audioTracks = 0;        // 0 or 1: the first audio stream only
    uint32_t sampleRate = 0;
    uint32_t channels = 0;           // 1 or 2
};

class MovieDecoder {
public:
    using ReadCallback = int (*)(void* user, uint8_t* buffer, int size);

    static constexpr uint32_t kMaxSide = 4096;
    // Decoded audio kept for the caller at most (sample frames); older samples are dropped.
    static constexpr uint32_t kMaxQueuedAudio = 1u << 18;

    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // `ioSize` is the read unit the callback is asked for. False with LastError on failure.
    bool Open(ReadCallback read, void* user, uint32_t ioSize);
    void Close();
    bool IsOpen() const;
    const MovieStreamInfo& Info() const { return info_; }

    // The next video frame; false at the end of the stream or on a decode error.
    bool DecodeFrame();
    uint32_t FramesDecoded() const { return framesDecoded_; }
    // The last decoded frame scaled into `height` rows of `width` X8R8G8B8 pixels.
    bool CopyFrame(uint8_t* bits, int pitch, uint32_t width, uint32_t height);

    uint32_t AudioQueued() const;
    // Up to `sampleFrames` of the queued samples, oldest first (removed).
    uint32_t TakeAudio(int16_t* out, uint32_t sampleFrames);

    const char* LastError() const { return error_; }

private:
    struct State;
    static int ReadBridge(void* opaque, uint8_t* buffer, int size);
    void Fail(const char* what, int code);

    State* state_ = nullptr;
    MovieStreamInfo info_;
    uint32_t framesDecoded_ = 0;
    char error_[160] = {};
};
