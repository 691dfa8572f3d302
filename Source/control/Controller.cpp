/*
 * Models how far a controller's aim strays, and estimates its unit's visibility, free space and
 * company. Actions and changes of velocity raise aimError_ out of a limited budget, while time
 * lowers the error and refills the budget. UpdateAim turns the error into a drifting direction and
 * a magnitude, using the accuracy_ that UpdateAccuracy last stored. The clearance probe and the
 * neighbour count limit their own rate by mission time, so frequent calls cost little.
 */
#include "Source/control/Controller.h"

#include "Source/ai/AIDifficulty.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/control/AutoAim.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/MissionRules.h"
#include "Source/soldier/EntitySoldier.h"
#include "base/RandomGenerator.h"

#include <algorithm>
#include <cmath>

namespace {

// Squared radius of 9, compared with squared distances to spare the root.
constexpr float kNeighbourRadiusSq = 81.0f;
constexpr float kNeighbourPeriod = 1.0f;
constexpr float kRegionFactorLife = 1.0f;
constexpr uint32_t kSoldierType = HashName("EntitySoldier");
constexpr uint32_t kFlyerType = HashName("EntityFlyer");

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

float PlanningRadiusOf(const GameObject* object) { return GetPlanningRadius(object); }
constexpr float kProbePeriod = 2.0f;
constexpr float kProbeStart = 10.0f;
constexpr float kProbeStep = 5.0f;
constexpr int kProbeSteps = 3;

// Friends of the first local player's team take the friendly factor.
bool IsFriendly(const GameObject* object) {
    return object != nullptr && object->GetTeam() == GetLocalPlayerTeam();
}

// A soldier crouched or prone (posture 1 or 2). Other objects may answer the
// soldier's kind without being one: they have no posture.
bool IsLowSoldier(const EntitySoldier* soldier) {
    const int32_t posture = soldier != nullptr ? soldier->GetPosture() : 0;
    return posture == 1 || posture == 2;
}

}  // namespace

GameObject* Controller::GetControlledObject() const {
    return controllable_ != nullptr ? controllable_->GetEntity() : nullptr;
}

void AddControllerAimError(Controllable* controllable, int kind) {
    Controller* controller = controllable != nullptr ? controllable->GetController() : nullptr;
    if (controller != nullptr) controller->AddAimError(kind);
}

void SetControllerFirstPersonValue(Controllable* controllable, int32_t value) {
    if (Controller* c = controllable != nullptr ? controllable->GetController() : nullptr) c->SetFirstPersonValue(value);
}

float GetAIDifficultyFactor(bool friendly) {
    return AIDifficulty::GetFactor(friendly ? AIDifficulty::kFriendly : AIDifficulty::kEnemy, false);
}

Controller::Controller(Controllable* controllable) : controllable_(controllable) {}

void Controller::AddAimError(int kind) {
    // An amount of 5 exceeds the whole error range: with a full budget it lifts the error to its
    // maximum of 2 and still spends all 5.
    static const float kAmounts[5] = {2.0f, 2.0f, 1.0f, 5.0f, 5.0f};
    if (kind >= 0 && kind < 5) AccumulateAimError(kAmounts[kind]);
}

float Controller::GetAimErrorFloor() const {
    if (controllable_ == nullptr) return 1.5f;
    const GameObject* object = GetControlledObject();
    // A difficulty factor of 0 gives 1.6, 0.5 gives 1.0 and 1 gives 0.4. The factor is unclamped,
    // so the max stops the floor going negative above about 1.33.
    return std::max(0.0f, Lerp(1.6f, 0.4f, GetAIDifficultyFactor(IsFriendly(object))));
}

void Controller::AccumulateAimError(float amount) {
    // A NaN or infinity would otherwise stay in the error and the budget for later frames.
    if (!std::isfinite(amount)) return;
    // Only increases draw on the budget; once it is empty, further actions add nothing until
    // UpdateAim refills it. Decreases are free.
    if (amount > 0.0f) {
        amount = std::min(amount, aimBudget_);
        aimBudget_ -= amount;
    }
    aimError_ = std::clamp(aimError_ + amount, GetAimErrorFloor(), kMaxAimError);
}

void Controller::UpdateAim(float dt) {
    if (controllable_ == nullptr) return;
    const GameObject* object = GetControlledObject();
    const bool friendly = IsFriendly(object);
    const bool flyer = object != nullptr && object->IsKindOf(kFlyerType);
    // Negative, a recovery: factor 0.5 gives -0.6 per second, so a step of 0.1 s lowers the error
    // by 0.06 and returns 0.03 to the budget. A flyer's error falls half as fast, but its budget
    // refills at the full rate.
    const float x = Lerp(-0.1f, -1.1f, GetAIDifficultyFactor(friendly)) * dt;
    AccumulateAimError(flyer ? x * 0.5f : x);
    aimBudget_ = std::clamp(aimBudget_ - 0.5f * x, 0.0f, kMaxAimBudget);
    Vector3 velocity(0, 0, 0);
    float maxSpeed = 0.1f;
    if (object != nullptr) {
        velocity = object->GetVelocity();
        // The lower limit keeps the divisions by maxSpeed finite for objects that cannot move.
        maxSpeed = std::max(object->GetMaxSpeed(), 0.1f);
        const Vector3 change = velocity - lastVelocity_;
        // Going from rest to full speed adds 0.455, as does stopping again, budget permitting.
        AccumulateAimError(D3DXVec3Length(&change) * 0.455f / maxSpeed);
        lastVelocity_ = velocity;
    }
    // Drift: a random walk of the rotation axis.
    const Vector3 jitter(RandomFloat() * 2.0f - 1.0f, RandomFloat() * 2.0f - 1.0f, RandomFloat() * 2.0f - 1.0f);
    Vector3 drift = driftDirection_ + jitter;
    // When the jitter cancels the old axis there is nothing to normalise, and the old axis stays.
    if (D3DXVec3LengthSq(&drift) > 1e-12f) D3DXVec3Normalize(&driftDirection_, &drift);
    const float s = std::sin(dt);
    // A quaternion holds the half angle, so this turns by 2 x dt radians about the drift axis. The
    // product is normalised below to keep rounding from building up.
    const Quaternion step(driftDirection_.x * s, driftDirection_.y * s, driftDirection_.z * s, std::cos(dt));
    D3DXQuaternionMultiply(&aimRotation_, &step, &aimRotation_);
    D3DXQuaternionNormalize(&aimRotation_, &aimRotation_);
    Matrix4 rotation;
    D3DXMatrixRotationQuaternion(&rotation, &aimRotation_);
    const Vector3 up(0, 1, 0);
    D3DXVec3TransformNormal(&aimDirection_, &up, &rotation);
    const float bound = Lerp(flyer ? 4.0f : 2.2f, 1.2f, GetAIDifficultyFactor(friendly));
    // Full speed raises the error by a factor of 1.6, before the posture factor.
    const float m = (D3DXVec3Length(&velocity) / maxSpeed * 0.6f + 1.0f) * controllable_->GetPostureFactor();
    float size = 1.0f;
    if (object != nullptr) {
        size = 2.0f * PlanningRadiusOf(object);
        if (object->GetObjectKind() == 7) size *= 0.4f;
        if (object->GetObjectKind() == 2) size *= 2.0f;
    }
    // Lower accuracy widens the error: accuracy 1 multiplies by 1, accuracy 0 by 3. With accuracy
    // 0.5, size 2, bound 1.7 and aimError_ * m = 2.4, the bound wins and the result is 2 x 2 x 1.7
    // = 6.8.
    aimMagnitude_ = (3.0f - 2.0f * accuracy_) * size * std::min(bound, aimError_ * m);
}

void Controller::UpdateAccuracy() { accuracy_ = GetVisibilityFactor(); }

float Controller::GetVisibilityFactor() const {
    const GameObject* object = GetControlledObject();
    const bool soldier = object != nullptr && object->IsKindOf(kSoldierType);
    // Bare owners answer the soldier's type id without being one: ask the type itself, once per object.
    if (soldier && (object != soldierBodyOf_ || object->GetHandleId() != soldierBodyId_)) {
        // The handle id is kept beside the pointer because a new object can take a deleted one's
        // address; the pair spares a dynamic_cast on each call.
        soldierBodyOf_ = object;
        soldierBodyId_ = object->GetHandleId();
        soldierBody_ = dynamic_cast<const EntitySoldier*>(object);
    }
    const EntitySoldier* body = soldier ? soldierBody_ : nullptr;
    const bool low = IsLowSoldier(body);
    const float p = low ? postureCrouched_ : postureOther_;
    const float cloak = body != nullptr ? body->GetCloakByte() : 0.0f;
    const float v = soldier ? std::clamp(1.0f - cloak / 255.0f, 0.0f, 1.0f) : 1.0f;
    const float r = GetMissionTime() - regionTime_ > kRegionFactorLife ? 1.0f : (low ? regionCrouched_ : regionOther_);
    // The factors multiply: a crouched soldier with posture value 0.5, cloak byte 51 (0.8) and no
    // recent region gets 0.4.
    return r * v * p;
}

Vector3 Controller::GetAimErrorDirection() const {
    Vector3 d(aimDirection_.x, aimDirection_.y, 0.0f);
    // With x and y near zero there is no direction to normalise, so up stands in.
    if (D3DXVec3LengthSq(&d) < 1e-12f) return Vector3(0, 1, 0);
    D3DXVec3Normalize(&d, &d);
    return d;
}

void Controller::SetPostureAccuracy(float crouchedOrProne, float other) {
    postureCrouched_ = crouchedOrProne;
    postureOther_ = other;
}

void Controller::SetRegionAccuracy(float crouchedOrProne, float other) {
    regionCrouched_ = crouchedOrProne;
    regionOther_ = other;
    // The values lapse to 1 after a second, so whoever sets them must repeat the call while they
    // should hold.
    regionTime_ = GetMissionTime();
}

void Controller::ProbeClearance() {
    const float now = GetMissionTime();
    if (now - lastProbe_ < kProbePeriod) return;
    // Stamped before the object check, so a controller without an object also waits out the
    // period.
    lastProbe_ = now;
    const GameObject* object = GetControlledObject();
    if (object == nullptr) {
        clearance_ = 0.0f;
        return;
    }
    const Vector3 at = object->GetCurrentMatrix().Row(3);
    const float radius = PlanningRadiusOf(object);
    // Bisection on the free radius: a free query raises the estimate, a blocked one lowers it.
    float value = kProbeStart, step = kProbeStep;
    // The steps are 5, 2.5 and 1.25, so the result lies between 1.25 and 18.75. Blocked, free,
    // free gives 10 - 5 + 2.5 + 1.25 = 8.75. The object's own radius is added to the query but not
    // to the result.
    for (int i = 0; i < kProbeSteps; ++i, step *= 0.5f) value += IsPlanningSpaceBlocked(at, radius + value) ? -step : step;
    clearance_ = value;
}

void Controller::CountNeighbours() {
    const float now = GetMissionTime();
    if (now - lastNeighbourCount_ < kNeighbourPeriod) return;
    lastNeighbourCount_ = now;
    // Cleared before the object check, so a controller that lost its object reports no neighbours.
    enemiesNearby_ = othersNearby_ = 0;
    const GameObject* self = GetControlledObject();
    if (self == nullptr) return;
    const Vector3 at = self->GetCurrentMatrix().Row(3);
    for (Controller* first : {ControllerRegistry::FirstPlayer(), ControllerRegistry::FirstAI()})
        for (Controller* c = first; c != nullptr; c = ControllerRegistry::Next(c)) {
            const GameObject* other = c->GetControlledObject();
            if (c == this || other == nullptr) continue;
            // The distance first: most units are far, and the kind is asked of the near ones only.
            const Vector3 d = other->GetCurrentMatrix().Row(3) - at;
            if (D3DXVec3LengthSq(&d) >= kNeighbourRadiusSq || !other->IsKindOf(kSoldierType)) continue;
            // Only a negative relation counts as an enemy; a relation of 0 falls among the others.
            if (self->GetTeamRelation(other) < 0)
                ++enemiesNearby_;
            else
                ++othersNearby_;
        }
}

void Controller::RequestThinkNow() {
    // The min never delays a thought that is already due sooner. The time must change before
    // Requeue, which places the controller by it.
    nextThink_ = std::min(nextThink_, GetMissionTime() + 0.0001f);
    ControllerRegistry::Requeue(this);
}
