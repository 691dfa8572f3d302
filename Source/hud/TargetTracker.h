// TargetTracker: a local player's lock-on target tracker (HUD).
//
//   if (TargetTracker* t = GetTargetTracker(0)) t->RequestLockTarget(object);
//   GameObject* locked = t->GetLockTarget();     // null (and cleared) once stale
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"

class GameObject;

class TargetTracker {
public:
    GameObject* GetLockTarget() { return lockTarget_.Get(); }
    void SetLockTarget(GameObject* object);
    // Network tick of the last lock request.
    uint32_t GetRequestTick() const { return requestTick_; }
    void SetRequestTick(uint32_t tick) { requestTick_ = tick; }
    // Stores the pending lock target and sets the request countdown to 5.
    void RequestLockTarget(GameObject* object);
    GameObject* GetPendingTarget() { return pending_.Get(); }
    int32_t GetRequestCountdown() const { return countdown_; }
    void PruneStaleTargets();
    uint32_t GetPruneCount() const { return prunes_; }

private:
    KtlHandleRef<GameObject> lockTarget_;
    KtlHandleRef<GameObject> pending_;
    uint32_t requestTick_ = 0;
    int32_t countdown_ = 0;
    uint32_t prunes_ = 0;
};

// The tracker of local player 0 or 1; null when it has none.
TargetTracker* GetTargetTracker(int32_t localPlayer);
// Gives local player 0 or 1 a tracker (true) or none (false).
void SetTargetTrackerPresent(int32_t localPlayer, bool present);
