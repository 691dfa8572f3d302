// The renderer of the fuzz targets that draw: the null device of the headless
// mode, brought up once as a level load does (InitTextures, ApplyDisplayMode).
//   EnsureFuzzRenderDevice();   // first thing in LLVMFuzzerTestOneInput
#pragma once

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"

inline void EnsureFuzzRenderDevice() {
    static const bool s_device = [] {
        RenderDeviceOptions o;
        o.headless = true;
        o.noPresentWait = true;
        CreateRenderDevice(o);
        InitTextures();
        ApplyDisplayMode();
        return true;
    }();
    (void)s_device;
}
