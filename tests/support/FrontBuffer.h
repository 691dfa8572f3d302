// The presented image of a device read back through GetFrontBufferData as
// 0xAARRGGBB words, rows top first (the GL tests compare it with goldens).
//   const std::vector<uint32_t> pixels = ReadFrontBuffer(device, 128, 128);
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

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
