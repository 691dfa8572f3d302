// DirectX Media Objects as the DirectSound effects are driven: the media
// buffer and media object interfaces, their media types, and the I3DL2
// reverb effect's parameter interface. The platform offers one effect class,
// the I3DL2 reverb (GUID_DSFX_STANDARD_I3DL2REVERB), our own reverberator,
// registered with CoCreateInstance by DirectSoundRegisterEffects.
//
//   DirectSoundRegisterEffects();
//   IMediaObject* dmo; CoCreateInstance(GUID_DSFX_STANDARD_I3DL2REVERB, nullptr, CLSCTX_INPROC_SERVER,
//                                       IID_IMediaObject, (void**)&dmo);
//   dmo->SetInputType(0, &type, 0); dmo->SetOutputType(0, &type, 0); dmo->AllocateStreamingResources();
//   dmo->ProcessInput(0, in, DMO_INPUT_DATA_BUFFERF_SYNCPOINT, 0, 0);
//   dmo->ProcessOutput(DMO_PROCESS_OUTPUT_DISCARD_WHEN_NO_BUFFER, 1, &out, &status);
//
// An object belongs to one thread or to its owner's lock; a media buffer's
// count is changed atomically, as the effect may hold and release it.
#pragma once

#include <cstdint>

#include "platform/dsound/DirectSound.h"
#include "platform/win32/Com.h"

typedef int64_t REFERENCE_TIME;

constexpr HRESULT DMO_E_INVALIDSTREAMINDEX = static_cast<HRESULT>(0x80040201u);
constexpr HRESULT DMO_E_INVALIDTYPE = static_cast<HRESULT>(0x80040202u);
constexpr HRESULT DMO_E_TYPE_NOT_SET = static_cast<HRESULT>(0x80040203u);
constexpr HRESULT DMO_E_NOTACCEPTING = static_cast<HRESULT>(0x80040204u);

constexpr DWORD DMO_INPUT_DATA_BUFFERF_SYNCPOINT = 0x1;
constexpr DWORD DMO_PROCESS_OUTPUT_DISCARD_WHEN_NO_BUFFER = 0x1;
constexpr DWORD DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE = 0x01000000;
constexpr DWORD DMO_SET_TYPEF_TEST_ONLY = 0x1;

extern const GUID MEDIATYPE_Audio;
extern const GUID MEDIASUBTYPE_PCM;
extern const GUID FORMAT_WaveFormatEx;
extern const IID IID_IMediaBuffer;
extern const IID IID_IMediaObject;
extern const IID IID_IMediaObjectInPlace;
extern const IID IID_IDirectSoundFXI3DL2Reverb8;
extern const GUID GUID_DSFX_STANDARD_I3DL2REVERB;

struct DMO_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    uint8_t* pbFormat;
};

class IMediaBuffer : public IUnknown {
public:
    virtual HRESULT SetLength(DWORD length) = 0;
    virtual HRESULT GetMaxLength(DWORD* maxLength) = 0;
    virtual HRESULT GetBufferAndLength(uint8_t** buffer, DWORD* length) = 0;

protected:
    ~IMediaBuffer() = default;
};

struct DMO_OUTPUT_DATA_BUFFER {
    IMediaBuffer* pBuffer;
    DWORD dwStatus;
    REFERENCE_TIME rtTimestamp;
    REFERENCE_TIME rtTimelength;
};

// The media object operations the effect node relies on.
class IMediaObject : public IUnknown {
public:
    virtual HRESULT GetInputSizeInfo(DWORD stream, DWORD* size, DWORD* maxLookahead, DWORD* alignment) = 0;
    virtual HRESULT SetInputType(DWORD stream, const DMO_MEDIA_TYPE* type, DWORD flags) = 0;
    virtual HRESULT SetOutputType(DWORD stream, const DMO_MEDIA_TYPE* type, DWORD flags) = 0;
    virtual HRESULT AllocateStreamingResources() = 0;
    virtual HRESULT FreeStreamingResources() = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT ProcessInput(DWORD stream, IMediaBuffer* buffer, DWORD flags, REFERENCE_TIME timestamp,
                                 REFERENCE_TIME timelength) = 0;
    virtual HRESULT ProcessOutput(DWORD flags, DWORD count, DMO_OUTPUT_DATA_BUFFER* buffers, DWORD* status) = 0;

protected:
    ~IMediaObject() = default;
};

class IMediaObjectInPlace : public IUnknown {
public:
    virtual HRESULT Process(ULONG size, uint8_t* data, REFERENCE_TIME start, DWORD flags) = 0;

protected:
    ~IMediaObjectInPlace() = default;
};

// The twelve I3DL2 reverb parameters, in their units (millibels, seconds,
// ratios, percent, hertz).
struct DSFXI3DL2Reverb {
    LONG lRoom;
    LONG lRoomHF;
    float flRoomRolloffFactor;
    float flDecayTime;
    float flDecayHFRatio;
    LONG lReflections;
    float flReflectionsDelay;
    LONG lReverb;
    float flReverbDelay;
    float flDiffusion;
    float flDensity;
    float flHFReference;
};

class IDirectSoundFXI3DL2Reverb8 : public IUnknown {
public:
    // Out-of-range values are refused (E_INVALIDARG), as the platform does.
    virtual HRESULT SetAllParameters(const DSFXI3DL2Reverb* parameters) = 0;
    virtual HRESULT GetAllParameters(DSFXI3DL2Reverb* parameters) = 0;

protected:
    ~IDirectSoundFXI3DL2Reverb8() = default;
};

// Registers the platform's effect classes (once; later calls do nothing).
void DirectSoundRegisterEffects();
