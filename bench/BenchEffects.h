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
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Source/effects/EffectLevelServices.h"
#include "base/MemHeap.h"

// The same over a card of the bench's own and, when given, the video settings
// its display mode is made from. With `shaders` the device is brought up as a
// windowless non-headless one, which detects the card's shader profile (the
// headless device takes every shader class's fixed-function path).
inline void StartBenchEffects(IDirect3D9* direct3D, bool shaders, const VideoSettings* video = nullptr) {
    SetupLevelHeaps(false);
    RenderDeviceOptions options;
    options.headless = !shaders;
    options.forbidShaders = !shaders;
    options.direct3D = direct3D;
    CreateRenderDevice(options);
    if (video != nullptr) {
        SetVideoSettings(*video);
        if (video->width != 0 && video->height != 0)
            pcSetDisplayMode(static_cast<int>(video->width), static_cast<int>(video->height), true, false, 0, 0);
    }
    InitTextures();
    ApplyDisplayMode();
    RedParticleRenderer::Startup();
    CreateAllEffects();
}

inline void StartBenchEffects() { StartBenchEffects(CreateFakeD3D({true, 0.0f}), false); }
