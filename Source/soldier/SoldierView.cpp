// The soldier as a view target: its eye and chase camera (blended between postures), field of view, zoom,
// weapon view, visibility to a player's view, the motion blur of its player's view, and the local-player
// queries.
#include "Source/soldier/EntitySoldier.h"

#include <algorithm>
#include <cmath>

#include "Source/control/CameraServices.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/CameraSettings.h"
#include "Source/objects/Character.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "base/SinCosTable.h"
#include "base/VectorMath.h"

namespace {

constexpr float kEyeBack = 0.3f;
constexpr float kEyeBackZoomed = 0.6f;
constexpr float kHoverBlur = 0.8f;
constexpr float kZoomBlur = 0.6f;
constexpr float kProneRate = 0.5f;
constexpr float kDeadRotationRate = 0.1f;
constexpr uint8_t kControlThrownView = 0x80;   // first person suspended while thrown
constexpr uint8_t kControlBodyShown = 0x40;
constexpr uint32_t kWeaponViewRepair = 1u;

// The eye by posture (stand, crouch, prone) in the soldier's frame.
const Vector3 kEyeOffsets[3] = {Vector3(0.06f, 1.7f, 0.0f), Vector3(-0.1f, 1.2f, 0.0f), Vector3(0.06f, 0.6f, 0.4f)};

// A frame along `aim` at `eye`, set back along the aim.
void EyeFrame(Matrix4* out, const Vector3& aim, const Vector3& up, const Vector3& eye, bool zoomed) {
    // The frame's forward is the negated aim, so the camera looks along its negative third axis.
    // Moving the origin against the aim then sets the eye back by 0.3, or 0.6 when zoomed.
    MakeFrameFromForward(out, -aim, up, eye);
    out->Row(3) = out->Row(3) - aim * (zoomed ? kEyeBackZoomed : kEyeBack);
    out->m[3][3] = 1.0f;
}

}  // namespace

// The tests are ranked: death or being thrown rules first person out, a zoomed weapon that zooms
// in first person forces it, and only then does the player's view decide. Without a view the
// answer is false.
bool EntitySoldier::LooksInFirstPerson() const {
    if (!IsAlive() || (controlFlags_ & kControlThrownView) != 0) return false;
    if (aimRecord_.zoomStep == 1) {
        const Weapon* w = const_cast<EntitySoldier*>(this)->GetCurrentWeapon();
        if (w != nullptr && w->ZoomsInFirstPerson()) return true;
    }
    const PlayerView* view = GetView();
    return view != nullptr && view->IsFirstPerson();
}

// Picks the aim settings for the current stance and the one the eye is coming from, and how far
// the eye has moved between them. The settings lie in pairs per posture, plain then zoomed: prone
// (2) while zoomed is entry 5.
EntitySoldier::ViewBlend EntitySoldier::GetViewBlend() const {
    const int32_t zoom = aimRecord_.zoomStep == 1 ? 1 : 0;
    const int32_t p = Stance();
    const int32_t c = eyePosture_ >= 0 && eyePosture_ <= 3 ? eyePosture_ : p;
    ViewBlend b;
    b.to = &soldierClass_->PostureAim[2 * p + zoom];
    b.from = &soldierClass_->PostureAim[2 * c + zoom];
    // The larger posture number gives the time, so standing up from a crouch takes as long as
    // crouching down.
    const float d = p == c ? 0.0f : soldierClass_->GetPostureBlendTime(std::max(p, c));
    b.blending = d > eyeBlendTime_;
    // With a blend time of 0.4 and 0.1 elapsed the weight is 0.25. Once the time is used up, or
    // when both postures are equal, the weight is 1 and callers use the target settings alone.
    b.weight = b.blending ? eyeBlendTime_ / d : 1.0f;
    return b;
}

void EntitySoldier::ComputeViewMatrix(Matrix4* out) {
    if (out == nullptr) return;
    const Matrix4& m = GetCurrentMatrix();
    if (LooksInFirstPerson()) {
        EyeFrame(out, GetAimDirection(), m.Row(1), GetAimOrigin(), aimRecord_.zoomStep == 1);
        return;
    }
    const ViewBlend b = GetViewBlend();
    if (b.blending)
        CameraSettings::ComputeBlendedEyeMatrix(*b.to, b.weight, *b.from, out, m, GetAimDirection());
    else
        b.to->ComputeEyeMatrix(out, m, GetAimDirection());
}

// The aim is built from the body's matrix and the pitch, so the view kick shows in the camera. In
// a seat whose class lets the rider use weapons, the seat's aim is taken instead.
Vector3 EntitySoldier::GetCameraAim() const {
    const Character* character = GetCharacter();
    const Controllable* seat = character != nullptr ? character->GetVehicle() : nullptr;
    const ControllableClass* seatClass = seat != nullptr ? seat->GetControllableClass() : nullptr;
    if (seatClass != nullptr && seatClass->RiderUsesWeapons) return seat->GetAimDirection();
    float s, c;
    FastSinCos(aimPitch_ + viewKickOffset_, &s, &c);
    Vector3 aim;
    // The vector lies in the body's vertical plane: at pitch 0 it is (0, 0, 1), the body's
    // forward, and the matrix turns it into world space.
    TransformDirection(&aim, Vector3(0.0f, s, c), GetCurrentMatrix());
    return aim;
}

void EntitySoldier::ComputeCameraMatrix(Matrix4* out, int32_t viewIndex, float dt) {
    if (out == nullptr) return;
    const Matrix4& m = GetCurrentMatrix();
    const Vector3 aim = GetCameraAim();
    // A posture outside the table's three entries falls back to the standing eye.
    const Vector3 eye = Transform(kEyeOffsets[GetPosture() < 3 ? GetPosture() : 0], m);
    const bool spectating = IsNetworkGame() && GetSpectatedSlot(GetLocalPlayerSlot(viewIndex)) >= 0;
    // A dead or spectated soldier is shown by the chase camera even if its view is set to first
    // person.
    if (!IsAlive() || spectating || !LooksInFirstPerson()) {
        const ViewBlend b = GetViewBlend();
        // Both factors go to either chase camera: the first is halved in the prone state, the
        // second drops to a tenth once the soldier is dead.
        const float u = state_ == SoldierState::Prone ? kProneRate : 1.0f;
        const float v = IsAlive() ? 1.0f : kDeadRotationRate;
        if (b.blending)
            UpdateBlendedChaseCamera(*b.to, b.weight, *b.from, out, m, aim, dt, u, v, this);
        else
            UpdateChaseCamera(*b.to, this, out, m, aim, dt, u, v, this);
    } else {
        EyeFrame(out, aim, m.Row(1), eye, aimRecord_.zoomStep == 1);
        // The first-person view matrix is passed on only while not zoomed, and only for a local
        // player whose view is set to first person.
        if (aimRecord_.zoomStep == 0)
            if (const int32_t local = GetFirstPersonPlayerIndex(); local >= 0) SetFirstPersonViewMatrix(local, *out);
    }
    // In a network game UpdateView makes this request instead, so the two places do not both ask.
    if (!IsNetworkGame() && GetPlayerIndex() >= 0) RequestMotionBlur();
}

// The first source that applies wins, without adding up: a hover vehicle with class blur, then a
// magnifying zoomed weapon, then speed in the sprint, jump, jet jump or fall state.
float EntitySoldier::ComputeMotionBlur() {
    Character* character = GetCharacter();
    Controllable* seat = character != nullptr ? character->GetVehicle() : nullptr;
    if (GameObject* vehicle = seat != nullptr ? seat->GetEntity() : nullptr;
        vehicle != nullptr && vehicle->IsKindOf(EntityHover::kTypeId) &&
        static_cast<const EntityHover*>(vehicle)->GetClassBlur() > 0.0f)
        return kHoverBlur;
    if (aimRecord_.zoomStep == 1)
        if (const Weapon* w = GetCurrentWeapon(); w != nullptr && w->GetZoomFactor() > 1.0f) return kZoomBlur;
    const EntitySoldierClass& cls = *soldierClass_;
    const bool moving = state_ == SoldierState::Sprint || state_ == SoldierState::Jump ||
                        state_ == SoldierState::JetJump || state_ == SoldierState::Fall;
    if (!(cls.SprintBlur > 0.0f) || !moving) return 0.0f;
    const float run = cls.MaxSpeed;
    const float sprint = cls.StateSpeedScale[3] * cls.MaxSpeed;
    // Blur starts halfway between run and sprint speed. With a run of 6 and a sprint scale of 1.5
    // the sprint is 9 and the midpoint 7.5; a forward speed of 8.25 gives half of SprintBlur and 9
    // gives all of it. Faster movement, as in a fall, goes above it.
    const float mid = (run + sprint) * 0.5f;
    // Only the speed along the body's forward axis counts, so moving sideways or backwards adds no
    // blur.
    const float s = Dot(velocity_, GetCurrentMatrix().Row(2));
    if (!(sprint - mid > 0.0f) || !(s > mid)) return 0.0f;   // a sprint no faster than the run blurs nothing
    const float amount = (s - mid) / (sprint - mid) * cls.SprintBlur;
    return std::isfinite(amount) ? amount : 0.0f;
}

void EntitySoldier::RequestMotionBlur() {
    const int32_t local = GetLocalPlayerIndex();
    if (local < 0) return;
    // The earlier request is cancelled first, so blur ends as soon as the computed amount is 0.
    MotionBlurEffect::Cancel(local);
    if (const float amount = ComputeMotionBlur(); amount > 0.0f) MotionBlurEffect::Request(local, amount);
}

void EntitySoldier::UpdateView(float) {
    if (IsNetworkGame() && GetPlayerIndex() >= 0) RequestMotionBlur();
    // The first-person model follows the eye only while not zoomed.
    if (aimRecord_.zoomStep != 0 || !LooksInFirstPerson()) return;
    if (const int32_t local = GetLocalPlayerIndex(); local >= 0) {
        Matrix4 eye;
        ComputeViewMatrix(&eye);
        SetFirstPersonModelMatrix(local, eye);
    }
}

void EntitySoldier::GetFieldOfView(float* out, float) {
    if (out == nullptr) return;
    float fov = GetDefaultFieldOfView();
    if (IsAlive()) {
        const ControllableClass* cls = GetControllableClass();
        // The second field of view serves both first person and zooming; a dead soldier keeps the
        // default.
        const bool thirdPerson = aimRecord_.zoomStep == 0 && !LooksInFirstPerson();
        if (cls != nullptr) fov = thirdPerson ? cls->fieldOfView : cls->secondFieldOfView;
    }
    *out = std::isfinite(fov) && fov > 0.0f ? fov : GetDefaultFieldOfView();   // 0 or NaN: the default
}

void EntitySoldier::GetZoom(float* out) {
    if (out == nullptr) return;
    Weapon* w = GetCurrentWeapon();
    if (aimRecord_.zoomStep != 1 || w == nullptr || !IsAlive()) {
        *out = 1.0f;
        return;
    }
    const float zoom = w->GetZoom();
    // A value of -1 means no zoom has been recorded yet, so the first one does not clear the flag.
    // Later changes do, but only for local player 0.
    if (lastZoom_ != -1.0f && lastZoom_ != zoom && GetLocalPlayerIndex() == 0) ClearCameraUpdatedFlag(0);
    lastZoom_ = zoom;
    *out = zoom;
}

CameraSettings* EntitySoldier::GetCameraSettings() {
    return &soldierClass_->PostureAim[2 * Stance() + (aimRecord_.zoomStep == 1 ? 1 : 0)];
}

void EntitySoldier::GetWeaponView(uint32_t* out) {
    if (out == nullptr) return;
    *out = 0;
    if (!IsAlive()) return;
    // Every carried weapon is looked at, not just the current one, and one repair weapon is
    // enough.
    for (const Weapon* w : weapons_)
        if (w != nullptr && w->GetClass() != nullptr && w->GetClass()->IsKindOf(WeaponRepairClass::kTypeId)) {
            *out |= kWeaponViewRepair;
            return;
        }
}

// The order matters: a thrown, shown or dead body is visible before the rules that hide it are
// asked. After that, a zoomed first-person weapon hides the soldier from its camera's own player,
// and a passenger slot hides it from everyone.
bool EntitySoldier::IsVisibleTo(int32_t playerIndex) {
    if ((controlFlags_ & (kControlThrownView | kControlBodyShown)) != 0 || !IsAlive()) return true;
    if (aimRecord_.zoomStep == 1)
        if (const Weapon* w = GetCurrentWeapon();
            w != nullptr && w->ZoomsInFirstPerson() && ::GetLocalPlayerIndex(playerIndex) == GetCurrentCameraView())
            return false;
    Character* character = GetCharacter();
    if (const Controllable* seat = character != nullptr ? character->GetVehicle() : nullptr;
        seat != nullptr && seat->IsPassengerSlot())
        return false;
    return Trackable::IsVisibleTo(playerIndex);
}

void EntitySoldier::OnViewAttached(PlayerView* view, bool attached) {
    if (attached) {
        StopJetEffect();
        StopIdleJetEffect();
        if (GetLocalPlayerIndex() >= 0) {
            // The animator is released only if this soldier still owns it, so one that has passed
            // to another owner keeps that owner. The pointer is dropped either way.
            if (animator_ != nullptr && animator_->GetOwner() == this) animator_->SetOwner(nullptr);
            animator_ = nullptr;
        }
    }
    Trackable::OnViewAttached(view, attached);
}

bool EntitySoldier::ForcesThirdPerson() {
    // A channel may hold no weapon, so the slot number is checked before it is used as an index;
    // one melee weapon on any channel is enough.
    for (const int8_t slot : channelWeapon_)
        if (slot >= 0 && slot < kMaxWeapons && weapons_[slot] != nullptr && weapons_[slot]->IsMelee()) return true;
    return false;
}

// Yields -1 for a soldier without a player and on a machine that presents no local players, so
// callers test for a value of 0 or more.
int32_t EntitySoldier::GetLocalPlayerIndex() const {
    const int32_t player = GetPlayerIndex();
    if (player < 0 || !PresentsLocalPlayers()) return -1;
    return ::GetLocalPlayerIndex(player);
}

int32_t EntitySoldier::GetFirstPersonPlayerIndex() const {
    const int32_t local = GetLocalPlayerIndex();
    const PlayerView* view = GetView();
    return local >= 0 && view != nullptr && view->IsFirstPerson() ? local : -1;
}
