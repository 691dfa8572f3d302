// The shadow quad: a renderable of layer 4 that turns the stencil marks of
// the view's shadow volumes into the screen shadow texture (alpha of a
// full-size target, published with SetShadowTexture for the terrain and
// normal shaders), with the frame's blob shadows (DropShadows.h) in the same
// alpha. While stencil shadows are off it only draws the blob shadows.
// Renderer start-up makes it and calls Setup (not in the no-render mode);
// shutdown calls Teardown and deletes it.
//
//   auto* quad = new pcShadowQuadRenderable;
//   quad->Setup();      // shader instances, the full-screen quad, the private target; active at sort -9997
//   quad->Teardown();   // before delete
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Renderable.h"

class pcRedPrimitive;
class pcRedShader;
struct RedTexture;

class pcShadowQuadRenderable : public Renderable {
public:
    static constexpr int32_t kSortKey = -9997;

    pcShadowQuadRenderable();
    ~pcShadowQuadRenderable() override;
    void Setup();
    void Teardown();
    void Render(uint32_t passFlags) override;
    bool DrawsInReflection() const override { return true; }
    bool NeedsReflectionPass() const override { return false; }

    RedTexture* GetPrivateTarget() const { return target_; }
    static int LiveCount();

private:
    pcRedPrimitive* quad_ = nullptr;
    pcRedShader* quadShader_ = nullptr;    // "ShadowQuad"
    pcRedShader* clearShader_ = nullptr;   // "Clear", alpha only
    RedTexture* target_ = nullptr;
};
