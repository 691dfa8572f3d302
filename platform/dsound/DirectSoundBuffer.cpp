// DirectSound buffers of the SDL2 layer: ring memory, cursors, controls and
// the mixing of one buffer into its device's output.
#include <cmath>
#include <cstring>

#include "platform/dsound/DirectSoundLocal.h"

namespace {

// Q16 linear gain of a millibel value (0 mB is exactly 65536).
int32_t GainQ16(LONG millibels) {
    // Positive values clamp to unity, so a gain only ever attenuates.
    if (millibels >= 0) return 65536;
    // The floor needs its own case: the formula would give 0.655 for -10000 mB and round it to 1,
    // not to silence.
    if (millibels <= DSBVOLUME_MIN) return 0;
    // 2000 mB is a factor of ten in amplitude: -600 mB gives 0.5012 * 65536 = 32846, and -2000 mB
    // gives 6554.
    return static_cast<int32_t>(std::lround(std::pow(10.0, millibels / 2000.0) * 65536.0));
}

}  // namespace

// The ring starts silent: 8-bit samples are unsigned with their midpoint at 0x80, 16-bit ones are
// signed around 0. The buffer holds a reference on its device for its whole life, so `device` must
// not be null.
DsBuffer::DsBuffer(DsDevice* device, DWORD flags, DWORD bytes, const WAVEFORMATEX& format)
    : device_(device), flags_(flags), format_(format), data_(bytes, format.wBitsPerSample == 8 ? 0x80 : 0) {
    device_->AddRef();
    params_.dwSize = sizeof(DS3DBUFFER);
    params_.dwInsideConeAngle = 360;
    params_.dwOutsideConeAngle = 360;
    params_.vConeOrientation = {0, 0, 1};
    params_.flMinDistance = 1.0f;
    params_.flMaxDistance = 1e9f;
    pending_ = params_;
    // No voice is taken here, yet the destructor gives one back. Whoever passes
    // DSBCAPS_LOCHARDWARE without DSBCAPS_LOCDEFER must therefore have taken the voice already. A
    // deferred buffer holds nothing until AcquireResources runs.
    hardware_ = (flags & DSBCAPS_LOCHARDWARE) != 0;
    resourcesHeld_ = (flags & DSBCAPS_LOCDEFER) == 0;
}

// Releasing the device comes last: this may be its final reference, and the two calls before still
// use it.
DsBuffer::~DsBuffer() {
    if (hardware_ && resourcesHeld_) device_->ReturnHardwareVoice();
    device_->Unlink(this);
    device_->Release();
}

HRESULT DsBuffer::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDirectSoundBuffer || iid == IID_IDirectSoundBuffer8) {
        *object = static_cast<IDirectSoundBuffer8*>(this);
    } else if (iid == IID_IDirectSound3DBuffer && (flags_ & DSBCAPS_CTRL3D) && !IsPrimary()) {
        *object = static_cast<IDirectSound3DBuffer*>(&face3d_);
    } else if (iid == IID_IDirectSound3DListener && (flags_ & DSBCAPS_CTRL3D) && IsPrimary()) {
        // The listener belongs to the device, so the reference is counted there; returning here
        // skips the AddRef on this buffer.
        return device_->QueryInterface(iid, object);
    } else {
        return E_NOINTERFACE;
    }
    // The 3D face is a member of the buffer, so handing it out has to keep the whole buffer alive.
    AddRef();
    return S_OK;
}

ULONG DsBuffer::AddRef() { return ++refs_; }

ULONG DsBuffer::Release() {
    // The count is kept in a local because `refs_` is gone once the object deletes itself.
    const ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
}

HRESULT DsBuffer::GetCaps(DSBCAPS* caps) {
    if (caps == nullptr || caps->dwSize < sizeof(DSBCAPS)) return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> hold(device_->lock_);
    // The deferral flag is replaced by the outcome: once a location has been settled, the matching
    // hardware or software flag is added.
    caps->dwFlags = flags_ & ~DSBCAPS_LOCDEFER;
    if (resourcesHeld_) caps->dwFlags |= hardware_ ? DSBCAPS_LOCHARDWARE : DSBCAPS_LOCSOFTWARE;
    caps->dwBufferBytes = static_cast<DWORD>(data_.size());
    caps->dwUnlockTransferRate = 0;
    caps->dwPlayCpuOverhead = 0;
    return DS_OK;
}

// `position_` is 32.32 fixed point in frames: the high half is the frame, the low half the
// fraction between frames. The cursor is thus a whole-frame byte offset, e.g. frame 100 of 16-bit
// stereo is byte 400.
DWORD DsBuffer::PlayCursor() const { return static_cast<DWORD>(position_ >> 32) * format_.nBlockAlign; }

HRESULT DsBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
    std::lock_guard<std::recursive_mutex> hold(device_->lock_);
    const DWORD p = IsPrimary() ? 0 : PlayCursor();
    DWORD w = p;
    // A stopped buffer reports both cursors at the same place. The empty check also keeps the
    // modulo below from dividing by zero.
    if (playing_ && !data_.empty()) {
        // A fixed lead of 10 ms (at most a quarter of the buffer), whole frames.
        uint32_t lead = format_.nSamplesPerSec / 100;
        // At 44100 Hz the lead is 441 frames, but a ring of 1000 frames caps it at 250.
        if (lead > Frames() / 4) lead = Frames() / 4;
        // The write cursor wraps with the ring: in 4000 bytes of 16-bit stereo, play 3600 plus 250
        // frames is 4600, reported as 600.
        w = static_cast<DWORD>((p + lead * format_.nBlockAlign) % data_.size());
    }
    if (play) *play = p;
    if (write) *write = w;
    return DS_OK;
}

HRESULT DsBuffer::GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) {
    std::lock_guard<std::recursive_mutex> hold(device_->lock_);
    // A null `format` asks only for the size needed.
    if (format == nullptr) {
        if (written == nullptr) return DSERR_INVALIDPARAM;
        *written = sizeof(WAVEFORMATEX);
        return DS_OK;
    }
    if (bytes < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
    *format = format_;
    format->wFormatTag = WAVE_FORMAT_PCM;
    format->cbSize = 0;
    if (written) *written = sizeof(WAVEFORMATEX);
    return DS_OK;
}

HRESULT DsBuffer::GetVolume(LONG* volume) {
    if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume == nullptr) return DSERR_INVALIDPARAM;
    *volume = volume_;
    return DS_OK;
}

HRESULT DsBuffer::GetPan(LONG* pan) {
    if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (pan == nullptr) return DSERR_INVALIDPARAM;
    *pan = pan_;
    return DS_OK;
}

// A stored frequency of 0 stands for the format's own rate, which is what gets reported; MixInto
// makes the same substitution.
HRESULT DsBuffer::GetFrequency(DWORD* frequency) {
    if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    if (frequency == nullptr) return DSERR_INVALIDPARAM;
    *frequency = frequency_ ? frequency_ : format_.nSamplesPerSec;
    return DS_OK;
}

HRESULT DsBuffer::GetStatus(DWORD* status) {
    if (status == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> hold(device_->lock_);
    DWORD s = 0;
    // The primary has no play state of its own; it counts as playing while the device runs.
    if (IsPrimary() ? device_->running_ : playing_) s |= DSBSTATUS_PLAYING;
    // `looping_` keeps its last value after Stop, so it is reported only together with playing.
    if (playing_ && looping_) s |= DSBSTATUS_LOOPING;
    if (resourcesHeld_) s |= hardware_ ? DSBSTATUS_LOCHARDWARE : DSBSTATUS_LOCSOFTWARE;
    *status = s;
    return DS_OK;
}

HRESULT DsBuffer::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                       DWORD flags) {
    if (IsPrimary()) return DSERR_PRIOLEVELNEEDED;
    if (part1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
    const DWORD size = static_cast<DWORD>(data_.size());
    if (flags & DSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    }
    // The checks all come before the mutex is taken, so a refused Lock needs no Unlock. An empty
    // buffer fails here too, as no offset is below 0.
    if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
    device_->lock_.lock();   // held until Unlock: the mixer never reads a part being written
    ++lockDepth_;
    // A range past the end is split in two. With 1000 bytes, offset 800 and 500 requested, part 1
    // is 200 bytes at 800 and part 2 is 300 bytes at the start. Comparing with `size - offset`
    // avoids the overflow that `offset + bytes` could have.
    const DWORD first = bytes < size - offset ? bytes : size - offset;
    *part1 = data_.data() + offset;
    *bytes1 = first;
    if (part2) *part2 = first < bytes ? data_.data() : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    return DS_OK;
}

// The arguments are ignored because the caller wrote straight into the ring. A recursive mutex
// belongs to its thread, so Unlock must run on the thread that called Lock, once for each
// successful Lock.
HRESULT DsBuffer::Unlock(void*, DWORD, void*, DWORD) {
    if (lockDepth_ == 0) return DSERR_INVALIDCALL;
    --lockDepth_;
    device_->lock_.unlock();
    return DS_OK;
}

HRESULT DsBuffer::Play(DWORD, DWORD, DWORD flags) {
    if (IsPrimary()) {
        if (!(flags & DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
        device_->SetRunning(true);
        return DS_OK;
    }
    std::lock_guard<std::recursive_mutex> hold(device_->lock_);
    // A deferred buffer gets its location at its first Play. AcquireResources locks again, which
    // the recursive mutex allows; if it fails, the play state stays as it was.
    if (!resourcesHeld_) {
        const HRESULT hr = AcquireResources(flags & (DSBPLAY_LOCHARDWARE | DSBPLAY_LOCSOFTWARE), 0, nullptr);
        if (FAILED(hr)) return hr;
    }
    // The position is left alone, so Play resumes where Stop left off, and on a buffer already
    // playing it changes only the looping.
    playing_ = true;
    looping_ = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT DsBuffer::SetCurrentPosition(DWORD position) {
    if (IsPrimary()) return DSERR_INVALIDCALL;
    std::lock_guard<std::recursive_mutex> hold(device_->lock_);
    if (position >= data_.size()) return DSERR_INVALIDPARAM;
    // Rounds down to a whole frame and clears the fraction: byte 1003 with 4-byte frames becomes
    // frame 250, byte 1000.
    position_ = static_cast<uint64_t>(position / format_.nBlockAlign) << 32;
    return DS_OK;
}

HRESULT DsBuffer::SetFormat(const WAVEFORMATEX* format) {
    if (!IsPrimary()) return DSERR_INVALIDCALL;
    if (format == nullptr) return DSERR_INVALIDPARAM;
    // The device decides first; the buffer's own copy changes only when the device has accepted
    // the format.
    const HRESULT hr = device_->SetPrimaryFormat(*format);
    if (SUCCEEDED(hr)) {
        std::lock_guard<std::recursive_mutex> hold(device_->lock_);
        format_ = *format;
        format_.wFormatTag = WAVE_FORMAT_PCM;
        format_.cbSize = 0;
    }
    return hr;
}

HRESULT DsBuffer::SetVolume(LONG volume) {
    if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> hold(device_->lock_);
    volume_ = volume;
    return DS_OK;
}

HRESULT DsBuffer::SetPan(LONG pan) {
    if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> hold(device_->lock_);
    pan_ = pan;
    return DS_OK;
}

HRESULT DsBuffer::SetFrequency(DWORD frequency) {
    if (!(flags_ & DSBCAPS_CTRLFREQUENCY)) return DSERR_CONTROLUNAVAIL;
    // 0 is accepted outside the range check and returns the buffer to its format's rate. The
    // limits are those of the device's profile.
    if (frequency != 0 && (frequency < device_->profile_.minRate || frequency > device_->profile_.maxRate))
        return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> hold(device_->lock_);
    frequency_ = frequency;
    return DS_OK;
}

HRESULT DsBuffer::Stop() {
    if (IsPrimary()) return DS_OK;   // the device keeps mixing its secondaries
    std::lock_guard<std::recursive_mutex> hold(device_->lock_);
    playing_ = false;
    return DS_OK;
}

// GetStatus never reports a lost buffer, so there is nothing to bring back.
HRESULT DsBuffer::Restore() { return DS_OK; }

HRESULT DsBuffer::AcquireResources(DWORD flags, DWORD effects, DWORD* results) {
    if (effects != 0 || results != nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard<std::recursive_mutex> hold(device_->lock_);
    if (!(flags_ & DSBCAPS_LOCDEFER)) return DSERR_INVALIDCALL;
    // Repeating the call is harmless and takes no second voice.
    if (resourcesHeld_) return DS_OK;
    const bool hardware = (flags & DSBPLAY_LOCHARDWARE) != 0;
    // On failure nothing has changed, so a later call may try again. `hardware_` is set only after
    // the voice is taken, which keeps the destructor from returning one that was never held.
    if (hardware && !device_->TakeHardwareVoice()) return DSERR_INVALIDCALL;
    hardware_ = hardware;
    resourcesHeld_ = true;
    return DS_OK;
}

int32_t DsBuffer::SampleAt(uint32_t frame, uint32_t channel) const {
    const uint8_t* p = data_.data() + static_cast<size_t>(frame) * format_.nBlockAlign;
    // Centres the unsigned byte and scales it to the 16-bit range: 0 becomes -32768, 128 becomes
    // 0, 255 becomes 32512.
    if (format_.wBitsPerSample == 8) return (static_cast<int32_t>(p[channel]) - 128) << 8;
    int16_t s;
    // Copied bytewise, since the ring is a byte array and a cast pointer would break the aliasing
    // rules.
    memcpy(&s, p + channel * 2, 2);
    return s;
}

// Adds to the accumulator, so several buffers can be summed before the result is limited to 16
// bits. It moves `position_` and may clear `playing_` without locking, so the caller must hold the
// device lock.
void DsBuffer::MixInto(int32_t* accumulator, uint32_t frames, uint32_t rate, const Vector3& listenerRight,
                       const Vector3& listenerPosition) {
    const uint32_t count = Frames();
    if (!playing_ || count == 0 || rate == 0) return;
    const uint32_t frequency = frequency_ ? frequency_ : format_.nSamplesPerSec;
    // The advance per output frame in 32.32: 22050 Hz into 44100 Hz gives exactly half a frame,
    // equal rates exactly one.
    const uint64_t step = (static_cast<uint64_t>(frequency) << 32) / rate;

    int64_t left = GainQ16(volume_);
    int64_t right = left;
    if (flags_ & DSBCAPS_CTRLPAN) {
        // Pan only lowers the opposite side: +600 leaves the right at full gain and scales the
        // left by 32846 / 65536, about half.
        if (pan_ > 0) left = left * GainQ16(-pan_) >> 16;
        if (pan_ < 0) right = right * GainQ16(pan_) >> 16;
    }
    if ((flags_ & DSBCAPS_CTRL3D) && params_.dwMode != DS3DMODE_DISABLE) {
        // The source's side of the listener becomes a pan.
        Vector3 rel = params_.vPosition;
        float side;
        // A head-relative position is already in the listener's axes, so x alone tells the side.
        // Dividing by the length leaves only direction; a source exactly at the listener has
        // length 0 and stays centred.
        if (params_.dwMode == DS3DMODE_HEADRELATIVE) {
            const float len = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
            side = len > 0.0f ? rel.x / len : 0.0f;
        } else {
            rel = {rel.x - listenerPosition.x, rel.y - listenerPosition.y, rel.z - listenerPosition.z};
            const float len = std::sqrt(rel.x * rel.x + rel.y * rel.y + rel.z * rel.z);
            // The projection on the listener's right vector is the cosine of the angle to it,
            // between -1 and 1 when that vector has unit length.
            side = len > 0.0f ? (rel.x * listenerRight.x + rel.y * listenerRight.y + rel.z * listenerRight.z) / len
                              : 0.0f;
        }
        // The far side fades linearly: at a side of 0.6 the left keeps 40 percent and the right is
        // untouched.
        if (side > 0.0f) left = static_cast<int64_t>(left * (1.0f - side));
        if (side < 0.0f) right = static_cast<int64_t>(right * (1.0f + side));
    }

    const uint32_t channels = format_.nChannels;
    for (uint32_t i = 0; i < frames; ++i) {
        const uint32_t frame = static_cast<uint32_t>(position_ >> 32);
        const uint32_t frac = static_cast<uint32_t>(position_);
        uint32_t after = frame + 1;
        // The last frame blends into the first when looping, for a seamless join; otherwise it
        // blends with itself, so nothing past the end is read.
        if (after >= count) after = looping_ ? 0 : frame;
        int32_t l = SampleAt(frame, 0);
        int32_t r = channels > 1 ? SampleAt(frame, 1) : l;
        if (frac != 0) {
            const int32_t l1 = SampleAt(after, 0);
            const int32_t r1 = channels > 1 ? SampleAt(after, 1) : l1;
            // Linear interpolation, widened to 64 bits because the difference times a 32-bit
            // fraction overflows 32. From 1000 to 2000 at half a frame gives 1500.
            l += static_cast<int32_t>((static_cast<int64_t>(l1 - l) * frac) >> 32);
            r += static_cast<int32_t>((static_cast<int64_t>(r1 - r) * frac) >> 32);
        }
        accumulator[2 * i] += static_cast<int32_t>((l * left) >> 16);
        accumulator[2 * i + 1] += static_cast<int32_t>((r * right) >> 16);
        position_ += step;
        if ((position_ >> 32) >= count) {
            // A one-shot buffer stops and rewinds, so the next Play starts at the beginning; the
            // remaining output frames get nothing from it.
            if (!looping_) {
                playing_ = false;
                position_ = 0;
                return;
            }
            // Subtracting the length instead of zeroing keeps the overshoot: 1000.25 in a
            // 1000-frame ring becomes 0.25, so the pitch holds across the loop.
            position_ -= static_cast<uint64_t>(count) << 32;
        }
    }
}

// Takes no lock of its own, unlike Apply, so the caller must hold the device lock while the
// records are swapped.
void DsBuffer::CommitDeferred() {
    if (!hasPending_) return;
    params_ = pending_;
    hasPending_ = false;
}

template <typename Change>
HRESULT DsBuffer::Face3D::Apply(DWORD apply, Change change) {
    std::lock_guard<std::recursive_mutex> hold(owner_->device_->lock_);
    if (apply == DS3D_DEFERRED) {
        // The first deferred change starts from the current settings; later ones add to the same
        // pending record until it is committed.
        if (!owner_->hasPending_) owner_->pending_ = owner_->params_;
        change(owner_->pending_);
        owner_->hasPending_ = true;
    } else {
        change(owner_->params_);
        // CommitDeferred replaces the whole record, so an immediate change must reach the pending
        // copy too. Otherwise a deferred SetPosition followed by an immediate SetMode would lose
        // the new mode at the commit.
        if (owner_->hasPending_) change(owner_->pending_);
    }
    return DS_OK;
}

HRESULT DsBuffer::Face3D::GetAllParameters(DS3DBUFFER* parameters) {
    if (parameters == nullptr || parameters->dwSize < sizeof(DS3DBUFFER)) return DSERR_INVALIDPARAM;
    // Returns the settings in effect; deferred ones show only after the commit.
    std::lock_guard<std::recursive_mutex> hold(owner_->device_->lock_);
    *parameters = owner_->params_;
    return DS_OK;
}

HRESULT DsBuffer::Face3D::SetAllParameters(const DS3DBUFFER* parameters, DWORD apply) {
    // The modes run from 0 to DS3DMODE_DISABLE, so one upper bound covers them.
    if (parameters == nullptr || parameters->dwSize < sizeof(DS3DBUFFER) || parameters->dwMode > DS3DMODE_DISABLE)
        return DSERR_INVALIDPARAM;
    // Replaces every field, including those set earlier by single deferred calls.
    return Apply(apply, [&](DS3DBUFFER& p) { p = *parameters; });
}

HRESULT DsBuffer::Face3D::SetConeAngles(DWORD inside, DWORD outside, DWORD apply) {
    // Equal angles are allowed, as in the default of 360 for both.
    if (inside > 360 || outside > 360 || inside > outside) return DSERR_INVALIDPARAM;
    return Apply(apply, [&](DS3DBUFFER& p) {
        p.dwInsideConeAngle = inside;
        p.dwOutsideConeAngle = outside;
    });
}

HRESULT DsBuffer::Face3D::SetConeOrientation(float x, float y, float z, DWORD apply) {
    return Apply(apply, [&](DS3DBUFFER& p) { p.vConeOrientation = {x, y, z}; });
}

HRESULT DsBuffer::Face3D::SetConeOutsideVolume(LONG volume, DWORD apply) {
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    return Apply(apply, [&](DS3DBUFFER& p) { p.lConeOutsideVolume = volume; });
}

HRESULT DsBuffer::Face3D::SetMaxDistance(float distance, DWORD apply) {
    return Apply(apply, [&](DS3DBUFFER& p) { p.flMaxDistance = distance; });
}

HRESULT DsBuffer::Face3D::SetMinDistance(float distance, DWORD apply) {
    return Apply(apply, [&](DS3DBUFFER& p) { p.flMinDistance = distance; });
}

HRESULT DsBuffer::Face3D::SetMode(DWORD mode, DWORD apply) {
    if (mode > DS3DMODE_DISABLE) return DSERR_INVALIDPARAM;
    return Apply(apply, [&](DS3DBUFFER& p) { p.dwMode = mode; });
}

// The mode decides how MixInto reads this: relative to the listener's head, or as a world position
// from which the listener's is subtracted.
HRESULT DsBuffer::Face3D::SetPosition(float x, float y, float z, DWORD apply) {
    return Apply(apply, [&](DS3DBUFFER& p) { p.vPosition = {x, y, z}; });
}

HRESULT DsBuffer::Face3D::SetVelocity(float x, float y, float z, DWORD apply) {
    return Apply(apply, [&](DS3DBUFFER& p) { p.vVelocity = {x, y, z}; });
}
