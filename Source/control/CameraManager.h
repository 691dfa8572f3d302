// Camera manager of a mission: a cooperative task that owns the views (1 or
// 2), one renderer camera per view and the four game cameras (chase, free,
// death, map). Each run the current camera of every view updates and places
// that view's camera. It keeps up to 16 camera shots and answers the field of
// view for the display.
//
//   CreateCameraManager(1);
//   GetCameraManager()->SetViewTarget(trackable, 0);     // view 0's chase camera follows it
//   float f = GetCameraManager()->SmoothDistance(0, probeFraction, dt);
//   GetCameraManager()->DropTrackable(trackable);        // a trackable going away
//
// Locally the task runs at priority 1 in group 0; in a networked game at -99
// in group 2. Where the network smooths the view (a client's), each tick's
// placement is a sample of the CameraInterpolator, which draws the view
// between the last two. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/RedCamera.h"
#include "Source/control/CameraServices.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

namespace Snd {
class Listener;
}

class Character;
class ChaseCamera;
class DeathCamera;
class FreeCamera;
class GameCamera;
class MapCamera;
class Trackable;

// One view: where its camera is placed and how it projects (what the game
// cameras write), the viewport (fractions of the screen: x, y, width,
// height), and the renderer's camera that SyncRenderCamera fills from them.
struct ViewCamera {
    Matrix4 matrix = Matrix4::Identity();
    float zoom = 1.0f;
    float fieldOfView = 0.83775806f;
    float aspect = 0.75f;
    float nearDistance = 0.7f;
    float farDistance = 120.0f;
    float viewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bool sceneOn = false;
    bool active = false;
    RedCamera renderCamera;
};

// The renderer camera takes the view's placement, projection and zoom
// (nothing non-finite is passed on; a zoom of 0 or less counts as 1).
void SyncRenderCamera(ViewCamera& view);

class CameraManager : public Thread {
public:
    static constexpr int kMaxViews = 2;
    static constexpr int kMaxShots = 16;
    enum class Current { Chase, Free, Death, Map };

    explicit CameraManager(int viewCount);
    ~CameraManager() override;

    bool Run(float dt) override;

    int GetViewCount() const { return viewCount_; }
    // 1 or 2 (anything else counts as 1); nothing when unchanged.
    void SetViewCount(int n);
    void SetViewsEnabled(bool enabled);
    bool AreViewsEnabled() const { return viewsEnabled_; }
    // Every view's current camera places its renderer camera with a step of 0.
    void ApplyViews();
    void AddShake(float strength, float duration);
    // A shake of view `view`'s chase camera; false when it has no room (4) or no such view.
    bool AddShake(int view, float strength, float duration);
    void ClearShakes();
    void UseChaseCamera();
    void UseFreeCamera();
    void UseMapCamera();
    bool IsChaseCameraCurrent(int view) const;
    bool IsFreeCameraCurrent(int view) const;
    bool IsDeathCameraCurrent(int view) const;
    void Update(float dt) { Run(dt); }

    // View n's chase camera follows the trackable; ignored for a view beyond the count.
    void SetViewTarget(Trackable* trackable, int view);
    // With view n's chase camera current: its death camera starts from the
    // chase camera's placement watching the trackable (and then the killer).
    void SetViewTargetBlended(Trackable* trackable, int view, Character* killer);
    Trackable* GetChaseTarget(int view) const;
    Trackable* GetDeathTarget(int view) const;
    // Clears the trackable from every view's chase and death camera.
    void DropTrackable(const Trackable* trackable);
    // View n's smoothed fraction of the chase-camera distance: a smaller value
    // at once, 1.0 or one 0.15 above rises by at most 0.75 x step.
    float SmoothDistance(int view, float value, float step);
    float GetNearDistance(int view) const;
    // The camera position of view n; false for a view beyond the count.
    bool GetViewPosition(int view, Vector3* out) const;
    // The velocity of view n's current camera (what it follows); zero beyond the count.
    Vector3 GetViewVelocity(int view) const;
    int GetCurrentViewIndex() const { return currentView_; }
    const ViewCamera* GetViewCamera(int view) const;
    ViewCamera* GetViewCamera(int view);
    RedCamera* GetRenderCamera(int view);

    // The first view whose renderer camera sees the sphere (radius > 0) or the
    // point within min(far, camera size x 8 + range); its index in `view`.
    bool IsPointInAnyView(float radius, float range, const Vector3& point, int* view = nullptr) const;
    // Always 0 here: one screen.
    int GetViewIndex(const void*) const { return 0; }

    // Sound listener of view n: its position, orientation, velocity and mode
    // (0 in first person, else 1); null listener when the library had none.
    Snd::Listener* GetListener(int view) const;
    const Vector3& GetListenerPosition(int view) const;
    int GetListenerMode(int view) const;
    // The weapon-view bits bound to a view by its current camera (0: none).
    void SetWeaponView(int view, uint32_t weaponView);
    uint32_t GetWeaponView(int view) const;

    // Camera shots (at most 16); placing with none does nothing. A placed
    // view stays at the shot until its current camera moves (a chase camera
    // once it has a target).
    void AddShot(const Quaternion& rotation, const Vector3& position);
    int GetShotCount() const { return shotCount_; }
    void PlaceRandomShot(int view);
    void PlaceLastShot(int view);
    static int GetLastShotIndex();

    ChaseCamera* GetChaseCamera(int view) const;
    DeathCamera* GetDeathCamera(int view) const;
    FreeCamera* GetFreeCamera() const { return free_; }
    MapCamera* GetMapCamera() const { return map_; }
    int GetThreadPriority() const { return priority_; }
    int GetThreadGroup() const { return group_; }
    // Stops the task and starts it again in the networked schedule (group 1).
    void Restart();

private:
    GameCamera* CurrentCamera(int view) const;
    // View n and its current camera at stored shot k.
    void PlaceShot(int view, int shot);
    void StartTask(bool networked, int networkGroup);
    void StopSmoothing();
    void StoreSmoothingSamples();
    void AcquireListeners(int n);
    void ReleaseListeners();
    void ReleaseRendererViews();
    void PlaceListener(int view, float dt);

    float smoothed_[kMaxViews] = {1.0f, 1.0f};
    int viewCount_ = 0;
    int rendererView_[kMaxViews] = {-1, -1};   // the renderer's view per view, -1 none
    Current current_[kMaxViews] = {Current::Chase, Current::Chase};
    ViewCamera views_[kMaxViews];
    ChaseCamera* chase_[kMaxViews] = {};
    DeathCamera* death_[kMaxViews] = {};
    FreeCamera* free_ = nullptr;
    MapCamera* map_ = nullptr;
    int currentView_ = 0;
    int shotCount_ = 0;
    Quaternion shotRotations_[kMaxShots];
    Vector3 shotPositions_[kMaxShots];
    Snd::Listener* listeners_[kMaxViews] = {};
    Vector3 listenerPosition_[kMaxViews];
    Vector3 listenerFront_[kMaxViews];
    Vector3 listenerTop_[kMaxViews];
    Vector3 listenerVelocity_[kMaxViews];
    int listenerMode_[kMaxViews] = {1, 1};
    uint32_t weaponViews_[kMaxViews] = {};
    bool viewsEnabled_ = false;
    int priority_ = 0;
    int group_ = 0;
};

CameraManager* CreateCameraManager(int viewCount);
void DestroyCameraManager();
CameraManager* GetCameraManager();
// A network session switch: no manager, no restart.
void RestartCameraManager();

// The field of view for the display (view 0's share of the screen, of the
// renderer's screen aspect, height over width).
float AdjustFieldOfView(float fieldOfView);
