/*
 * Sends a unit to a snipe hint, holds it there for a limited time and moves it on when the hint's
 * field is empty. TryStart gets a hint through FindSnipeHint and passes it to TakeHint, which
 * claims it and starts the state changes. UpdateState renews the claim, repeats the field check
 * and picks the aim, while the Accepts methods answer from the current state and the view cone.
 * hint_ must be set before kToHint or kSnipe is entered; otherwise EnterState finishes at once.
 */
#include "Source/ai/SnipeHelper.h"

#include <algorithm>
#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/GameObject.h"

namespace {

constexpr float kFieldLimit = 1200.0f;
constexpr float kStoreRadius = 2000.0f;
constexpr int32_t kStoreMax = 64;
constexpr int32_t kNear = 16;
constexpr float kAimAhead = 10.0f;

Vector3 PositionOf(const GameObject* o) { return o->GetMatrix().Row(3); }

// With hostileOnly false, any unit the query returns is enough; otherwise one of at most 16
// results must pass IsHostileTarget.
bool HasEnemyNear(const Vector3& at, float radius, GameObject* unit, bool hostileOnly) {
    GameObject* near[kNear];
    const int32_t n = TeamUnitRegistry::FindNearUnit(at, near, radius, kNear, unit, 0x1);
    if (!hostileOnly) return n > 0;
    for (int32_t i = 0; i < n; ++i)
        if (IsHostileTarget(unit, near[i])) return true;
    return false;
}

}  // namespace

bool SnipeHelper::FieldHasEnemy(const BaseHint* hint, GameObject* unit) {
    if (hint == nullptr || unit == nullptr) return false;
    const float d = std::min(GetAIMissionSettings().snipeSuitabilityDistance, kFieldLimit);
    // The sphere is centred d ahead of the hint and has radius d, so it starts at the hint and
    // ends 2d ahead. A distance of 300 covers 0 to 600 along the facing.
    const Vector3 centre = hint->GetPosition() + SafeNormalize(hint->GetFacing()) * d;
    return HasEnemyNear(centre, d, unit, true);
}

BaseHint* SnipeHelper::FindSnipeHint(UnitController* controller) {
    GameObject* unit = controller != nullptr ? controller->GetControlledObject() : nullptr;
    if (unit == nullptr) return nullptr;
    const Vector3 at = PositionOf(unit);
    BaseHint* found[kStoreMax];
    const int32_t n = FindHints(BaseHint::kSnipe, unit, at, kStoreRadius, kStoreMax, found);
    // Sorted nearest first, so the first hint that passes is also the nearest suitable one.
    std::sort(found, found + n, [&at](const BaseHint* a, const BaseHint* b) {
        const Vector3 da = a->GetPosition() - at, db = b->GetPosition() - at;
        return D3DXVec3Dot(&da, &da) < D3DXVec3Dot(&db, &db);
    });
    // Rejected hints count as tries too, so a suitable hint beyond the eleventh nearest is not
    // found.
    for (int32_t i = 0; i < n && i < kTries; ++i) {
        BaseHint* h = found[i];
        if (!FieldHasEnemy(h, unit) || HasEnemyNear(h->GetPosition(), kHintAreaClear, unit, false)) continue;
        if (!IsReachable(controller, h->GetPosition())) continue;
        return h;
    }
    return nullptr;
}

bool SnipeHelper::TryStart() {
    const int32_t s = GetState();
    // A helper that is already walking or sniping is not restarted.
    if (s != kNone && s != kStart && s != kFinished) return false;
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr || !IsClassKind0(unit)) return false;
    BaseHint* hint = nullptr;
    if (!ClaimSnipeHint(agent_->GetOwner(), &SnipeHelper::FindSnipeHint, &hint, &searchCooldown_)) return false;
    TakeHint(hint);
    return true;
}

void SnipeHelper::TakeHint(BaseHint* hint) {
    hint_ = hint;
    // The hint is stored and claimed before ApplyTransitions, because EnterState reads it. A null
    // hint leads to kFinished.
    if (hint_ != nullptr) hint_->Claim(agent_->GetUnitObject());
    aimAtPoint_ = false;
    posture_ = 0;
    SetNextState(hint_ != nullptr ? kToHint : kFinished);
    ApplyTransitions();
}

void SnipeHelper::Stop() {
    // Has to come before SetStates: ExitState resets the zoom only while the current state is
    // still kSnipe.
    ExitState();
    SetStates(kFinished, kFinished);
}

bool SnipeHelper::InViewCone(const Vector3& point) const {
    GameObject* unit = agent_->GetUnitObject();
    if (hint_ == nullptr || unit == nullptr) return false;
    const Vector3 a = SafeNormalize(hint_->GetFacing()), b = SafeNormalize(point - PositionOf(unit));
    // The cone opens about 77.5 degrees to each side of the hint's facing, with its tip at the
    // unit. A point 60 degrees off gives 0.5 > 0.216 and is inside; at 80 degrees, 0.174 is
    // outside.
    return D3DXVec3Dot(&a, &b) > std::cos(kViewCone);
}

bool SnipeHelper::AcceptsPoint(bool flag, const Vector3& point) {
    return !(GetState() == kSnipe && flag && InViewCone(point));
}

bool SnipeHelper::AcceptsTarget(GameObject* object) {
    if (object == nullptr || GetState() != kSnipe) return true;
    if (InViewCone(PositionOf(object))) return false;
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr) return true;
    const Vector3 d = PositionOf(object) - PositionOf(unit);
    // Outside the cone the limit is 40 units: 30 gives 900 and passes, 50 gives 2500 and fails.
    return D3DXVec3Dot(&d, &d) <= 1600.0f;
}

bool SnipeHelper::AcceptsObject(GameObject* object) {
    return !(GetState() == kSnipe && object != nullptr && InViewCone(PositionOf(object)));
}

void SnipeHelper::EnterState() {
    if ((GetState() == kToHint || GetState() == kSnipe) && hint_ == nullptr) {
        SetNextState(kFinished);
        return;
    }
    switch (GetState()) {
    case kToHint:
        agent_->GetControl().MoveTo(hint_->GetPosition());
        break;
    case kSnipe:
        posture_ = hint_->RandomFirstPosture();
        // Zero makes the first kSnipe step check the field at once instead of after 15 s.
        nextFieldCheck_ = 0.0f;
        endTime_ = GetMissionTime() + AIRandomRange(60.0f, 120.0f);
        break;
    default:
        break;
    }
}

void SnipeHelper::ExitState() {
    if (GetState() == kSnipe) agent_->GetControl().SetZoom(1.0f);
    aimAtPoint_ = false;
    posture_ = 0;
    lookOut_ = false;
}

void SnipeHelper::UpdateState(float) {
    const int32_t s = GetState();
    if (s != kToHint && s != kSnipe) return;
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr || hint_ == nullptr) {
        SetNextState(kFinished);
        return;
    }
    const float now = GetMissionTime();
    AIUnitControl& control = agent_->GetControl();
    const Vector3 u = PositionOf(unit);
    if (s == kToHint) {
        hint_->Claim(unit);
        if (control.IsNavigationDone()) {
            const Vector3 d = hint_->GetPosition() - u;
            // Navigation may end away from the hint; only a unit less than 2 units from it begins
            // to snipe.
            SetNextState(D3DXVec3Dot(&d, &d) < kSettleSq ? kSnipe : kFinished);
        }
    } else if (now > endTime_) {
        SetNextState(kFinished);
        return;
    } else if (now >= nextFieldCheck_ && (nextFieldCheck_ = now + kFieldCheck, !FieldHasEnemy(hint_, unit))) {
        // The condition above first moves nextFieldCheck_ on by 15 s and then tests the field. If
        // an enemy is there, the same step continues in the aiming branch below.
        BaseHint* next = FindSnipeHint(agent_->GetOwner());
        // The old hint is released even when no other was found, since the helper then finishes.
        hint_->ReleaseClaim();
        if (next == nullptr) {
            SetNextState(kFinished);
            return;
        }
        hint_ = next;
        hint_->Claim(unit);
        SetNextState(kToHint);
        return;
    } else {
        hint_->Claim(unit);
        UnitAgentTarget& target = agent_->GetTarget();
        const Vector3 facing = SafeNormalize(hint_->GetFacing());
        // By default the aim lies 10 units ahead of the hint; a current target replaces it, or
        // else the last known position.
        Vector3 aim = hint_->GetPosition() + facing * kAimAhead;
        if (GameObject* t = target.GetTarget()) aim = PositionOf(t);
        else if (target.HasLastKnownPosition()) aim = target.GetLastKnownPosition();
        if (InViewCone(aim)) {
            // The stored point follows the hint's facing from the unit's own position, not the
            // target, so the unit keeps looking along the field.
            aimPoint_ = u + facing * kAimAhead;
            lookOut_ = false;
            aimAtPoint_ = true;
        } else {
            lookOut_ = true;
            control.SetPostureRequest(posture_);
            control.LookAtPoint(hint_->GetPosition() + facing * kAimAhead);
        }
        control.SetZoom(kZoom);
    }
    // In the look-out case, posture and look direction were already requested above. While
    // walking, both flags are clear and posture 0 is applied.
    if (lookOut_) return;
    if (aimAtPoint_) agent_->SetPostureLookAt(posture_, aimPoint_);
    else agent_->SetPosture(posture_);
}
