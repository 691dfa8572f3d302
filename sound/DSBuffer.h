// One DirectSound buffer: the engine's primary buffer, a renderer's streaming
// buffer, or a probe buffer. It builds the wave format from a stream format,
// keeps volume and frequency as targets approached once per update (half the
// distance, 1/256 of it), converts gain and pan to millibels, sets 3D
// parameters and restores a lost buffer.
//
//   Snd::DSBuffer b;
//   if (b.Create(2, 2, 48000, bytes, false, false, 0, false, false, nullptr, 0, true)) {
//       b.SetVolume(0.5f);     // -602 mB
//       b.Play(true, true);
//   }
//
// Created and released on the game thread under the engine lock; driven by
// the update thread.
#pragma once

#include <cstdint>

#include "platform/dsound/DirectSound.h"
#include "platform/dsound/DirectSoundCapture.h"
#include "sound/StreamBuffer.h"

namespace Snd {

class DSBuffer {
public:
    enum : uint8_t { kFrequencyRamp = 0x01, kFrequencySnap = 0x02, kVolumeRamp = 0x04, kVolumeSnap = 0x08 };
    static constexpr int kMaxBuffers = 256;

    DSBuffer() = default;
    ~DSBuffer() { Release(); }
    DSBuffer(const DSBuffer&) = delete;
    DSBuffer& operator=(const DSBuffer&) = delete;

    bool Create(int formatCode, int channels, uint32_t rate, uint32_t bufferBytes, bool is3D, bool acquireEffects,
                DWORD extraFlags, bool primary, bool setPrimaryFormat, IDirectSound8* device, DWORD channelMask,
                bool retryInSoftware);
    void Release();
    DWORD GetStatus();
    bool IsPlaying();
    bool IsTerminated();
    bool GetFormat(int& formatCode, int& channels, uint32_t& rate);
    bool Play(bool looping, bool rewind);
    bool AcquireResources();
    bool AcquireEffects(bool* anySupported);
    bool SetProperty(const GUID& set, ULONG id, void* data, ULONG bytes);
    bool QueryProperty(const GUID& set, ULONG id);
    bool Set3DParameters(const DS3DBUFFER& parameters, bool deferred);
    void SetPan(float pan);
    void SetVolume(float gain);
    void SetFrequency(uint32_t hz);
    void SnapFrequency();
    void SnapVolume();
    static void SnapAllRamps();
    bool SetPrimaryFormat(int formatCode, int channels, uint32_t rate);

    IDirectSoundBuffer8* GetBuffer() const { return buffer_; }
    IDirectSound3DBuffer* Get3DBuffer() const { return buffer3d_; }
    IKsPropertySet* GetPropertySet() const { return property_set_; }
    uint32_t GetBufferBytes() const { return buffer_bytes_; }
    uint8_t GetRampFlags() const { return ramp_flags_; }
    float GetCurrentVolume() const { return current_volume_; }
    uint64_t GetCurrentFrequency() const { return current_frequency_; }
    DWORD GetCapsFlags() const { return caps_flags_; }

    // Creates up to `maximum` small hardware buffers (reports silenced) and
    // returns how many; ReleaseBuffers gives them back, last first.
    static int ProbeHardwareBuffers(bool is3D, bool stereo, DWORD extraFlags, DSBuffer* buffers, int maximum,
                                    IDirectSound8* device);
    static void ReleaseBuffers(DSBuffer* buffers, int count);
    static int ListCount();

    // Wave format of (code, channels, rate): plain PCM or the extensible form.
    static WAVEFORMATEXTENSIBLE BuildWaveFormat(int formatCode, int channels, uint32_t rate, bool plain,
                                                DWORD channelMask);

private:
    IDirectSoundBuffer8* buffer_ = nullptr;
    IDirectSound3DBuffer* buffer3d_ = nullptr;
    IKsPropertySet* property_set_ = nullptr;
    IDirectSound8* device_ = nullptr;
    DWORD caps_flags_ = 0;
    uint32_t frequency_ = 48000;
    uint64_t current_frequency_ = 0;
    uint64_t target_frequency_ = 0;
    float current_volume_ = 1.0f;
    float target_volume_ = 1.0f;
    uint32_t buffer_bytes_ = 0;
    DSBuffer* prev_ = nullptr;
    DSBuffer* next_ = nullptr;
    bool resources_acquired_ = false;
    uint8_t ramp_flags_ = 0;
    WAVEFORMATEXTENSIBLE format_ = {};
};

// Millibels of a linear gain: -10000 below 0.00001, else 2000 log10(g) (at most 0).
LONG GainToMillibels(float gain);

// The playback (1) or capture (2) devices, at most 256.
class DSDeviceList {
public:
    ~DSDeviceList() { FreeNames(); }
    HRESULT Enumerate(int kind, bool keepNames);
    const GUID* GetGuid(int index) const { return index >= 0 && index < count_ ? &guids_[index] : nullptr; }
    const char* GetName(int index) const { return index >= 0 && index < count_ ? names_[index] : nullptr; }
    int Count() const { return count_; }
    void FreeNames();

private:
    static BOOL Add(LPGUID guid, LPCSTR description, LPCSTR module, void* self);
    char* names_[DSBuffer::kMaxBuffers] = {};
    GUID guids_[DSBuffer::kMaxBuffers] = {};
    int count_ = 0;
    bool keep_names_ = false;
};

}  // namespace Snd
