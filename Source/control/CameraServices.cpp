// The camera services of lower layers, over the mission's camera manager.
#include "Source/control/CameraServices.h"

#include "Source/control/CameraManager.h"

bool IsPointInAnyCameraView(const Vector3& point, float radius, float range) {
    const CameraManager* cameras = GetCameraManager();
    return cameras != nullptr && cameras->IsPointInAnyView(radius, range, point);
}

Trackable* GetFirstViewTarget() {
    const CameraManager* cameras = GetCameraManager();
    if (cameras == nullptr) return nullptr;
    return cameras->IsDeathCameraCurrent(0) ? cameras->GetDeathTarget(0) : cameras->GetChaseTarget(0);
}

void AddCameraShake(float strength, float duration) {
    if (CameraManager* cameras = GetCameraManager()) cameras->AddShake(strength, duration);
}
