// DirectSound devices of the SDL2 layer: creation, enumeration, caps
// profiles, the listener, and the two back ends (SDL2 audio, the sink).
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dsound/DirectSoundLocal.h"
#include "platform/win32/PlatformAllocScope.h"

// QueryInterface compares these ids by value, so one changed byte would make an interface
// unreachable for callers that use the standard id.
const IID IID_IDirectSound = {0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSound8 = {0xC50A7E93, 0xF395, 0x4834, {0x9E, 0xF6, 0x7F, 0xA9, 0x9D, 0xE5, 0x09, 0x66}};
const IID IID_IDirectSoundBuffer = {0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSoundBuffer8 = {0x6825A449, 0x7524, 0x4D82, {0x92, 0x0F, 0x50, 0xE3, 0x6A, 0xB3, 0xAB, 0x1E}};
const IID IID_IDirectSound3DBuffer = {0x279AFA86, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IDirectSound3DListener = {0x279AFA84, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const IID IID_IKsPropertySet = {0x31EFAC30, 0x515C, 0x11D0, {0xA9, 0xAA, 0x00, 0xAA, 0x00, 0x61, 0xBE, 0x93}};

namespace {

// Guards the three settings below. DirectSoundCreate8 copies them under this lock, so a change
// reaches only devices created afterwards.
std::mutex s_settingsLock;
DirectSoundProfile s_profile;
DirectSoundBackend s_backend = DirectSoundBackend::Sdl;
std::string s_wavPath;

// Guards the list of open devices, linked through next_. The functions at the end of this file
// take this lock first and a device's lock_ second; taking them the other way round could deadlock
// against them.
std::mutex s_devicesLock;
DsDevice* s_devices = nullptr;

// Writes the low bytes of v, least significant first, whatever the host's byte order: PutLe(p,
// 0x1234, 2) stores 0x34, then 0x12.
void PutLe(uint8_t* p, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// While one lives, the process's stderr goes nowhere: the audio libraries
// below SDL (ALSA's among them) write a line of their own for every step
// that fails, which the one line of OpenSdl replaces.
class QuietStderr {
public:
    QuietStderr() {
        // Text already buffered is pushed out first, so that it still reaches the real stderr. If
        // either dup or open fails, stderr is left as it was. The redirection covers the whole
        // process, so other threads' messages are lost too while it lasts; keep the scope around
        // single calls.
        std::fflush(stderr);
        saved_ = dup(2);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, 2);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        // Flushed before the old descriptor returns, so that anything buffered in the meantime
        // goes to /dev/null as well.
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, 2);
            close(saved_);
        }
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

std::atomic<bool> s_silenceReported{false};

// Once a process: why there is no sound.
void ReportSoundOff(const char* why) {
    // The exchange sets the flag and tells whether it was set before, so of several threads
    // failing at once just one prints.
    if (s_silenceReported.exchange(true)) return;
    std::fprintf(stderr, "sound is off: no audio output could be opened (%s)\n",
                 why != nullptr && *why != 0 ? why : "no reason given");
}

// The ids accepted here all lead to the same place, since OpenSdl asks SDL for its default output.
bool IsKnownDevice(LPCGUID id) {
    return id == nullptr || *id == GUID_NULL || *id == DSDEVID_DefaultPlayback ||
           *id == DSDEVID_DefaultVoicePlayback || *id == DSDEVID_SdlOutput;
}

}  // namespace

// Appends at the tail, so the list keeps creation order and its head is the oldest device, the one
// DirectSoundGetListenerState reports. The list holds no reference; Release takes the device out.
void DsRegisterDevice(DsDevice* device) {
    std::lock_guard<std::mutex> hold(s_devicesLock);
    DsDevice** tail = &s_devices;
    while (*tail) tail = &(*tail)->next_;
    *tail = device;
}

// A device that isn't listed is left alone. DirectSoundCreate8 relies on this when it releases a
// device whose back end didn't open and which was therefore never registered.
void DsUnregisterDevice(DsDevice* device) {
    std::lock_guard<std::mutex> hold(s_devicesLock);
    for (DsDevice** link = &s_devices; *link; link = &(*link)->next_) {
        if (*link == device) {
            *link = device->next_;
            return;
        }
    }
}

DsDevice::DsDevice(const DirectSoundProfile& profile, DirectSoundBackend backend)
    : profile_(profile), backend_(backend), speakerConfig_(profile.speakerConfig) {}

DsDevice::~DsDevice() {
    // Closing the device first ends the callbacks that would otherwise mix from a half-destroyed
    // object. The header is written again last, because its sizes are known only now.
    CloseSdl();
    if (wav_) {
        WriteWavHeader();
        fclose(wav_);
    }
}

// A sink without a path is valid and keeps its samples in memory only. With a path, the header
// written here has a data size of 0; it reserves the first 44 bytes and leaves the file position
// behind them.
bool DsDevice::OpenBackend(const char* wavPath) {
    if (backend_ == DirectSoundBackend::Sdl) return OpenSdl(rate_);
    if (wavPath && *wavPath) {
        wav_ = fopen(wavPath, "wb");
        if (wav_ == nullptr) return false;
        WriteWavHeader();
    }
    return true;
}

// Runs at creation and again after CloseSdl when the primary rate changes. Both failures print the
// one-time message and return false.
bool DsDevice::OpenSdl(uint32_t rate) {
    if (!sdlSubsystem_) {
        bool started = false;
        {
            QuietStderr quiet;
            started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        }
        if (!started) {
            ReportSoundOff(SDL_GetError());
            return false;
        }
        // Recorded before the device is opened, so CloseSdl still balances the subsystem's start
        // if that next step fails.
        sdlSubsystem_ = true;
    }
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // Frames per callback: at 44100 Hz, 512 frames last about 11.6 ms.
    want.samples = 512;
    want.callback = &DsDevice::SdlCallback;
    want.userdata = this;
    SDL_AudioSpec have;
    {
        QuietStderr quiet;
        sdlDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);   // SDL converts to the device
    }
    if (sdlDevice_ == 0) {
        ReportSoundOff(SDL_GetError());
        return false;
    }
    // SDL opens devices paused. This matters on a reopen, where sound that was already playing
    // must go on.
    if (running_) SDL_PauseAudioDevice(sdlDevice_, 0);
    return true;
}

// Can be called repeatedly, as both handles are reset once given back. The device goes before the
// subsystem it belongs to.
void DsDevice::CloseSdl() {
    if (sdlDevice_ != 0) {
        SDL_CloseAudioDevice(sdlDevice_);
        sdlDevice_ = 0;
    }
    if (sdlSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlSubsystem_ = false;
    }
}

void DsDevice::SdlCallback(void* self, uint8_t* stream, int bytes) {
    // A frame is two 16-bit channels, 4 bytes, so a 2048-byte request is 512 frames.
    static_cast<DsDevice*>(self)->Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(bytes) / 4);
}

// Rewrites the 44-byte header in place from wavFrames_ and rate_, then returns to where the
// samples were being appended, so it can run in the middle of a recording. Without a file it does
// nothing, which lets callers skip the test.
void DsDevice::WriteWavHeader() {
    if (wav_ == nullptr) return;
    uint8_t h[44];
    const uint32_t data = static_cast<uint32_t>(wavFrames_ * 4);
    memcpy(h, "RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, hence 44 - 8 = 36 plus the samples. For 1000
    // frames the data size is 4000 and this field 4036.
    PutLe(h + 4, 36 + data, 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    PutLe(h + 16, 16, 4);
    PutLe(h + 20, WAVE_FORMAT_PCM, 2);
    PutLe(h + 22, 2, 2);
    PutLe(h + 24, rate_, 4);
    PutLe(h + 28, rate_ * 4, 4);
    PutLe(h + 32, 4, 2);
    PutLe(h + 34, 16, 2);
    memcpy(h + 36, "data", 4);
    PutLe(h + 40, data, 4);
    const long at = ftell(wav_);
    fseek(wav_, 0, SEEK_SET);
    fwrite(h, 1, sizeof(h), wav_);
    // On a new file the position was 0, and going back there would let the first samples overwrite
    // the header.
    fseek(wav_, at > 44 ? at : 44, SEEK_SET);
    fflush(wav_);
}

HRESULT DsDevice::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDirectSound || iid == IID_IDirectSound8) {
        *object = static_cast<IDirectSound8*>(this);
    } else if (iid == IID_IDirectSound3DListener) {
        *object = static_cast<IDirectSound3DListener*>(&listenerFace_);
    } else {
        return E_NOINTERFACE;
    }
    // The reference is counted on the device even when the listener is asked for, because the
    // listener is a member of the device and lives exactly as long.
    AddRef();
    return S_OK;
}

ULONG DsDevice::AddRef() { return ++refs_; }

ULONG DsDevice::Release() {
    const ULONG n = --refs_;
    if (n == 0) {
        // Taken off the list before it is deleted, so the sink functions, which walk the list
        // under its lock, can't meet a freed device.
        DsUnregisterDevice(this);
        delete this;
    }
    return n;
}

// Shared by both kinds of buffer: the profile's rate range applies to each, its mono, stereo,
// 8-bit and 16-bit flags to secondary buffers only. An extensible tag passes here;
// CreateSoundBuffer checks its subformat beforehand.
bool DsDevice::Accepts(const WAVEFORMATEX& f, bool primary) const {
    if (f.wFormatTag != WAVE_FORMAT_PCM && f.wFormatTag != WAVE_FORMAT_EXTENSIBLE) return false;
    if (f.nChannels == 0 || f.nChannels > 8 || (primary && f.nChannels > 2)) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    // Stereo at 16 bits must state 2 * 16 / 8 = 4 bytes per frame.
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
    if (f.nSamplesPerSec < profile_.minRate || f.nSamplesPerSec > profile_.maxRate) return false;
    const DWORD caps = profile_.capsFlags;
    if (primary) {
        if (f.wBitsPerSample == 16 && profile_.refuse16BitPrimary) return false;
        return true;
    }
    if (f.nChannels == 1 && !(caps & DSCAPS_SECONDARYMONO)) return false;
    if (f.nChannels >= 2 && !(caps & DSCAPS_SECONDARYSTEREO)) return false;
    if (f.wBitsPerSample == 8 && !(caps & DSCAPS_SECONDARY8BIT)) return false;
    if (f.wBitsPerSample == 16 && !(caps & DSCAPS_SECONDARY16BIT)) return false;
    return true;
}

// Claims one of the profile's hardware buffers, which are a plain count here. Each successful call
// needs one ReturnHardwareVoice, or GetCaps goes on reporting too few free ones.
bool DsDevice::TakeHardwareVoice() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (hardwareInUse_ >= profile_.hardwareBuffers) return false;
    ++hardwareInUse_;
    return true;
}

void DsDevice::ReturnHardwareVoice() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    // Stopping at zero keeps a surplus return from making more voices free than the profile has.
    if (hardwareInUse_ > 0) --hardwareInUse_;
}

HRESULT DsDevice::CreateSoundBuffer(const DSBUFFERDESC* d, IDirectSoundBuffer** out, IUnknown* outer) {
    if (out == nullptr) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer != nullptr) return DSERR_NOAGGREGATION;
    if (d == nullptr || d->dwSize < sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
    const DWORD flags = d->dwFlags;
    const bool hardware = (flags & DSBCAPS_LOCHARDWARE) != 0;
    if (hardware && (flags & (DSBCAPS_LOCSOFTWARE | DSBCAPS_LOCDEFER))) return DSERR_INVALIDPARAM;
    // A primary buffer takes no size or format from the caller and gets the device's current rate
    // in 16-bit stereo. This method doesn't put it in buffers_, the list that Mix walks.
    if (flags & DSBCAPS_PRIMARYBUFFER) {
        if (d->dwBufferBytes != 0 || d->lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
        if (flags & (DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME | DSBCAPS_LOCHARDWARE))
            return DSERR_CONTROLUNAVAIL;
        WAVEFORMATEX f = {WAVE_FORMAT_PCM, 2, rate_, rate_ * 4, 4, 16, 0};
        PlatformAllocScope scope;
        *out = new DsBuffer(this, flags, 0, f);
        return DS_OK;
    }
    if (d->lpwfxFormat == nullptr) return DSERR_INVALIDPARAM;
    WAVEFORMATEX f = *d->lpwfxFormat;
    if (f.wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
        const auto* x = reinterpret_cast<const WAVEFORMATEXTENSIBLE*>(d->lpwfxFormat);
        // The extension size is tested first, because SubFormat may be read only if the caller's
        // structure really has the 22 extra bytes.
        if (f.cbSize < 22 || !(x->SubFormat == KSDATAFORMAT_SUBTYPE_PCM)) return DSERR_BADFORMAT;
    }
    if (!Accepts(f, false)) return DSERR_BADFORMAT;
    // A 3D buffer must be mono and can't also have pan control.
    if ((flags & DSBCAPS_CTRL3D) && f.nChannels != 1) return DSERR_INVALIDPARAM;
    if ((flags & DSBCAPS_CTRL3D) && (flags & DSBCAPS_CTRLPAN)) return DSERR_INVALIDPARAM;
    // The size must be whole frames: 1002 bytes of 16-bit stereo is refused, since 1002 % 4 is 2.
    if (d->dwBufferBytes < 4 || d->dwBufferBytes > 0x0FFFFFFF || d->dwBufferBytes % f.nBlockAlign != 0)
        return DSERR_INVALIDPARAM;
    // Claimed after all the other checks, so a refused request never has to give a voice back.
    if (hardware && !TakeHardwareVoice()) return DSERR_INVALIDCALL;
    PlatformAllocScope scope;
    DsBuffer* b = new DsBuffer(this, flags, d->dwBufferBytes, f);
    {
        // The audio thread walks this list in Mix, so the new buffer is linked in under the same
        // lock.
        std::lock_guard<std::recursive_mutex> hold(lock_);
        b->next_ = buffers_;
        buffers_ = b;
    }
    *out = b;
    return DS_OK;
}

// Mix holds lock_ for its whole pass, so once this returns the mixer is no longer using the buffer
// and won't find it again. A buffer that isn't linked is ignored.
void DsDevice::Unlink(DsBuffer* buffer) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (DsBuffer** link = &buffers_; *link; link = &(*link)->next_) {
        if (*link == buffer) {
            *link = buffer->next_;
            return;
        }
    }
}

HRESULT DsDevice::GetCaps(DSCAPS* caps) {
    if (caps == nullptr || caps->dwSize < sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
    // The caller's dwSize is kept across the clearing, as it may be larger than the structure
    // known here.
    const DWORD size = caps->dwSize;
    memset(caps, 0, sizeof(DSCAPS));
    caps->dwSize = size;
    caps->dwFlags = profile_.capsFlags;
    caps->dwMinSecondarySampleRate = profile_.minRate;
    caps->dwMaxSecondarySampleRate = profile_.maxRate;
    caps->dwPrimaryBuffers = profile_.primaryBuffers;
    caps->dwMaxHwMixingAllBuffers = profile_.mixingBuffers;
    caps->dwMaxHwMixingStreamingBuffers = profile_.mixingBuffers;
    caps->dwMaxHw3DAllBuffers = profile_.hardwareBuffers;
    caps->dwMaxHw3DStreamingBuffers = profile_.hardwareBuffers;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    caps->dwFreeHw3DAllBuffers = profile_.hardwareBuffers - hardwareInUse_;
    caps->dwFreeHw3DStreamingBuffers = caps->dwFreeHw3DAllBuffers;
    return DS_OK;
}

HRESULT DsDevice::SetCooperativeLevel(HWND, DWORD level) {
    if (level < DSSCL_NORMAL || level > DSSCL_EXCLUSIVE) return DSERR_INVALIDPARAM;
    // Lets a profile imitate a device that another program already holds exclusively.
    if (level == DSSCL_EXCLUSIVE && profile_.refuseExclusive) return DSERR_ALLOCATED;
    cooperativeLevel_ = level;
    return DS_OK;
}

HRESULT DsDevice::GetSpeakerConfig(DWORD* config) {
    if (config == nullptr) return DSERR_INVALIDPARAM;
    *config = speakerConfig_;
    return DS_OK;
}

HRESULT DsDevice::SetSpeakerConfig(DWORD config) {
    // The range test looks at the configuration part alone, while the full value, speaker geometry
    // included, is stored and handed back by GetSpeakerConfig.
    if (DSSPEAKER_CONFIG(config) < DSSPEAKER_HEADPHONE || DSSPEAKER_CONFIG(config) > DSSPEAKER_7POINT1)
        return DSERR_INVALIDPARAM;
    speakerConfig_ = config;
    return DS_OK;
}

HRESULT DsDevice::Initialize(LPCGUID) { return DSERR_ALREADYINITIALIZED; }

// Only the sample rate takes effect; channels and bit depth are checked, but the output stays
// 16-bit stereo. An unchanged rate returns early, which spares an SDL device the gap of closing
// and reopening.
HRESULT DsDevice::SetPrimaryFormat(const WAVEFORMATEX& f) {
    if (!Accepts(f, true)) return DSERR_BADFORMAT;
    if (f.nSamplesPerSec == rate_) return DS_OK;
    if (backend_ == DirectSoundBackend::Sdl) {
        CloseSdl();   // never under the lock: SDL waits for its callback
        {
            std::lock_guard<std::recursive_mutex> hold(lock_);
            rate_ = f.nSamplesPerSec;
        }
        return OpenSdl(rate_) ? DS_OK : DSERR_GENERIC;
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    rate_ = f.nSamplesPerSec;
    WriteWavHeader();
    return DS_OK;
}

void DsDevice::SetRunning(bool running) {
    {
        std::lock_guard<std::recursive_mutex> hold(lock_);
        running_ = running;
    }
    // Called after lock_ is released: SDL holds its own device lock while the callback runs, and
    // that callback waits for lock_ in Mix, so pausing with lock_ held could deadlock.
    if (sdlDevice_ != 0) SDL_PauseAudioDevice(sdlDevice_, running ? 0 : 1);
}

// Fills out with the sum of the device's buffers, or with silence while it isn't running. Work
// goes in chunks to keep the accumulator a fixed size on the stack: 2500 frames are mixed as 1024,
// 1024 and 452. SinkAdvance calls this with lock_ already held, which needs the mutex to be
// recursive.
void DsDevice::Mix(int16_t* out, uint32_t frames) {
    constexpr uint32_t kChunk = 1024;
    int32_t accumulator[2 * kChunk];
    std::lock_guard<std::recursive_mutex> hold(lock_);
    while (frames > 0) {
        const uint32_t n = frames < kChunk ? frames : kChunk;
        memset(accumulator, 0, sizeof(int32_t) * 2 * n);
        if (running_)
            for (DsBuffer* b = buffers_; b; b = b->next_)
                b->MixInto(accumulator, n, rate_, listenerRight_, listenerPosition_);
        for (uint32_t i = 0; i < 2 * n; ++i) {
            // Summing in 32 bits and clamping once at the end lets loud buffers cancel out. 30000
            // + 10000 - 15000 gives 25000; clamping after each step would give 17767.
            const int32_t s = accumulator[i];
            out[i] = static_cast<int16_t>(s > 32767 ? 32767 : (s < -32768 ? -32768 : s));
        }
        out += 2 * n;
        frames -= n;
    }
}

// The sink's replacement for the audio callback. A stopped device adds nothing, not even silence,
// so the recording's time stands still with it.
void DsDevice::SinkAdvance(uint32_t frames) {
    if (backend_ != DirectSoundBackend::Sink) return;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (!running_) return;
    const size_t at = sinkSamples_.size();
    {
        PlatformAllocScope scope;
        sinkSamples_.resize(at + 2 * static_cast<size_t>(frames));
    }
    Mix(sinkSamples_.data() + at, frames);
    if (wav_) {
        uint8_t bytes[4096];
        // Converts to little-endian through a small block, up to 2048 samples at a time. The
        // header's sizes are not touched here; DirectSoundSinkFlush or the destructor brings them
        // up to date.
        for (size_t i = at; i < sinkSamples_.size();) {
            size_t n = 0;
            for (; n < sizeof(bytes) && i < sinkSamples_.size(); n += 2, ++i)
                PutLe(bytes + n, static_cast<uint16_t>(sinkSamples_[i]), 2);
            fwrite(bytes, 1, n, wav_);
        }
        wavFrames_ += frames;
    }
}

// Applies the deferred settings of the listener and of the linked buffers under one lock, so a mix
// sees all of them or none.
void DsDevice::CommitListener() {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    listener_ = pendingListener_;
    // The counter is raised in the pending copy too, because the next commit overwrites listener_
    // with that copy and would otherwise undo the count.
    listener_.commits = ++pendingListener_.commits;
    listenerPosition_ = listenerFace_.pendingPosition_;
    listenerRight_ = listenerFace_.pendingRight_;
    for (DsBuffer* b = buffers_; b; b = b->next_) b->CommitDeferred();
}

HRESULT DsDevice::Listener::CommitDeferredSettings() {
    owner_->CommitListener();
    return DS_OK;
}

HRESULT DsDevice::Listener::SetDistanceFactor(float factor, DWORD apply) {
    // Written as a negated test so that NaN is refused along with zero and negative values.
    if (!(factor > 0.0f)) return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> hold(owner_->lock_);
    // The pending value is set even for an immediate change; otherwise the next commit would bring
    // the old factor back. The other setters follow the same pattern.
    owner_->pendingListener_.distanceFactor = factor;
    if (apply == DS3D_IMMEDIATE) owner_->listener_.distanceFactor = factor;
    return DS_OK;
}

HRESULT DsDevice::Listener::SetDopplerFactor(float factor, DWORD apply) {
    if (factor < 0.0f || factor > 10.0f) return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> hold(owner_->lock_);
    owner_->pendingListener_.dopplerFactor = factor;
    if (apply == DS3D_IMMEDIATE) owner_->listener_.dopplerFactor = factor;
    return DS_OK;
}

HRESULT DsDevice::Listener::SetRolloffFactor(float factor, DWORD apply) {
    if (factor < 0.0f || factor > 10.0f) return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> hold(owner_->lock_);
    owner_->pendingListener_.rolloffFactor = factor;
    if (apply == DS3D_IMMEDIATE) owner_->listener_.rolloffFactor = factor;
    return DS_OK;
}

HRESULT DsDevice::Listener::SetOrientation(float fx, float fy, float fz, float tx, float ty, float tz, DWORD apply) {
    // right = top x front
    Vector3 right = {ty * fz - tz * fy, tz * fx - tx * fz, tx * fy - ty * fx};
    const float len = std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
    // Parallel or zero vectors have no cross product to normalise and are refused. Front (0, 0, 1)
    // with top (0, 1, 0) gives right (1, 0, 0); the inputs needn't be unit length, since the
    // result is divided by len.
    if (!(len > 0.0f)) return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> hold(owner_->lock_);
    pendingRight_ = right / len;
    if (apply == DS3D_IMMEDIATE) owner_->listenerRight_ = pendingRight_;
    return DS_OK;
}

HRESULT DsDevice::Listener::SetPosition(float x, float y, float z, DWORD apply) {
    std::lock_guard<std::recursive_mutex> hold(owner_->lock_);
    pendingPosition_ = {x, y, z};
    if (apply == DS3D_IMMEDIATE) owner_->listenerPosition_ = pendingPosition_;
    return DS_OK;
}

// Velocity is accepted and dropped, so callers that set it still see success.
HRESULT DsDevice::Listener::SetVelocity(float, float, float, DWORD) { return DS_OK; }

HRESULT DirectSoundCreate8(LPCGUID device, IDirectSound8** out, IUnknown* outer) {
    if (out == nullptr) return DSERR_INVALIDPARAM;
    *out = nullptr;
    if (outer != nullptr) return DSERR_NOAGGREGATION;
    if (!IsKnownDevice(device)) return DSERR_NODRIVER;
    DirectSoundProfile profile;
    DirectSoundBackend backend;
    std::string wav;
    {
        std::lock_guard<std::mutex> hold(s_settingsLock);
        profile = s_profile;
        backend = s_backend;
        wav = s_wavPath;
    }
    if (profile.refuseCreate) return DSERR_NODRIVER;
    // The device, its buffers and its sink outlive any game heap: the audio
    // thread mixes them whatever heap a level load discards.
    PlatformAllocScope scope;
    DsDevice* d = new DsDevice(profile, backend);
    if (!d->OpenBackend(wav.c_str())) {
        d->Release();
        return DSERR_NODRIVER;
    }
    // Listed only once its back end is open, so the sink functions never meet a device that failed
    // to start.
    DsRegisterDevice(d);
    *out = d;
    return DS_OK;
}

HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, void* context) {
    if (callback == nullptr) return DSERR_INVALIDPARAM;
    // A zero return from the callback ends the listing early, which still counts as success.
    if (!callback(nullptr, "Primary Sound Driver", "", context)) return DS_OK;
    GUID id = DSDEVID_SdlOutput;
    callback(&id, "SDL audio output", "sdl", context);
    return DS_OK;
}

void DirectSoundSetProfile(const DirectSoundProfile& profile) {
    std::lock_guard<std::mutex> hold(s_settingsLock);
    s_profile = profile;
}

const DirectSoundProfile& DirectSoundGetProfile() { return s_profile; }

void DirectSoundSetBackend(DirectSoundBackend backend, const char* wavPath) {
    std::lock_guard<std::mutex> hold(s_settingsLock);
    s_backend = backend;
    s_wavPath = wavPath ? wavPath : "";
}

DirectSoundBackend DirectSoundGetBackend() { return s_backend; }

// Moves each sink device by the same number of frames; SDL devices return at once, as their
// callback drives them.
void DirectSoundSinkAdvance(uint32_t frames) {
    std::lock_guard<std::mutex> hold(s_devicesLock);
    for (DsDevice* d = s_devices; d; d = d->next_) d->SinkAdvance(frames);
}

// Returns a copy of the oldest sink device's samples, made under its lock so that a running mix
// can't resize them midway. Without a sink the result is empty.
std::vector<int16_t> DirectSoundSinkSamples() {
    std::lock_guard<std::mutex> hold(s_devicesLock);
    for (DsDevice* d = s_devices; d; d = d->next_) {
        if (d->backend_ != DirectSoundBackend::Sink) continue;
        std::lock_guard<std::recursive_mutex> inner(d->lock_);
        return d->sinkSamples_;
    }
    return {};
}

uint32_t DirectSoundSinkRate() {
    std::lock_guard<std::mutex> hold(s_devicesLock);
    for (DsDevice* d = s_devices; d; d = d->next_)
        if (d->backend_ == DirectSoundBackend::Sink) return d->rate_;
    return 0;
}

// Brings the header's sizes up to date, so the file can be read while its device is still open.
void DirectSoundSinkFlush() {
    std::lock_guard<std::mutex> hold(s_devicesLock);
    for (DsDevice* d = s_devices; d; d = d->next_) {
        std::lock_guard<std::recursive_mutex> inner(d->lock_);
        d->WriteWavHeader();
    }
}

int DirectSoundDeviceCount() {
    std::lock_guard<std::mutex> hold(s_devicesLock);
    int n = 0;
    for (DsDevice* d = s_devices; d; d = d->next_) ++n;
    return n;
}

DirectSoundListenerState DirectSoundGetListenerState() {
    std::lock_guard<std::mutex> hold(s_devicesLock);
    // With no device there is still an answer: three values of 1 and a zero.
    if (s_devices == nullptr) return {1.0f, 1.0f, 1.0f, 0};
    std::lock_guard<std::recursive_mutex> inner(s_devices->lock_);
    return s_devices->listener_;
}
