// Stand-in for the render device until the renderer is built: a null device.
// Nothing is drawn and the texture table stays empty; the display mode only
// sizes, places and shows the main window; the headless present pauses.
#include "Graphics/PC/RenderDevice.h"
#include "Source/core/ProcessStart.h"
#include "Source/core/StartupOptions.h"
#include "platform/Win32.h"

void CreateRenderDevice() {}
void ReleaseRenderDevice() {}
void SetRendererClock(GameClock*) {}

void SetDisplayMode() {
    if (g_hWnd == nullptr || g_startupOptions.headless) return;
    const StartupOptions& o = g_startupOptions;
    const DWORD style = o.windowed ? (WS_CAPTION | WS_THICKFRAME) : WS_POPUP;
    RECT rect = {0, 0, o.windowWidth != 0 ? o.windowWidth : 800, o.windowHeight != 0 ? o.windowHeight : 600};
    AdjustWindowRect(&rect, style, FALSE);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    RECT desktop = {};
    GetClientRect(GetDesktopWindow(), &desktop);
    SetWindowPos(g_hWnd, HWND_TOP, (desktop.left + desktop.right - width) / 2,
                 (desktop.top + desktop.bottom - height) / 2, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
    ShowWindow(g_hWnd, SW_SHOW);
}

RedTexture* TextureTableFind(uint32_t) { return nullptr; }
void ResetTextureTable() {}
void SetCursorTexture(RedTexture*, int, int) {}

IDirect3D9* Direct3DCreate9(uint32_t) { return nullptr; }
void ReleaseDirect3D(IDirect3D9*) {}
void DetectHardwareProfile(IDirect3D9*) {}

uint32_t FakeD3D::PresentPauseMs() {
    if (g_startupOptions.noPresentPause) return 0;
    const float rate = g_startupOptions.fixedFrameRate;
    if (rate > 0.0f) return static_cast<uint32_t>(1000.0f / rate);
    return 16;
}

void FakeD3D::PresentPause() {
    const uint32_t ms = PresentPauseMs();
    if (ms > 0) Sleep(ms);
}
