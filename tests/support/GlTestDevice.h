// The renderer on the GL device, on a window of its own of a given size, for
// the GL golden tests (brought up as a level load does, taken down as unload
// and exit do).
//
//   HWND window = nullptr;
//   if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP();
//   ASSERT_TRUE(OpenGlTestDevice("MyGlTest", 128, 128, &window));
//   ... draw, ReadFrontBuffer ...
//   CloseGlTestDevice(window);
#pragma once

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "platform/d3d9/gl/D3D9Gl.h"
#include "platform/win32/Win32.h"

// False (nothing opened) when the window or the GL Direct3D cannot be made.
inline bool OpenGlTestDevice(const char* className, UINT width, UINT height, HWND* window) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    *window = CreateWindowExA(0, className, className, WS_CAPTION, 0, 0, int(width), int(height), nullptr, nullptr,
                              nullptr, nullptr);
    if (*window == nullptr) return false;
    RenderDeviceOptions options;
    options.window = *window;
    options.direct3D = CreateGlDirect3D();
    if (options.direct3D == nullptr) return false;
    CreateRenderDevice(options);
    pcSetDisplayMode(int(width), int(height), true, false, 0, 0);
    InitTextures();
    ApplyDisplayMode();
    return true;
}

// The device objects, the textures and the device; then the window (either may be absent).
inline void CloseGlTestDevice(HWND window, bool deviceOpen) {
    if (deviceOpen) {
        ReleaseDeviceObjects();
        DestroyAllTextures();
        ReleaseDevice();
    }
    if (window != nullptr) DestroyWindow(window);
}
