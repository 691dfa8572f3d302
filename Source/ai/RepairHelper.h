// RepairHelper: lets an engineer find a nearby friendly object its repair or
// dispenser tools can serve (vehicles and buildings to repair, soldiers to
// heal or re-arm), walk to it and hold its tool on it until the need is met.
// Not a state machine: its owner calls TryStart, then Update each step until
// Update answers false.
//
//   if (repair.TryStart() == 1) state = kRepair;    // at most every 5 s
//   if (!repair.Update()) state = kGoToPost;
//
// What a tool serves comes from its class: a repair tool's health rates
// (primary fire) and ammunition rates (secondary), a supply dispenser's
// rates. An object's category is its damage category (0..7); it needs
// repair while its health is below its maximum, ammunition while a weapon of
// it or its seats misses more than one round. Only units of the support and
// pilot kinds (soldier kinds 2 and 3) search. Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"

class Controllable;
class UnitAgent;
class WeaponClass;

class RepairHelper {
public:
    static constexpr float kSearchEvery = 5.0f;
    static constexpr float kSearchRadius = 75.0f;
    static constexpr int32_t kCandidates = 50;
    static constexpr float kPlayerNearSq = 900.0f;     // 30 units
    static constexpr float kFacingCos = 0.9659258f;    // cos 15 degrees
    static constexpr float kStillSq = 0.25f;           // squared speed
    static constexpr float kSupplyRadius = 15.0f;
    static constexpr float kProgressEvery = 8.0f;
    static constexpr float kStuckAfter = 20.0f;
    static constexpr float kCheckOff = 3.4028235e38f;
    static constexpr int32_t kClaimKind = 0;

    explicit RepairHelper(UnitAgent* agent) : agent_(agent) {}
    virtual ~RepairHelper() = default;

    // 1 when a target was taken, else 0.
    int32_t TryStart();
    // False once the repair ended (the target gone, served, or not healing).
    bool Update();

    GameObject* GetTarget() { return target_.Get(); }
    int32_t GetWeapon() const { return channel_; }
    bool IsSecondary() const { return secondary_; }
    int32_t GetStuckCount() const { return stuck_; }

    // The rate at which the class serves the category in primary or secondary fire (0: not at all).
    static float GetServeRate(const WeaponClass* cls, bool secondary, int32_t category);
    // The object misses ammunition in one of its own or its seats' weapons.
    static bool NeedsAmmo(GameObject* object);

private:
    // The weapon serving the chosen category in the chosen fire mode, selected
    // when it is not the active one; false while switching or without one.
    bool SelectTool(Controllable* unit, bool* none);
    // Whether the unit's tools serve what the candidate needs; the chosen fire mode.
    bool Serves(GameObject* candidate, uint32_t primary, uint32_t secondary, bool* useSecondary);
    bool StillNeeds(GameObject* target) const;
    bool IsClaimedByAnother(GameObject* candidate, GameObject* unit) const;

    UnitAgent* agent_;
    int32_t channel_ = 0;
    bool secondary_ = false;
    float checkTime_ = kCheckOff;
    float lastHealth_ = 0.0f;
    float startTime_ = 0.0f;
    KtlHandleRef<GameObject> target_;
    float nextSearch_ = 0.0f;
    int32_t category_ = 0;
    bool approachMoving_ = false;
    float approachTime_ = -100.0f;
    int32_t stuck_ = 0;
};
