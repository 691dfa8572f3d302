/*
 * Once a run, projects a point far along the aim of one view's controlled object through that
 * view's camera and sends the screen height it lands on to the layouts, as one event per weapon
 * slot. A single thread object does this: CreateReticuleDisplay makes it, InitView ties it to a
 * view and starts it, DestroyReticuleDisplay ends it. Follow settles on_ before its other tests,
 * so on_ can be true in a run that sends nothing, and the layouts then keep the last height they
 * got.
 */
#include "Source/hud/ReticuleDisplay.h"

#include <cmath>
#include <new>

#include "Source/control/CameraManager.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/HudGameEventCatalogue.h"
#include "Source/hud/PausedDisplays.h"
#include "Source/hud/ViewCharacter.h"
#include "Source/net/NetDisplayServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameObject.h"

namespace {
ReticuleDisplayThread* s_reticule = nullptr;
constexpr float kAimReach = 1024.0f;
}  // namespace

Controllable* GetViewControlledObject(int viewIndex) {
    Character* c = GetViewCharacter(viewIndex);
    return c != nullptr ? c->GetControllable() : nullptr;
}

ReticuleDisplayThread* ReticuleDisplayThread::Get() { return s_reticule; }

void CreateReticuleDisplay() {
    // An earlier display is deleted first, so a second call replaces it. When the allocation
    // fails, Get() returns null.
    DestroyReticuleDisplay();
    s_reticule = new (std::nothrow) ReticuleDisplayThread;
}

void DestroyReticuleDisplay() {
    delete s_reticule;
    s_reticule = nullptr;
}

void ReticuleDisplayThread::InitView(int viewIndex) {
    viewIndex_ = viewIndex;
    if (IsNetworkGame())
        Thread::Start(-101, 1);
    else
        Thread::Start(-1, 0);
}

bool ReticuleDisplayThread::Run(float) {
    if (Character* c = GetViewCharacter(viewIndex_)) Follow(c);
    return true;
}

[[gnu::noinline]] void ReticuleDisplayThread::Follow(Character* c) {
    Controllable* controlled = c->GetControllable();
    CameraManager* cameras = GetCameraManager();
    const GameObject* entity = controlled != nullptr ? controlled->GetEntity() : nullptr;
    // The chase camera must be following this very object. A true result also proves controlled
    // and cameras non-null, which the code below relies on.
    on_ = entity != nullptr && entity->IsActive() && cameras != nullptr && cameras->IsChaseCameraCurrent(viewIndex_) &&
          cameras->GetChaseTarget(viewIndex_) == static_cast<Trackable*>(controlled);
    if (!on_) return;
    // A class with aimerFlag1 set takes the aim from the character's unit; without a unit the
    // controlled object's own aim is used.
    const Controllable* source = controlled;
    if (const ControllableClass* cls = controlled->GetControllableClass();
        cls != nullptr && cls->aimerFlag1 && c->GetUnit() != nullptr)
        source = c->GetUnit();
    // From origin (0, 2, 0) along (0, 0, -1) this gives (0, 2, -1024).
    const Vector3 aim = source->GetAimOrigin() + source->GetAimDirection() * kAimReach;
    const ViewCamera* view = cameras->GetViewCamera(viewIndex_);
    if (view == nullptr) return;
    Vector3 inView, projected;
    D3DXVec3TransformCoord(&inView, &aim, &view->renderCamera.GetViewMatrix());
    view->renderCamera.ProjectPoint(&projected, inView);
    // The aim point lies far beyond the far plane, where the depth leaves -1..1 but the height is right; a
    // point at or behind the eye (depth outside -1..1 too, the height flipped) or no number keeps the last position.
    if (!(inView.z < 0.0f) || !std::isfinite(projected.y) || !std::isfinite(projected.z)) return;
    const HUD::ElementMap* map = HUD::ElementMap::FindForPlayer(viewIndex_);
    if ((map != nullptr && map->GetMode() == 1) || IsGamePaused() || viewIndex_ != 0) return;
    // Turns the projection's -1..1 into the layouts' 0..1: 0 becomes 0.5 and -0.5 becomes 0.25.
    const float y = 0.5f * projected.y + 0.5f;
    for (int weaponSlot = 0; weaponSlot < 2; ++weaponSlot)
        FireHudVector(GetHudPlayerEvent(kHudWeapon1ReticulePosition + weaponSlot * kHudWeaponEventCount), 0.5f, y, 0.0f);
}

void ReticuleDisplay::SetPaused(int view, bool show) { NotePausedDisplay(PausedDisplaysRecord::kReticule, view, show); }
