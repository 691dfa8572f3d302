// Stand-in for the HUD's target trackers until the HUD is built: one tracker per local player that keeps its
// settings, its lock target and the requests; it tracks no records, acquires nothing and shows nothing.
#include "Source/hud/TargetTracker.h"

#include "Source/net/NetRoles.h"
#include "Source/objects/GameObject.h"

namespace {
TargetTracker s_trackers[2];
bool s_present[2] = {false, false};
}  // namespace

void TargetTracker::SetLockTarget(GameObject* object) { lockTarget_.Set(object); }

void TargetTracker::RequestLockTarget(GameObject* object) {
    pending_.Set(object);
    countdown_ = 5;
}

void TargetTracker::PruneStaleTargets() {
    SetLockTarget(nullptr);
    countdown_ = 0;
    pending_.Set(nullptr);
    ++prunes_;
}

void TargetTracker::SetTrackingEnabled(bool on) {
    if (IsNetworkGame() || !on) {
        flags_ = static_cast<uint8_t>(flags_ & ~kFlagTrackingEnabled);
    } else {
        flags_ = static_cast<uint8_t>(flags_ | kFlagTrackingEnabled);
    }
}

bool TargetTracker::IsTrackingEnabled() const { return !IsNetworkGame() && (flags_ & kFlagTrackingEnabled) != 0; }

TargetTracker* GetTargetTracker(int32_t localPlayer) {
    if (localPlayer < 0 || localPlayer > 1 || !s_present[localPlayer]) return nullptr;
    return &s_trackers[localPlayer];
}

void SetTargetTrackerPresent(int32_t localPlayer, bool present) {
    if (localPlayer < 0 || localPlayer > 1) return;
    s_present[localPlayer] = present;
    s_trackers[localPlayer] = TargetTracker();
}
