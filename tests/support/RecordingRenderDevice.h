// The renderer on a recording Direct3D 9 of a chosen profile, for benchmarks
// and tools that need no fixture: brought up as a level load does
// (InitTextures, ApplyDisplayMode) and taken down as unload and exit do.
//
//   OpenRecordingRenderDevice(RecordingProfile::FixedFunction());   // no call log
//   ... draw ...
//   CloseRenderDevice();
#pragma once

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "platform/d3d9/recording/D3D9Recording.h"

inline void OpenRecordingRenderDevice(const RecordingProfile& profile, bool log = false) {
    RecordingOptions o;
    o.profile = profile;
    o.log = log;
    RenderDeviceOptions r;
    r.direct3D = CreateRecordingDirect3D(o);
    CreateRenderDevice(r);
    InitTextures();
    ApplyDisplayMode();
}

// The device objects, the textures and the device.
inline void CloseRenderDevice() {
    ReleaseDeviceObjects();
    DestroyAllTextures();
    ReleaseDevice();
}
