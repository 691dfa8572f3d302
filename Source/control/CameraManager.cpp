/*
 * Runs the cameras of one or two views and passes their placement on to the renderer, the sound
 * listeners and the view smoothing. In a run, each view's current game camera updates and writes
 * its ViewCamera, SyncRenderCamera copies that into the renderer camera, and PlaceListener works
 * from the same matrix; the finished views then become smoothing samples. The renderer, the
 * listeners and the interpolator hold pointers into the manager, so the destructor detaches them
 * before it deletes the cameras. A new chase target, the map camera and a placed shot are cuts, so
 * they also drop the view's smoothing samples.
 */
#include "Source/control/CameraManager.h"

#include "Graphics/scene/RenderViews.h"

#include "Graphics/PC/pcRedRenderer.h"

#include "Source/control/CameraInterpolator.h"
#include "Source/control/ChaseCamera.h"
#include "Source/control/DeathCamera.h"
#include "Source/control/FreeCamera.h"
#include "Source/control/MapCamera.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Team.h"
#include "Source/objects/Trackable.h"
#include "Source/world/CameraRegionServices.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"
#include "sound/Listener.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

CameraManager* s_cameraManager = nullptr;
// Index of the last shot picked by PlaceRandomShot. It lives outside the manager, so it carries
// over to the next one; -1 makes the first pick in turn land on shot 0.
int s_lastShot = -1;
constexpr float kDefaultFieldOfView = 0.83775806f;
constexpr float kNearDistance = 0.7f;
constexpr float kFarDistance = 120.0f;
constexpr int kLocalPriority = 1;
constexpr int kLocalGroup = 0;
constexpr int kNetworkPriority = -99;
constexpr int kNetworkGroup = 2;
constexpr int kRestartGroup = 1;   // after a network session switch
// SmoothDistance uses both: the rate of rise per unit of step, and how far a value must lie above
// the smoothed one before it rises at all.
constexpr float kRise = 0.75f;
constexpr float kRiseGap = 0.15f;

constexpr float kListenerAhead = 2.0f;
constexpr float kListenerAheadFirstPerson = 7.0f;

// The sound trigger regions' selection value: the team's reinforcements left as a share of its starting count
// (1 for a team without a count or none at all).
float TeamReinforcementRatio(int32_t team) {
    const Team* t = Team::GetByIndex(team);
    if (t == nullptr || t->GetStartingReinforcements() <= 0) return 1.0f;
    // The quotient has no upper limit, so a team above its starting count gives more than 1; a
    // negative count ends as 0 below.
    const float ratio = static_cast<float>(t->GetReinforcements()) / static_cast<float>(t->GetStartingReinforcements());
    return ratio > 0.0f ? ratio : 0.0f;
}

// Callers pass kMaxViews to reach the storage of either view, active or not, and viewCount_ where
// the call should act on an active view.
bool ValidView(int view, int count) { return view >= 0 && view < count; }

}  // namespace

float GetDefaultFieldOfView() { return kDefaultFieldOfView; }

// Projection, zoom and matrix are checked apart from each other, so a bad value in one group
// leaves the renderer camera's previous setting for that group while the others still go through.
void SyncRenderCamera(ViewCamera& view) {
    RedCamera& camera = view.renderCamera;
    if (std::isfinite(view.nearDistance) && std::isfinite(view.farDistance) && std::isfinite(view.fieldOfView) &&
        std::isfinite(view.aspect))
        camera.SetProjection(view.nearDistance, view.farDistance, view.fieldOfView, view.aspect);
    camera.SetZoom(std::isfinite(view.zoom) && view.zoom > 0.0f ? view.zoom : 1.0f);
    const Matrix4& m = view.matrix;
    // One non-finite element rejects the whole matrix; a partly copied one would mix two
    // placements.
    bool finite = true;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) finite = finite && std::isfinite(m.m[r][c]);
    if (finite) camera.SetMatrix(m);
}

// Scales the tangent of the half angle. With aspect x ratio reducing to viewW / viewH, the factor
// is 0.75 x viewH / viewW: 0.75 for a full-screen view, 0.375 for one of half height. The default
// 0.8378 (48 degrees) thus becomes about 0.645 (37 degrees) on a full screen.
float AdjustFieldOfView(float fieldOfView) {
    const float aspect = GetScreenAspect();
    const CameraManager* m = GetCameraManager();
    const ViewCamera* v = m != nullptr ? m->GetViewCamera(0) : nullptr;
    // Without a manager the view counts as the full screen.
    const float viewW = v != nullptr ? v->viewport[2] : 1.0f, viewH = v != nullptr ? v->viewport[3] : 1.0f;
    // (view width x screen width) / (view height x screen height) = viewW / (viewH x aspect).
    const float ratio = viewW / std::max(viewH * aspect, 1e-6f);
    return 2.0f * std::atan(0.75f / (aspect * ratio) * std::tan(fieldOfView * 0.5f));
}

// Chase and death cameras are made for both views whatever the count, so SetViewCount can switch
// without creating cameras. Allocation may fail and leave a null pointer, which is why the methods
// test each camera before use.
CameraManager::CameraManager(int viewCount) {
    for (int v = 0; v < kMaxViews; ++v) {
        chase_[v] = new (std::nothrow) ChaseCamera(this, v);
        death_[v] = new (std::nothrow) DeathCamera(this, v);
    }
    free_ = new (std::nothrow) FreeCamera(this, 0);
    map_ = new (std::nothrow) MapCamera(this, 0);
    for (int v = 0; v < kMaxViews; ++v) {
        listenerPosition_[v] = Vector3(0, 0, 0);
        listenerFront_[v] = Vector3(0, 0, 1);
        listenerTop_[v] = Vector3(0, 1, 0);
        listenerVelocity_[v] = Vector3(0, 0, 0);
    }
    views_[0].aspect = GetScreenAspect();
    // viewCount_ is still 0 and the argument becomes 1 or 2, so this call gets past the unchanged
    // test and sets up the listeners and renderer views. The task starts after it, when there is
    // something to run.
    SetViewCount(viewCount);
    StartTask(NetIsViewSmoothing(), kNetworkGroup);
}

// The order matters: the task stops first, then the interpolator, listeners and renderer let go of
// their pointers into this object, and the cameras are deleted last.
CameraManager::~CameraManager() {
    Stop();
    StopSmoothing();
    ReleaseListeners();
    ReleaseRendererViews();
    for (int v = 0; v < kMaxViews; ++v) {
        delete chase_[v];
        delete death_[v];
    }
    delete free_;
    delete map_;
}

// Stops the task before starting it under the new priority and group, so it is not scheduled
// twice. networkGroup has no effect when networked is false.
void CameraManager::StartTask(bool networked, int networkGroup) {
    Stop();
    priority_ = networked ? kNetworkPriority : kLocalPriority;
    group_ = networked ? networkGroup : kLocalGroup;
    Start(priority_, group_);
    // The interpolator starts again with the first sample: then the schedules
    // of the world whose ticks placed the view are the active ones.
    StopSmoothing();
}

// The null view clears the stored samples along with their view and camera pointers, so that none
// outlives the manager.
void CameraManager::StopSmoothing() {
    CameraInterpolator& smoother = CameraInterpolator::Get();
    smoother.Store(nullptr, nullptr);
    smoother.Stop();
}

// Stores one sample per active view, provided all three network tests allow it. When one does not,
// nothing is stored and a running interpolator is left running.
void CameraManager::StoreSmoothingSamples() {
    if (!NetIsViewSmoothing() || NetForbidsViewInterpolation() || !NetIsFramesNewestTick()) return;
    CameraInterpolator& smoother = CameraInterpolator::Get();
    for (int v = 0; v < viewCount_; ++v) smoother.Store(&views_[v], CurrentCamera(v));
    // Started after the samples are in, so its first run already has something to work from.
    if (!smoother.IsRunning()) smoother.Start(CameraInterpolator::kPriority, CameraInterpolator::kGroup);
}

void CameraManager::AcquireListeners(int n) {
    for (int v = 0; v < n && v < kMaxViews; ++v) {
        // A slot that already has a listener keeps it, so a repeated call does not acquire a
        // second one or count it twice.
        if (listeners_[v] != nullptr) continue;
        Snd::Listener* l = Snd::AcquireListener();
        listeners_[v] = l;
        if (l == nullptr) continue;
        l->flags_ |= Snd::Listener::kEnabled;
        ++Snd::g_enabledListeners;
        // The listener is given addresses in this manager's arrays, so PlaceListener has only to
        // write the arrays. Position and probe position share one vector.
        l->position_ = &listenerPosition_[v];
        l->probe_position_ = &listenerPosition_[v];
        l->front_ = &listenerFront_[v];
        l->top_ = &listenerTop_[v];
        l->velocity_ = &listenerVelocity_[v];
    }
}

void CameraManager::ReleaseListeners() {
    for (Snd::Listener*& l : listeners_) {
        if (l == nullptr) continue;
        // Balances the increment in AcquireListeners. The flag is read before Reset touches the
        // listener.
        if (l->IsEnabled()) --Snd::g_enabledListeners;
        l->Reset();
        l = nullptr;
    }
}

// Takes the networked priority without asking NetIsViewSmoothing, and group 1 where the
// constructor uses group 2.
void CameraManager::Restart() { StartTask(true, kRestartGroup); }

// Rebuilds the listeners and renderer views from nothing and puts the projection of both views
// back to the defaults. Matrices, zoom and current cameras are kept.
void CameraManager::SetViewCount(int n) {
    n = n == 2 ? 2 : 1;
    if (n == viewCount_) return;
    viewCount_ = n;
    ReleaseListeners();
    ReleaseRendererViews();
    AcquireListeners(n);
    const float aspect = GetScreenAspect();
    for (int v = 0; v < kMaxViews; ++v) {
        ViewCamera& c = views_[v];
        c.active = v < n;
        c.nearDistance = kNearDistance;
        c.farDistance = kFarDistance;
        c.fieldOfView = kDefaultFieldOfView;
        // The aspect is height over width, so a view of half the height has half the aspect: 0.75
        // becomes 0.375.
        c.aspect = n == 2 ? aspect * 0.5f : aspect;
        c.sceneOn = false;
        // With two views the screen is split into rows: view 0 covers y 0 to 0.5 and view 1 covers
        // 0.5 to 1, both at full width.
        const float y = (n == 2 && v == 1) ? 0.5f : 0.0f;
        const float h = n == 2 ? 0.5f : 1.0f;
        c.viewport[0] = 0.0f;
        c.viewport[1] = y;
        c.viewport[2] = 1.0f;
        c.viewport[3] = h;
        // Done before AddView, so the renderer receives a camera that already has its projection.
        // An inactive view is synced too but gets no renderer view.
        SyncRenderCamera(c);
        if (!c.active) continue;
        // A view the renderer draws; its scene stays off until the cameras run.
        rendererView_[v] = AddView(c.viewport, &c.renderCamera);
        if (rendererView_[v] >= 0) SetViewSceneEnabled(rendererView_[v], false);
    }
}

// Setting each id back to -1 makes a second call do nothing.
void CameraManager::ReleaseRendererViews() {
    for (int& id : rendererView_) {
        if (id >= 0) RemoveView(id);
        id = -1;
    }
}

void CameraManager::SetViewsEnabled(bool enabled) {
    viewsEnabled_ = enabled;
    for (int v = 0; v < viewCount_; ++v) {
        views_[v].sceneOn = enabled;
        if (rendererView_[v] >= 0) SetViewSceneEnabled(rendererView_[v], enabled);
    }
}

// The view index is not checked here, so callers must pass a valid one. The result is null when
// that camera could not be allocated. The free and map cameras are single objects, and only view 0
// is ever switched to them.
GameCamera* CameraManager::CurrentCamera(int view) const {
    switch (current_[view]) {
        case Current::Chase: return chase_[view];
        case Current::Free: return free_;
        case Current::Death: return death_[view];
        case Current::Map: return map_;
    }
    return nullptr;
}

bool CameraManager::Run(float dt) {
    // While frozen, the views, listeners, regions and samples all stay as they are; the method
    // still returns true, as it does after a normal run.
    if (NetIsCameraFrozen()) return true;
    // Once per run and ahead of the loop, because PlaceListener then tests the rumble regions for
    // each view.
    UpdateRumbleRegions(dt);
    for (int v = 0; v < viewCount_; ++v) {
        // Lets code called during the update ask which view is being run; outside the loop the
        // answer is 0.
        currentView_ = v;
        GameCamera* camera = CurrentCamera(v);
        if (camera == nullptr) continue;
        camera->Update(dt);
        // Writes views_[v], which SyncRenderCamera and PlaceListener read, so it has to come
        // before both.
        camera->ApplyToRenderCamera(views_[v], dt);
        SyncRenderCamera(views_[v]);
        camera->BindView(v);
        PlaceListener(v, dt);
    }
    currentView_ = 0;
    // Comes after the loop, so the samples hold the placements of this tick.
    StoreSmoothingSamples();
    return true;
}

// The defaults set here apply with a step of 0 or without a chase target that has an object: the
// listener sits at the camera with fixed axes, no velocity and mode 1.
void CameraManager::PlaceListener(int v, float dt) {
    const Matrix4& camera = views_[v].matrix;
    Trackable* target = current_[v] == Current::Chase ? GetChaseTarget(v) : nullptr;
    GameObject* object = target != nullptr ? target->GetEntity() : nullptr;
    Vector3 position = camera.Row(3), front(0, 0, 1), top(0, 1, 0), velocity(0, 0, 0);
    int mode = 1;
    if (dt != 0.0f && object != nullptr) {
        velocity = object->GetVelocity();
        const bool firstPerson = IsFirstPersonView(v);
        const Vector3 at = object->GetCurrentMatrix().Row(3);
        if (firstPerson) position = at;
        // The trigger regions are tested at the object's position, not at the camera's or the
        // listener's.
        TestTriggerRegions(object->GetTeam(), at, TeamReinforcementRatio(object->GetTeam()));
        // Rumble is limited to an object controlled by a player of this machine: both the player
        // index and its local index must be 0 or more.
        const Controllable* c = target->GetControllable();
        if (c != nullptr && c->GetPlayerIndex() >= 0 && GetLocalPlayerIndex(c->GetPlayerIndex()) >= 0)
            TestRumbleRegions(camera, v);
        Vector3 forward = camera.Row(2);
        if (D3DXVec3LengthSq(&forward) > 1e-12f) D3DXVec3Normalize(&forward, &forward);
        // Moves the listener ahead along the view direction: 2 units from the camera, or 7 from
        // the object in first person. A camera at (0, 5, -10) looking along +z puts it at (0, 5,
        // -8).
        position += forward * (firstPerson ? kListenerAheadFirstPerson : kListenerAhead);
        front = forward;
        top = camera.Row(1);
        mode = firstPerson ? 0 : 1;
    }
    // Nothing non-finite reaches the listener: the last placement stays.
    if (!IsFinite(position) || !IsFinite(front) || !IsFinite(top) || !IsFinite(velocity)) return;
    listenerPosition_[v] = position;
    listenerFront_[v] = front;
    listenerTop_[v] = top;
    listenerVelocity_[v] = velocity;
    listenerMode_[v] = mode;
}

// Views are tried in order and the first match wins; when none sees the point, *view is left
// untouched.
bool CameraManager::IsPointInAnyView(float radius, float range, const Vector3& point, int* view) const {
    for (int v = 0; v < viewCount_; ++v) {
        const RedCamera& camera = views_[v].renderCamera;
        float size = 0.0f;
        camera.GetBoundingSphere(nullptr, &size);
        // With a far distance of 120 and a range of 20, a size of 2 gives a limit of 36, while a
        // size of 15 gives 140 and is cut to 120.
        const float limit = std::min(camera.GetFar(), size * 8.0f + range);
        // For a sphere every result but -1 counts as seen, so one that is partly inside passes; a
        // point needs exactly 1.
        const bool seen = radius > 0.0f ? camera.ClassifySphere(point, radius, limit) != -1
                                        : camera.IsPointInFrustum(point, limit) == 1;
        if (!seen) continue;
        if (view != nullptr) *view = v;
        return true;
    }
    return false;
}

Snd::Listener* CameraManager::GetListener(int view) const {
    return ValidView(view, kMaxViews) ? listeners_[view] : nullptr;
}
const Vector3& CameraManager::GetListenerPosition(int view) const {
    // A reference has to refer to something, so a bad index gets view 0's position.
    return listenerPosition_[ValidView(view, kMaxViews) ? view : 0];
}
int CameraManager::GetListenerMode(int view) const { return ValidView(view, kMaxViews) ? listenerMode_[view] : 1; }
void CameraManager::SetWeaponView(int view, uint32_t weaponView) {
    if (ValidView(view, kMaxViews)) weaponViews_[view] = weaponView;
}
uint32_t CameraManager::GetWeaponView(int view) const { return ValidView(view, kMaxViews) ? weaponViews_[view] : 0u; }

// Places the views without calling Update, so the cameras do not advance, and neither listeners
// nor samples are touched.
void CameraManager::ApplyViews() {
    for (int v = 0; v < viewCount_; ++v)
        if (GameCamera* camera = CurrentCamera(v)) {
            camera->ApplyToRenderCamera(views_[v], 0.0f);
            SyncRenderCamera(views_[v]);
        }
}

// Without a view index the shake goes to view 0, and whether it found room is not reported.
void CameraManager::AddShake(float strength, float duration) {
    if (chase_[0] != nullptr) chase_[0]->AddShake(strength, duration);
}

bool CameraManager::AddShake(int view, float strength, float duration) {
    return view >= 0 && view < viewCount_ && chase_[view] != nullptr && chase_[view]->AddShake(strength, duration);
}

void CameraManager::ClearShakes() {
    for (ChaseCamera* c : chase_)
        if (c != nullptr) c->ClearShakes();
}

void CameraManager::UseChaseCamera() {
    for (Current& c : current_) c = Current::Chase;
}

void CameraManager::UseFreeCamera() {
    // The free camera starts from where view 0 stands, so the switch is no cut and the samples can
    // stay.
    if (free_ != nullptr) free_->SetMatrix(views_[0].matrix);
    current_[0] = Current::Free;
}

void CameraManager::UseMapCamera() {
    if (map_ != nullptr) map_->SetMatrix(Matrix4::Identity());
    current_[0] = Current::Map;
    // The map camera starts from the identity matrix, far from the old view in general, so
    // blending between the two must not be drawn.
    CameraInterpolator::Get().Forget(&views_[0]);
}

bool CameraManager::IsChaseCameraCurrent(int view) const {
    return ValidView(view, kMaxViews) && current_[view] == Current::Chase;
}
bool CameraManager::IsFreeCameraCurrent(int view) const {
    return ValidView(view, kMaxViews) && current_[view] == Current::Free;
}
bool CameraManager::IsDeathCameraCurrent(int view) const {
    return ValidView(view, kMaxViews) && current_[view] == Current::Death;
}

void CameraManager::SetViewTarget(Trackable* trackable, int view) {
    if (!ValidView(view, viewCount_) || chase_[view] == nullptr) return;
    // Setting the same target again keeps the smoothed distance and the samples. A different one
    // starts at the full distance, not at the fraction an obstacle left for the old target.
    if (chase_[view]->GetTarget() != trackable) {
        smoothed_[view] = 1.0f;
        CameraInterpolator::Get().Forget(&views_[view]);
    }
    chase_[view]->SetTarget(trackable);
    // A new target ends a death camera's watch.
    if (current_[view] == Current::Death) current_[view] = Current::Chase;
}

void CameraManager::SetViewTargetBlended(Trackable* trackable, int view, Character* killer) {
    // Requires the chase camera to be current, so a second call during a death camera's watch does
    // nothing and the first blend goes on.
    if (!ValidView(view, viewCount_) || current_[view] != Current::Chase || death_[view] == nullptr) return;
    death_[view]->Blend(trackable, killer, chase_[view]->GetMatrix());
    current_[view] = Current::Death;
}

Trackable* CameraManager::GetChaseTarget(int view) const {
    return ValidView(view, kMaxViews) && chase_[view] != nullptr ? chase_[view]->GetTarget() : nullptr;
}

// Answers null once the death camera is no longer current, even if it still holds a target;
// GetChaseTarget has no such condition.
Trackable* CameraManager::GetDeathTarget(int view) const {
    return ValidView(view, kMaxViews) && death_[view] != nullptr && current_[view] == Current::Death
               ? death_[view]->GetTarget()
               : nullptr;
}

void CameraManager::DropTrackable(const Trackable* trackable) {
    if (trackable == nullptr) return;
    // Goes over both views, not just the active ones, and asks the death cameras directly, so that
    // a camera not in use does not keep a pointer to the departing object.
    for (int v = 0; v < kMaxViews; ++v) {
        if (chase_[v] != nullptr && chase_[v]->GetTarget() == trackable) chase_[v]->SetTarget(nullptr);
        if (death_[v] != nullptr && death_[v]->GetTarget() == trackable) death_[v]->ClearTarget();
    }
}

float CameraManager::SmoothDistance(int view, float value, float step) {
    // A non-finite value leaves the state alone and returns the last smoothed fraction; for a bad
    // view the value comes back unchanged.
    if (!ValidView(view, kMaxViews) || !std::isfinite(value)) return ValidView(view, kMaxViews) ? smoothed_[view] : value;
    float& d = smoothed_[view];
    // From 0.5 with a step of 0.1: 0.3 is taken at once, 0.6 is within the 0.15 gap and leaves
    // 0.5, and 0.8 rises to 0.575. The gap stops small changes from moving the camera back and
    // forth; 1.0 is exempt, or a fraction of 0.9 could not return to full distance.
    if (value < d)
        d = value;
    else if (value == 1.0f || value > d + kRiseGap)
        d = std::min(value, d + kRise * step);
    return d;
}

float CameraManager::GetNearDistance(int view) const {
    return ValidView(view, kMaxViews) ? views_[view].nearDistance : kNearDistance;
}

Vector3 CameraManager::GetViewVelocity(int view) const {
    Vector3 v(0, 0, 0);
    if (!ValidView(view, viewCount_)) return v;
    if (const GameCamera* camera = CurrentCamera(view)) camera->GetVelocity(&v);
    return v;
}

bool CameraManager::GetViewPosition(int view, Vector3* out) const {
    if (!ValidView(view, viewCount_) || out == nullptr) return false;
    // Before the cameras have run, a view is where the object it follows stands.
    Trackable* target = GetDeathTarget(view) != nullptr ? GetDeathTarget(view) : GetChaseTarget(view);
    const GameObject* entity = target != nullptr ? static_cast<const Trackable*>(target)->GetEntity() : nullptr;
    // An identity matrix is taken to mean that the view has not been placed. Without an object to
    // stand in for it there is no position, and *out is not written.
    if (D3DXMatrixIsIdentity(&views_[view].matrix)) {
        if (entity == nullptr) return false;
        *out = entity->GetCurrentMatrix().Row(3);
        return true;
    }
    *out = views_[view].matrix.Row(3);
    return true;
}

const ViewCamera* CameraManager::GetViewCamera(int view) const {
    return ValidView(view, kMaxViews) ? &views_[view] : nullptr;
}
ViewCamera* CameraManager::GetViewCamera(int view) { return ValidView(view, kMaxViews) ? &views_[view] : nullptr; }
RedCamera* CameraManager::GetRenderCamera(int view) {
    return ValidView(view, kMaxViews) ? &views_[view].renderCamera : nullptr;
}

void CameraManager::AddShot(const Quaternion& rotation, const Vector3& position) {
    if (shotCount_ >= kMaxShots || !IsFinite(position)) return;
    // A shot's frame is a rotation: the quaternion is normalised; one of no length is skipped.
    const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                   rotation.w * rotation.w);
    // The negated comparison also catches NaN, and the second test catches a length that
    // overflowed to infinity. A rotation of (0, 0, 0, 2) passes and is stored as (0, 0, 0, 1).
    if (!(length > 1e-6f) || !std::isfinite(length)) return;
    shotRotations_[shotCount_] =
        Quaternion(rotation.x / length, rotation.y / length, rotation.z / length, rotation.w / length);
    shotPositions_[shotCount_] = position;
    ++shotCount_;
}

void CameraManager::PlaceRandomShot(int view) {
    if (shotCount_ == 0 || !ValidView(view, viewCount_)) return;
    int pick;
    // One or two shots are taken in turn, so two give 0, 1, 0, 1. The remainder keeps the index in
    // range even if the last pick came from a manager with more shots.
    if (shotCount_ < 3) {
        pick = (s_lastShot + 1) % shotCount_;
    } else {
        pick = static_cast<int>(RandomNext() % static_cast<uint32_t>(shotCount_));
        // Draws again while the pick repeats the last shot. The limit of 16 bounds the loop, and
        // the step to the next index then rules out a repeat: 4 of 5 shots becomes 0.
        for (int i = 0; i < 16 && pick == s_lastShot; ++i)
            pick = static_cast<int>(RandomNext() % static_cast<uint32_t>(shotCount_));
        if (pick == s_lastShot) pick = (pick + 1) % shotCount_;
    }
    if (pick < 0) pick = 0;
    s_lastShot = pick;
    PlaceShot(view, pick);
}

// Shows the shot added most recently and leaves s_lastShot alone, so the random sequence is
// unaffected.
void CameraManager::PlaceLastShot(int view) {
    if (shotCount_ == 0 || !ValidView(view, viewCount_)) return;
    PlaceShot(view, shotCount_ - 1);
}

void CameraManager::PlaceShot(int view, int shot) {
    views_[view].matrix = FrameOf(shotRotations_[shot], shotPositions_[shot]);
    // The current camera starts from the shot, so that its next run (a chase
    // camera without a target keeps its matrix) leaves the view there.
    if (GameCamera* camera = CurrentCamera(view)) camera->SetMatrix(views_[view].matrix);
    // Brings the renderer camera to the shot now, without waiting for the next run.
    SyncRenderCamera(views_[view]);
    // A cut: the view is not drawn on the way there.
    CameraInterpolator::Get().Forget(&views_[view]);
}

int CameraManager::GetLastShotIndex() { return s_lastShot; }

ChaseCamera* CameraManager::GetChaseCamera(int view) const { return ValidView(view, kMaxViews) ? chase_[view] : nullptr; }
DeathCamera* CameraManager::GetDeathCamera(int view) const { return ValidView(view, kMaxViews) ? death_[view] : nullptr; }

CameraManager* CreateCameraManager(int viewCount) {
    // The old manager goes first, so its listeners and renderer views are free before the new one
    // asks for its own. The result is null when the allocation fails.
    delete s_cameraManager;
    s_cameraManager = new (std::nothrow) CameraManager(viewCount);
    return s_cameraManager;
}

void DestroyCameraManager() {
    delete s_cameraManager;
    s_cameraManager = nullptr;
}

CameraManager* GetCameraManager() { return s_cameraManager; }

void RestartCameraManager() {
    if (s_cameraManager != nullptr) s_cameraManager->Restart();
}
