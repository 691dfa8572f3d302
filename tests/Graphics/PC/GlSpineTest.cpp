// The renderer's device spine on the GL device (runs where windows have GL:
// the CTest case gives it an X server of its own).
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "platform/d3d9/gl/D3D9Gl.h"
#include "platform/d3d9/recording/D3D9Recording.h"
#include "platform/win32/Win32.h"

#include <gtest/gtest.h>

namespace {

// Drives the device from window to pixels: a plain 640 x 480 window is handed to the renderer with
// a GL-backed Direct3D, resized by a display mode of 800 x 600, and cleared and presented three
// times. A read-back of the front buffer then shows whether the clear colour reached the window.
// The options must be filled before the device is created, and the mode is only stored until
// ApplyDisplayMode runs.
TEST(GlSpine, ApplyDisplayModeAt800x600ShowsTheClearColour) {
    if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP() << "windows have no OpenGL here";
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "GlSpineTest";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "GlSpineTest", "spine", WS_CAPTION | WS_THICKFRAME, 0, 0, 640, 480, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    RenderDeviceOptions options;
    options.window = window;
    options.direct3D = CreateGlDirect3D();
    ASSERT_NE(options.direct3D, nullptr);
    CreateRenderDevice(options);
    pcSetDisplayMode(800, 600, true, false, 0, 0);
    InitTextures();
    ApplyDisplayMode();
    // The window was created without WS_VISIBLE, so the mode change has to show it.
    EXPECT_TRUE(IsWindowVisible(window));
    // The aspect is height over width: 600 / 800 = 0.75.
    EXPECT_FLOAT_EQ(GetScreenAspect(), 0.75f);
    EXPECT_EQ(GetShaderSupport(), 0u);   // fixed-function caps
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);

    IDirect3DDevice9* device = GetD3DDevice();
    RecordingDevice* counts = RecordingDevice::From(device);
    ASSERT_NE(counts, nullptr);
    // Counted from here, so a present made while the mode was applied does not disturb the sum.
    const uint32_t before = counts->PresentCount();
    SetClearColor(0xFF3060C0);
    for (int i = 0; i < 3; ++i) {
        BeginFrame();
        BeginScene();
        EndScene();
        EndFrame();
    }
    EXPECT_EQ(counts->PresentCount(), before + 3);
    EXPECT_EQ(GetFrameNumber(), 3u);

    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(800, 600, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), S_OK);
    ASSERT_EQ(device->GetFrontBufferData(0, copy), S_OK);
    D3DLOCKED_RECT lr{};
    copy->LockRect(&lr, nullptr, D3DLOCK_READONLY);
    const auto* pixels = static_cast<const uint32_t*>(lr.pBits);
    EXPECT_EQ(pixels[0] & 0x00FFFFFF, 0x3060C0u);
    // The pitch is in bytes and the pixels are 32 bits wide. With an unpadded pitch of 3200 the
    // index is 599 * 3200 / 4 + 799 = 479999, the last pixel.
    EXPECT_EQ(pixels[599 * lr.Pitch / 4 + 799] & 0x00FFFFFF, 0x3060C0u);
    copy->UnlockRect();
    copy->Release();

    ReleaseDeviceObjects();
    DestroyAllTextures();
    ReleaseDevice();
    DestroyWindow(window);
}

}  // namespace
