/*
 * Free functions that let other code use the cameras without including the manager's header or
 * checking that a manager exists. Each fetches the current manager on every call and forwards to
 * it, so nothing is cached across a CreateCameraManager or DestroyCameraManager. Without a
 * manager, queries return a neutral answer and commands do nothing.
 */
#include "Source/control/CameraServices.h"

#include "Source/control/CameraManager.h"
#include "Source/control/ChaseCamera.h"
#include "Source/objects/Trackable.h"

RedCamera* GetCameraRenderCamera(int view) {
    CameraManager* cameras = GetCameraManager();
    return cameras != nullptr ? cameras->GetRenderCamera(view) : nullptr;
}

// Gives 0 without a manager, so a loop over the views simply does not run.
int GetCameraViewCount() {
    const CameraManager* cameras = GetCameraManager();
    return cameras != nullptr ? cameras->GetViewCount() : 0;
}

int GetCurrentCameraView() {
    const CameraManager* cameras = GetCameraManager();
    return cameras != nullptr ? cameras->GetCurrentViewIndex() : 0;
}

bool IsFreeCameraView(int view) {
    const CameraManager* cameras = GetCameraManager();
    return cameras != nullptr && cameras->IsFreeCameraCurrent(view);
}

// *out is written only when the result is true. A bad view index still succeeds, with the default
// near distance.
bool GetCameraNearDistance(int view, float* out) {
    const CameraManager* cameras = GetCameraManager();
    if (cameras == nullptr) return false;
    *out = cameras->GetNearDistance(view);
    return true;
}

bool GetCameraViewPosition(int view, Vector3* out) {
    const CameraManager* cameras = GetCameraManager();
    return cameras != nullptr && cameras->GetViewPosition(view, out);
}

Vector3 GetCameraViewVelocity(int view) {
    const CameraManager* cameras = GetCameraManager();
    return cameras != nullptr ? cameras->GetViewVelocity(view) : Vector3(0, 0, 0);
}

// Without a manager there is no smoothing state, so the value is returned as given.
float SmoothCameraDistance(int view, float value, float step) {
    CameraManager* cameras = GetCameraManager();
    return cameras != nullptr ? cameras->SmoothDistance(view, value, step) : value;
}

void SetCameraViewTarget(Trackable* trackable, int view) {
    if (CameraManager* cameras = GetCameraManager()) cameras->SetViewTarget(trackable, view);
}

void SetCameraViewTargetBlended(Trackable* trackable, int view, Character* killer) {
    if (CameraManager* cameras = GetCameraManager()) cameras->SetViewTargetBlended(trackable, view, killer);
}

void DropCameraTrackable(const Trackable* trackable) {
    if (CameraManager* cameras = GetCameraManager()) cameras->DropTrackable(trackable);
}

// Checks the chase camera of each active view, whether or not it is the current one. A null target
// matches chase cameras that follow nothing.
void RestartCameraBlendsOf(const Trackable* target) {
    CameraManager* cameras = GetCameraManager();
    if (cameras == nullptr) return;
    for (int view = 0; view < cameras->GetViewCount(); ++view)
        if (ChaseCamera* chase = cameras->GetChaseCamera(view); chase != nullptr && chase->GetTarget() == target)
            chase->RestartBlend();
}

void ClearCameraUpdatedFlag(int view) {
    CameraManager* cameras = GetCameraManager();
    // A missing manager, a bad view index and a camera that was not allocated all end in a null
    // pointer here.
    if (ChaseCamera* chase = cameras != nullptr ? cameras->GetChaseCamera(view) : nullptr) chase->ClearUpdated();
}

// The arguments go on in another order: radius, range, then point. A radius of 0 or less tests the
// bare point.
bool IsPointInAnyCameraView(const Vector3& point, float radius, float range) {
    const CameraManager* cameras = GetCameraManager();
    return cameras != nullptr && cameras->IsPointInAnyView(radius, range, point);
}

// Null while another camera is current, even if the chase camera still has its target.
const GameObject* GetChaseCameraObject(int view) {
    const CameraManager* cameras = GetCameraManager();
    if (cameras == nullptr || !cameras->IsChaseCameraCurrent(view)) return nullptr;
    const Trackable* target = cameras->GetChaseTarget(view);
    return target != nullptr ? target->GetEntity() : nullptr;
}

// During a death camera's watch this is the object it watches. With the free or map camera current
// it is still the chase camera's target.
Trackable* GetFirstViewTarget() {
    const CameraManager* cameras = GetCameraManager();
    if (cameras == nullptr) return nullptr;
    return cameras->IsDeathCameraCurrent(0) ? cameras->GetDeathTarget(0) : cameras->GetChaseTarget(0);
}

void AddCameraShake(float strength, float duration) {
    if (CameraManager* cameras = GetCameraManager()) cameras->AddShake(strength, duration);
}

// False covers a missing manager as well as a shake the view could not take.
bool AddCameraViewShake(int view, float strength, float duration) {
    CameraManager* cameras = GetCameraManager();
    return cameras != nullptr && cameras->AddShake(view, strength, duration);
}
