// Private to the DirectSound layer: the device record, the buffer and its 3D
// and listener faces.
#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/dsound/DirectSound.h"

// Declares the two reference-counted objects of the sound layer: a device, which owns the output
// side, and buffers, which hold sample data and mix themselves into a shared accumulator. Mix
// takes the device lock and MixInto expects it already held, so the lock covers a whole mixing
// pass. The 3D buffer and listener interfaces are members of their owner and forward
// QueryInterface, AddRef and Release to it, so one count governs an object and its face. 3D
// settings exist in a live and a pending form, and the commit methods belong to the deferred path
// between them.
class DsDevice;

// A secondary or primary buffer. The 3D face delegates its reference count.
class DsBuffer final : public IDirectSoundBuffer8 {
public:
    DsBuffer(DsDevice* device, DWORD flags, DWORD bytes, const WAVEFORMATEX& format);
    ~DsBuffer();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetCaps(DSBCAPS* caps) override;
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override;
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) override;
    HRESULT GetVolume(LONG* volume) override;
    HRESULT GetPan(LONG* pan) override;
    HRESULT GetFrequency(DWORD* frequency) override;
    HRESULT GetStatus(DWORD* status) override;
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override;
    HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT SetCurrentPosition(DWORD position) override;
    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT SetVolume(LONG volume) override;
    HRESULT SetPan(LONG pan) override;
    HRESULT SetFrequency(DWORD frequency) override;
    HRESULT Stop() override;
    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override;
    HRESULT Restore() override;
    HRESULT AcquireResources(DWORD flags, DWORD effects, DWORD* results) override;

    // With the device lock held: adds `frames` output frames at `rate` into
    // the stereo accumulator and moves the play cursor.
    void MixInto(int32_t* accumulator, uint32_t frames, uint32_t rate, const Vector3& listenerRight,
                 const Vector3& listenerPosition);
    // The counterpart of the setters' apply argument: settings held back in pending_ wait for this
    // call, so several can take effect together.
    void CommitDeferred();
    bool IsPrimary() const { return (flags_ & DSBCAPS_PRIMARYBUFFER) != 0; }
    bool IsPlaying() const { return playing_; }
    bool IsHardware() const { return hardware_; }
    DsBuffer* next_ = nullptr;

private:
    // Lives inside its buffer and has no count of its own. A caller that holds just this interface
    // still keeps the whole buffer alive, and the last Release through either interface ends both.
    class Face3D final : public IDirectSound3DBuffer {
    public:
        explicit Face3D(DsBuffer* owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override { return owner_->QueryInterface(iid, object); }
        ULONG AddRef() override { return owner_->AddRef(); }
        ULONG Release() override { return owner_->Release(); }
        HRESULT GetAllParameters(DS3DBUFFER* parameters) override;
        HRESULT SetAllParameters(const DS3DBUFFER* parameters, DWORD apply) override;
        HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD apply) override;
        HRESULT SetConeOrientation(float x, float y, float z, DWORD apply) override;
        HRESULT SetConeOutsideVolume(LONG volume, DWORD apply) override;
        HRESULT SetMaxDistance(float distance, DWORD apply) override;
        HRESULT SetMinDistance(float distance, DWORD apply) override;
        HRESULT SetMode(DWORD mode, DWORD apply) override;
        HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
        HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;

    private:
        // A template needs its body visible wherever it is instantiated, so the setters that call
        // it belong in the same source file as its definition.
        template <typename Change>
        HRESULT Apply(DWORD apply, Change change);
        // A plain pointer, not a counted reference: the owner contains this object, and counting
        // it would keep the buffer alive for ever.
        DsBuffer* owner_;
    };

    // Whole frames only. With 16-bit stereo, 4000 bytes at a block align of 4 give 1000 frames,
    // and 4003 bytes still give 1000. A block align of zero would divide by zero, so format_ must
    // be valid before this is called.
    uint32_t Frames() const { return static_cast<uint32_t>(data_.size() / format_.nBlockAlign); }
    DWORD PlayCursor() const;
    int32_t SampleAt(uint32_t frame, uint32_t channel) const;

    // Starts at 1, so the creator already holds a reference and must not add one for itself.
    std::atomic<ULONG> refs_{1};
    DsDevice* device_;
    DWORD flags_;
    WAVEFORMATEX format_;
    std::vector<uint8_t> data_;
    Face3D face3d_{this};
    DS3DBUFFER params_ = {};
    DS3DBUFFER pending_ = {};
    // Needed because pending_ starts zero-filled, and zeros cannot be told apart from settings by
    // looking at the structure alone.
    bool hasPending_ = false;
    bool playing_ = false;
    bool looping_ = false;
    bool hardware_ = false;
    bool resourcesHeld_ = false;
    int lockDepth_ = 0;
    LONG volume_ = 0;
    LONG pan_ = 0;
    DWORD frequency_ = 0;        // 0: the format's rate
    // The upper 32 bits are the whole frame and the lower 32 the fraction, so 1.5 frames is
    // 0x180000000. The fraction lets a buffer advance by less than a frame per output frame: 44100
    // Hz data at a 48000 Hz output moves 0.91875 frames each time, without losing the remainder.
    uint64_t position_ = 0;      // frames, 32.32 fixed point
};

// The device: its buffers, listener, back end and caps profile.
class DsDevice final : public IDirectSound8 {
public:
    DsDevice(const DirectSoundProfile& profile, DirectSoundBackend backend);
    ~DsDevice();
    // Opens the back end; false when no output device exists.
    bool OpenBackend(const char* wavPath);

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                              IUnknown* outer) override;
    HRESULT GetCaps(DSCAPS* caps) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD level) override;
    HRESULT GetSpeakerConfig(DWORD* config) override;
    HRESULT SetSpeakerConfig(DWORD config) override;
    HRESULT Initialize(LPCGUID device) override;

    // Buffer bookkeeping (lock held by the caller where marked).
    void Unlink(DsBuffer* buffer);
    bool TakeHardwareVoice();
    void ReturnHardwareVoice();
    HRESULT SetPrimaryFormat(const WAVEFORMATEX& format);
    void SetRunning(bool running);
    bool Accepts(const WAVEFORMATEX& format, bool primary) const;
    // Mixes `frames` stereo frames into `out` (takes the lock).
    void Mix(int16_t* out, uint32_t frames);
    void SinkAdvance(uint32_t frames);
    void CommitListener();
    void WriteWavHeader();

    // Recursive, so a method that already holds the lock can call another that takes it on the
    // same thread without deadlocking.
    std::recursive_mutex lock_;
    DirectSoundProfile profile_;
    DirectSoundBackend backend_;
    uint32_t rate_ = 48000;
    bool running_ = false;
    std::vector<int16_t> sinkSamples_;
    DirectSoundListenerState listener_ = {1.0f, 1.0f, 1.0f, 0};
    DirectSoundListenerState pendingListener_ = {1.0f, 1.0f, 1.0f, 0};
    Vector3 listenerPosition_ = {0, 0, 0};
    // Starts on the positive x axis, the same value as the listener's pendingRight_; keep the two
    // in step, or a commit without a new orientation could turn the listener.
    Vector3 listenerRight_ = {1, 0, 0};
    DsDevice* next_ = nullptr;

private:
    // Works like the buffer's 3D face: embedded in the device, with the device's count standing
    // for both.
    class Listener final : public IDirectSound3DListener {
    public:
        explicit Listener(DsDevice* owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override { return owner_->QueryInterface(iid, object); }
        ULONG AddRef() override { return owner_->AddRef(); }
        ULONG Release() override { return owner_->Release(); }
        HRESULT CommitDeferredSettings() override;
        HRESULT SetDistanceFactor(float factor, DWORD apply) override;
        HRESULT SetDopplerFactor(float factor, DWORD apply) override;
        HRESULT SetRolloffFactor(float factor, DWORD apply) override;
        HRESULT SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ,
                               DWORD apply) override;
        HRESULT SetPosition(float x, float y, float z, DWORD apply) override;
        HRESULT SetVelocity(float x, float y, float z, DWORD apply) override;

    private:
        DsDevice* owner_;
        Vector3 pendingPosition_ = {0, 0, 0};
        Vector3 pendingRight_ = {1, 0, 0};
        friend class DsDevice;
    };

    bool OpenSdl(uint32_t rate);
    void CloseSdl();
    // Static because a C callback has no this pointer; the device has to travel through the self
    // argument.
    static void SdlCallback(void* self, uint8_t* stream, int bytes);

    std::atomic<ULONG> refs_{1};
    DsBuffer* buffers_ = nullptr;
    Listener listenerFace_{this};
    uint32_t sdlDevice_ = 0;
    bool sdlSubsystem_ = false;
    DWORD cooperativeLevel_ = 0;
    // Has no initializer here, unlike the fields around it, so the constructor must give it a
    // value before it is read.
    DWORD speakerConfig_;
    uint32_t hardwareInUse_ = 0;
    FILE* wav_ = nullptr;
    uint64_t wavFrames_ = 0;

    friend class DsBuffer;
};

// The device list of this process (guarded by its own lock).
void DsRegisterDevice(DsDevice* device);
void DsUnregisterDevice(DsDevice* device);
