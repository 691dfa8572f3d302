// RedMoviePlayer: decodes the segments RedMoviePlayerBase streams (FFmpeg,
// platform/movie/MovieDecoder.h, fed only from the ring), copies each frame
// into a frame texture (X8R8G8B8, managed, one level), plays the sound track
// on the sound library's DirectSound device and shows frames with the
// sprites of RedMoviePlayerRenderer. RedMovie derives from it.
//
//   RedMoviePlayer p;
//   p.Open("data\\_lvl_pc\\movies\\tst_shell.mvs", 3, heap, 262144, 131072, 2);
//   p.QueueSegment(HashName("tst_shell"), false);  p.RequestPlay();
//   every frame: p.Update(dt);  if (RedTexture* f = ...PopReadyFrame()) p.ShowFrame(f, 0, 0, w, h, 255);
//   after drawing: p.BeginSprites();
//
// A segment opens its decoder once the stream is primed (ring full or the
// segment wholly buffered); a stream the decoder refuses (no video, frame rate
// or divisor 0, a side of 0 or above 4096) gives no frames and ends the
// segment. Frames become due on the movie clock (the update steps). Main
// thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/MovieSoundTrack.h"
#include "Graphics/interface/RedMoviePlayerBase.h"
#include "Graphics/interface/RedMoviePlayerRenderer.h"

class MovieDecoder;
struct RedTexture;

class RedMoviePlayer : public RedMoviePlayerBase, public RedMoviePlayerRenderer {
public:
    enum DecoderFlag : uint8_t { kDecoding = 1u << 0, kStreamEnded = 1u << 1, kStreamCut = 1u << 2 };
    // The read callback gives up waiting for data after this long (a stalled file).
    static constexpr double kReadGuardSeconds = 2.0;

    RedMoviePlayer();
    ~RedMoviePlayer() override;

    bool Open(const char* path, uint32_t frameCount, int heap, uint32_t ringSize, uint32_t readUnit,
              uint32_t spriteCount);
    void Close();
    void StopDecoding();
    void SetVolume(float v);
    // Seconds of the segment decoded so far (0 without a decoder).
    float GetTime() const;
    void ShowFrame(void* frame, float x, float y, float w, float h, uint32_t alpha);
    void Update(float dt);

    bool HasDecoder() const { return decoder_ != nullptr; }
    uint8_t GetDecoderFlags() const { return decoderFlags_; }
    uint32_t GetMovieWidth() const { return width_; }
    uint32_t GetMovieHeight() const { return height_; }
    uint32_t GetDecodedFrames() const;
    uint32_t GetFrameRate() const { return frameRate_; }
    uint32_t GetFrameRateDivisor() const { return frameRateDivisor_; }
    uint32_t GetTrackCount() const { return trackCount_; }
    uint32_t GetFailedOpens() const { return failedOpens_; }
    const MovieSoundTrack& SoundTrack() const { return sound_; }

protected:
    void* CreateFrame(uint32_t name, uint32_t width, uint32_t height, uint32_t depth, uint32_t index,
                      uint32_t flags) override;
    void ReleaseFrame(void* frame, uint32_t index, uint32_t flags) override;

private:
    static int ReadFromRing(void* user, uint8_t* buffer, int size);
    void OpenDecoder();
    void CloseDecoder();
    bool DecodeDueFrame();
    void UpdateStep(float dt, int depth);

    MovieDecoder* decoder_ = nullptr;
    uint8_t decoderFlags_ = 0;
    uint8_t* block_ = nullptr;
    MovieSoundTrack sound_;
    double clock_ = 0.0;
    float volume_ = 1.0f;
    uint32_t width_ = 0, height_ = 0;
    uint32_t frameRate_ = 0, frameRateDivisor_ = 0, trackCount_ = 0;
    uint32_t failedOpens_ = 0;
};
