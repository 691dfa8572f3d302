// Stand-in for the parts of the unit control's pending actions and fire buttons that are not built: vehicle
// entry and exit requests are only counted, and fire goes to the button as asked, without the charge, pulse
// and burst pacing of the weapon kinds.
#include "Source/ai/AIUnitControl.h"

#include <initializer_list>

#include "Source/ai/UnitController.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/Weapon.h"

namespace {

// A friendly unit's bound sphere meets the aim ray ahead of the aim point.
bool FriendlyInLineOfFire(UnitController* owner, Controllable* self) {
    const GameObject* me = self->GetEntity();
    if (me == nullptr) return false;
    const Vector3 from = self->GetAimOrigin();
    Vector3 dir = self->GetAimDirection();
    if (D3DXVec3LengthSq(&dir) <= 0.0f) return false;
    D3DXVec3Normalize(&dir, &dir);
    for (Controller* c : {ControllerRegistry::FirstPlayer(), ControllerRegistry::FirstAI()}) {
        for (; c != nullptr; c = ControllerRegistry::Next(c)) {
            if (c == owner) continue;
            GameObject* o = c->GetControlledObject();
            if (o == nullptr || o == me || !o->IsFriendOf(me)) continue;
            const Vector3 centre = o->GetBoundCenter();
            const float radius = o->GetBoundRadius();
            const Vector3 to = centre - from;
            const float along = D3DXVec3Dot(&to, &dir);
            if (along <= 0.0f) continue;
            const Vector3 off = to - dir * along;
            if (D3DXVec3LengthSq(&off) < radius * radius) return true;
        }
    }
    return false;
}

}  // namespace

void AIUnitControl::SelectWeapon(int32_t index) {
    pendingWeapon_ = index;
    nextFireTime_ = 0.0f;
    lastChargeEnd_ = -1.0f;
    burstState_ = 0;
}

bool AIUnitControl::ApplyPendingActions() {
    ++pendingActionRuns_;
    Controllable* c = owner_ != nullptr ? owner_->GetControllable() : nullptr;
    if (pendingWeapon_ >= 0 && c != nullptr) {
        const int32_t channel = c->GetWeaponChannel();
        if (c->GetWeaponIndex(channel) != pendingWeapon_) {
            Weapon* current = c->GetActiveWeapon();
            if (current != nullptr && current->IsSelected()) current->Deselect(0, 0);
            c->SetWeaponIndex(pendingWeapon_, channel);
            Weapon* next = c->GetWeapon(pendingWeapon_);
            if (next != nullptr && !next->IsSelected()) next->Select(0, false);
        }
    }
    pendingWeapon_ = -1;
    return true;
}

void AIUnitControl::UpdateFireButtons(float dt) {
    ++fireButtonRuns_;
    Controllable* c = owner_ != nullptr ? owner_->GetControllable() : nullptr;
    if (c == nullptr) return;
    bool fire = fireRequest_;
    if (fire && (FriendlyInLineOfFire(owner_, c) || owner_->IsStuck())) fire = false;
    const int32_t channel = c->GetWeaponChannel() == 1 ? 1 : 0;
    UpdateButtonState(c->GetInputWord(channel == 1 ? Controllable::kInputFire1 : Controllable::kInputFire0), dt, fire);
    UpdateButtonState(c->GetInputWord(channel == 1 ? Controllable::kInputFire0 : Controllable::kInputFire1), dt, false);
}
