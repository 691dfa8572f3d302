// The null Direct3D 9 of the headless mode: the recording device without its
// call log, with the null device's answers. It draws nothing and keeps no
// pixels: every lock is given writable memory of its size from a scratch
// shared by all objects (reused, never cleared, never read back); clears,
// copies and presents touch no memory. It answers one 640 x 512 A8R8G8B8
// 60 Hz mode for any format, has no queries, and paces the frame in Present.
//
//   IDirect3D9* d3d = CreateFakeD3D({false, 30.0f});   // Present sleeps 33 ms
//   d3d->CreateDevice(0, D3DDEVTYPE_HAL, hwnd, 0, &pp, &device);   // a FakeD3DDevice
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/recording/D3D9Recording.h"

struct FakeD3DPacing {
    bool noWait = false;          // Present does not sleep
    float fixedFrameRate = 0.0f;  // > 0: Present sleeps 1000 / rate ms (at most 100), else 16 ms
};

class FakeD3D : public RecordingDirect3D {
public:
    explicit FakeD3D(const FakeD3DPacing& pacing);

    UINT GetAdapterCount() override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;

    // Milliseconds one Present sleeps.
    uint32_t PresentPauseMs() const;

protected:
    RecordingDevice* MakeDevice(UINT adapter, HWND focusWindow, DWORD behaviorFlags,
                                const D3DPRESENT_PARAMETERS& parameters) override;

private:
    FakeD3DPacing pacing_;
};

class FakeD3DDevice : public RecordingDevice {
public:
    FakeD3DDevice(std::shared_ptr<RecordingShared> shared, IDirect3D9* d3d, UINT adapter, HWND focusWindow,
                  DWORD behaviorFlags, const D3DPRESENT_PARAMETERS& parameters, uint32_t pauseMs);

    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override;
    // No query exists: S_OK with none.
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;

private:
    uint32_t pauseMs_;
};

// The caps the null device answers: vertex shader 2.1, pixel shader 1.1,
// 96 vertex-shader constants, textures up to 2048 x 2048.
RecordingProfile FakeD3DProfile();
IDirect3D9* CreateFakeD3D(const FakeD3DPacing& pacing);
