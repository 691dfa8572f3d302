// VideoEffectRenderable: a layer-9 renderable that draws nothing. The mission's
// start makes one (CreateScreenEffectRenderables) and keeps it for the rest of
// the process without linking it into its layer.
//
//   CreateScreenEffectRenderables();
//   VideoEffectRenderable::Get();   // never in layer 9
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Renderable.h"

class VideoEffectRenderable : public Renderable {
public:
    VideoEffectRenderable() : Renderable(9) {}
    void Render(uint32_t) override {}
    // Makes the one instance unless it exists.
    static void CreateOnce();
    // Null before the first mission start.
    static VideoEffectRenderable* Get();
};
