/*
 * Plays decoded 16-bit samples through one looping DirectSound buffer. Start creates and silences
 * the buffer, Feed tops it up from the decoder and begins playback once samples are in, and Stop
 * releases it. The free room follows from writeOffset_ and the play cursor, so Feed has to run
 * often enough for the half second not to run out.
 */
#include "Graphics/interface/MovieSoundTrack.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/dsound/DirectSound.h"
#include "platform/movie/MovieDecoder.h"

bool MovieSoundTrack::Start(IDirectSound8* device, uint32_t sampleRate, uint32_t channels) {
    Stop();
    if (device == nullptr || channels == 0 || channels > 2 || sampleRate == 0) return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = sampleRate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<WORD>(channels * 2);
    format.nAvgBytesPerSec = sampleRate * format.nBlockAlign;
    blockAlign_ = format.nBlockAlign;
    channels_ = channels;
    // Half a second of sound.
    bytes_ = (sampleRate / 2) * blockAlign_;
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2;
    d.dwBufferBytes = bytes_;
    d.lpwfxFormat = &format;
    if (FAILED(device->CreateSoundBuffer(&d, &buffer_, nullptr)) || buffer_ == nullptr) {
        buffer_ = nullptr;
        return false;
    }
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD b1 = 0, b2 = 0;
    // A looping buffer plays on past the first samples written, so the rest must hold silence.
    if (SUCCEEDED(buffer_->Lock(0, bytes_, &p1, &b1, &p2, &b2, 0))) {
        if (p1 != nullptr) std::memset(p1, 0, b1);
        if (p2 != nullptr) std::memset(p2, 0, b2);
        buffer_->Unlock(p1, b1, p2, b2);
    }
    writeOffset_ = 0;
    written_ = 0;
    playing_ = false;
    // The gain outlives Stop, so a new buffer starts with the last one set.
    SetVolume(gain_);
    return true;
}

void MovieSoundTrack::Stop() {
    if (buffer_ == nullptr) return;
    buffer_->Stop();
    buffer_->Release();
    buffer_ = nullptr;
    playing_ = false;
}

void MovieSoundTrack::SetVolume(float gain) {
    gain_ = std::isfinite(gain) ? (gain < 0.0f ? 0.0f : gain > 1.0f ? 1.0f : gain) : 1.0f;
    if (buffer_ == nullptr) return;
    // DirectSound takes hundredths of a decibel: gain 0.5 gives -602, and gains up to 0.0001 count
    // as silence, -10000.
    const LONG hundredths = gain_ <= 0.0001f ? -10000 : static_cast<LONG>(std::lround(2000.0 * std::log10(gain_)));
    buffer_->SetVolume(hundredths < -10000 ? -10000 : hundredths);
}

void MovieSoundTrack::Feed(MovieDecoder& decoder) {
    if (buffer_ == nullptr) {
        decoder.TakeAudio(nullptr, decoder.AudioQueued());
        return;
    }
    uint32_t room = bytes_ - blockAlign_;
    if (playing_) {
        DWORD play = 0, write = 0;
        if (FAILED(buffer_->GetCurrentPosition(&play, &write))) return;
        // Equal offsets mean no room, so one frame is kept free to stop the writer from catching
        // up with the cursor. With 22050 bytes in mono, play at 100 and writing at 22000, 150
        // bytes are free, less 2: 74 frames.
        room = (play + bytes_ - writeOffset_) % bytes_;
        room = room > blockAlign_ ? room - blockAlign_ : 0;
    }
    uint32_t frames = room / blockAlign_;
    if (frames > decoder.AudioQueued()) frames = decoder.AudioQueued();
    if (frames == 0) return;
    std::vector<int16_t> samples(size_t(frames) * channels_);
    frames = decoder.TakeAudio(samples.data(), frames);
    const uint32_t n = frames * blockAlign_;
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD b1 = 0, b2 = 0;
    if (FAILED(buffer_->Lock(writeOffset_, n, &p1, &b1, &p2, &b2, 0))) return;
    const auto* src = reinterpret_cast<const uint8_t*>(samples.data());
    if (p1 != nullptr) std::memcpy(p1, src, b1);
    // The second span is used when the range wraps, and continues the source where the first
    // stopped.
    if (p2 != nullptr) std::memcpy(p2, src + b1, b2);
    buffer_->Unlock(p1, b1, p2, b2);
    writeOffset_ = (writeOffset_ + n) % bytes_;
    written_ += frames;
    if (!playing_ && SUCCEEDED(buffer_->Play(0, 0, DSBPLAY_LOOPING))) playing_ = true;
}
