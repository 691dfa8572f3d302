// What a vehicle asks of its driver's target tracker (PlayerHudServices.h).
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/TargetTracker.h"
#include "Source/objects/GameObject.h"

void SetVehicleTrackerSettings(int local, uint32_t lockClass, float searchRange, float keepRange) {
    TargetTracker* tracker = GetTargetTracker(local);
    if (tracker == nullptr) return;
    TargetTrackerSettings settings;
    // The fields ending in Sq take the range squared: a keepRange of 100 is stored as 10000 for
    // both the ordinary and the lock limit, while searchRange is stored plain and squared.
    settings.categoryMask = lockClass;
    settings.keepTime = 2.0f;
    settings.keepCone = 0.4f;
    settings.keepRangeSq = keepRange * keepRange;
    settings.lockKeepTime = 2.0f;
    settings.lockKeepCone = -1.0f;
    settings.lockKeepRangeSq = keepRange * keepRange;
    settings.acquireCone = 0.5f;
    settings.lockAcquireCone = 0.8f;
    settings.searchRange = searchRange;
    settings.maxRangeSq = searchRange * searchRange;
    tracker->SetSettings(settings);
    tracker->SetWantedSlotCount(tracker->IsTrackingEnabled() ? TargetTracker::kMaxTracked : 2);
}

// Hands out the TargetTracker itself without its type, or null when the view has none.
void* GetPlayerAimAssistRecord(int local) { return GetTargetTracker(local); }

bool RequestTrackerLock(int local) {
    TargetTracker* tracker = GetTargetTracker(local);
    if (tracker == nullptr) return false;
    // Names no object. True tells the caller that a tracker took the request, not that a lock was
    // found.
    tracker->RequestLockTarget(nullptr);
    return true;
}

bool ReleaseTrackerLock(int local) {
    TargetTracker* tracker = GetTargetTracker(local);
    if (tracker == nullptr) return false;
    // Works by pruning stale targets; as above, true says only that a tracker exists.
    tracker->PruneStaleTargets();
    return true;
}

bool IsKeepableTarget(GameObject* object, GameObject* viewer, uint32_t categoryMask) {
    return TargetTracker::IsValidTarget(object, viewer, false, categoryMask, 2, false);
}
