#include "Source/hud/SoldierElement.h"

#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/WeaponClass.h"
#include "base/RandomGenerator.h"

namespace {
float s_frameStep = 1.0f / 30.0f;
}

SoldierElement::SoldierElement() { SetVisible(false); }

SoldierElement::~SoldierElement() = default;

void SoldierElement::SetFrameStep(float dt) { s_frameStep = dt; }

void SoldierElement::SetClass(EntityClass* cls) {
    EntitySoldierClass* soldier =
        cls != nullptr && cls->IsKindOf(EntitySoldierClass::kTypeId) ? static_cast<EntitySoldierClass*>(cls) : nullptr;
    if (soldier == unitClass_) return;
    unitClass_ = soldier;
    bound_ = false;
    for (WeaponClass*& w : weapons_) w = nullptr;
}

bool SoldierElement::Bind() {
    if (unitClass_ == nullptr) return false;
    const int32_t count = unitClass_->GetWeaponClassCount();
    for (int i = 0; i < kMaxWeapons; ++i)
        weapons_[i] = i < count ? unitClass_->GetSoldierWeaponClass(i) : nullptr;
    bound_ = true;
    return true;
}

WeaponClass* SoldierElement::GetShownWeapon() const {
    return weaponIndex_ >= 0 && weaponIndex_ < kMaxWeapons ? weapons_[weaponIndex_] : nullptr;
}

int32_t SoldierElement::GetAnimationBank() const {
    const WeaponClass* w = GetShownWeapon();
    return w != nullptr && w->animationBank > 0 ? w->animationBank : 0;
}

void SoldierElement::SetActive(bool on) {
    const float d = s_frameStep;
    if (on) {
        if (!active_) activeTime_ = 0.0f;
        activeTime_ += d;
        idleTimer_ -= d;
        if (idleTimer_ < 0.0f) {
            // Weapons of base bank 4 hold no idle action.
            const WeaponClass* w = GetShownWeapon();
            if (bound_ && (w == nullptr || w->animationBank != 4)) ++idleActions_;
            idleTimer_ = 3.0f + 5.0f * RandomFloat();
        }
        active_ = true;
    } else {
        if (active_) activeTime_ = 0.0f;
        activeTime_ += d;
        active_ = false;
        idleTimer_ = 0.0f;
    }
}

void SoldierElement::Render(const Matrix4& world, uint32_t colour) {
    if (!IsVisible()) return;
    eyePosition_ = world.Row(3);
    Matrix4 m;
    if (!ComputeWorld(world, GetScreenAspect(), &m)) return;
    DrawGeometry(m, colour);
}
