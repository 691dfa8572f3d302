/*
 * Plays flag offence as a state machine around kDecide, which reads who has the flag and picks the
 * matching state. Think returns to kDecide when the condition behind the current state no longer
 * holds, so the choice is made in one place. Guarding and fighting are left to defend_ and
 * combat_: EnterState starts them, Think steps them and ExitState ends them. A combat notice can
 * break in through HandleMessage, which stores the command that kFight starts with. The flag is
 * read through GetFlag, and its loss finishes the agent.
 */
#include "Source/ai/UnitCTFOffenseAgent.h"

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/UnitAgentFactory.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/ai/UnitOrder.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/posts/FlagItem.h"
#include "Source/world/RedRegion.h"

namespace {

constexpr float kLookHeight = 1.6f;
constexpr float kApproachSpeed = 4.0f;
constexpr float kApproachInterval = 3.0f;

Vector3 PositionOf(const GameObject* o) { return o->GetMatrix().Row(3); }

}  // namespace

// Null when the agent pool has no element left.
UnitAgent* NewUnitCTFOffenseAgent(UnitController* owner, const UnitCommand& command) {
    return new (std::nothrow) UnitCTFOffenseAgent(owner, command);
}

UnitCTFOffenseAgent::UnitCTFOffenseAgent(UnitController* owner, const UnitCommand& command)
    : UnitAgent(owner), combat_(this), defend_(this), capture_(command.position), random_(AIRandomRange(1.0f, 6.0f)) {
    flag_ = command.targetC;
    SetStates(kDecide, kDecide);
}

// The type is tested before the cast, since the command may name some other object. On failure the
// handle is cleared, so a flag once found dead stays gone for this agent.
FlagItem* UnitCTFOffenseAgent::GetFlag() {
    GameObject* o = flag_.Get();
    if (o == nullptr || !o->IsKindOf(FlagItem::kTypeId) || !o->IsAlive()) {
        flag_.Set(nullptr);
        return nullptr;
    }
    return static_cast<FlagItem*>(o);
}

// The character's team index comes first because carriers are compared by the same index; the
// object's team serves a unit without a character, and 0 one without an object.
int32_t UnitCTFOffenseAgent::MyTeam() const {
    const Controllable* c = GetOwner()->GetControllable();
    if (const Character* me = c != nullptr ? c->GetCharacter() : nullptr) return me->GetTeamIndex();
    GameObject* self = GetUnitObject();
    return self != nullptr ? self->GetTeam() : 0;
}

// False for a carried flag and also for a lost one, so a false answer means "carried" only after
// CheckFlag has passed.
bool UnitCTFOffenseAgent::IsFlagFree() {
    FlagItem* f = GetFlag();
    return f != nullptr && f->GetCarrier() == nullptr;
}

bool UnitCTFOffenseAgent::IsCarriedByMe() {
    FlagItem* f = GetFlag();
    const Controllable* c = GetOwner()->GetControllable();
    // The carrier must be tested for null: a free flag and a unit without a character would
    // otherwise compare equal, null against null.
    return f != nullptr && f->GetCarrier() != nullptr && c != nullptr && f->GetCarrier() == c->GetCharacter();
}

bool UnitCTFOffenseAgent::IsCarriedByFriend() {
    FlagItem* f = GetFlag();
    Character* carrier = f != nullptr ? f->GetCarrier() : nullptr;
    // The unit itself is ruled out first, so that it does not count as its own escort target. A
    // relation above 0 is a friend, below 0 an enemy, and 0 is neither here nor in
    // IsCarriedByEnemy.
    if (carrier == nullptr || IsCarriedByMe()) return false;
    return GameObject::GetTeamRelationRow(MyTeam(), carrier->GetTeamIndex()) > 0;
}

bool UnitCTFOffenseAgent::IsCarriedByEnemy() {
    FlagItem* f = GetFlag();
    Character* carrier = f != nullptr ? f->GetCarrier() : nullptr;
    return carrier != nullptr && GameObject::GetTeamRelationRow(MyTeam(), carrier->GetTeamIndex()) < 0;
}

GameObject* UnitCTFOffenseAgent::CarrierObject() {
    FlagItem* f = GetFlag();
    Character* carrier = f != nullptr ? f->GetCarrier() : nullptr;
    Controllable* c = carrier != nullptr ? carrier->GetControllable() : nullptr;
    return c != nullptr ? c->GetEntity() : nullptr;
}

bool UnitCTFOffenseAgent::CanEscort() {
    GameObject* self = GetUnitObject();
    GameObject* carrier = CarrierObject();
    if (self == nullptr || carrier == nullptr) return false;
    const GameObjectClass* cls = carrier->GetObjectClass();
    // Carriers of a hero class are not escorted; kDecide then guards the flag's region instead.
    if (cls != nullptr && (cls->classFlags & GameObjectClass::kClassFlagHero) != 0) return false;
    const Vector3 d = PositionOf(carrier) - PositionOf(self);
    // Written as a negated comparison so that a distance that is not a number is refused too. 30 m
    // gives 900 against 2500 and passes, 60 m gives 3600 and does not.
    if (!(D3DXVec3LengthSq(&d) <= kEscortReach * kEscortReach)) return false;
    return ClaimRegistry::FreePlaces(carrier, MyTeam(), ClaimRegistry::kFormation) > 0;
}

// Sets the next state itself, so callers only have to stop when it answers false.
bool UnitCTFOffenseAgent::CheckFlag() {
    if (GetFlag() != nullptr) return true;
    SetNextState(kFinished);
    return false;
}

void UnitCTFOffenseAgent::Look() {
    AIUnitControl& control = GetControl();
    control.SetPostureMode(0);
    GameObject* self = GetUnitObject();
    UnitAgentTarget& target = GetTarget();
    const Vector3 at = self != nullptr ? PositionOf(self) : Vector3(0, 0, 0);
    const float reachSq = kLookReach * kLookReach;
    // The target counts here whether or not it is seen. One 30 m away fails 900 against 625, but
    // its last seen point 20 m away still draws the look; with neither in reach the unit looks
    // where it goes.
    if (GameObject* t = target.GetTarget()) {
        const Vector3 d = PositionOf(t) - at;
        if (D3DXVec3LengthSq(&d) <= reachSq) {
            control.LookAtObject(t);
            return;
        }
    }
    if (target.HasLastSeenPosition()) {
        const Vector3 d = target.GetLastSeenPosition() - at;
        if (D3DXVec3LengthSq(&d) <= reachSq) {
            control.LookAtPoint(target.GetLastSeenPosition() + Vector3(0.0f, kLookHeight, 0.0f));
            return;
        }
    }
    control.LookAlongMove();
}

void UnitCTFOffenseAgent::EnterState() {
    // kFinished is tested first, or a lost flag would request that state again from within it.
    // Past this line the flag is not null.
    if (GetState() == kFinished || !CheckFlag()) return;
    FlagItem* flag = GetFlag();
    AIUnitControl& control = GetControl();
    switch (GetState()) {
    case kDecide:
        // The order matters: once free and own carrying are ruled out, a friend's carrying can be
        // tested, and what remains goes to the chase.
        if (IsFlagFree()) {
            SetNextState(flag->BotsMayCarry() ? kFetch : kGuardFlag);
        } else if (IsCarriedByMe()) {
            SetNextState(kCarry);
        } else if (IsCarriedByFriend()) {
            SetNextState(CanEscort() ? kEscort : kGuardRegion);
        } else {
            SetNextState(kChase);
        }
        break;
    case kFetch: control.MoveTo(PositionOf(flag)); break;
    case kCarry: control.MoveTo(capture_); break;
    case kEscort:
    case kChase:
        // Forgets the last pursuit, so that a new chase does not take over its moving flag and
        // time.
        pursuitMoving_ = false;
        pursuitTime_ = -100.0f;
        break;
    case kGuardFlag: defend_.Start(UnitOrder::FromObject(flag)); break;
    case kGuardRegion: {
        // Without a region the flag's position at this moment is guarded, as a fixed point and not
        // as the flag itself.
        const RedRegion* region = flag->GetRegion();
        defend_.Start(UnitOrder::FromPosition(region != nullptr ? region->GetCentre() : PositionOf(flag)));
        break;
    }
    case kFight:
        combat_.StartOrDefault(combatCommand_);
        break;
    default: break;
    }
}

void UnitCTFOffenseAgent::ExitState() {
    switch (GetState()) {
    case kEscort:
        if (GameObject* self = GetUnitObject()) ClaimRegistry::RemoveOnTarget(self, ClaimRegistry::kFormation);
        break;
    case kGuardFlag:
    case kGuardRegion: defend_.Finish(); break;
    case kFight: combat_.Stop(); break;
    default: break;
    }
}

float UnitCTFOffenseAgent::GetThinkFactor() const {
    switch (GetState()) {
    case kFetch:
    case kChase: return 2.0f;
    case kCarry:
    case kFight: return 0.8f;
    case kGuardFlag:
    // While guarding, the defend helper sets the factor in place of a fixed value.
    case kGuardRegion: return defend_.GetPriority();
    default: return 1.0f;
    }
}

void UnitCTFOffenseAgent::Think(float dt) {
    const int32_t s = GetState();
    if (s == kFinished) return;
    // In kFight the combat helper works with the same target record, so it is left alone here.
    if (s != kFight) GetTarget().Update();
    if (!CheckFlag()) return;
    AIUnitControl& control = GetControl();
    switch (s) {
    case kFetch:
        if (!IsFlagFree()) {
            SetNextState(kDecide);
        } else {
            Look();
            // The walk goes to where the flag was at entry. If it ends with the flag still free,
            // kDecide starts a new walk to where the flag is now.
            if (control.IsNavigationDone()) SetNextState(kDecide);
        }
        break;
    case kCarry:
        // The move home was ordered once at entry. Losing the flag, by delivery or otherwise,
        // shows only in this test.
        if (IsCarriedByMe()) Look();
        else SetNextState(kDecide);
        break;
    case kEscort: {
        GameObject* carrier = IsCarriedByFriend() ? CarrierObject() : nullptr;
        GameObject* self = GetUnitObject();
        // Also covers a carrier that is still a friend but has no entity to follow.
        if (carrier == nullptr || self == nullptr) {
            SetNextState(kDecide);
            break;
        }
        Vector3 offset;
        // Odd teams pass 2 and even ones 3: team 1 gives 2, team 4 gives 3. The offset is asked
        // for at every think and doubled, which widens the spacing to the carrier.
        ClaimRegistry::GetFormationOffset(self, carrier, (MyTeam() & 1) != 0 ? 2 : 3, &offset);
        control.FollowTarget(carrier, offset * 2.0f);
        Look();
        break;
    }
    case kChase: {
        GameObject* carrier = IsCarriedByEnemy() ? CarrierObject() : nullptr;
        if (carrier == nullptr) {
            SetNextState(kDecide);
            break;
        }
        // The moving flag and the time go in by pointer, so the pursuit keeps its state from one
        // think to the next.
        ApproachObject(carrier, GetOwner(), kApproachSpeed, &pursuitMoving_, &pursuitTime_, kApproachInterval, 0);
        Look();
        break;
    }
    case kGuardFlag:
    case kGuardRegion: {
        // The free flag is guarded until a friend takes it, its region until it lies free or is mine.
        const bool over = s == kGuardFlag ? IsCarriedByFriend() : IsCarriedByMe() || IsFlagFree();
        // Once the guard is over the helper is not stepped again, so it gives no more orders for a
        // place that no longer matters. A helper that finishes by itself also leads to kDecide.
        if (!over) {
            Look();
            defend_.Step(dt, false);
        }
        if (over || defend_.IsFinished()) SetNextState(kDecide);
        break;
    }
    case kFight:
        // A fight is stepped only while someone else has the flag. When the flag falls free or to
        // this unit, the flag goes first, and ExitState stops the helper.
        if (IsCarriedByMe() || IsFlagFree()) {
            SetNextState(kDecide);
            break;
        }
        combat_.Step(dt, false);
        if (combat_.IsFinished()) SetNextState(kDecide);
        break;
    default: break;
    }
}

int UnitCTFOffenseAgent::HandleMessage(UnitMessage& m) {
    const int32_t s = GetState();
    if (IsCombatNotice(m.kind)) {
        if (FlagItem* flag = GetFlag()) {
            GameObject* self = GetUnitObject();
            // Close to a free flag the unit finishes the pickup: 8 m on the ground gives 64
            // against 100 and the notice is dropped. Farther away it goes on to the tests below.
            if (s == kFetch && self != nullptr &&
                FlatDistanceSq(PositionOf(self), PositionOf(flag)) <= kFetchCalm * kFetchCalm)
                return 0;
            // These states are not broken off; the notice is passed to others and the unit keeps
            // its task, or the fight it already has.
            if (s == kCarry || s == kEscort || s == kFight) {
                AlertOthers(m);
                return 0;
            }
        }
        // The base class judges the notice first, and a refusal leaves the state unchanged.
        if (UnitAgent::HandleMessage(m) == 0) return 0;
        // Copied before the message's command is emptied; the other way round kFight would start
        // with an empty command. The empty command leaves the caller an accepted message with no
        // order in it, as this agent does the fighting itself.
        combatCommand_ = m.command;
        SetNextState(kFight);
        m.command = UnitCommand{};
        return 1;
    }
    switch (m.kind) {
    case 1: return 0;
    case FlagItem::kAiReset:
        // After a reset these states may rest on an outdated carrier or place. The immediate think
        // keeps the unit from acting on it until its next regular turn.
        if (s == kCarry || s == kEscort || s == kGuardFlag || s == kGuardRegion) {
            SetNextState(kDecide);
            GetOwner()->RequestThinkNow();
            return 1;
        }
        return 0;
    default: return UnitAgent::HandleMessage(m);
    }
}
