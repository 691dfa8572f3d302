// The GPU feature record of a card with pixel shaders (level 1) but no
// shader programs (words 1 and 5 clear: models read the processor shadow
// form) and shadow detail 2, for the life of the object: for tests of game
// code that asks whether stencil shadows are in use
// (Graphics/scene/StencilShadows.h) without bringing up a device. Make it
// before the models are read.
//
//   ScopedPixelShaderCard card;
//   SetStencilShadowsEnabled(true);   // AreStencilShadowsEnabled() now follows the switch
#pragma once

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedRenderer.h"

class ScopedPixelShaderCard {
public:
    ScopedPixelShaderCard() : saved_(GetGpuFeatures()), video_(GetVideoSettings()) {
        Features().pixelShaderLevel = 1;
        Features().shaderPrograms = Features().word5 = 0;
        VideoSettings v = video_;
        v.shadowDetail = 2;
        SetVideoSettings(v);
    }
    ~ScopedPixelShaderCard() {
        Features() = saved_;
        SetVideoSettings(video_);
    }
    ScopedPixelShaderCard(const ScopedPixelShaderCard&) = delete;
    ScopedPixelShaderCard& operator=(const ScopedPixelShaderCard&) = delete;

private:
    static GpuFeatures& Features() { return const_cast<GpuFeatures&>(GetGpuFeatures()); }
    GpuFeatures saved_;
    VideoSettings video_;
};
