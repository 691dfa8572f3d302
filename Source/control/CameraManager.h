// Camera manager of a mission: its views (1 or 2) and their enable switch. Main thread only.
//   CreateCameraManager(1); GetCameraManager()->SetViewsEnabled(true);
#pragma once

class CameraManager {
public:
    explicit CameraManager(int viewCount) : viewCount_(viewCount) {}
    int GetViewCount() const { return viewCount_; }
    void SetViewCount(int n) { viewCount_ = (n == 2) ? 2 : 1; }
    void SetViewsEnabled(bool enabled) { viewsEnabled_ = enabled; }
    bool AreViewsEnabled() const { return viewsEnabled_; }
    // Level and frame hooks; they do nothing until cameras are built.
    void ApplyViews() {}
    void ClearShakes() {}
    bool IsFreeCameraCurrent(int) const { return false; }
    void Update(float) {}

private:
    int viewCount_;
    bool viewsEnabled_ = false;
};

// Creates the mission's camera manager (replacing any earlier one).
CameraManager* CreateCameraManager(int viewCount);
void DestroyCameraManager();
// The current camera manager; null outside a mission.
CameraManager* GetCameraManager();
