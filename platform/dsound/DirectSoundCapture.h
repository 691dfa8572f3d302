// The capture half of the DirectSound layer: capture devices (the default
// ones and each SDL2 capture device by name) and looping capture buffers that
// a device fills, as the voice chain's capture source uses them.
//
//   IDirectSoundCapture8* c = nullptr;
//   DirectSoundCaptureCreate8(&DSDEVID_DefaultVoiceCapture, &c, nullptr);
//   DSCBUFFERDESC d = {sizeof d, DSCBCAPS_WAVEMAPPED, 640, 0, &format, 0, nullptr};
//   c->CreateCaptureBuffer(&d, &buffer, nullptr);  buffer->Start(DSCBSTART_LOOPING);
//   buffer->GetCurrentPosition(&capture, &read);   // bytes before `read` are complete
//
// Two back ends: SDL2's capture device (16-bit, the asked rate and channels;
// SDL converts), whose callback fills the ring (the capture position is what
// it wrote, the read position trails it by one callback), and a WAV file read
// at the sound's virtual clock (DirectSoundCaptureAdvance), for tests and
// tools. Nothing opens a device until DirectSoundCaptureCreate8 is called.
#pragma once

#include <cstdint>

#include "platform/dsound/DirectSound.h"

constexpr DWORD DSCBCAPS_WAVEMAPPED = 0x80000000u;
constexpr DWORD DSCBSTART_LOOPING = 0x00000001u;
constexpr DWORD DSCBSTATUS_CAPTURING = 0x00000001u;
constexpr DWORD DSCBSTATUS_LOOPING = 0x00000002u;
constexpr DWORD DSCBLOCK_ENTIREBUFFER = 0x00000001u;
constexpr GUID DSDEVID_DefaultCapture = {0xDEF00001, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
constexpr GUID DSDEVID_DefaultVoiceCapture = {0xDEF00003, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
// SDL capture device i is this GUID with its last byte i (devices 0-255).
constexpr GUID DSDEVID_SdlCaptureBase = {0x5D1A0D10, 0x5D12, 0x4A0B, {0x9E, 0x61, 0x53, 0x4B, 0x32, 0x00, 0x02, 0x00}};

struct DSCBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    WAVEFORMATEX* lpwfxFormat;
    DWORD dwFXCount;
    void* lpDSCFXDesc;
};

class IDirectSoundCaptureBuffer8 : public IUnknown {
public:
    virtual HRESULT Start(DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT GetCurrentPosition(DWORD* capture, DWORD* read) = 0;
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
};

class IDirectSoundCapture8 : public IUnknown {
public:
    virtual HRESULT CreateCaptureBuffer(const DSCBUFFERDESC* desc, IDirectSoundCaptureBuffer8** out, IUnknown* outer) = 0;
};

HRESULT DirectSoundCaptureCreate8(LPCGUID device, IDirectSoundCapture8** out, IUnknown* outer);
// The default device ("Primary Sound Capture Driver", no GUID) and each SDL capture device by name, at most 256.
HRESULT DirectSoundCaptureEnumerateA(LPDSENUMCALLBACKA callback, void* context);

enum class DirectSoundCaptureBackend : uint8_t {
    Sdl,   // SDL2's capture devices
    Wav,   // a 16-bit PCM WAV file, moved by DirectSoundCaptureAdvance (silence past its end)
};
// Applies to capture objects created afterwards. The WAV back end lists one device, "WAV file".
void DirectSoundSetCaptureBackend(DirectSoundCaptureBackend backend, const char* wavPath = nullptr);
// WAV back end: every started capture buffer takes `frames` more frames of the file.
void DirectSoundCaptureAdvance(uint32_t frames);
// Capture objects made and not yet released (nothing opens one unless asked).
int DirectSoundCaptureObjectCount();
