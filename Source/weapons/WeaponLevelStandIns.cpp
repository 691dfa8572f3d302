// Stand-in for the level-scoped hooks of weapons until that subsystem is built: each hook does nothing; a melee weapon's blade is not built, so DrawBlade draws the hilt at the hand and no blade switches; the melee combo is not built, so the AI's guard holds no block button.
#include "Source/weapons/WeaponLevelServices.h"

#include "Source/weapons/WeaponClass.h"

void ReleaseCableRenderResources() {}
void SetupCableRenderResources() {}

void WeaponMelee::ResetTrails() {}
void WeaponMelee::SetupTrails() {}

bool WeaponMelee::DrawBlade(const WeaponClass& cls, const Matrix4& holder, const BoneMatrixTable& pose, uint32_t) {
    return cls.RenderModel(holder, &pose, true);
}
bool WeaponMelee::CanSwitchBlade(const WeaponClass&) { return false; }
void WeaponMelee::BladeOn(const WeaponClass&) {}
void WeaponMelee::BladeOff(const WeaponClass&) {}
void WeaponMelee::SetGuard(Weapon&, bool) {}
