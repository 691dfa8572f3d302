// The hover's life: construction with its weapons and seats, the threads, initialisation, the per-frame run
// (death, seats, weapon cycling, view buttons, then the movement), collision response and impact damage,
// damage, death, cameras and the AI driver's steering.
#include "Source/vehicles/EntityHover.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/Reflections.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMobileController.h"
#include "Source/ai/UnitSteeringServices.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/collision/ContactPlanes.h"
#include "Source/control/CameraServices.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/HudMapServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/CappedPool.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/gamesound/GameSoundServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetServices.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/PassengerSlot.h"
#include "Source/vehicles/VehicleNetDisplay.h"
#include "Source/vehicles/VehicleSeats.h"
#include "Source/vehicles/VehicleWeapons.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponDesc.h"
#include "base/Log.h"
#include "base/VectorMath.h"

namespace {

// Memory for hovers comes from this pool alone: operator new below takes one block of
// sizeof(EntityHover) bytes, and a full pool makes Create return null instead of falling back to
// the heap.
CappedPool s_pool("EntityHover", sizeof(EntityHover));

constexpr float kAimRange = 512.0f;
constexpr uint32_t kAimRayMask = 154;
// Share of the maximum health below which UpdateAI stops steering and notifies the passengers:
// with a maximum of 500 that is any health under 100.
constexpr float kEvacuateHealth = 0.2f;
constexpr int32_t kFirstPersonVehicle = 3;
constexpr int32_t kTipDrive = 6;
constexpr int32_t kTipSeats = 13;
constexpr uint32_t kAheadRayMask = 1083;
constexpr float kUnstickInterval = 15.0f;
constexpr float kUnstickForwardTime = 3.0f;

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Upright at the placement's position facing its forward row flattened (world +z for a vertical one).
Matrix4 UprightPlacement(const Matrix4& placement, float raise) {
    Vector3 hint(placement.m[2][0], 0.0f, placement.m[2][2]);
    // Written as a negated comparison so that a NaN length also takes the fallback. A forward row
    // of (0, 1, 0) flattens to zero length and gives the hint (0, 0, 1).
    if (!(Dot(hint, hint) > 1e-8f)) hint = Vector3(0.0f, 0.0f, 1.0f);
    Vector3 at = placement.Row(3);
    at.y += raise;
    return MakeFrameFromUp(Vector3(0.0f, 1.0f, 0.0f), at, hint);
}

}  // namespace

// Returning null from a non-throwing operator new makes the new expression yield null without
// running the constructor, which is the result Create tests for. A larger derived type is refused
// because the pool's blocks are too small for it.
void* EntityHover::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(EntityHover) ? s_pool.Allocate() : nullptr;
}

void EntityHover::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

uint32_t EntityHover::GetPoolInUse() { return s_pool.Pool().GetInUse(); }
MemoryPool& EntityHover::GetPool() { return s_pool.Pool(); }

// The steps depend on this order: the hover is fully built, with its seats and weapons, before the
// network registration, the vehicle registration and the threads get hold of it. Null means no
// class or no room in the pool.
EntityHover* EntityHover::Create(EntityHoverClass* cls, const EntityDesc& desc) {
    if (cls == nullptr || s_pool.IsFull()) return nullptr;
    EntityHover* hover = new (std::nothrow) EntityHover(cls, desc);
    if (hover == nullptr) return nullptr;
    NetRegisterObject(hover);
    hover->RegisterAsVehicle();
    hover->StartThreads();
    hover->CreateAttachedEffects();
    return hover;
}

// ---- Construction and destruction ----

EntityHover::EntityHover(EntityHoverClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_VEHICLE, nullptr),
      Controllable(cls, desc.characterIndex),
      VehicleMusic(cls),
      VehicleEngine(cls),
      class_(cls) {
    energy_ = EnergyBar::Create(cls != nullptr ? &cls->energyLimits : nullptr);
    if (energy_ != nullptr) energy_->AddRef();   // reference word 2
    // The hover is the first entry in its own seat list. A count of 1 therefore means that there
    // is no further seat, which is how SelectInitialWeapons, UpdateSeats and CycleWeapons read it.
    GetSeatList().InsertHead(&GetSeatLink(), static_cast<Controllable*>(this));
    // The seat list: the driver seat, the turrets in slot order, then the passenger seats.
    for (int slot = 0; cls != nullptr && slot < kMaxTurrets; ++slot) {
        MountedTurretClass* tc = cls->turretClasses[slot];
        if (tc == nullptr) continue;
        auto* t = new (std::nothrow) MountedTurret(this, tc, &bones_);
        if (t == nullptr) continue;   // the pool "MountedTurret" is full: the seat is left out
        // Turrets are packed without gaps: if slots 0 and 2 have classes, they land at indices 0
        // and 1. Loops can run to turretCount_ without a null test, but a turret's index need not
        // be its class slot.
        turrets_[turretCount_++] = t;
        GetSeatList().InsertTail(&t->GetSeatLink(), static_cast<Controllable*>(t));
    }
    if (cls != nullptr && cls->passengerClass != nullptr) {
        for (int i = 0; i < cls->passengerCount && i < kMaxPassengers; ++i)
            passengers_[i] = new (std::nothrow) PassengerSlot(this, cls->passengerClass);
    }
    SetMatrix(UprightPlacement(desc.placement, cls != nullptr ? cls->hoverHeight : 0.0f));
    if (!IsInScene()) AddToScene();
    // The hull model's own bones (its nodes) in their rest places.
    if (const GameModel* geometry = GetGeometry(); geometry != nullptr && geometry->firstModel != nullptr)
        geometry->firstModel->CollectBoneMatrices(bones_);
    SetUpPose();
    BuildWeapons();
    MapAddTarget(this, true);
    mapTarget_ = true;
    ClearInput();
    AIVehicleRegistry::Add(this);
    Vector3 eye;
    if (cls != nullptr) TransformPoint(&eye, GetMatrix(), cls->aimSettings.eyeOffset);
    else eye = GetPosition();
    SetAim(eye, GetMatrix().Row(2));
    const float rest = cls != nullptr ? cls->suspensionRest : 0.0f;
    suspension_ = suspensionStop_ = suspensionEcho_ = rest;
}

void EntityHover::BuildWeapons() {
    if (class_ == nullptr) return;
    const VehicleWeaponSlots slots{class_->aimerDescs, class_->weaponClasses, class_->weaponFlags, class_->fireButton,
                                   class_->weaponCount};
    BuildVehicleWeapons(slots, this, &GameObject::GetMatrix(), class_->GetNameText(), aimers_, weapons_, activeWeapon_);
}

// The threads stop first, while the aimers, turrets and passengers handed to StopVehicleThreads
// still exist; only then are the seats deleted and the weapons destroyed. OnDestroyed may have
// released the obstacle already, and a hover deleted without dying releases it here.
EntityHover::~EntityHover() {
    StopThreads();
    NetUnregisterObject(this);
    DeleteVehicleSeats(*this, VehicleSeats{aimers_, turrets_, &turretCount_, passengers_});
    RemoveEffects();
    if (GetSeatLink().IsListed()) GetSeatList().Remove(&GetSeatLink());
    if (mapTarget_) MapRemoveTarget(this);
    mapTarget_ = false;
    DestroyVehicleWeapons(aimers_, weapons_);
    AIVehicleRegistry::Remove(this);
    ReleaseEntityObstacle(&obstacle_);
    if (IsRegistered()) Unregister();
    ReleaseVehicleEnergy(energy_);
    VehicleEngine::Shutdown();
}

// ---- Threads and initialisation ----

void EntityHover::StartThreads() {
    StartVehicleThreads(*this, postCollision_, VehicleSeats{aimers_, turrets_, &turretCount_, passengers_});
}

void EntityHover::StopThreads() {
    StopVehicleThreads(*this, postCollision_, VehicleSeats{aimers_, turrets_, &turretCount_, passengers_});
}

bool EntityHover::PostCollision::Run(float dt) { return hover_->UpdateAfterCollision(dt); }

void EntityHover::Initialize() {
    GameObject::Initialize();
    for (Weapon* w : weapons_)
        if (w != nullptr) w->ApplyTeamBonus();
    for (int i = 0; i < turretCount_; ++i) turrets_[i]->Initialize();
    SelectInitialWeapons();
    if (!IsMultiplayerClient()) {
        for (KtlList<Controllable>::Iterator it(GetSeatList()); it.Get() != nullptr; it.Next()) it.Get()->CreateController();
    }
    // Without a footprint (-1) the half extents are the collision radius.
    if (class_ != nullptr && obstacle_ == nullptr)
        CreateEntityObstacle(&obstacle_, this, class_->footprint[0] * 0.5f, class_->footprint[1] * 0.5f,
                             class_->footprint[2], class_->footprint[3], 0);
}

void EntityHover::SelectInitialWeapons() {
    // Alone in its seat list, the hover selects the active weapon of each channel on that channel.
    // With further seats, each weapon in the array is selected with both arguments zero instead.
    if (GetSeatList().Count() < 2) {
        for (int c = 0; c < 2; ++c)
            if (activeWeapon_[c] >= 0 && weapons_[activeWeapon_[c]] != nullptr) weapons_[activeWeapon_[c]]->Select(c, 0);
    } else {
        for (Weapon* w : weapons_)
            if (w != nullptr) w->Select(0, 0);
    }
}

// ---- Queries ----

float EntityHover::GetMaxSpeed() const { return class_ != nullptr ? class_->maxSpeed : 0.0f; }
float EntityHover::GetMaxStrafeSpeed() const { return class_ != nullptr ? class_->maxStrafeSpeed : 0.0f; }
int32_t EntityHover::GetLevel(int32_t kind) const {
    return kind == 3 ? 4 : static_cast<int32_t>(const_cast<EntityHover*>(this)->GetSeatList().Count());
}
// Stores an absolute mission time, so IsWaiting needs no countdown: at mission time 40, a value of
// 5 keeps it true until the clock reaches 45.
void EntityHover::SetNextActionTime(float seconds) { nextActionTime_ = GetMissionTime() + seconds; }
bool EntityHover::IsWaiting() const { return nextActionTime_ > GetMissionTime(); }
void EntityHover::SetSeizeProgress(float progress) { seizeProgress_ = Finite(progress); }
Vector3 EntityHover::GetCarryPoint() const { return class_ != nullptr ? class_->bonePoint : Vector3(0, 0, 0); }
ExplosionClass* EntityHover::GetAirExplosion() const { return class_ != nullptr ? class_->deathExplosion : nullptr; }
void* EntityHover::GetAimAssistRecord() {
    const int32_t slot = GetLocalViewSlot();
    return slot >= 0 ? GetPlayerAimAssistRecord(slot) : nullptr;
}
float EntityHover::GetNoiseRadius() const {
    const float heard = VehicleEngine::GetMuteDistance();
    return std::isfinite(heard) && heard > 0.0f ? heard : 0.0f;
}
int32_t EntityHover::GetWeaponCount() const { return class_ != nullptr ? class_->weaponCount : 0; }
int32_t EntityHover::GetWeaponIndex(int32_t channel) const {
    return channel == 0 || channel == 1 ? activeWeapon_[channel] : -1;
}
void EntityHover::SetWeaponIndex(int32_t index, int32_t channel) {
    if (channel == 0 || channel == 1) activeWeapon_[channel] = index;
}
ControllableClass* EntityHover::GetControllableClass() { return class_; }
const ControllableClass* EntityHover::GetControllableClass() const { return class_; }
float EntityHover::GetClassBlur() const {
    const float b = class_ != nullptr ? class_->motionBlur : 0.0f;
    return std::isfinite(b) && b > 0.0f ? b : 0.0f;
}
float EntityHover::GetClassFootprintWidth() const {
    const float w = class_ != nullptr ? class_->footprint[0] : -1.0f;
    return std::isfinite(w) && w > 0.0f ? w : -1.0f;
}
float EntityHover::GetClassFootprintDepth() const {
    const float d = class_ != nullptr ? class_->footprint[1] : -1.0f;
    return std::isfinite(d) && d > 0.0f ? d : -1.0f;
}
float EntityHover::GetDamageMultiplier(int32_t part) { return GameObject::GetDamageMultiplier(part); }
int32_t EntityHover::GetPassengerCount() const {
    int32_t n = 0;
    for (PassengerSlot* p : passengers_) n += p != nullptr ? 1 : 0;
    return n;
}
// The hover can be its own occupant, and that counts as having no driver. This is why
// DriverIsPlayer tests this result as well as the player index.
Controllable* EntityHover::GetDriver() const {
    Controllable* o = GetOccupant();
    return o != this ? o : nullptr;
}
bool EntityHover::DriverIsPlayer() const { return GetPlayerIndex() >= 0 && GetDriver() != nullptr; }
// Health 50 of 200 gives 0.25. A maximum of FLT_MAX counts as full health instead of being divided
// by, and a zero, negative or NaN maximum gives 0.
float EntityHover::HealthFraction() const {
    const float m = GetMaxHealth();
    return m > 0.0f && m < FLT_MAX ? GetHealth() / m : (m > 0.0f ? 1.0f : 0.0f);
}

// With set the impulse replaces the velocity, otherwise it is added. The magnitude is a change of
// speed and is not divided by mass. A non-finite product is dropped whole, leaving the velocity as
// it was.
void EntityHover::ApplyImpulse(const Vector3& direction, float magnitude, bool set) {
    const Vector3 dv = direction * magnitude;
    if (!std::isfinite(dv.x) || !std::isfinite(dv.y) || !std::isfinite(dv.z)) return;
    velocity_ = set ? dv : velocity_ + dv;
}

// ---- The frame ----

int32_t EntityHover::GetLocalViewSlot() const {
    if (!DriverIsPlayer() || !PresentsLocalPlayers()) return -1;
    return ::GetLocalPlayerIndex(GetPlayerIndex());
}

// Runs on each frame that finds the hover dead; the handled flag lets the explosion, points and
// chunks happen once. The return value becomes Run's: false ends the object and true keeps it.
bool EntityHover::RunDeath() {
    const bool client = IsMultiplayerClient();
    if ((flags_ & kFlagDeathHandled) == 0) {
        flags_ |= kFlagDeathHandled;
        if (const int32_t slot = GetLocalViewSlot(); slot >= 0 && IsFirstPersonView(GetPlayerIndex()))
            ResetFirstPersonModel(slot, true);
        if (!client) AwardVehicleKillPoints(class_ != nullptr ? class_->vehicleType : 9, GetDriver() == nullptr);
        if (class_ != nullptr && class_->deathExplosion != nullptr) {
            const DamageOwner& last = GetLastDamage();
            DamageOwner owner(last.character, last.object, last.team, class_, nullptr, 1.0f);
            class_->deathExplosion->Explode(GetPosition(), owner);
        }
        SpawnChunks(1.0f);
        // When damage killed the hover, OnDestroyed has already run, and its own flag cuts this
        // second call short. The call still matters for deaths that did not come through the
        // damage code.
        OnDestroyed();
    }
    if (!IsNetworkGame()) return false;
    return client;   // a host ends the hover; a client keeps showing it until the host removes it
}

bool EntityHover::Run(float dt) {
    if (NetSkipObjectUpdate(this, dt)) return true;
    Controllable::Run(dt);
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // The end of a network game ends its vehicles on the host, without their explosions.
    if (IsNetworkGame() && !IsMultiplayerClient() && IsGameEnding() && IsAlive()) {
        // Setting the handled flag before the alive flag is cleared makes RunDeath, called just
        // below, skip its explosion, points and chunks and go straight to its return value.
        flags_ |= kFlagDeathHandled;
        SetDamageFlags(GetDamageFlags() & ~kFlagAlive);
    }
    if (!IsAlive()) return RunDeath();
    if (!IsMultiplayerClient() && GetPosition().y < kLowestY) {
        flags_ |= kFlagDeathHandled;   // destroyed without explosion or chunks
        OnDestroyed();
        return false;
    }
    const int32_t localSlot = GetLocalViewSlot();
    UpdateTargeting(localSlot);
    Regenerate(dt);
    UpdateTimedEffect();
    UpdateSeize(dt);
    UpdateSuspension(dt);
    boosting_ = UpdateBoostFlag() ? 1 : 0;
    UpdateAimAngles(dt);
    const Matrix4 old = GetMatrix();
    float forward = Finite(GetForwardAxis()), strafe = Finite(GetStrafeAxis()), turn = Finite(GetYawInput());
    if (GetEffectTimer() > 0.0f) {
        // A haywire hit holds the drive and the weapons while its timer runs.
        forward = strafe = turn = 0.0f;
        ConsumeInput(kInputFire0);
        ConsumeInput(kInputFire1);
    }
    bool boosting = boosting_ != 0;
    Move(dt, forward, strafe, turn, boosting);
    boosting_ = boosting ? 1 : 0;
    // The aim angles are relative to the hull, so the hull's own turn is taken out to hold the aim
    // steady in the world. Turning 0.1 radians toward the old row 0 gives a dot product of sin
    // 0.1, about 0.0998, and aimYaw_ drops by that. The sine stands in for the angle, which is
    // close enough for the small turn of one frame. The clamp then drags the aim along once the
    // hull has turned past the class limits.
    const Vector3 f = GetMatrix().Row(2);
    aimYaw_ -= Dot(f, old.Row(0));
    aimPitch_ -= Dot(f, old.Row(1));
    if (class_ != nullptr) {
        aimYaw_ = std::clamp(aimYaw_, class_->aimYawMin, class_->aimYawMax);
        aimPitch_ = std::clamp(aimPitch_, class_->pitchMin, class_->pitchMax);
    }
    if (obstacle_ != nullptr && class_ != nullptr) UpdateEntityObstacle(obstacle_, this, class_->footprint[2], class_->footprint[3]);
    UpdateSeats();
    if (ButtonPressed(GetInput(kInputSlot9)) && GetDriver() != nullptr) AIOfferVehicleSeats(this, GetDriver());
    CycleWeapons();
    UpdateViewButtons();
    UpdateWake();
    return true;
}

void EntityHover::UpdateTargeting(int32_t localSlot) {
    UpdateVehicleTargeting(*this, this, weapons_, activeWeapon_, localSlot);
}

void EntityHover::UpdateSeats() {
    Controllable* occupant = GetDriver();
    if (occupant == nullptr || IsSelfControlledKind()) {
        if (VehicleEngine::IsOn()) VehicleEngine::TurnOff(class_, GetPosition(), velocity_);
        return;
    }
    if (!VehicleEngine::IsOn() || VehicleEngine::IsStopping())
        VehicleEngine::TurnOn(class_, GetPosition(), velocity_, HealthFraction());
    // Clients keep the engine sound in step above, but getting out and changing seats are left to
    // the host.
    if (IsMultiplayerClient()) return;
    if (ButtonPressed(GetInput(kInputUse))) {
        ConsumeInput(kInputUse);
        if (GetControlKind() == kControlRemote) {
            // A remotely controlled hover hands its controller back; the soldier stays where it is.
            occupant->EndRemoteControl();
            return;
        }
        if (occupant->GetCharacter() != nullptr && occupant->GetCharacter()->GetRemoteControlled() != nullptr)
            occupant->EndRemoteControl();
        // A rider that used its own weapons in the seat has them placed at the seat once more before it leaves.
        if (class_ != nullptr && class_->RiderUsesWeapons)
            class_->UpdateSeatWeapons(occupant, &bones_, GetMatrix(), &velocity_, 0.0f, 0.0f, 0.0f, 0.0f);
        occupant->LeaveVehicle(true, true);
        return;
    }
    // Any non-zero value changes seat and its sign picks the direction: 1 passes true and -1
    // passes false. A frame with a use press never gets here, because that branch has returned.
    const float cycle = GetInputValue(0);
    if (GetSeatList().Count() > 1 && cycle != 0.0f) occupant->ChangeSeat(cycle > 0.0f);
}

void EntityHover::CycleWeapons() {
    // Only a hover with a single seat cycles its weapons here; with more seats UpdateSeats changes
    // seats instead. A change of weapon drops the zoom, which belonged to the old weapon.
    if (GetSeatList().Count() > 1 || class_ == nullptr) return;
    const VehicleWeaponSlots slots{class_->aimerDescs, class_->weaponClasses, class_->weaponFlags, class_->fireButton,
                                   class_->weaponCount};
    if (CycleVehicleWeapons(*this, slots, weapons_, activeWeapon_, GetLocalViewSlot() >= 0)) zoomed_ = false;
}

void EntityHover::UpdateViewButtons() {
    if (!DriverIsPlayer() || class_ == nullptr) return;
    // A negative index means no weapon on the first channel and has to be tested before the array
    // is read. Without a weapon whose factor exceeds 1, the zoom is switched off on each call, so
    // it cannot outlast the weapon that allowed it.
    Weapon* w = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr;
    if (w != nullptr && w->GetZoomFactor() > 1.0f) {
        if (ButtonPressed(GetInput(kInputSlot5))) zoomed_ = w->ToggleZoom(zoomed_);
    } else {
        zoomed_ = false;
    }
    if (ButtonPressed(GetInput(kInputSlot6)) && CanToggleFirstPerson() && class_->firstPersonMode != 1 &&
        class_->firstPersonMode != 2)
        ToggleFirstPerson(GetPlayerIndex());
    const int32_t slot = GetLocalViewSlot();
    if (slot < 0) return;
    if (IsFirstPersonView(GetPlayerIndex())) SetFirstPersonModel(slot, kFirstPersonVehicle, class_->firstPersonModel, this, 0);
    ToolTipsDisplay::RequestTip(kTipDrive);
    if (GetSeatList().Count() > 1) ToolTipsDisplay::RequestTip(kTipSeats);
}

void EntityHover::UpdateWake() {
    if (class_ == nullptr) return;
    float water = 0.0f;
    const Vector3 at = GetPosition();
    if (!GetWaterHeightAt(at, &water) || !std::isfinite(water)) {
        if (OvEffectObject* e = wakeEffect_.Get()) e->Remove();
        wakeEffect_.Set(nullptr);
        return;
    }
    // Updated before the early return below because a running effect follows this point. It lies
    // 0.02 above the surface: water at height 3 puts it at 3.02.
    wakePoint_ = Vector3(at.x, water + 0.02f, at.z);
    if (class_->wakeEffect == 0 || wakeEffect_.Get() != nullptr || !NetShowsEffects()) return;
    OvEffectClass* effect = OvEffectClass::Find(class_->wakeEffect);
    OvEffectObject* e = effect != nullptr ? effect->CreateInstance() : nullptr;
    if (e == nullptr) return;
    e->PlaceAtPointUpright(&wakePoint_, true);   // follows wakePoint_, which the hover keeps
    wakeEffect_.Set(e);
}

void EntityHover::UpdateThrustEffects() {
    if (class_ == nullptr) return;
    const bool thrusting = std::fabs(GetForwardAxis()) + std::fabs(GetStrafeAxis()) > 0.01f;
    OvEffectClass* effect = class_->thrustEffect != 0 ? OvEffectClass::Find(class_->thrustEffect) : nullptr;
    const CollisionModel* model = GetModel();
    for (int i = 0; i < kMaxThrustEffects; ++i) {
        // Each body index is checked against the model on every call, because the attachment below
        // takes a reference into the model's matrices. Slots past thrustBodyCount fail the test
        // too, which clears any effect left in them.
        const bool body = i < class_->thrustBodyCount && model != nullptr && model->GetBody(class_->thrustBodies[i]) != nullptr;
        if (effect == nullptr || !body || !thrusting || !NetShowsEffects()) {
            if (OvEffectObject* e = thrustEffects_[i].Get()) e->Remove();
            thrustEffects_[i].Set(nullptr);
            continue;
        }
        if (thrustEffects_[i].Get() != nullptr) continue;
        OvEffectObject* e = effect->CreateInstance();
        if (e == nullptr) continue;
        e->AttachToObjectWithOffset(this, &model->GetBodyLocalMatrixRef(class_->thrustBodies[i]));
        thrustEffects_[i].Set(e);
    }
}

void EntityHover::RemoveEffects() {
    for (KtlHandleRef<OvEffectObject>& h : thrustEffects_) {
        if (OvEffectObject* e = h.Get()) e->Remove();
        h.Set(nullptr);
    }
    if (OvEffectObject* e = wakeEffect_.Get()) e->Remove();
    wakeEffect_.Set(nullptr);
}

bool EntityHover::RecordNetPose(float dt) { return NetRecordPose(this, dt, 10.0f, 200.0f, &velocity_); }

const Matrix4& EntityHover::GetDisplayMatrix() const { return NetShownPose(this); }

void EntityHover::UpdateNetworkDisplay(float dt) {
    if (!RecordNetPose(dt)) return;
    const float values[2] = {throttleSmooth_, turnSmooth_};
    StoreVehicleNetDisplay(this, dt, values, 2);
}

// ---- After the collision pass: aiming ----

Vector3 EntityHover::AimDirection() const {
    // Yaw turns from the hull's forward row toward row 0, and pitch toward row 1: both zero gives
    // the forward row, and a yaw of 90 degrees without pitch gives row 0. The vector has unit
    // length before the hull's rotation is applied, so it is not normalised.
    const float cy = std::cos(aimYaw_), sy = std::sin(aimYaw_), cp = std::cos(aimPitch_), sp = std::sin(aimPitch_);
    Vector3 d;
    TransformDirection(&d, Vector3(sy * cp, sp, cy * cp), GetMatrix());
    return d;
}

// ---- Collision response ----

bool EntityHover::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    // Missing partners, units and objects with a lower class number than the hover's get the base
    // response alone; velocity_ is not changed here for them.
    const uint32_t otherClass = other != nullptr ? other->GetCollisionClass() : 0;
    if (other == nullptr || otherClass < GetCollisionClass() || otherClass == COLLISION_CLASS_UNIT)
        return CollisionObject::OnCollision(contact, other, planes);
    GameObject* otherObject = other->AsGameObject();
    const Vector3 otherVelocity = otherObject != nullptr ? otherObject->GetVelocity() : Vector3(0, 0, 0);
    // Working relative to the other object lets one formula serve moving and fixed partners, and
    // the other's velocity is added back at the end. The projection m on the contact normal is
    // negative while the two approach.
    const Vector3 vr = velocity_ - otherVelocity;
    const Vector3 n = contact.normal;
    const float m = Dot(n, vr);
    if (!std::isfinite(m)) return CollisionObject::OnCollision(contact, other, planes);
    if (otherClass == COLLISION_CLASS_VEHICLE) {
        ImpactDamage(otherObject, m, n);
    } else {
        const int32_t spring = RecordSpringContact(contact.depth, contact.body, n);
        if (spring >= 0 && class_ != nullptr) {
            // With a radius of 0.5, a contact 0.3 deep returns false and leaves the hull alone,
            // while one 0.7 deep goes through to the hull, which is pushed out by the remaining
            // 0.2.
            const float radius = class_->springs[spring].contactRadius;
            if (contact.depth <= radius) return false;   // the spring carries it
            ImpactDamage(otherObject, m, n);
            if (m < 0.0f && IsAlive()) {
                // Removing n * m cancels the whole approach speed, and a further tenth is then
                // applied to the horizontal parts alone. With n = (0.6, 0.8, 0) and m = -10, the
                // first step adds (6, 8, 0) and the second adds 0.6 to x.
                velocity_ -= n * m;
                velocity_.x -= n.x * m * 0.1f;
                velocity_.z -= n.z * m * 0.1f;
            }
            PushOut(contact.depth - radius, n, planes);
            return true;
        }
    }
    if (m < 0.0f && IsAlive() && class_ != nullptr) {
        const float up = std::max(0.0f, Dot(GetMatrix().Row(1), n));
        const float friction = class_->hoverHeight != 0.0f ? 0.25f : (1.0f - up * up * up * up) * 0.25f;
        // The factor above 1 leaves a slight bounce: at m = -8, a is 9, so the speed along the
        // normal ends at a + m = 1, moving away.
        float a = -1.125f * m;
        if (otherClass == GetCollisionClass() && otherObject != nullptr) {
            // Between two vehicles the response is shared by mass and approach speed. With equal
            // masses M, the hover approaching at 8 and the other standing still, d is 5M and the
            // denominator 6M, so a falls from 9 to 7.5 and this hover takes five sixths of the
            // response.
            const float h = std::max(0.0f, -Dot(n, velocity_));
            const float c = std::max(0.0f, Dot(n, otherVelocity));
            const float d = (h * 0.5f + 1.0f) * other->GetMass();
            const float denominator = (c * 0.5f + 1.0f) * GetMass() + d;
            if (denominator > 0.0f) a *= d / denominator;
        }
        Vector3 v = vr - n * m;   // the tangential part
        const float t = std::sqrt(Dot(v, v));
        if (t > 0.0f) v = v * std::min(1.0f, a * friction / t);
        v += n * (a + m);
        const Vector3 result = v + otherVelocity;
        if (IsFinite(result)) velocity_ = result;
    }
    // Suspension kicks are ignored up to one percent of the maximum speed (0.3 at a maximum of
    // 30), so a hover at rest does not keep shaking from its contacts. Squares are compared to
    // avoid a root.
    if (class_ != nullptr && class_->suspensionBones[0] != 0 &&
        Dot(velocity_, velocity_) > (0.01f * class_->maxSpeed) * (0.01f * class_->maxSpeed)) {
        const float s = Dot(GetMatrix().Row(1), n);
        const CollisionModel* model = GetModel();
        const bool terrainBody = model != nullptr && model->GetKindMask(COLLISION_CLASS_TERRAIN).TestBit(contact.body);
        suspensionVelocity_ += terrainBody ? s * m : -s * m;
        // The stop lies on the side toward which the suspension now moves: the minimum when moving
        // down, otherwise its mirror about the rest value. A rest of 1 and a minimum of 0.4 give
        // 1.6.
        suspensionStop_ = suspensionVelocity_ <= 0.0f ? class_->suspensionMin
                                                      : 2.0f * class_->suspensionRest - class_->suspensionMin;
    }
    // For a class without hover height the contact itself tells where the ground is: a normal with
    // y above 0.5, less than 60 degrees from vertical, is taken as ground.
    if (class_ != nullptr && class_->hoverHeight <= 0.0f && n.y > 0.5f) {
        groundNormal_ = n;
        groundFactor_ = 1.0f;
    }
    return CollisionObject::OnCollision(contact, other, planes);
}

void EntityHover::ImpactDamage(GameObject* other, float m, const Vector3& n) {
    if (class_ == nullptr || !(m < 0.0f)) return;
    if (other != nullptr && (other->IsKindOf(kTypeId) || other->IsKindOf(HashName("EntityWalker")))) return;
    const float e = Dot(n, GetMatrix().Row(1)), d = Dot(n, GetMatrix().Row(2));
    // Threshold and damage both vary with the side that was struck, through the normal's share
    // along the hull's up and forward rows. With a plain threshold of 5, a plain damage factor of
    // 2 and m = -8, the excess is 3 and the damage 2 * 9 = 18.
    const float t = class_->impactThreshold[0] + class_->impactThreshold[1] * e + class_->impactThreshold[2] * d;
    if (!(m < -t)) return;
    float damage = (class_->impactDamage[0] + class_->impactDamage[1] * e + class_->impactDamage[2] * d) * (t + m) * (t + m);
    if (other != nullptr && other->GetObjectClass() != nullptr) damage *= other->GetObjectClass()->GetCollisionDamageFactor();
    if (!(damage > 0.0f) || !std::isfinite(damage)) return;
    PlayImpactSound(GetPosition(), velocity_);
    Character* character = nullptr;
    if (other != nullptr)
        if (const Controllable* c = other->GetControllable()) character = c->GetCharacter();
    DamageDesc desc(DamageOwner(character, other, other != nullptr ? other->GetTeam() : 0,
                                other != nullptr ? other->GetObjectClass() : nullptr, nullptr),
                    damage);
    ApplyDamage(&desc, kDamageShieldAndHealth);
}

// ---- Damage and death ----

bool EntityHover::TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition, int32_t part,
                             uint32_t damageFlags) {
    if (IsPreGameCountdownActive()) return IsAlive();
    // The local driver's damage indicator flashes toward the hit, in the hull's frame.
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0 && direction != nullptr) {
        const Matrix4& m = GetMatrix();
        const Vector3 local(Dot(*direction, m.Row(0)), Dot(*direction, m.Row(1)), Dot(*direction, m.Row(2)));
        if (IsFinite(local))
            StatusDisplay::FlashDamageIndicator(slot, local);
    }
    return Damageable::TakeDamage(desc, direction, hitPosition, part, damageFlags);
}

void EntityHover::OnDestroyed() {
    // Once, at the death (the shared damage code calls it) or from the run.
    SetDamageFlags(GetDamageFlags() & ~kFlagAlive);
    if ((flags_ & kFlagDestroyed) != 0) return;
    flags_ |= kFlagDestroyed;
    // Released at death and not only in the destructor, since a client can keep the dead hover
    // until the host removes it, and the obstacle would otherwise last as long.
    ReleaseEntityObstacle(&obstacle_);
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0) {
        ResetFirstPersonModel(slot, true);
        SetFirstPersonModel(slot, kFirstPersonVehicle, -2, nullptr, 0);
    }
    for (int i = 0; i < turretCount_; ++i) turrets_[i]->HandleDeath();
    for (PassengerSlot* p : passengers_)
        if (p != nullptr) p->HandleDeath();
    GameObject::OnDestroyed();
    Controllable::HandleDeath();
    VehicleEngine::Shutdown();
}

// ---- Display ----

void EntityHover::Render(int, float alpha, uint32_t passFlags) {
    // A client can still hold a dead hover while it waits for the host; without this test the hull
    // would go on being drawn after its explosion.
    if ((flags_ & kFlagDeathHandled) != 0) return;
    const GameModel* geometry = GetGeometry();
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (model == nullptr) return;
    const float a = alpha <= 0.0f ? 0.0f : (alpha >= 1.0f ? 255.0f : alpha * 255.0f);
    const uint32_t colour = 0x00FFFFFFu | (static_cast<uint32_t>(a) << 24);
    PlaceSuspensionBones();
    // The hull's stencil volume or drop shadow, as its model allows (the shadow flag follows the class).
    uint32_t flags = passFlags | kModelWorldInPool;
    ComputeObjectShadow(this, geometry, 0, &flags, nullptr);
    // The world matrix is a local: the model copies it for the draws that outlive this call.
    flags &= ~kModelWorldInPool;
    Matrix4 world = GetMatrix();
    if (IsMultiplayerClient() && GetInterpolationSlot() >= 0) GetInterpolatedMatrix(GetInterpolationSlot(), &world);
    // The turrets drive their bones in the hull's table before it is drawn.
    for (int i = 0; i < turretCount_; ++i) {
        Matrix4 bone;
        turrets_[i]->UpdateOwnerBones(0.0f, &bones_, &bone);
    }
    model->Render(&world, &bones_, colour, flags, nullptr);
    RenderModelReflection(model, world, &bones_, colour, flags);
}

void EntityHover::PlaceSuspensionBones() {
    if (class_ == nullptr || class_->suspensionBones[0] == 0) return;
    // The hub rides up and down with the suspension; both arms lean from their places toward the hull's centre line.
    const Vector3& hub = class_->suspensionBonePoints[0];
    suspensionMatrices_[0] = Matrix4::Identity();
    suspensionMatrices_[0].Row(3) = Vector3(hub.x, hub.y + suspension_, hub.z);
    bones_.SetBone(class_->suspensionBones[0], suspensionMatrices_[0]);
    for (int i = 1; i < 3; ++i) {
        if (class_->suspensionBones[i] == 0) continue;
        const Vector3& p = class_->suspensionBonePoints[i];
        // From an arm at x = 2 with suspension 1 the direction is (-2, 1, 0), inward and up; an
        // arm at x = -2 gives the mirror image.
        const Vector3 along(-p.x, suspension_, 0.0f);
        // An arm on the centre line with zero suspension has no direction, and normalising it
        // would divide by zero; its bone is left as it was.
        if (!(Dot(along, along) > 1e-8f) || !std::isfinite(suspension_)) continue;
        MakeFrameFromForward(&suspensionMatrices_[i], Normalized(along), Vector3(0.0f, 1.0f, 0.0f), p);
        bones_.SetBone(class_->suspensionBones[i], suspensionMatrices_[i]);
    }
}

// ---- Cameras ----

void EntityHover::ComputeCameraMatrix(Matrix4* out, int32_t, float dt) {
    if (out == nullptr || class_ == nullptr) return;
    const bool firstPerson = DriverIsPlayer() && IsFirstPersonView(GetPlayerIndex());
    // Zoom and first person share this view from the eye point, while a dead hover falls through
    // to the chase camera. The first-person view matrix is handed on only when the zoom is off.
    if (IsAlive() && (zoomed_ || firstPerson)) {
        Vector3 eye;
        TransformPoint(&eye, GetMatrix(), class_->aimSettings.eyeOffset);
        MakeFrameFromForward(out, AimDirection(), GetMatrix().Row(1), eye);
        if (firstPerson && !zoomed_)
            if (const int32_t slot = GetLocalViewSlot(); slot >= 0) SetFirstPersonViewMatrix(slot, *out);
        return;
    }
    // The chase camera follows the hull without its display tilt, raised with the suspension.
    Matrix4 level = LevelMatrix();
    // A suspension 0.2 above its rest value lifts the camera by 0.35 along the level frame's up
    // row.
    if (class_->suspensionBones[0] != 0)
        level.Row(3) = level.Row(3) + level.Row(1) * ((suspension_ - class_->suspensionRest) * 1.75f);
    UpdateChaseCamera(class_->aimSettings, this, out, level, AimDirection(), dt, 1.0f, 1.0f, this);
    // Outside a network game the blur is requested here, and in a network game by UpdateView, so
    // the two callers never both ask in the same game.
    if (!IsNetworkGame()) RequestMotionBlur();
}

void EntityHover::RequestMotionBlur() {
    if (class_ == nullptr || !DriverIsPlayer() || !(class_->motionBlur > 0.0f)) return;
    const int32_t slot = GetLocalViewSlot();
    if (slot < 0) return;
    const float speed = std::sqrt(Dot(velocity_, velocity_));
    if (speed > class_->motionBlurSpeedFraction * class_->maxSpeed) MotionBlurEffect::Request(slot, class_->motionBlur);
}

void EntityHover::UpdateView(float) {
    if (IsNetworkGame()) RequestMotionBlur();
    if (zoomed_ || !DriverIsPlayer() || !IsFirstPersonView(GetPlayerIndex())) return;
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0) {
        Matrix4 eye;
        ComputeViewMatrix(&eye);
        SetFirstPersonModelMatrix(slot, eye);
    }
}

void EntityHover::GetZoom(float* out) {
    if (out == nullptr) return;
    Weapon* w = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr;
    const float zoom = zoomed_ && w != nullptr ? w->GetZoom() : 1.0f;
    *out = std::isfinite(zoom) && zoom > 0.0f ? zoom : 1.0f;
}

void EntityHover::GetFieldOfView(float* out, float) {
    if (out == nullptr) return;
    float fov = ControllableClass::kDefaultFieldOfView;
    if (IsAlive() && class_ != nullptr) {
        fov = IsFirstPersonView(GetPlayerIndex()) ? class_->secondFieldOfView : class_->fieldOfView;
        // The view widens only with speed beyond the normal maximum, measured along the hull's
        // forward row. With a maximum of 30, a boost speed of 50 and 40 reached, k is 0.5, so a
        // field of view of 60 with a boost value of 80 becomes 70. Requiring boostSpeed to be the
        // larger also keeps the divisor above zero.
        const float fs = Dot(velocity_, GetMatrix().Row(2));
        if (fs > class_->maxSpeed && class_->maxSpeed < class_->boostSpeed && class_->boostFieldOfView != 0.0f) {
            const float k = std::clamp((fs - class_->maxSpeed) / (class_->boostSpeed - class_->maxSpeed), 0.0f, 1.0f);
            fov += (class_->boostFieldOfView - fov) * k;
        }
    }
    *out = std::isfinite(fov) && fov > 0.0f ? fov : ControllableClass::kDefaultFieldOfView;
}

CameraSettings* EntityHover::GetCameraSettings() { return class_ != nullptr ? &class_->aimSettings : nullptr; }

bool EntityHover::IsVisibleTo(int32_t playerIndex) {
    if (!IsAlive()) return true;
    // The hull is hidden only in the camera view of the player who is zooming, and only with a
    // weapon that zooms in first person. Other views on the same machine go on to the normal test.
    if (zoomed_ && playerIndex == GetPlayerIndex())
        if (Weapon* w = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr;
            w != nullptr && w->ZoomsInFirstPerson() && ::GetLocalPlayerIndex(playerIndex) == GetCurrentCameraView())
            return false;
    return Trackable::IsVisibleTo(playerIndex);
}

// ---- Controllers and the AI driver ----

void EntityHover::CreateController() {
    // An existing controller is kept. A player index takes priority; an AI controller is made only
    // for a hover that has a driver, and not on a client. The input is cleared in each case, so
    // nothing held over from before reaches the new controller.
    if (GetController() == nullptr) {
        if (GetPlayerIndex() >= 0) {
            if (Controller* player = CreatePlayerController(this, GetPlayerIndex())) {
                SetController(player, false);
                BecomeViewOf(GetPlayerIndex());
            }
        } else if (GetDriver() != nullptr && !IsMultiplayerClient()) {
            if (auto* ai = new (std::nothrow) UnitMobileController(this)) SetController(ai, true);
        }
    }
    ClearInput();
}

void EntityHover::UpdateAI(float dt) {
    UnitController* unit = UnitController::Cast(GetController());
    if (unit == nullptr || class_ == nullptr) return;
    AIUnitControl& r = unit->GetControl();
    if (!r.ApplyPendingActions()) return;
    if (GetMaxHealth() > 0.0f && GetHealth() < kEvacuateHealth * GetMaxHealth()) {
        NotifyAIPassengers(this);
        return;
    }
    // Look ahead along the way: an obstacle there shifts the move point aside and halves the speed.
    float speedFactor = 1.0f;
    SteerMoveRequest move{r.HasSteeringTarget(), r.GetSteeringTarget()};
    // Looks as far ahead as the hover travels in 1.5 seconds: 15 at speed 10. At speeds up to
    // about 3.3 the distance does not exceed 5 and no ray is cast.
    const float ahead = 1.5f * std::sqrt(Dot(velocity_, velocity_));
    if (move.active && class_->GetVehicleType() != 16 && ahead > 5.0f && std::isfinite(ahead)) {
        const Vector3 from = GetPosition() + Vector3(0.0f, 1.0f, 0.0f);
        Vector3 to = move.point - from;
        const float length = std::sqrt(Dot(to, to));
        if (length > 0.001f) {
            to = to / length;
            GameObject* self = this;
            Vector3 normal;
            if (CollisionRayCast(from, to, ahead, nullptr, &normal, &self, 1, kAheadRayMask, false) < 1.0f) {
                const Vector3 side = GetMatrix().Row(0);
                // The shift goes to the side that the obstacle's surface faces, by a quarter of
                // the look-ahead distance: at 15 ahead the move point goes 3.75 sideways.
                const float sign = Dot(normal, side) >= 0.0f ? 1.0f : -1.0f;
                move.point += side * (sign * 0.25f * ahead);
                speedFactor = 0.5f;
            }
        }
    }
    r.UpdateFireButtons(dt);
    float throttle = GetForwardAxis(), strafe = GetStrafeAxis(), turn = GetYawInput(), pitch = GetPitchInput();
    SteerTowardsPoint(this, move, dt, r.GetAimRequest(), class_->maxSpeed, class_->maxStrafeSpeed,
                      class_->turnRateAtSpeed, class_->slowTurnRate, &throttle, &strafe, &turn, &pitch);
    // With this class setting a turning hover keeps moving: a throttle of 0.2 becomes 0.5, -0.2
    // becomes -0.5, and zero goes forward.
    if (class_->aiKeepMoving != 0 && std::fabs(turn) > 0.0001f && std::fabs(throttle) < 0.5f)
        throttle = throttle < 0.0f ? -0.5f : 0.5f;
    // Comes after the normal steering because it overwrites throttle and turn while an attempt
    // runs. The speed factor is applied afterwards, so with an obstacle ahead the backing off runs
    // at -0.5 instead of -1.
    UpdateUnstick(dt, r, &throttle, &turn);
    throttle *= speedFactor;
    if (std::fabs(throttle) < 0.1f) turn *= 0.6f;
    SetMoveAxes(Finite(strafe), Finite(throttle));
    SetLookInput(Finite(turn), Finite(pitch));
}

void EntityHover::UpdateUnstick(float, AIUnitControl& control, float* throttle, float* turn) {
    const float now = GetMissionTime();
    const Vector3 forward = GetMatrix().Row(2);
    // A three-step machine kept across frames: 0 waits, 1 backs off, 2 drives forward. A finished
    // step falls into the next, so the new one takes effect in the same frame and no frame in
    // between is left to the normal steering.
    switch (aiUnstickState_) {
    case 0:
        // An attempt needs both a follower that reports being stuck and more than 15 seconds since
        // the last attempt. Otherwise the caller's throttle and turn stay untouched.
        if (!control.IsFollowerStuck() || now - aiLastUnstick_ <= kUnstickInterval) return;
        aiUnstickState_ = 1;
        // Remembers the heading at the start. A negative dot product against it means that the
        // hull has turned more than 90 degrees, which ends the backing off.
        aiUnstickForward_ = forward;
        aiLastUnstick_ = now;
        [[fallthrough]];
    case 1:
        // Back off turning until the hull faces away from where it was stuck.
        if (Dot(forward, aiUnstickForward_) >= 0.0f) {
            *throttle = -1.0f;
            *turn = 0.5f;
            return;
        }
        aiUnstickState_ = 2;
        aiUnstickTime_ = now;
        [[fallthrough]];
    case 2:
        if (now - aiUnstickTime_ < kUnstickForwardTime) {
            *throttle = 1.0f;
            *turn = 0.5f;
            return;
        }
        aiUnstickState_ = 0;
        // Restarts the interval at the end of the attempt, so the next one cannot begin until more
        // than 15 seconds after this one finished.
        aiLastUnstick_ = now;
        control.StopNavigation();   // the unit's agent plans its way afresh
        return;
    default: aiUnstickState_ = 0; return;
    }
}
