// The flyer's life: construction with its seats and weapons, the threads, initialisation, the mission calls,
// contacts and impact damage, damage and death, the pilot's seat controls, effects, the cameras and the AI pilot.
// The per-frame flight is EntityFlyerFlight.cpp, boost and manoeuvres EntityFlyerManoeuvres.cpp.
#include "Source/vehicles/EntityFlyer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/Reflections.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/UnitFlyController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/ParticleEmitterObject.h"
#include "Source/hud/HudMapServices.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/PlayerView.h"
#include "Source/script/GameEventServices.h"
#include "Source/soldier/CappedPool.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/PassengerSlot.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/vehicles/VehicleSeats.h"
#include "Source/vehicles/VehicleWeapons.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/world/RedRegion.h"
#include "Source/world/TriggerRegionManager.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

// Each allocation carries a header saying where it came from: the pool, or the general heap (objects that tests
// and the stand-in's users make with plain new).
constexpr size_t kHeader = 16;
constexpr uint32_t kFromPool = 0x504F4F4Cu;
constexpr uint32_t kFromHeap = 0x48454150u;

CappedPool s_pool("EntityFlyer", sizeof(EntityFlyer) + kHeader);
// Counts constructed flyers, carriers included; PathSpeed takes each one's phase from it.
uint32_t s_serial = 0;

constexpr uint32_t kDustEffect = 0xD63EE91Au;
constexpr float kObstacleSpeedSq = 36.0f;

// Writes the tag at the start of the block and returns the address 16 bytes on, which operator
// delete steps back again to find the tag.
void* Tagged(void* block, uint32_t tag) {
    if (block == nullptr) return nullptr;
    *static_cast<uint32_t*>(block) = tag;
    return static_cast<uint8_t*>(block) + kHeader;
}

// Turns infinity and NaN into 0, so that one bad input does not spread through the sums that use
// it.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// The enemy side's AI skill, 0..1.
float AISkill() { return std::clamp(AIDifficulty::GetFactor(AIDifficulty::kEnemy, false), 0.0f, 1.0f); }

}  // namespace

// A pool block is sized for EntityFlyer itself. A larger derived class gets null from here, so it
// needs its own operator new, as EntityCarrier has.
void* EntityFlyer::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(EntityFlyer) ? Tagged(s_pool.Allocate(), kFromPool) : nullptr;
}

void* EntityFlyer::operator new(size_t size) { return Tagged(::operator new(size + kHeader), kFromHeap); }

// The tag decides where the block goes back; freeing pool memory to the heap, or the reverse,
// would corrupt both.
void EntityFlyer::operator delete(void* memory) {
    if (memory == nullptr) return;
    uint8_t* block = static_cast<uint8_t*>(memory) - kHeader;
    if (*reinterpret_cast<uint32_t*>(block) == kFromPool) s_pool.Free(block);
    else ::operator delete(block);
}

uint32_t EntityFlyer::GetPoolInUse() { return s_pool.Pool().GetInUse(); }
MemoryPool& EntityFlyer::GetPool() { return s_pool.Pool(); }

EntityFlyer* EntityFlyer::Create(EntityFlyerClass* cls, const EntityDesc& desc) {
    // The full pool is tested before construction, so a refused flyer leaves no trace in the seat,
    // map or AI lists.
    if (cls == nullptr || s_pool.IsFull()) return nullptr;
    EntityFlyer* flyer = new (std::nothrow) EntityFlyer(cls, desc);
    if (flyer == nullptr) return nullptr;
    // Registration and threads wait until the constructor is done, so that whatever they reach
    // sees a complete flyer.
    NetRegisterObject(flyer);
    flyer->RegisterAsUnit();
    flyer->StartThreads();
    flyer->CreateAttachedEffects();
    return flyer;
}

// ---- Construction and destruction ----

namespace {
// Gives null for a class of another kind. The constructor then still builds an object, which is
// why the methods below test class_ before using it.
EntityFlyerClass* FlyerClassOf(GameObjectClass* cls) {
    return cls != nullptr && cls->IsKindOf(EntityFlyerClass::kTypeId) ? static_cast<EntityFlyerClass*>(cls) : nullptr;
}
}  // namespace

EntityFlyer::EntityFlyer(GameObjectClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_VEHICLE, nullptr),
      Controllable(FlyerClassOf(cls), desc.characterIndex),
      VehicleMusic(FlyerClassOf(cls)),
      VehicleEngine(FlyerClassOf(cls)),
      class_(FlyerClassOf(cls)),
      follower_(this, FlyerClassOf(cls) != nullptr ? &FlyerClassOf(cls)->pathFollowerClass : nullptr),
      serial_(s_serial++) {
    // The steps below depend on their order: the seats follow the bones they are bound to, and the
    // landing height is set before InitAsFlying reads it.
    CopyClassValues();
    follower_.SetWobblePhase(static_cast<uint32_t>(GetHandleId()));
    energy_ = EnergyBar::Create(class_ != nullptr ? &class_->energyLimits : nullptr);
    if (energy_ != nullptr) energy_->AddRef();   // reference word 2
    // The pilot seat goes to the head before BuildSeats appends the turrets, so it stays first in
    // the list.
    GetSeatList().InsertHead(&GetSeatLink(), static_cast<Controllable*>(this));
    // The model's own bones (its nodes) in their rest places.
    if (const GameModel* geometry = GetGeometry(); geometry != nullptr && geometry->firstModel != nullptr)
        geometry->firstModel->CollectBoneMatrices(bones_);
    // Comes after the model's bones are collected, because the clip's joints are laid over them by
    // name.
    SetUpGearPose();
    BuildSeats(desc);
    if (class_ != nullptr && !IsInScene()) AddToScene();
    effectiveLandingHeight_ = class_ != nullptr ? class_->landingHeight : 0.0f;
    // A remote drone starts in the air; other flyers start on the ground, and their position is
    // taken as the ground point.
    if (class_ != nullptr && class_->IsRemoteDrone()) InitAsFlying();
    else InitAsLanded();
    flyerFlags_ |= kFlagTipLanding;
    manoeuvre_ = kNoManoeuvre;
    manoeuvreWindow_ = -1.0f;
    levelTimer_ = 15.0f;
    BuildWeapons();
    ClearInput();
    if (class_ != nullptr) {
        MapAddTarget(this, true);
        mapTarget_ = true;
        AIVehicleRegistry::Add(this);
    }
    // The first aim is computed after the Init call, which may have raised the flyer, so the eye
    // lies at its final height.
    Vector3 eye = GetPosition();
    if (class_ != nullptr) TransformPoint(&eye, GetMatrix(), class_->aimSettings.eyeOffset);
    SetAim(eye, GetMatrix().Row(2));
}

void EntityFlyer::CopyClassValues() {
    // These copies are the flyer's own and SetClassSpeeds can change them later without touching
    // the class.
    if (class_ == nullptr) return;
    minSpeed_ = class_->minSpeed;
    maxSpeed_ = class_->maxSpeed;
    boostSpeed_ = class_->boostSpeed;
    maxAcceleration_ = class_->acceleration;
    classFlags_ = class_->flags;
    SetClassFootprint(class_->footprint[0], class_->footprint[1]);
}

void EntityFlyer::BuildSeats(const EntityDesc&) {
    if (class_ == nullptr) return;
    // The seat list: the pilot seat, the turrets in slot order, then the passenger seats.
    for (int slot = 0; slot < kMaxTurrets; ++slot) {
        MountedTurretClass* tc = class_->turretClasses[slot];
        if (tc == nullptr) continue;
        auto* t = new (std::nothrow) MountedTurret(this, tc, &bones_);
        if (t == nullptr) continue;   // the pool "MountedTurret" is full: the seat is left out
        // The array is filled without gaps: classes in slots 0 and 2 end up in turrets_[0] and
        // turrets_[1]. Loops up to turretCount_ therefore need no null test.
        turrets_[turretCount_++] = t;
        GetSeatList().InsertTail(&t->GetSeatLink(), static_cast<Controllable*>(t));
    }
    if (class_->passengerClass != nullptr)
        for (int i = 0; i < class_->passengerCount && i < kMaxPassengers; ++i)
            passengers_[i] = new (std::nothrow) PassengerSlot(this, class_->passengerClass);
}

void EntityFlyer::BuildWeapons() {
    if (class_ == nullptr) return;
    const VehicleWeaponSlots slots{class_->aimerDescs, class_->weaponClasses, class_->weaponFlags, class_->fireButton,
                                   class_->weaponCount};
    // The weapons get the address of the object's matrix, not a copy, so they follow the flyer as
    // it moves.
    BuildVehicleWeapons(slots, this, &GameObject::GetMatrix(), class_->GetNameText(), aimers_, weapons_, activeWeapon_);
}

// The order matters: the threads stop before the aimers and seats they run are deleted, and the
// flyer leaves the map and the AI registry while it is still whole. The engine is shut down again
// here because a flyer can be deleted without having been destroyed in play.
EntityFlyer::~EntityFlyer() {
    StopThreads();
    NetUnregisterObject(this);
    DeleteVehicleSeats(*this, VehicleSeats{aimers_, turrets_, &turretCount_, passengers_});
    RemoveEngineEffects();
    RemoveBoostEffects();
    if (GetSeatLink().IsListed()) GetSeatList().Remove(&GetSeatLink());
    if (mapTarget_) MapRemoveTarget(this);
    mapTarget_ = false;
    DestroyVehicleWeapons(aimers_, weapons_);
    if (class_ != nullptr) AIVehicleRegistry::Remove(this);
    ReleaseEntityObstacle(&obstacle_);
    if (IsRegistered()) Unregister();
    ReleaseVehicleEnergy(energy_);
    VehicleEngine::Shutdown();
}

// ---- Threads and initialisation ----

void EntityFlyer::StartThreads() {
    // One call covers the flyer's own thread, the one run after collision and those of its aimers
    // and seats; StopThreads is given the same set.
    StartVehicleThreads(*this, postCollision_, VehicleSeats{aimers_, turrets_, &turretCount_, passengers_});
}

void EntityFlyer::StopThreads() {
    StopVehicleThreads(*this, postCollision_, VehicleSeats{aimers_, turrets_, &turretCount_, passengers_});
}

bool EntityFlyer::PostCollision::Run(float dt) { return flyer_->UpdateAfterCollision(dt); }

void EntityFlyer::Initialize() {
    // Clears a boost left from before, so a flyer that is initialised again does not start
    // boosting.
    flyerFlags_ &= ~kFlagBoosting;
    GameObject::Initialize();
    for (Weapon* w : weapons_)
        if (w != nullptr) w->ApplyTeamBonus();
    for (int i = 0; i < turretCount_; ++i) turrets_[i]->Initialize();
    SelectInitialWeapons();
    // Controllers are made for the whole seat list, the pilot seat first; a multiplayer client
    // makes none here.
    if (!IsMultiplayerClient())
        for (KtlList<Controllable>::Iterator it(GetSeatList()); it.Get() != nullptr; it.Next()) it.Get()->CreateController();
    // The null test keeps a second Initialize from creating a second obstacle. The first two
    // footprint values are full sizes and are halved for the call.
    if (class_ != nullptr && obstacle_ == nullptr) {
        CreateEntityObstacle(&obstacle_, this, class_->footprint[0] * 0.5f, class_->footprint[1] * 0.5f,
                             class_->footprint[2], class_->footprint[3], 0);
    }
}

void EntityFlyer::SelectInitialWeapons() {
    // With the pilot seat alone, the active weapon of each of the two channels is selected on its
    // own channel. With further seats listed, the flyer's weapons are selected on channel 0.
    if (GetSeatList().Count() < 2) {
        for (int c = 0; c < 2; ++c)
            if (activeWeapon_[c] >= 0 && weapons_[activeWeapon_[c]] != nullptr) weapons_[activeWeapon_[c]]->Select(c, 0);
    } else {
        for (Weapon* w : weapons_)
            if (w != nullptr) w->Select(0, 0);
    }
}

// ---- Queries ----

void EntityFlyer::SetVelocity(const Vector3& v) {
    // A velocity with an infinite or NaN part is dropped and the old one stays, since position and
    // camera are computed from it.
    if (IsFinite(v)) velocity_ = v;
}
float EntityFlyer::GetMaxSpeed() const { return class_ != nullptr ? class_->maxSpeed : maxSpeed_; }
float EntityFlyer::GetMaxStrafeSpeed() const { return class_ != nullptr ? class_->maxStrafeSpeed : 0.0f; }
// The level is the number of listed seats, the pilot seat included, and the argument is ignored.
int32_t EntityFlyer::GetLevel(int32_t) const {
    return static_cast<int32_t>(const_cast<EntityFlyer*>(this)->GetSeatList().Count());
}
// Stored as a mission time, not a countdown: 3 seconds set at time 100 gives 103, and IsWaiting
// holds until the clock reaches it.
void EntityFlyer::SetNextActionTime(float seconds) { nextActionTime_ = GetMissionTime() + seconds; }
bool EntityFlyer::IsWaiting() const { return GetMissionTime() < nextActionTime_; }
void EntityFlyer::SetSeizeProgress(float progress) { seizeProgress_ = Finite(progress); }
ExplosionClass* EntityFlyer::GetAirExplosion() const { return class_ != nullptr ? class_->airExplosion : nullptr; }
// A looping flyer counts as inactive although it is alive. A remote drone also needs energy above
// zero, which OnCollision takes away once it has rammed something.
bool EntityFlyer::IsActive() const {
    if (!IsAlive() || (flyerFlags_ & kFlagLooping) != 0) return false;
    return class_ == nullptr || !class_->IsRemoteDrone() || (energy_ != nullptr && energy_->GetValue() > 0.0f);
}
float EntityFlyer::GetSlowTurnRate() const { return class_ != nullptr ? class_->pitchTurnFactor : 1.0f; }
int32_t EntityFlyer::GetWeaponCount() const { return class_ != nullptr ? class_->weaponCount : 0; }
// A channel other than 0 or 1 gives -1, the value that callers test for before indexing weapons_.
int32_t EntityFlyer::GetWeaponIndex(int32_t channel) const {
    return channel == 0 || channel == 1 ? activeWeapon_[channel] : -1;
}
void EntityFlyer::SetWeaponIndex(int32_t index, int32_t channel) {
    if (channel == 0 || channel == 1) activeWeapon_[channel] = index;
}
ControllableClass* EntityFlyer::GetControllableClass() { return class_; }
const ControllableClass* EntityFlyer::GetControllableClass() const { return class_; }
int32_t EntityFlyer::GetPassengerCount() const {
    int32_t n = 0;
    for (PassengerSlot* p : passengers_) n += p != nullptr ? 1 : 0;
    return n;
}
// An empty seat may name the flyer itself as its occupant; that is reported as no pilot.
Controllable* EntityFlyer::GetPilot() const {
    Controllable* o = GetOccupant();
    return o != this ? o : nullptr;
}
bool EntityFlyer::DriverIsPlayer() const { return GetPlayerIndex() >= 0 && GetPilot() != nullptr; }
// Health 150 of 200 gives 0.75. A maximum of FLT_MAX or more counts as full health, and one of
// zero or less gives 0, so there is no division by zero.
float EntityFlyer::HealthFraction() const {
    const float m = GetMaxHealth();
    return m > 0.0f && m < FLT_MAX ? GetHealth() / m : (m > 0.0f ? 1.0f : 0.0f);
}
// Gives -1 when a player is not flying or when local players are not presented here; callers skip
// their first-person and blur work on a negative slot.
int32_t EntityFlyer::GetLocalViewSlot() const {
    if (!DriverIsPlayer() || !PresentsLocalPlayers()) return -1;
    return ::GetLocalPlayerIndex(GetPlayerIndex());
}

void EntityFlyer::SetClassSpeeds(float minSpeed, float maxSpeed, float boostSpeed) {
    minSpeed_ = minSpeed;
    maxSpeed_ = maxSpeed;
    boostSpeed_ = boostSpeed;
}

// The range reaches up to the faster of top and boost speed. With 20 least, 80 top, 120 boost and
// a forward speed of 70, the result is 50 / 100 = 0.5.
float EntityFlyer::GetCockpitSpeedFraction() const {
    const float range = std::max(maxSpeed_, boostSpeed_) - minSpeed_;
    const float t = (forwardSpeed_ - minSpeed_) / range;
    // The division has already run, so an empty range may have given infinity or NaN; both end as
    // 0 here.
    return range > 0.0f && std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

void EntityFlyer::SetClassFootprint(float width, float length) {
    // Zero, negative and non-finite sizes are all stored as -1.
    auto size = [](float v) { return std::isfinite(v) && v > 0.0f ? v : -1.0f; };
    footprintWidth_ = size(width);
    footprintLength_ = size(length);
}

void EntityFlyer::SetEffectiveLandingHeight(float h) {
    // A non-finite height is ignored. EntityCarrier raises this value for its cargo, while the
    // class's own landing height stays as it was.
    if (std::isfinite(h)) effectiveLandingHeight_ = h;
}

// A landing weight other than zero switches to the slow limits at once, without blending. A least
// speed of 30 then becomes 6, and one of 80 becomes 10, as 16 is over the cap.
float EntityFlyer::MinSpeed() const {
    const float v = class_ != nullptr ? class_->minSpeed : minSpeed_;
    return landingWeight_ != 0.0f ? std::min(0.2f * v, 10.0f) : v;
}
// Near a landing region the cruise speed is capped at 20; a slower class keeps its own value.
float EntityFlyer::CruiseSpeed() const {
    const float v = class_ != nullptr ? class_->cruiseSpeed : 20.0f;
    return landingWeight_ != 0.0f ? std::min(v, 20.0f) : v;
}
float EntityFlyer::MaxSpeed() const {
    const float v = class_ != nullptr ? class_->maxSpeed : maxSpeed_;
    return landingWeight_ != 0.0f ? std::min(v, 60.0f) : v;
}

void EntityFlyer::SetLandingRegionWeight(float weight) {
    // A bad weight leaves both the old weight and the held flag unchanged.
    if (!std::isfinite(weight)) return;
    landingWeight_ = std::clamp(weight, 0.0f, 1.0f);
    // The flag is set for a weight of 0 as well, so it records that a weight was given, not that
    // the flyer is inside a region.
    flyerFlags_ |= kFlagLandingHeld;
}

bool EntityFlyer::HasLandingRegions() const {
    for (int i = 0; i < TriggerRegionManager::kSlots; ++i)
        if (TriggerRegionManager::GetRegion(i) != nullptr && TriggerRegionManager::GetKind(i) == TriggerRegionManager::kLanding)
            return true;
    return false;
}

// The weight comes from the bounding sphere, so the flyer's size counts as well as its centre.
// True means the object was a flyer, even if its weight came out as 0.
bool SetFlyerLandingWeightInRegion(GameObject* object, const RedRegion& region) {
    if (object == nullptr || !object->IsKindOf(EntityFlyer::kTypeId)) return false;
    static_cast<EntityFlyer*>(object)->SetLandingRegionWeight(
        region.GetEdgeWeight(object->GetBoundCenter(), object->GetBoundRadius()));
    return true;
}

// The pose that is shown: the object's matrix with the visual bank and pitch put in front. Physics
// keeps using the plain matrix.
Matrix4 EntityFlyer::FlightMatrix() const {
    const Matrix4& world = GameObject::GetMatrix();
    const float angles[2] = {visualBank_, visualPitch_};
    FlightFrameCache& cache = flightFrame_;
    // The cached frame is reused while the world matrix and both angles are bitwise the same, so
    // there is no separate flag to reset when the flyer moves.
    if (cache.valid && std::memcmp(&cache.world, &world, sizeof(Matrix4)) == 0 &&
        std::memcmp(cache.angles, angles, sizeof(angles)) == 0)
        return cache.flight;
    // Rz(-bank) * Rx(-pitch) without its zero terms, then the world matrix.
    Matrix4 rz, rx;
    D3DXMatrixRotationZ(&rz, -visualBank_);
    D3DXMatrixRotationX(&rx, -visualPitch_);
    const float cz = rz.m[0][0], sz = rz.m[0][1], cx = rx.m[1][1], sx = rx.m[1][2];
    // With a bank of 90 degrees and no pitch, cz is 0 and sz is -1, so the first row is (0, -1, 0)
    // and the flyer's x axis points down its own y axis.
    const float turn[3][3] = {{cz, sz * cx, sz * sx}, {-sz, cz * cx, cz * sx}, {0.0f, -sx, cx}};
    cache.world = world;
    cache.angles[0] = angles[0];
    cache.angles[1] = angles[1];
    cache.flight = TurnedFrame(turn, world);
    cache.valid = true;
    return cache.flight;
}

// Combines the rows of the frame with the rotation as weights, which turns the flyer about its own
// axes and not about the world's.
Matrix4 EntityFlyer::TurnedFrame(const float (&turn)[3][3], const Matrix4& frame) {
    // The row-vector product without the terms of the rotation's zero row and column; the position row stays.
    Matrix4 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = turn[i][0] * frame.m[0][j] + turn[i][1] * frame.m[1][j] + turn[i][2] * frame.m[2][j];
    for (int j = 0; j < 4; ++j) r.m[3][j] = frame.m[3][j];
    return r;
}

// ---- Path following ----

void EntityFlyer::SetPathFollowing(bool on) {
    // The state is held twice, in the follower's enabled flag and in the flyer's own flags; both
    // are set here so that they stay in step.
    const uint32_t f = follower_.GetFlags();
    follower_.SetFlags(on ? f | FlyerPathFollower::kEnabled : f & ~FlyerPathFollower::kEnabled);
    flyerFlags_ = on ? flyerFlags_ | kFlagPathFollowing : flyerFlags_ & ~kFlagPathFollowing;
}

bool EntityFlyer::FollowsPaths() const { return class_ != nullptr && class_->pathFollowerClass.FollowsPaths(); }

// Gives a speed that drifts between the low and high speed of the path, so followers do not fly in
// formation by accident. The top speed stands in for both when the follower sets neither.
float EntityFlyer::PathSpeed() const {
    const float top = class_ != nullptr && class_->boostSpeed > 0.0f ? class_->boostSpeed : MaxSpeed();
    float low = top, high = top;
    follower_.GetPathSpeeds(top, &low, &high);
    // Carrying a flag cuts the upper half of the range: 40 to 80 becomes 40 to 60.
    if (PilotCarriesFlag()) high = (high - low) * 0.5f + low;
    // Each flyer's own phase (its serial, not its address: runs reproduce).
    const float d = GetMissionTime() + static_cast<float>((static_cast<int32_t>(serial_ % 16u) + 13) % 16);
    // The product of the three waves lies between -1 and 1, so w lies between 0 and 1. Squaring it
    // favours the low end: w 0.5 in a range of 40 to 80 gives 50, not 60.
    const float w = std::sin(1.17f * d) * std::cos(2.33f * d) * std::sin(0.43f * d) * 0.5f + 0.5f;
    const float speed = w * w * (high - low) + low;
    return std::isfinite(speed) ? speed : top;
}

bool EntityFlyer::PilotCarriesFlag() const {
    const Controllable* pilot = GetPilot();
    const Character* c = pilot != nullptr ? pilot->GetCharacter() : nullptr;
    return c != nullptr && c->GetCarriedFlag() != nullptr;
}

SteeringContext EntityFlyer::PathContext() const {
    // The context is built afresh on each call, as its matrix and desired speed hold just for the
    // moment it was made.
    SteeringContext ctx;
    ctx.cls = class_ != nullptr ? &class_->pathFollowerClass : nullptr;
    ctx.matrix = GetMatrix();
    ctx.owner = const_cast<EntityFlyer*>(this);
    ctx.desiredSpeed = PathSpeed();
    return ctx;
}

// ---- The mission calls ----

void EntityFlyer::FireLandedEvent() {
    // The event is fired where the mission runs, not on a multiplayer client. The pilot may be
    // absent, in which case the character passed is null.
    if (IsMultiplayerClient()) return;
    Controllable* pilot = GetPilot();
    FireCharacterLandedFlyer(pilot != nullptr ? pilot->GetCharacter() : nullptr, this);
}

void EntityFlyer::InitAsLanded() {
    // Old motion must be cleared here, or a flyer put down in mid-flight would keep its speed.
    velocity_ = angularRate_ = Vector3(0, 0, 0);
    commandedSpeed_ = driftLateral_ = driftVertical_ = 0.0f;
    flightState_ = kFlightLanded;
    FireLandedEvent();
    smoothedRoll_ = 0.0f;
    levelTimer_ = 15.0f;
    gear_ = 0.0f;
    stateTimer_ = 0.0f;
    // The position is the ground point: the origin stands the landing height above it.
    Matrix4 m = GetMatrix();
    // A position at y 10 with a landing height of 2 ends at 12. The height is added on each call,
    // so calling this for a flyer that already stands raises it again.
    m.Row(3).y += class_ != nullptr ? class_->landingHeight : 0.0f;
    SetMatrix(m);
}

void EntityFlyer::InitAsFlying() {
    // In the air at cruise speed: a flyer placed on the ground is first lifted to its take-off height.
    angularRate_ = Vector3(0, 0, 0);
    // The second move axis is zeroed and the strafe axis is kept as it was.
    SetMoveAxes(GetStrafeAxis(), 0.0f);
    if (class_ != nullptr) {
        // With a take-off height of 15, a landing height of 2 and ground 4 below, the flyer is
        // raised by 13. One that is already high enough stays where it is.
        const float lift = class_->takeoffHeight + effectiveLandingHeight_;
        const float h = CastDown(GetPosition(), nullptr, nullptr);
        if (h < lift && std::isfinite(lift)) {
            Matrix4 m = GetMatrix();
            m.Row(3).y += lift - h;
            SetMatrix(m);
        }
    }
    // The speed runs along the matrix's z row, the flyer's forward, and the commanded speed
    // matches it so that the first update sees no jump.
    velocity_ = GetMatrix().Row(2) * CruiseSpeed();
    commandedSpeed_ = CruiseSpeed();
    driftLateral_ = driftVertical_ = 0.0f;
    CreateEngineEffects();
    flightState_ = kFlightFlying;
    smoothedRoll_ = 0.0f;
    levelTimer_ = 15.0f;
    gear_ = 1.0f;
    stateTimer_ = 0.0f;
}

void EntityFlyer::TakeOff() {
    // Dust is raised from the ground alone, so this test comes before the state changes and does
    // not apply when a landing is broken off.
    if (flightState_ == kFlightLanded) PlaceDust();
    // Take-off is possible from the ground or during a landing; in the other states the call does
    // nothing.
    if (flightState_ != kFlightLanded && flightState_ != kFlightLanding) return;
    if (IsPathFollowing()) {
        // The flyer lets go of its path and restarts the follower at its least speed: 30 of a
        // cruise speed of 60 gives a fraction of 0.5.
        follower_.LeavePath();
        const float cruise = CruiseSpeed();
        const float fraction = cruise != 0.0f ? MinSpeed() / cruise : 0.0f;
        follower_.SetSpeedFraction(std::isfinite(fraction) ? fraction : 0.0f);
    }
    CreateEngineEffects();
    flightState_ = kFlightTakingOff;
    // An engine that is already taking off is not started a second time.
    if (!VehicleEngine::IsTakingOff()) VehicleEngine::BeginTakeOff(class_, GetPosition(), velocity_);
    if (!IsMultiplayerClient()) stunTime_ = stunStep_ = stunCooldown_ = 0.0f;
    if (class_ != nullptr) {
        // The old registration is dropped before the new one is made, so the flyer is not entered
        // twice.
        if (IsRegistered()) Unregister();
        RegisterAsUnit();
    }
}

void EntityFlyer::Land() {
    // The range test relies on the order of the flight states from taking off to landing; a state
    // added between them would be able to land too.
    if (flightState_ >= kFlightTakingOff && flightState_ <= kFlightLanding) {
        // Asking again during a landing does not restart the engine's landing, but the ground
        // height is still reset.
        if (flightState_ != kFlightLanding) VehicleEngine::BeginLanding(class_, GetPosition(), velocity_);
        flightState_ = kFlightLanding;
        groundHeight_ = 0.0f;
    }
}

DamageOwner EntityFlyer::PilotOwner() const {
    // Damage dealt by the flyer is credited to the pilot's character if there is one, and to the
    // flyer and its team in either case.
    Controllable* pilot = GetPilot();
    return DamageOwner(pilot != nullptr ? pilot->GetCharacter() : nullptr, const_cast<EntityFlyer*>(this), GetTeam(),
                       class_, nullptr);
}

void EntityFlyer::EjectOccupants() {
    for (KtlList<Controllable>::Iterator it(GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        Controllable* rider = seat->GetOccupant();
        // A seat can be its own occupant, as GetPilot shows, and such a seat has no one to throw
        // out.
        if (rider != nullptr && rider != seat) rider->LeaveVehicle(true, true);
    }
}

void EntityFlyer::Touchdown() {
    flightState_ = kFlightLanded;
    // The event goes out before the AI riders are ejected, so it can still name the pilot who
    // landed.
    FireLandedEvent();
    RemoveEngineEffects();
    if (!IsMultiplayerClient()) EjectAIOccupants(this);
}

// ---- Contacts ----

bool EntityFlyer::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    // Without another object or a class the base response is enough; the code below reads both
    // without testing again.
    if (other == nullptr || class_ == nullptr) return CollisionObject::OnCollision(contact, other, planes);
    const Vector3 n = contact.normal;
    GameObject* otherObject = other->AsGameObject();
    const uint32_t otherClass = other->GetCollisionClass();
    // A contact without a usable normal is refused before it can reach the velocity or the matrix.
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) return false;
    if (class_->IsRemoteDrone()) {
        // A drone rams what it meets and blows up on its next update.
        Matrix4 m = GetMatrix();
        // Pushes the drone out of the surface by the depth of the contact, along the normal.
        m.Row(3) += n * Finite(contact.depth);
        SetMatrix(m);
        // Energy is set to zero after the hit, so a drone deals its ram damage once even if
        // several contacts follow.
        if (energy_ != nullptr && energy_->GetValue() > 0.0f && otherObject != nullptr) {
            // Damage grows from the least to the greatest between top and boost speed. With 100 to
            // 300, a top speed of 50 and a boost of 100, a hit at 75 deals 200. Without a faster
            // boost it stays at the least.
            float amount = class_->ramDamageMin;
            if (class_->boostSpeed > 0.0f && class_->boostSpeed > class_->maxSpeed)
                amount += (class_->ramDamageMax - class_->ramDamageMin) *
                          std::clamp((forwardSpeed_ - class_->maxSpeed) / (class_->boostSpeed - class_->maxSpeed), 0.0f, 1.0f);
            Controllable* pilot = GetPilot();
            DamageDesc desc(DamageOwner(pilot != nullptr ? pilot->GetCharacter() : nullptr, this, GetTeam(), class_, nullptr),
                            amount);
            for (int i = 0; i < DamageDesc::kCategories && i < FlyerClassValues::kRamCategories; ++i)
                desc.categoryMultipliers[i] = class_->ramMultipliers[i];
            // The hit direction is the reversed normal, from the drone into what it struck.
            const Vector3 back = -n, at = GetPosition();
            otherObject->TakeDamage(&desc, &back, &at, contact.otherBody, static_cast<uint32_t>(-1));
            energy_->SetValue(0.0f);
        }
        return true;
    }
    if (flightState_ == kFlightLanding) {
        // A surface that refuses landing sends it up again; one that is crushable (under it) is crushed.
        if ((other->GetFlags() & CollisionObject::kFlagNoLanding) != 0) {
            // The state changes within this contact, so the take-off rules below apply to the same
            // surface at once.
            flightState_ = kFlightTakingOff;
        } else if ((other->GetFlags() & CollisionObject::kFlagCrushable) != 0 && n.y > 0.6f && otherObject != nullptr) {
            DamageOwner owner = PilotOwner();
            otherObject->Kill(&owner, true);
        }
    }
    if (flightState_ == kFlightTakingOff) {
        // A flyer taking off passes through items and units instead of being held down by them.
        if (otherClass == COLLISION_CLASS_ITEM || otherClass == COLLISION_CLASS_UNIT) return false;
        if (otherObject != nullptr && otherObject->IsKindOf(HashName("EntityPortableTurret"))) {
            DamageOwner owner = PilotOwner();
            otherObject->Kill(&owner, true);
            return false;
        }
        // A normal pointing down means something is overhead; the climb is blocked and the flyer
        // goes back to landing.
        if (otherClass >= GetCollisionClass() && n.y < -0.7f) flightState_ = kFlightLanding;
    }
    if (flightState_ == kFlightLanded && otherObject != nullptr && otherObject->IsKindOf(kTypeId)) {
        const auto* f = static_cast<EntityFlyer*>(otherObject);
        // A landed flyer with 200 health loses 40 when a flyer that is not landed hits it. If both
        // stand landed in each other, it takes the greater of the two maximum healths.
        const float damage = f->GetFlightState() != kFlightLanded ? 0.2f * GetMaxHealth()
                                                                    : std::max(GetMaxHealth(), f->GetMaxHealth());
        DamageDesc desc(DamageOwner(), damage);
        ApplyDamage(&desc, kDamageShieldAndHealth);
    } else if (otherClass >= GetCollisionClass()) {
        const Vector3 otherVelocity = otherObject != nullptr ? otherObject->GetVelocity() : Vector3(0, 0, 0);
        const Vector3 v = velocity_ - otherVelocity;
        // The closing speed along the normal; below zero the two are approaching. Contacts that
        // are already parting need no response.
        const float vn = Dot(v, n);
        if (std::isfinite(vn) && vn < 0.0f) {
            if (flightState_ != kFlightLanding) PlayImpactSound(GetPosition(), velocity_);
            // Damage comes before the bounce, because the outcome decides between bouncing and
            // becoming a wreck.
            ImpactDamage(vn, n, otherObject, GetMaxHealth());
            if (IsAlive() && flightState_ != kFlightCrashing) {
                // The rebound against a still, heavy surface: a closing speed of -10 gives r 14,
                // so the flyer leaves at r + vn = 4, or 0.4 of its speed.
                float r = -1.4f * vn;
                if (otherClass == GetCollisionClass() && other->GetMass() > 0.0f && GetMass() > 0.0f)
                    r *= (1.0f / GetMass()) / (1.0f / other->GetMass() + 1.0f / GetMass());
                // Takes out the part along the normal first, so the friction below works on the
                // sliding motion.
                velocity_ -= n * vn;
                const float speed = std::sqrt(Dot(velocity_, velocity_));
                // Friction takes an eighth of r from the speed: r 14 removes 1.75. The cap of 1
                // stops the flyer at most and keeps it from being thrown backwards.
                if (speed > 0.0f) velocity_ -= velocity_ * std::min(0.125f * r / speed, 1.0f);
                velocity_ += n * (r + vn) + otherVelocity;
                if (flightState_ == kFlightLanding) {
                    // Touchdown needs three things: ground that is close to level, the flyer
                    // upright to within about 20 degrees of its normal, and the gear value all but
                    // at 0, its landed end.
                    if (n.y > 0.7f && Dot(GetMatrix().Row(1), n) > 0.9375f && gear_ < 1e-4f) Touchdown();
                } else {
                    // Outside a landing the flyer is turned off the surface, so that it does not
                    // fly straight back into it.
                    TurnFrameFrom(n);
                }
            } else {
                // The state is set before Kill, since OnDestroyed reads it to decide whether the
                // riders are thrown out.
                flightState_ = kFlightWrecked;
                Kill(nullptr, true);
            }
        }
    }
    const bool accepted = CollisionObject::OnCollision(contact, other, planes);
    if (accepted && (flightState_ == kFlightFlying || flightState_ >= kFlightCrashing))
        PlayImpactSound(GetPosition(), velocity_);
    return accepted;
}

// Damage is the square of the speed beyond a safe limit, and both the limit and the factor depend
// on how the flyer meets the surface. It needs class_, which OnCollision has tested.
void EntityFlyer::ImpactDamage(float vn, const Vector3& n, GameObject* other, float maxHealth) {
    const Vector3 up = GetMatrix().Row(1), forward = GetMatrix().Row(2);
    const float un = Dot(up, n), fn = Dot(forward, n);
    // With thresholds 10, 5 and 0, a flat contact on the belly (un 1, fn 0) is safe up to 15.
    const float safe = class_->impactThreshold[0] + class_->impactThreshold[1] * un + class_->impactThreshold[2] * fn;
    // Below zero when the impact is too hard: safe 15 and a closing speed of 20 leave -5, so a
    // factor of 2 gives 50 damage. A softer contact leaves 0.
    const float excess = std::min(safe + vn, 0.0f);
    float damage = (class_->impactDamage[0] + class_->impactDamage[1] * un + class_->impactDamage[2] * fn) * excess * excess;
    if (other != nullptr && other->GetObjectClass() != nullptr) damage *= other->GetObjectClass()->GetCollisionDamageFactor();
    // Meeting the surface nose first in flight costs up to half the maximum health more; fn is -1
    // when the nose points straight into it.
    if (flightState_ == kFlightFlying) damage += maxHealth * 0.5f * std::max(0.0f, -fn);
    // Another flyer replaces the computed damage with a fifth of the maximum health, except for a
    // CommandFlyer. Other objects cap it at half of their own maximum health, so small things
    // cannot wreck a large flyer.
    if (other != nullptr && other->IsKindOf(kTypeId) && !IsKindOf(HashName("CommandFlyer"))) damage = 0.2f * maxHealth;
    else if (other != nullptr) damage = std::min(damage, 0.5f * other->GetMaxHealth());
    // Written as a negated test so that NaN is refused along with zero and negative damage.
    if (!(damage > 0.0f) || !std::isfinite(damage)) return;
    DamageDesc desc(DamageOwner(), damage);
    ApplyDamage(&desc, kDamageShieldAndHealth);
}

void EntityFlyer::TurnFrameFrom(const Vector3& n) {
    const Matrix4 m = GetMatrix();
    const float speed = std::sqrt(Dot(velocity_, velocity_));
    // The strength of the turn grows with the speed left after the bounce: 20 gives 0.51, and from
    // 39.6 on it is 1.
    const float s = std::min(speed / 40.0f + 0.01f, 1.0f);
    // Blends the old nose direction with the normal, at most 30 percent, and then leans it toward
    // the new velocity. The old up axis is kept as the hint for the new frame.
    Vector3 forward = m.Row(2) * (1.0f - 0.3f * s) + n * (0.3f * s);
    if (speed > 0.0f) forward += velocity_ * (0.3f / speed);
    if (!(Dot(forward, forward) > 1e-8f) || !std::isfinite(forward.x + forward.y + forward.z)) return;
    Matrix4 turned;
    MakeFrameFromForward(&turned, Normalized(forward), m.Row(1), m.Row(3));
    SetMatrix(turned);
    // The flight model keeps speed as parts along the flyer's axes, so they must be taken again
    // from the turned frame or the velocity would swing with the nose.
    commandedSpeed_ = Dot(velocity_, turned.Row(2));
    driftLateral_ = Dot(velocity_, turned.Row(0));
    driftVertical_ = Dot(velocity_, turned.Row(1));
    // The camera shakes if the first view is watching this flyer, and more strongly after a faster
    // impact.
    if (GetFirstViewTarget() == static_cast<Trackable*>(this)) AddCameraShake(0.8f * s, 0.7f);
}

// ---- Damage and death ----

bool EntityFlyer::TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition, int32_t part,
                             uint32_t damageFlags) {
    // Hits during the countdown before the game do nothing, and the caller still learns whether
    // the flyer is alive.
    if (IsPreGameCountdownActive()) return IsAlive();
    // A hit can stun an AI pilot, with a chance of a fifth at full skill and none at skill 0. One
    // that is still stunned is not stunned again.
    if (GetPlayerIndex() < 0 && GetPilot() != nullptr && !IsMultiplayerClient() && !(stunTime_ > 1e-4f) &&
        class_ != nullptr && RandomFloat() < 0.2f * AISkill()) {
        stunTime_ = 2.0f;
        if (!IsManoeuvring() && stunCooldown_ <= 0.0f) {
            // Between 1.5 and 3 at full skill and exactly 2.25 at skill 0; the cooldown of 10
            // keeps a series of hits from renewing it.
            stunStep_ = 2.25f + (RandomFloat() - 0.5f) * 1.5f * AISkill();
            stunCooldown_ = 10.0f;
        }
    }
    // A player is not hurt while carrying out a manoeuvre; an AI pilot has no such protection.
    if (DriverIsPlayer() && IsManoeuvring()) return IsAlive();
    return Damageable::TakeDamage(desc, direction, hitPosition, part, damageFlags);
}

void EntityFlyer::OnHealthChanged(bool notify, float delta) {
    // Set ahead of the base handler, so that whatever it sets off already finds the flyer a wreck.
    if (notify && GetHealth() <= 0.0f && IsAlive()) flightState_ = kFlightWrecked;
    Damageable::OnHealthChanged(notify, delta);
}

void EntityFlyer::OnDestroyed() {
    // The alive flag is cleared even on a repeated call; the rest below runs once, guarded by
    // destroyed_.
    SetDamageFlags(GetDamageFlags() & ~kFlagAlive);
    if (destroyed_) return;
    destroyed_ = true;
    // Someone's fire on a flyer on the ground throws its riders out before the wreck takes them.
    const DamageOwner& last = GetLastDamage();
    // This has to come before the seats' HandleDeath below. Damage without a character or object
    // behind it, such as an impact, leaves the riders inside.
    if (!IsMultiplayerClient() && (flightState_ == kFlightLanded || flightState_ == kFlightWrecked) &&
        (last.character != nullptr || last.object != nullptr))
        EjectOccupants();
    ReleaseEntityObstacle(&obstacle_);
    // The local player's first-person model goes back to its default while the seat still names
    // the player; GetLocalViewSlot needs the pilot in place.
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0) {
        ResetFirstPersonModel(slot, true);
        SetFirstPersonModel(slot, kFirstPersonVehicle, -2, nullptr, 0);
    }
    // The seats die before the flyer's own object and control parts, which they belong to.
    for (int i = 0; i < turretCount_; ++i) turrets_[i]->HandleDeath();
    for (PassengerSlot* p : passengers_)
        if (p != nullptr) p->HandleDeath();
    GameObject::OnDestroyed();
    Controllable::HandleDeath();
    VehicleEngine::Shutdown();
}

// ---- Effects ----

void EntityFlyer::CreateEngineEffects() {
    if (class_ == nullptr || !NetShowsEffects()) return;
    for (int i = 0; i < kMaxEngineEffects; ++i) {
        const FlyerEngineEffect& e = class_->engineEffects[i];
        // The list of effects ends at the first entry without one.
        if (e.effect == 0) break;
        // A slot with a living effect is kept, so a flyer that takes off again after breaking off
        // a landing does not get a second set.
        if (engineFx_[i].Get() != nullptr) continue;
        engineFx_[i].Set(AttachEffect(e.effect, e.hardpoint, e.offset, e.intensityHigh));
    }
}

// Gives null for an unknown hash or when no instance can be made; the handle then stays empty and
// a later CreateEngineEffects tries again.
OvEffectObject* EntityFlyer::AttachEffect(uint32_t effectHash, uint32_t hardpoint, const Vector3& offset, float emission) {
    OvEffectClass* effect = OvEffectClass::Find(effectHash);
    OvEffectObject* fx = effect != nullptr ? effect->CreateInstance() : nullptr;
    if (fx == nullptr) return nullptr;
    if (ParticleEmitterObject* p = ParticleEmitterObject::FromEffect(fx)) p->SetEmitting(true, emission);
    const Matrix4 local = At(offset);
    // With a hardpoint the offset is applied on top of it; without one it counts from the flyer
    // itself.
    if (hardpoint != 0) fx->AttachToObjectHardpoint(this, hardpoint, &local);
    else fx->AttachToObjectWithOffset(this, &local);
    return fx;
}

void EntityFlyer::RemoveEngineEffects() {
    for (KtlHandleRef<OvEffectObject>& h : engineFx_) {
        // An effect may have ended by itself, in which case the handle gives null and just needs
        // clearing.
        if (OvEffectObject* e = h.Get()) e->Remove();
        h.Set(nullptr);
    }
}

// Works as RemoveEngineEffects does, but on the boost's own handles, so that ending one leaves the
// other running.
void EntityFlyer::RemoveBoostEffects() {
    for (KtlHandleRef<OvEffectObject>& h : boostFx_) {
        if (OvEffectObject* e = h.Get()) e->Remove();
        h.Set(nullptr);
    }
}

// Distance to the ground straight below, with the flyer itself left out of the cast. The cast
// gives a fraction of kRayLength, so 0.25 means a quarter of it; a result that is not finite
// counts as no ground within reach.
float EntityFlyer::CastDown(const Vector3& from, Vector3* normal, CollisionObject** hit) const {
    GameObject* self = const_cast<EntityFlyer*>(this);
    // Starts as straight up, which a caller gets if the cast writes no normal.
    Vector3 n(0, 1, 0);
    CollisionObject* object = nullptr;
    // The ground's normal only when asked for: the cast is the same without it.
    const float f = CollisionRayCast(from, Vector3(0, -1, 0), kRayLength, &object, normal != nullptr ? &n : nullptr, &self, 1,
                                     kGroundRayMask, false);
    if (normal != nullptr) *normal = n;
    if (hit != nullptr) *hit = object;
    return std::isfinite(f) ? f * kRayLength : kRayLength;
}

void EntityFlyer::PlaceDust() {
    if (!NetShowsEffects()) return;
    CollisionObject* hit = nullptr;
    const float h = CastDown(GetPosition(), nullptr, &hit);
    // Dust rises from terrain alone, not from platforms or other objects, and not when the ground
    // is out of reach.
    if (h >= kRayLength || hit == nullptr || hit->GetCollisionClass() != COLLISION_CLASS_TERRAIN) return;
    ++dustCount_;
    OvEffectClass* dust = OvEffectClass::Find(kDustEffect);
    OvEffectObject* e = dust != nullptr ? dust->CreateInstance() : nullptr;
    if (e == nullptr) return;
    // The point on the ground: the flyer's position lowered by the measured distance.
    const Vector3 at = GetPosition() - Vector3(0, h, 0);
    e->PlaceAtPointUpright(&at, false);
}

void EntityFlyer::SetLookTarget(GameObject* object) {
    // Setting the same target again must not restart the camera's blends, or a call in each update
    // would keep it from settling.
    if (lookTarget_.Get() == object) return;
    lookTarget_.Set(object);
    RestartCameraBlendsOf(this);
}

void EntityFlyer::SetEscort(GameObject* vehicle, const Vector3& point) {
    escortVehicle_.Set(vehicle);
    escortPoint_ = point;
    // Escorting needs both a vehicle and a finite point; with either missing it is switched off,
    // though the values are still stored.
    escorting_ = vehicle != nullptr && IsFinite(point);
}

void EntityFlyer::StopEscort() {
    escorting_ = false;
    escortVehicle_.Set(nullptr);
}

// ---- Cameras ----

bool EntityFlyer::RemoteDroneEnded() const {
    // Just a remote drone can end in this sense. It has done so once its pilot is gone, its energy
    // is used up or its state timer has left zero.
    if (class_ == nullptr || !class_->IsRemoteDrone()) return false;
    return GetPilot() == nullptr || energy_ == nullptr || !(energy_->GetValue() > 0.0f) || stateTimer_ != 0.0f;
}

void EntityFlyer::ComputeRemoteEndCamera(Matrix4* camera, float dt) {
    // The camera stays; too close in front of the drone's last place, it backs away along its view while clear
    // (a camera looks along its negated z row).
    const Vector3 eye = camera->Row(3), view = -camera->Row(2);
    // How far the drone's last place lies in front of the eye, measured along the view; it is
    // negative when the camera has passed it.
    const float ahead = Dot(GetPosition() - eye, view);
    // At a camera speed of 10 and an update of 0.05 the camera backs away by 0.5.
    const float step = class_->remoteCameraSpeed * dt;
    if (!(ahead < class_->remoteCameraDistance) || !(step > 0.0f) || !std::isfinite(step) || !IsFinite(view)) return;
    GameObject* self = this;
    const Vector3 back = -view;
    const float f = CollisionRayCast(eye, back, step, nullptr, nullptr, &self, 1, kRemoteCameraRayMask, false);
    // The camera moves if the whole step is clear and otherwise stays, so it does not enter a
    // wall.
    if (std::isfinite(f) && f >= 1.0f) camera->Row(3) = eye + back * step;
}

// A blend of 0.48, the value of a spin, gives the loose distance in full; 0.24 gives the middle
// between the two.
float EntityFlyer::LookAhead(float blend) {
    const float t = std::isfinite(blend) ? std::clamp(blend / 0.48f, 0.0f, 1.0f) : 0.0f;
    return kLookAheadSteady + (kLookAheadLoose - kLookAheadSteady) * t;
}

void EntityFlyer::ComputeCameraMatrix(Matrix4* out, int32_t, float dt) {
    if (out == nullptr || class_ == nullptr) return;
    // The matrix passed in is read here as the camera's last place, so the caller must hand over
    // the previous one and not an empty matrix.
    if (RemoteDroneEnded()) {
        ComputeRemoteEndCamera(out, dt);
        return;
    }
    const bool firstPerson = DriverIsPlayer() && IsFirstPersonView(GetPlayerIndex());
    const Matrix4 flight = FlightMatrix();
    if (IsAlive() && (zoomed_ || firstPerson)) {
        Vector3 eye;
        // The eye is placed by the plain matrix while the view turns with the flight matrix, so
        // banking rolls the picture without moving the eye.
        TransformPoint(&eye, GetMatrix(), class_->aimSettings.eyeOffset);
        MakeFrameFromForward(out, flight.Row(2), flight.Row(1), eye);
        if (firstPerson && !zoomed_)
            if (const int32_t slot = GetLocalViewSlot(); slot >= 0) SetFirstPersonViewMatrix(slot, *out);
        return;
    }
    // Works on a copy: the changes for split screen and for a look target must not reach the
    // class, whose settings other flyers share.
    CameraSettings settings = class_->aimSettings;
    if (GetCameraViewCount() == 2) {
        settings.trackOffset.z *= kSplitScreenBack;
        settings.trackOffset.y *= kSplitScreenHeight;
    }
    // With a look target the chase camera hangs close beside the flyer, on the target's side, and watches it.
    if (GameObject* target = lookTarget_.Get(); target != nullptr && target != this) {
        const Vector3 to = target->GetPosition() - flight.Row(3);
        const float d = std::sqrt(Dot(to, to));
        if (d > 1e-3f && std::isfinite(d)) {
            const float h = GetHeight() > 0.0f && std::isfinite(GetHeight()) ? GetHeight() : 1.0f;
            // For a height of 2 and a target on the right, the offset is (4, 1, 16); on the left x
            // becomes -4.
            settings.trackOffset = Vector3(Dot(to, flight.Row(0)) >= 0.0f ? 2.0f * h : -2.0f * h, 0.5f * h, 8.0f * h);
            UpdateChaseCamera(settings, this, out, flight, to / d, dt, 1.0f, 1.0f, this);
            return;
        }
    }
    // The chase camera behind the flight frame, looking ahead along the flight path once in the air (not up a
    // take-off's climb); loops, spins and crashes loosen it and shorten the look-ahead.
    float blend = 0.0f;
    if ((flyerFlags_ & kFlagLooping) != 0) blend = 0.2f;
    else if (spinDir_.x != 0.0f || spinDir_.y != 0.0f) blend = 0.48f;
    else if (flightState_ >= kFlightCrashing) blend = 0.25f;
    // The blend jumps up at once and fades slowly: with no new cause, 0.48 drops to about 0.437
    // after an update of 0.1.
    cameraBlend_ = std::max(blend, cameraBlend_ * (1.0f - 0.9f * dt));
    // A spin's 0.48 leaves 0.52 for both of the camera's factors; the limit of 0.9 keeps them
    // above zero.
    const float loosen = 1.0f - std::clamp(cameraBlend_, 0.0f, 0.9f);
    Vector3 forward = flight.Row(2);
    const float speed = std::sqrt(Dot(velocity_, velocity_));
    if (flightState_ >= kFlightFlying && flightState_ != kFlightLanding && speed > 1e-3f && std::isfinite(speed)) {
        Vector3 eye;
        TransformPoint(&eye, flight, settings.eyeOffset);
        // Aims from the eye at a point ahead along the velocity, so the view leads into a turn.
        // Dividing by the speed makes the distance the same at any speed.
        const Vector3 ahead = flight.Row(3) + velocity_ * (LookAhead(cameraBlend_) / speed) - eye;
        const float d = std::sqrt(Dot(ahead, ahead));
        if (d > 1e-3f && std::isfinite(d)) forward = ahead / d;
    }
    UpdateChaseCamera(settings, this, out, flight, forward, dt, loosen, loosen, this);
    // In a networked game UpdateView asks for the blur instead, so it is requested from one place
    // in either case.
    if (!IsNetworkGame()) RequestMotionBlur();
}

void EntityFlyer::RequestMotionBlur() {
    if (class_ == nullptr || !(class_->motionBlurMax > 0.0f) || !(forwardSpeed_ > class_->motionBlurStartSpeed)) return;
    const int32_t slot = GetLocalViewSlot();
    if (slot < 0) return;
    const float top = std::max(class_->maxSpeed, class_->boostSpeed) - class_->motionBlurStartSpeed;
    // With a start at 50 and a top of 150, a forward speed of 100 gives 0.5 and so half of the
    // class's greatest blur.
    const float t = top > 0.0f ? std::clamp((forwardSpeed_ - class_->motionBlurStartSpeed) / top, 0.0f, 1.0f) : 0.0f;
    if (t > 0.0f) MotionBlurEffect::Request(slot, class_->motionBlurMax * t);
}

void EntityFlyer::UpdateView(float) {
    if (IsNetworkGame()) RequestMotionBlur();
    // The first-person model is moved just for a living local player who looks from the cockpit
    // without zoom.
    if (!IsAlive() || zoomed_ || !DriverIsPlayer() || !IsFirstPersonView(GetPlayerIndex())) return;
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0) {
        Matrix4 eye;
        ComputeViewMatrix(&eye);
        SetFirstPersonModelMatrix(slot, eye);
    }
}

void EntityFlyer::GetZoom(float* out) {
    if (out == nullptr) return;
    // The zoom comes from the weapon on channel 0; without one, or unzoomed, the factor is 1.
    Weapon* w = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr;
    const float zoom = zoomed_ && w != nullptr ? w->GetZoom() : 1.0f;
    *out = std::isfinite(zoom) && zoom > 0.0f ? zoom : 1.0f;
}

void EntityFlyer::GetFieldOfView(float* out, float) {
    if (out == nullptr) return;
    float fov = ControllableClass::kDefaultFieldOfView;
    if (IsAlive() && class_ != nullptr) {
        const bool firstPerson = zoomed_ || (DriverIsPlayer() && IsFirstPersonView(GetPlayerIndex()));
        const float base = firstPerson ? class_->secondFieldOfView : class_->fieldOfView;
        const float fast = firstPerson ? class_->firstPersonFovFast : class_->chaseFovFast;
        // The greater of top and boost speed, so that the view goes on widening during a boost.
        const float top = std::max(MaxSpeed(), class_->boostSpeed);
        const float t = top > 0.0f ? std::clamp(forwardSpeed_ / top, 0.0f, 1.0f) : 0.0f;
        // A base of 60 and a fast value of 80 give 70 at half the top speed. A fast value of 0
        // means the view does not change with speed.
        fov = fast != 0.0f ? base * (1.0f - t) + fast * t : base;
        const Vector3 slow = class_->chaseOffsetSlow, quick = class_->chaseOffsetFast;
        // The chase offset follows the same blend and is written into the class's settings, which
        // ComputeCameraMatrix copies. The method therefore does more than answer a question, and
        // the result is shared by the class. With both offsets zero the class's own offset stays.
        if (!firstPerson && (Dot(slow, slow) > 0.0f || Dot(quick, quick) > 0.0f))
            class_->aimSettings.trackOffset = fast != 0.0f ? slow * (1.0f - t) + quick * t : slow;
    }
    *out = std::isfinite(fov) && fov > 0.0f ? fov : ControllableClass::kDefaultFieldOfView;
}

CameraSettings* EntityFlyer::GetCameraSettings() { return class_ != nullptr ? &class_->aimSettings : nullptr; }

bool EntityFlyer::IsVisibleTo(int32_t playerIndex) {
    // The flyer and its turrets are hidden together: if one turret must not be seen by this
    // player, neither is the hull.
    for (int i = 0; i < turretCount_; ++i)
        if (!turrets_[i]->IsVisibleTo(playerIndex)) return false;
    // A player zooming with a weapon that zooms in first person would look at the hull from
    // inside, so it is hidden in that player's own view and stays visible in others.
    if (zoomed_ && playerIndex >= 0 && playerIndex == GetPlayerIndex())
        if (Weapon* w = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr;
            w != nullptr && w->ZoomsInFirstPerson() && ::GetLocalPlayerIndex(playerIndex) == GetCurrentCameraView())
            return false;
    return Trackable::IsVisibleTo(playerIndex);
}

// ---- Controllers and the AI pilot ----

void EntityFlyer::CreateController() {
    // An existing controller is kept. Otherwise a player index gives a player controller, an AI
    // pilot gets a UnitFlyController, and an empty flyer can fly paths by itself.
    if (GetController() == nullptr) {
        if (GetPlayerIndex() >= 0) {
            if (Controller* player = CreatePlayerController(this, GetPlayerIndex())) {
                SetController(player, false);
                BecomeViewOf(GetPlayerIndex());
            }
            // Path following is switched off for a player, who steers by hand.
            SetPathFollowing(false);
        } else if (GetPilot() != nullptr && !IsMultiplayerClient()) {
            if (auto* ai = new (std::nothrow) UnitFlyController(this)) SetController(ai, true);
            SetPathFollowing(FollowsPaths());
        } else if (GetPilot() == nullptr && !IsMultiplayerClient() && FollowsPaths()) {
            // Pilotless, of a class with path-follower keys: it takes to the air and flies the level's paths.
            if (flightState_ != kFlightFlying) InitAsFlying();
            SetPathFollowing(true);
        }
    }
    // Old input is cleared in every case, so a new controller does not inherit a held button.
    ClearInput();
}

// ---- Display ----

void EntityFlyer::SetUpGearPose() {
    // A flyer without a bank, clip or skeleton keeps its model's rest pose, and poseReady_ stays
    // as it was so that UpdateGearPose does nothing.
    if (class_ == nullptr || class_->FlyerClassValues::animationBank == nullptr) return;
    // The take-off clip draws the gear; without one the fins clip moves the control surfaces.
    const Animation* clip = class_->takeoffAnimation != nullptr ? class_->takeoffAnimation : class_->finsAnimation;
    if (clip == nullptr) return;
    const AnimSkeleton* skeleton = class_->FlyerClassValues::animationBank->GetSkeleton();
    if (skeleton == nullptr || !poseMatrices_.Bind(skeleton, &pose_)) return;
    pose_.SetMatrices(&poseMatrices_);
    pose_.SetBindPose();
    gearChannel_.SetTarget(&poseMatrices_);
    gearChannel_.Play(clip, 30.0f);
    // The fins need a second channel, because two frames of the same clip are blended there.
    if (class_->takeoffAnimation == nullptr) {
        finsChannel_.SetTarget(&poseMatrices_);
        finsChannel_.Play(clip, 30.0f);
    }
    // Set early because UpdateGearPose returns at once without it, and the matrices must be
    // computed before their joints are added to the bones.
    poseReady_ = true;
    UpdateGearPose();
    // The model's own bones first, the clip's joints over them by name.
    poseReady_ = bones_.AddBones(poseMatrices_);
}

// Reads the clip as three rows of three frames, centred on 1, 4 and 7, with yaw choosing the place
// in a row. Frame 4 is the neutral pose, and the throttle blends toward the row around 1 or the
// one around 7.
void EntityFlyer::FinsFrames(float* frame, float* blendFrame, float* weight) const {
    // The throttle side: -1 at or below the least speed, 0 at cruise, 1 at or above the top speed.
    const float v = commandedSpeed_, lo = MinSpeed(), mid = CruiseSpeed(), hi = MaxSpeed();
    float t = 1.0f;
    // With speeds of 20, 40 and 80, a commanded 60 gives t 0.5: frame 4 blended by half with frame
    // 1. A commanded 30 gives -0.5 and blends with frame 7.
    if (v <= lo) t = -1.0f;
    else if (v < mid) t = (v - mid) / (mid - lo);
    else if (v < hi) t = (v - mid) / (hi - mid);
    if (!std::isfinite(t)) t = 0.0f;
    t = std::clamp(t, -1.0f, 1.0f);
    const bool rollMode = (GetInput(kInputRollMode) & Controllable::kButtonDown) != 0;
    // In roll mode the yaw input steers the roll, so the fins stay centred.
    const float yaw = rollMode ? 0.0f : std::clamp(Finite(GetYawInput()), -1.0f, 1.0f);
    *frame = yaw + 4.0f;
    *blendFrame = yaw + (t > 0.0f ? 1.0f : 7.0f);
    *weight = std::fabs(t);
}

void EntityFlyer::UpdateGearPose() {
    if (!poseReady_) return;
    if (class_->takeoffAnimation == nullptr) {
        float frame = 4.0f, blendFrame = 4.0f, weight = 0.0f;
        FinsFrames(&frame, &blendFrame, &weight);
        gearChannel_.SetFrame(frame);
        // The base pose is sampled first and the fins are blended over it; the matrices are
        // computed last, from the finished pose.
        pose_.SampleChannel(gearChannel_, true);
        finsChannel_.SetFrame(blendFrame);
        pose_.BlendChannel(finsChannel_, weight);
        poseMatrices_.Compute(Matrix4::Identity());
        return;
    }
    const float frames = static_cast<float>(class_->takeoffAnimation->frameCount);
    // Frames and updates meet only in a networked game; elsewhere each frame draws the state just stepped.
    const float frame = std::max(frames - 1.0f, 0.0f) * GetRenderedGear(IsNetworkGame() ? GetNetTickFraction() : 1.0f);
    // An unchanged frame needs no new pose, which spares the work while the gear is at rest.
    if (!std::isfinite(frame) || frame == gearFrame_) return;
    gearFrame_ = frame;
    gearChannel_.SetFrame(frame);
    pose_.SampleChannel(gearChannel_, true);
    poseMatrices_.Compute(Matrix4::Identity());
}

float EntityFlyer::GetRenderedGear(float fraction) const {
    float g = gear_;
    // The part of the last update that the drawn moment has not reached yet: with an update of
    // 0.05 and a fraction of 0.25 it is 0.0375.
    const float lag = std::isfinite(fraction) ? (1.0f - std::clamp(fraction, 0.0f, 1.0f)) * frameTime_ : 0.0f;
    // The gear value rises in take-off and falls in landing, so the lag is taken off in one and
    // added in the other. With a take-off time of 2, a lag of 0.0375 moves it back by about 0.019.
    if (class_ != nullptr && flightState_ == kFlightTakingOff && class_->takeoffTime > 0.0f) g -= lag / class_->takeoffTime;
    else if (class_ != nullptr && flightState_ == kFlightLanding && class_->landingTime > 0.0f) g += lag / class_->landingTime;
    return std::isfinite(g) ? std::clamp(g, 0.0f, 1.0f) : std::clamp(gear_, 0.0f, 1.0f);
}

void EntityFlyer::Render(int, float alpha, uint32_t passFlags) {
    // A destroyed flyer is still drawn while it crashes and disappears after that.
    if (destroyed_ && flightState_ != kFlightCrashing) return;
    const GameModel* geometry = GetGeometry();
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (model == nullptr) return;
    // The alpha goes into the top byte and the colour stays white: 0.5 becomes 127.
    const float a = alpha <= 0.0f ? 0.0f : (alpha >= 1.0f ? 255.0f : alpha * 255.0f);
    const uint32_t colour = 0x00FFFFFFu | (static_cast<uint32_t>(a) << 24);
    uint32_t flags = passFlags | kModelWorldInPool;
    ComputeObjectShadow(this, geometry, 0, &flags, nullptr);
    // The world matrix is a local: the model copies it for the draws that outlive this call (the skinned gear's).
    flags &= ~kModelWorldInPool;
    Matrix4 world = GetMatrix();
    // Comes before the turrets and the draw, which both use bones_.
    UpdateGearPose();
    for (int i = 0; i < turretCount_; ++i) {
        Matrix4 bone;
        // The turrets are handed the flyer's bones before the draw, so hull and turrets appear in
        // the same pose.
        turrets_[i]->UpdateOwnerBones(0.0f, &bones_, &bone);
    }
    model->Render(&world, &bones_, colour, flags, nullptr);
    // The reflection uses the same matrix, bones and flags as the draw above, so the two match.
    RenderModelReflection(model, world, &bones_, colour, flags);
}

// ---- Bounds flags ----

bool IsFlyerFlaggedOutOfBounds(const GameObject* object) {
    // Null and objects that are not flyers give false; the kind is tested before the cast, which
    // is unchecked.
    return object != nullptr && object->IsKindOf(EntityFlyer::kTypeId) &&
           (static_cast<const EntityFlyer*>(object)->GetStateFlags() & EntityFlyer::kStateOutOfBounds) != 0;
}

bool HasShortOutOfBoundsCountdown(const GameObject* object) {
    // Answers for a plain object what the flyer's own method answers, with false for null and for
    // other kinds.
    return object != nullptr && object->IsKindOf(EntityFlyer::kTypeId) &&
           static_cast<const EntityFlyer*>(object)->HasShortOutOfBoundsCountdown();
}
