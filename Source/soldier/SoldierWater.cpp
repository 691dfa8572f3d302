// The soldier in water: no firing with the weapon under the surface,
// drowning once the eyes are under, water foley and splashes.
#include <algorithm>

#include "Graphics/scene/WaterData.h"
#include "Source/effects/WaterEffect.h"
#include "Source/objects/DamageDesc.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"

namespace {
// Shared by every soldier: one foley and one splash per interval when many wade at once.
float s_waterFoleyTimer = 0.0f;
float s_splashTimer = 0.0f;
constexpr float kDrownDamage = 30.0f;
constexpr uint32_t kWaterContact = 256;
}  // namespace

void EntitySoldier::UpdateWater(float dt) {
    const float delay = soldierClass_->DrownDelay;
    float surface = 0.0f;
    const Vector3 position = GetPosition();
    if (!GetWaterHeightAt(position, &surface) || !(surface > position.y)) {
        drownTimer_ = delay;
        return;
    }
    if (surface > aimer_.GetFirePoint().y) {   // the weapon is under water
        ConsumeInput(kInputFire0);
        ConsumeInput(kInputFire1);
    }
    if (IsAlive() && surface >= eyePoint_.y) {
        drownTimer_ -= dt;
        if (drownTimer_ < 0.0f) {
            drownTimer_ += 1.0f;
            const DamageDesc desc(DamageOwner(), kDrownDamage);
            ApplyDamage(&desc, Damageable::kDamageShieldAndHealth);
        }
    } else {
        drownTimer_ = delay;
    }
    const float interval = 1.0f / (D3DXVec3LengthSq(&velocity_) * 0.3f + 4.0f);
    s_waterFoleyTimer += dt;
    if (s_waterFoleyTimer > interval) {
        AddWaterSplash(position, 2.0f, 0.25f);
        SelectForContact(kWaterContact, nullptr, position);
        s_waterFoleyTimer = std::min(s_waterFoleyTimer - interval, interval);
    }
    s_splashTimer += dt;
    if (velocity_.y < -5.0f && s_splashTimer > 1.0f) {
        WaterEffect::MakeSplash(soldierClass_->SplashEffect, position);
        s_splashTimer = 0.0f;
    }
}
