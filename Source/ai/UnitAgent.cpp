/*
 * Supplies what the agents share: posture and look, checks on nearby friends and enemies, and
 * answers to unit messages. HandleMessage switches on the message kind and fills m.command, acts
 * on the control or the owner directly, or declines. Attack notices go through ReportAttacker,
 * which alerts others before it decides on a combat command; seat offers go through TakeSeatOffer,
 * which claims the seat only after its tests pass. Nearby units come from TeamUnitRegistry, and
 * target_ is the record that look and boarding decisions read.
 */
#include "Source/ai/UnitAgent.h"

#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVisionScore.h"
#include "Source/ai/AIWeaponChecks.h"
#include "Source/ai/AIWeaponChoice.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ClaimRegistry.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/world/FlyRegionManager.h"

namespace {

constexpr float kRelayDistance = 50.0f;
constexpr float kRelayRadius = 20.0f;
constexpr uint32_t kRelayRelations = 7;
constexpr float kLookHeight = 1.6f;
constexpr float kVehicleHold = 20.0f;
constexpr float kMinDangerMargin = 15.0f;
constexpr int32_t kBoardCallChatter = 29;
constexpr int32_t kSquadGather = 30;
constexpr float kSquadRadius = 7.0f;
constexpr uint32_t kSquadRelations = 4;   // friends (relation bit 1 + 1)
constexpr int32_t kSquadEngaged = 3;
constexpr int32_t kWayGather = 30;
constexpr float kWayWidth = 8.0f;

bool IsSoldier(GameObject* o) { return o != nullptr && GetEntityKindIndex(o) == 0; }

int32_t HandleIdOf(const GameObject* o) { return o != nullptr ? o->GetHandleId() : 0; }

// A null unit counts as seatless, so callers test this first and may then use the unit.
bool HasNoSeat(Controllable* c) { return c == nullptr || c->GetControlKind() == Controllable::kControlNone; }

GameObject* ObjectOf(Character* c) {
    Controllable* controllable = c != nullptr ? c->GetControllable() : nullptr;
    return controllable != nullptr ? controllable->GetEntity() : nullptr;
}

// A flyer inside a danger region, its planning radius (at least 15 m) as the margin.
bool IsFlyerInDanger(GameObject* self) {
    if (self == nullptr || GetEntityKindIndex(self) != kKindFlyer) return false;
    const float margin = std::fmax(GetPlanningRadius(self), kMinDangerMargin);
    return FlyRegionManager::IsInDanger(self->GetMatrix().Row(3), margin);
}

// One of the unit's weapons reaches the point: within its largest engage reach of the unit's object and, for an
// armed building (or the terminal of one), inside a turret's arc.
bool CanAnyWeaponReach(GameObject* object, Controllable* unit, const Vector3& point) {
    const Vector3 d = point - object->GetMatrix().Row(3);
    const float reach = GetMaxEngageReach(unit);
    // The negated <= makes a NaN distance count as out of reach.
    if (!(D3DXVec3LengthSq(&d) <= reach * reach)) return false;
    const int32_t kind = GetEntityKindIndex(object);
    if (kind == kKindArmedBuilding || kind == kKindRemoteTerminal) return CanBuildingAimAt(object, point);
    return true;
}

// A unit in a fixed seat (its object has no maximum speed), turrets not to be kept, that no weapon of which
// reaches the point.
bool ShouldLeaveSeatFor(GameObject* self, Controllable* unit, const Vector3& point) {
    return !(self->GetMaxSpeed() > 0.0f) && !GetAIMissionSettings().stayInTurrets &&
           !CanAnyWeaponReach(self, unit, point);
}

}  // namespace

int32_t UnitAgent::BoardingCallChatter(GameObject* vehicle) {
    Controllable* driver = vehicle != nullptr ? vehicle->GetControllable() : nullptr;
    if (driver == nullptr || driver->GetController() == nullptr || driver->GetPlayerIndex() < 0) return -1;
    return PlayUnitChatter(kBoardCallChatter, GetUnitObject(), nullptr, vehicle,
                           GetMissionTime() + AIRandomRange(0.5f, 1.3f));
}

UnitAgent::UnitAgent(UnitController* owner) : owner_(owner), target_(this) {}

AIUnitControl& UnitAgent::GetControl() { return owner_->GetControl(); }
GameObject* UnitAgent::GetUnitObject() const { return owner_ != nullptr ? owner_->GetControlledObject() : nullptr; }

bool UnitAgent::StepAndIsFinished(float dt, bool updateOnly) {
    Step(dt, updateOnly);
    return GetState() == kFinished;
}

void UnitAgent::SetPostureAndLook(int32_t posture, bool useGivenPoint, const Vector3& point) {
    AIUnitControl& control = GetControl();
    if (posture != kKeepPosture) control.SetPostureMode(posture);
    // What the unit knows of its target outranks the caller's point: first the target itself, then
    // where it was last seen, raised by the look height, then the given point, and last the
    // direction of movement.
    if (GameObject* t = target_.GetTarget()) {
        control.LookAtObject(t);
    } else if (target_.HasLastSeenPosition()) {
        control.LookAtPoint(target_.GetLastSeenPosition() + Vector3(0.0f, kLookHeight, 0.0f));
    } else if (useGivenPoint) {
        control.LookAtPoint(point);
    } else {
        control.LookAlongMove();
    }
}

bool UnitAgent::IsSquadEngaged() {
    const float now = GetMissionTime();
    if (now == nextSquadCheck_) return squadEngaged_;
    // Stored before the soldier test, so further calls at the same mission time return the kept
    // answer without gathering again.
    nextSquadCheck_ = now;
    GameObject* self = GetUnitObject();
    if (!IsSoldier(self)) return squadEngaged_;
    GameObject* near[kSquadGather];
    const int32_t n =
        TeamUnitRegistry::FindNearUnit(self->GetMatrix().Row(3), near, kSquadRadius, kSquadGather, self, kSquadRelations);
    int32_t engaged = 0;
    for (int32_t i = 0; i < n && engaged < kSquadEngaged; ++i) {
        GameObject* o = near[i];
        Controllable* c = IsSoldier(o) ? o->GetControllable() : nullptr;
        UnitController* other = c != nullptr ? UnitController::Cast(c->GetController()) : nullptr;
        if (other != nullptr && other->IsInCombat()) ++engaged;
    }
    // Falling short returns the kept answer rather than false, which is what makes a true answer
    // last.
    if (engaged < kSquadEngaged) return squadEngaged_;
    // Runs on every count that reaches three, not only on the first.
    if (self->IsKindOf(EntitySoldier::kTypeId)) static_cast<EntitySoldier*>(self)->OnSquadEngaged();
    squadEngaged_ = true;
    return true;
}

bool UnitAgent::IsWayClearOfEnemies(GameObject* object) {
    GameObject* self = GetUnitObject();
    // With either end missing there is no way to test, and it counts as clear.
    if (self == nullptr || object == nullptr) return true;
    GameObject* near[kWayGather];
    const int32_t n = TeamUnitRegistry::FindAlongSegment(self->GetMatrix().Row(3), object->GetMatrix().Row(3), kWayWidth,
                                                         near, kWayGather, self);
    // The registry picks by team relation alone; IsHostileTarget has to confirm a unit before it
    // blocks the way.
    for (int32_t i = 0; i < n; ++i)
        if (near[i] != nullptr && IsHostileTarget(self, near[i])) return false;
    return true;
}

void UnitAgent::AlertOthers(UnitMessage& m) {
    GameObject* self = GetUnitObject();
    GameObject* attacker = ObjectOf(m.character);
    if (self == nullptr) return;
    if (m.relayed == 0 && attacker != nullptr) {
        const Vector3 d = attacker->GetMatrix().Row(3) - self->GetMatrix().Row(3);
        // Only a distant attacker is relayed: at 60 m, 3600 > 2500 sends the notice, at 40 m
        // nothing is sent.
        if (D3DXVec3LengthSq(&d) > kRelayDistance * kRelayDistance) {
            UnitMessage copy = m;
            // The mark goes on a copy: receivers see relayed 1 and do not pass the notice on
            // again, while the caller's message stays as it was.
            copy.relayed = 1;
            BroadcastToAIControllersInRadius(copy, self->GetMatrix().Row(3), kRelayRadius, owner_, self->GetTeam(),
                                             kRelayRelations);
        }
    }
    // Independent of the distance and of the relayed mark, so a unit that got the notice second
    // hand also turns on a human attacker hostile to its team.
    if (m.character != nullptr && m.character->IsHuman() && attacker != nullptr &&
        GameObject::GetTeamRelationRow(self->GetTeam(), m.character->GetTeamIndex()) < 0) {
        owner_->GetThreats().SetMainThreat(attacker);
        owner_->SetTarget(attacker);
    }
}

void UnitAgent::SayFriendlyFire(const UnitMessage& m) {
    GameObject* self = GetUnitObject();
    GameObject* attacker = ObjectOf(m.character);
    // A found attacker implies a character, so m.character needs no test of its own.
    if (self != nullptr && attacker != nullptr &&
        GameObject::GetTeamRelationRow(self->GetTeam(), m.character->GetTeamIndex()) >= 1)
        PlayUnitChatter(2, self, nullptr, attacker);
}

int UnitAgent::ReportAttacker(UnitMessage& m) {
    // Comes before the tests below, so others may be alerted and the target set even when this
    // method returns 0.
    AlertOthers(m);
    GameObject* self = GetUnitObject();
    GameObject* attacker = ObjectOf(m.character);
    if (self == nullptr || m.character == nullptr) return 0;
    const int relation = GameObject::GetTeamRelationRow(self->GetTeam(), m.character->GetTeamIndex());
    // Has to precede the relation test, because a friendly attacker leaves the method there.
    SayFriendlyFire(m);
    Controllable* unit = self->GetControllable();
    // HasNoSeat stands before GetActiveWeapon because it also catches a null unit.
    if (relation >= 0 || HasNoSeat(unit) || IsFlyerInDanger(self) || unit->GetActiveWeapon() == nullptr ||
        attacker == nullptr)
        return 0;
    const Vector3 at = attacker->GetMatrix().Row(3);
    const Vector3 d = at - self->GetMatrix().Row(3);
    const float sight = GetVisionRange(self, attacker);
    // Out of sight or not to be attacked: a soldier is sent to a point randomly offset from the
    // attacker's position, and the main threat is not set on this path. Other units ignore the
    // notice.
    if (!(D3DXVec3LengthSq(&d) <= sight * sight) || !CanAttack(owner_, attacker)) {
        if (!IsSoldier(self)) return 0;
        const Vector3 offset = GetAIRandomGenerator().NextSignedVector();
        UnitCommand::InitCombatAt(m.command, m.pursue > 0.0f ? 2 : 0, at + offset, 0);
        return 1;
    }
    UnitCommand::InitCombatAt(m.command, 0, at, 1);
    if (ShouldLeaveSeatFor(self, unit, at)) {
        GetControl().RequestExitVehicle(0);
        // Replaces the command just filled: the unit is leaving a seat that cannot reach the
        // attacker, so the new combat command carries neither point nor object.
        UnitCommand::Init(m.command, UnitCommand::kCombat, Vector3(0, 0, 0), nullptr, nullptr);
    }
    owner_->GetThreats().SetMainThreat(attacker);
    return 1;
}

bool UnitAgent::IsWorthBoarding(GameObject* vehicle) {
    if (vehicle->GetMaxSpeed() > 0.0f) return true;   // it takes the unit somewhere
    if (GetAIMissionSettings().stayInTurrets) {
        // Engineers and pilots (class kinds 2 and 3) have better to do than sit in a turret.
        const GameObjectClass* cls = GetUnitObject()->GetObjectClass();
        // Without a class the kind becomes 5, which is neither 2 nor 3, so the seat is accepted.
        const int32_t kind = cls != nullptr ? cls->GetSoldierKind() : 5;
        return kind != 2 && kind != 3;
    }
    // A fixed seat is worth it when one of its weapons reaches what the unit is after.
    GameObject* t = target_.GetObject();
    // With no target and no known position there is nothing to measure a reach against, so a fixed
    // seat is declined.
    if (t == nullptr && !target_.HasLastKnownPosition()) return false;
    const Vector3 at = t != nullptr ? t->GetMatrix().Row(3) : target_.GetLastKnownPosition();
    const Vector3 d = at - vehicle->GetMatrix().Row(3);
    const float distance = std::sqrt(D3DXVec3LengthSq(&d));
    // One seat with enough reach is sufficient: at a distance of 75, seats reaching 50 and 80 make
    // the vehicle worth boarding. Turret arcs are not considered here.
    for (KtlList<Controllable>::Iterator it(vehicle->GetSeatList()); it.Get() != nullptr; it.Next())
        if (distance <= GetMaxEngageReach(it.Get())) return true;
    return false;
}

int UnitAgent::TakeSeatOffer(UnitMessage& m) {
    GameObject* self = GetUnitObject();
    Controllable* unit = owner_->GetControllable();
    GameObject* vehicle = m.GetObject();
    if (vehicle == nullptr || !IsSoldier(self) || unit == nullptr || !unit->CanBoardVehicle(vehicle)) return 0;
    if (ClaimRegistry::FreePlaces(vehicle, self->GetTeam(), ClaimRegistry::kSeat) <= 0) return 0;
    const Character* character = unit->GetCharacter();
    // The hold time is set when the unit is ordered out (kind 20). Ordered out at time 100, it
    // turns down offers until 120. A unit without a character skips this test.
    if (character != nullptr && GetMissionTime() < character->GetVehicleHoldTime()) return 0;
    if (!IsWorthBoarding(vehicle)) return 0;
    UnitCommand::InitBoard(m.command, -1, vehicle, vehicle->GetHandleId());
    // Claimed only once nothing can decline any more; an earlier claim would take a place for a
    // unit that stays on foot.
    ClaimRegistry::Claim(self, vehicle, ClaimRegistry::kSeat);
    return 1;
}

// A return of 1 does not always come with a filled command: kinds 9 and 11, and kind 6 when it
// leaves a seat, act directly and leave m.command alone. Kinds without a case are ignored with 0.
int UnitAgent::HandleMessage(UnitMessage& m) {
    GameObject* self = GetUnitObject();
    Controllable* unit = self != nullptr ? self->GetControllable() : nullptr;
    switch (m.kind) {
    case 1:   // a vehicle offers a seat
        return TakeSeatOffer(m);
    case 2: {   // a blast warning
        const GameObjectClass* cls = self != nullptr ? self->GetObjectClass() : nullptr;
        // A null self gives a null unit, so HasNoSeat returns before self is used for its kind.
        if (HasNoSeat(unit) || GetEntityKindIndex(self) == 3) return 0;
        if (cls != nullptr && (cls->classFlags & GameObjectClass::kClassFlagAiSkip) != 0) return -1;
        if (unit->GetActiveWeapon() == nullptr) return 0;
        UnitCommand::InitCombatAt(m.command, 2, m.position, 1);
        return 1;
    }
    case 3:
        return ReportAttacker(m);
    case 4:
        UnitCommand::InitTimedWait(m.command, m.value);
        return 1;
    case 5: {
        if (HasNoSeat(unit)) return -1;
        GameObject* o = m.GetObject();
        if (o == nullptr || !CanAttack(owner_, o)) return 0;
        if (GetEntityKindIndex(self) == 3) {
            const Vector3 d = o->GetMatrix().Row(3) - self->GetMatrix().Row(3);
            // Units of kind 3 react only within 10 m, compared as a square: at 12 m, 144 > 100
            // ignores the meeting.
            if (D3DXVec3LengthSq(&d) > 100.0f) return 0;
        }
        // The stored handle id goes along with the pointer, so the command names this very object.
        UnitCommand::InitCombatTarget(m.command, 1, o, m.object.StoredId());
        return 1;
    }
    case 6: {
        if (IsVehicleKindMoving(self) || HasNoSeat(unit) || IsFlyerInDanger(self) || unit->GetActiveWeapon() == nullptr)
            return -1;
        GameObject* o = m.GetObject();
        if (o == nullptr) return -1;
        // An attackable object gets a combat command at once; the seat test below is only for one
        // that CanAttack turns down.
        if (CanAttack(owner_, o)) {
            UnitCommand::InitCombatTarget(m.command, 3, o, m.object.StoredId());
            unit->OnAIStopped();
            return 1;
        }
        // Within the active weapon's reach on the ground, yet no weapon of a fixed seat reaches it: leave the seat.
        const Vector3 at = o->GetMatrix().Row(3);
        float reach = GetActiveEngageReach(unit);
        if (GetEntityKindIndex(self) == kKindRollgard) reach *= 0.5f;
        // The flat distance ignores height, whereas ShouldLeaveSeatFor measures in three
        // dimensions and checks turret arcs, so both can hold together. With a reach of 60 halved
        // to 30, the object must lie within 900 squared.
        if (FlatDistanceSq(at, self->GetMatrix().Row(3)) <= reach * reach && ShouldLeaveSeatFor(self, unit, at)) {
            GetControl().RequestExitVehicle(0);
            return 1;
        }
        return -1;
    }
    case 7:
        if (IsSoldier(self) || GetEntityKindIndex(self) == 3) {
            UnitCommand::InitRandom(m.command);
            return 1;
        }
        return 0;
    case 9:
        // The path goes straight to the control; no command is filled.
        GetControl().SetPath(m.path);
        return 1;
    case 10:
        if (!IsVehicleKindMoving(self)) return -1;
        UnitCommand::Init(m.command, UnitCommand::kWait, Vector3(0, 0, 0), nullptr, nullptr);
        return 1;
    case 11:
        // Below AI level 3 the message is still answered with 1, but no early think is requested.
        if (owner_->GetAILevel() >= 3) owner_->RequestThinkNow();
        return 1;
    case 16:
    case 17:
        // Earlier follow and hold commands are dropped first, so that the new order replaces them
        // instead of queuing beside them. Kinds 19 and 20 do the same.
        owner_->RemoveCommandsOfKind(UnitCommand::kFollow);
        owner_->RemoveCommandsOfKind(UnitCommand::kHold);
        // The two kinds differ only in this flag: 16 passes 1 and 17 passes 0.
        UnitCommand::InitFollow(m.command, m.kind == 16 ? 1 : 0, m.GetObject(), HandleIdOf(m.GetObject()), nullptr, 0);
        PlayUnitChatter(23, self, nullptr, m.GetObject(), GetMissionTime() + AIRandomRange(0.5f, 1.3f));
        return 1;
    case 19:
        owner_->RemoveCommandsOfKind(UnitCommand::kFollow);
        owner_->RemoveCommandsOfKind(UnitCommand::kHold);
        // Unlike a seat offer, this order tests neither the hold time nor free places and makes no
        // claim here.
        UnitCommand::InitBoard(m.command, BoardingCallChatter(m.GetObject()), m.GetObject(), HandleIdOf(m.GetObject()));
        return 1;
    case 20:
        owner_->RemoveCommandsOfKind(UnitCommand::kFollow);
        owner_->RemoveCommandsOfKind(UnitCommand::kHold);
        UnitCommand::InitLeaveVehicle(m.command);
        // Starts the hold that TakeSeatOffer checks; without it the unit could accept the next
        // seat offer right after getting out.
        if (Character* c = unit != nullptr ? unit->GetCharacter() : nullptr)
            c->SetVehicleHoldTime(GetMissionTime() + kVehicleHold);
        return 1;
    case 21:
        m.answer = 0;
        return 0;
    case 22: {
        GameObject* o = m.GetObject();
        // The object's current position is preferred; the position sent with the message serves
        // when the object is gone.
        UnitCommand::InitCombatAt(m.command, 0, o != nullptr ? o->GetMatrix().Row(3) : m.position, 1);
        return 1;
    }
    default:
        return 0;
    }
}
