// UnitAgentTarget: an agent's target record: the object it fights, whether
// it is seen (it was the controller's main threat at the last update), where
// and when it was last seen, and the re-check timer of the attack patterns.
// Each think, Update makes the target follow the main threat of the
// controller's threat list, chooses the weapon for it, hands it (or the
// place it was last seen) to the unit control and sets the fire requests.
//
//   agent->GetTarget().Update();                          // each think
//   if (GameObject* t = agent->GetTarget().GetSeenTarget()) ...
//   agent->GetTarget().SetTargetAndMark(ordered);         // an order names a target
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class Controllable;
class GameObject;
class UnitAgent;
class UnitController;

class UnitAgentTarget {
public:
    static constexpr float kNeverSeen = -1000.0f;
    static constexpr float kResetScore = 60000.0f;
    static constexpr float kDefaultInterval = 3.0f;
    // The last seen point counts as right within this distance of the target's aim point.
    static constexpr float kNearTarget = 3.0f;

    explicit UnitAgentTarget(UnitAgent* owner);

    // No target, not seen, never seen, score 60000, interval 3 s, timer stopped.
    void Reset();
    // Stores the reference; a new non-null target is announced (unit chatter 1).
    void SetTarget(GameObject* object);
    // Seen now at `position`, with the vision score of the object for the unit; the timer stops.
    void MarkSeen(GameObject* object, const Vector3& position);
    void MarkUnseen() { seen_ = 0; }
    // Reset, the reference, then seen at its aim point as the unit sees it.
    void SetTargetAndMark(GameObject* object);

    // Repick, SelectWeapon, PushToControl, UpdateFire.
    void Update();
    // The target follows the main threat; true when it changed.
    bool Repick();
    void SelectWeapon();
    void PushToControl();
    void UpdateFire();

    // The reference holds a live object (any).
    bool HasTarget();
    // The target while it is a targetable object (structures excluded).
    GameObject* GetTarget();
    // The target only while it is seen.
    GameObject* GetSeenTarget();
    bool IsSeen() const { return seen_ != 0; }
    bool HasLastSeenPosition() const { return lastSeenTime_ > kNeverSeen; }
    const Vector3& GetLastSeenPosition() const { return lastSeenPosition_; }
    float GetLastSeenTime() const { return lastSeenTime_; }
    float GetScore() const { return score_; }
    // The last seen point lies within 3 m of the target's aim point for the unit.
    bool IsLastSeenNearTarget();
    // The agent's controlled controllable.
    Controllable* GetUnit() const;

    // The re-check timer: each setter recomputes the end while the timer runs
    // (now + interval, or the largest float when it never expires).
    void SetInterval(float seconds);
    void ResetInterval() { SetInterval(kDefaultInterval); }
    void SetNeverExpires(bool on);
    void StartTimer();
    bool IsTimerRunning() const { return timerRunning_ != 0; }
    float GetInterval() const { return interval_; }
    float GetTimerEnd() const { return timerEnd_; }
    bool GetNeverExpires() const { return neverExpires_ != 0; }

    // The names the combat helper calls.
    void Update(UnitController*) { Update(); }
    void Set(GameObject* object) { SetTarget(object); }
    GameObject* GetObject() { return GetTarget(); }
    bool HasLastKnownPosition() const { return HasLastSeenPosition(); }
    const Vector3& GetLastKnownPosition() const { return lastSeenPosition_; }

private:
    void ComputeTimerEnd();
    GameObject* GetUnitObject() const;

    KtlHandleRef<GameObject> target_;
    uint8_t seen_ = 0;
    Vector3 lastSeenPosition_{0.0f, 0.0f, 0.0f};
    float lastSeenTime_ = kNeverSeen;
    float score_ = kResetScore;
    float interval_ = kDefaultInterval;
    uint8_t neverExpires_ = 0;
    UnitAgent* owner_;
    uint8_t timerRunning_ = 0;
    float timerEnd_ = 0.0f;
};
