// The presented image of a device read back through GetFrontBufferData as
// 0xAARRGGBB words, rows top first (the GL tests compare it with goldens).
//   const std::vector<uint32_t> pixels = ReadFrontBuffer(device, 128, 128);
//   const auto frame = DrawAndReadFrame(64, 0xFF808080, [&] { SubmitPrimitive(...); });
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "platform/d3d9/D3D9.h"

// Empty when the device refuses the copy.
inline std::vector<uint32_t> ReadFrontBuffer(IDirect3DDevice9* device, UINT width, UINT height) {
    std::vector<uint32_t> pixels;
    IDirect3DSurface9* copy = nullptr;
    if (device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr) != S_OK)
        return pixels;
    D3DLOCKED_RECT lr{};
    if (device->GetFrontBufferData(0, copy) == S_OK && copy->LockRect(&lr, nullptr, D3DLOCK_READONLY) == S_OK) {
        pixels.resize(size_t(width) * height);
        for (UINT y = 0; y < height; ++y)
            std::memcpy(&pixels[size_t(y) * width], static_cast<const uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch,
                        size_t(width) * 4);
        copy->UnlockRect();
    }
    copy->Release();
    return pixels;
}

// One frame of the renderer's device cleared to the colour, the draws between
// BeginScene and EndScene, read back (size x size pixels, rows top first).
inline std::vector<uint32_t> DrawAndReadFrame(UINT size, D3DCOLOR clear, const std::function<void()>& draw) {
    SetClearColor(clear);
    BeginFrame();
    BeginScene();
    draw();
    EndScene();
    EndFrame();
    std::vector<uint32_t> pixels = ReadFrontBuffer(GetD3DDevice(), size, size);
    EXPECT_EQ(pixels.size(), size_t(size) * size);
    pixels.resize(size_t(size) * size);
    return pixels;
}
