// MovieSoundTrack: a movie's sound track on the sound library's DirectSound
// device, one looping streaming buffer that the decoded samples are written
// into just behind the play cursor.
//
//   MovieSoundTrack t;
//   t.Start(Snd::GetDevice(), 22050, 1);       // false without a device: the movie is silent
//   t.Feed(decoder);                           // every update: what the decoder queued
//   t.SetVolume(0.5f);  t.Stop();
//
// Main thread only.
#pragma once

#include <cstdint>

class MovieDecoder;
struct IDirectSound8;
struct IDirectSoundBuffer;

class MovieSoundTrack {
public:
    MovieSoundTrack() = default;
    ~MovieSoundTrack() { Stop(); }
    MovieSoundTrack(const MovieSoundTrack&) = delete;
    MovieSoundTrack& operator=(const MovieSoundTrack&) = delete;

    bool Start(IDirectSound8* device, uint32_t sampleRate, uint32_t channels);
    void Stop();
    bool IsPlaying() const { return buffer_ != nullptr && playing_; }
    // Moves queued samples into the free part of the buffer; starts it once it holds some.
    void Feed(MovieDecoder& decoder);
    // Linear gain 0 to 1.
    void SetVolume(float gain);
    uint64_t SamplesWritten() const { return written_; }

private:
    IDirectSoundBuffer* buffer_ = nullptr;
    uint32_t bytes_ = 0;
    uint32_t blockAlign_ = 0;
    uint32_t channels_ = 0;
    uint32_t writeOffset_ = 0;
    uint64_t written_ = 0;
    bool playing_ = false;
    float gain_ = 1.0f;
};
