// The shadow quad: a full-screen renderable that darkens the pixels the
// stencil shadows marked. Renderer start-up makes and activates it (not in the
// no-render mode); shutdown deactivates and deletes it.
//
//   auto* quad = new pcShadowQuadRenderable;
//   quad->Activate(0);
//
// Main thread only.
#pragma once

#include "Graphics/scene/Renderable.h"

class pcShadowQuadRenderable : public Renderable {
public:
    pcShadowQuadRenderable();
    ~pcShadowQuadRenderable() override;
    void Render(uint32_t passFlags) override;
    bool DrawsInReflection() const override { return false; }

    static int LiveCount();
};
