/*
 * Answers Direct3D 9 calls without a graphics card by setting up the recording classes and
 * overriding the answers that differ. CreateFakeD3D builds the interface from one fixed set of
 * options. When a device is made, the pause is worked out from the pacing and stored in the
 * device, whose Present sleeps that long after the base call.
 */
#include "Graphics/PC/FakeD3D.h"

#include "platform/win32/Win32.h"

namespace {

RecordingOptions FakeOptions() {
    RecordingOptions o;
    o.profile = FakeD3DProfile();
    o.adapters = {RecordingAdapter::Headless()};
    o.log = false;
    o.keepLockMemory = false;
    o.lockScratch = true;   // nothing locked is read back
    o.refuseResetWithDefaultPoolObjects = false;
    return o;
}

constexpr D3DDISPLAYMODE kNullMode{640, 512, 60, D3DFMT_A8R8G8B8};

}  // namespace

RecordingProfile FakeD3DProfile() {
    RecordingProfile p = RecordingProfile::Shader11(96);
    p.caps.VertexShaderVersion = D3DVS_VERSION(2, 1);
    p.caps.PixelShaderVersion = D3DPS_VERSION(1, 1);
    p.WithMaxTextureSize(2048, 2048);
    return p;
}

FakeD3D::FakeD3D(const FakeD3DPacing& pacing) : RecordingDirect3D(FakeOptions()), pacing_(pacing) {}

UINT FakeD3D::GetAdapterCount() { return 1; }

UINT FakeD3D::GetAdapterModeCount(UINT, D3DFORMAT) { return 1; }

HRESULT FakeD3D::EnumAdapterModes(UINT, D3DFORMAT, UINT, D3DDISPLAYMODE* out) {
    // The mode is the same for every format and index, so only a null output pointer is refused.
    if (out == nullptr) return D3DERR_INVALIDCALL;
    *out = kNullMode;
    return S_OK;
}

// One fixed step, never longer than the longest step a frame may take (0.1 s).
uint32_t FakeD3D::PresentPauseMs() const {
    constexpr float kMaxPauseMs = 100.0f;
    if (pacing_.noWait) return 0;
    if (pacing_.fixedFrameRate > 0.0f) {
        // 30 frames a second give 33.3, returned as 33; a rate of 5 gives 200, cut to 100. Above
        // 1000 the fraction truncates to 0 and Present does not sleep at all.
        const float ms = 1000.0f / pacing_.fixedFrameRate;
        return static_cast<uint32_t>(ms < kMaxPauseMs ? ms : kMaxPauseMs);
    }
    return 16;
}

RecordingDevice* FakeD3D::MakeDevice(UINT adapter, HWND focusWindow, DWORD behaviorFlags,
                                     const D3DPRESENT_PARAMETERS& parameters) {
    return new FakeD3DDevice(SharedPtr(), this, adapter, focusWindow, behaviorFlags, parameters,
                             PresentPauseMs());
}

FakeD3DDevice::FakeD3DDevice(std::shared_ptr<RecordingShared> shared, IDirect3D9* d3d, UINT adapter,
                             HWND focusWindow, DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& parameters,
                             uint32_t pauseMs)
    : RecordingDevice(std::move(shared), d3d, adapter, focusWindow, behaviorFlags, parameters), pauseMs_(pauseMs) {
    // The member belongs to the base class, so it can only be set here in the body, once the base
    // constructor has run.
    cpuPixels_ = false;   // clears, copies and presents touch no memory
}

HRESULT FakeD3DDevice::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) {
    const HRESULT hr = RecordingDevice::Present(sourceRect, destRect, destWindow, dirtyRegion);
    if (pauseMs_ > 0) PlatformSleepUnlessClosing(pauseMs_);   // a close request wakes it
    return hr;
}

// Success comes with a null pointer, so a caller must test the pointer and not just the result
// before it uses a query.
HRESULT FakeD3DDevice::CreateQuery(D3DQUERYTYPE, IDirect3DQuery9** query) {
    if (query != nullptr) *query = nullptr;
    return S_OK;
}

IDirect3D9* CreateFakeD3D(const FakeD3DPacing& pacing) { return new FakeD3D(pacing); }
