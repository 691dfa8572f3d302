/*
 * Creates the one shadow effect and passes its settings on to the renderer. Level records can set
 * the flag and the darkness, but the on/off state is settled by the view count, both at level load
 * and once the records are read. Render then sends the stored darkness on each call.
 */
#include "Source/effects/ShadowEffect.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/StencilShadows.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkCursor.h"
#include "base/PropertyRecord.h"

namespace {

ShadowEffect* s_shadow = nullptr;

bool SingleView() { return GetViewCount() <= 1; }

}  // namespace

void CreateShadowEffect() {
    if (s_shadow == nullptr) s_shadow = new (std::nothrow) ShadowEffect;
}

void DestroyShadowEffect() {
    delete s_shadow;
    s_shadow = nullptr;
}

ShadowEffect* ShadowEffect::Get() { return s_shadow; }

ShadowEffect::ShadowEffect() : OvEffect(3, kNameHash) { SetShadowEnabled(true); }

void ShadowEffect::SetShadowEnabled(bool on) {
    SetEnabled(on);
    SetShadowsEnabled(on);
    SetStencilShadowsEnabled(on);
}

void ShadowEffect::OnLevelLoaded() {
    flag_ = false;
    darkness_ = kDefaultDarkness;
    SetShadowEnabled(SingleView());
}

void ShadowEffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore()) {
        if (scope.ReadProperty(record) == nullptr) {
            scope.SkipChild();
            continue;
        }
        const float v = record.GetFloat(0);
        // A record without a value, or with NaN or infinity, changes nothing, so the clamp below
        // never meets a NaN.
        if (record.valueCount == 0 || !std::isfinite(v)) continue;
        // Switch values are truncated first: 0.9 counts as off, 1.0 and -1.0 as on.
        if (record.nameHash == kEnableKey) SetShadowEnabled(std::trunc(v) != 0.0f);
        else if (record.nameHash == kFlagKey) flag_ = std::trunc(v) != 0.0f;
        else if (record.nameHash == kDarknessKey) darkness_ = std::clamp(v, 0.0f, 1.0f);
    }
    // The view count has the last word.
    SetShadowEnabled(SingleView());
}

void ShadowEffect::Render(uint32_t) { SetShadowIntensity(darkness_); }
