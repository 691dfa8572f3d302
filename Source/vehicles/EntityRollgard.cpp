// The rolling robot unit's life: construction with its weapons, threads, initialisation, the state table and the
// segment bookkeeping of each state, the per-frame update (removal height, death, weapon cycling, fold and unfold,
// inputs, walking or rolling, energy, integration), death and removal, controllers, the AI's steering, the
// camera and display.
#include "Source/vehicles/EntityRollgard.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/WaterData.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitMobileController.h"
#include "Source/ai/UnitSteeringServices.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/ControlLevelServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/hud/HudMapServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetInputServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameModel.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/CappedPool.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "Source/vehicles/VehicleEffects.h"
#include "Source/vehicles/VehicleNetDisplay.h"
#include "Source/vehicles/VehicleSeats.h"
#include "Source/vehicles/VehicleWeapons.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/Weapon.h"
#include "base/VectorMath.h"

namespace {

// Backs the class's operator new and delete, so a unit made through Create lives in one block of
// this pool and goes back to it when deleted.
CappedPool s_pool("EntityRollgard", sizeof(EntityRollgard));

constexpr int32_t kAwardEnergy = 6;
constexpr float kNoiseLimit = 50.0f;
// Steering units lost per second: at 60 frames a second that is 0.25 a frame, so a full deflection
// of 1 is back at 0 after four frames without mouse movement.
constexpr float kSteeringDecay = 15.0f;

// Turns NaN and infinities into 0, so that one bad input cannot spread into the position or the
// aim.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

VehicleWeaponSlots SlotsOf(const EntityRollgardClass* c) {
    return VehicleWeaponSlots{c->aimerDescs, c->weaponClasses, c->weaponFlags, c->fireButton, c->weaponCount};
}

}  // namespace

// Rows 3 and 4 keep a dying or dead unit from folding (the fold column stays in the death states).
const int8_t EntityRollgard::kStateTable[kStateCount][kCommandCount] = {
    {0, 0, 5, 9, 1, 2, 3, 11},     {0, 0, 5, 9, 0, 0, 3, 11},     {0, 0, 5, 10, 0, 0, 3, 11},
    {4, 4, 4, 4, 4, 4, 4, 3},      {4, 4, 4, 4, 4, 4, 4, 4},      {9, 0, 7, 10, 9, 9, 3, 11},
    {10, 0, 8, 9, 10, 10, 3, 11},  {10, 5, 8, 8, 10, 10, 3, 11},  {9, 7, 7, 7, 9, 9, 3, 11},
    {0, 5, 5, 8, 1, 2, 3, 11},     {0, 7, 5, 7, 1, 2, 3, 11},     {12, 12, 12, 12, 12, 12, 4, 12},
    {13, 13, 12, 12, 12, 12, 4, 12}, {0, 0, 0, 0, 0, 0, 4, 0},
};

// Refuses a size larger than one block, as a bigger derived class would ask for. Being noexcept, a
// null result makes the new expression yield null without running the constructor.
void* EntityRollgard::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(EntityRollgard) ? s_pool.Allocate() : nullptr;
}

void EntityRollgard::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

uint32_t EntityRollgard::GetPoolInUse() { return s_pool.Pool().GetInUse(); }
MemoryPool& EntityRollgard::GetPool() { return s_pool.Pool(); }

// Returns null for a null class, a full pool or a failed allocation. Activation waits until the
// constructor has finished, so it works on a complete object.
Entity* EntityRollgard::Create(EntityRollgardClass* cls, const EntityDesc& desc) {
    if (cls == nullptr || s_pool.IsFull()) return nullptr;
    EntityRollgard* unit = new (std::nothrow) EntityRollgard(cls, desc);
    if (unit == nullptr) return nullptr;
    ActivateNewUnit(*unit);
    return unit;
}

// ---- Construction and destruction ----

EntityRollgard::EntityRollgard(EntityRollgardClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_UNIT, nullptr), Controllable(cls, desc.characterIndex), class_(cls), engine_(cls) {
    // The reference added here is held for the unit's whole life and given back in the destructor.
    // The bar may be null, hence the test before each use.
    energy_ = EnergyBar::Create(&cls->energyLimits);
    if (energy_ != nullptr) energy_->AddRef();
    GetSeatList().InsertHead(&GetSeatLink(), static_cast<Controllable*>(this));
    // Keeps only the heading of the placement: a forward row of (0.6, 0.5, 0.6) becomes (0.6, 0,
    // 0.6), so a unit placed on a tilt still starts upright.
    Vector3 forward(desc.placement.m[2][0], 0.0f, desc.placement.m[2][2]);
    // The negated comparison also catches NaN, which fails every ordered test. A forward that
    // points straight up or down has no heading left and falls back to +z.
    if (!(Dot(forward, forward) > 1e-8f) || !IsFinite(forward)) forward = Vector3(0.0f, 0.0f, 1.0f);
    SetMatrix(MakeFrameFromUp(Vector3(0.0f, 1.0f, 0.0f), desc.placement.Row(3), forward));
    Vector3 eye;
    TransformPoint(&eye, GetMatrix(), cls->aimSettings[0].eyeOffset);
    SetAim(eye, GetMatrix().Row(2));
    if (!IsInScene()) AddToScene();
    BuildVehicleWeapons(SlotsOf(cls), this, &GameObject::GetMatrix(), cls->GetNameText(), aimers_, weapons_, activeWeapon_);
    // mapTarget_ records the registration, so the destructor removes the unit from the map only if
    // it was added.
    MapAddTarget(this, true);
    mapTarget_ = true;
    ClearInput();
    NetRegisterObject(this);
    waterTimer_ = cls->waterDelay;
    SetUpPose();
}

EntityRollgard::~EntityRollgard() {
    // The threads stop first, so neither frame function can run on a unit whose effects, engine
    // and weapons are being taken down below.
    StopThreads();
    RemoveHeldEffect(trailEffect_);
    RemoveAllEffects();
    engine_.Shutdown();
    channel_.Reset();
    NetUnregisterObject(this);
    if (GetSeatLink().IsListed()) GetSeatList().Remove(&GetSeatLink());
    if (mapTarget_) MapRemoveTarget(this);
    mapTarget_ = false;
    DestroyVehicleWeapons(aimers_, weapons_);
    if (IsRegistered()) Unregister();
    ReleaseVehicleEnergy(energy_);
}

// ---- Threads and initialisation ----

void EntityRollgard::StartThreads() {
    Controllable::Start(0, 2);
    // Runs in the same group as the main thread but at its own priority. UpdateAfterCollision
    // works from the pitch, state and segment time that Update leaves behind.
    postCollision_.Start(-15, 2);
    for (Aimer* a : aimers_)
        if (a != nullptr) a->StartChain();
}

void EntityRollgard::StopThreads() {
    postCollision_.Stop();
    Controllable::Stop();
}

bool EntityRollgard::PostCollision::Run(float dt) { return unit_->UpdateAfterCollision(dt); }

void EntityRollgard::Initialize() {
    GameObject::Initialize();
    for (Weapon* w : weapons_)
        if (w != nullptr) w->ApplyTeamBonus();
    // Each of the two channels holds an index into weapons_, or -1 for none, so both the index and
    // the pointer are tested before use.
    for (int c = 0; c < 2; ++c)
        if (activeWeapon_[c] >= 0 && weapons_[activeWeapon_[c]] != nullptr) weapons_[activeWeapon_[c]]->Select(c, 0);
    SetMoveCommand(kCommandStop);
    if (IsAlive()) engine_.TurnOn(class_, GetPosition(), velocity_, 1.0f);
    // A multiplayer client makes no controllers here.
    if (!IsMultiplayerClient())
        CreateSeatControllers(*this);
}

// ---- Queries ----

void EntityRollgard::SetVelocity(const Vector3& v) {
    // A velocity that is not finite is dropped whole and the previous one stays in force.
    if (IsFinite(v)) velocity_ = v;
}
float EntityRollgard::GetMaxSpeed() const { return class_->walkSpeed; }
float EntityRollgard::GetHeight() const { return class_->ballRadius; }
float EntityRollgard::GetSlowTurnRate() const { return class_->slowTurnRate; }
int32_t EntityRollgard::GetWeaponCount() const { return class_->weaponCount; }
int32_t EntityRollgard::GetWeaponIndex(int32_t channel) const {
    return channel == 0 || channel == 1 ? activeWeapon_[channel] : -1;
}
void EntityRollgard::SetWeaponIndex(int32_t index, int32_t channel) {
    // -1 is accepted and means no weapon on that channel. Any other index outside 0 to 3 is
    // ignored without a report.
    if ((channel == 0 || channel == 1) && index >= -1 && index < kMaxWeapons) activeWeapon_[channel] = index;
}
Aimer* EntityRollgard::GetAimer(int32_t i) {
    // Callers must expect null here even for a slot that has an aimer, for as long as the unit is
    // folding, rolling or unfolding.
    if (IsBallState(state_)) return nullptr;
    return i >= 0 && i < kMaxWeapons ? aimers_[i] : nullptr;
}
ControllableClass* EntityRollgard::GetControllableClass() { return class_; }
const ControllableClass* EntityRollgard::GetControllableClass() const { return class_; }

// The pair stores a fraction of the real angle. With φ at 15 degrees the legs point 90 degrees
// from the body when walking, but 30 degrees while rolling.
float EntityRollgard::GetLegAngle() const { return std::atan2(legSin_, legCos_) * (state_ == kRoll ? 2.0f : 6.0f); }
// This is the half angle as stored, not the full turn: a ball rotated by 90 degrees holds (0.707,
// 0.707) and gives 45 degrees, in radians.
float EntityRollgard::GetRollAngle() const { return std::atan2(rollX_, rollW_); }

// ---- States ----

void EntityRollgard::SetMoveCommand(int32_t command) {
    if (command < 0 || command >= kCommandCount) return;
    // A backwards walk is a forward segment played in reverse, so it ends elsewhere. From
    // kStartWalk a plain stop leads to state 9, while a stop going backwards leads to state 0,
    // where the segment began.
    if (command == kCommandStop && direction_ == kBackwards) command = kCommandStopBackwards;
    if (command == kCommandForwards) direction_ = kForwards;
    if (command == kCommandBackwards) direction_ = kBackwards;
    // Every valid command given while rolling stops the ball dead, even one whose table entry
    // stays in kRoll, such as kCommandForwards. Callers should send one only to change the state.
    if (state_ == kRoll) {
        velocity_ = Vector3(0, 0, 0);
        legCos_ = 1.0f;
        legSin_ = 0.0f;
        groundNormal_ = Vector3(0, 1, 0);
    }
    // The direction must be set before this call, because EnterState reads it to choose the
    // playing sense. Folding takes two commands: idle with kCommandFold gives 11, and the next
    // one, unless it is kCommandDie, gives 12.
    EnterState(kStateTable[state_][command]);
    // Tests the new state, so a ball that has just formed starts unrotated, pointing straight
    // ahead and at rest.
    if (state_ == kRoll) {
        legCos_ = 1.0f;
        legSin_ = 0.0f;
        rollW_ = 1.0f;
        rollX_ = 0.0f;
        rollSpeed_ = 0.0f;
    }
}

void EntityRollgard::EnterState(int32_t s) {
    if (s < 0 || s >= kStateCount) return;
    // Idle, turning, dying and the ball states have no walking direction. Clearing it here also
    // makes their segments play forwards below.
    if (s <= kDying || IsBallState(s)) direction_ = kNoDirection;
    // Entering the same state again restarts its segment, from 0 forwards or from its full
    // duration backwards. A state without an animation, and kDead, keep the old segment time.
    if (s != kDead && class_->GetStateAnimation(s) != nullptr) {
        playBackwards_ = direction_ == kBackwards;
        segmentTime_ = playBackwards_ ? class_->GetStateDuration(s) : 0.0f;
    }
    const int32_t previous = state_;
    if (s != previous) {
        // Weapons are put away as the fold begins and come back only on the step from kUnfold to
        // kIdle, so none is selected by these transitions while the unit is a ball.
        if (s == kFold)
            for (int c = 0; c < 2; ++c)
                if (Weapon* w = activeWeapon_[c] >= 0 ? weapons_[activeWeapon_[c]] : nullptr; w != nullptr && w->IsSelected())
                    w->Deselect(c, 0);
        if (s == kIdle && previous == kUnfold)
            for (int c = 0; c < 2; ++c)
                if (Weapon* w = activeWeapon_[c] >= 0 ? weapons_[activeWeapon_[c]] : nullptr; w != nullptr && !w->IsSelected())
                    w->Select(c, 0);
        // The collision shape changes only on entering or leaving kRoll. While folding and
        // unfolding the unit still collides with its walking model.
        if (s == kRoll) {
            SetModel(&class_->GetBallCollision());
            stepTimer_ = 0.0f;
        } else if (previous == kRoll) {
            SetModel(&class_->collisionModel);
        }
    }
    // Assigned after the blocks above, which compare old and new state, and before UpdatePose, so
    // that the pose is built for the new state.
    state_ = s;
    if (s != previous) UpdatePose();
}

// ---- The frame ----

bool EntityRollgard::Update(float dt) {
    // Returning true keeps the unit scheduled although nothing was done this frame.
    if (NetSkipObjectUpdate(this, dt)) return true;
    Controllable::Run(dt);
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    // Counts frames rather than seconds, so its length does not depend on dt.
    if (bounceCooldown_ > 0) --bounceCooldown_;
    const bool client = IsMultiplayerClient();
    const EntityRollgardClass& c = *class_;
    if (!IsDead()) {
        if (IsAlive()) {
            if (!client && GetPosition().y < kLowestY) {
                OnDestroyed();   // silently: no explosion
                return false;
            }
            UpdateWater(dt);
            Regenerate(dt);
        } else {
            // Reached once: Die sets kFlagDead, which closes the enclosing test from the next
            // frame on.
            Die();
        }
    }
    UpdateTimedChannels(dt);
    UpdateDeathDisplay(dt);
    CycleWeapons();
    UpdateCommands();
    UpdateViewInputs(dt);
    float forward = Finite(GetForwardAxis()), strafe = Finite(GetStrafeAxis());
    float turn = Finite(GetYawInput());
    const float look = Finite(GetPitchInput());
    if (IsPlayerControlled() && !IsPlayerInputModeSet(GetPlayerIndex()) && (state_ == kFold || state_ == kRoll)) {
        // A mouse steers the ball with an accumulated value that decays while the mouse rests.
        if (turn != 0.0f) steering_ = std::clamp(steering_ + turn, -1.0f, 1.0f);
        else steering_ = steering_ > 0.0f ? std::max(0.0f, steering_ - kSteeringDecay * dt) : std::min(0.0f, steering_ + kSteeringDecay * dt);
        // Folding discards the accumulated steering, so mouse movement made during the fold does
        // not turn the ball as it starts to roll.
        turn = steering_;
        if (state_ == kFold) turn = steering_ = 0.0f;
    }
    // The result may leave the allowed range for a while; it is clamped further down, after the
    // movement. A result that is not finite leaves the old pitch.
    const float pitch = pitch_ + c.turnRate * look * dt;
    if (std::isfinite(pitch)) pitch_ = pitch;
    // Death runs through the state table over several frames. An idle unit goes from 0 to 3 to 4,
    // a rolling one from 12 straight to 4, and the frame after that removes it. A client keeps the
    // dead unit and returns true.
    if (IsDead()) {
        if (state_ == kDead) {
            OnDestroyed();   // its blast went off as it died
            if (!client) return false;
        }
        SetMoveCommand(kCommandDie);
    }
    // Must come before airTime_ is reset, since it needs the length of the fall just ended. Hops
    // of 0.1 seconds or less make no sound.
    if (IsOnGround() && airTime_ > 0.1f) c.landSound.Play(&GetPosition(), &velocity_);
    if (IsOnGround()) airTime_ = 0.0f;
    else airTime_ += dt;
    if (state_ == kRoll) {
        UpdateRoll(dt, forward, turn);
    } else {
        // Ends a boost left over from rolling, which would otherwise go on draining energy while
        // walking.
        StopBoost();
        UpdateWalk(dt, forward, strafe, turn);
    }
    if (energy_ != nullptr) {
        if (IsBoosting()) {
            energy_->Consume(c.boostDrain * dt);
        } else if (airTime_ < 0.1f) {
            float k = 1.0f;
            if (Character* ch = GetCharacter(); ch != nullptr && ch->GetAwards() != nullptr && ch->GetAwards()->IsAwardActive(kAwardEnergy))
                k = 1.5f;
            // Compares the squared horizontal speed with 1, which needs no root. A velocity of
            // (0.6, 0.6) gives 0.72 and the idle rate, (0.8, 0.8) gives 1.28 and the moving rate.
            // Vertical speed does not count.
            const float rate = velocity_.x * velocity_.x + velocity_.z * velocity_.z < 1.0f ? c.rechargeIdle : c.rechargeMoving;
            energy_->Recharge(dt * k * rate);
        }
    }
    pitch_ = std::clamp(pitch_, c.pitchMin, c.pitchMax);
    if (engine_.IsOn() && dt > 0.0f) {
        // Speed as a fraction of rollSpeedMax, with a floor on the divisor so that a class value
        // of 0 cannot divide by zero. The fraction may exceed 1.
        const float speed = std::sqrt(Dot(velocity_, velocity_)) / std::max(c.rollSpeedMax, 1e-3f);
        engine_.Update(dt, class_, GetPosition(), velocity_, Finite(speed), 0.0f, GetMaxHealth() > 0.0f ? GetHealth() / GetMaxHealth() : 0.0f, 0.0f, 0.0f, 0.0f,
                       0.0f, false, false, 0.0f);
    }
    if (IsAlive() && !IntegratePosition(dt)) return true;
    // The ground flag holds for one frame only, so it has to be set again by a new contact before
    // the next Update reads it.
    flags_ &= ~kFlagOnGround;
    return true;
}

void EntityRollgard::UpdateWater(float dt) {
    float water = 0.0f;
    const Vector3 at = GetPosition();
    const float depth = IsBallState(state_) ? class_->waterDepthFolded : class_->waterDepth;
    // With the unit at height 10 and a depth of 2, water at 11.5 resets the timer and water at 12
    // lets it run. Coming up for a single frame restores the full delay.
    if (!GetWaterHeightAt(at, &water) || !std::isfinite(water) || water < at.y + depth) {
        waterTimer_ = class_->waterDelay;
        return;
    }
    waterTimer_ -= dt;
    if (waterTimer_ < 0.0f && class_->waterDamage > 0.0f) {
        DamageDesc desc(DamageOwner(), class_->waterDamage);
        ApplyDamage(&desc, kDamageShieldAndHealth);
    }
}

bool EntityRollgard::IntegratePosition(float dt) {
    Vector3 p = GetPosition();
    // Only the ball is carried sideways by its velocity. In the other states horizontal travel
    // comes from the animation's root motion, so adding it here would count it twice.
    if (state_ == kRoll) p += velocity_ * dt;
    else p.y += velocity_.y * dt;
    // The position uses the speed from before gravity. From rest with dt 0.02 the first step does
    // not move the unit but leaves -0.196, and the second lowers it by 0.0039. Both results are
    // checked before either is stored.
    const float vy = velocity_.y - kGravity * dt;
    if (!IsFinite(p) || !std::isfinite(vy)) {
        // A step that is not finite leaves the unit where it was.
        velocity_ = Vector3(0, 0, 0);
        return false;
    }
    SetPosition(p);
    velocity_.y = vy;
    return true;
}

bool EntityRollgard::UpdateAfterCollision(float dt) {
    if (NetSkipObjectUpdate(this, dt)) return true;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    const Matrix4& m = GetMatrix();
    Vector3 eye, aim;
    TransformPoint(&eye, m, class_->aimSettings[0].eyeOffset);
    // Pitch is measured in the body's own frame: 0 looks along its forward axis and a positive
    // value raises the aim. The matrix then adds the heading.
    TransformDirection(&aim, Vector3(0.0f, std::sin(pitch_), std::cos(pitch_)), m);
    if (IsFinite(eye) && IsFinite(aim)) {
        SetAim(eye, aim);
        SetAimPoint(eye + aim * 512.0f);
    }
    if (IsAlive()) IntegratePosition(dt);
    UpdateTrail();
    // Converts seconds to animation frames at 30 a second, so half a second into a segment is
    // frame 15.
    animationFrame_ = Finite(segmentTime_ * 30.0f);
    // The values carry no names, so their order, frame then state then roll angle, is what tells
    // them apart for whoever reads them.
    const float values[3] = {animationFrame_, static_cast<float>(state_), GetRollAngle()};
    StoreVehicleNetDisplay(this, dt, values, 3);
    return true;
}

void EntityRollgard::UpdateTrail() {
    // The trail follows the controls, not the speed: a ball that coasts with both axes near 0
    // loses it.
    const bool steering = std::fabs(Finite(GetForwardAxis())) + std::fabs(Finite(GetStrafeAxis())) > 0.01f;
    if (state_ == kRoll && class_->trailEffect != 0 && steering) {
        if (NetShowsEffects()) AttachHeldEffect(trailEffect_, class_->trailEffect, this);
        return;
    }
    RemoveHeldEffect(trailEffect_);
}

void EntityRollgard::CycleWeapons() { CycleVehicleWeapons(*this, SlotsOf(class_), weapons_, activeWeapon_, false); }

void EntityRollgard::UpdateCommands() {
    const bool fold = ButtonPressed(GetInput(kInputCrouch));
    const bool player = IsPlayerControlled();
    // -1 stands for no request. It stays so for players, on clients and without a unit controller,
    // and then matches neither the unfold posture 1 nor the fold posture 2.
    int32_t posture = -1;
    bool noController = false;
    if (!player && !IsMultiplayerClient()) {
        UnitController* unit = UnitController::Cast(GetController());
        noController = unit == nullptr;
        if (unit != nullptr) posture = unit->GetControl().GetPostureRequest();
    }
    // A ball nobody controls unfolds by itself, except on a client. If CanUnfold refuses, the unit
    // stays a ball and the request is looked at afresh next frame.
    if (state_ == kRoll && ((player && fold) || (!player && !IsMultiplayerClient() && (noController || posture == 1)))) {
        if (CanUnfold()) {
            SetMoveCommand(kCommandStop);
            return;
        }
    } else if (!IsBallState(state_) && !IsDead() && IsAlive() && ((player && fold) || (!player && posture == 2))) {
        SetMoveCommand(kCommandFold);
    }
    // Runs after the commands, so the fire press is already swallowed in the frame in which the
    // fold begins.
    if (IsBallState(state_)) ConsumeInput(kInputFire0);
}

bool EntityRollgard::CanUnfold() const {
    if (!IsOnGround()) return false;
    GameObject* self = const_cast<EntityRollgard*>(this);
    constexpr uint32_t kMask = 24;
    const float r = class_->ballRadius;
    // The ray result is the fraction of the length travelled, so anything below 1 means an
    // obstacle. The unit itself is excluded, or its own shape would block the ray.
    if (CollisionRayCast(GetBoundCenter(), Vector3(0, 1, 0), 1.1f * r, nullptr, nullptr, &self, 1, kMask, false) < 1.0f) return false;
    // Four directions, each cast both ways, make eight horizontal rays of about 1.5 units,
    // starting 1.5 above the unit's position. One hit is enough to refuse.
    const Vector3 from = GetPosition() + Vector3(0, 1.5f, 0);
    for (const Vector3& d : {Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0.7f, 0, 0.7f), Vector3(-0.7f, 0, 0.7f)})
        for (float sense : {1.0f, -1.0f})
            if (CollisionRayCast(from, d * sense, 1.5f, nullptr, nullptr, &self, 1, kMask, false) < 1.0f) return false;
    return true;
}

// ---- Death and removal ----

void EntityRollgard::Die() {
    flags_ |= kFlagDead;
    StopBoost();
    Explode();   // before the body turns static: it would shield everyone from its own blast
    // Replaces the live registration with a static one, so the old entry has to go first.
    if (IsRegistered()) Unregister();
    RegisterAsStatic();
    for (Aimer* a : aimers_)
        if (a != nullptr) a->StopChain();
}

void EntityRollgard::Explode() {
    if (class_->deathExplosion == nullptr) return;
    // The blast is credited to whoever damaged the unit last. The handle fields are not
    // constructor arguments, so they are copied separately, before ValidateObject runs.
    const DamageOwner& last = GetLastDamage();
    DamageOwner owner(last.character, last.object, last.team, class_, nullptr, 1.0f);
    owner.handleId = last.handleId;
    owner.handleSlot = last.handleSlot;
    owner.ValidateObject();
    class_->deathExplosion->Explode(GetPosition(), owner);
}

void EntityRollgard::OnDestroyed() {
    SetDamageFlags(GetDamageFlags() & ~kFlagAlive);
    RemoveHeldEffect(trailEffect_);
    RemoveAllEffects();
    // The lines above may repeat, the rest must run once. A client calls this every frame while it
    // keeps a dead unit.
    if (destroyed_) return;
    destroyed_ = true;
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0) {
        ResetFirstPersonModel(slot, true);
        SetFirstPersonModel(slot, 2, -2, nullptr, 0);
    }
    GameObject::OnDestroyed();
    // The qualified call is needed: this class's own HandleDeath leads back to OnDestroyed, where
    // destroyed_ would end the call and the base part would never run.
    Controllable::HandleDeath();
    engine_.Shutdown();
}

// ---- Controllers and the AI ----

void EntityRollgard::CreateController() {
    // An existing controller is kept, so calling this again replaces nothing, though the input is
    // still cleared at the end.
    if (GetController() == nullptr) {
        if (GetPlayerIndex() >= 0) {
            if (Controller* player = CreatePlayerController(this, GetPlayerIndex())) {
                SetController(player, false);
                BecomeViewOf(GetPlayerIndex());
            }
        } else if (IsSelfControlledKind() && !IsMultiplayerClient()) {
            // If the allocation fails, the unit simply stays without a controller.
            if (auto* ai = new (std::nothrow) UnitMobileController(this)) SetController(ai, true);
        }
    }
    ClearInput();
}

void EntityRollgard::UpdateAI(float dt) {
    UnitController* unit = UnitController::Cast(GetController());
    if (unit == nullptr) return;
    AIUnitControl& r = unit->GetControl();
    // Until the pending actions are applied nothing below runs, so the axes and look input keep
    // their last values.
    if (!r.ApplyPendingActions()) return;
    r.UpdateFireButtons(dt);
    const SteerMoveRequest move{r.HasSteeringTarget(), r.GetSteeringTarget()};
    float forward = GetForwardAxis(), strafe = GetStrafeAxis(), turn = GetYawInput(), pitch = GetPitchInput();
    const float rate = r.HasAction(1u << 1) ? class_->rollTurnFast : class_->turnRate;
    // The four inputs are passed by address, starting from their present values, and are adjusted
    // in place.
    SteerTowardsPoint(this, move, dt, r.GetAimRequest(), class_->walkSpeed, 0.0f, rate, class_->slowTurnRate, &forward,
                      &strafe, &turn, &pitch);
    // The strafe result is dropped and 0 sent instead, in line with a maximum strafe speed of 0,
    // so the AI steers by turning and moving forwards or back.
    SetMoveAxes(0.0f, Finite(forward));
    SetLookInput(Finite(turn), Finite(pitch));
}
