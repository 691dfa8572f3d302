// Access to the render device: the one Direct3D 9 object and device the
// renderer made (pcRedRenderer.h creates, resets and releases them; the null
// device of FakeD3D.h in the headless mode), what the device can do, its
// present parameters, and the callbacks of video-memory owners around a
// lost-device reset.
//
//   if (IDirect3DDevice9* device = GetD3DDevice()) device->SetTexture(0, nullptr);
//   AddDeviceResetCallback(fn);         // fn(1) before a lost device is reset, fn(2) after
//
// Null device and zero records until CreateRenderDevice. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

// What the device can do; the hardware-settings file may override any word.
struct GpuFeatures {
    uint32_t shaderPrograms;     // 1: the shader path; GetShaderSupport
    uint32_t pixelShaderLevel;   // 0 fixed function, 1 pixel shader 1.x, 2 pixel shader 2.0
    uint32_t textureCompression; // always 1 after detection
    uint32_t word4;              // as word 1
    uint32_t word5;              // as word 1
    uint32_t word6;              // left to the overrides
    uint8_t cubeTextures;
    uint8_t volumeTextures;
    uint8_t padding[2];
    uint32_t nonPow2;            // 2 unrestricted, 1 conditional, 0 none
};
static_assert(sizeof(GpuFeatures) == 32, "eight words");

using DeviceResetCallback = void (*)(int phase);
constexpr int kMaxDeviceResetCallbacks = 100;

// Index of fn (already registered or appended); 100 when the table is full.
int AddDeviceResetCallback(DeviceResetCallback fn);
// Index where fn was (the last entry moves there); the count when absent.
int RemoveDeviceResetCallback(DeviceResetCallback fn);
int CountDeviceResetCallbacks();
// Every registered callback with the phase, in registration order; a
// callback may unregister itself.
void CallDeviceResetCallbacks(int phase);

IDirect3D9* GetDirect3D();
IDirect3DDevice9* GetD3DDevice();
const D3DCAPS9& GetDeviceCaps();
const D3DADAPTER_IDENTIFIER9& GetAdapterInfo();
const GpuFeatures& GetGpuFeatures();
uint32_t GetShaderSupport();
D3DPRESENT_PARAMETERS& GetPresentParameters();
bool IsRenderDeviceHeadless();
