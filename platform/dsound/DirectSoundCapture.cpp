/*
 * Records 16-bit audio into ring buffers that a reader polls. A capture object checks a buffer
 * request and makes the ring; an SDL audio callback or a caller-driven clock over a WAV file then
 * writes samples into it. The back end and file path are process-wide settings, copied when an
 * object or buffer is made. The writer moves the capture and read offsets under the buffer's own
 * lock; the reader fetches them with GetCurrentPosition and copies bytes out between Lock and
 * Unlock. WAV buffers also sit in a shared list, through which DirectSoundCaptureAdvance moves
 * them.
 */
#include "platform/dsound/DirectSoundCapture.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/PlatformAllocScope.h"

namespace {

constexpr int kMaxDevices = 256;

// Guards the two settings below and is also held around both SDL_InitSubSystem calls here. It is
// not recursive, so it must be free while an enumeration callback runs: DirectSoundCaptureCreate8,
// called from there, takes it too.
std::mutex s_settingsLock;
DirectSoundCaptureBackend s_backend = DirectSoundCaptureBackend::Sdl;
std::string s_wavPath;
std::atomic<int> s_objects{0};

bool SameGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

// A 16-bit PCM WAV file's samples (channel 0), or empty.
std::vector<int16_t> ReadWavMono(const std::string& path, uint32_t* rate) {
    // Stays empty on each failure: no file, no RIFF/WAVE header, a format other than PCM, or no
    // 16-bit data chunk. *rate is written only once a data chunk is read, so the caller must
    // preset it.
    std::vector<int16_t> out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return out;
    uint8_t header[12];
    if (std::fread(header, 1, 12, f) != 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
        std::fclose(f);
        return out;
    }
    uint16_t channels = 0, bits = 0;
    uint32_t sampleRate = 0;
    // Each chunk starts with a 4-byte id and a little-endian size. A data chunk that comes before
    // fmt finds channels still 0 and is skipped like an unknown one.
    for (int chunks = 0; chunks < 64; ++chunks) {
        uint8_t head[8];
        if (std::fread(head, 1, 8, f) != 8) break;
        const uint32_t size = head[4] | head[5] << 8 | head[6] << 16 | static_cast<uint32_t>(head[7]) << 24;
        if (std::memcmp(head, "fmt ", 4) == 0 && size >= 16 && size < 1024) {
            uint8_t fmt[1024];
            if (std::fread(fmt, 1, size, f) != size) break;
            channels = static_cast<uint16_t>(fmt[2] | fmt[3] << 8);
            sampleRate = fmt[4] | fmt[5] << 8 | fmt[6] << 16 | static_cast<uint32_t>(fmt[7]) << 24;
            bits = static_cast<uint16_t>(fmt[14] | fmt[15] << 8);
            if ((fmt[0] | fmt[1] << 8) != WAVE_FORMAT_PCM) break;
            // Chunks are padded to an even length and the size field leaves the pad byte out;
            // without this step the next header would be read one byte off.
            if (size % 2 != 0) std::fgetc(f);
        } else if (std::memcmp(head, "data", 4) == 0 && channels != 0 && bits == 16) {
            // Counts whole frames only. A stereo chunk of 1002 bytes gives 1002 / 4 = 250 frames,
            // and the last two bytes are ignored.
            const uint32_t frames = std::min<uint32_t>(size / (2u * channels), 1u << 26);
            std::vector<int16_t> all(static_cast<size_t>(frames) * channels);
            const size_t got = std::fread(all.data(), 2 * channels, frames, f);
            out.resize(got);
            for (size_t i = 0; i < got; ++i) out[i] = all[i * channels];
            *rate = sampleRate;
            break;
        } else if (std::fseek(f, static_cast<long>(size + (size % 2)), SEEK_CUR) != 0) {
            break;
        }
    }
    std::fclose(f);
    return out;
}

class CaptureBuffer;

// The buffers a capture object made, for the WAV back end's clock.
std::mutex s_buffersLock;
// Non-owning: a WAV buffer adds itself in its constructor, and its destructor must get
// s_buffersLock to leave, so it can't vanish while DirectSoundCaptureAdvance walks the list.
std::vector<CaptureBuffer*> s_buffers;

class CaptureBuffer final : public IDirectSoundCaptureBuffer8 {
public:
    CaptureBuffer(DWORD bytes, const WAVEFORMATEX& format, DirectSoundCaptureBackend backend, int sdlIndex)
        : data_(bytes), format_(format), backend_(backend), sdlIndex_(sdlIndex) {
        if (backend_ == DirectSoundCaptureBackend::Wav) {
            std::string path;
            {
                std::lock_guard<std::mutex> hold(s_settingsLock);
                path = s_wavPath;
            }
            // Loaded before the buffer is listed, so the clock can't reach a half-made one. An
            // unreadable file leaves wav_ empty and wavRate_ 0: the ring still moves, but holds
            // silence.
            wav_ = ReadWavMono(path, &wavRate_);
            std::lock_guard<std::mutex> hold(s_buffersLock);
            s_buffers.push_back(this);
        }
    }
    ~CaptureBuffer() {
        // The device has to be closed before the members go, because its callback uses data_ and
        // lock_ through a raw pointer to this object.
        Stop();
        CloseSdl();
        std::lock_guard<std::mutex> hold(s_buffersLock);
        s_buffers.erase(std::remove(s_buffers.begin(), s_buffers.end(), this), s_buffers.end());
    }

    HRESULT QueryInterface(REFIID, void** object) override {
        if (object != nullptr) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    // Looping capture is the only mode accepted. The first successful call opens the device and
    // later ones just resume it; SDL opens devices paused, so the unpause is what starts the
    // callbacks. A WAV buffer needs only running_.
    HRESULT Start(DWORD flags) override {
        if ((flags & DSCBSTART_LOOPING) == 0) return DSERR_INVALIDPARAM;
        if (backend_ == DirectSoundCaptureBackend::Sdl && sdl_ == 0 && !OpenSdl()) return DSERR_NODRIVER;
        running_ = true;
        if (sdl_ != 0) SDL_PauseAudioDevice(sdl_, 0);
        return DS_OK;
    }
    HRESULT Stop() override {
        if (sdl_ != 0) SDL_PauseAudioDevice(sdl_, 1);
        running_ = false;
        return DS_OK;
    }
    HRESULT GetStatus(DWORD* status) override {
        if (status == nullptr) return DSERR_INVALIDPARAM;
        *status = running_ ? (DSCBSTATUS_CAPTURING | DSCBSTATUS_LOOPING) : 0;
        return DS_OK;
    }
    HRESULT GetCurrentPosition(DWORD* capture, DWORD* read) override {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        if (capture != nullptr) *capture = capture_;
        if (read != nullptr) *read = read_;
        return DS_OK;
    }
    // On success lock_ stays held until Unlock, so the same thread must call Unlock once for each
    // successful Lock, and soon, as the SDL callback waits meanwhile. A refused call leaves
    // nothing locked.
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override {
        if (part1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
        const DWORD size = static_cast<DWORD>(data_.size());
        if ((flags & DSCBLOCK_ENTIREBUFFER) != 0) {
            offset = 0;
            bytes = size;
        }
        if (offset >= size || bytes > size || bytes == 0) return DSERR_INVALIDPARAM;
        lock_.lock();
        // A range that passes the end comes back in two parts. In a 640-byte ring, offset 600 with
        // 100 bytes gives 40 bytes at 600 and 60 from the start.
        const DWORD first = std::min(bytes, size - offset);
        *part1 = data_.data() + offset;
        *bytes1 = first;
        if (part2 != nullptr) *part2 = first < bytes ? data_.data() : nullptr;
        if (bytes2 != nullptr) *bytes2 = bytes - first;
        return DS_OK;
    }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override {
        lock_.unlock();
        return DS_OK;
    }

    // The WAV back end's clock: `frames` more frames of the file (silence past its end).
    void Advance(uint32_t frames) {
        if (!running_) return;
        const uint32_t frameBytes = format_.nBlockAlign != 0 ? format_.nBlockAlign : 2;
        std::lock_guard<std::recursive_mutex> hold(lock_);
        for (uint32_t i = 0; i < frames; ++i) {
            // Takes the file frame at or before the buffer's time, without interpolation. With a
            // 22050 Hz file and a 44100 Hz buffer, wavFrame_ 3 gives 3 * 22050 / 44100 = 1.
            // Computing from the running total keeps rounding errors from adding up.
            const uint64_t at = wavRate_ != 0 ? wavFrame_ * wavRate_ / std::max<uint32_t>(format_.nSamplesPerSec, 1) : 0;
            const int16_t s = at < wav_.size() ? wav_[at] : 0;
            ++wavFrame_;
            for (uint32_t c = 0; c < frameBytes / 2; ++c) Put(s);
        }
        read_ = capture_;
    }

private:
    void Put(int16_t s) {
        // Two bytes fit because CreateCaptureBuffer accepts only multiples of a 2- or 4-byte
        // frame, so capture_ stays even and wraps exactly to 0.
        std::memcpy(data_.data() + capture_, &s, 2);
        capture_ = (capture_ + 2) % static_cast<DWORD>(data_.size());
    }

    bool OpenSdl() {
        {
            std::lock_guard<std::mutex> hold(s_settingsLock);
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        }
        // Kept apart from sdl_ so that CloseSdl gives the subsystem back even if opening the
        // device fails below.
        subsystem_ = true;
        SDL_AudioSpec want;
        SDL_zero(want);
        want.freq = static_cast<int>(format_.nSamplesPerSec);
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(format_.nChannels);
        // A callback fills at most a quarter of the ring, so the reader has three quarters' time to keep up.
        const uint32_t frames = static_cast<uint32_t>(data_.size()) / format_.nBlockAlign;
        // A 640-byte mono ring has 320 frames and a quarter is 80, so samples goes 16, 32, 64 and
        // stops there, as 128 would exceed 80.
        uint16_t samples = 16;
        while (samples * 2u <= frames / 4 && samples < 4096) samples = static_cast<uint16_t>(samples * 2);
        want.samples = samples;
        want.callback = &CaptureBuffer::SdlCallback;
        want.userdata = this;
        const char* name = sdlIndex_ >= 0 ? SDL_GetAudioDeviceName(sdlIndex_, 1) : nullptr;
        SDL_AudioSpec have;
        sdl_ = SDL_OpenAudioDevice(name, 1, &want, &have, 0);   // SDL converts from the device
        return sdl_ != 0;
    }
    void CloseSdl() {
        if (sdl_ != 0) SDL_CloseAudioDevice(sdl_);
        sdl_ = 0;
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
    static void SdlCallback(void* self, uint8_t* stream, int bytes) {
        auto* b = static_cast<CaptureBuffer*>(self);
        std::lock_guard<std::recursive_mutex> hold(b->lock_);
        const DWORD size = static_cast<DWORD>(b->data_.size());
        b->read_ = b->capture_;   // what the previous callback wrote is complete
        for (int i = 0; i + 1 < bytes; i += 2) {
            b->data_[b->capture_] = stream[i];
            b->data_[(b->capture_ + 1) % size] = stream[i + 1];
            b->capture_ = (b->capture_ + 2) % size;
        }
    }

    std::vector<uint8_t> data_;
    WAVEFORMATEX format_;
    DirectSoundCaptureBackend backend_;
    int sdlIndex_;
    std::recursive_mutex lock_;
    // Byte offsets into data_, guarded by lock_: capture_ is where the next sample goes, read_ the
    // end of the finished data.
    DWORD capture_ = 0;
    DWORD read_ = 0;
    std::atomic<ULONG> refs_{1};
    std::atomic<bool> running_{false};
    SDL_AudioDeviceID sdl_ = 0;
    bool subsystem_ = false;
    std::vector<int16_t> wav_;
    uint32_t wavRate_ = 0;
    uint64_t wavFrame_ = 0;
};

class CaptureObject final : public IDirectSoundCapture8 {
public:
    CaptureObject(DirectSoundCaptureBackend backend, int sdlIndex) : backend_(backend), sdlIndex_(sdlIndex) { ++s_objects; }
    ~CaptureObject() { --s_objects; }
    HRESULT QueryInterface(REFIID, void** object) override {
        if (object != nullptr) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT CreateCaptureBuffer(const DSCBUFFERDESC* desc, IDirectSoundCaptureBuffer8** out, IUnknown* outer) override {
        if (out == nullptr) return DSERR_INVALIDPARAM;
        *out = nullptr;
        if (outer != nullptr) return DSERR_NOAGGREGATION;
        if (desc == nullptr || desc->dwSize < sizeof(DSCBUFFERDESC) || desc->lpwfxFormat == nullptr ||
            desc->dwFXCount != 0)
            return DSERR_INVALIDPARAM;
        const WAVEFORMATEX& f = *desc->lpwfxFormat;
        if (f.wFormatTag != WAVE_FORMAT_PCM || f.wBitsPerSample != 16 || f.nChannels < 1 || f.nChannels > 2 ||
            f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 192000 || f.nBlockAlign != 2 * f.nChannels)
            return DSERR_BADFORMAT;
        if (desc->dwBufferBytes == 0 || desc->dwBufferBytes % f.nBlockAlign != 0 || desc->dwBufferBytes > (1u << 24))
            return DSERR_INVALIDPARAM;
        PlatformAllocScope scope;   // filled on the audio thread, whatever heap a level load discards
        *out = new CaptureBuffer(desc->dwBufferBytes, f, backend_, sdlIndex_);
        return DS_OK;
    }

private:
    DirectSoundCaptureBackend backend_;
    int sdlIndex_;
    std::atomic<ULONG> refs_{1};
};

}  // namespace

HRESULT DirectSoundCaptureCreate8(LPCGUID device, IDirectSoundCapture8** out, IUnknown* outer) {
    if (out == nullptr) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer != nullptr) return DSERR_NOAGGREGATION;
    DirectSoundCaptureBackend backend;
    {
        std::lock_guard<std::mutex> hold(s_settingsLock);
        backend = s_backend;
    }
    int sdlIndex = -1;   // the default device
    if (device != nullptr && !SameGuid(*device, GUID_NULL) && !SameGuid(*device, DSDEVID_DefaultCapture) &&
        !SameGuid(*device, DSDEVID_DefaultVoiceCapture)) {
        // Borrows the caller's last byte, so the comparison tests the other 15 alone; an id that
        // matches and ends in 3 gives sdlIndex 3.
        GUID base = DSDEVID_SdlCaptureBase;
        base.Data4[7] = device->Data4[7];
        if (!SameGuid(*device, base)) return DSERR_NODRIVER;
        sdlIndex = device->Data4[7];
    }
    PlatformAllocScope scope;
    *out = new CaptureObject(backend, sdlIndex);
    return DS_OK;
}

HRESULT DirectSoundCaptureEnumerateA(LPDSENUMCALLBACKA callback, void* context) {
    if (callback == nullptr) return DSERR_INVALIDPARAM;
    if (!callback(nullptr, "Primary Sound Capture Driver", "", context)) return DS_OK;
    DirectSoundCaptureBackend backend;
    {
        std::lock_guard<std::mutex> hold(s_settingsLock);
        backend = s_backend;
    }
    if (backend == DirectSoundCaptureBackend::Wav) {
        GUID id = DSDEVID_SdlCaptureBase;
        callback(&id, "WAV file", "wav", context);
        return DS_OK;
    }
    bool started;
    {
        std::lock_guard<std::mutex> hold(s_settingsLock);
        started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (!started) return DS_OK;
    // The primary entry has already been reported, so at most 255 more keep the total within 256,
    // and the index fits the id's last byte.
    const int count = std::min(SDL_GetNumAudioDevices(1), kMaxDevices - 1);
    for (int i = 0; i < count; ++i) {
        GUID id = DSDEVID_SdlCaptureBase;
        id.Data4[7] = static_cast<uint8_t>(i);
        const char* name = SDL_GetAudioDeviceName(i, 1);
        if (!callback(&id, name != nullptr ? name : "SDL capture device", "sdl", context)) break;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return DS_OK;
}

void DirectSoundSetCaptureBackend(DirectSoundCaptureBackend backend, const char* wavPath) {
    std::lock_guard<std::mutex> hold(s_settingsLock);
    s_backend = backend;
    s_wavPath = wavPath != nullptr ? wavPath : "";
}

void DirectSoundCaptureAdvance(uint32_t frames) {
    std::lock_guard<std::mutex> hold(s_buffersLock);
    for (CaptureBuffer* b : s_buffers) b->Advance(frames);
}

int DirectSoundCaptureObjectCount() { return s_objects.load(); }
