// Stand-in for the HUD's target trackers until the HUD is built: one tracker per local player that keeps its
// lock target and records requests; nothing is shown.
#include "Source/hud/TargetTracker.h"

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
    lockTarget_.Get();
    pending_.Get();
    ++prunes_;
}

TargetTracker* GetTargetTracker(int32_t localPlayer) {
    if (localPlayer < 0 || localPlayer > 1 || !s_present[localPlayer]) return nullptr;
    return &s_trackers[localPlayer];
}

void SetTargetTrackerPresent(int32_t localPlayer, bool present) {
    if (localPlayer < 0 || localPlayer > 1) return;
    s_present[localPlayer] = present;
    s_trackers[localPlayer] = TargetTracker();
}
