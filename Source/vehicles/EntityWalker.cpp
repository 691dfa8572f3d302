// The walker's life: construction with its seats, weapons, pose and leg pairs, the threads, initialisation, the
// pilot seat's per-frame run (death, water, input, movement, aim), the AI pilot's steering, damage and death,
// drawing, the cameras and the tow-cable wrap points.
#include "Source/vehicles/EntityWalker.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/DropShadows.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMobileController.h"
#include "Source/ai/UnitSteeringServices.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionModel.h"
#include "Source/control/CameraServices.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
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
#include "Source/objects/InterpolationSlots.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/CappedPool.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/vehicles/CommandWalker.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/vehicles/VehicleEffects.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/PassengerSlot.h"
#include "Source/vehicles/VehicleSeats.h"
#include "Source/vehicles/VehicleSpawn.h"
#include "Source/vehicles/VehicleWeapons.h"
#include "Source/vehicles/WalkerBlend.h"
#include "Source/vehicles/WalkerLegPair.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/Weapon.h"
#include "base/Log.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

CappedPool s_pool("EntityWalker", sizeof(EntityWalker));

// Share of the maximum health below which UpdateAI stops steering and notifies the passengers
// instead.
constexpr float kEvacuateHealth = 0.2f;
constexpr int32_t kFirstPersonVehicle = 3;
// Cosine of 30 degrees: the half-angle of the cone ahead in which UpdateAI lets the aim lead the
// steering.
constexpr float kAimLedCosine = 0.8660254f;
constexpr uint32_t kShadowTexture = 0x410F19A9u;
constexpr uint32_t kNoShadowPasses = 0x230000u;

// Axis and AI values pass through here because std::clamp hands a NaN straight on, and one NaN
// would spread into the aim angles and the position.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Upright at the placement's position facing its forward row flattened (world +z for a vertical one).
Matrix4 UprightPlacement(const Matrix4& placement) {
    Vector3 hint(placement.m[2][0], 0.0f, placement.m[2][2]);
    // The negated comparison also catches a NaN row, which a plain "less than" test would let
    // through.
    if (!(Dot(hint, hint) > 1e-8f)) hint = Vector3(0.0f, 0.0f, 1.0f);
    return MakeFrameFromUp(Vector3(0.0f, 1.0f, 0.0f), placement.Row(3), hint);
}

}  // namespace

// A class derived from the walker with more data does not fit a pool block and gets null. Because
// the operator is noexcept, a null result makes the new expression skip the constructor, and
// Create then returns null.
void* EntityWalker::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(EntityWalker) ? s_pool.Allocate() : nullptr;
}

void EntityWalker::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& EntityWalker::GetPool() { return s_pool.Pool(); }

// Registration, threads and effects come after the constructor has finished, so each of them meets
// a walker whose seats, weapons and legs are in place. Null is returned for a missing class or a
// full pool.
EntityWalker* EntityWalker::Create(EntityWalkerClass* cls, const EntityDesc& desc) {
    if (cls == nullptr || s_pool.IsFull()) return nullptr;
    EntityWalker* walker = new (std::nothrow) EntityWalker(cls, desc);
    if (walker == nullptr) return nullptr;
    NetRegisterObject(walker);
    walker->RegisterAsVehicle();
    walker->StartThreads();
    walker->CreateAttachedEffects();
    return walker;
}

// ---- Construction and destruction ----

EntityWalker::EntityWalker(EntityWalkerClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_VEHICLE, nullptr),
      Controllable(cls, desc.characterIndex),
      VehicleMusic(cls),
      VehicleEngine(cls),
      class_(cls) {
    energy_ = EnergyBar::Create(cls != nullptr ? &cls->energyLimits : nullptr);
    // The walker holds its own reference on the energy bar; the destructor gives it up through
    // ReleaseVehicleEnergy.
    if (energy_ != nullptr) energy_->AddRef();
    AIVehicleRegistry::Add(this);
    MapAddTarget(this, true);
    mapTarget_ = true;
    // The walker's own seat goes to the head of the list and the turrets to the tail, so the seat
    // order is the pilot first, then the turrets in class order.
    GetSeatList().InsertHead(&GetSeatLink(), static_cast<Controllable*>(this));
    for (int slot = 0; cls != nullptr && slot < kMaxTurrets; ++slot) {
        MountedTurretClass* tc = cls->turretClasses[slot];
        if (tc == nullptr) continue;
        auto* t = new (std::nothrow) MountedTurret(this, tc, &bones_);
        if (t == nullptr) continue;   // the pool "MountedTurret" is full: the seat is left out
        // Turrets are packed without gaps, so an index here is not the class slot: with slot 0
        // empty and slot 1 filled, the turret of slot 1 becomes turrets_[0]. passengers_ keeps its
        // index instead and can hold nulls, hence the null tests in its loops.
        turrets_[turretCount_++] = t;
        GetSeatList().InsertTail(&t->GetSeatLink(), static_cast<Controllable*>(t));
    }
    if (cls != nullptr && cls->passengerClass != nullptr)
        for (int i = 0; i < cls->passengerCount && i < kMaxPassengers; ++i)
            passengers_[i] = new (std::nothrow) PassengerSlot(this, cls->passengerClass);
    // The matrix is set before the weapons, the eye point and the first aim are made, since all
    // three are given or derived from it.
    SetMatrix(UprightPlacement(desc.placement));
    if (!IsInScene()) AddToScene();
    BuildWeapons();
    ClearInput();
    BuildLegs();
    Vector3 eye = GetPosition();
    if (cls != nullptr) TransformPoint(&eye, GetMatrix(), cls->aimSettings.eyeOffset);
    SetAim(eye, GetMatrix().Row(2));
    waterClock_ = cls != nullptr ? cls->waterDamageDelay : 1.0f;
    for (float& h : footLowest_) h = FLT_MAX;
}

void EntityWalker::BuildWeapons() {
    if (class_ == nullptr) return;
    const VehicleWeaponSlots slots{class_->aimerDescs, class_->weaponClasses, class_->weaponWords, class_->fireGroup,
                                   class_->weaponCount};
    BuildVehicleWeapons(slots, this, &GameObject::GetMatrix(), class_->GetNameText(), aimers_, weapons_, fireGroup_);
}

// Builds the pose and the blends in a fixed order: skeleton and bind pose, body blend, body mask,
// then the animation states with that mask, and last the legs. A class without a skeleton still
// gets through, with the matrices left unbound.
void EntityWalker::BuildLegs() {
    const AnimSkeleton* skeleton = class_ != nullptr ? class_->skeleton : nullptr;
    if (skeleton != nullptr && matrices_.Bind(skeleton, &pose_)) {
        pose_.SetMatrices(&matrices_);
        pose_.SetBindPose();
    }
    body_ = WalkerBlend::Create(&matrices_);
    const int pairs = class_ != nullptr ? std::clamp(class_->legPairCount, 0, kMaxLegPairs) : 0;
    for (int i = 0; i < pairs; ++i) {
        const int32_t* w = class_->legPairs[i].words;
        for (int k = 0; k < 2; ++k) {
            // Takes the joints that a leg pair drives out of the body's mask, which spans two
            // 32-bit words. A word of 0x30 clears bits 4 and 5. The value -1 means "no mask" and
            // must be skipped, because inverting it gives 0 and would strip the body of every
            // joint in that word.
            if (w[6 + k] != -1) bodyMask_[k] &= ~static_cast<uint32_t>(w[6 + k]);
            if (w[8 + k] != -1) bodyMask_[k] &= ~static_cast<uint32_t>(w[8 + k]);
        }
    }
    states_.Bind(class_ != nullptr ? class_->GetAnimationTable() : nullptr, class_ != nullptr ? class_->GetAnimationCount() : 0,
                 body_, bodyMask_, class_ != nullptr && class_->blendFlag);
    // A second pass over the pairs, because states_.Bind needs the body mask after all pairs have
    // been taken out of it, and the legs are added to states that are already bound.
    for (int i = 0; i < pairs; ++i) {
        WalkerLegPair* pair = WalkerLegPair::Create(this, class_->legPairs[i], &matrices_);
        if (pair == nullptr) continue;   // a pool is full: the pair is left out
        legPairs_[legPairCount_++] = pair;
        states_.AddLeg(pair->GetBlend(), pair->GetLegMask(), pair->GetLiftMask());
    }
    // Counts two feet for each pair that was really created, not for each pair the class asks for.
    footCount_ = std::min(2 * legPairCount_, kMaxFeet);
    // Computes the joints once in model space, so the bone table is filled from a valid pose
    // before the first step.
    matrices_.Compute(Matrix4::Identity());
    FillBoneTable();
}

void EntityWalker::FillBoneTable() {
    // The model's own named bones, then the pose's joints over them by name.
    if (const GameModel* geometry = GetGeometry(); geometry != nullptr && geometry->firstModel != nullptr)
        geometry->firstModel->CollectBoneMatrices(bones_);
    if (matrices_.GetSkeleton() != nullptr) bones_.AddBones64(matrices_);
}

EntityWalker::~EntityWalker() {
    // The threads stop first, because their steps use the legs, seats and weapons that are freed
    // below.
    StopThreads();
    NetUnregisterObject(this);
    for (int i = 0; i < legPairCount_; ++i) WalkerLegPair::Destroy(legPairs_[i]);
    legPairCount_ = 0;
    states_.ClearLegs();
    WalkerBlend::Destroy(body_);
    body_ = nullptr;
    // Turrets and passengers go before the walker's own seat link is taken off the list they
    // share.
    DeleteVehicleSeats(*this, VehicleSeats{aimers_, turrets_, &turretCount_, passengers_});
    if (GetSeatLink().IsListed()) GetSeatList().Remove(&GetSeatLink());
    DestroyVehicleWeapons(aimers_, weapons_);
    if (mapTarget_) MapRemoveTarget(this);
    mapTarget_ = false;
    AIVehicleRegistry::Remove(this);
    if (IsRegistered()) Unregister();
    ReleaseVehicleEnergy(energy_);
    VehicleEngine::Shutdown();
}

// ---- Threads and initialisation ----

void EntityWalker::StartThreads() {
    StartVehicleThreads(*this, postCollision_, VehicleSeats{aimers_, turrets_, &turretCount_, passengers_});
}

void EntityWalker::StopThreads() {
    StopVehicleThreads(*this, postCollision_, VehicleSeats{aimers_, turrets_, &turretCount_, passengers_});
}

// Gives the walker a second step of its own next to Run: this thread only passes the time on to
// PhysicsStep.
bool EntityWalker::PostCollision::Run(float dt) { return walker_->PhysicsStep(dt); }

void EntityWalker::Initialize() {
    GameObject::Initialize();
    for (int i = 0; i < turretCount_; ++i) turrets_[i]->Initialize();
    // Fewer than two seats means there is no turret, so the pilot works both channels and the
    // weapon of each fire group is selected on its channel. An entry of -1 stands for a channel
    // without a weapon. With turrets, each weapon is selected on channel 0.
    if (GetSeatList().Count() < 2) {
        for (int c = 0; c < 2; ++c)
            if (fireGroup_[c] >= 0 && weapons_[fireGroup_[c]] != nullptr) weapons_[fireGroup_[c]]->Select(c, 0);
    } else {
        for (Weapon* w : weapons_)
            if (w != nullptr) w->Select(0, 0);
    }
    SendAnimationEvent(WalkerAnimationStates::kEventStop);
    for (int i = 0; i < legPairCount_; ++i) legPairs_[i]->Reset(GetModel(), &bones_);
    // The walk covers the whole seat list, turrets included; a multiplayer client creates no
    // controllers here.
    if (!IsMultiplayerClient())
        for (KtlList<Controllable>::Iterator it(GetSeatList()); it.Get() != nullptr; it.Next()) it.Get()->CreateController();
    state_ &= ~(kSpecialRequests | kSpecialPlaying);
    specialTimer_ = 0.0f;
}

// ---- Queries ----

float EntityWalker::GetMaxSpeed() const { return class_ != nullptr ? class_->maxSpeed : 0.0f; }
// The cast is needed because GetActiveWeapon is not const; the same holds for GetSeatList in
// GetLevel.
bool EntityWalker::IsActive() const { return const_cast<EntityWalker*>(this)->GetActiveWeapon() != nullptr; }
int32_t EntityWalker::GetClaimPlaces(int32_t, int32_t kind) { return GetLevel(kind); }
Vector3 EntityWalker::GetCarryPoint() const { return class_ != nullptr ? class_->headPoint : Vector3(0, 0, 0); }
int32_t EntityWalker::GetLevel(int32_t kind) const {
    return kind == 3 ? 4 : static_cast<int32_t>(const_cast<EntityWalker*>(this)->GetSeatList().Count());
}
ExplosionClass* EntityWalker::GetAirExplosion() const { return class_ != nullptr ? class_->explosion : nullptr; }
int32_t EntityWalker::GetWeaponCount() const { return class_ != nullptr ? class_->weaponCount : 0; }
int32_t EntityWalker::GetWeaponIndex(int32_t channel) const {
    return channel == 0 || channel == 1 ? fireGroup_[channel] : -1;
}
void EntityWalker::SetWeaponIndex(int32_t index, int32_t channel) {
    if (channel == 0 || channel == 1) fireGroup_[channel] = index;
}
ControllableClass* EntityWalker::GetControllableClass() { return class_; }
const ControllableClass* EntityWalker::GetControllableClass() const { return class_; }
int32_t EntityWalker::GetPassengerCount() const {
    int32_t n = 0;
    for (PassengerSlot* p : passengers_) n += p != nullptr ? 1 : 0;
    return n;
}
Controllable* EntityWalker::GetPilot() const {
    // The walker can be its own occupant. That counts as no pilot, so callers can treat a non-null
    // result as somebody else sitting in the seat.
    Controllable* o = GetOccupant();
    return o != this ? o : nullptr;
}
bool EntityWalker::PilotIsPlayer() const { return GetPlayerIndex() >= 0 && GetPilot() != nullptr; }
int32_t EntityWalker::GetLocalViewSlot() const {
    // -1 stands for "no local view": no player in the pilot seat, or a process that presents no
    // local players. Callers test for slot >= 0 before they touch the display.
    if (!PilotIsPlayer() || !PresentsLocalPlayers()) return -1;
    return ::GetLocalPlayerIndex(GetPlayerIndex());
}
float EntityWalker::HealthFraction() const {
    const float m = GetMaxHealth();
    // 300 of 400 gives 0.75. A maximum of FLT_MAX counts as unlimited and yields 1 instead of a
    // fraction near zero; a maximum of 0 or less yields 0.
    return m > 0.0f && m < FLT_MAX ? GetHealth() / m : (m > 0.0f ? 1.0f : 0.0f);
}
// Takes the largest mute distance among the engine and the foot sounds now active, then scales it
// by the class factor. With 40 for the engine, 60 for an active landing sound and a factor of 2
// the result is 120. A result that is not finite becomes 0.
float EntityWalker::GetNoiseRadius() const {
    float heard = VehicleEngine::GetMuteDistance();
    if (class_ != nullptr) {
        const SoundRef* sounds[] = {&class_->footSounds[0], &class_->liftOffSound, &class_->WalkerClassValues::landingSound};
        // footStates_ is packed by kind: the low byte for footfalls, the next for lift-off, the
        // third for landings. A value of 0x0100 therefore counts the lift-off sound alone.
        const uint32_t bits[] = {0x000000FFu, 0x0000FF00u, 0x00FF0000u};
        for (int k = 0; k < 3; ++k)
            if ((footStates_ & bits[k]) != 0) heard = std::max(heard, sounds[k]->GetMuteDistance());
    }
    const float factor = class_ != nullptr ? class_->noiseFactor : 5.0f;
    const float r = factor * heard;
    return std::isfinite(r) && r > 0.0f ? r : 0.0f;
}
float EntityWalker::GetWalkSpeed() const {
    if (class_ == nullptr) return 0.0f;
    const float r = class_->GetWalkRootSpeed() * class_->modelScale;
    return std::isfinite(r) ? r : 0.0f;
}
void EntityWalker::SetVelocity(const Vector3& v) {
    // A vector with a NaN or infinite part is dropped and the old velocity stays, as velocity_
    // feeds the position in Run.
    if (IsFinite(v)) velocity_ = v;
}
void EntityWalker::SetBodyPitch(float p) {
    if (!std::isfinite(p)) return;
    // The angle and its rotor are two forms of one value and must change together. This rotor
    // holds the cosine and sine of the full angle, unlike pendingTurn_, which UpdateAimAngles
    // reads as a half angle.
    bodyPitch_ = std::clamp(p, -kMaxPitch, kMaxPitch);
    pitchRotor_ = Rotor{std::cos(bodyPitch_), std::sin(bodyPitch_)};
}
void EntityWalker::SetThrottle(float value) {
    if (!std::isfinite(value)) return;
    throttleValue_ = value;
    // Restarts the clock that Run reads: the value holds for one second, then fades.
    throttleClock_ = 0.0f;
}
void EntityWalker::ApplyImpulse(const Vector3& direction, float magnitude, bool set) {
    // `set` replaces the velocity, otherwise the impulse is added to it. No mass enters, so the
    // magnitude is a change of speed.
    const Vector3 dv = direction * magnitude;
    if (!IsFinite(dv)) return;
    velocity_ = set ? dv : velocity_ + dv;
}

// ---- The pilot seat's frame ----

bool EntityWalker::Run(float dt) {
    if (NetSkipObjectUpdate(this, dt)) return true;
    PoseIfPending();
    Controllable::Run(dt);
    // Controllable::Run still gets the time as passed; from here on a NaN, infinite or negative
    // step counts as 0.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (IsMultiplayerClient() && VehicleSpawn::InNetStartWindow()) return false;
    if (class_ == nullptr) return true;
    const int32_t localSlot = GetLocalViewSlot();
    UpdateVehicleTargeting(*this, this, weapons_, fireGroup_, localSlot);
    if ((state_ & kDying) != 0) {
        zoomed_ = false;
        UpdateDeathEffects(dt);
    } else {
        UpdateWater(dt);
        if (IsAlive()) {
            // A walker below the lowest height is destroyed at once, without the dying phase. A
            // client leaves this decision to the host.
            if (!IsMultiplayerClient() && GetPosition().y < kLowestY) {
                OnDestroyed();
                return false;
            }
            Regenerate(dt);
        }
        // Asked again rather than as an else, because the water damage just above may have killed
        // the walker in this very step.
        if (!IsAlive()) {
            zoomed_ = false;
            OnDestroyed();
            BeginDying();
        }
    }
    UpdateTimedEffect();
    // A clock of -1 means idle and skips the block. After one second the value falls by (0.04 -
    // constant) * 50 per second: with a constant of 0.02 that is 1 per second. Once it is below
    // 0.0001 the clock goes back to idle.
    if (throttleClock_ >= -0.0001f) {
        throttleClock_ += dt;
        if (throttleClock_ > 1.0f) throttleValue_ -= (0.04f - class_->throttleConstant) * 50.0f * dt;
        if (throttleValue_ < 0.0001f) throttleClock_ = -1.0f;
    }
    if (ButtonPressed(GetInput(kInputSlot9)) && GetPilot() != nullptr) AIOfferVehicleSeats(this, GetPilot());
    // Weapons are switched here only while the walker has a single seat; with more seats
    // HandleSeatInput uses input 0 to change seats.
    if (GetSeatList().Count() < 2) {
        const VehicleWeaponSlots slots{class_->aimerDescs, class_->weaponClasses, class_->weaponWords,
                                       class_->fireGroup, class_->weaponCount};
        if (CycleVehicleWeapons(*this, slots, weapons_, fireGroup_, localSlot >= 0)) zoomed_ = false;
    }
    UpdateSpecialInput(dt);
    HandleSeatInput();
    UpdateFirstPersonModel();
    // RunDeath takes over when the animation has reached its dead state. Until then a dying walker
    // runs through the movement below with its axes at zero.
    if ((state_ & kDying) != 0 && states_.GetState() == WalkerAnimationStates::kDead) return RunDeath(dt);
    // A strongly pitched body walks on its own.
    float forward = std::clamp(Finite(GetForwardAxis()), -1.0f, 1.0f);
    // The pitch overrides the pilot in two stages. At 0.2 backward input is cut to 0 while 0.5
    // forward stays 0.5; at 0.3 the walker goes forward at 1 whatever the input. Negative pitch
    // mirrors this.
    const float x = bodyPitch_;
    if (x < -0.25f) forward = -1.0f;
    else if (x > 0.25f) forward = 1.0f;
    else if (x < -0.18f && forward >= 0.0f) forward = 0.0f;
    else if (x > 0.18f && forward <= 0.0f) forward = 0.0f;
    float turn = std::clamp(Finite(GetStrafeAxis()), -1.0f, 1.0f);
    float yawAim = std::clamp(Finite(GetYawInput()), -1.0f, 1.0f);
    // Must follow the pitch rule, or a pitched body would go on walking while it is dying or under
    // a timed effect.
    if (GetEffectTimer() > 0.0f || (state_ & kDying) != 0) forward = turn = yawAim = 0.0f;
    // Passed by address: UpdateAimAngles gets the rate as UpdateMovement leaves it, so the aim
    // follows the turn rate in force in this step.
    float rate = class_->walkingTurnRate;
    UpdateMovement(dt, forward, turn, &rate, yawAim);
    UpdateEngine(dt);
    UpdateAimAngles(dt, rate);
    // Falling is applied straight to the position: -4 with a step of 0.05 lowers it by 0.2. Upward
    // velocity, jumps and dying are left out here.
    if ((state_ & (kDying | kJumping)) == 0 && velocity_.y < 0.0f && dt > 0.0f) {
        Vector3 p = GetPosition();
        p.y += velocity_.y * dt;
        if (IsFinite(p)) SetPosition(p);
    }
    return true;
}

void EntityWalker::UpdateWater(float dt) {
    float water = 0.0f;
    const Vector3 at = GetPosition();
    // The walker counts as under water once the surface stands a full bound radius above its
    // position; wading costs nothing.
    const bool under = GetWaterHeightAt(at, &water) && std::isfinite(water) && water >= at.y + GetBoundRadius();
    if (!under) {
        // Coming up refills the whole delay, so short dives do not add up.
        waterClock_ = class_->waterDamageDelay;
        return;
    }
    waterClock_ -= dt;
    // With a delay of 1 and steps of 0.25 the clock reaches 0 after four steps and the fifth does
    // the first damage. The amount is dealt per step and is not scaled by dt.
    if (waterClock_ < 0.0f && class_->waterDamage > 0.0f) {
        DamageDesc desc(DamageOwner(), class_->waterDamage);
        ApplyDamage(&desc, kDamageShieldAndHealth);
    }
}

void EntityWalker::UpdateSpecialInput(float dt) {
    if (class_->specialCount <= 0) return;
    // A walker off the ground for more than 0.3 s loses its pending requests; shorter gaps, as
    // over a bump, keep them.
    if ((state_ & kOnGround) == 0 && airborneTime_ > 0.3f) {
        state_ &= ~kSpecialRequests;
        specialTimer_ = 0.0f;
        return;
    }
    specialTimer_ += dt;
    if (specialTimer_ > 0.0f) {
        for (int b = 0; b < 2; ++b)
            if (ButtonPressed(GetInput(kInputFire0 + b))) {
                ConsumeInput(kInputFire0 + b);
                state_ |= b == 0 ? kSpecialRequest1 : kSpecialRequest2;
            }
    }
    // The timer measures how long a request has been waiting: without one it is set back to 0 each
    // step. When both are pending it is raised to at least 0.1, so the pair need not wait that
    // long.
    const uint32_t r = state_ & kSpecialRequests;
    if (r == 0) specialTimer_ = 0.0f;
    else if (r == kSpecialRequests) specialTimer_ = std::max(specialTimer_, 0.1f);
}

void EntityWalker::HandleSeatInput() {
    Controllable* occupant = GetPilot();
    if (occupant == nullptr || IsSelfControlledKind() || IsMultiplayerClient()) return;
    // A running timed effect puts the pilot out just as the use button does. Remote control has to
    // end first: a remotely controlled walker only gives up control, while a seated pilot who
    // controls something else drops that and then leaves.
    if (ButtonPressed(GetInput(kInputUse)) || GetEffectTimer() > 0.0f) {
        ConsumeInput(kInputUse);
        if (GetControlKind() == kControlRemote) {
            occupant->EndRemoteControl();
            return;
        }
        if (occupant->GetCharacter() != nullptr && occupant->GetCharacter()->GetRemoteControlled() != nullptr)
            occupant->EndRemoteControl();
        occupant->LeaveVehicle(true, true);
        return;
    }
    // The sign picks the direction through the seat list, and a lone seat has nowhere to change
    // to.
    const float cycle = GetInputValue(0);
    if (GetSeatList().Count() > 1 && cycle != 0.0f) occupant->ChangeSeat(cycle > 0.0f);
}

void EntityWalker::UpdateFirstPersonModel() {
    if (!PilotIsPlayer() || !IsAlive()) return;
    if (ButtonPressed(GetInput(kInputSlot6)) && CanToggleFirstPerson() && !ForcesThirdPerson() && !ForcesFirstPerson() &&
        class_->firstPersonMode != 1 && class_->firstPersonMode != 2)
        ToggleFirstPerson(GetPlayerIndex());
    Weapon* w = fireGroup_[0] >= 0 ? weapons_[fireGroup_[0]] : nullptr;
    // Zoom toggles only for a weapon that magnifies, that is with a factor above 1. ToggleZoom
    // gets the current state and returns the new one.
    if (w != nullptr && w->GetZoomFactor() > 1.0f && ButtonPressed(GetInput(kInputSlot5))) zoomed_ = w->ToggleZoom(zoomed_);
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0 && IsFirstPersonView(GetPlayerIndex()))
        SetFirstPersonModel(slot, kFirstPersonVehicle, class_->firstPersonModel, this, 0);
}

void EntityWalker::UpdateAimAngles(float dt, float movementRate) {
    float aimDt = dt;
    Weapon* w = fireGroup_[0] >= 0 ? weapons_[fireGroup_[0]] : nullptr;
    // Zooming slows the aim by shortening its time step, which acts on yaw and pitch alike: a
    // divisor of 4 makes both four times slower.
    if (zoomed_ && w != nullptr && w->GetZoomTurnDivisor() > 0.0f) aimDt /= w->GetZoomTurnDivisor();
    const float yawRate = class_->aimYawRate, pitchRate = class_->aimPitchRate;
    aimPitch_ += pitchRate * Finite(GetPitchInput()) * aimDt;
    // How far the aim still is inside the limit on the side the input turns to, relative to that limit.
    const float input = std::clamp(Finite(GetYawInput()), -1.0f, 1.0f);
    // pendingTurn_ holds the cosine and sine of half the angle, hence the factor 2. The turn still
    // to come shifts the yaw limit by the same angle.
    const float shift = 2.0f * std::atan2(pendingTurn_.s, pendingTurn_.c);
    // Positive input lowers aimYaw_, so it is measured against the minimum. With a minimum of -1,
    // no shift and a yaw of -0.75 the factor is 0.25; a yaw on the other side clamps to 1.
    const float limit = (input > 0.0f ? class_->aimYawMin : class_->aimYawMax) + shift;
    float factor = 1.0f;
    if (limit != 0.0f) factor = std::clamp((limit - aimYaw_) / limit, 0.0f, 1.0f);
    float rate = yawRate;
    // Near the limit the aim slows to the body's own turn rate: rates of 1 and 2 with a factor of
    // 0.25 give 1.25. A body that turns at least as fast as the aim needs no such easing.
    if (movementRate < yawRate) rate = movementRate + (yawRate - movementRate) * factor;
    aimYaw_ -= rate * input * aimDt;
    aimPitch_ = std::clamp(aimPitch_, class_->aimPitchMin, class_->aimPitchMax);
    if (!std::isfinite(aimYaw_)) aimYaw_ = 0.0f;
}

void EntityWalker::UpdateEngine(float dt) {
    // The engine follows the pilot seat: it starts when somebody sits down and stops when the seat
    // is empty.
    const bool seated = GetPilot() != nullptr;
    if (VehicleEngine::IsOn() && !seated) VehicleEngine::TurnOff(class_, GetPosition(), velocity_);
    else if (!VehicleEngine::IsOn() && seated) VehicleEngine::TurnOn(class_, GetPosition(), velocity_, HealthFraction());
    if (!VehicleEngine::IsOn() || !(dt > 0.0f)) return;
    const float s = std::sqrt(Dot(previousVelocity_, previousVelocity_));
    if (std::isfinite(s)) lastSpeed_ = s;
}

// Called from Run once the animation is dead. The host awards points, explodes, throws chunks and
// ends the run with false. A client keeps returning true and comes here every step, so the
// kFinalExplosion flag holds the blast to one.
bool EntityWalker::RunDeath(float) {
    const bool client = IsMultiplayerClient();
    if (!client) AwardVehicleKillPoints(class_->vehicleType, GetPilot() == nullptr && !IsKindOf(CommandWalker::kTypeId));
    if ((state_ & kFinalExplosion) == 0) {
        state_ |= kFinalExplosion;
        ExplosionClass* e = class_->finalExplosion != nullptr ? class_->finalExplosion : class_->explosion;
        if (e != nullptr) {
            Vector3 at;
            TransformPoint(&at, GetMatrix(), class_->finalExplosionOffset);
            // The blast is credited to whoever damaged the walker last, so kills made by the
            // explosion count for that side.
            const DamageOwner& last = GetLastDamage();
            DamageOwner owner(last.character, last.object, last.team, class_, nullptr, 1.0f);
            e->Explode(at, owner);
        }
    }
    if (client) return true;   // the host's deletion reaches a client through the network
    SpawnChunks(1.0f);
    return false;
}

void EntityWalker::BeginDying() {
    // Makes repeated calls harmless; the flag also switches Run and Render to their dying
    // branches.
    if ((state_ & kDying) != 0) return;
    state_ |= kDying;
    // Moves the wreck from its registration as a vehicle to that of a static object; the old one
    // has to go first.
    if (IsRegistered()) Unregister();
    RegisterAsStatic();
    for (Weapon* w : weapons_)
        if (w != nullptr) w->Thread::Stop();
    if ((state_ & kFirstExplosion) == 0) {
        state_ |= kFirstExplosion;
        if (class_ != nullptr && class_->explosion != nullptr) {
            Vector3 at;
            TransformPoint(&at, GetMatrix(), class_->explosionOffset);
            const DamageOwner& last = GetLastDamage();
            DamageOwner owner(last.character, last.object, last.team, class_, nullptr, 1.0f);
            class_->explosion->Explode(at, owner);
        }
    }
}

void EntityWalker::UpdateDeathEffects(float dt) {
    const float before = deathClock_;
    deathClock_ += dt;   // the fade runs on mission time, however often the walker is drawn
    // The clock above runs on in any case, because Render fades by it; the effects need a machine
    // that shows them and a walker not yet dead.
    if (states_.GetState() == WalkerAnimationStates::kDead || !NetShowsEffects()) return;
    deathEffectClock_ += dt;
    if (class_->deathEffectCount > 0 && deathEffectClock_ >= class_->deathEffectInterval) {
        // Starts again from 0 rather than keeping the remainder, so a long step adds one effect
        // and not several.
        deathEffectClock_ = 0.0f;
        AddDeathEffect();
    }
    if ((state_ & kDeathEffect) == 0 && deathClock_ > class_->finalEffectDelay && class_->finalEffect != 0) {
        // Set before the lookup, so a missing effect class is not searched for again each step.
        state_ |= kDeathEffect;
        if (OvEffectClass* effect = OvEffectClass::Find(class_->finalEffect))
            if (OvEffectObject* e = effect->CreateInstance()) {
                Matrix4 at = GetMatrix();
                TransformPoint(&at.Row(3), GetMatrix(), class_->finalEffectOffset);
                e->PlaceAtPoint(&at, false);
            }
    }
    Vector3 eye;
    const float r = class_->shakeRadius;
    // Comparing the clock before and after the step catches the one step that crosses shakeTime,
    // so the shake starts once.
    if (before < class_->shakeTime && deathClock_ >= class_->shakeTime && r > 0.0f && GetCameraViewPosition(0, &eye)) {
        const Vector3 d = eye - GetPosition();
        // Falls off with the squared distance: at half the radius it is 1 - 0.25 = 0.75, and from
        // the radius outwards there is no shake.
        const float f = 1.0f - Dot(d, d) / (r * r);
        if (f > 0.0f) AddCameraShake(class_->shakeStrength * f, class_->shakeDuration * f);
    }
}

void EntityWalker::AddDeathEffect() {
    const int count = std::clamp(class_->deathEffectCount, 0, EntityWalkerClass::kMaxDeathEffects);
    if (count > 0) AttachEffectAtRandomBody(this, OvEffectClass::Find(class_->deathEffects[RandomNext() % count]));
}

// ---- Damage and death ----

bool EntityWalker::TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition, int32_t part,
                              uint32_t damageFlags) {
    // Damage is ignored during the countdown, and the caller just learns whether the walker is
    // alive.
    if (IsPreGameCountdownActive()) return IsAlive();
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0 && direction != nullptr) {
        const Matrix4& m = GetMatrix();
        // Turns the world direction into the walker's own axes by a dot product with each row, so
        // z tells how far it points along the walker's front.
        const Vector3 local(Dot(*direction, m.Row(0)), Dot(*direction, m.Row(1)), Dot(*direction, m.Row(2)));
        if (IsFinite(local)) StatusDisplay::FlashDamageIndicator(slot, local);
    }
    return Damageable::TakeDamage(desc, direction, hitPosition, part, damageFlags);
}

void EntityWalker::OnDestroyed() {
    // The alive flag is cleared on every call, while destroyed_ lets the rest run once. Run can
    // come here on a fall as well as on normal death.
    SetDamageFlags(GetDamageFlags() & ~kFlagAlive);
    if (destroyed_) return;
    destroyed_ = true;
    // Comes before the crew's death handling, because GetLocalViewSlot gives -1 as soon as no
    // pilot is seated and the first-person model would then stay.
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0 && IsFirstPersonView(GetPlayerIndex())) {
        ResetFirstPersonModel(slot, true);
        SetFirstPersonModel(slot, kFirstPersonVehicle, -2, nullptr, 0);
    }
    // The crew dies with the walker.
    for (int i = 0; i < turretCount_; ++i) turrets_[i]->HandleDeath();
    for (PassengerSlot* p : passengers_)
        if (p != nullptr) p->HandleDeath();
    GameObject::OnDestroyed();
    Controllable::HandleDeath();
    VehicleEngine::Shutdown();
}

// ---- Display ----

void EntityWalker::Render(int, float alpha, uint32_t passFlags) {
    if (class_ == nullptr) return;
    PoseIfPending();
    // One turret that is hidden from the current view hides the whole walker.
    for (int i = 0; i < turretCount_; ++i)
        if (!turrets_[i]->IsVisibleTo(GetCurrentCameraView())) return;
    const GameModel* geometry = GetGeometry();
    RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
    if (model == nullptr) return;
    float a = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
    if ((state_ & kDying) != 0 && states_.GetState() != WalkerAnimationStates::kDead) {
        // With a fade from 2 to 6 s a clock of 3 leaves 3/4 of the alpha, and past 6 s nothing is
        // drawn. Equal start and end skip the division.
        if (class_->fadeEnd > 0.0f) {
            if (deathClock_ > class_->fadeEnd) return;
            if (deathClock_ > class_->fadeStart && class_->fadeEnd > class_->fadeStart)
                a *= (class_->fadeEnd - deathClock_) / (class_->fadeEnd - class_->fadeStart);
        }
    }
    Matrix4 inverse;
    D3DXMatrixInverse(&inverse, nullptr, &GetMatrix());
    for (Aimer* aimer : aimers_)
        if (aimer != nullptr) aimer->UpdateNodeMatrices(inverse, &bones_, false);
    // Alpha goes into the top byte over white: 0.5 becomes 127 and the colour 0x7FFFFFFF.
    const uint32_t colour = 0x00FFFFFFu | (static_cast<uint32_t>(a * 255.0f) << 24);
    Matrix4 turretBones[kMaxTurrets];
    if (a >= 0.8f)
        for (int i = 0; i < turretCount_; ++i) turrets_[i]->UpdateOwnerBones(0.0f, &bones_, &turretBones[i]);
    // The pool flag is set for the shadow call alone and cleared again before the model is drawn;
    // the call gets the flags by address and can change them.
    uint32_t flags = passFlags | kModelWorldInPool;
    ComputeObjectShadow(this, geometry, 0, &flags, nullptr);
    flags &= ~kModelWorldInPool;
    Matrix4 world = GetMatrix();
    // A client draws the interpolated placement and animation times in place of its own.
    const bool replicated = IsMultiplayerClient() && GetInterpolationSlot() >= 0;
    if (replicated) {
        GetInterpolatedMatrix(GetInterpolationSlot(), &world);
        ApplyReplicatedTimes();
    }
    model->Render(&world, &bones_, colour, flags, nullptr);
    if (replicated) {
        // Back to the walker's own times for its next step.
        if (body_ != nullptr) body_->ResetTime();
        for (int i = 0; i < legPairCount_ && i < 2; ++i) legPairs_[i]->GetBlend()->ResetTime();
        PoseSkeleton();
    }
    AddShadow(a, passFlags);
}

void EntityWalker::AddShadow(float alpha, uint32_t passFlags) const {
    // The negated test also turns away a NaN size.
    if ((passFlags & kNoShadowPasses) != 0 || !(class_->dropShadowSize > 0.0f)) return;
    const RedDirectionalLight* sun = GetShadowLight();
    if (sun == nullptr) sun = GetDefaultLight(0);
    if (sun == nullptr) return;
    const Vector3 L = sun->direction_;
    // Mixes straight up with the reversed light direction, 0.8 to 0.2. Light from directly above,
    // (0, -1, 0), gives (0, 1, 0); slanted light tilts the plane a little towards it.
    const Vector3 plane(-0.2f * L.x, 0.8f - 0.2f * L.y, -0.2f * L.z);
    const float size = class_->dropShadowSize;
    AddDropShadow(kShadowTexture, GetPosition(), plane, L, 0.0f, size, size, alpha);
}

float EntityWalker::HeldFrame(float frame, const WalkerBlend* blend) {
    // A replicated time is held to the animation's frames: 0 to frames - 1.
    const float last = blend != nullptr ? blend->GetLastFrame() : 0.0f;
    // A last frame of 29 turns 40 into 29; a NaN or a missing blend gives frame 0.
    return std::isfinite(frame) ? std::clamp(frame, 0.0f, last) : 0.0f;
}

void EntityWalker::ApplyReplicatedTimes() {
    const int slot = GetInterpolationSlot();
    // Value 0 of the slot is the body's time, values 1 and 2 belong to the first two leg pairs.
    // Pairs beyond these keep their own time.
    if (body_ != nullptr) body_->SetTime(HeldFrame(GetInterpolatedValue(slot, 0), body_));
    for (int i = 0; i < legPairCount_ && i < 2; ++i) {
        WalkerBlend* leg = legPairs_[i]->GetBlend();
        leg->SetTime(HeldFrame(GetInterpolatedValue(slot, 1 + i), leg));
    }
    PoseSkeleton();
}

// ---- Cameras ----

void EntityWalker::ComputeCameraMatrix(Matrix4* out, int32_t, float dt) {
    if (out == nullptr || class_ == nullptr) return;
    // Brings the pose up to date first, since the eye bone read below moves with it.
    PoseIfPending();
    const float cy = std::cos(aimYaw_), sy = std::sin(aimYaw_), cp = std::cos(aimPitch_), sp = std::sin(aimPitch_);
    Vector3 direction;
    // Yaw and pitch of 0 give (0, 0, 1), the walker's front; the matrix then turns the direction
    // into the world.
    TransformDirection(&direction, Vector3(sy * cp, sp, cy * cp), GetMatrix());
    const bool firstPerson = PilotIsPlayer() && IsFirstPersonView(GetPlayerIndex());
    if (IsAlive() && (zoomed_ || firstPerson)) {
        Vector3 eye;
        TransformPoint(&eye, GetMatrix(), class_->aimSettings.eyeOffset);
        if (const Matrix4* bone = bones_.Find(class_->eyeBone)) {
            const Vector3 at = bone->Row(3);
            // These three values mark a reference not yet taken. The first pass stores the bone's
            // present place, so the bob starts at zero and later measures the movement from there.
            if (eyeReference_.x == -66.6f && eyeReference_.y == 66.6f && eyeReference_.z == -66.6f) eyeReference_ = at;
            const Vector3 bob = (at - eyeReference_) * (class_->eyeBob * 2.0f);
            if (IsFinite(bob)) eye += bob;
        }
        MakeFrameFromForward(out, direction, GetMatrix().Row(1), eye);
        if (firstPerson && !zoomed_)
            if (const int32_t slot = GetLocalViewSlot(); slot >= 0) SetFirstPersonViewMatrix(slot, *out);
        return;
    }
    // A dead walker ends up here too, even if it was zoomed or in first person.
    UpdateChaseCamera(class_->aimSettings, this, out, GetMatrix(), direction, dt, 1.0f, 1.0f, this);
}

void EntityWalker::GetZoom(float* out) {
    if (out == nullptr) return;
    Weapon* w = fireGroup_[0] >= 0 ? weapons_[fireGroup_[0]] : nullptr;
    const float zoom = zoomed_ && w != nullptr ? w->GetZoom() : 1.0f;
    *out = std::isfinite(zoom) && zoom > 0.0f ? zoom : 1.0f;
}

void EntityWalker::GetFieldOfView(float* out, float) {
    if (out == nullptr) return;
    float fov = ControllableClass::kDefaultFieldOfView;
    if (IsAlive() && class_ != nullptr)
        fov = zoomed_ || IsFirstPersonView(GetPlayerIndex()) ? class_->secondFieldOfView : class_->fieldOfView;
    *out = std::isfinite(fov) && fov > 0.0f ? fov : ControllableClass::kDefaultFieldOfView;
}

CameraSettings* EntityWalker::GetCameraSettings() { return class_ != nullptr ? &class_->aimSettings : nullptr; }

bool EntityWalker::IsVisibleTo(int32_t playerIndex) {
    if (!IsAlive()) return true;
    // Hides the walker from the view that is zooming through it, so its own body does not block
    // the sight; other views still see it.
    if (zoomed_)
        if (Weapon* w = fireGroup_[0] >= 0 ? weapons_[fireGroup_[0]] : nullptr;
            w != nullptr && w->ZoomsInFirstPerson() && ::GetLocalPlayerIndex(playerIndex) == GetCurrentCameraView())
            return false;
    return Trackable::IsVisibleTo(playerIndex);
}

// ---- Controllers and the AI pilot ----

void EntityWalker::CreateController() {
    SendAnimationEvent(WalkerAnimationStates::kEventStop);
    // An existing controller is kept. A player index gets a player controller, and an AI
    // controller needs a seated pilot and is not made on a client.
    if (GetController() == nullptr) {
        if (GetPlayerIndex() >= 0) {
            if (Controller* player = CreatePlayerController(this, GetPlayerIndex())) {
                SetController(player, false);
                BecomeViewOf(GetPlayerIndex());
            }
        } else if (GetPilot() != nullptr && !IsMultiplayerClient()) {
            if (auto* ai = new (std::nothrow) UnitMobileController(this)) SetController(ai, true);
        }
    }
    // Runs in each case, so input left from before does not reach the controller now in charge.
    ClearInput();
}

void EntityWalker::UpdateAI(float dt) {
    UnitController* unit = UnitController::Cast(GetController());
    if (unit == nullptr || class_ == nullptr) return;
    AIUnitControl& r = unit->GetControl();
    if (!r.ApplyPendingActions()) return;
    // Returns before any steering, so the axes are not set anew in this step.
    if (GetMaxHealth() > 0.0f && GetHealth() < kEvacuateHealth * GetMaxHealth() && (r.GetModeValue() & 3) == 0) {
        NotifyAIPassengers(this);
        return;
    }
    if (GetMissionTime() < holdTime_ + kAIHoldTime) state_ |= kAIHold;
    else state_ &= ~kAIHold;
    SteerMoveRequest move{r.HasSteeringTarget(), r.GetSteeringTarget()};
    // Holding replaces the target by the walker's own position, which keeps the request active but
    // leaves nowhere to go. It lasts kAIHoldTime after holdTime_.
    if ((state_ & kAIHold) != 0) move = SteerMoveRequest{true, GetPosition()};
    const SteerAimRequest aim = r.GetAimRequest();
    r.UpdateFireButtons(dt);
    float throttle = 0.0f, strafe = 0.0f, turn = 0.0f, pitch = 0.0f;
    const float speed = class_->maxSpeed;
    bool aimLed = false;
    if ((class_->flags & WalkerClassValues::kFlagAimLedSteering) != 0 && move.active) {
        Vector3 to = move.point - GetPosition();
        to.y = 0.0f;
        const float length = std::sqrt(Dot(to, to));
        // Height is left out. For a walker facing +z a target at (1, 0, 2) gives 2 / 2.24 = 0.89
        // and counts as ahead; (3, 0, 4) gives 0.8 and does not. The length test avoids dividing
        // by zero on the target itself.
        aimLed = length > 0.0001f && Dot(to, GetMatrix().Row(2)) / length > kAimLedCosine;
    }
    if (aimLed) {
        SteerTowardsPoint(this, move, dt, aim, speed, 0.4f * speed, class_->aiTurnRate, class_->aimPitchRate, &throttle,
                          &strafe, &turn, &pitch);
        // With the aim leading, the sideways axis carries the strafe and the throttle is cut at 0,
        // so the walker does not back away. Otherwise the turn goes on that axis and backing up is
        // allowed.
        SetMoveAxes(Finite(-strafe), Finite(std::max(throttle, 0.0f)));
    } else {
        SteerTowardsPoint(this, move, dt, aim, speed, 0.0f, class_->aiTurnRate, 0.0f, &throttle, &strafe, &turn, &pitch);
        SetMoveAxes(Finite(turn), Finite(throttle));
    }
    float aimTurn = 0.0f, aimPitch = 0.0f;
    // The look input comes from this separate request; the pitch from the steering call above is
    // not used.
    GetAimRequestPoint(this, move, dt, aim, class_->aimYawRate, &aimTurn, class_->aimPitchRate, &aimPitch, true);
    SetLookInput(Finite(aimTurn), Finite(aimPitch));
}

// ---- Tow cable ----

int32_t EntityWalker::GetTowCableWrapState(int32_t hitBody, int32_t previousBody, int32_t firstBody) const {
    // Judges whether a cable may wrap onto hitBody: 1 for a body open to it, 0 for the run it
    // touched last, -1 for a blocked or unlisted one.
    if (class_ == nullptr) return -1;
    const int c = std::clamp(class_->wrapPointCount, 0, WalkerClassValues::kMaxWrapPoints);
    const WalkerWrapPoint* points = class_->wrapPoints;
    int marks[WalkerClassValues::kMaxWrapPoints];
    std::fill(marks, marks + c, 1);
    // The points form a ring of runs of a quarter of their count: 8 points give 4 runs of 2. Fewer
    // than 4 give no runs, and every listed body stays at 1.
    const int n = c / 4;
    if (n > 0) {
        const int groups = c / n;
        auto holds = [&](int start, int32_t body) {
            for (int k = 0; k < n; ++k)
                if (points[start + k].body == body) return true;
            return false;
        };
        auto mark = [&](int start, int value) { std::fill(marks + start, marks + start + n, value); };
        auto before = [&](int s) { return s - n < 0 ? s - n + c : s - n; };
        auto after = [&](int s) { return s + n >= c ? s + n - c : s + n; };
        // Neighbouring runs may reach past the last whole group: they are marked only where they are groups.
        auto inGroup = [&](int s) { return s >= 0 && s + n <= groups * n; };
        for (int g = 0; g < groups; ++g)
            if (holds(g * n, firstBody)) mark(g * n, -1);
        for (int g = 0; g < groups; ++g) {
            const int s = g * n;
            if (!holds(s, previousBody)) continue;
            // Overwrites the -1 of the first run when the cable is still there, which leaves both
            // neighbours open.
            mark(s, 0);
            const int b = before(s), a = after(s);
            // Fixes the winding direction. With 8 points, the first body in the run at 0 and the
            // previous one in the run at 2, run 0 stays blocked and the run behind it, at 6, is
            // blocked too. Only the run at 4 is left to go on to.
            if (inGroup(b) && marks[b] == -1) {
                if (inGroup(before(b))) mark(before(b), -1);
            } else if (inGroup(a) && marks[a] == -1) {
                if (inGroup(after(a))) mark(after(a), -1);
            }
        }
    }
    // The first point with this body decides, should a body be listed twice.
    for (int i = 0; i < c; ++i)
        if (points[i].body == hitBody) return marks[i];
    return -1;
}

Vector3 EntityWalker::GetTowCableAttachOffset(int32_t body) const {
    if (class_ == nullptr) return Vector3(0, 0, 0);
    for (int i = 0; i < WalkerClassValues::kMaxWrapPoints; ++i)
        if (i < class_->wrapPointCount && class_->wrapPoints[i].body == body) return class_->wrapPoints[i].offset;
    // An unknown body gives the same zero offset as a point placed at the body's origin, so the
    // result does not tell the two apart.
    return Vector3(0, 0, 0);
}
