// Stand-in for the render device until the renderer is built: a null device.
// Nothing is drawn and the texture table stays empty; the display mode only
// sizes, places and shows the main window; the headless present pauses.
#include "Graphics/PC/RenderDevice.h"
#include "Source/core/ProcessStart.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/WindowPlacement.h"
#include "platform/Win32.h"

void CreateRenderDevice() {}
void ReleaseRenderDevice() {}
void SetRendererClock(GameClock*) {}

void SetDisplayMode() {
    if (g_hWnd == nullptr || g_startupOptions.headless) return;
    const DWORD style = g_startupOptions.windowed ? (WS_CAPTION | WS_THICKFRAME) : WS_POPUP;
    const WindowPlacement p = CentredWindowPlacement(style);
    SetWindowPos(g_hWnd, HWND_TOP, p.left, p.top, p.width, p.height, SWP_NOZORDER | SWP_SHOWWINDOW);
    ShowWindow(g_hWnd, SW_SHOW);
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
    if (g_startupOptions.noPresentPause) return 0;
    const float rate = g_startupOptions.fixedFrameRate;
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
