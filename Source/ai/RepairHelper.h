// RepairHelper: lets an engineer find a nearby friendly object its repair or
// dispenser tools can serve (vehicles and buildings to repair, soldiers to
// heal or re-arm), walk to it and hold its tool on it until the need is met.
// Not a state machine: its owner calls TryStart, then Update each step until
// Update answers false.
//
//   if (repair.TryStart() == 1) state = kRepair;    // at most every 5 s
//   if (!repair.Update()) state = kGoToPost;
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"

class GameObject;
class UnitAgent;

class RepairHelper {
public:
    explicit RepairHelper(UnitAgent* agent) : agent_(agent) {}
    virtual ~RepairHelper() = default;

    // 1 when a target was taken, else 0.
    int32_t TryStart();
    // False once the repair ended (the target gone, served, or not healing).
    bool Update();

private:
    UnitAgent* agent_;
    int32_t channel_ = 0;
    bool secondary_ = false;
    float checkTime_ = 3.4028235e38f;
    float lastHealth_ = 0.0f;
    float startTime_ = 0.0f;
    KtlHandleRef<GameObject> target_;
    float nextSearch_ = 0.0f;
};
