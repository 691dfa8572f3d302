// Camera manager of a mission: its views (1 or 2), the game cameras of each
// view and what they follow.
//
//   CreateCameraManager(1);
//   GetCameraManager()->SetViewTarget(trackable, 0);     // view 0's chase camera follows it
//   float f = GetCameraManager()->SmoothDistance(0, probeFraction, dt);
//   GetCameraManager()->DropTrackable(trackable);        // a trackable going away
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/D3DXMath.h"

class Character;
class Trackable;

class CameraManager {
public:
    static constexpr int kMaxViews = 2;

    explicit CameraManager(int viewCount);

    int GetViewCount() const { return viewCount_; }
    // 1 or 2 (anything else counts as 1).
    void SetViewCount(int n);
    void SetViewsEnabled(bool enabled) { viewsEnabled_ = enabled; }
    bool AreViewsEnabled() const { return viewsEnabled_; }
    void ApplyViews();
    void ClearShakes();
    bool IsFreeCameraCurrent(int view) const;
    // True hands view 0 to the free camera, false gives it back.
    void UseFreeCamera(bool on) { freeCamera_ = on; }
    void Update(float dt);

    // View n's chase camera follows the trackable; ignored for a view beyond the count.
    void SetViewTarget(Trackable* trackable, int view);
    // View n's death camera watches the trackable (and then the killer).
    void SetViewTargetBlended(Trackable* trackable, int view, Character* killer);
    Trackable* GetChaseTarget(int view) const;
    Trackable* GetDeathTarget(int view) const;
    // Clears the trackable from every view's chase and death camera.
    void DropTrackable(const Trackable* trackable);
    // View n's smoothed fraction of the chase-camera distance for a probe
    // result `value` over `step` seconds.
    float SmoothDistance(int view, float value, float step);
    // Near distance of view n's renderer camera.
    float GetNearDistance(int view) const;
    // The camera position of view n; false for a view beyond the count or one
    // whose camera has no place yet.
    bool GetViewPosition(int view, Vector3* out) const;
    // The view whose cameras are being placed now (0 outside the camera run).
    int GetCurrentViewIndex() const { return currentView_; }

private:
    int viewCount_;
    bool viewsEnabled_ = false;
    int currentView_ = 0;
    bool freeCamera_ = false;
    Trackable* chaseTarget_[kMaxViews] = {};
    Trackable* deathTarget_[kMaxViews] = {};
    Character* killer_[kMaxViews] = {};
};

// Creates the mission's camera manager (replacing any earlier one).
CameraManager* CreateCameraManager(int viewCount);
void DestroyCameraManager();
// The current camera manager; null outside a mission.
CameraManager* GetCameraManager();
