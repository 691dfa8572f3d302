/*
 * Takes a unit to a jet-jump hint and then sends it off along the hint's facing. FindHint only
 * searches; the caller passes its result to Start, which enters the walking state at once. Each
 * state issues its orders on entry, and the update just watches for their end.
 */
#include "Source/ai/JetJumpHintHelper.h"

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/UnitAgent.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/GameObject.h"

namespace {

constexpr int32_t kCandidates = 30;

}  // namespace

void JetJumpHintHelper::Start(BaseHint* hint) {
    hint_ = hint;
    SetNextState(hint != nullptr ? kToHint : kFinished);
    ApplyTransitions();
}

BaseHint* JetJumpHintHelper::FindHint() {
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr) return nullptr;
    const Vector3 at = unit->GetMatrix().Row(3);
    BaseHint* found[kCandidates];
    int32_t n = FindHints(BaseHint::kJetJump, nullptr, at, kReach, kCandidates, found);
    BaseHint* best = nullptr;
    float bestScore = 3.4028235e38f;
    while (n > 0) {
        const int32_t i = AIRandomInt(0, n - 1);
        BaseHint* h = found[i];
        // The last candidate fills the gap, so each one is drawn once, in random order. The strict
        // comparison below keeps the first drawn of equally near hints, and the factor 2.25 scales
        // all scores alike without changing the winner.
        found[i] = found[--n];
        const float score = 2.25f * FlatDistanceSq(at, h->GetPosition());
        if (score < bestScore) {
            bestScore = score;
            best = h;
        }
    }
    return best;
}

void JetJumpHintHelper::EnterState() {
    GameObject* unit = agent_->GetUnitObject();
    AIUnitControl& control = agent_->GetControl();
    // Both states use the hint, and the jump the unit too, so a missing one ends the helper before
    // either is touched.
    if ((GetState() == kToHint || GetState() == kJump) && (hint_ == nullptr || unit == nullptr)) {
        SetNextState(kFinished);
        return;
    }
    switch (GetState()) {
    case kToHint:
        control.MoveTo(hint_->GetPosition());
        break;
    case kJump: {
        const Vector3 direction = SafeNormalize(hint_->GetFacing());
        // The lead is measured from where the unit stands, not from the hint.
        control.MoveTo(unit->GetMatrix().Row(3) + direction * kJumpLead);
        control.SetJumpDirection(direction);
        control.SetAction(AIUnitControl::kJumpRequest, true);
        jumpStart_ = GetMissionTime();
        break;
    }
    default:
        break;
    }
}

void JetJumpHintHelper::UpdateState(float) {
    AIUnitControl& control = agent_->GetControl();
    switch (GetState()) {
    case kToHint:
        if (control.IsNavigationDone()) SetNextState(kJump);
        break;
    case kJump:
        // The jump gets one second to begin; without this wait, a sequence that had not started
        // yet would count as already over.
        if (GetMissionTime() > jumpStart_ + 1.0f && !control.IsJumpSequence()) SetNextState(kFinished);
        break;
    default:
        break;
    }
}
