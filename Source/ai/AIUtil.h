// The AI's free functions that every AI layer calls: the mission's AI
// set-up and clean-up, vector helpers, entity classification (kind index,
// planning radius and size bit), command-post reach, unit messages near a
// blast, visibility and line of sight between units, seat queries, the
// character-pair (disguise) masks and the node table of model look-ups.
//
//   SetupAI();                                  // mission load, before "ScriptInit"
//   if (IsInViewCone(viewer, object, &d2)) ...
//   if (CheckLineOfSight(eye, shooter, aim, target)) ...
//   CleanupAI();                                // mission unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class BaseHint;
class Character;
class CommandPost;
class Controllable;
class GameObject;
class UnitController;

// Entity kind indices (GetEntityKindIndex).
enum EntityKind : int32_t {
    kKindSoldier = 0,
    kKindAutomek = 1,
    kKindWalker = 2,
    kKindRollgard = 3,
    kKindFlyer = 5,
    kKindHover = 6,
    kKindTurret = 7,   // mounted turrets and passenger slots
    kKindArmedBuilding = 8,
    kKindBuilding = 9,
    kKindItem = 10,
    kKindRemoteTerminal = 11,
};

// Set-up at mission load (difficulty, settings, the eight pool layouts, the goal manager and the other AI
// modules), clean-up at unload (every AI object is gone, the pools' blocks reset).
void SetupAI();
void CleanupAI();
bool IsAISetUp();

// Pools SetupAI lays out: name, capacity.
struct AIPoolLayout {
    const char* name;
    uint32_t capacity;
};
constexpr AIPoolLayout kAIPoolLayouts[] = {
    {"UnitController", 600}, {"UnitAgent", 600},  {"Navigator", 600}, {"PathFollower", 600},
    {"ConnectivityGraphFollower", 600}, {"BaseHint", 350}, {"AIGoal", 20}, {"RayRequest", 201},
};

// Vector helpers: a zero vector (or, flat, one without x and z) gives (1, 0, 0).
Vector3 SafeNormalize(const Vector3& v);
Vector3 FlatNormalize(const Vector3& v);
// Squared distance in x/z.
float FlatDistanceSq(const Vector3& a, const Vector3& b);
float RatioClamped01(float x, float y);
inline void SetAll(Vector3& v, float value) { v.x = v.y = v.z = value; }
// Every element of the matrix is finite (placements read from files).
bool IsFiniteMatrix(const Matrix4& m);
// v in the local frame of a rotation-and-translation matrix.
Vector3 TransformNormalByInverse(const Vector3& v, const Matrix4& m);

// True for hovers, walkers and flyers.
bool IsVehicleKindMoving(const GameObject* entity);
bool IsTowableWalkerClass(const GameObject* entity);
// Bit of the connectivity graph the entity plans with (the soldier's 1).
uint32_t GetPlanningSizeBit(const GameObject* entity);
// The layer a hover's or flyer's path requests plan in; 0 for other objects.
int32_t GetPlanningLayer(const GameObject* entity);
// The arrival radius of a path's last node: 0.5 m for soldiers and robot
// units, half the class's length (footprint depth) for a hover, else 4 m.
float GetArrivalRadius(const GameObject* entity);
// The arrival radius of a path's inner nodes: a quarter of the class's
// length for a flyer, half of it for a hover, else 1 m (a class length not
// known yet counts as none).
float GetSteeringScale(const GameObject* entity);
// The kind the entity's class reports is 0, respectively 1 (soldier classes
// report their role, every other class 5).
bool IsClassKind0(const GameObject* entity);
bool IsClassKind1(const GameObject* entity);
float GetTargetSwitchDelay(const GameObject* entity);

// Command posts for units.
Vector3 GetCommandPostPosition(CommandPost* post);
// Whether a unit at the post plus offset counts as having reached it.
bool IsWithinReach(GameObject* unit, CommandPost* post, const Vector3& offset);
// The nearest post within 75 m (x/z) whose host is not a friend of the unit.
bool FindNearestUnheldPost(GameObject* unit, CommandPost** out);

// Visibility.
Vector3 GetEyePoint(GameObject* viewer);
// The viewer's eye and view direction (its controllable's aim, else its placement).
void GetViewOf(GameObject* viewer, Vector3* eye, Vector3* direction);
bool IsPointVisibleFrom(GameObject* viewer, const Vector3& point, GameObject* ignored);
// The target's aim point facing the viewer's eye; for a character riding in a
// vehicle, the middle of the vehicle's aim points facing the eye and along the
// viewer's view direction.
Vector3 GetTargetAimPoint(GameObject* viewer, GameObject* target);
// The same for a viewer's eye and view direction found once (`GetViewOf`).
Vector3 GetTargetAimPoint(const Vector3& eye, const Vector3& direction, GameObject* target);
// The target's aim point is in sight of the viewer's eye (the target ignored).
bool IsTargetVisibleFrom(GameObject* viewer, GameObject* target, Vector3* aimPoint);
// Soldiers never block; the target's own vehicle neither.
bool CheckLineOfSight(const Vector3& from, GameObject* shooter, const Vector3& to, GameObject* target);
// The object's aim point (facing the viewer's eye along its view) lies within 10 m,
// or inside a cone of 155 degrees around the viewer's facing.
bool IsInViewCone(GameObject* viewer, GameObject* object, float* squaredDistance);
// The same for a viewer's eye and view direction found once (`GetViewOf`) for many objects.
bool IsInViewCone(const Vector3& eye, const Vector3& forward, GameObject* object, float* squaredDistance);
bool IsTargetableObject(GameObject* object, bool includeStructures);
// The reference's object while it holds and IsTargetableObject says so, else null.
GameObject* GetTargetable(KtlHandleRef<GameObject>& ref, bool includeStructures);
// Alive, of a class with a finite maximum health, an obstacle and an enemy of self.
bool IsHostileTarget(GameObject* self, GameObject* other);

// Seats.
int32_t CountOccupiedSeats(GameObject* object);
int32_t CountPlayerSeats(GameObject* object);
// The entity of the unit in the first controlled seat of a player (or of the
// AI) whose character has a unit of its own; null when none.
GameObject* FindSeatUnit(GameObject* object, bool playerSeat);
inline GameObject* FindPlayerSeatUnit(GameObject* object) { return FindSeatUnit(object, true); }
inline GameObject* FindAISeatUnit(GameObject* object) { return FindSeatUnit(object, false); }
// Every occupant of a seat not driven by a player leaves the vehicle (but
// the seat or occupant `keep`, when given: then no AI rider is moved into a
// seat left empty).
void EjectAIOccupants(GameObject* object, const Controllable* keep = nullptr);
// The AI units in the vehicle's seats are told to leave it (message 20), each
// saying so a moment later unless a new command is on its way.
void NotifyAIPassengers(GameObject* vehicle);

// Units.
// The straight way from the entity to the point is free of planner obstacles.
bool IsPathClearTo(GameObject* entity, const Vector3& point);
// Steers the unit straight at the target while the way is clear (speed and
// flags as the move goal's), else plans a move to it at most every
// `interval` seconds; `moving` and `lastMoveTime` are the caller's state.
void ApproachObject(GameObject* target, UnitController* unit, float speed, bool* moving, float* lastMoveTime,
                    float interval, int32_t flags);
// A wander point for the unit: near a random hub it can reach over the
// connectivity graph (the first of 40 draws within 10 m that is free for it,
// else the 40th), without a graph up to 100 m from it in x and z; the origin
// without a unit.
Vector3 FindRandomReachablePoint(UnitController* unit);
// Hint searches for a unit (the caller's query of its hint kind).
using HintQuery = BaseHint* (*)(UnitController* unit);
// At most every 8 to 12 s (nextTime is the caller's): the hint the query
// finds for the unit, claimed for it; false when none or not yet time.
bool ClaimSnipeHint(UnitController* unit, HintQuery query, BaseHint** hint, float* nextTime);
// A unit of the team (of at most 30 in the team unit registry within the
// radius) is driven by a player or the AI.
bool HasControlledUnitNear(int32_t team, const Vector3& point, float radius);
// Whether `other` (a walker or hover) blocks the walker `self`: by mass, else
// by where their headings point.
bool IsWalkerBlocking(const GameObject* self, const GameObject* other);

// Combat and planning services the later AI layers fill (no combat helper, no graph yet).
bool CanAttack(UnitController* unit, GameObject* target);
bool IsReachable(UnitController* unit, const Vector3& point);

// Character-pair masks: rows of 608 bits (19 words) for the 600 characters.
class CharacterPairMask {
public:
    static constexpr int kCharacters = 600;
    static constexpr int kWords = 19;
    static void Set(const Character* owner, const Character* other);
    static void Clear(const Character* owner);
    static bool Test(const Character* owner, const Character* other);
    static void ClearAll();
};

// Model-node look-ups: at most 128 keys.
class NodeTable {
public:
    static constexpr int kEntries = 128;
    // False when the key is there already or the table is full.
    bool Insert(uint32_t key, uint32_t value);
    bool Find(uint32_t key, uint32_t* value) const;
    bool Remove(uint32_t key);
    int32_t GetCount() const { return count_; }

private:
    int32_t count_ = 0;
    uint32_t keys_[kEntries] = {};
    uint32_t values_[kEntries] = {};
};
