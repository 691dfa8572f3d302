/*
 * Drives a unit to a command post and keeps it busy there through a state machine. EnterState does
 * a state's setup, Think runs its work and picks the next state, and ExitState gives back what the
 * state held. The trip to the post is the hub: escorting, mine laying, repair and sniping branch
 * off from it and lead back to it, while arrival leads to the patrol. Think first confirms that
 * the post still exists, because losing it ends the agent whatever the state.
 */
#include "Source/ai/UnitTrooperAgent.h"

#include <cmath>

#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/posts/CommandPost.h"
#include "Source/world/RedRegion.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kSoldier = HashName("EntitySoldier");
constexpr uint32_t kHover = HashName("EntityHover");
constexpr uint32_t kWalker = HashName("EntityWalker");
constexpr uint32_t kFlyer = HashName("EntityFlyer");
constexpr int32_t kEscorts = 10;
constexpr float kFightPause = 5.0f;

Vector3 PositionOf(const GameObject* o) { return o->GetMatrix().Row(3); }

}  // namespace

// Returns null when the command's post is gone or memory runs out, so the caller must test the
// result.
UnitAgent* NewUnitTrooperAgent(UnitController* owner, UnitCommand& command) {
    if (command.GetHolderPost() == nullptr) return nullptr;
    return new (std::nothrow) UnitTrooperAgent(owner, command.holder);
}

UnitTrooperAgent::UnitTrooperAgent(UnitController* owner, const UnitCommand::Holder& post)
    : UnitAgent(owner), post_(post), snipe_(this), patrol_(this), repair_(this), mine_(this) {
    SetStates(kStart, kStart);
}

// The slot may by now belong to another post, so the post found there counts only if its host is
// the one the order named.
CommandPost* UnitTrooperAgent::GetPost() {
    GameObject* host = post_.host.Get();
    CommandPost* p = host != nullptr ? CommandPost::Get(post_.postSlot) : nullptr;
    return p != nullptr && p->GetHost() == host ? p : nullptr;
}

GameObject* UnitTrooperAgent::GetEscortVehicle() { return escort_.Get(); }

// On failure it also asks for the finished state, so callers return at once when it is false.
bool UnitTrooperAgent::CheckPost() {
    if (GetPost() != nullptr) return true;
    SetNextState(kFinished);
    return false;
}

bool UnitTrooperAgent::AtPost(const Vector3& offset) { return IsWithinReach(GetUnitObject(), GetPost(), offset); }

bool UnitTrooperAgent::IsPostWorthChasing(CommandPost* post, UnitController* unit, float goalTime,
                                          const Vector3& goalPoint, const Vector3& startPoint) {
    GameObject* self = unit != nullptr ? unit->GetControlledObject() : nullptr;
    if (post == nullptr || self == nullptr) return false;
    const Vector3 at = GetCommandPostPosition(post);
    const Vector3 moved = at - goalPoint;
    if (D3DXVec3Dot(&moved, &moved) < kChaseMoved * kChaseMoved) return false;
    if (!(GetMissionTime() > goalTime + kChaseAfter)) return false;
    const Vector3 u = PositionOf(self);
    const Vector3 walked = u - startPoint, ahead = at - u;
    // A negative product means the post now lies behind the way walked: start 0, unit at 30 and
    // post at 10 give 30 * -20 = -600. Otherwise the old goal is kept until the route has run out.
    if (D3DXVec3Dot(&walked, &ahead) < 0.0f) return true;
    AIUnitControl& control = unit->GetControl();
    return control.IsNavigationDone() && control.CountSegmentEnds() == 0;
}

// Takes the first nearby hover or walker that is no faster than the soldier, is driven by a
// UnitController, is bound for within 50 m of the same goal and still has a formation place. It
// compares against the control's move target, so EnterState must have ordered the move first.
bool UnitTrooperAgent::FindEscort() {
    GameObject* self = GetUnitObject();
    if (self == nullptr || !self->IsKindOf(kSoldier)) return false;
    AIUnitControl& control = GetControl();
    const Vector3 at = PositionOf(self), goal = control.GetMoveTarget();
    const Vector3 way = goal - at;
    if (D3DXVec3Dot(&way, &way) < kEscortFar * kEscortFar) return false;
    GameObject* near[kEscorts];
    const int32_t n = AIVehicleRegistry::FindNear(at, kEscortNear, near, kEscorts);
    for (int32_t i = 0; i < n && i < kEscorts; ++i) {
        GameObject* v = near[i];
        if (v == nullptr || v == self || !(v->IsKindOf(kHover) || v->IsKindOf(kWalker))) continue;
        if (v->GetMaxSpeed() > self->GetMaxSpeed()) continue;
        Controllable* seat = v->GetControllable();
        UnitController* driver = seat != nullptr ? UnitController::Cast(seat->GetController()) : nullptr;
        if (driver == nullptr) continue;
        const Vector3 apart = driver->GetControl().GetMoveTarget() - goal;
        if (D3DXVec3Dot(&apart, &apart) > kEscortNear * kEscortNear) continue;
        if (ClaimRegistry::FreePlaces(v, self->GetTeam(), ClaimRegistry::kFormation) <= 0) continue;
        escort_.Set(v);
        SetNextState(kEscort);
        return true;
    }
    return false;
}

void UnitTrooperAgent::EnterState() {
    if (GetState() == kFinished || !CheckPost()) return;
    CommandPost* post = GetPost();
    GameObject* self = GetUnitObject();
    switch (GetState()) {
    case kStart:
        if (AtPost(Vector3(0, 0, 0))) {
            SetNextState(kPatrol);
        } else {
            SetNextState(kGoToPost);
            // The ride is asked for only here, when the unit starts out away from the post; later
            // returns to state 2 do not repeat it.
            const Controllable* c = GetOwner()->GetControllable();
            pickup_.Init(c != nullptr ? c->GetCharacter() : nullptr, post->GetHost());
            pickup_.Update();
        }
        break;
    case kGoToPost:
        // When a repair starts, no move is ordered and the old goal values stay until this state
        // is entered again.
        if (repair_.TryStart() == 1) {
            SetNextState(kRepair);
            break;
        }
        startPoint_ = self != nullptr ? PositionOf(self) : Vector3(0, 0, 0);
        // Position and offset are stored apart because IsPostWorthChasing measures the post's
        // shift from the bare position, while AtPost takes the offset.
        goalPoint_ = GetCommandPostPosition(post);
        goalOffset_ = RedRegion::RandomOffset(post->GetCaptureRegion());
        goalTime_ = GetMissionTime();
        GetControl().MoveTo(goalPoint_ + goalOffset_);
        break;
    case kPatrol: {
        if (repair_.TryStart() == 1) {
            SetNextState(kRepair);
            break;
        }
        const Controllable* c = GetOwner()->GetControllable();
        const Character* character = c != nullptr ? c->GetCharacter() : nullptr;
        SK_LOG(LOG_INFORM, "character %d at post %s", character != nullptr ? character->GetIndex() : -1,
               post->GetName());
        patrol_.Start(post);
        break;
    }
    default:
        break;
    }
}

void UnitTrooperAgent::ExitState() {
    switch (GetState()) {
    case kEscort:
        // The formation is released through the vehicle, so this has to come before the handle is
        // cleared.
        if (GameObject* v = escort_.Get()) ClaimRegistry::RemoveFormation(v);
        escort_.Set(nullptr);
        break;
    case kPatrol: patrol_.Finish(); break;
    case kMines: mine_.Finish(); break;
    case kSnipe: snipe_.Stop(); break;
    default: break;
    }
}

void UnitTrooperAgent::Think(float dt) {
    if (!CheckPost()) return;
    const int32_t s = GetState();
    UnitAgentTarget& target = GetTarget();
    // Relies on states 1 to 4 being consecutive. Mine laying and repair leave the target alone,
    // and sniping repicks it instead.
    if ((s >= kStart && s <= kPatrol) || s == kFinished) {
        target.Update();
    } else if (s == kSnipe) {
        target.Repick();
        target.PushToControl();
    }
    AIUnitControl& control = GetControl();
    GameObject* self = GetUnitObject();
    switch (s) {
    case kGoToPost: {
        if (FindEscort()) return;
        if (snipe_.TryStart()) {
            SetNextState(kSnipe);
            return;
        }
        if (repair_.TryStart() == 1) {
            SetNextState(kRepair);
            return;
        }
        // Must come before the arrival test, which takes any finished route as arrival and would
        // send a failed one on patrol.
        if (control.IsNavigationDone() && control.HasNavigationFailed()) {
            SetNextState(kFinished);
            return;
        }
        if (AtPost(goalOffset_) || control.IsNavigationDone()) {
            SetNextState(kPatrol);
            return;
        }
        if (self != nullptr && (self->IsKindOf(kHover) || self->IsKindOf(kWalker) || self->IsKindOf(kFlyer))) {
            Controllable* c = self->GetControllable();
            const Vector3 goal = control.GetMoveTarget();
            const float ideal = c != nullptr && c->GetActiveWeapon() != nullptr ? GetActiveIdealRange(c) : 0.0f;
            // A vehicle within weapon range of its goal and with a clear path pauses for five
            // seconds at a time: at an ideal range of 60, a flat distance of 40 passes as 1600 <
            // 3600. Without an active weapon the range is 0 and it drives on.
            if (ideal > 0.0f && FlatDistanceSq(PositionOf(self), goal) < ideal * ideal && IsPathClearTo(self, goal))
                control.PauseFollower(kFightPause);
        }
        if (IsPostWorthChasing(GetPost(), GetOwner(), goalTime_, goalPoint_, startPoint_)) {
            // Asks for the state it is already in, since EnterState is where the goal, offset and
            // time are taken anew.
            SetNextState(kGoToPost);
        } else if (mine_.TryStart()) {
            SetNextState(kMines);
        } else {
            SetPosture(0);
        }
        break;
    }
    case kEscort: {
        GameObject* v = escort_.Get();
        Controllable* seat = v != nullptr ? v->GetControllable() : nullptr;
        if (v == nullptr || self == nullptr || seat == nullptr || seat->GetController() == nullptr) {
            SetNextState(kGoToPost);
            break;
        }
        // Spacing grows with the size of both: radii of 1 and 3 give d = 10, so a slot offset of
        // (1, 0, 1) becomes (10, 0, 3).
        const float d = (GetPlanningRadius(self) + GetPlanningRadius(v)) * 2.5f;
        Vector3 slot;
        ClaimRegistry::GetFormationOffset(self, v, kEscortSlot, &slot);
        control.FollowTarget(v, Vector3(slot.x * d, slot.y * d, slot.z * 0.3f * d));
        break;
    }
    case kPatrol:
        // Such a walker stands still here, and neither the repair nor the patrol below runs for
        // it.
        if (self != nullptr && IsTowableWalkerClass(self)) {
            control.StopNavigation();
            break;
        }
        if (repair_.TryStart() == 1) {
            SetNextState(kRepair);
            break;
        }
        patrol_.Step(dt, false);
        if (patrol_.IsFinished()) {
            SetNextState(kFinished);
        } else if (patrol_.IsAtHint()) {
            SetPostureLookAt(patrol_.GetPosture(), patrol_.GetLookPoint());
        } else {
            SetPosture(patrol_.GetPosture());
        }
        break;
    case kMines:
        mine_.Step(dt, false);
        if (repair_.TryStart() == 1) {
            SetNextState(kRepair);
        } else if (mine_.IsFinished()) {
            SetNextState(kGoToPost);
        } else {
            control.LookAlongMove();
            control.SetPostureMode(0);
        }
        break;
    case kRepair:
        if (!repair_.Update()) SetNextState(kGoToPost);
        break;
    case kSnipe:
        snipe_.Step(dt, false);
        if (snipe_.IsFinished()) SetNextState(kGoToPost);
        else target.UpdateFire();
        break;
    default:
        break;
    }
}

int UnitTrooperAgent::HandleMessage(UnitMessage& m) {
    const int32_t s = GetState();
    // While the squad is engaged, a unit on its way swallows these kinds before the base class
    // sees them.
    if (s == kGoToPost && IsSquadEngaged() && (m.kind == 2 || m.kind == 3 || m.kind == 5 || m.kind == 6)) return 0;
    if (s == kSnipe) {
        // While sniping, kind 1 is dropped, kind 2 passes, and kinds 3, 5 and 6 pass only if the
        // helper accepts their object or, for kind 5, its point. Other kinds skip this filter.
        bool pass = false;
        switch (m.kind) {
        case 1: pass = false; break;
        case 2: pass = true; break;
        case 3: pass = snipe_.AcceptsTarget(m.GetObject()); break;
        case 6: pass = snipe_.AcceptsObject(m.GetObject()); break;
        case 5: pass = snipe_.AcceptsPoint(true, m.position) || snipe_.AcceptsObject(m.GetObject()); break;
        default: return UnitAgent::HandleMessage(m);
        }
        if (pass) return UnitAgent::HandleMessage(m);
        // A refused kind 3 still goes to AlertOthers and ReportAttacker, so staying on the snipe
        // does not hide the attack.
        if (m.kind == 3) {
            AlertOthers(m);
            ReportAttacker(m);
        }
        return 0;
    }
    return UnitAgent::HandleMessage(m);
}
