/*
 * Chooses the closest patrol path that no other unit holds, brings the unit to its first node and
 * then hands the whole path to the unit's control. TryStart sets path_ and claims it before
 * changing state, because EnterState finishes at once when there is no path. UpdateState waits for
 * navigation to end, then either goes on to follow the path or finishes. HandleMessage works
 * beside these states and only adds pauses at nodes.
 */
#include "Source/ai/PatrolPathHelper.h"

#include "Source/ai/AIPath.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/PatrolPath.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitMessage.h"
#include "Source/objects/GameObject.h"

namespace {

// Squared distance, so 0.01 units: the message position has to match the node almost exactly.
constexpr float kAtNodeSq = 0.0001f;
constexpr float kAtStartSq = 1.0f;
constexpr uint8_t kBothFollowFlags = 0x3;

}  // namespace

bool PatrolPathHelper::TryStart() {
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr) return false;
    const Vector3 at = unit->GetMatrix().Row(3);
    AI::PatrolPath* near[AI::kNearPatrolPaths];
    const int32_t n = AI::FindPatrolPathsNear(at, kReach, near);
    AI::PatrolPath* best = nullptr;
    float bestSq = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        // GetClaimer drops claims older than 8 s, so an expired claim reads as free. The unit's
        // own claim does not rule a path out.
        GameObject* claimer = near[i]->GetClaimer();
        if (claimer != nullptr && claimer != unit) continue;
        Vector3 first;
        // The result can be ignored: a path is listed only if its first node lies within reach, so
        // node 0 exists.
        near[i]->GetNodePosition(0, &first);
        const Vector3 d = first - at;
        const float dSq = D3DXVec3Dot(&d, &d);
        // The list comes in level order, not by distance, so every entry is compared; on a tie the
        // earlier one stays.
        if (best == nullptr || dSq < bestSq) {
            best = near[i];
            bestSq = dSq;
        }
    }
    if (best == nullptr) return false;
    path_ = best;
    path_->Claim(unit);
    SetNextState(kToStart);
    ApplyTransitions();
    return true;
}

void PatrolPathHelper::Leave() {
    // The claim may have lapsed and passed to another unit, whose claim must not be cleared here.
    if (path_ != nullptr && path_->GetClaimer() == agent_->GetUnitObject()) path_->Claim(nullptr);
    path_ = nullptr;
    ExitState();
}

int PatrolPathHelper::HandleMessage(const UnitMessage& m) {
    if (GetState() != kFollow || m.kind != kNodeReached || path_ == nullptr || !path_->HasRanges()) return 0;
    for (int32_t i = 0; i < static_cast<int32_t>(path_->GetNodeCount()); ++i) {
        Vector3 p;
        path_->GetNodePosition(i, &p);
        const Vector3 d = p - m.position;
        if (D3DXVec3Dot(&d, &d) >= kAtNodeSq) continue;
        const AI::PatrolPath::Range r = path_->GetNodeRange(i);
        const float wait = AIRandomRange(r.low, r.high);
        // A wait of zero or less does not pause the unit. Only the first matching node counts,
        // because the loop ends here.
        if (wait > 0.0f) agent_->GetControl().PauseFollower(wait);
        break;
    }
    return 0;
}

void PatrolPathHelper::EnterState() {
    AIUnitControl& control = agent_->GetControl();
    if ((GetState() == kToStart || GetState() == kFollow) && path_ == nullptr) {
        SetNextState(kFinished);
        return;
    }
    switch (GetState()) {
    case kToStart: {
        Vector3 first;
        if (path_->GetNodePosition(0, &first)) control.MoveTo(first);
        break;
    }
    case kFollow:
        if (AIPath* p = path_->BuildAIPath()) {
            control.FollowPath(p, kBothFollowFlags);
            // Drops the reference received from BuildAIPath. With a null path nothing is followed.
            p->Release();
        }
        break;
    default:
        break;
    }
}

void PatrolPathHelper::UpdateState(float) {
    const int32_t s = GetState();
    if (s != kToStart && s != kFollow) return;
    AIUnitControl& control = agent_->GetControl();
    if (!control.IsNavigationDone()) return;
    GameObject* unit = agent_->GetUnitObject();
    Vector3 first;
    if (s == kToStart && unit != nullptr && path_ != nullptr && path_->GetNodePosition(0, &first)) {
        const Vector3 d = first - unit->GetMatrix().Row(3);
        // Navigation can end short of the goal: stopping 0.8 units away gives 0.64 and starts the
        // walk, 1.5 units gives 2.25 and finishes.
        SetNextState(D3DXVec3Dot(&d, &d) < kAtStartSq ? kFollow : kFinished);
        return;
    }
    SetNextState(kFinished);
}
