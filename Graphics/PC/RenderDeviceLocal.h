// The render device's slots, which the renderer's orchestrator
// (pcRedRenderer.cpp) fills and RenderDevice.h hands out.
#pragma once

#include "Graphics/PC/RenderDevice.h"

struct RenderDeviceSlots {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    D3DPRESENT_PARAMETERS present{};
    D3DCAPS9 caps{};
    D3DADAPTER_IDENTIFIER9 adapter{};
    GpuFeatures features{};
    bool headless = false;
};

RenderDeviceSlots& GetRenderDeviceSlots();
// Forgets every reset callback (a new device).
void ClearDeviceResetCallbacks();
