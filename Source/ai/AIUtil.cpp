/*
 * Answers what the AI asks about world objects: what kind an object is, how much room it needs,
 * whether it can be seen and whether a post is in reach. Sight tests turn the viewer into an eye
 * and a direction through ViewOf, pick an aim point on the target, then test one segment against
 * kSightMask. Sizes that depend on the kind go through GetEntityKindIndex, which matches type
 * hashes in table order. Apart from NodeTable's own members, the changing state that outlasts a
 * call is the planning radius stored in an object's class, the blast warning record and the
 * character pair bits.
 */
#include "Source/ai/AIUtil.h"

#include <algorithm>
#include <cmath>

#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AiFireServices.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMessage.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/core/MissionSession.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/world/RedRegion.h"

namespace {

// Asteroids, vehicles, statics and the terrain block the sight; soldiers (the unit class, or the animated
// class while riding in sight) never do.
constexpr uint32_t kSightMask =
    COLLISION_CLASS_ASTEROID | COLLISION_CLASS_VEHICLE | COLLISION_CLASS_STATIC | COLLISION_CLASS_TERRAIN;
// 10 m squared, because it is compared with a squared distance.
constexpr float kNearSeenSq = 100.0f;
// 75 m squared, for the same kind of comparison.
constexpr float kUnheldPostRangeSq = 5625.0f;

bool Is(const GameObject* o, const char* name) { return o != nullptr && o->IsKindOf(HashName(name)); }

// The kind the object's class reports (soldier classes their role word's, every other class 5).
int32_t ClassKindOf(const GameObject* o) {
    // A null object and one without a class also give 5, so neither passes IsClassKind0 or
    // IsClassKind1.
    const GameObjectClass* c = o != nullptr ? o->GetObjectClass() : nullptr;
    return c != nullptr ? c->GetSoldierKind() : 5;
}

float FlatDistance(const Vector3& a, const Vector3& b) { return std::sqrt(FlatDistanceSq(a, b)); }

}  // namespace

// Height plays no part: (0, 9, 0) and (3, -2, 4) give 9 + 16 = 25.
float FlatDistanceSq(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

Vector3 SafeNormalize(const Vector3& v) {
    const float l = D3DXVec3Length(&v);
    // The negated test also catches a NaN length, which l <= 0 would let through. An infinite
    // length is refused because its reciprocal is 0 and the direction would be lost.
    if (!(l > 0.0f) || !std::isfinite(l)) return Vector3(1.0f, 0.0f, 0.0f);
    return v * (1.0f / l);
}

Vector3 FlatNormalize(const Vector3& v) {
    // A vector that points straight up or down has no flat direction, so it gets the fixed x axis.
    // Otherwise y is dropped before the length is taken: (3, 7, 4) becomes (0.6, 0, 0.8).
    if (v.x == 0.0f && v.z == 0.0f) return Vector3(1.0f, 0.0f, 0.0f);
    return SafeNormalize(Vector3(v.x, 0.0f, v.z));
}

bool IsFiniteMatrix(const Matrix4& m) {
    for (const auto& row : m.m)
        for (float v : row)
            if (!std::isfinite(v)) return false;
    return true;
}

// The ratio x / y held to 0..1: 3 / 2 gives 1 and -1 / 4 gives 0. A zero divisor, a NaN and an
// overflow to infinity all give 0, not 1, so a broken input reads as nothing.
float RatioClamped01(float x, float y) {
    const float r = y != 0.0f ? x / y : 0.0f;
    return std::isfinite(r) ? std::clamp(r, 0.0f, 1.0f) : 0.0f;
}

// The first row whose type the object answers to decides, so row order matters when an object
// answers to several types. The armed building stands before the plain building for that reason:
// swapped, an object that is both would be reported as a plain building.
int32_t GetEntityKindIndex(const GameObject* o) {
    if (o == nullptr) return kKindSoldier;
    struct Row {
        uint32_t type;
        int32_t kind;
    };
    static constexpr Row kRows[] = {
        {HashName("EntitySoldier"), kKindSoldier},     {HashName("EntityAutomek"), kKindAutomek},
        {HashName("EntityWalker"), kKindWalker},       {HashName("EntityRollgard"), kKindRollgard},
        {HashName("EntityFlyer"), kKindFlyer},         {HashName("EntityHover"), kKindHover},
        {HashName("MountedTurret"), kKindTurret},      {HashName("EntityBuildingArmed"), kKindArmedBuilding},
        {HashName("EntityBuilding"), kKindBuilding},   {HashName("EntityItem"), kKindItem},
        {HashName("PassengerSlot"), kKindTurret},      {HashName("EntityRemoteTerminal"), kKindRemoteTerminal},
    };
    for (const Row& r : kRows)
        if (o->IsKindOf(r.type)) return r.kind;
    // An unlisted type counts as a soldier, as null does. A caller that needs a real soldier has
    // to test the type as well, as WarnUnitsOfBlast does.
    return kKindSoldier;
}

bool IsVehicleKindMoving(const GameObject* o) {
    return Is(o, "EntityHover") || Is(o, "EntityWalker") || Is(o, "EntityFlyer");
}

bool IsTowableWalkerClass(const GameObject* o) {
    const GameObjectClass* c = o != nullptr ? o->GetObjectClass() : nullptr;
    return c != nullptr && c->GetTypeNameHash() == 0x6FBCDECCu;
}

// Sources are tried in order: the radius held by the class, a hover's footprint, then the bound
// sphere. The result is above 0 for finite sizes, with 0.5 as the fallback when nothing is known.
float GetPlanningRadius(const GameObject* object) {
    const GameObjectClass* cls = object != nullptr ? object->GetObjectClass() : nullptr;
    if (cls == nullptr) return 0.5f;
    // A value held by the class wins over everything below, for hovers too.
    if (cls->planningRadius > 0.0f) return cls->planningRadius;
    const int32_t kind = GetEntityKindIndex(object);
    if (kind == kKindHover) {
        const auto* hover = dynamic_cast<const EntityHover*>(object);
        const float length = hover != nullptr ? hover->GetClassFootprintDepth() : 0.0f;
        if (length > 0.0f) {
            const float width = std::max(hover->GetClassFootprintWidth(), 0.0f);
            // Half the footprint's diagonal: a length of 8 and a width of 6 give 0.5 * 10 = 5.
            return 0.5f * std::sqrt(length * length + width * width);
        }
    }
    // The flat diagonal of the collision bounds (a square of the bound sphere's width).
    const float diagonal = 2.0f * object->GetBoundRadius() * std::sqrt(2.0f);
    // Hovers without a known footprint and walkers of side 4 take half the diagonal and return
    // before the store below, so their radius is worked out on each call.
    const Team* team = Team::GetByIndex(object->GetTeam());
    if (kind == kKindHover || (kind == kKindWalker && team != nullptr && team->GetSideId() == 4))
        return diagonal > 0.0f ? 0.5f * diagonal : 0.5f;
    // A bound radius of 2 gives a diagonal of about 5.66 and a radius of about 1.41, half of what
    // the branch above would return. Once stored, the first object's bounds decide for every later
    // object of its class.
    const float radius = diagonal * 0.25f;
    if (radius > 0.0f) const_cast<GameObjectClass*>(cls)->planningRadius = radius;   // once per class
    return radius > 0.0f ? radius : 0.5f;
}

uint32_t GetPlanningSizeBit(const GameObject* o) {
    if (o == nullptr) return 0;
    const GameObjectClass* cls = o->GetObjectClass();
    // Without a class the object plans with bit 1, while a null object gets no bit at all.
    const uint32_t bit = cls != nullptr ? static_cast<uint32_t>(cls->targetCategory) : 1u;
    return bit == 2u && o->GetCarriedFlag() != nullptr ? 1u : bit;   // a hover carrying a flag plans as a soldier
}

int32_t GetPlanningLayer(const GameObject* o) {
    if (const auto* hover = dynamic_cast<const EntityHover*>(o)) return hover->GetPlanningLayer();
    if (const auto* flyer = dynamic_cast<const EntityFlyer*>(o)) return flyer->GetPlanningLayer();
    return 0;
}

namespace {

// The hover's and the flyer's class length along their heading (their footprint's depth), 0 while unknown
// (also for an object that only answers to the kind's type id).
float HoverClassDepth(const GameObject* o) {
    const auto* hover = dynamic_cast<const EntityHover*>(o);
    const float d = hover != nullptr ? hover->GetClassFootprintDepth() : 0.0f;
    // A negative or NaN depth also becomes 0, so callers need only test for a value above 0.
    return d > 0.0f ? d : 0.0f;
}

float FlyerClassLength(const GameObject* o) {
    const auto* flyer = dynamic_cast<const EntityFlyer*>(o);
    const float l = flyer != nullptr ? flyer->GetClassFootprintLength() : 0.0f;
    return l > 0.0f ? l : 0.0f;
}

}  // namespace

float GetArrivalRadius(const GameObject* o) {
    const int32_t k = GetEntityKindIndex(o);
    if (k == kKindSoldier || k == kKindAutomek) return 0.5f;
    // A footprint depth of 6 gives 3. A hover whose depth is unknown falls through to the 4 below.
    if (k == kKindHover && HoverClassDepth(o) > 0.0f) return 0.5f * HoverClassDepth(o);
    return 4.0f;
}

float GetSteeringScale(const GameObject* o) {
    const int32_t k = GetEntityKindIndex(o);
    // A flyer 12 long gets 3, a quarter, while a hover of that depth gets 6, a half.
    if (k == kKindFlyer && FlyerClassLength(o) > 0.0f) return 0.25f * FlyerClassLength(o);
    if (k == kKindHover && HoverClassDepth(o) > 0.0f) return 0.5f * HoverClassDepth(o);
    return 1.0f;
}

bool IsClassKind0(const GameObject* o) { return ClassKindOf(o) == 0; }
bool IsClassKind1(const GameObject* o) { return ClassKindOf(o) == 1; }

float GetTargetSwitchDelay(const GameObject* o) {
    const int32_t k = GetEntityKindIndex(o);
    return k == kKindHover || k == kKindWalker ? 1.5f : 0.0f;
}

Vector3 GetCommandPostPosition(CommandPost* post) {
    if (post == nullptr) return Vector3(0.0f, 0.0f, 0.0f);
    // The capture region's centre comes first; the host's position stands in when the post has no
    // region.
    if (const RedRegion* r = post->GetCaptureRegion()) return r->GetCentre();
    return post->GetHostMatrix().Row(3);
}

// A unit inside the capture region has reached the post whatever the offset is. In the other cases
// the flat distance to the post plus the offset decides.
bool IsWithinReach(GameObject* unit, CommandPost* post, const Vector3& offset) {
    if (unit == nullptr || post == nullptr) return false;
    const Vector3 at = unit->GetMatrix().Row(3);
    const float a = FlatDistance(at, GetCommandPostPosition(post) + offset);
    if (const RedRegion* r = post->GetCaptureRegion()) {
        if (r->ContainsPoint(at)) return true;
        // Outside the region the unit may still be short of the point by half its top speed: at a
        // speed of 8, anything under 4 counts.
        return a < 0.5f * unit->GetMaxSpeed();
    }
    GameObject* host = post->GetHost();
    const float hostRadius = host != nullptr ? host->GetBoundRadius() : 0.0f;
    // The reach grows with both bodies but never drops below 10: host radius 3 and unit radius 1
    // give 9, raised to 10, while 8 and 1 give 14.
    float reach = std::max(10.0f, hostRadius + unit->GetBoundRadius() + 5.0f);
    // A host that can move gets 20 more, so the 14 above becomes 34.
    if (host != nullptr && host->GetMaxSpeed() > 0.0f) reach += 20.0f;
    return a < reach;
}

bool FindNearestUnheldPost(GameObject* unit, CommandPost** out) {
    // The result is cleared first, so a caller never finds an old post after a failed search.
    if (out != nullptr) *out = nullptr;
    if (unit == nullptr || out == nullptr) return false;
    const Vector3 at = unit->GetMatrix().Row(3);
    float best = kUnheldPostRangeSq;
    for (int32_t i = 0; i < CommandPost::kMaxPosts; ++i) {
        CommandPost* p = CommandPost::Get(i);
        GameObject* host = p != nullptr ? p->GetHost() : nullptr;
        // Posts without a host are passed over too, since there is nothing to test friendship
        // against.
        if (host == nullptr || unit->IsFriendOf(host)) continue;
        const float d = FlatDistance(at, GetCommandPostPosition(p));
        // Best starts at the range limit, so one comparison checks both range and nearness. Being
        // strict, it leaves out a post at exactly 75 m and keeps the lower index on a tie.
        if (d * d < best) {
            best = d * d;
            *out = p;
        }
    }
    return *out != nullptr;
}

namespace {

// The viewer's eye and view direction: its controllable's aim (the view matrix's origin and facing), else
// its own position and facing.
void ViewOf(GameObject* viewer, Vector3* eye, Vector3* direction) {
    // The viewer is used without a null check here, so each caller tests it first.
    if (const Controllable* c = viewer->GetControllable()) {
        *eye = c->GetAimOrigin();
        *direction = c->GetAimDirection();
        return;
    }
    *eye = viewer->GetMatrix().Row(3);
    *direction = viewer->GetMatrix().Row(2);
}

// The vehicle a target rides in (null when it rides in none).
GameObject* RiddenVehicle(GameObject* target) {
    // Any link of this chain may be null: an object without a controllable, a controllable without
    // a character, a character on foot or a seat without an entity. Each leads to null.
    const Controllable* c = target->GetControllable();
    const Character* character = c != nullptr ? c->GetCharacter() : nullptr;
    Controllable* seat = character != nullptr ? character->GetVehicle() : nullptr;
    GameObject* vehicle = seat != nullptr ? seat->GetEntity() : nullptr;
    // When the target is itself the vehicle found, it counts as not riding, so callers aim at it
    // directly.
    return vehicle != target ? vehicle : nullptr;
}

}  // namespace

Vector3 GetEyePoint(GameObject* viewer) {
    if (viewer == nullptr) return Vector3(0.0f, 0.0f, 0.0f);
    Vector3 eye, direction;
    ViewOf(viewer, &eye, &direction);
    return eye;
}

bool IsPointVisibleFrom(GameObject* viewer, const Vector3& point, GameObject* ignored) {
    if (viewer == nullptr) return false;
    GameObject* ignore[2] = {viewer, ignored};
    // The count leaves out the second slot when there is nothing extra to ignore.
    return !CollisionSegmentBlocked(GetEyePoint(viewer), point, ignore, ignored != nullptr ? 2 : 1, kSightMask);
}

Vector3 GetTargetAimPoint(GameObject* viewer, GameObject* target) {
    if (viewer == nullptr || target == nullptr) return Vector3(0.0f, 0.0f, 0.0f);
    Vector3 eye, direction;
    ViewOf(viewer, &eye, &direction);
    return GetTargetAimPoint(eye, direction, target);
}

// Only the eye, the view direction and the target matter here, so a caller testing many targets
// can find its view once and reuse it.
Vector3 GetTargetAimPoint(const Vector3& eye, const Vector3& direction, GameObject* target) {
    if (target == nullptr) return Vector3(0.0f, 0.0f, 0.0f);
    GameObject* vehicle = RiddenVehicle(target);
    Vector3 point;
    // On foot, or for a vehicle itself, the point comes from the eye towards the centre of the
    // bounds.
    if (vehicle == nullptr) {
        target->GetPartPoint(point, eye, target->GetBoundCenter(), -1);
        return point;
    }
    Vector3 facingEye, alongView;
    vehicle->GetPartPoint(facingEye, eye, vehicle->GetBoundCenter(), -1);
    vehicle->GetPartPoint(alongView, eye, eye + direction, -1);
    // The midpoint draws the aim from the vehicle's centre towards where the viewer is already
    // looking.
    return (facingEye + alongView) * 0.5f;
}

bool IsTargetVisibleFrom(GameObject* viewer, GameObject* target, Vector3* aimPoint) {
    if (viewer == nullptr || target == nullptr) return false;
    const Vector3 point = GetTargetAimPoint(viewer, target);
    // Written before the segment test, so the caller gets the point even when the target turns out
    // to be hidden.
    if (aimPoint != nullptr) *aimPoint = point;
    // A rider's own vehicle, which its aim point lies in, does not hide it.
    GameObject* ignore[3] = {viewer, target, RiddenVehicle(target)};
    return !CollisionSegmentBlocked(GetEyePoint(viewer), point, ignore, ignore[2] != nullptr ? 3 : 2, kSightMask);
}

bool CheckLineOfSight(const Vector3& from, GameObject* shooter, const Vector3& to, GameObject* target) {
    GameObject* ignore[3] = {shooter, target, nullptr};
    int n = 2;
    // Only a target of this collision class is looked up for a vehicle, and that vehicle joins the
    // ignored objects. Without this the rider's own vehicle would block the line to the rider.
    if (target != nullptr && target->GetCollisionClass() == 32) {
        Controllable* c = target->GetControllable();
        Character* character = c != nullptr ? c->GetCharacter() : nullptr;
        Controllable* vehicle = character != nullptr ? character->GetVehicle() : nullptr;
        if (vehicle != nullptr && vehicle->GetEntity() != nullptr) ignore[n++] = vehicle->GetEntity();
    }
    return !CollisionSegmentBlocked(from, to, ignore, n, kSightMask);
}

void GetViewOf(GameObject* viewer, Vector3* eye, Vector3* direction) {
    if (viewer == nullptr) {
        *eye = *direction = Vector3(0.0f, 0.0f, 0.0f);
        return;
    }
    ViewOf(viewer, eye, direction);
}

bool IsInViewCone(GameObject* viewer, GameObject* object, float* squaredDistance) {
    if (viewer == nullptr || object == nullptr) return false;
    Vector3 eye, forward;
    ViewOf(viewer, &eye, &forward);
    return IsInViewCone(eye, forward, object, squaredDistance);
}

// Forward must have length 1, because the cone test compares its dot product with the distance
// alone. The squared distance is written for an object outside the cone too, but not for a null
// one.
bool IsInViewCone(const Vector3& eye, const Vector3& forward, GameObject* object, float* squaredDistance) {
    if (object == nullptr) return false;
    // The squared cosine of half the cone's 155 degrees, about 0.0468, worked out once on the
    // first call.
    static const float s_cosSq = [] {
        const float c = std::cos(77.5f * 3.14159265f / 180.0f);
        return c * c;
    }();
    Vector3 aim;
    object->GetPartPoint(aim, eye, eye + forward, -1);   // its aim point along the viewer's view
    const Vector3 d = aim - eye;
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (squaredDistance != nullptr) *squaredDistance = d2;
    // Within 10 m the direction does not matter: an object behind the viewer counts as in view.
    if (d2 < kNearSeenSq) return true;
    // Finite distances that get here are at least 100, so this turns away a NaN distance, which
    // fails the near test as well.
    if (!(d2 > 0.0001f)) return false;
    const float dot = d.x * forward.x + d.y * forward.y + d.z * forward.z;
    // Squaring avoids a root but loses the sign, so the dot product is tested first; otherwise a
    // mirror cone behind the viewer would pass. An object 20 ahead and 60 aside gives 400 against
    // about 187 and is seen; at 10 ahead and 60 aside it is 100 against about 173 and is not.
    return dot > 0.0f && dot * dot > s_cosSq * d2;
}

bool IsTargetableObject(GameObject* o, bool includeStructures) {
    if (o == nullptr) return false;
    if (o->IsAlive()) return true;   // the active bit of its flag word
    if (!includeStructures) return false;
    // An object that is no longer alive stays targetable only in these two damage categories, and
    // only when the caller asks for structures.
    const uint32_t category = o->GetDamageCategory();
    return category == 5 || category == 6;
}

bool IsHostileTarget(GameObject* self, GameObject* other) {
    // Alive, destructible (its class's maximum health is finite), an obstacle and an enemy.
    return self != nullptr && other != nullptr && other->IsAlive() &&
           (other->GetFlagWord() & GameObject::kFlagFiniteHealth) != 0 && other->IsObstacle() &&
           self->IsEnemyOf(other);
}

int32_t CountOccupiedSeats(GameObject* object) {
    if (object == nullptr) return 0;
    int32_t n = 0;
    // A seat counts by its controller, so one that holds a character but no controller is not
    // counted.
    for (KtlList<Controllable>::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetController() != nullptr) ++n;
    return n;
}

int32_t CountPlayerSeats(GameObject* object) {
    if (object == nullptr) return 0;
    int32_t n = 0;
    for (KtlList<Controllable>::Iterator it(object->GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controller* c = it.Get()->GetController();
        if (c != nullptr && c->IsKindOf(HashName("PlayerController"))) ++n;
    }
    return n;
}

namespace {
BlastWarningRecord s_blastRecord;
}

void WarnUnitsOfBlast(const Vector3& point, GameObject* owner, float lastThrowTime, float* lastWarnTime) {
    // The record is filled before the time checks, so it also counts calls that warn nobody.
    ++s_blastRecord.calls;
    s_blastRecord.lastPoint = point;
    s_blastRecord.lastOwner = owner;
    s_blastRecord.lastThrowTime = lastThrowTime;
    const float now = GetMissionTime();
    const float delay = AIParam::Get(AIParam::BlastWarnDelay, nullptr);
    // The random part is drawn anew on each call. With a delay of 0.5 and a throw at 10 s, no call
    // up to 10.5 passes, each call after 10.8 does, and between them chance decides.
    if (!(now > lastThrowTime + delay + AIRandomRange(0.0f, 0.3f))) return;
    // The caller's own time stamp keeps its warnings more than one second apart; without one there
    // is no such limit.
    if (lastWarnTime != nullptr && !(now > *lastWarnTime + 1.0f)) return;
    GameObject* found[1200];
    const int n = CollisionGatherInRadius(point, found, 7.5f, 1200, owner, 58);
    bool reacted = false;
    for (int i = 0; i < n; ++i) {
        GameObject* o = found[i];
        if (o == nullptr) continue;
        Controllable* seat = o->GetControllable();
        Controller* c = seat != nullptr ? seat->GetController() : nullptr;
        if (c == nullptr) continue;
        // One soldier calls out per warning, the first found with a controller, be it a player's
        // or the AI's. The type test is needed because unlisted types also get the soldier kind.
        if (!reacted && GetEntityKindIndex(o) == kKindSoldier && o->IsKindOf(HashName("EntitySoldier"))) {
            reacted = true;
            PlayUnitChatter(10, o, nullptr, nullptr);
        }
        if (UnitController* unit = UnitController::Cast(c)) {
            UnitMessage m;
            UnitMessage::InitWithPosition(m, 2, point);
            unit->HandleMessage(m);
            ++s_blastRecord.warned;
        }
    }
    // Stamped even when nobody was in range, so the next search also waits out the second.
    if (lastWarnTime != nullptr) *lastWarnTime = now;
}

const BlastWarningRecord& GetBlastWarningRecord() { return s_blastRecord; }
void ResetBlastWarningRecord() { s_blastRecord = BlastWarningRecord(); }

namespace {
// One row for each owner and one bit for each other character: index 70 is word 2, bit 6. The 19
// words hold 608 bits, enough for 600 characters.
uint32_t s_pairs[CharacterPairMask::kCharacters][CharacterPairMask::kWords];

// Null and any index outside the table give -1, which the callers must test before they use it as
// a row or bit.
int IndexOf(const Character* c) {
    const int32_t i = c != nullptr ? c->GetIndex() : -1;
    return i >= 0 && i < CharacterPairMask::kCharacters ? i : -1;
}
}  // namespace

// The mark goes one way: setting it for owner and other leaves the reverse pair as it was. A
// character without a valid index is ignored.
void CharacterPairMask::Set(const Character* owner, const Character* other) {
    const int i = IndexOf(owner), j = IndexOf(other);
    if (i >= 0 && j >= 0) s_pairs[i][j / 32] |= 1u << (j % 32);
}

void CharacterPairMask::Clear(const Character* owner) {
    const int i = IndexOf(owner);
    // Only the owner's row is emptied; marks that other owners hold about this character stay.
    if (i >= 0) std::fill(std::begin(s_pairs[i]), std::end(s_pairs[i]), 0u);
}

bool CharacterPairMask::Test(const Character* owner, const Character* other) {
    const int i = IndexOf(owner), j = IndexOf(other);
    return i >= 0 && j >= 0 && (s_pairs[i][j / 32] & (1u << (j % 32))) != 0;
}

void CharacterPairMask::ClearAll() {
    for (auto& row : s_pairs) std::fill(std::begin(row), std::end(row), 0u);
}

bool NodeTable::Insert(uint32_t key, uint32_t value) {
    uint32_t existing;
    // A known key keeps its old value, and a full table refuses new keys without dropping any.
    if (Find(key, &existing) || count_ >= kEntries) return false;
    keys_[count_] = key;
    values_[count_] = value;
    ++count_;
    return true;
}

bool NodeTable::Find(uint32_t key, uint32_t* value) const {
    for (int32_t i = 0; i < count_; ++i)
        if (keys_[i] == key) {
            // On a miss the caller's value is left untouched, so the return value has to be
            // checked.
            if (value != nullptr) *value = values_[i];
            return true;
        }
    return false;
}

bool NodeTable::Remove(uint32_t key) {
    for (int32_t i = 0; i < count_; ++i)
        if (keys_[i] == key) {
            // The last pair fills the gap, which keeps the used entries packed at the front but
            // does not keep their order.
            keys_[i] = keys_[count_ - 1];
            values_[i] = values_[count_ - 1];
            --count_;
            return true;
        }
    return false;
}
