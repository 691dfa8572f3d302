// Stand-in for the camera manager until the camera subsystem is built: it keeps the view count, the enable
// switch and each view's chase and death targets; no camera places anything (a view stands where the
// object it follows stands), and the distance smoothing answers the fraction it is given.
#include "Source/control/CameraManager.h"

#include <new>

#include "Source/objects/GameObject.h"
#include "Source/objects/Trackable.h"

namespace {
CameraManager* s_cameraManager = nullptr;
constexpr float kNearDistance = 0.7f;

bool ValidView(int view, int count) { return view >= 0 && view < count; }
}  // namespace

CameraManager::CameraManager(int viewCount) : viewCount_(viewCount == 2 ? 2 : 1) {}

void CameraManager::SetViewCount(int n) { viewCount_ = (n == 2) ? 2 : 1; }
void CameraManager::ApplyViews() {}
void CameraManager::ClearShakes() {}
bool CameraManager::IsFreeCameraCurrent(int view) const { return view == 0 && freeCamera_; }
void CameraManager::Update(float) {}

void CameraManager::SetViewTarget(Trackable* trackable, int view) {
    if (ValidView(view, viewCount_)) chaseTarget_[view] = trackable;
}

void CameraManager::SetViewTargetBlended(Trackable* trackable, int view, Character* killer) {
    if (!ValidView(view, viewCount_)) return;
    deathTarget_[view] = trackable;
    killer_[view] = killer;
}

Trackable* CameraManager::GetChaseTarget(int view) const {
    return ValidView(view, kMaxViews) ? chaseTarget_[view] : nullptr;
}

Trackable* CameraManager::GetDeathTarget(int view) const {
    return ValidView(view, kMaxViews) ? deathTarget_[view] : nullptr;
}

void CameraManager::DropTrackable(const Trackable* trackable) {
    if (trackable == nullptr) return;
    for (int v = 0; v < kMaxViews; ++v) {
        if (chaseTarget_[v] == trackable) chaseTarget_[v] = nullptr;
        if (deathTarget_[v] == trackable) deathTarget_[v] = nullptr;
    }
}

float CameraManager::SmoothDistance(int, float value, float) { return value; }

float CameraManager::GetNearDistance(int) const { return kNearDistance; }

// No camera is placed: a view is where the object it follows (its death
// camera's, else its chase camera's) stands.
bool CameraManager::GetViewPosition(int view, Vector3* out) const {
    if (!ValidView(view, viewCount_) || out == nullptr) return false;
    Trackable* target = deathTarget_[view] != nullptr ? deathTarget_[view] : chaseTarget_[view];
    const GameObject* entity = target != nullptr ? target->GetEntity() : nullptr;
    if (entity == nullptr) return false;
    *out = entity->GetCurrentMatrix().Row(3);
    return true;
}

CameraManager* CreateCameraManager(int viewCount) {
    delete s_cameraManager;
    s_cameraManager = new (std::nothrow) CameraManager(viewCount);
    return s_cameraManager;
}

void DestroyCameraManager() {
    delete s_cameraManager;
    s_cameraManager = nullptr;
}

CameraManager* GetCameraManager() { return s_cameraManager; }
