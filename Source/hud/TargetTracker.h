// TargetTracker: a local player's target tracker. It keeps up to 64 tracked
// targets (the objects the HUD marks), the one target the player has locked,
// and, for each tracked record and each record of the shared marked-object
// table (32 objects the mission marks for teams), its screen position and
// visibility this frame. The controlled soldier, vehicle or turret writes the
// settings of its weapon every frame and asks for locks; the tracker keeps
// the records valid, takes and drops the lock and hands the lock target to
// the controlled object. Objects are held by handle: one that dies between
// frames reads as empty.
//
//   CreateTargetTrackers();                                  // after the mission's post-load
//   if (TargetTracker* t = GetTargetTracker(0)) t->RequestLockTarget(nullptr);   // the one nearest the crosshair
//   UpdateTargetTrackers();                                  // each frame
//   const TargetDisplaySlot& s = t->GetDisplay(i);           // what the target element draws
//   TargetTracker::MarkObject(flag, 1u << 1);                // a mission marker with mark-as-target
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class Character;
class SoundRef;

// What the controlled object writes every frame (defaults: a new tracker's).
struct TargetTrackerSettings {
    uint32_t categoryMask = 0;
    float searchRange = 10000.0f;
    float keepTime = 0.0f, keepCone = -1.0f, keepRangeSq = 1e10f;
    float lockKeepTime = 0.0f, lockKeepCone = -1.0f, lockKeepRangeSq = 1e10f;
    float acquireCone = -1.0f;
    float lockAcquireCone = -1.0f;
    float maxRangeSq = 1e8f;

    // What a controlled object's weapon writes: its category mask, its search
    // range (also the acquire range) and its lock range (the keep ranges);
    // keep times 2 s, keep cones 0.4 and 0.1, acquire cones 0.5 and 0.8.
    static TargetTrackerSettings ForWeapon(uint32_t mask, float search, float lockRange) {
        TargetTrackerSettings s;
        s.categoryMask = mask;
        s.searchRange = search;
        s.keepTime = s.lockKeepTime = 2.0f;
        s.keepCone = 0.4f;
        s.lockKeepCone = 0.1f;
        s.keepRangeSq = s.lockKeepRangeSq = lockRange * lockRange;
        s.acquireCone = 0.5f;
        s.lockAcquireCone = 0.8f;
        s.maxRangeSq = search * search;
        return s;
    }
};

// One tracked target or marked object.
struct TrackedTarget {
    KtlHandleRef<GameObject> object;
    uint32_t teamMask = 0;
    float maxDistance = 0.0f;
    float farDistance = 0.0f;
    float nearDistance = 0.0f;
    float lostTime = 0.0f;
};

// A record's screen state this frame: normalised screen x and y (-1 .. 1,
// clamped to the edge square when off screen), camera distance and flags.
struct TargetDisplaySlot {
    static constexpr uint8_t kSightTested = 1u << 0;
    static constexpr uint8_t kOnScreen = 1u << 1;
    static constexpr uint8_t kSightClear = 1u << 2;
    static constexpr uint8_t kAttacker = 1u << 3;
    static constexpr uint8_t kLocked = 1u << 4;
    static constexpr uint8_t kReserved = 1u << 5;
    static constexpr uint8_t kShown = 1u << 6;
    static constexpr uint8_t kFriendly = 1u << 7;

    float x = 0.0f, y = 0.0f;
    float distance = 0.0f;
    uint8_t flags = 0;
    uint8_t flags2 = 0;   // bit 0: flag carrier (tracked), a marked flag item (marked)

    // 0 .. 15 of the tracked templates; 0 .. 7 of the marked ones.
    int GetTrackedCategory() const;
    int GetMarkedCategory() const;
    void Reset() { flags = flags2 = 0; }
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
    static constexpr int32_t kMaxMarked = 32;
    static constexpr int32_t kMaxCandidates = 384;
    static constexpr int32_t kHistory = 64;

    TargetTracker() = default;
    explicit TargetTracker(int32_t localPlayer);

    GameObject* GetLockTarget() { return lockTarget_.Get(); }
    // The lock target; with a slot and an object the lock sound plays and only that slot is locked.
    void SetLockTarget(GameObject* object, int32_t slot = -1);
    // Network tick of the last lock request.
    uint32_t GetRequestTick() const { return requestTick_; }
    void SetRequestTick(uint32_t tick) { requestTick_ = tick; }
    // Stores the pending lock target (null: the one nearest the crosshair) and sets the request countdown to 5.
    void RequestLockTarget(GameObject* object);
    GameObject* GetPendingTarget() { return pending_.Get(); }
    int32_t GetRequestCountdown() const { return countdown_; }
    // Releases the lock: the record that holds a valid lock is emptied, no lock target, no pending request.
    void PruneStaleTargets();
    uint32_t GetPruneCount() const { return prunes_; }

    const TargetTrackerSettings& GetSettings() const { return settings_; }
    void SetSettings(const TargetTrackerSettings& settings) { settings_ = settings; }
    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    int32_t GetWantedSlotCount() const { return wantedSlots_; }
    void SetWantedSlotCount(int32_t count) { wantedSlots_ = count; }
    int32_t GetSlotCount() const { return slots_; }
    uint32_t GetWantedConfigurationKey() const { return wantedKey_; }
    void SetWantedConfigurationKey(uint32_t key) { wantedKey_ = key; }
    // Tracking of every target in view (bit 6); never in a network game. Off empties every record.
    void SetTrackingEnabled(bool on);
    bool IsTrackingEnabled() const;
    int32_t GetLocalPlayer() const { return player_; }
    float GetLockHeldTime() const { return lockHeld_; }

    // One frame: acquisition on the tracker's turn (or while a lock is asked
    // for), then the screen records; nothing for dt 0.
    void Update(float dt, uint32_t frame, int32_t views);

    const TrackedTarget& GetTracked(int i) const { return tracked_[Clamp(i, kMaxTracked)]; }
    const TargetDisplaySlot& GetDisplay(int i) const { return display_[Clamp(i, kMaxTracked)]; }
    const TargetDisplaySlot& GetMarkedDisplay(int i) const { return display_[kMaxTracked + Clamp(i, kMaxMarked)]; }
    bool IsTrackedHere(GameObject* object);

    // Whether the object may be a target of the viewer: as a plain tracked
    // target (forTracking) or as the lock target or a lock candidate.
    static bool IsValidTarget(GameObject* object, GameObject* viewer, bool forTracking, uint32_t categoryMask,
                              int32_t slotCount, bool trackingEnabled);
    // The shared marked-object table: the first record free, stale, of the
    // object or without teams takes it with the teams ORed in.
    static void MarkObject(GameObject* object, uint32_t teamMask);
    static void UnmarkObject(GameObject* object, uint32_t teamMask);
    static bool IsMarked(GameObject* object);
    static bool IsTracked(GameObject* object);
    static TrackedTarget* FindRecord(TrackedTarget* records, int count, GameObject* object);
    static TrackedTarget& GetMarkedRecord(int i);
    static void ClearMarkedObjects();

    // Projection of a world point to the tracker's normalised screen square;
    // true when on screen (not clamped).
    bool ProjectToScreen(const Vector3& point, bool useCamera, float* x, float* y, float* depth) const;
    // The local player's character (null without one).
    Character* GetCharacter() const;
    // Tests: the bound of the visible square (the interface's viewport width fraction).
    void SetEdgeBound(float bound) { edgeBound_ = bound; }

private:
    static int Clamp(int i, int n) { return i < 0 ? 0 : (i >= n ? n - 1 : i); }
    GameObject* GetControlledObject() const;
    void EmptyRecord(int i);
    void ResetDisplays();
    void Acquire(GameObject* o, float dt);
    void FillTrackedRecord(int i, GameObject* winner, GameObject* o);
    void AddToHistory(GameObject* object);
    bool InHistory(GameObject* object);
    float ConeCosine(GameObject* o, GameObject* object) const;
    void UpdateDisplaySlot(GameObject* o, TrackedTarget& record, TargetDisplaySlot& slot, bool marked, bool turn,
                           bool* tested);

    int32_t player_ = 0;
    TrackedTarget tracked_[kMaxTracked];
    KtlHandleRef<GameObject> history_[kHistory];
    int32_t historyIndex_ = 0;
    int32_t historyCount_ = 0;
    KtlHandleRef<GameObject> lockTarget_;
    float lockHeld_ = 0.0f;
    KtlHandleRef<GameObject> pending_;
    uint32_t requestTick_ = 0;
    int32_t countdown_ = 0;
    uint32_t prunes_ = 0;
    TargetTrackerSettings settings_;
    int32_t wantedSlots_ = 0;
    int32_t slots_ = 0;
    uint32_t wantedKey_ = 0;
    uint32_t key_ = 0;
    float edgeBound_ = 1.0f;
    TargetDisplaySlot display_[kMaxTracked + kMaxMarked];
    uint8_t flags_ = kFlagScreenRecords;
};

// The lock sound (resolved at set-up, cleared at unload) and how often a lock played it.
const SoundRef& GetLockSound();
uint32_t GetLockSoundPlays();
// A mission script's lock sound ("SetSoundEffect").
void SetLockSound(const char* name);

// The tracker of local player 0 or 1; null when it has none.
TargetTracker* GetTargetTracker(int32_t localPlayer);
// Gives local player 0 or 1 a new tracker (true) or none (false).
void SetTargetTrackerPresent(int32_t localPlayer, bool present);
// Unload: no trackers, no marked objects.
void DestroyTargetTrackers();
