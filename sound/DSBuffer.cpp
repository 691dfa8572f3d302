/*
 * Wraps a DirectSound buffer from creation to release, and lists sound devices at the end. Create
 * builds the format and flags, obtains the interfaces and, only on success, links the object into
 * a global list; it runs Release first, so an object can be reused. The volume and frequency
 * setters either write at once or move one step per call toward a target, and snap flags force the
 * next write. Voice resources may be deferred, so the effects path acquires them before it asks
 * for the property set.
 */
#include "sound/DSBuffer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "sound/Engine.h"
#include "sound/SoundHooks.h"

namespace Snd {
namespace {

const char kFile[] = "source\\win\\snddsbuffer";
// Head of the doubly linked list of created buffers. Create inserts at the front and Release
// unlinks; SnapAllRamps and ListCount walk it.
DSBuffer* s_first = nullptr;

// Engine-numbered speaker mode 6 or more puts a mono stream on the centre.
DWORD DefaultChannelMask(int channels) {
    // Speaker bits add up with the channel count: 2 channels give 0x3, 4 give 0x33, 6 give 0x3F
    // and 8 give 0xFF.
    DWORD mask = 0;
    if (channels == 1) return GetSpeakerMode() >= 6 ? 0x4 : 0;
    if (channels > 4) mask |= 0x4;
    if (channels >= 2) mask |= 0x3;
    if (channels >= 4) mask |= 0x30;
    if (channels >= 6) mask |= 0x8;
    if (channels >= 8) mask |= 0xC0;
    return mask;
}

// Takes 64 bits so the comparison comes before the narrowing. A maximum rate of zero or less means
// no upper limit, and the DirectSound minimum is applied last, so it wins.
DWORD ClampFrequency(uint64_t hz) {
    const float maximum = GetMaxSecondaryRate();
    if (maximum > 0.0f && hz > static_cast<uint64_t>(maximum)) hz = static_cast<uint64_t>(maximum);
    if (hz < DSBFREQUENCY_MIN) hz = DSBFREQUENCY_MIN;
    return static_cast<DWORD>(hz);
}

}  // namespace

// Converts a linear gain to hundredths of a decibel: 0.5 gives 2000 * log10(0.5), cut to -602.
// Tiny, zero and negative gains return the minimum before the logarithm is reached, and gains
// above 1 give 0 because DirectSound only attenuates.
LONG GainToMillibels(float gain) {
    if (gain < 0.00001f) return DSBVOLUME_MIN;
    const LONG mb = static_cast<LONG>(2000.0 * std::log10(static_cast<double>(gain)));
    return mb > 0 ? 0 : mb;
}

WAVEFORMATEXTENSIBLE DSBuffer::BuildWaveFormat(int formatCode, int channels, uint32_t rate, bool plain,
                                               DWORD channelMask) {
    WAVEFORMATEXTENSIBLE f = {};
    const WORD bits = static_cast<WORD>(StreamFormat::BitsPerSample(static_cast<uint16_t>(formatCode)));
    f.Format.nChannels = static_cast<WORD>(channels);
    f.Format.nSamplesPerSec = rate;
    f.Format.wBitsPerSample = bits;
    f.Format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.Format.nAvgBytesPerSec = rate * f.Format.nBlockAlign;
    if (plain) {
        f.Format.wFormatTag = WAVE_FORMAT_PCM;
        f.Format.cbSize = 14;
        return f;
    }
    f.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    f.Format.cbSize = 40;
    f.wValidBitsPerSample = bits;
    f.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    // A zero mask means the caller has no layout of its own.
    f.dwChannelMask = channelMask ? channelMask : DefaultChannelMask(channels);
    return f;
}

// Returns true with the buffer silent, listed and holding a reference on the device. A null device
// means the engine's own. On failure no interface stays held and the object is not in the list.
bool DSBuffer::Create(int formatCode, int channels, uint32_t rate, uint32_t bufferBytes, bool is3D,
                      bool acquireEffects, DWORD extraFlags, bool primary, bool setPrimaryFormat,
                      IDirectSound8* device, DWORD channelMask, bool retryInSoftware) {
    Release();
    if (device == nullptr) device = GetDevice();
    if (device == nullptr) return false;
    format_ = BuildWaveFormat(formatCode, channels, rate, is3D && channelMask == 0, channelMask);

    DWORD flags;
    if (primary) {
        // DirectSound sizes and formats the primary buffer itself, so the description below
        // carries zero bytes and no format; the volume, pan and frequency flags are stripped from
        // what the caller passed.
        flags = DSBCAPS_PRIMARYBUFFER | (is3D ? DSBCAPS_CTRL3D : 0) |
                (extraFlags & ~(DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY));
    } else {
        // DirectSound does not allow pan control together with 3D control, so a buffer gets one or
        // the other; SetPan checks the flag and does nothing on 3D buffers.
        flags = extraFlags | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY |
                (is3D ? DSBCAPS_CTRL3D : DSBCAPS_CTRLPAN);
        // With no location requested, the choice of hardware or software voice waits until the
        // buffer is played or AcquireResources is called.
        if (!(extraFlags & (DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE))) flags |= DSBCAPS_LOCDEFER;
    }
    DSBUFFERDESC desc = {};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = flags;
    desc.dwBufferBytes = primary ? 0 : bufferBytes;
    desc.lpwfxFormat = primary ? nullptr : &format_.Format;
    desc.guid3DAlgorithm = DS3DALG_DEFAULT;

    IDirectSoundBuffer* made = nullptr;
    HRESULT hr = device->CreateSoundBuffer(&desc, &made, nullptr);
    // The second attempt only replaces the hardware flag, and flags is updated with it so that
    // caps_flags_ records what was really created.
    if (FAILED(hr) && retryInSoftware && (flags & DSBCAPS_LOCHARDWARE)) {
        flags = (flags & ~DSBCAPS_LOCHARDWARE) | DSBCAPS_LOCSOFTWARE;
        desc.dwFlags = flags;
        hr = device->CreateSoundBuffer(&desc, &made, nullptr);
    }
    if (!Succeeded(hr, kFile, 160)) return false;
    hr = made->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&buffer_));
    // QueryInterface took its own reference, so this one is dropped in both cases; if the query
    // failed, this lets the new buffer go.
    made->Release();
    if (!Succeeded(hr, kFile, 166)) {
        buffer_ = nullptr;
        return false;
    }
    device_ = device;
    device_->AddRef();
    // Matches current_volume_ = 0 set below: nothing is heard until the first SetVolume.
    if (!primary) Succeeded(buffer_->SetVolume(-10000), kFile, 168);
    caps_flags_ = flags;
    resources_acquired_ = !(flags & DSBCAPS_LOCDEFER);
    buffer_bytes_ = primary ? 0 : bufferBytes;

    if (is3D && !primary) {
        hr = buffer_->QueryInterface(IID_IDirectSound3DBuffer, reinterpret_cast<void**>(&buffer3d_));
        if (!Succeeded(hr, kFile, 185)) {
            buffer3d_ = nullptr;
            // The buffer and device references are already held here, so a bare return would leak
            // them.
            Release();
            return false;
        }
        if (acquireEffects) AcquireEffects(nullptr);
    }
    // A refused primary format is only reported; the buffer still counts as created.
    if (primary && setPrimaryFormat && !SetPrimaryFormat(formatCode, channels, rate))
        Print("Unable to set primary buffer format\n");

    ramp_flags_ = GetOutputType() == 3 ? (kFrequencyRamp | kFrequencySnap | kVolumeRamp | kVolumeSnap) : 0;
    SetPan(0.0f);
    current_volume_ = target_volume_ = 0.0f;
    frequency_ = rate;
    // Frequencies are kept as 32.32 fixed point, with whole hertz in the upper half, so that small
    // ramp steps are not lost.
    current_frequency_ = target_frequency_ = static_cast<uint64_t>(rate) << 32;
    // The snap flags make the first SetVolume and SetFrequency write to the buffer even if the
    // value equals the stored one.
    ramp_flags_ |= kFrequencySnap | kVolumeSnap;
    prev_ = nullptr;
    next_ = s_first;
    if (s_first) s_first->prev_ = this;
    s_first = this;
    return true;
}

void DSBuffer::Release() {
    // An object that was never listed has a null prev_ and is not the head; unlinking it anyway
    // would set s_first to its null next_ and lose the whole list.
    const bool listed = prev_ != nullptr || s_first == this;
    if (buffer_) {
        DWORD status = 0;
        if (SUCCEEDED(buffer_->GetStatus(&status)) && (status & DSBSTATUS_PLAYING)) buffer_->Stop();
    }
    if (property_set_) property_set_->Release();
    if (buffer3d_) buffer3d_->Release();
    if (buffer_) buffer_->Release();
    if (device_) device_->Release();
    property_set_ = nullptr;
    buffer3d_ = nullptr;
    buffer_ = nullptr;
    device_ = nullptr;
    caps_flags_ = 0;
    buffer_bytes_ = 0;
    ramp_flags_ = 0;
    resources_acquired_ = false;
    if (listed) {
        if (prev_) prev_->next_ = next_; else s_first = next_;
        if (next_) next_->prev_ = prev_;
    }
    prev_ = next_ = nullptr;
}

int DSBuffer::ListCount() {
    int n = 0;
    for (DSBuffer* b = s_first; b; b = b->next_) ++n;
    return n;
}

// Reads the status and also repairs a lost buffer. The value returned is the one read before the
// repair, so the caller still sees the lost bit and knows the content is gone.
DWORD DSBuffer::GetStatus() {
    if (buffer_ == nullptr) return 0;
    DWORD status = 0;
    if (!Succeeded(buffer_->GetStatus(&status), kFile, 260)) return 0;
    if (status & DSBSTATUS_BUFFERLOST) {
        resources_acquired_ = false;
        if (Succeeded(buffer_->Restore(), kFile, 265)) {
            void* p1 = nullptr;
            void* p2 = nullptr;
            DWORD n1 = 0, n2 = 0;
            if (Succeeded(buffer_->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), kFile, 268)) {
                // Restore brings back the memory but not its content, so both locked parts are
                // cleared.
                memset(p1, 0, n1);
                if (p2) memset(p2, 0, n2);
                buffer_->Unlock(p1, n1, p2, n2);
            }
        }
    }
    // A terminated buffer has lost its voice, so the next AcquireResources must ask for one again.
    if (status & DSBSTATUS_TERMINATED) resources_acquired_ = false;
    return status & (DSBSTATUS_PLAYING | DSBSTATUS_BUFFERLOST | DSBSTATUS_TERMINATED);
}

bool DSBuffer::IsPlaying() { return (GetStatus() & DSBSTATUS_PLAYING) != 0; }
bool DSBuffer::IsTerminated() { return (GetStatus() & DSBSTATUS_TERMINATED) != 0; }

bool DSBuffer::GetFormat(int& formatCode, int& channels, uint32_t& rate) {
    if (buffer_ == nullptr) return false;
    WAVEFORMATEX f = {};
    if (!Succeeded(buffer_->GetFormat(&f, sizeof(f), nullptr), kFile, 290)) return false;
    formatCode = f.wBitsPerSample == 8 ? StreamFormat::kPcm8 : StreamFormat::kPcm16;
    channels = f.nChannels;
    rate = f.nSamplesPerSec;
    return true;
}

bool DSBuffer::Play(bool looping, bool rewind) {
    if (buffer_ == nullptr) return false;
    // DirectSound does not let the position of a primary buffer be set, so a rewind is skipped
    // there.
    if (rewind && !(caps_flags_ & DSBCAPS_PRIMARYBUFFER) && !Succeeded(buffer_->SetCurrentPosition(0), kFile, 302))
        return false;
    return Succeeded(buffer_->Play(0, 0, looping ? DSBPLAY_LOOPING : 0), kFile, 304);
}

bool DSBuffer::AcquireResources() {
    if (buffer_ == nullptr) return false;
    if (resources_acquired_) return true;
    // Hardware is asked for only by a 3D buffer on the engine's own device with output type 2;
    // other combinations go to software.
    const bool hardware = buffer3d_ != nullptr && device_ == GetDevice() && GetOutputType() == 2;
    if (!Succeeded(buffer_->AcquireResources(hardware ? DSBPLAY_LOCHARDWARE : DSBPLAY_LOCSOFTWARE, 0, nullptr),
                   kFile, 318))
        return false;
    // Set before AcquireEffects is called, since that method calls back here while the flag is
    // false.
    resources_acquired_ = true;
    if (property_set_) {
        property_set_->Release();
        property_set_ = nullptr;
        AcquireEffects(nullptr);
    }
    return true;
}

// Keeps property_set_ only if at least one of the three sets can be both read and written.
// SetProperty relies on this: a null pointer there means no effects. A buffer without a 3D
// interface fails at once.
bool DSBuffer::AcquireEffects(bool* anySupported) {
    if (anySupported) *anySupported = false;
    if (buffer3d_ == nullptr) return false;
    if (!resources_acquired_ && !AcquireResources()) return false;
    if (property_set_ == nullptr) {
        IKsPropertySet* set = nullptr;
        if (!Succeeded(buffer3d_->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&set)), kFile, 340))
            return false;
        property_set_ = set;
    }
    static const GUID kSets[3] = {
        {0x1D4870AD, 0x0DEF, 0x43C0, {0xA4, 0x0C, 0x52, 0x36, 0x32, 0x29, 0x63, 0x42}},
        {0xC4D79F1E, 0xF1AC, 0x436B, {0xA8, 0x1D, 0xA7, 0x38, 0xE7, 0x04, 0x54, 0x69}},
        {0x1B86B823, 0x22DF, 0x4EAE, {0x8B, 0x3C, 0x12, 0x78, 0xCE, 0x54, 0x42, 0x27}},
    };
    static const ULONG kIds[3] = {1, 65537, 1};
    bool any = false;
    // The query stands left of the || so that it runs for each set, even after one has been found.
    for (int i = 0; i < 3; ++i) any = QueryProperty(kSets[i], kIds[i]) || any;
    if (!any) {
        property_set_->Release();
        property_set_ = nullptr;
    }
    if (anySupported) *anySupported = any;
    return any;
}

bool DSBuffer::SetProperty(const GUID& set, ULONG id, void* data, ULONG bytes) {
    if (property_set_ == nullptr) return false;
    return Succeeded(property_set_->Set(set, id, nullptr, 0, data, bytes), kFile, 370);
}

bool DSBuffer::QueryProperty(const GUID& set, ULONG id) {
    if (property_set_ == nullptr) return false;
    ULONG support = 0;
    if (FAILED(property_set_->QuerySupport(set, id, &support))) return false;
    return (support & (KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET)) ==
           (KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET);
}

// Tries one call for the whole structure, then falls back to separate setters. Deferred values
// take effect only when the listener commits its deferred settings.
bool DSBuffer::Set3DParameters(const DS3DBUFFER& p, bool deferred) {
    if (buffer3d_ == nullptr) return false;
    const DWORD apply = deferred ? DS3D_DEFERRED : DS3D_IMMEDIATE;
    if (SUCCEEDED(buffer3d_->SetAllParameters(&p, apply))) return true;
    bool ok = Succeeded(buffer3d_->SetMinDistance(p.flMinDistance, apply), kFile, 400);
    // The call stands before && ok, so a failed setter does not keep the later ones from running,
    // yet the result remains false.
    ok = Succeeded(buffer3d_->SetMaxDistance(p.flMaxDistance, apply), kFile, 401) && ok;
    ok = Succeeded(buffer3d_->SetPosition(p.vPosition.x, p.vPosition.y, p.vPosition.z, apply), kFile, 402) && ok;
    ok = Succeeded(buffer3d_->SetVelocity(p.vVelocity.x, p.vVelocity.y, p.vVelocity.z, apply), kFile, 403) && ok;
    ok = Succeeded(buffer3d_->SetConeAngles(p.dwInsideConeAngle, p.dwOutsideConeAngle, apply), kFile, 404) && ok;
    ok = Succeeded(buffer3d_->SetConeOrientation(p.vConeOrientation.x, p.vConeOrientation.y, p.vConeOrientation.z,
                                                 apply),
                   kFile, 405) &&
         ok;
    ok = Succeeded(buffer3d_->SetConeOutsideVolume(p.lConeOutsideVolume, apply), kFile, 407) && ok;
    return ok;
}

void DSBuffer::SetPan(float pan) {
    if (buffer_ == nullptr || !(caps_flags_ & DSBCAPS_CTRLPAN)) return;
    LONG value = 0;
    // Pan attenuates the opposite side: -0.5 gives -602, about 6 dB off the right channel, and 0.5
    // gives +602, the same off the left. At -1 or 1 the opposite side reaches the 100 dB limit.
    if (pan < 0.0f) value = GainToMillibels(1.0f + pan);
    if (pan > 0.0f) value = -GainToMillibels(1.0f - pan);
    Succeeded(buffer_->SetPan(value), kFile, 430);
}

// With kVolumeRamp, each call covers half the remaining distance, so it must be called repeatedly:
// from 0 toward 1 it writes 0.5, 0.75, 0.875 and stops after ten calls, once within 0.001.
// Otherwise the value is written directly.
void DSBuffer::SetVolume(float g) {
    if (buffer_ == nullptr || !(caps_flags_ & DSBCAPS_CTRLVOLUME)) return;
    const bool snap = (ramp_flags_ & kVolumeSnap) != 0;
    if (ramp_flags_ & kVolumeRamp) {
        target_volume_ = g;
        // With current and target equal, the half step below adds nothing and the full value is
        // written.
        if (snap) current_volume_ = g;
        if (std::fabs(current_volume_ - g) > 0.001f || snap) {
            current_volume_ = current_volume_ + (g - current_volume_) * 0.5f;
            Succeeded(buffer_->SetVolume(GainToMillibels(current_volume_)), kFile, 445);
            ramp_flags_ &= static_cast<uint8_t>(~kVolumeSnap);
        }
        return;
    }
    // current_volume_ stays at the last written gain, so changes too small to write add up until
    // they pass 0.001.
    if (std::fabs(g - current_volume_) > 0.001f || snap) {
        current_volume_ = target_volume_ = g;
        ramp_flags_ &= static_cast<uint8_t>(~kVolumeSnap);
        Succeeded(buffer_->SetVolume(GainToMillibels(g)), kFile, 453);
    }
}

void DSBuffer::SetFrequency(uint32_t hz) {
    if (buffer_ == nullptr || !(caps_flags_ & DSBCAPS_CTRLFREQUENCY)) return;
    const bool snap = (ramp_flags_ & kFrequencySnap) != 0;
    const uint64_t wanted = static_cast<uint64_t>(hz) << 32;
    if (ramp_flags_ & kFrequencyRamp) {
        target_frequency_ = wanted;
        if (snap) current_frequency_ = target_frequency_;
        if (current_frequency_ != target_frequency_ || snap) {
            // The signed difference lets the frequency fall as well as rise. Each call moves by
            // 1/256 of it: from 44100 toward 22050 the first step is about -86.13, and 44013 Hz is
            // written.
            const int64_t delta = static_cast<int64_t>(target_frequency_ - current_frequency_);
            current_frequency_ += static_cast<uint64_t>(delta >> 8);
            Succeeded(buffer_->SetFrequency(ClampFrequency(current_frequency_ >> 32)), kFile, 470);
            ramp_flags_ &= static_cast<uint8_t>(~kFrequencySnap);
        }
        return;
    }
    if (current_frequency_ != wanted || snap) {
        Succeeded(buffer_->SetFrequency(ClampFrequency(hz)), kFile, 478);
        current_frequency_ = target_frequency_ = wanted;
        ramp_flags_ &= static_cast<uint8_t>(~kFrequencySnap);
    }
}

// Ends the ramp in the stored values only; the buffer hears of it at the next SetFrequency, which
// the flag forces to write. SnapVolume works the same way.
void DSBuffer::SnapFrequency() {
    current_frequency_ = target_frequency_;
    ramp_flags_ |= kFrequencySnap;
}

void DSBuffer::SnapVolume() {
    current_volume_ = target_volume_;
    ramp_flags_ |= kVolumeSnap;
}

void DSBuffer::SnapAllRamps() {
    for (DSBuffer* b = s_first; b; b = b->next_) {
        if (b->buffer_ == nullptr) continue;
        b->SnapFrequency();
        b->SnapVolume();
    }
}

// Works on the sample depth downward: if 16 bits are refused, 8 are tried with the same channels
// and rate. False means no depth was accepted.
bool DSBuffer::SetPrimaryFormat(int formatCode, int channels, uint32_t rate) {
    if (buffer_ == nullptr) return false;
    int bits = static_cast<int>(StreamFormat::BitsPerSample(static_cast<uint16_t>(formatCode)));
    for (; bits >= 8; bits -= 8) {
        WAVEFORMATEX f = {};
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.nChannels = static_cast<WORD>(channels);
        f.nSamplesPerSec = rate;
        f.wBitsPerSample = static_cast<WORD>(bits);
        f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
        f.nAvgBytesPerSec = rate * f.nBlockAlign;
        if (Succeeded(buffer_->SetFormat(&f), kFile, 520)) {
            int code = 0, ch = 0;
            uint32_t r = 0;
            // DirectSound may accept the call but pick the closest format it supports, so the real
            // one is read back into format_.
            if (GetFormat(code, ch, r)) format_ = BuildWaveFormat(code, ch, r, true, 0);
            return true;
        }
    }
    return false;
}

// Counts how many buffers can exist at once by creating them until one fails or maximum is
// reached. Those counted stay alive, so the caller must hand them to ReleaseBuffers with the
// returned count.
int DSBuffer::ProbeHardwareBuffers(bool is3D, bool stereo, DWORD extraFlags, DSBuffer* buffers, int maximum,
                                   IDirectSound8* device) {
    const bool reports = GetErrorReports();
    // The failure that ends the count is expected, so reporting is off during the loop and put
    // back afterwards.
    SetErrorReports(false);
    if (device == nullptr) device = GetDevice();
    const int channels = (!is3D && stereo) ? 2 : 1;
    const DWORD mask = is3D ? 0 : (stereo ? 0x3 : 0x4);
    int count = 0;
    for (; count < maximum; ++count) {
        DSBuffer& b = buffers[count];
        const bool effects = is3D && device == GetDevice() && IsEffectsAvailable();
        // The final false turns off the software retry, which would otherwise let the count run on
        // past the hardware limit.
        if (!b.Create(StreamFormat::kPcm16, channels, 44100, 4, is3D, effects, extraFlags, false, false, device,
                      is3D ? 0 : mask, false))
            break;
    }
    SetErrorReports(reports);
    return count;
}

void DSBuffer::ReleaseBuffers(DSBuffer* buffers, int count) {
    for (int i = count - 1; i >= 0; --i) buffers[i].Release();
}

void DSDeviceList::FreeNames() {
    for (char*& n : names_) {
        free(n);
        // Clearing the entry makes a second FreeNames harmless, as free accepts null.
        n = nullptr;
    }
}

// Callback for both enumerations; being static, it gets its list through the last argument.
// Returning FALSE ends the enumeration once the list is full.
BOOL DSDeviceList::Add(LPGUID guid, LPCSTR description, LPCSTR, void* self) {
    DSDeviceList* list = static_cast<DSDeviceList*>(self);
    if (list->count_ >= DSBuffer::kMaxBuffers) return FALSE;
    // DirectSound reports the default device with a null GUID pointer, stored here as GUID_NULL.
    list->guids_[list->count_] = guid ? *guid : GUID_NULL;
    if (list->keep_names_ && description) list->names_[list->count_] = strdup(description);
    ++list->count_;
    return list->count_ < DSBuffer::kMaxBuffers ? TRUE : FALSE;
}

// Empties the list first, so it can be filled again. Kind 1 lists playback devices and 2 capture
// devices; another kind leaves the list empty and returns an error.
HRESULT DSDeviceList::Enumerate(int kind, bool keepNames) {
    FreeNames();
    count_ = 0;
    keep_names_ = keepNames;
    if (kind == 1) return DirectSoundEnumerateA(&DSDeviceList::Add, this);
    if (kind == 2) return DirectSoundCaptureEnumerateA(&DSDeviceList::Add, this);
    return DSERR_INVALIDPARAM;
}

}  // namespace Snd
