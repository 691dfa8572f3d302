// The soldier held by an animated prop: the seizure, the hold the prop gives
// each frame and its end.
#include <cmath>

#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierUpdateServices.h"

namespace {

constexpr float kHeldViewBlend = 0.5f;

bool IsFiniteMatrix(const Matrix4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.m[r][c])) return false;
    return true;
}

EntitySoldier* AsSoldier(GameObject* object) {
    return object != nullptr && object->IsKindOf(EntitySoldier::kTypeId) ? static_cast<EntitySoldier*>(object) : nullptr;
}

}  // namespace

// Null, a non-soldier and an inactive soldier are refused before BeginPropHold runs, so false
// means that the object is unchanged.
bool SeizeSoldierForProp(GameObject* object, bool switchView) {
    EntitySoldier* soldier = AsSoldier(object);
    return soldier != nullptr && soldier->IsActive() && soldier->BeginPropHold(switchView);
}

void HoldSoldierForProp(GameObject* object, const Matrix4& matrix, int32_t animation, float dt) {
    if (EntitySoldier* soldier = AsSoldier(object)) soldier->TakePropHold(matrix, animation, dt);
}

bool EntitySoldier::BeginPropHold(bool switchView) {
    // A second seizure during a hold returns false and leaves the first one as it was; a dead
    // soldier can't be seized.
    if (heldByProp_ || !IsAlive()) return false;
    // The present collision list is left before the animated one is joined; EndPropHold makes the
    // move back.
    if (IsRegistered()) Unregister();
    RegisterAsAnimated();
    heldByProp_ = true;
    heldSince_ = 0.0f;
    velocity_ = Vector3(0.0f, 0.0f, 0.0f);
    ClearInput();
    const int32_t localPlayer = GetLocalPlayerIndex();
    if (localPlayer >= 0) ResetFirstPersonModel(localPlayer, false);
    if (switchView && GetPlayerIndex() >= 0) {
        BecomeViewOfBlended(GetPlayerIndex(), kHeldViewBlend);
        heldView_ = true;
    }
    return true;
}

void EntitySoldier::TakePropHold(const Matrix4& matrix, int32_t animation, float) {
    // A matrix with a NaN or an infinity is dropped whole, so the last good pose, animation and
    // state stay in place.
    if (!heldByProp_ || !IsFiniteMatrix(matrix)) return;
    heldSince_ = 0.0f;
    SetMatrix(matrix);
    // Both matrices take the new pose, so no movement shows between them, in line with the zero
    // velocity.
    previousMatrix_ = matrix;
    velocity_ = Vector3(0.0f, 0.0f, 0.0f);
    comboIndex_ = animation;
    // A negative animation stands for none: comboAnimation_ becomes 0 without a look into the
    // bank.
    comboAnimation_ = animation >= 0 ? GetExtraAnimation(animationBank_, animation) : 0;
    state_ = SoldierState::SeatedVisible;
}

void EntitySoldier::EndPropHold() {
    if (!heldByProp_) return;
    heldByProp_ = false;
    heldView_ = false;
    comboIndex_ = -1;
    comboAnimation_ = 0;
    // A state set by something else during the hold is kept; SeatedVisible alone goes back to
    // Stand.
    if (state_ == SoldierState::SeatedVisible) state_ = SoldierState::Stand;
    if (IsRegistered()) Unregister();
    if ((soldierClass_->SoldierFlags & EntitySoldierClass::kFlagCreature) != 0) RegisterAsVehicle();
    else RegisterAsUnit();
}
