/*
 * Moves a soldier to a cover hint and then alternates it between hiding and firing. A hint is
 * picked by scoring the candidates found near the unit, and the states run from kToHint to
 * kInCover, then to kUp or kLeanOut and back. EnterState sets a random deadline for the hiding and
 * firing states, and UpdateState checks it and requests the next state. ScoreHint reads mode_,
 * threat_ and searchRadius_, so these must be set before a search. The hint stays claimed while it
 * is used and is given up on entering kFinished.
 */
#include "Source/ai/CoverHelper.h"

#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

constexpr float kRecheck = 5.0f;
constexpr float kFacingAgreement = 0.5f;   // cos 60 degrees
// Squared distances: a flank hint must lie more than 5 m and less than 30 m from the threat.
constexpr float kFlankNearSq = 25.0f, kFlankFarSq = 900.0f;
constexpr float kFlankDotLow = 0.939692f, kFlankDotHigh = 0.996194f;   // 20 and 5 degrees
constexpr float kCrouchRunSq = 25.0f;
constexpr float kLookClearSq = 9.0f;
constexpr float kLookAhead = 30.0f;
constexpr float kLeanStep = 2.0f;
constexpr float kLeanInterval = 4.0f;
constexpr uint8_t kRunOption = 1;   // the run flag, as the option byte of MoveTo

Vector3 PositionOf(const GameObject* o) { return o->GetMatrix().Row(3); }

float Dot2(const Vector3& a, const Vector3& b) { return a.x * b.x + a.z * b.z; }

}  // namespace

// Overwrites the candidates array while drawing: the last remaining entry moves into the drawn
// slot, so no entry is drawn twice. With n = 3 and slot 0 drawn, entry 2 moves to slot 0 and the
// next draw is from slots 0 and 1.
BaseHint* PickCoverHint(BaseHint** candidates, int32_t n, GameObject* unit, float (*score)(void*, const BaseHint*),
                        void* context) {
    BaseHint* best = nullptr;
    float bestScore = CoverHelper::kNoScore;
    for (int32_t remaining = n; remaining > 0; --remaining) {
        const int32_t i = AIRandomInt(0, remaining - 1);
        BaseHint* h = candidates[i];
        candidates[i] = candidates[remaining - 1];
        // A hint claimed by this same unit stays eligible, so a new search can return the hint it
        // already uses.
        if (h->IsClaimed() && h->GetClaimer() != unit) continue;
        const float s = score(context, h);
        // bestScore starts at kNoScore and the test is strict, so an ineligible hint can't win and
        // the result stays null when none scores.
        if (s < bestScore) {
            bestScore = s;
            best = h;
        }
    }
    return best;
}

// Needs a non-null *r.hint on entry, which UpdateState checks before the call. After true the
// caller must stop, because the hint may be another one or null.
bool ReplanCoverHint(const CoverReplan& r) {
    const float now = GetMissionTime();
    if (now > *r.recheckTime) {
        *r.recheckTime = now + kRecheck;
        if (r.score(r.helper, *r.hint) >= CoverHelper::kNoScore) {
            (*r.hint)->ReleaseClaim();
            *r.hint = nullptr;
            BaseHint* next = r.find(r.helper);
            if (next != nullptr) r.take(r.helper, next);
            else r.finish(r.helper);
            return true;
        }
    }
    // Reached also when the re-check has just passed. With limits 5 and 12 and now = 100, the next
    // search falls between 105 and 112.
    if (now > *r.researchTime) {
        *r.researchTime = now + static_cast<float>(AIRandomInt(r.researchLow, r.researchHigh));
        BaseHint* other = r.find(r.helper);
        if (other != nullptr && other != *r.hint) {
            r.take(r.helper, other);
            return true;
        }
    }
    return false;
}

// Hands out pointers to the members, so the shared step changes the timers and the hint in place.
// The lambdas capture nothing, as plain function pointers require, and get the helper back through
// the void pointer.
CoverReplan CoverHelper::Replan() {
    return {&hint_, &recheckTime_, &researchTime_, 5, 12, this,
            [](void* h) { return static_cast<CoverHelper*>(h)->FindCoverHint(); },
            [](void* h, const BaseHint* hint) { return static_cast<CoverHelper*>(h)->ScoreHint(hint); },
            [](void* h, BaseHint* hint) { static_cast<CoverHelper*>(h)->TakeNew(hint); },
            [](void* h) { static_cast<CoverHelper*>(h)->SetNextState(kFinished); }};
}

bool CoverHelper::Start(int32_t mode, GameObject* threat) {
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr || !unit->IsKindOf(HashName("EntitySoldier"))) return false;
    // Mode and threat are stored before the search because scoring depends on them; they stay
    // changed even when no hint is found and false is returned.
    mode_ = mode;
    threat_.Set(threat);
    BaseHint* hint = FindCoverHint();
    return hint != nullptr && TakeHint(mode, hint);
}

bool CoverHelper::TakeHint(int32_t mode, BaseHint* hint) {
    GameObject* unit = agent_->GetUnitObject();
    if (hint == nullptr || unit == nullptr) return false;
    const float now = GetMissionTime();
    mode_ = mode;
    hint_ = hint;
    hint_->Claim(unit);
    posture_ = 0;
    recheckTime_ = now + kRecheck;
    researchTime_ = now + static_cast<float>(AIRandomInt(5, 12));
    SetNextState(kToHint);
    // Runs the requested transition now, so the claim and the move order don't wait for the next
    // Step.
    ApplyTransitions();
    return true;
}

// Unlike TakeHint this leaves mode and timers alone, since ReplanCoverHint has already advanced
// the timer that led here, and it only requests the state.
bool CoverHelper::TakeNew(BaseHint* hint) {
    if (hint == nullptr) return false;
    hint_ = hint;
    hint_->Claim(agent_->GetUnitObject());
    SetNextState(kToHint);
    return true;
}

BaseHint* CoverHelper::FindCoverHint() {
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr) return nullptr;
    Controllable* c = unit->GetControllable();
    const float range = c != nullptr && c->GetActiveWeapon() != nullptr ? GetActiveEngageRange(c) : 0.0f;
    // An engage range of 25 m gives a radius of 25 m, while 0 or 60 m gives kSearchRadius. The
    // radius is kept because ScoreHint also uses it as the limit between hint and target.
    searchRadius_ = range > 0.0f && range <= kSearchRadius ? range : kSearchRadius;
    BaseHint* found[kCandidates];
    const int32_t n = FindHintsType8(unit, PositionOf(unit), searchRadius_, found);
    return PickCoverHint(
        found, n, unit, [](void* self, const BaseHint* h) { return static_cast<CoverHelper*>(self)->ScoreHint(h); },
        this);
}

// Lower is better, and the scores of different modes are not comparable.
float CoverHelper::ScoreHint(const BaseHint* hint) {
    GameObject* unit = agent_->GetUnitObject();
    if (hint == nullptr || unit == nullptr) return kNoScore;
    const Vector3 u = PositionOf(unit), h = hint->GetPosition();
    if (mode_ == kNearest) {
        const Vector3 d = h - u;
        return D3DXVec3Dot(&d, &d);
    }
    if (mode_ == kFlank) {
        GameObject* threat = threat_.Get();
        if (threat == nullptr) return kNoScore;
        const Matrix4& m = threat->GetMatrix();
        const Vector3 p = m.Row(3), forward = m.Row(2), side = m.Row(0);
        const Vector3 ph = h - p, pu = u - p;
        const float k = D3DXVec3Dot(&ph, &ph);
        if (!(k > kFlankNearSq && k < kFlankFarSq)) return kNoScore;
        // The hint must be on the same side of the threat as the unit, so the way there doesn't
        // cross the threat's line of facing.
        if ((D3DXVec3Dot(&ph, &side) < 0.0f) != (D3DXVec3Dot(&pu, &side) < 0.0f)) return kNoScore;
        const Vector3 dir = SafeNormalize(ph);
        const float dot = D3DXVec3Dot(&dir, &forward);
        if (!(dot >= kFlankDotLow && dot <= kFlankDotHigh)) return kNoScore;
        if (IsUnitSegmentBlocked(u, h, unit)) return kNoScore;
        // Favours hints close to the threat's forward line and close to the threat: at k = 100, a
        // dot of 0.98 scores 0.04 and a dot of 0.95 scores 0.25.
        return (1.0f - dot) * (1.0f - dot) * k;
    }
    UnitAgentTarget& target = agent_->GetTarget();
    if (!target.HasLastKnownPosition()) return kNoScore;
    const Vector3 t = target.GetLastKnownPosition();
    // A negative product means that, seen from the target, the hint lies towards the unit; hints
    // beyond the target are refused.
    if (Dot2(h - t, t - u) >= 0.0f) return kNoScore;
    const Vector3 toTarget = FlatNormalize(t - h);
    if (Dot2(hint->GetFacing(), toTarget) <= kFacingAgreement) return kNoScore;
    const float tSq = FlatDistanceSq(h, t);
    Controllable* c = unit->GetControllable();
    const float least = c != nullptr ? GetActiveMinRange(c) : 0.0f;
    if (!(tSq < searchRadius_ * searchRadius_ && tSq > least * least)) return kNoScore;
    // The factor 2.25 weighs the unit's distance 1.5 times. A hint 4 m from the unit and 10 m from
    // the target scores 36 + 100 = 136 and beats one at 6 m and 8 m with 81 + 64 = 145.
    return 2.25f * FlatDistanceSq(u, h) + tSq;
}

void CoverHelper::EnterState() {
    GameObject* unit = agent_->GetUnitObject();
    const float now = GetMissionTime();
    AIUnitControl& control = agent_->GetControl();
    UnitAgentTarget& target = agent_->GetTarget();
    switch (GetState()) {
    case kToHint:
        if (hint_ == nullptr || unit == nullptr) {
            SetNextState(kFinished);
            return;
        }
        hint_->Claim(unit);
        control.MoveTo(hint_->GetPosition(), nullptr, false, (RandomNext() & 1u) != 0 ? kRunOption : 0);
        posture_ = 0;
        target.SetNeverExpires(true);
        break;
    case kInCover:
        // True for 25 of the 101 values, so an idle unit ends its cover at about one arrival in
        // four.
        if (mode_ == kNearest && AIRandomInt(0, 100) > 75) {
            SetNextState(kFinished);
            return;
        }
        deadline_ = now + static_cast<float>(AIRandomInt(2, 4));
        posture_ = hint_ != nullptr ? hint_->RandomFirstPosture() : 0;
        // Set again here because ExitState cleared it when kToHint was left.
        target.SetNeverExpires(true);
        // Nothing to fight: now and then a glance at the one the order is about.
        if (!target.HasTarget()) {
            const Character* who = agent_->GetOwner()->GetCurrentCommand().character;
            Controllable* c = who != nullptr ? who->GetControllable() : nullptr;
            GameObject* other = c != nullptr ? c->GetEntity() : nullptr;
            if (other != nullptr && other != unit && RandomNext() % 4 == 1) control.LeanTowards(0.2f, 1.0f, other, 0.3f);
        }
        break;
    case kUp:
        deadline_ = now + static_cast<float>(AIRandomInt(2, 6));
        posture_ = hint_ != nullptr ? hint_->RandomSecondPosture() : 0;
        fireAllowed_ = true;
        break;
    case kLeanOut: {
        deadline_ = now + static_cast<float>(AIRandomInt(4, 7));
        if (hint_ != nullptr) {
            const float side = hint_->RandomThirdOption() == 1 ? 1.0f : -1.0f;
            const Vector3 up(0.0f, 1.0f, 0.0f);
            Vector3 across;
            D3DXVec3Cross(&across, &hint_->GetFacing(), &up);
            // Steps 2 m sideways from the hint. For a facing of (0, 0, 1) the cross product is
            // (-1, 0, 0), so side 1 moves towards negative x.
            control.MoveTo(hint_->GetPosition() + across * (side * kLeanStep));
            posture_ = hint_->RandomSecondPosture();
        }
        fireAllowed_ = true;
        target.SetInterval(kLeanInterval);
        break;
    }
    // Releases the claim for every path that ends in this state; a failed re-plan arrives with the
    // hint already null.
    case kFinished:
        if (hint_ != nullptr) hint_->ReleaseClaim();
        hint_ = nullptr;
        break;
    default:
        break;
    }
}

// GetState still gives the state being left, so each target setting is undone only by the states
// that made it.
void CoverHelper::ExitState() {
    const int32_t s = GetState();
    posture_ = 0;
    fireAllowed_ = false;
    if (s == kToHint || s == kInCover) agent_->GetTarget().SetNeverExpires(false);
    if (s == kLeanOut) agent_->GetTarget().ResetInterval();
}

void CoverHelper::UpdateState(float) {
    const int32_t s = GetState();
    if (s == kFinished || s == kNone) return;
    GameObject* unit = agent_->GetUnitObject();
    if (unit == nullptr || hint_ == nullptr) {
        SetNextState(kFinished);
        return;
    }
    const float now = GetMissionTime();
    AIUnitControl& control = agent_->GetControl();
    UnitAgentTarget& target = agent_->GetTarget();
    // The step may have cleared or replaced hint_, so the code below, which dereferences it, must
    // not run after true.
    if (mode_ != kNearest && ReplanCoverHint(Replan())) return;
    const Vector3 u = PositionOf(unit);
    switch (s) {
    case kToHint:
        if (control.IsNavigationDone()) SetNextState(kInCover);
        else hint_->Claim(unit);
        posture_ = mode_ == kFlank && FlatDistanceSq(u, hint_->GetPosition()) > kCrouchRunSq ? 3 : 0;
        break;
    case kInCover:
        hint_->Claim(unit);
        if (now > deadline_) SetNextState(hint_->HasThirdOption() && (RandomNext() & 1u) != 0 ? kLeanOut : kUp);
        break;
    case kUp:
    case kLeanOut:
        hint_->Claim(unit);
        // Only in the last 2 s before the deadline and without a target: with a deadline of 110
        // the chance, one in four per update, begins after 108.
        if (now > deadline_ - 2.0f && target.GetTarget() == nullptr && RandomNext() % 4 == 1) {
            bool side = hint_->HasThirdOption() ? hint_->RandomThirdOption() == 1 : (RandomNext() & 1u) != 0;
            if (s == kLeanOut) side = !side;
            control.Lean(0.2f, s == kUp ? RandomFloat() : 0.5f * RandomFloat(), side, 0.3f);
        }
        // A unit that stood up is still at the hint and can hide at once, while one that leaned
        // out has moved away and must go back first.
        if (now > deadline_) SetNextState(s == kUp ? kInCover : kToHint);
        break;
    default:
        break;
    }
    // Beyond 3 m the unit looks where it goes; closer, it faces its target or, without one, a
    // point 30 m along the hint's facing.
    if (s == kToHint && FlatDistanceSq(u, hint_->GetPosition()) > kLookClearSq) {
        control.LookAlongMove();
    } else if (GameObject* t = target.GetTarget()) {
        control.LookAtObject(t);
    } else {
        control.LookAtPoint(u + hint_->GetFacing() * kLookAhead);
    }
    if (posture_ == 2) posture_ = 0;
    control.SetPostureRequest(posture_);
}
