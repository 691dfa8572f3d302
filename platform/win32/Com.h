// COM basics shared by the platform layers that speak COM-shaped interfaces
// (DirectSound, Direct3D 9, DirectInput 8): result codes, GUIDs, IUnknown and
// the few apartment and class-creation calls.
//
//   HRESULT hr = device->CreateSoundBuffer(&desc, &buffer, nullptr);
//   if (FAILED(hr)) ...;
//   if (IsEqualGUID(id, GUID_NULL)) ...;
//
// Reference counts are plain integers: an interface belongs to one thread or
// to its owner's lock. CoCreateInstance knows only the classes registered with
// CoRegisterClass; every other class gives REGDB_E_CLASSNOTREG.
#pragma once

#include <cstdint>

#include "platform/win32/Win32.h"

typedef int32_t HRESULT;
typedef uint32_t ULONG;

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
typedef const GUID& REFGUID;
typedef const GUID& REFIID;
typedef const GUID& REFCLSID;
typedef GUID IID;
typedef GUID CLSID;
typedef GUID* LPGUID;
typedef const GUID* LPCGUID;

constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
extern const IID IID_IUnknown;

inline bool IsEqualGUID(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGUID(a, b); }

class IUnknown {
public:
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

// Counts per-thread initialisations; S_FALSE when the thread already had one.
HRESULT CoInitialize(void* reserved);
void CoUninitialize();
// Initialisations of the calling thread not yet undone (tests).
int CoInitializeCount();

// Creates an instance of a registered class asked for `iid`.
typedef HRESULT (*ComClassFactory)(REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Registers (or, with a null factory, removes) a class; at most 16 classes.
bool CoRegisterClass(REFCLSID clsid, ComClassFactory factory);
