// Stand-in for the shadow effect until it is built: made with the level's effects under "Shadow", it keeps its
// default settings (shadow flag 0, darkness 0.5) and reads no records; at level load it switches the object
// shadows on for a single view and off for more, and each pass hands its darkness to the renderer.
#include <new>

#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/StencilShadows.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/OvEffect.h"
#include "base/NameHash.h"

namespace {

class ShadowEffectStandIn : public OvEffect {
public:
    ShadowEffectStandIn() : OvEffect(3, HashName("Shadow")) { SetShadowEnabled(true); }

    void OnLevelLoaded() override { SetShadowEnabled(GetViewCount() <= 1); }
    void Render(uint32_t) override { SetShadowIntensity(darkness_); }

private:
    void SetShadowEnabled(bool on) {
        SetEnabled(on);
        SetShadowsEnabled(on);
        SetStencilShadowsEnabled(on);
    }

    float darkness_ = 0.5f;
};

ShadowEffectStandIn* s_effect = nullptr;

}  // namespace

void CreateShadowEffect() {
    if (s_effect == nullptr) s_effect = new (std::nothrow) ShadowEffectStandIn;
}

void DestroyShadowEffect() {
    delete s_effect;
    s_effect = nullptr;
}
