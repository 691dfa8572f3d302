/*
 * Passes the path follower's queries straight to the owning flyer and caches no answer, so a
 * change of pilot, controller or class shows at once. An empty cockpit gives team 0. The flyer
 * pointer is held without ownership and has to stay valid for as long as the follower is used.
 */
#include "Source/vehicles/EntityFlyerPathFollower.h"

#include "Source/ai/UnitController.h"
#include "Source/objects/Character.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityFlyerClass.h"

EntityFlyerPathFollower::EntityFlyerPathFollower(EntityFlyer* flyer, const EntityPathFollowerClass* cls)
    : EntityPathFollower(cls), flyer_(flyer) {}

const EntityPathFollowerClass* EntityFlyerPathFollower::GetFollowerClass() const {
    const EntityFlyerClass* cls = flyer_->GetFlyerClass();
    return cls != nullptr ? &cls->pathFollowerClass : nullptr;
}

Matrix4 EntityFlyerPathFollower::GetWorldMatrix() const { return flyer_->GetMatrix(); }

void EntityFlyerPathFollower::SetWorldMatrix(const Matrix4& matrix) { flyer_->SetMatrix(matrix); }

int32_t EntityFlyerPathFollower::GetTeam() const {
    const Controllable* pilot = flyer_->GetPilot();
    const Character* c = pilot != nullptr ? pilot->GetCharacter() : nullptr;
    return c != nullptr ? c->GetTeamIndex() : 0;
}

bool EntityFlyerPathFollower::IsAvailable() const {
    return !IsInSquadron() && flyer_->IsFlying() && flyer_->IsPathFollowing();
}

SteeringContext EntityFlyerPathFollower::GetSteeringContext() const { return flyer_->PathContext(); }

bool EntityFlyerPathFollower::PilotCarriesFlag() const { return flyer_->PilotCarriesFlag(); }

// Minus one stands for no controller or one of another kind; the type test must precede the static
// cast, which checks nothing itself.
int32_t EntityFlyerPathFollower::GetControllerRandom() const {
    const Controller* c = flyer_->GetController();
    return c != nullptr && c->IsKindOf(UnitController::kTypeId) ? static_cast<const UnitController*>(c)->GetRandomNumber()
                                                                 : -1;
}
