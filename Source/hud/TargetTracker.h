// TargetTracker: a local player's lock-on target tracker (HUD). The
// controlled soldier, vehicle or turret writes the settings of its weapon
// every frame and asks for locks; the tracker keeps the lock target.
//
//   if (TargetTracker* t = GetTargetTracker(0)) t->RequestLockTarget(object);
//   GameObject* locked = t->GetLockTarget();     // null (and cleared) once stale
//   t->SetSettings(settings); t->SetWantedSlotCount(t->IsTrackingEnabled() ? 64 : 2);
//   if (!TargetTracker::IsValidTarget(o, viewer, false, mask, slots, t->IsTrackingEnabled())) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandleRef.h"

class GameObject;

// What the controlled object writes every frame (defaults: a new tracker's).
struct TargetTrackerSettings {
    uint32_t categoryMask = 0;
    float searchRange = 10000.0f;
    float keepTime = 0.0f, keepCone = -1.0f, keepRangeSq = 1e10f;
    float lockKeepTime = 0.0f, lockKeepCone = -1.0f, lockKeepRangeSq = 1e10f;
    float acquireCone = -1.0f;
    float lockAcquireCone = -1.0f;
    float maxRangeSq = 1e8f;
};

class TargetTracker {
public:
    // Flag bits.
    static constexpr uint8_t kFlagHiddenTargetLost = 1u << 0;
    static constexpr uint8_t kFlagHiddenLockLost = 1u << 1;
    static constexpr uint8_t kFlagNewNeedSight = 1u << 2;
    static constexpr uint8_t kFlagAutoFill = 1u << 3;
    static constexpr uint8_t kFlagLockAtOnce = 1u << 4;
    static constexpr uint8_t kFlagScreenRecords = 1u << 5;
    static constexpr uint8_t kFlagTrackingEnabled = 1u << 6;
    static constexpr int32_t kMaxTracked = 64;

    GameObject* GetLockTarget() { return lockTarget_.Get(); }
    void SetLockTarget(GameObject* object);
    // Network tick of the last lock request.
    uint32_t GetRequestTick() const { return requestTick_; }
    void SetRequestTick(uint32_t tick) { requestTick_ = tick; }
    // Stores the pending lock target (null: the one nearest the crosshair) and sets the request countdown to 5.
    void RequestLockTarget(GameObject* object);
    GameObject* GetPendingTarget() { return pending_.Get(); }
    int32_t GetRequestCountdown() const { return countdown_; }
    // Releases the lock: no lock target, no pending request.
    void PruneStaleTargets();
    uint32_t GetPruneCount() const { return prunes_; }

    const TargetTrackerSettings& GetSettings() const { return settings_; }
    void SetSettings(const TargetTrackerSettings& settings) { settings_ = settings; }
    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    int32_t GetWantedSlotCount() const { return wantedSlots_; }
    void SetWantedSlotCount(int32_t count) { wantedSlots_ = count; }
    uint32_t GetWantedConfigurationKey() const { return wantedKey_; }
    void SetWantedConfigurationKey(uint32_t key) { wantedKey_ = key; }
    // Tracking of every target in view (bit 6); never in a network game.
    void SetTrackingEnabled(bool on);
    bool IsTrackingEnabled() const;

    // Whether the object may be a target of the viewer: as a plain tracked
    // target (forTracking) or as the lock target or a lock candidate.
    static bool IsValidTarget(GameObject* object, GameObject* viewer, bool forTracking, uint32_t categoryMask,
                              int32_t slotCount, bool trackingEnabled);

private:
    KtlHandleRef<GameObject> lockTarget_;
    KtlHandleRef<GameObject> pending_;
    uint32_t requestTick_ = 0;
    int32_t countdown_ = 0;
    uint32_t prunes_ = 0;
    TargetTrackerSettings settings_;
    uint8_t flags_ = kFlagScreenRecords;
    int32_t wantedSlots_ = 0;
    uint32_t wantedKey_ = 0;
};

// The tracker of local player 0 or 1; null when it has none.
TargetTracker* GetTargetTracker(int32_t localPlayer);
// Gives local player 0 or 1 a new tracker (true) or none (false).
void SetTargetTrackerPresent(int32_t localPlayer, bool present);
