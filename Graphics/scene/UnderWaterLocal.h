// The under-water tint's renderable (layer 9, key 0), made and activated
// with the water's renderables.
#pragma once

#include "Graphics/scene/Renderable.h"

class UnderWaterRenderable : public Renderable {
public:
    UnderWaterRenderable() : Renderable(9) {}
    void Render(uint32_t flags) override;
    bool DrawsInReflection() const override { return false; }
    bool NeedsReflectionPass() const override { return false; }
};

// The one tint renderable (it lives as long as the program).
UnderWaterRenderable& GetUnderWaterRenderable();
