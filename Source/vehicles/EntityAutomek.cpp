// The robot unit's life: construction with its weapons, threads, initialisation, the per-frame update (removal
// heights, charge and detonation states, energy, death, weapon cycling, zoom and view, inputs, movement, aim),
// death and removal, controllers and the AI's steering, cameras and display.
#include "Source/vehicles/EntityAutomek.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/Reflections.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMobileController.h"
#include "Source/ai/UnitSteeringServices.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/hud/HudMapServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetInputServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/CappedPool.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/vehicles/EntityAutomekClass.h"
#include "Source/vehicles/VehicleEffects.h"
#include "Source/vehicles/VehicleNetDisplay.h"
#include "Source/vehicles/VehicleSeats.h"
#include "Source/vehicles/VehicleWeapons.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/Weapon.h"
#include "base/Log.h"
#include "base/VectorMath.h"

namespace {

CappedPool s_pool("EntityAutomek", sizeof(EntityAutomek));

constexpr float kAimRange = 512.0f;
constexpr uint32_t kAimRayMask = 154;
constexpr int32_t kAwardEnergy = 6;
// Upper limit of the noise radius, reached at a speed of 25.
constexpr float kNoiseLimit = 50.0f;

// Turns a NaN or infinite input into 0, so it cannot spread into the movement and steering sums.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

VehicleWeaponSlots SlotsOf(const EntityAutomekClass* c) {
    return VehicleWeaponSlots{c->aimerDescs, c->weaponClasses, c->weaponFlags, c->fireButton, c->weaponCount};
}

}  // namespace

void* EntityAutomek::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(EntityAutomek) ? s_pool.Allocate() : nullptr;
}

void EntityAutomek::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

uint32_t EntityAutomek::GetPoolInUse() { return s_pool.Pool().GetInUse(); }
MemoryPool& EntityAutomek::GetPool() { return s_pool.Pool(); }

// Returns null for a null class or a full pool. Activation comes last because it needs a fully
// constructed unit.
EntityAutomek* EntityAutomek::Create(EntityAutomekClass* cls, const EntityDesc& desc) {
    if (cls == nullptr || s_pool.IsFull()) return nullptr;
    EntityAutomek* unit = new (std::nothrow) EntityAutomek(cls, desc);
    if (unit == nullptr) return nullptr;
    ActivateNewUnit(*unit);
    return unit;
}

// ---- Construction and destruction ----

EntityAutomek::EntityAutomek(EntityAutomekClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_UNIT, nullptr), Controllable(cls, desc.characterIndex), class_(cls) {
    energy_ = EnergyBar::Create(&cls->energyLimits);
    if (energy_ != nullptr) energy_->AddRef();   // reference word 2
    // The unit is a seat of its own, so it goes into its own seat list; the destructor takes it
    // out again.
    GetSeatList().InsertHead(&GetSeatLink(), static_cast<Controllable*>(this));
    // Stands the unit upright by dropping the height part of its facing. A placement facing
    // straight up, (0, 1, 0), becomes (0, 0, 0) and falls back to (0, 0, 1). The negated
    // comparison also catches NaN.
    Vector3 forward(desc.placement.m[2][0], 0.0f, desc.placement.m[2][2]);
    if (!(Dot(forward, forward) > 1e-8f) || !IsFinite(forward)) forward = Vector3(0.0f, 0.0f, 1.0f);
    SetMatrix(MakeFrameFromUp(Vector3(0.0f, 1.0f, 0.0f), desc.placement.Row(3), forward));
    Vector3 eye;
    TransformPoint(&eye, GetMatrix(), cls->aimSettings.eyeOffset);
    // Gives the unit a valid aim before its weapons are built and before the first UpdateAim.
    SetAim(eye, GetMatrix().Row(2));
    if (!IsInScene()) AddToScene();
    BuildVehicleWeapons(SlotsOf(cls), this, &GameObject::GetMatrix(), cls->GetNameText(), aimers_, weapons_, activeWeapon_);
    MapAddTarget(this, true);
    // Remembered so that the destructor removes the map target just when one was added.
    mapTarget_ = true;
    ClearInput();
    NetRegisterObject(this);
    // The sounds are handed the addresses of this unit's position and velocity, so the destructor
    // stops them before those members go.
    for (int i = 0; i < 2; ++i) loopSounds_[i].Play(cls->loopSound[i], &GetPosition(), &velocity_);
}

EntityAutomek::~EntityAutomek() {
    // Threads stop first, so no update runs on a unit that is half torn down.
    StopThreads();
    DropChargeEffect();
    NetUnregisterObject(this);
    for (SoundInstance& s : loopSounds_) s.Stop();
    if (GetSeatLink().IsListed()) GetSeatList().Remove(&GetSeatLink());
    if (mapTarget_) MapRemoveTarget(this);
    mapTarget_ = false;
    DestroyVehicleWeapons(aimers_, weapons_);
    if (IsRegistered()) Unregister();
    ReleaseVehicleEnergy(energy_);
}

// ---- Threads and initialisation ----

void EntityAutomek::StartThreads() {
    Controllable::Start(0, 2);
    // A second thread, whose Run calls UpdateAfterCollision to record the pose for the network.
    postCollision_.Start(-15, 2);
    for (Aimer* a : aimers_)
        if (a != nullptr) a->StartChain();
}

void EntityAutomek::StopThreads() {
    postCollision_.Stop();
    Controllable::Stop();
}

bool EntityAutomek::PostCollision::Run(float dt) { return unit_->UpdateAfterCollision(dt); }

void EntityAutomek::Initialize() {
    GameObject::Initialize();
    for (Weapon* w : weapons_)
        if (w != nullptr) w->ApplyTeamBonus();
    // Each of the two channels selects its weapon; an index of -1 means the channel has none.
    for (int c = 0; c < 2; ++c)
        if (activeWeapon_[c] >= 0 && weapons_[activeWeapon_[c]] != nullptr) weapons_[activeWeapon_[c]]->Select(c, 0);
    if (!IsMultiplayerClient())
        CreateSeatControllers(*this);
    // Clears what an earlier charge or detonation left, so the unit begins active with no delay
    // pending.
    state_ = kActive;
    timer_ = 0.0f;
    DropChargeEffect();
}

// ---- Queries ----

void EntityAutomek::SetVelocity(const Vector3& v) {
    // A non-finite velocity is ignored and the previous one stays.
    if (IsFinite(v)) velocity_ = v;
}
float EntityAutomek::GetMaxSpeed() const { return class_->maxSpeed; }
float EntityAutomek::GetMaxStrafeSpeed() const { return class_->maxStrafeSpeed; }
float EntityAutomek::GetSlowTurnRate() const { return class_->slowTurnRate; }
// Null unless the unit is controlled by a player presented on this machine.
void* EntityAutomek::GetAimAssistRecord() {
    const int32_t slot = IsPlayerControlled() && PresentsLocalPlayers() ? ::GetLocalPlayerIndex(GetPlayerIndex()) : -1;
    return slot >= 0 ? GetPlayerAimAssistRecord(slot) : nullptr;
}
float EntityAutomek::GetNoiseRadius() const {
    // The radius is twice the speed: 10 gives 20, while 30 gives 60 and is cut to 50.
    const float r = 2.0f * std::sqrt(Dot(velocity_, velocity_));
    return std::isfinite(r) ? std::clamp(r, 0.0f, kNoiseLimit) : 0.0f;
}
int32_t EntityAutomek::GetWeaponCount() const { return class_->weaponCount; }
int32_t EntityAutomek::GetWeaponIndex(int32_t channel) const {
    return channel == 0 || channel == 1 ? activeWeapon_[channel] : -1;
}
void EntityAutomek::SetWeaponIndex(int32_t index, int32_t channel) {
    // -1 empties the channel. An accepted index may still name an empty slot, so users of
    // activeWeapon_ also test the weapon pointer.
    if ((channel == 0 || channel == 1) && index >= -1 && index < kMaxWeapons) activeWeapon_[channel] = index;
}
ControllableClass* EntityAutomek::GetControllableClass() { return class_; }
const ControllableClass* EntityAutomek::GetControllableClass() const { return class_; }
CameraSettings* EntityAutomek::GetCameraSettings() { return &class_->aimSettings; }

// -1 unless a local player controls the unit in first person; callers treat a negative slot as no
// first-person model to touch.
int32_t EntityAutomek::GetLocalViewSlot() const {
    if (!IsPlayerControlled() || !PresentsLocalPlayers() || !IsFirstPersonView(GetPlayerIndex())) return -1;
    return ::GetLocalPlayerIndex(GetPlayerIndex());
}

bool EntityAutomek::TurnsAtFullRate() const {
    // Units without a player turn at turnRate; a player without this input mode gets slowTurnRate.
    return !IsPlayerControlled() || IsPlayerInputModeSet(GetPlayerIndex());
}

// ---- Charge and detonation ----

void EntityAutomek::BeginCharge() {
    // A detonation under way cannot fall back to charging.
    if (state_ != kDetonating && state_ != kDetonated) state_ = kCharging;
}

// Starts a detonation and returns the state before the call. The first request wins: later ones
// change neither state nor timer. The delay runs after the blast, not before it. With a delay of 1
// and steps of 0.25, the next Update explodes the unit, and the fourth one after that brings the
// timer to 0 and removes it, provided a player still controls it.
int32_t EntityAutomek::RequestDetonation(float delay) {
    const int32_t previous = state_;
    if (state_ == kDetonating || state_ == kDetonated) return previous;
    state_ = kDetonating;
    timer_ = std::isfinite(delay) && delay > 0.0f ? delay : 0.0f;
    return previous;
}

void EntityAutomek::Explode() {
    if (class_->deathExplosion == nullptr) return;
    const DamageOwner& last = GetLastDamage();
    // The blast is credited to whoever damaged the unit last, with this unit's class passed along.
    DamageOwner owner(last.character, last.object, last.team, class_, nullptr, 1.0f);
    owner.handleId = last.handleId;
    owner.handleSlot = last.handleSlot;
    owner.ValidateObject();   // a gone attacker is no owner
    class_->deathExplosion->Explode(GetPosition(), owner);
}

void EntityAutomek::AttachChargeEffect() {
    if (NetShowsEffects()) AttachHeldEffect(chargeEffect_, class_->chargeEffect, this);
}

void EntityAutomek::DropChargeEffect() { RemoveHeldEffect(chargeEffect_); }

// ---- The frame ----

bool EntityAutomek::Update(float dt) {
    // A skipped update leaves inputs, timers and movement untouched. Further down, false is
    // returned just on the paths that called OnDestroyed.
    if (NetSkipObjectUpdate(this, dt)) return true;
    Controllable::Run(dt);
    // A bad step counts as no time passing, which keeps NaN out of the timer and the pitch.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    const bool client = IsMultiplayerClient();
    // Clients do not remove a fallen unit themselves; that is left to the machine in charge.
    if (!client && GetPosition().y < kLowestY) {
        OnDestroyed();   // silently: no explosion
        return false;
    }
    // The effect follows state_ on every update, so code that changes the state need not attach or
    // drop it.
    if (state_ == kCharging) AttachChargeEffect();
    else DropChargeEffect();
    // Fire inputs are used up in every state but kActive, so they start no shots while the unit
    // charges or detonates.
    if (state_ != kActive) {
        ConsumeInput(kInputFire0);
        ConsumeInput(kInputFire1);
    }
    if (state_ == kDetonating) {
        // Here the unit leaves the scene before its blast, whereas the death path below explodes
        // first.
        RemoveFromScene();
        if (IsRegistered()) Unregister();
        Explode();
        // Moving on at once makes the blast happen once; OnRemove also checks this state before
        // exploding.
        state_ = kDetonated;
        return true;
    }
    if (state_ == kDetonated) {
        timer_ = std::max(0.0f, timer_ - dt);
        // The delay holds the unit for its player; without one it is removed on the first update
        // after the blast. Clients just count down and wait.
        if (!client && (timer_ <= 0.0f || !IsPlayerControlled())) {
            OnDestroyed();
            timer_ = 0.0f;
            return false;
        }
        return true;
    }
    if (energy_ != nullptr) {
        UpdateEnergy(dt);
        // Running out of energy has just requested a detonation. The rest of this frame is skipped
        // and the next Update explodes the unit.
        if (state_ == kDetonating) return true;
    }
    if (!IsAlive()) {
        if (client) return true;
        // The explosion needs the position and last damage, so it precedes the removal.
        // OnDestroyed then sets destroyed_, which stops OnRemove from exploding the unit again.
        Explode();
        if (IsRegistered()) Unregister();
        RemoveFromScene();
        OnDestroyed();
        return false;
    }
    if (!client && state_ == kActive) UpdateContainer();
    Regenerate(dt);
    if (state_ != kCharging) CycleWeapons();
    if (IsPlayerControlled()) UpdateViewButtons(dt);
    float forward = Finite(GetForwardAxis()), strafe = Finite(GetStrafeAxis());
    const float turn = Finite(GetYawInput()), look = Finite(GetPitchInput());
    Weapon* w0 = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr;
    // With such a weapon the forward axis drives the zoom in UpdateViewButtons, so it must not
    // move the unit as well.
    const bool continuousZoom = zoomed_ && w0 != nullptr && w0->GetZoomRate() > 0.0f;
    if (continuousZoom || state_ == kCharging) forward = 0.0f;
    if (state_ == kCharging) strafe = 0.0f;
    float rate = TurnsAtFullRate() ? class_->turnRate : class_->slowTurnRate;
    // Zoom slows turning: a rate of 2 with a divisor of 4 becomes 0.5. A divisor of 0 or less
    // leaves the rate alone.
    if (zoomed_ && w0 != nullptr && w0->GetZoomTurnDivisor() > 0.0f) rate /= w0->GetZoomTurnDivisor();
    const float pitch = pitch_ + rate * look * dt;
    // A non-finite result keeps the old pitch; others are held within the class's limits.
    if (std::isfinite(pitch)) pitch_ = std::clamp(pitch, class_->pitchMin, class_->pitchMax);
    UpdateMovement(dt, forward, strafe, turn);
    // Runs after the pitch and movement steps because it builds the aim from pitch_ and the
    // current matrix.
    UpdateAim();
    for (int i = 0; i < 2; ++i) {
        loopSounds_[i].Update(class_->loopSound[i], &GetPosition(), &velocity_);
        // Starts a loop again once it is no longer active.
        if (!loopSounds_[i].IsActive()) loopSounds_[i].Play(class_->loopSound[i], &GetPosition(), &velocity_);
    }
    return true;
}

// The sign of the class's energyRate decides the mode: zero or more recharges, a negative rate
// drains until the unit detonates. The caller has checked that energy_ exists.
void EntityAutomek::UpdateEnergy(float dt) {
    if (state_ != kActive && state_ != kCharging) return;
    const float rate = class_->energyRate;
    if (rate >= 0.0f) {
        float k = 1.0f;
        if (Character* ch = GetCharacter(); ch != nullptr && ch->GetAwards() != nullptr && ch->GetAwards()->IsAwardActive(kAwardEnergy))
            k = 1.5f;
        energy_->Recharge(rate * k * dt);
        return;
    }
    energy_->Consume(-rate * dt);
    // An empty bar detonates the unit and holds it for up to one second after the blast.
    if (energy_->GetValue() <= 0.0f) RequestDetonation(1.0f);
}

void EntityAutomek::UpdateContainer() {
    Controllable* container = GetOccupant();
    // Nothing to leave when there is no occupant or the unit occupies itself.
    if (container == nullptr || container == this) return;
    const uint32_t exit = GetInput(kInputUse);
    // Both bits must be set, so a fresh press counts and a held button does not. A running effect
    // timer also forces the exit.
    const bool leave = (exit & (kButtonDown | kButtonChanged)) == (kButtonDown | kButtonChanged) || GetEffectTimer() > 0.0f;
    // Remote control is handled first: ending it returns control without anyone leaving a vehicle.
    if (leave && GetControlKind() == kControlRemote) {
        container->EndRemoteControl();
        return;
    }
    if (leave && IsVehicleKind()) {
        // A rider who is still controlling something remotely gives that up before leaving.
        if (container->GetCharacter() != nullptr && container->GetCharacter()->GetRemoteControlled() != nullptr)
            container->EndRemoteControl();
        container->LeaveVehicle(true, true);
        return;
    }
    // With no exit asked for, a positive value on input 0 or 1 ends remote control too.
    if (GetControlKind() == kControlRemote && (GetInputValue(0) > 0.0f || GetInputValue(1) > 0.0f)) container->EndRemoteControl();
}

void EntityAutomek::CycleWeapons() {
    // A true result drops the zoom, which was set through the earlier weapon of channel 0.
    if (CycleVehicleWeapons(*this, SlotsOf(class_), weapons_, activeWeapon_, IsPlayerControlled() && PresentsLocalPlayers()))
        zoomed_ = false;
}

void EntityAutomek::UpdateViewButtons(float dt) {
    // First-person modes 1 and 2 of the class rule out switching the view.
    if (ButtonPressed(GetInput(kInputSlot6)) && CanToggleFirstPerson() && class_->firstPersonMode != 1 &&
        class_->firstPersonMode != 2 && GetView() != nullptr)
        ToggleFirstPerson(GetPlayerIndex());
    // A charging unit may still switch its view, but its zoom stays as it is.
    if (state_ == kCharging) return;
    Weapon* w = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr;
    // A factor of 1 or less means no zoom; the negated test treats NaN the same way.
    if (w == nullptr || !(w->GetZoomFactor() > 1.0f)) {
        zoomed_ = false;
        return;
    }
    if (ButtonPressed(GetInput(kInputSlot5))) zoomed_ = w->ToggleZoom(zoomed_);
    if (zoomed_ && w->GetZoomRate() > 0.0f) w->UpdateZoom(Finite(GetForwardAxis()), dt);
}

void EntityAutomek::UpdateAim() {
    const Matrix4& m = GetMatrix();
    Vector3 eye, aim;
    TransformPoint(&eye, m, class_->aimSettings.eyeOffset);
    // Builds the aim in the unit's own frame: pitch 0 gives (0, 0, 1), straight ahead, and a
    // positive pitch raises it.
    TransformDirection(&aim, Vector3(0.0f, std::sin(pitch_), std::cos(pitch_)), m);
    Vector3 origin = eye, target;
    GameObject* self = this;
    if (IsPlayerControlled() && GetView() != nullptr) {
        // In the chase view the ray starts from an origin worked out for that camera, so the aim
        // point matches what the player looks at rather than the line from the eye.
        if (!zoomed_ && !IsFirstPersonView(GetPlayerIndex()))
            class_->aimSettings.ComputeChaseAimOrigin(&origin, m, aim, class_->aimSettings.GetTilt());
        if (!IsFinite(origin)) origin = eye;
        const float f = CollisionRayCast(origin, aim, kAimRange, nullptr, nullptr, &self, 1, kAimRayMask, false);
        // The ray result is a fraction of the range: 0.25 puts the target 128 units from the
        // origin. The unit itself is excluded from the cast.
        target = origin + aim * (f * kAimRange);
    } else {
        // Without a player view no ray is cast. The aim point lies 512 units ahead, or as far away
        // as the locked target, still along the aim direction.
        float reach = kAimRange;
        Weapon* w0 = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr;
        if (GameObject* locked = w0 != nullptr ? w0->GetLockedTarget() : nullptr) {
            const Vector3 d = locked->GetPosition() - eye;
            reach = std::sqrt(Dot(d, d));
        }
        target = eye + aim * reach;
    }
    // On bad values the previous aim and aim point stay in force.
    if (!IsFinite(aim) || !IsFinite(target)) return;
    SetAim(origin, aim);
    SetAimPoint(target);
}

bool EntityAutomek::UpdateAfterCollision(float dt) {
    if (NetSkipObjectUpdate(this, dt)) return true;
    // Display data is stored just when a pose was recorded.
    if (RecordNetPose(dt)) StoreVehicleNetDisplay(this, dt, nullptr, 0);
    return true;
}

bool EntityAutomek::RecordNetPose(float dt) { return NetRecordPose(this, dt, 10.0f, 200.0f, nullptr); }

const Matrix4& EntityAutomek::GetDisplayMatrix() const { return NetShownPose(this); }

void EntityAutomek::UpdateFirstPersonModel(float) {
    const int32_t slot = GetLocalViewSlot();
    // The model is left where it is while zoomed, and for units not shown in a local first-person
    // view.
    if (!IsAlive() || slot < 0 || zoomed_) return;
    Matrix4 eye;
    ComputeViewMatrix(&eye);
    SetFirstPersonModelMatrix(slot, eye);
}

// ---- Death and removal ----

void EntityAutomek::OnRemove() {
    // A unit removed while still intact explodes here; one that has detonated or been destroyed
    // does not do so twice.
    if (state_ != kDetonated && !destroyed_) Explode();
    DropChargeEffect();
}

void EntityAutomek::OnDestroyed() {
    SetDamageFlags(GetDamageFlags() & ~kFlagAlive);
    DropChargeEffect();
    // Repeated calls stop here, having just cleared the alive flag and the effect. The flag is set
    // before the base handlers run, so a call from within them ends here as well.
    if (destroyed_) return;
    destroyed_ = true;
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0) {
        ResetFirstPersonModel(slot, true);
        SetFirstPersonModel(slot, 1, -2, nullptr, 0);
    }
    GameObject::OnDestroyed();
    Controllable::HandleDeath();
    for (SoundInstance& s : loopSounds_) s.Stop();
}

// ---- Controllers and the AI ----

void EntityAutomek::CreateController() {
    // An existing controller is kept. Otherwise a player index leads to a player controller, and a
    // self-controlled unit gets an AI one except on clients. Input is cleared in every case, so
    // nothing stale carries over.
    if (GetController() == nullptr) {
        if (GetPlayerIndex() >= 0) {
            if (Controller* player = CreatePlayerController(this, GetPlayerIndex())) {
                SetController(player, false);
                BecomeViewOf(GetPlayerIndex());
            }
        } else if (IsSelfControlledKind() && !IsMultiplayerClient()) {
            if (auto* ai = new (std::nothrow) UnitMobileController(this)) SetController(ai, true);
        }
    }
    ClearInput();
}

void EntityAutomek::UpdateAI(float dt) {
    UnitController* unit = UnitController::Cast(GetController());
    // A controller that is not a UnitController, such as a player's, leaves the inputs alone.
    if (unit == nullptr) return;
    AIUnitControl& r = unit->GetControl();
    if (!r.ApplyPendingActions()) return;
    r.UpdateFireButtons(dt);
    const SteerMoveRequest move{r.HasSteeringTarget(), r.GetSteeringTarget()};
    // The current axes go in as starting values, and SteerTowardsPoint may change them through the
    // pointers.
    float forward = GetForwardAxis(), strafe = GetStrafeAxis(), turn = GetYawInput(), pitch = GetPitchInput();
    SteerTowardsPoint(this, move, dt, r.GetAimRequest(), class_->maxSpeed, class_->maxStrafeSpeed, class_->turnRate,
                      class_->slowTurnRate, &forward, &strafe, &turn, &pitch);
    SetMoveAxes(Finite(strafe), Finite(forward));
    SetLookInput(Finite(turn), Finite(pitch));
}

// ---- Cameras ----

void EntityAutomek::ComputeCameraMatrix(Matrix4* out, int32_t, float dt) {
    if (out == nullptr) return;
    // A copy, because the override below must not change the settings shared by all units of the
    // class.
    CameraSettings settings = class_->aimSettings;
    // Applies while charging too, not just during a detonation.
    if (state_ != kActive) {
        settings.trackOffset = class_->detonationCameraOffset;
        settings.tilt = class_->detonationCameraTilt;
    }
    const bool firstPerson = IsPlayerControlled() && IsFirstPersonView(GetPlayerIndex());
    const Vector3 aim = GetAimDirection();
    // The length test rejects a missing aim, from which no camera frame could be built.
    if (IsAlive() && (zoomed_ || firstPerson) && IsFinite(aim) && Dot(aim, aim) > 0.5f) {
        Vector3 eye;
        TransformPoint(&eye, GetMatrix(), settings.eyeOffset);
        // The camera sits slightly behind the eye: with the eye at z = 10 and the aim along +z, it
        // is at 9.5 zoomed and 9.7 otherwise.
        MakeFrameFromForward(out, aim, GetMatrix().Row(1), eye - aim * (zoomed_ ? 0.5f : 0.3f));
        if (firstPerson && !zoomed_)
            if (const int32_t slot = GetLocalViewSlot(); slot >= 0) SetFirstPersonViewMatrix(slot, *out);
        return;
    }
    UpdateChaseCamera(settings, this, out, GetMatrix(), IsFinite(aim) ? aim : GetMatrix().Row(2), dt, 1.0f, 1.0f, this);
}

void EntityAutomek::GetZoom(float* out) {
    if (out == nullptr) return;
    Weapon* w = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr;
    // 1 means no magnification and also replaces a zero, negative or non-finite zoom.
    const float zoom = zoomed_ && w != nullptr ? w->GetZoom() : 1.0f;
    *out = std::isfinite(zoom) && zoom > 0.0f ? zoom : 1.0f;
}

void EntityAutomek::GetFieldOfView(float* out, float) {
    if (out == nullptr) return;
    float fov = ControllableClass::kDefaultFieldOfView;
    // A dead unit uses the default field of view; first person uses the class's second one.
    if (IsAlive()) fov = IsFirstPersonView(GetPlayerIndex()) ? class_->secondFieldOfView : class_->fieldOfView;
    *out = std::isfinite(fov) && fov > 0.0f ? fov : ControllableClass::kDefaultFieldOfView;
}

bool EntityAutomek::IsVisibleTo(int32_t playerIndex) {
    // Hides the unit from its own player alone, while a weapon that zooms in first person is
    // zoomed; other players still see it.
    if (zoomed_ && playerIndex == GetPlayerIndex())
        if (Weapon* w = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr; w != nullptr && w->ZoomsInFirstPerson())
            return false;
    return Trackable::IsVisibleTo(playerIndex);
}

// ---- Display ----

void EntityAutomek::Render(int, float alpha, uint32_t passFlags) {
    // The >= comparison depends on the order of the state values.
    if (destroyed_ || state_ >= kDetonated) return;
    const GameModel* geometry = GetGeometry();
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (model == nullptr) return;
    // Alpha is clamped and moved to the top byte: 0.5 gives 127 and the colour 0x7FFFFFFF.
    const float a = alpha <= 0.0f ? 0.0f : (alpha >= 1.0f ? 255.0f : alpha * 255.0f);
    const uint32_t colour = 0x00FFFFFFu | (static_cast<uint32_t>(a) << 24);
    uint32_t flags = passFlags | kModelWorldInPool;
    if (GetControlKind() != kControlRemote) ComputeObjectShadow(this, geometry, 0, &flags, nullptr);
    // The flag served the shadow call; the model below is drawn with the local matrix.
    flags &= ~kModelWorldInPool;
    Matrix4 world = GetMatrix();
    // Clients draw the interpolated pose when the unit has a slot, and the plain matrix otherwise.
    if (IsMultiplayerClient() && GetInterpolationSlot() >= 0) GetInterpolatedMatrix(GetInterpolationSlot(), &world);
    model->Render(&world, nullptr, colour, flags, nullptr);
    RenderModelReflection(model, world, nullptr, colour, flags);
}
