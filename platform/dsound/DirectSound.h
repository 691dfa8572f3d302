// DirectSound 8 playback over SDL2 audio, in the shapes the sound library
// calls: the device, primary and secondary buffers with their 3D and listener
// interfaces, the device enumeration and the result codes.
//
//   IDirectSound8* ds = nullptr;
//   if (FAILED(DirectSoundCreate8(nullptr, &ds, nullptr))) ...;   // no SDL device: DSERR_NODRIVER
//   DSBUFFERDESC d = {sizeof(d), DSBCAPS_CTRLVOLUME | DSBCAPS_GETCURRENTPOSITION2, bytes, 0, &format, GUID_NULL};
//   IDirectSoundBuffer* b = nullptr; ds->CreateSoundBuffer(&d, &b, nullptr);
//   b->Lock(...); ...; b->Unlock(...); b->Play(0, 0, DSBPLAY_LOOPING);
//
// One device record mixes every playing secondary buffer (millibel volume,
// pan, frequency as a resampling ratio; a 3D buffer's head-relative position
// becomes a pan) into 16-bit stereo with saturation. Buffers are rings with a
// play cursor and a write cursor a fixed lead ahead of it. The device runs
// from its primary buffer's first Play until it is released.
//
// Back ends: SDL2 audio (signed 16-bit stereo at the primary buffer's rate,
// SDL converts), or the sink: a WAV file (or memory) whose virtual clock only
// DirectSoundSinkAdvance moves, so what it holds never depends on timing.
// The caps profile (DirectSoundSetProfile) decides what a device reports and
// accepts; the default is the one the platform really offers: mono and stereo,
// 8- and 16-bit secondaries, rates 100..192000, one primary, software mixing
// only (hardware-location buffers are refused), no property sets.
//
// Every interface call is thread-safe: each device has one lock shared with
// its SDL callback; Lock holds it until the matching Unlock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/win32/Com.h"
#include "platform/d3d9/D3DXMath.h"

// ---------------------------------------------------------------------------
// Result codes
// ---------------------------------------------------------------------------
constexpr HRESULT DS_OK = 0;
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_GENERIC = E_FAIL;
constexpr HRESULT DSERR_PRIOLEVELNEEDED = static_cast<HRESULT>(0x88780046u);
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_ALREADYINITIALIZED = static_cast<HRESULT>(0x88780082u);
constexpr HRESULT DSERR_NOAGGREGATION = CLASS_E_NOAGGREGATION;
constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);
constexpr HRESULT DSERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x887800A0u);
constexpr HRESULT DSERR_UNINITIALIZED = static_cast<HRESULT>(0x887800AAu);
constexpr HRESULT DSERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DSERR_ACCESSDENIED = E_ACCESSDENIED;
constexpr HRESULT DSERR_BUFFERTOOSMALL = static_cast<HRESULT>(0x887800B4u);
constexpr HRESULT DSERR_DS8_REQUIRED = static_cast<HRESULT>(0x887800BEu);
constexpr HRESULT DSERR_SENDLOOP = static_cast<HRESULT>(0x887800C8u);
constexpr HRESULT DSERR_BADSENDBUFFERGUID = static_cast<HRESULT>(0x887800D2u);
constexpr HRESULT DSERR_FXUNAVAILABLE = static_cast<HRESULT>(0x887800DCu);
constexpr HRESULT DSERR_OBJECTNOTFOUND = static_cast<HRESULT>(0x88781161u);

// ---------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------
// Device caps flags.
constexpr DWORD DSCAPS_PRIMARYMONO = 0x1;
constexpr DWORD DSCAPS_PRIMARYSTEREO = 0x2;
constexpr DWORD DSCAPS_PRIMARY8BIT = 0x4;
constexpr DWORD DSCAPS_PRIMARY16BIT = 0x8;
constexpr DWORD DSCAPS_CONTINUOUSRATE = 0x10;
constexpr DWORD DSCAPS_SECONDARYMONO = 0x100;
constexpr DWORD DSCAPS_SECONDARYSTEREO = 0x200;
constexpr DWORD DSCAPS_SECONDARY8BIT = 0x400;
constexpr DWORD DSCAPS_SECONDARY16BIT = 0x800;

// Buffer description flags.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr DWORD DSBCAPS_STATIC = 0x2;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x4;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x8;
constexpr DWORD DSBCAPS_CTRL3D = 0x10;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x100;
constexpr DWORD DSBCAPS_CTRLFX = 0x200;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
constexpr DWORD DSBCAPS_LOCDEFER = 0x40000;

// Buffer status.
constexpr DWORD DSBSTATUS_PLAYING = 0x1;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x2;
constexpr DWORD DSBSTATUS_LOOPING = 0x4;
constexpr DWORD DSBSTATUS_LOCHARDWARE = 0x8;
constexpr DWORD DSBSTATUS_LOCSOFTWARE = 0x10;
constexpr DWORD DSBSTATUS_TERMINATED = 0x20;

constexpr DWORD DSBPLAY_LOOPING = 0x1;
constexpr DWORD DSBPLAY_LOCHARDWARE = 0x2;
constexpr DWORD DSBPLAY_LOCSOFTWARE = 0x4;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;

constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;

constexpr DWORD DSSPEAKER_HEADPHONE = 1;
constexpr DWORD DSSPEAKER_MONO = 2;
constexpr DWORD DSSPEAKER_QUAD = 3;
constexpr DWORD DSSPEAKER_STEREO = 4;
constexpr DWORD DSSPEAKER_SURROUND = 5;
constexpr DWORD DSSPEAKER_5POINT1 = 6;
constexpr DWORD DSSPEAKER_7POINT1 = 7;
constexpr DWORD DSSPEAKER_CONFIG(DWORD c) { return c & 0xFF; }

constexpr DWORD DS3D_IMMEDIATE = 0;
constexpr DWORD DS3D_DEFERRED = 1;
constexpr DWORD DS3DMODE_NORMAL = 0;
constexpr DWORD DS3DMODE_HEADRELATIVE = 1;
constexpr DWORD DS3DMODE_DISABLE = 2;

constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

constexpr GUID DSDEVID_DefaultPlayback = {0xDEF00000, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
constexpr GUID DSDEVID_DefaultVoicePlayback = {0xDEF00002, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
constexpr GUID DS3DALG_DEFAULT = GUID_NULL;
constexpr GUID KSDATAFORMAT_SUBTYPE_PCM = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
// The SDL output device as the enumeration lists it.
constexpr GUID DSDEVID_SdlOutput = {0x5D1A0D10, 0x5D12, 0x4A0B, {0x9E, 0x61, 0x53, 0x4B, 0x32, 0x00, 0x00, 0x01}};

extern const IID IID_IDirectSound;
extern const IID IID_IDirectSound8;
extern const IID IID_IDirectSoundBuffer;
extern const IID IID_IDirectSoundBuffer8;
extern const IID IID_IDirectSound3DBuffer;
extern const IID IID_IDirectSound3DListener;
extern const IID IID_IKsPropertySet;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

struct WAVEFORMATEXTENSIBLE {
    WAVEFORMATEX Format;
    WORD wValidBitsPerSample;
    DWORD dwChannelMask;
    GUID SubFormat;
};

struct DSCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMinSecondarySampleRate;
    DWORD dwMaxSecondarySampleRate;
    DWORD dwPrimaryBuffers;
    DWORD dwMaxHwMixingAllBuffers;
    DWORD dwMaxHwMixingStaticBuffers;
    DWORD dwMaxHwMixingStreamingBuffers;
    DWORD dwFreeHwMixingAllBuffers;
    DWORD dwFreeHwMixingStaticBuffers;
    DWORD dwFreeHwMixingStreamingBuffers;
    DWORD dwMaxHw3DAllBuffers;
    DWORD dwMaxHw3DStaticBuffers;
    DWORD dwMaxHw3DStreamingBuffers;
    DWORD dwFreeHw3DAllBuffers;
    DWORD dwFreeHw3DStaticBuffers;
    DWORD dwFreeHw3DStreamingBuffers;
    DWORD dwTotalHwMemBytes;
    DWORD dwFreeHwMemBytes;
    DWORD dwMaxContigFreeHwMemBytes;
    DWORD dwUnlockTransferRateHwBuffers;
    DWORD dwPlayCpuOverheadSwBuffers;
    DWORD dwReserved1;
    DWORD dwReserved2;
};

struct DSBCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwUnlockTransferRate;
    DWORD dwPlayCpuOverhead;
};

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;   // a WAVEFORMATEXTENSIBLE when the tag says so
    GUID guid3DAlgorithm;
};

struct DS3DBUFFER {
    DWORD dwSize;
    Vector3 vPosition;
    Vector3 vVelocity;
    DWORD dwInsideConeAngle;
    DWORD dwOutsideConeAngle;
    Vector3 vConeOrientation;
    LONG lConeOutsideVolume;
    float flMinDistance;
    float flMaxDistance;
    DWORD dwMode;
};

// ---------------------------------------------------------------------------
// Interfaces
// ---------------------------------------------------------------------------
class IDirectSoundBuffer : public IUnknown {
public:
    virtual HRESULT GetCaps(DSBCAPS* caps) = 0;
    virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) = 0;
    virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT GetPan(LONG* pan) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
    virtual HRESULT Restore() = 0;

protected:
    ~IDirectSoundBuffer() = default;
};

class IDirectSoundBuffer8 : public IDirectSoundBuffer {
public:
    virtual HRESULT AcquireResources(DWORD flags, DWORD effects, DWORD* results) = 0;

protected:
    ~IDirectSoundBuffer8() = default;
};

class IDirectSound3DBuffer : public IUnknown {
public:
    virtual HRESULT GetAllParameters(DS3DBUFFER* parameters) = 0;
    virtual HRESULT SetAllParameters(const DS3DBUFFER* parameters, DWORD apply) = 0;
    virtual HRESULT SetConeAngles(DWORD inside, DWORD outside, DWORD apply) = 0;
    virtual HRESULT SetConeOrientation(float x, float y, float z, DWORD apply) = 0;
    virtual HRESULT SetConeOutsideVolume(LONG volume, DWORD apply) = 0;
    virtual HRESULT SetMaxDistance(float distance, DWORD apply) = 0;
    virtual HRESULT SetMinDistance(float distance, DWORD apply) = 0;
    virtual HRESULT SetMode(DWORD mode, DWORD apply) = 0;
    virtual HRESULT SetPosition(float x, float y, float z, DWORD apply) = 0;
    virtual HRESULT SetVelocity(float x, float y, float z, DWORD apply) = 0;

protected:
    ~IDirectSound3DBuffer() = default;
};

class IDirectSound3DListener : public IUnknown {
public:
    virtual HRESULT CommitDeferredSettings() = 0;
    virtual HRESULT SetDistanceFactor(float factor, DWORD apply) = 0;
    virtual HRESULT SetDopplerFactor(float factor, DWORD apply) = 0;
    virtual HRESULT SetRolloffFactor(float factor, DWORD apply) = 0;
    virtual HRESULT SetOrientation(float frontX, float frontY, float frontZ, float topX, float topY, float topZ,
                                   DWORD apply) = 0;
    virtual HRESULT SetPosition(float x, float y, float z, DWORD apply) = 0;
    virtual HRESULT SetVelocity(float x, float y, float z, DWORD apply) = 0;

protected:
    ~IDirectSound3DListener() = default;
};

// Never handed out on this platform (no property sets); declared for the
// callers that ask.
class IKsPropertySet : public IUnknown {
public:
    virtual HRESULT Get(REFGUID set, ULONG id, void* instance, ULONG instanceBytes, void* data, ULONG dataBytes,
                        ULONG* returned) = 0;
    virtual HRESULT Set(REFGUID set, ULONG id, void* instance, ULONG instanceBytes, void* data, ULONG dataBytes) = 0;
    virtual HRESULT QuerySupport(REFGUID set, ULONG id, ULONG* support) = 0;

protected:
    ~IKsPropertySet() = default;
};
constexpr ULONG KSPROPERTY_SUPPORT_GET = 1;
constexpr ULONG KSPROPERTY_SUPPORT_SET = 2;

class IDirectSound8 : public IUnknown {
public:
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                                      IUnknown* outer) = 0;
    virtual HRESULT GetCaps(DSCAPS* caps) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT GetSpeakerConfig(DWORD* config) = 0;
    virtual HRESULT SetSpeakerConfig(DWORD config) = 0;
    virtual HRESULT Initialize(LPCGUID device) = 0;

protected:
    ~IDirectSound8() = default;
};
typedef IDirectSound8 IDirectSound;

typedef BOOL (*LPDSENUMCALLBACKA)(LPGUID guid, LPCSTR description, LPCSTR module, void* context);

HRESULT DirectSoundCreate8(LPCGUID device, IDirectSound8** out, IUnknown* outer);
HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, void* context);

// ---------------------------------------------------------------------------
// Platform controls (tests, tools, the process start)
// ---------------------------------------------------------------------------
// What a device reports and accepts.
struct DirectSoundProfile {
    DWORD capsFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT |
                      DSCAPS_CONTINUOUSRATE | DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO |
                      DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT;
    DWORD minRate = 100;
    DWORD maxRate = 192000;
    DWORD primaryBuffers = 1;
    DWORD mixingBuffers = 1;           // dwMaxHwMixingAllBuffers: 0 makes renderers keep 500 ms
    DWORD hardwareBuffers = 0;         // hardware-location buffers accepted at once
    DWORD speakerConfig = DSSPEAKER_STEREO;
    bool refuse16BitPrimary = false;   // SetFormat of a 16-bit primary gives DSERR_BADFORMAT
    bool refuseCreate = false;         // DirectSoundCreate8 gives DSERR_NODRIVER
    bool refuseExclusive = false;      // SetCooperativeLevel(EXCLUSIVE) gives DSERR_ALLOCATED
};

enum class DirectSoundBackend : uint8_t {
    Sdl,    // SDL2 audio; DSERR_NODRIVER when SDL opens no device
    Sink,   // the WAV or memory sink, moved by DirectSoundSinkAdvance
};

// Applies to devices created afterwards.
void DirectSoundSetProfile(const DirectSoundProfile& profile);
const DirectSoundProfile& DirectSoundGetProfile();
// `wavPath` null keeps the sink's output in memory only.
void DirectSoundSetBackend(DirectSoundBackend backend, const char* wavPath = nullptr);
DirectSoundBackend DirectSoundGetBackend();

// Sink back end: mixes `frames` output frames of every running sink device
// (16-bit stereo at its primary rate), moving the cursors.
void DirectSoundSinkAdvance(uint32_t frames);
// Everything the sink has output since its device's primary first played,
// interleaved left/right; empty without a sink device.
std::vector<int16_t> DirectSoundSinkSamples();
uint32_t DirectSoundSinkRate();
// Writes the WAV file's header sizes and closes it (also done when the last
// device is released).
void DirectSoundSinkFlush();

// Devices created and not yet released (tests).
int DirectSoundDeviceCount();
// The listener settings last committed on the first device (tests).
struct DirectSoundListenerState {
    float distanceFactor;
    float rolloffFactor;
    float dopplerFactor;
    int commits;
};
DirectSoundListenerState DirectSoundGetListenerState();
