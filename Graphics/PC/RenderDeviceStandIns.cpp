// Stand-in for the render device until the renderer is built: a null device.
// Nothing is drawn and the texture table stays empty; the display mode only
// sizes, places and shows the main window; the headless present pauses.
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/WindowPlacement.h"
#include "platform/Win32.h"

namespace {
RenderDeviceOptions s_options;
}

void CreateRenderDevice(const RenderDeviceOptions& options) { s_options = options; }
const RenderDeviceOptions& GetRenderDeviceOptions() { return s_options; }
void ReleaseRenderDevice() {}
void SetRendererClock(GameClock*) {}

void SetDisplayMode() {
    const RenderDeviceOptions& o = s_options;
    if (o.window == nullptr || o.headless) return;
    const DWORD style = o.windowed ? (WS_CAPTION | WS_THICKFRAME) : WS_POPUP;
    const WindowPlacement p = CentredWindowPlacement(style, o.windowWidth, o.windowHeight);
    SetWindowPos(o.window, HWND_TOP, p.left, p.top, p.width, p.height, SWP_NOZORDER | SWP_SHOWWINDOW);
    ShowWindow(o.window, SW_SHOW);
}

RedTexture* TextureTableFind(uint32_t) { return nullptr; }
void ResetTextureTable() {}
void SetCursorTexture(RedTexture*, int, int) {}

void ReleaseDirect3D(IDirect3D9* d3d) {
    if (d3d != nullptr) d3d->Release();
}
void DetectHardwareProfile(IDirect3D9*) {}

// The pause of one fixed step, never longer than the longest step a frame
// may take (0.1 s).
uint32_t FakeD3D::PresentPauseMs() {
    constexpr float kMaxPauseMs = 100.0f;
    if (s_options.noPresentPause) return 0;
    const float rate = s_options.fixedFrameRate;
    if (rate > 0.0f) {
        const float ms = 1000.0f / rate;
        return static_cast<uint32_t>(ms < kMaxPauseMs ? ms : kMaxPauseMs);
    }
    return 16;
}

void FakeD3D::PresentPause() {
    const uint32_t ms = PresentPauseMs();
    if (ms > 0) PlatformSleepUnlessClosing(ms);
}
