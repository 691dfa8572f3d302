// The effects of the benchmarks on the headless renderer: fresh level heaps,
// the null device over a fake Direct3D with its textures and display mode,
// the particle renderer and every effect manager, as a mission load starts
// them.
//
//   StartBenchEffects();
//   ReadLevelStream(stream);   // the bench's "fx__" chunks
#pragma once

#include "Graphics/PC/FakeD3D.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/effects/EffectLevelServices.h"
#include "base/MemHeap.h"

inline void StartBenchEffects() {
    SetupLevelHeaps(false);
    RenderDeviceOptions options;
    options.headless = true;
    options.forbidShaders = true;
    options.direct3D = CreateFakeD3D({true, 0.0f});
    CreateRenderDevice(options);
    InitTextures();
    ApplyDisplayMode();
    RedParticleRenderer::Startup();
    CreateAllEffects();
}
