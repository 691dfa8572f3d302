// The AI's queries and orders on the seats of a vehicle and on units:
// which unit sits where, ejecting or warning the AI occupants, approaching an
// object, and the small geometric and target helpers the agents share.
#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/ConnectivityGraph.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

constexpr int32_t kChatterLeaving = 32;
constexpr int32_t kMessageLeaveVehicle = 20;
constexpr float kApproachNear = 1.0f;
constexpr float kWalkerMassRatio = 3.0f;
constexpr float kMovingSq = 0.0001f;

constexpr int32_t kNearUnits = 30;
constexpr int32_t kWanderDraws = 40;
constexpr float kWanderNearHub = 10.0f;
constexpr float kWanderWithoutGraph = 100.0f;
constexpr float kTwoPi = 6.2831853f;

bool IsPlayerController(const Controller* c) { return c != nullptr && c->IsKindOf(HashName("PlayerController")); }

// The unit of the seat's character (its own soldier), else null.
Controllable* UnitOfSeat(Controllable* seat) {
    Character* ch = seat->GetCharacter();
    return ch != nullptr ? ch->GetUnit() : nullptr;
}

}  // namespace

// Takes the first seat in list order that has a controller, matches playerSeat and yields a unit;
// a player index of 0 or more marks a player's seat. A matching seat without a unit does not end
// the search.
GameObject* FindSeatUnit(GameObject* object, bool playerSeat) {
    if (object == nullptr) return nullptr;
    for (KtlList<Controllable>::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        if (seat->GetController() == nullptr || (seat->GetPlayerIndex() >= 0) != playerSeat) continue;
        if (Controllable* unit = UnitOfSeat(seat)) return unit->GetEntity();
    }
    return nullptr;
}

void EjectAIOccupants(GameObject* object, const Controllable* keep) {
    if (object == nullptr) return;
    // Leaving unlinks the seat's occupant, never the seat: the next seat is taken first.
    for (KtlList<Controllable>::Iterator it(object->GetSeatList()); it.Get() != nullptr;) {
        Controllable* seat = it.Get();
        it.Next();
        // Seats under a PlayerController are passed over, and keep is spared whether it names the
        // seat or the one sitting in it.
        if (seat == keep || IsPlayerController(seat->GetController())) continue;
        Controllable* occupant = seat->GetOccupant();
        if (occupant == nullptr || occupant == seat || occupant == keep) continue;
        // Keeping a seat, no one is promoted either: a leaving rider would draw the kept AI rider into its seat.
        occupant->LeaveVehicle(keep == nullptr, true);
    }
}

// Each seat with a UnitController gets the leave message, even when the chatter is skipped. The
// spoken line needs a soldier with an entity and no command pending, and its random delay lets
// passengers speak at different moments.
void NotifyAIPassengers(GameObject* vehicle) {
    if (vehicle == nullptr) return;
    for (KtlList<Controllable>::Iterator it(vehicle->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        UnitController* unit = UnitController::Cast(seat->GetController());
        if (unit == nullptr) continue;
        Controllable* own = UnitOfSeat(seat);
        if (own != nullptr && own->GetEntity() != nullptr && !unit->IsCommandPending())
            PlayUnitChatter(kChatterLeaving, own->GetEntity(), nullptr, nullptr, GetMissionTime() + AIRandomRange(0.5f, 1.3f));
        UnitMessage m;
        UnitMessage::Init(m, kMessageLeaveVehicle, vehicle);
        unit->HandleMessage(m);
    }
}

bool IsPathClearTo(GameObject* entity, const Vector3& point) {
    if (entity == nullptr) return false;
    return !IsUnitSegmentBlocked(entity->GetMatrix().Row(3), point, entity);
}

// Steers straight at the target while the segment to it is clear, and asks for a planned move
// otherwise. The caller keeps two values between calls: moving marks a planned move still under
// way, and lastMoveTime holds when the last one began.
void ApproachObject(GameObject* target, UnitController* unit, float speed, bool* moving, float* lastMoveTime,
                    float interval, int32_t flags) {
    GameObject* self = unit != nullptr ? unit->GetControlledObject() : nullptr;
    if (target == nullptr || self == nullptr || moving == nullptr || lastMoveTime == nullptr) return;
    AIUnitControl& control = unit->GetControl();
    const Vector3 at = target->GetMatrix().Row(3);
    const Vector3 from = self->GetMatrix().Row(3);
    if (IsPathClearTo(self, at)) {
        // The near limit holds back only a unit that is not steering yet: at offsets 0.6 and 0.6
        // the squared distance is 0.72, so a standing unit stays put while a steering one gets its
        // goal refreshed.
        const bool steering = control.HasMoveGoal() && control.GetNavigator() == nullptr && !control.IsHolding();
        const float dx = at.x - from.x, dz = at.z - from.z;
        if (!steering && dx * dx + dz * dz <= kApproachNear * kApproachNear) return;
        // The navigator goes first, since Update would otherwise let it go on driving the unit
        // over the direct goal.
        control.StopNavigation();
        control.SetMoveGoal(at, at, FlatNormalize(at - from), flags, speed, 1.0f);
        *moving = false;
        return;
    }
    if (*moving) {
        if (!control.IsNavigationDone()) return;
        *moving = false;
    }
    const float now = GetMissionTime();
    // Spaces out the planning: with the last start at 10 and an interval of 2, nothing new begins
    // until the clock is past 12.
    if (!(now > *lastMoveTime + interval)) return;
    *moving = true;
    *lastMoveTime = now;
    control.MoveTo(at);
}

// More than three times the mass decides at once: self at 700 ignores other at 200, and the
// reverse blocks. Otherwise both must be moving, and the sum of their flat headings must point
// from self towards other. Swapping the two flips that direction, so of two such units at most one
// sees the other as blocking.
bool IsWalkerBlocking(const GameObject* self, const GameObject* other) {
    if (self == nullptr || other == nullptr) return false;
    const int32_t kind = GetEntityKindIndex(other);
    if (kind != kKindWalker && kind != kKindHover) return false;
    if (self->GetMass() > kWalkerMassRatio * other->GetMass()) return false;
    if (other->GetMass() > kWalkerMassRatio * self->GetMass()) return true;
    const Vector3 a = self->GetVelocity(), b = other->GetVelocity();
    if (!(a.x * a.x + a.z * a.z > kMovingSq) || !(b.x * b.x + b.z * b.z > kMovingSq)) return false;
    const Vector3 headings = FlatNormalize(a) + FlatNormalize(b);
    const Vector3 towards = other->GetMatrix().Row(3) - self->GetMatrix().Row(3);
    return headings.x * towards.x + headings.z * towards.z > 0.0f;
}

// Takes a direction from world space into the frame of m. The translation has no effect on it, and
// m must be free of scale.
Vector3 TransformNormalByInverse(const Vector3& v, const Matrix4& m) {
    Matrix4 inverse;
    InvertRigidMatrix(&inverse, m);
    Vector3 out;
    D3DXVec3TransformNormal(&out, &v, &inverse);
    return out;
}

GameObject* GetTargetable(KtlHandleRef<GameObject>& ref, bool includeStructures) {
    GameObject* o = ref.Get();
    return IsTargetableObject(o, includeStructures) ? o : nullptr;
}

bool HasControlledUnitNear(int32_t team, const Vector3& point, float radius) {
    GameObject* near[kNearUnits];
    // The rows whose relation to the team is its relation to itself (its own units among them).
    const uint32_t own = 1u << (GameObject::GetTeamRelationRow(team, team) + 1);
    // In the mask, row -1 falls on bit 0 and row 0 on bit 1. No more than kNearUnits units are
    // looked at.
    const int32_t n = TeamUnitRegistry::FindNearForRow(point, near, radius, kNearUnits, team, own);
    for (int32_t i = 0; i < n; ++i) {
        const Controllable* c = near[i]->GetControllable();
        // Other teams can share the relation row, so the team is compared again.
        if (near[i]->GetTeam() == team && c != nullptr && c->GetController() != nullptr) return true;
    }
    return false;
}

Vector3 FindRandomReachablePoint(UnitController* unit) {
    GameObject* self = unit != nullptr ? unit->GetControlledObject() : nullptr;
    if (self == nullptr) return Vector3(0.0f, 0.0f, 0.0f);
    const Vector3 at = self->GetMatrix().Row(3);
    const ConnectivityGraph* graph = GetConnectivityGraph(GetPlanningSizeBit(self));
    const int32_t hub = graph != nullptr ? graph->RandomReachableHub(unit) : -1;
    if (hub < 0) {
        // With no graph or no reachable hub, the point is a random flat offset at the unit's own
        // height, not tested for being free.
        const Vector3 d = g_GameRandom.NextSignedVector() * kWanderWithoutGraph;
        return Vector3(at.x + d.x, at.y, at.z + d.z);
    }
    const Vector3 centre = graph->GetHub(hub).position;
    Vector3 p = centre;
    for (int32_t i = 0; i < kWanderDraws; ++i) {
        const float angle = AIRandomRange(0.0f, kTwoPi);
        // The square root spreads the points evenly over the disc instead of crowding the centre:
        // a draw of 0.25 gives distance 5, half the radius, which encloses a quarter of the area.
        const float distance = kWanderNearHub * std::sqrt(AIRandomRange(0.0f, 1.0f));
        p = Vector3(centre.x + distance * std::cos(angle), centre.y, centre.z + distance * std::sin(angle));
        // After 40 blocked draws the last point is returned all the same.
        if (IsUnitPointFree(p, self)) break;
    }
    return p;
}

// Searches at most once every 8 to 12 seconds. The next time is set before the query, so a failed
// search waits as long as a successful one. During the wait hint stays untouched; a query that
// finds nothing makes it null.
bool ClaimSnipeHint(UnitController* unit, HintQuery query, BaseHint** hint, float* nextTime) {
    if (unit == nullptr || query == nullptr || hint == nullptr || nextTime == nullptr) return false;
    const float now = GetMissionTime();
    if (now <= *nextTime) return false;
    *nextTime = now + 8.0f + AIRandomRange(0.0f, 4.0f);
    *hint = query(unit);
    if (*hint == nullptr) return false;
    (*hint)->Claim(unit->GetControlledObject());
    return true;
}
