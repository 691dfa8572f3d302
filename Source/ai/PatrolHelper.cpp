/*
 * Decides what a trooper does round its post, as a state machine on HelperFsm. EnterState makes
 * the choices and gives the movement orders; UpdateState watches for arrival, the deadline and the
 * loss of the post or the unit, and mostly leads back to the decide state. The post is looked up
 * afresh through its slot and host each time, so no pointer to it is kept between thinks. Start
 * must come first, as it sets both and begins the cycle.
 */
#include "Source/ai/PatrolHelper.h"

#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCommand.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/CommandPost.h"
#include "Source/world/RedRegion.h"
#include "base/NameHash.h"

namespace {

// Written into startTime_ once the check in UpdateState has been made, so that it isn't made again
// in this patrol.
constexpr float kChecked = 1e8f;
constexpr float kRestLook = 10.0f;
constexpr uint32_t kSoldier = HashName("EntitySoldier");
constexpr uint32_t kAutomek = HashName("EntityAutomek");

Character* CharacterOf(UnitAgent* agent) {
    Controllable* c = agent->GetOwner() != nullptr ? agent->GetOwner()->GetControllable() : nullptr;
    return c != nullptr ? c->GetCharacter() : nullptr;
}

}  // namespace

// A null post leaves slot -1 and no host, so EnterState finishes the patrol. Forgetting the old
// hint lets PickHint choose it again.
void PatrolHelper::Start(CommandPost* post) {
    postSlot_ = post != nullptr ? post->GetSlot() : -1;
    postHost_.Set(post != nullptr ? post->GetHost() : nullptr);
    atHint_ = false;
    posture_ = 0;
    hint_ = nullptr;
    startTime_ = GetMissionTime();
    SetNextState(kDecide);
    ApplyTransitions();
}

// The slot may hold a different post by now, so the post found there counts only if its host is
// still the remembered one.
CommandPost* PatrolHelper::GetPost() {
    GameObject* host = postHost_.Get();
    CommandPost* p = host != nullptr ? CommandPost::Get(postSlot_) : nullptr;
    return p != nullptr && p->GetHost() == host ? p : nullptr;
}

bool PatrolHelper::IsPostFriendly() {
    CommandPost* post = GetPost();
    GameObject* unit = agent_->GetUnitObject();
    GameObject* host = post != nullptr ? post->GetHost() : nullptr;
    return host != nullptr && unit != nullptr && host->IsFriendOf(unit);
}

// Draws candidates at random without repeats: a drawn entry is overwritten by the last one and the
// count shrinks. With three candidates and a draw of 0, entry 2 moves to 0 and two remain. Null
// means that no candidate was suitable.
BaseHint* PatrolHelper::PickHint() {
    GameObject* unit = agent_->GetUnitObject();
    CommandPost* post = GetPost();
    if (unit == nullptr || post == nullptr) return nullptr;
    BaseHint* found[kHintCandidates];
    int32_t n = FindHintsType2ForPost(unit, unit->GetMatrix().Row(3), post, found);
    while (n > 0) {
        const int32_t i = AIRandomInt(0, n - 1);
        BaseHint* h = found[i];
        found[i] = found[--n];
        if (h != hint_ && !h->IsClaimed()) return h;
    }
    return nullptr;
}

// Runs the entry action of the new state. The working states need both post and unit, so the cases
// below use them without testing again.
void PatrolHelper::EnterState() {
    const int32_t s = GetState();
    CommandPost* post = GetPost();
    GameObject* unit = agent_->GetUnitObject();
    AIUnitControl& control = agent_->GetControl();
    const float now = GetMissionTime();
    if (s >= kDecide && s <= kStand && (post == nullptr || unit == nullptr)) {
        SetNextState(kFinished);
        return;
    }
    switch (s) {
    case kDecide: {
        Character* who = CharacterOf(agent_);
        Controllable* vehicle = who != nullptr ? who->GetVehicle() : nullptr;
        GameObject* ride = vehicle != nullptr ? vehicle->GetEntity() : nullptr;
        if (ride != nullptr) {
            // Both branches end the patrol. A slow vehicle needs a controlled unit of its team
            // nearby to be sent to defend; without one it is treated like a fast vehicle.
            if (ride->GetMaxSpeed() < kSlowVehicle && HasControlledUnitNear(ride->GetTeam(), ride->GetMatrix().Row(3), kFriendsNear)) {
                UnitCommand defend;
                UnitCommand::Init(defend, UnitCommand::kDefend, GetCommandPostPosition(post), nullptr, nullptr);
                agent_->GetOwner()->SetCommand(defend);
            } else {
                control.ClearMovement();
                who->SetVehicleHoldTime(now + kVehicleHold);
            }
            SetNextState(kFinished);
            return;
        }
        if (!IsPostFriendly()) {
            SetNextState(kIntoArea);
            return;
        }
        // Drawn from 1 to 4, so a soldier looks for a hint three times out of four. Other units,
        // and soldiers who find no hint, wander.
        const int32_t k = AIRandomInt(1, 4);
        if (unit->IsKindOf(kSoldier) && k != 1) {
            BaseHint* h = PickHint();
            if (h != nullptr) {
                hint_ = h;
                SetNextState(kToHint);
                return;
            }
        }
        SetNextState(kWander);
        return;
    }
    case kIntoArea:
        control.MoveTo(GetCommandPostPosition(post) + RedRegion::RandomOffset(post->GetCaptureRegion()));
        break;
    case kToHint:
        if (hint_ == nullptr) {
            SetNextState(kDecide);
            return;
        }
        hint_->Claim(unit);
        control.MoveTo(hint_->GetPosition());
        // Resting sets no deadline of its own, so this one covers the walk and the rest together.
        // With 40 s drawn and a walk of 12 s, 28 s remain at the hint.
        deadline_ = now + static_cast<float>(AIRandomInt(30, 45));
        break;
    case kWander: {
        // Set before the early change to standing, because kStand runs on this deadline too.
        deadline_ = now + static_cast<float>(AIRandomInt(20, 30));
        if (!unit->IsKindOf(kSoldier) && !unit->IsKindOf(kAutomek) && IsWithinReach(unit, post, Vector3(0, 0, 0))) {
            control.StopNavigation();
            SetNextState(kStand);
            return;
        }
        const float a = AIRandomRange(0.0f, 6.2831853f);
        const Vector3 d(std::sin(a), 0.0f, std::cos(a));
        control.MoveTo(GetCommandPostPosition(post) + d * AIRandomRange(8.0f, 14.0f));
        break;
    }
    case kRest:
        atHint_ = true;
        if (hint_ != nullptr) {
            // A point ten units from the unit in the hint's facing, so it looks the way the hint
            // points.
            lookPoint_ = unit->GetMatrix().Row(3) + hint_->GetFacing() * kRestLook;
            posture_ = hint_->RandomFirstPosture();
        }
        break;
    case kStand:
        posture_ = 0;
        break;
    default:
        break;
    }
}

// Leaves hint_ set, so the next PickHint passes over the place just used.
void PatrolHelper::ExitState() {
    atHint_ = false;
    posture_ = 0;
}

void PatrolHelper::CheckDeadline() {
    if (GetMissionTime() > deadline_) SetNextState(kDecide);
}

void PatrolHelper::UpdateState(float) {
    const int32_t s = GetState();
    if (s < kDecide || s > kStand) return;
    CommandPost* post = GetPost();
    GameObject* unit = agent_->GetUnitObject();
    if (post == nullptr || unit == nullptr) {
        SetNextState(kFinished);
        return;
    }
    const float now = GetMissionTime();
    // Made once, on the first update more than five seconds after Start. The patrol ends if the
    // slot's post is no longer this one, or if the post is a spawn point for the character's team.
    if (startTime_ < kChecked && now > startTime_ + kActiveCheck) {
        startTime_ = kChecked;
        Character* who = CharacterOf(agent_);
        const bool active = GetCommandPostInSlot(post->GetSlot()) == post;
        if (!active || (who != nullptr && post->IsSpawnPointFor(who->GetTeamIndex()))) {
            SetNextState(kFinished);
            return;
        }
    }
    AIUnitControl& control = agent_->GetControl();
    switch (s) {
    case kIntoArea:
        // No deadline applies here: the unit stays in this state until the post turns friendly or
        // the patrol ends.
        if (IsPostFriendly()) SetNextState(kDecide);
        break;
    case kToHint:
        if (control.IsNavigationDone()) {
            SetNextState(kRest);
        } else {
            // The claim is renewed on each update while the unit is under way, and again while it
            // rests.
            if (hint_ != nullptr) hint_->Claim(unit);
            CheckDeadline();
        }
        break;
    case kWander:
        if (control.IsNavigationDone()) SetNextState(kStand);
        else CheckDeadline();
        break;
    case kRest:
        if (now > deadline_) SetNextState(kDecide);
        else if (hint_ != nullptr) hint_->Claim(unit);
        break;
    case kStand:
        CheckDeadline();
        break;
    default:
        break;
    }
}
