// The renderer on the GL device, on a window of its own of a given size, for
// the GL golden tests (brought up as a level load does, taken down as unload
// and exit do).
//
//   HWND window = nullptr;
//   if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP();
//   ASSERT_TRUE(OpenGlTestDevice("MyGlTest", 128, 128, &window));
//   SetPixelSpace(128, 128);   // world units are pixels, y up from the bottom edge
//   ... draw, ReadFrontBuffer ...
//   CloseGlTestDevice(window);
#pragma once

#include <cstdint>
#include <cstring>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "platform/d3d9/gl/D3D9Gl.h"
#include "base/NameHash.h"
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

// View and projection for screen pixels: x right and y up from the bottom
// edge of a width x height target, no depth.
inline void SetPixelSpace(UINT width, UINT height) {
    SetTransform(D3DTS_VIEW, Matrix4::Identity());
    Matrix4 p = Matrix4::Identity();
    p.m[0][0] = 2.0f / float(width);
    p.m[1][1] = 2.0f / float(height);
    p.m[3][0] = -1.0f;
    p.m[3][1] = -1.0f;
    SetTransform(D3DTS_PROJECTION, p);
}

// A 1 x 1 managed texture of the ARGB colour under the name (the texture
// table owns it until DestroyAllTextures); null when it cannot be made.
inline RedTexture* CreateSolidTexture(const char* name, uint32_t argb) {
    auto* t = new RedTexture;
    if (!t->Create(1, 1, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName(name))) return nullptr;
    auto* texture = static_cast<IDirect3DTexture9*>(t->texture);
    D3DLOCKED_RECT lr{};
    if (texture == nullptr || FAILED(texture->LockRect(0, &lr, nullptr, 0))) return nullptr;
    std::memcpy(lr.pBits, &argb, 4);
    texture->UnlockRect(0);
    return t;
}
