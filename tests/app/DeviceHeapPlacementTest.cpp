// The executable's operator new puts every allocation in the current game
// heap; this program links it, so what a layer below the game makes while a
// per-load heap is current shows in that heap. The device and its tables must
// outlive every level: none of their memory may come from a level heap.
#include <gtest/gtest.h>

#include "base/MemHeap.h"
#include "platform/d3d9/recording/D3D9Recording.h"

namespace {

D3DPRESENT_PARAMETERS Windowed(UINT w, UINT h) {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = w;
    pp.BackBufferHeight = h;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    return pp;
}

TEST(DeviceHeapPlacement, TheRecordingDeviceKeepsNothingInALevelHeap) {
    SetupLevelHeaps(false);
    const int runtime = MemHeapFind("Runtime");
    ASSERT_GE(runtime, 0);
    ASSERT_TRUE(MemHeapIsLevelHeap(runtime));
    // The game makes its Direct3D object at start-up, in the application heap.
    const int previous = MemHeapSelect(kHeapApplication);
    RecordingOptions options;
    options.log = false;
    RecordingDirect3D* d3d = CreateRecordingDirect3D(options);
    ASSERT_NE(d3d, nullptr);

    MemHeapSelect(runtime);
    const uint32_t freeBefore = MemHeapFreeBytes(runtime);
    D3DPRESENT_PARAMETERS pp = Windowed(64, 32);
    IDirect3DDevice9* device = nullptr;
    const HRESULT made = d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_POINT;
    light.Range = 10.0f;
    HRESULT set = E_FAIL, enabled = E_FAIL, presented = E_FAIL, reset = E_FAIL;
    if (SUCCEEDED(made)) {
        device->Present(nullptr, nullptr, nullptr, nullptr);
        pp = Windowed(128, 96);
        reset = device->Reset(&pp);   // a new swap chain, and the default states (no lights)
        presented = device->Present(nullptr, nullptr, nullptr, nullptr);   // the front image grows
        set = device->SetLight(7, &light);
        enabled = device->LightEnable(300, TRUE);   // a light never set: the table grows past it
    }
    const uint32_t freeAfter = MemHeapFreeBytes(runtime);
    const int deviceHeap = MemHeapOf(device);
    MemHeapSelect(previous);

    ASSERT_EQ(made, S_OK);
    EXPECT_EQ(set, S_OK);
    EXPECT_EQ(enabled, S_OK);
    EXPECT_EQ(presented, S_OK);
    EXPECT_EQ(reset, S_OK);
    EXPECT_EQ(freeAfter, freeBefore) << "the device grew its tables in the level heap";
    EXPECT_EQ(deviceHeap, -1);

    // The level's heaps are laid out anew; the device still answers from its tables.
    SetupLevelHeaps(false);
    D3DLIGHT9 back{};
    EXPECT_EQ(device->GetLight(7, &back), S_OK);
    EXPECT_EQ(back.Range, 10.0f);
    BOOL on = FALSE;
    EXPECT_EQ(device->GetLightEnable(300, &on), S_OK);
    EXPECT_TRUE(on);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(d3d->LiveObjects(), 0u);
    d3d->Release();
}

}  // namespace
