// The player controller's end-of-update checks: the vehicle exit, shot chatter and the run warning.
#include "Source/control/PlayerController.h"

#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionModel.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kExitVehicleKind = 5;
constexpr int32_t kMovingState = 3;
constexpr int32_t kRestState = 0;
constexpr float kChatterPeriod = 5.0f;
constexpr float kChatterReach = 50.0f;
// Cosine of about 8 degrees, compared with the dot product of two unit vectors; a larger dot
// product means closer to the aim line.
constexpr float kChatterCone = 0.99026805f;
constexpr int32_t kShotChatter = 33;
constexpr int32_t kRollgardKind = 4;
// Folding, rolling, unfolding.
constexpr int32_t kRollgardBallFirst = 11, kRollgardBallLast = 13;
constexpr uint32_t kSoldierType = HashName("EntitySoldier");
constexpr float kRunSpeedShare = 0.9f;
constexpr float kRunWarnTime = 4.0f;
// Seconds of travel at the current velocity: at 6 units per second the point lies 30 units ahead.
constexpr float kRunLookAhead = 5.0f;
constexpr float kRunWarnRadius = 10.0f;
constexpr int32_t kMessageRunAhead = 15;
constexpr int32_t kMessageRunAside = 17;

}  // namespace

// Works as a one-shot: state 3 arms the flag and the next state 0 spends it, with states between
// leaving it set. A vehicle at rest from the start does nothing. The flag is cleared even if no
// exit point is found, so there is no retry until it moves again.
void PlayerController::CheckVehicleExit() {
    Controllable* c = GetControllable();
    GameObject* object = GetControlledObject();
    if (object == nullptr || object->GetControllable() != c || object->GetObjectKind() != kExitVehicleKind) return;
    const int32_t state = c->GetStateNumber();
    if (state == kMovingState) vehicleState_ = 1;
    if (vehicleState_ != 0 && state == kRestState) {
        Vector3 point;
        if (FindExitPoint(object, &point)) object->SetPosition(point);
        vehicleState_ = 0;
    }
}

void PlayerController::UpdateShotChatter() {
    GameObject* object = GetControlledObject();
    if (object == nullptr) return;
    Controllable* c = GetControllable();
    const bool firing =
        ButtonDown(c->GetInput(Controllable::kInputFire0)) || ButtonDown(c->GetInput(Controllable::kInputFire1));
    if (!firing) return;
    const float now = GetMissionTime();
    if (now < nextShotChatter_) return;
    // Set before the remaining checks, so an attempt that plays nothing also uses up the period:
    // firing at 20 s without a target delays the next try to 25 s.
    nextShotChatter_ = now + kChatterPeriod;
    const int32_t state = c->GetStateNumber();
    if (object->GetObjectKind() == kRollgardKind && state >= kRollgardBallFirst && state <= kRollgardBallLast) return;
    GameObject* target = c->GetTarget();
    const CollisionModel* model = target != nullptr ? target->GetModel() : nullptr;
    if (model == nullptr || model->GetBodyCount() == 0 ||
        (target->GetDamageFlags() & Damageable::kFlagAlive) == 0)
        return;
    const Vector3 origin = c->GetAimOrigin();
    Vector3 aim = c->GetAimDirection();
    // A near-zero aim vector has no direction and cannot be normalized.
    if (D3DXVec3LengthSq(&aim) < 1e-12f) return;
    D3DXVec3Normalize(&aim, &aim);
    for (int n = 0; n < model->GetBodyCount(); ++n) {
        Matrix4 world;
        model->GetBodyWorldMatrix(world, n, target->GetMatrix(), target->GetPose());
        Vector3 to = world.Row(3) - origin;
        const float distance = D3DXVec3Length(&to);
        // One body beyond 50 units ends the whole check, not just this body's turn.
        if (distance > kChatterReach) return;   // too far to call it
        // Avoids dividing by a near-zero distance.
        if (distance < 1e-4f) continue;
        to /= distance;
        if (D3DXVec3Dot(&to, &aim) < kChatterCone) continue;
        int32_t body = -1;
        const float f = target->RayTest(origin, to, distance, nullptr, &body, false, 0.0f);
        if (f < 1.0f && body == n) return;   // a body in the sights: no call
    }
    PlayUnitChatter(kShotChatter, object, nullptr, target);
}

void PlayerController::UpdateRunWarning(float dt) {
    GameObject* object = GetControlledObject();
    if (object == nullptr || !object->IsKindOf(kSoldierType) || OthersNearby() > 0) return;
    const Vector3 velocity = object->GetVelocity();
    const float limit = kRunSpeedShare * object->GetMaxSpeed();
    if (D3DXVec3LengthSq(&velocity) < limit * limit) {
        // Slowing down drains the timer four times as fast as running fills it, so 2 s of running
        // are lost in half a second.
        runTimer_ = std::max(runTimer_ - 4.0f * dt, 0.0f);
        return;
    }
    runTimer_ += dt;
    if (runTimer_ < kRunWarnTime) return;
    // Keeps 3 s on the timer, so a soldier who runs on repeats the warning about every second.
    runTimer_ -= 1.0f;
    // The units of his team near the point he runs to: ahead first, else aside.
    const Vector3 ahead = object->GetCurrentMatrix().Row(3) + velocity * kRunLookAhead;
    const int32_t team = object->GetTeam();
    for (Controller* ai = ControllerRegistry::FirstAI(); ai != nullptr; ai = ControllerRegistry::Next(ai)) {
        const GameObject* unit = ai->GetControlledObject();
        if (unit == nullptr || unit->GetTeam() != team) continue;
        const Vector3 gap = unit->GetCurrentMatrix().Row(3) - ahead;
        if (D3DXVec3LengthSq(&gap) >= kRunWarnRadius * kRunWarnRadius) continue;
        // The cast is unchecked and relies on the AI list holding only UnitController objects.
        auto* unitController = static_cast<UnitController*>(ai);
        // A result of 1 moves on to the next unit, so several units can take the first message. A
        // unit that does not is offered the second, and the first to return 1 for that ends the
        // search.
        if (unitController->HandleMessage(kMessageRunAhead) == 1) continue;
        if (unitController->HandleMessage(kMessageRunAside) == 1) return;
    }
}
