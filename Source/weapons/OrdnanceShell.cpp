#include "Source/weapons/OrdnanceShell.h"

#include "Graphics/scene/WaterData.h"
#include "Source/objects/EntityClass.h"

OrdnanceShellClass::OrdnanceShellClass(uint32_t labelHash) : OrdnanceBulletClass(labelHash) {
    lifetime = 3.0f;
    precomputeWorldHit = 0;
    speed = 35.0f;
}

Ordnance* OrdnanceShellClass::CreateOrdnance(const OrdnanceDesc& desc) { return Launch<OrdnanceShell>(this, desc); }

bool OrdnanceShellClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    if (nameHash == kPropGravity) {
        float g = 0.0f;
        if (!ParsePropertyFloat(value, &g)) return false;
        gravity = g * kStandardGravity;
        return true;
    }
    return SetBulletProperty(nameHash, value);
}

OrdnanceShell::OrdnanceShell(OrdnanceShellClass* cls, const OrdnanceDesc& desc) : OrdnanceBullet(cls, desc) {
    const auto* level = static_cast<const OrdnanceShellClass*>(ordnanceClass_);
    gravity_ = Blend(level->gravity, static_cast<const OrdnanceShellClass*>(level->GetNextChargeLevel())->gravity);
}

bool OrdnanceShell::Run(float dt) {
    float water = 0.0f;
    if (GetWaterHeightAt(position_, &water) && water > position_.y) {
        const float e = kWaterDrag * dt / (kWaterDrag * dt + 1.0f);
        velocity_.x -= velocity_.x * e;
        velocity_.y -= (velocity_.y + kSinkSpeed) * e;
        velocity_.z -= velocity_.z * e;
    } else {
        velocity_.y += gravity_ * dt;
    }
    return OrdnanceBullet::Run(dt);
}
