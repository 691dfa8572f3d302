// The soldier's frame: input locks, weapons, sounds, water, view kick, the state's movement and its changes,
// player commands, collision shape, weapon cycling, squad commands and the death and out-of-world rules.
#include <cmath>

#include "Graphics/scene/WaterData.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/SquadFollowers.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionManager.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/gamesound/GameSoundServices.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/hud/MessageDisplay.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/TargetTracker.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetInputServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/DamageOwner.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/PlayerView.h"
#include "Source/script/GameEventServices.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierUpdateServices.h"
#include "Source/soldier/SoldierVectorsLocal.h"
#include "Source/soldier/TentacleSimulator.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/weapons/WeaponClass.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

using C = Controllable;

// A loop the soldier keeps running: started when it plays nothing, else followed (and restarted when its voice
// was taken).
void KeepLoop(SoundInstance& loop, const SoundRef& sound, const Vector3* position, const Vector3* velocity) {
    if (!loop.IsActive()) loop.Play(sound, position, velocity, true);
    loop.Update(sound, position, velocity);
}
using soldier_detail::Finite;

// The postures a soldier takes only on the ground.
bool StandsOnGround(SoldierState state) {
    switch (state) {
    case SoldierState::Stand:
    case SoldierState::Crouch:
    case SoldierState::Prone:
    case SoldierState::Sprint:
    case SoldierState::Roll:
    case SoldierState::GetUp:
    case SoldierState::Dead:
    case SoldierState::DeadHero: return true;
    default: return false;
    }
}

constexpr uint32_t kDown = C::kButtonDown, kChanged = C::kButtonChanged, kTap = C::kButtonTap,
                   kHeld = C::kButtonHeld, kDouble = C::kButtonDoubleTap;

// The change bit must be clear, so the frame in which the button goes down or up does not count as
// holding.
bool Held(uint32_t w) { return (w & (kDown | kHeld | kChanged)) == (kDown | kHeld); }
bool ReleasedAfterTap(uint32_t w) { return (w & (kChanged | kTap)) == (kChanged | kTap) && (w & kDown) == 0; }
bool ReleasedAfterHold(uint32_t w) { return (w & (kChanged | kHeld)) == (kChanged | kHeld) && (w & kDown) == 0; }
bool Released(uint32_t w) { return ReleasedAfterTap(w) || ReleasedAfterHold(w); }
// True only in the frame of the second press, since the change bit is required together with the
// down bit.
bool DoubleTapped(uint32_t w) { return (w & (kDown | kChanged | kDouble)) == (kDown | kChanged | kDouble); }

constexpr uint32_t kJoinKeyHash = 0x0e0280e5u;
constexpr uint32_t kRecruitKeyHash = 0x731fd493u;
constexpr uint32_t kFollowKeyHash = 0xa0590ed7u;
constexpr float kFollowDistance = 8.0f;
constexpr uint32_t kSquadMessageColour = 0xFFFFFFFFu;
constexpr float kDeathViewBlend = 1.0f;

}  // namespace

// The pitch is stored as a speed, ten times the value given, which UpdateViewKick applies and lets
// die away. The hold is added to the kick's weight once, at the next UpdateViewKick, and then
// cleared. Several kicks within a frame add up.
void EntitySoldier::AddViewKick(float pitch, float hold) {
    viewKickPitch_ += 10.0f * pitch;
    viewKickHold_ += hold;
}

// Called once in every full frame and a second time when the weapon's KeepOwnerAiming asks for it,
// so it must give sound values on a repeated call.
void EntitySoldier::ReadAxes(float* forward, float* strafe, float* yaw, float* pitch) {
    // Control records come from the network too: what is not finite reads as 0.
    *forward = Finite(GetForwardAxis());
    *strafe = Finite(GetStrafeAxis());
    if (IsZoomed()) {
        if (Weapon* w = GetCurrentWeapon(); w != nullptr && w->ForbidsMoveWhileZoomed()) *forward = *strafe = 0.0f;
    }
    if (staggerTime_ > 0.0f && (controlFlags_ & 0x04) != 0) {
        // The movement lock holds all four axes: no stepping, turning or looking.
        *forward = *strafe = 0.0f;
        // The look input is cleared before yaw and pitch are read at the end, so the lock takes
        // effect in this same call.
        SetLookInput(0.0f, 0.0f);
    }
    const float lengthSq = *forward * *forward + *strafe * *strafe;
    // Keeps a diagonal from being faster than a straight move: 1 and 1 have the length 1.414 and
    // become 0.707 each. Shorter inputs keep their size, so a half-pushed stick still walks
    // slowly.
    if (lengthSq > 1.0f) {
        const float length = std::sqrt(lengthSq);
        *forward /= length;
        *strafe /= length;
    }
    // Strafe goes first here, the reverse of this method's own parameter order.
    SetMoveAxes(*strafe, *forward);
    *yaw = Finite(GetYawInput());
    *pitch = Finite(GetPitchInput());
}

// Gives the weapon in hand the soldier's state, the time in it and its velocity. The caller passes
// dt while stateTime_ has not yet been advanced this frame and 0 afterwards, so the weapon sees
// the same clock either way.
void EntitySoldier::PassOwnerPosture(float dt) {
    Weapon* w = GetCurrentWeapon();
    if (w == nullptr) return;
    const Matrix4& m = GetMatrix();
    const Vector3 right = m.Row(0), up = m.Row(1), forward = m.Row(2);
    // Projects the world velocity on the soldier's own axes, giving its speed to the right,
    // upwards and forwards.
    const float local[3] = {D3DXVec3Dot(&velocity_, &right), D3DXVec3Dot(&velocity_, &up),
                            D3DXVec3Dot(&velocity_, &forward)};
    w->SetOwnerPosture(static_cast<int32_t>(state_), stateTime_ + dt, staggerTime_ > 0.0f, IsZoomed(), local);
}

// Called by Update for a soldier found without health while dead_ is still clear. Breaking apart
// takes it out of the world at once; otherwise the body stays and its state runs on.
void EntitySoldier::DieOfFrame() {
    // Bursts into debris when the dice or a blast say so and there is a model to break.
    if ((RandomFloat() <= soldierClass_->GibChance || (moveFlags_ & kMoveBlasted) != 0) && soldierClass_->Model != nullptr) {
        // Explosion, debris and removal are left to the host. A client goes straight on to
        // OnDestroyed.
        if (!IsMultiplayerClient()) {
            if (soldierClass_->Explosion != nullptr) {
                DamageOwner owner(GetCharacter(), this, GetTeam(), soldierClass_, nullptr);
                soldierClass_->Explosion->Explode(GetBoundCenter(), owner);
            }
            const float health = GetHealth();
            // The further health has gone below zero, the larger the share: 0 gives 0.1, -25 gives
            // 0.55, and -50 or less gives 1.
            SpawnChunks(health > -50.0f ? health / -50.0f * 0.9f + 0.1f : 1.0f);
            Unregister();
        }
    }
    OnDestroyed();
}

// The order of the numbered steps matters, as later ones read what earlier ones settle. False is
// returned only after Unregister has been called, and the rest of the frame is then skipped.
bool EntitySoldier::Update(float dt) {
    if (NetSkipObjectUpdate(this, dt)) return true;                                  // 1
    Controllable::Run(dt);                                                           // 2
    if (heldByProp_) {
        // Held by an animated prop: it stands where the hold puts it until it dies or the holds stop.
        heldSince_ += dt;
        // Recharge and damage over time go on during the hold, so a held soldier can die; the next
        // frame then ends the hold and runs on through the death rules below.
        if (IsAlive() && heldSince_ <= kPropHoldTimeout) {
            ClearInput();
            UpdateRecharge(dt);
            UpdateDamageOverTime(dt);
            return true;
        }
        EndPropHold();
    }
    if (state_ == SoldierState::Prone) TryCrouch();                                  // 3
    UpdateRidingAndTilt(dt);                                                         // 4
    if (tentacles_ != nullptr) tentacles_->AccumulateTime(dt);                       // 5
    UpdateRecharge(dt);                                                              // 6
    UpdateDamageOverTime(dt);
    // Taken after riding and tilt but before the state's movement, so later code can compare the
    // two places.
    previousMatrix_ = GetMatrix();                                                   // 7
    // The on-ground flag is still the one from the last collision pass here, because it is reset
    // only at the end of the frame.
    if (!IsOnGround()) groundNormal_ = Vector3(0.0f, 1.0f, 0.0f);
    if (state_ == SoldierState::Sprint) {                                            // 8
        for (int c = 0; c < 2; ++c) {
            // An empty channel stops the sprint as well; only melee and thrown melee weapons may
            // be used while running.
            if (!ButtonDown(GetInput(c == 0 ? kInputFire0 : kInputFire1))) continue;
            Weapon* w = GetWeapon(GetChannelWeapon(c));
            if (w == nullptr || (!w->IsMelee() && !w->IsThrownMelee())) StopSprint();
        }
    }
    const int32_t localPlayer = GetLocalPlayerIndex();
    if (localPlayer >= 0 && !IsMultiplayerClient()) UpdateTargetTracking(localPlayer);   // 9
    if (GetPlayerIndex() < 0 && (viewFlags_ & 0x40) != 0) {                          // 10
        // The skipped frame's time is set aside and added to the next full frame, so a bot updated
        // every other frame at 0.02 s moves with 0.04 s.
        spareTime_ = dt;
        return true;
    }
    // Recharge and damage over time above have already used this frame's own dt. Moving them below
    // this line would count the spare time twice for them.
    dt += spareTime_;
    spareTime_ = 0.0f;
    if (timedFlag_) {                                                                // 11
        timedFlagTimer_ -= dt;
        if (timedFlagTimer_ <= 0.0f) timedFlag_ = false;
    }
    // The 0x80 flag stays pending while the soldier is thrown, tumbling or staggered, and the
    // first-person model is reset in the first frame after that.
    if ((controlFlags_ & 0x80) != 0 && !IsThrownOrTumbling() && staggerTime_ <= 0.0f) {   // 12
        if (localPlayer >= 0) ResetFirstPersonModel(localPlayer, true);
        controlFlags_ &= ~0x80;
    }
    const Vector3 p = GetMatrix().Row(3);                                            // 13
    // A NaN position fails every comparison, so the sum is tested as well: it cannot be finite if
    // one of its parts is not. Clients leave the removal to the host.
    if (!IsMultiplayerClient() && (velocity_.y < -60.0f || p.y < -1000.0f || p.y > 1000.0f || std::fabs(p.x) > 2500.0f ||
                                   std::fabs(p.z) > 2500.0f || !std::isfinite(p.x + p.y + p.z))) {
        OnDestroyed();
        Unregister();
        return false;
    }
    // The stance at the start of the frame, compared in step 38 with the one the movement leaves.
    const int32_t frameStance = Stance();                                            // 14
    // Animators come from a shared pool and may have been handed to another soldier. The pointer
    // is dropped before the footsteps and step 18, which both take a set animator_ as the sign of
    // a drawn soldier.
    if (animator_ != nullptr && animator_->GetOwner() != this) animator_ = nullptr;
    footFlags_ &= static_cast<uint16_t>(~0xE0u);   // landed, jumped, rolled
    if (staggerTime_ > 0.0f) {                                                       // 15
        if ((controlFlags_ & 0x08) != 0)
            for (int32_t input : {kInputJump, kInputCrouch, kInputSprint, kInputRoll, kInputForward, kInputBack,
                                  kInputLeft, kInputRight})
                ConsumeInput(input);
        // These locks have to come before the channels are arbitrated and the weapons cycled.
        // CycleWeapons reads the values 0 and 1 as its directions, so zeroing them keeps the
        // weapons in place.
        if ((controlFlags_ & 0x10) != 0) {
            for (int32_t input : {kInputSlot7, kInputFire0, kInputFire1}) ConsumeInput(input);
            SetInputValueIfHeld(0, 0.0f);
            SetInputValueIfHeld(1, 0.0f);
        }
    }
    if (GetPlayerIndex() >= 0 && !IsAlive()) {                                       // 16
        Character* ch = GetCharacter();
        // Only a dead player whose character no longer has a unit gets the view of its own body; a
        // hero class cuts to it with a blend of 0.
        if (ch != nullptr && ch->GetUnit() == nullptr) {
            BecomeViewOfBlended(GetPlayerIndex(), IsHeroClass(static_cast<const EntityClass*>(soldierClass_)) ? 0.0f : kDeathViewBlend);
            if (localPlayer >= 0) ResetFirstPersonModel(localPlayer, false);
        }
    }
    if (!IsDedicatedServer()) {                                                      // 17
        UpdateSoldierFootsteps(this, dt);
        // The class's ambient (breathing) loop always; the low-health and combo loops while they apply.
        // The loops follow the soldier's own matrix row and velocity: members, alive as long as the voices.
        const Vector3* at = &GetMatrix().Row(3);
        if (soldierClass_->BreathSound.IsSet()) KeepLoop(breathLoop_, soldierClass_->BreathSound, at, &velocity_);
        // With a ratio of 0.3 and a maximum health of 200 the loop runs from 60 downwards. It
        // stops at death, since the soldier must be alive.
        const bool low = IsAlive() && GetHealth() <= soldierClass_->LowHealthRatio * GetMaxHealth();
        if (low && soldierClass_->LowHealthSound.IsSet()) {
            KeepLoop(lowHealthLoop_, soldierClass_->LowHealthSound, at, &velocity_);
        } else if (lowHealthLoop_.IsActive()) {
            lowHealthLoop_.Stop();
        }
        if (state_ == SoldierState::Combo && soldierClass_->ComboSound.IsSet()) {
            KeepLoop(comboLoop_, soldierClass_->ComboSound, at, &velocity_);
        } else if (comboLoop_.IsActive()) {
            comboLoop_.Stop();
        }
    }
    if (animator_ != nullptr) {                                                      // 18
        // Drawn: every 0.2 s a newly entered sound region plays.
        soundRegionTimer_ += dt;
        if (soundRegionTimer_ > 0.2f) {
            UpdateSoundRegion();
            soundRegionTimer_ = 0.0f;
        }
    }
    // The scenery prop it stands in: its enter sound, its factor pair for the controller.
    UpdatePropArea();
    // Marks the states in which a loss of health is acted on here. A soldier thrown, tumbling or
    // getting up finishes that first, and its death is taken up once it is in another state.
    const bool dying = state_ != SoldierState::Thrown && state_ != SoldierState::Tumble &&   // 19
                       state_ != SoldierState::GetUp && state_ != SoldierState::Dead && state_ != SoldierState::DeadHero;
    if (dying) {
        if (!IsAlive() && !dead_) DieOfFrame();
        Regenerate(dt);
    }
    if (localPlayer >= 0 && ButtonPressed(GetInput(kInputSlot6)) && g_startupOptions.firstPersonEnabled &&   // 20
        !IsDedicatedServer() && !ForcesThirdPerson() && !ForcesFirstPerson() && soldierClass_->firstPersonMode != 1 &&
        soldierClass_->firstPersonMode != 2)
        ToggleFirstPerson(GetPlayerIndex());
    // The zoom is settled before the axes are read, because ReadAxes asks IsZoomed. The listed
    // states cannot zoom and drop it at once.
    switch (state_) {                                                                // 21
    case SoldierState::Sprint:
    case SoldierState::Roll:
    case SoldierState::Thrown:
    case SoldierState::Dead:
    case SoldierState::DeadHero: SetZoomStep(0); break;
    default: UpdateZoom(dt); break;
    }
    float forward, strafe, yaw, pitch;                                               // 22
    ReadAxes(&forward, &strafe, &yaw, &pitch);
    // Runs before the weapon steps, so a spawn-protected player's fire buttons are gone by the
    // time the channels are arbitrated.
    if (IsNetworkGame() && GetPlayerIndex() >= 0) {                                  // 23
        Character* ch = GetCharacter();
        const bool protectedNow = IsCharacterSpawnProtected(ch);
        if (protectedNow) {
            ConsumeInput(kInputFire0);
            ConsumeInput(kInputFire1);
            if ((viewFlags_ & 1) != 0) ConsumeInput(kInputSlot7);
        }
        if (protectedNow)
            PlayClassEffect(7);
        else
            StopClassEffect7();
    }
    staggerTime_ -= dt;                                                              // 24
    // For an unstaggered soldier the time falls below zero in each frame with a positive dt, so
    // the lock bits cannot outlast the stagger. The mask 0x3C covers the locks 0x04, 0x08 and 0x10
    // and leaves 0x80 for step 12.
    if (staggerTime_ < 0.0f) {
        staggerTime_ = 0.0f;
        controlFlags_ &= ~0x3C;
    }
    const bool inputMode = GetPlayerIndex() >= 0 && IsPlayerInputModeSet(GetPlayerIndex());   // 25
    SetPlayerInputMode(inputMode);
    if (Weapon* w = GetCurrentWeapon()) {                                            // 26
        PassOwnerPosture(dt);
        // When the weapon answers true the axes are read afresh, so that the movement and the
        // pitch below use the newer values.
        if (w->KeepOwnerAiming()) ReadAxes(&forward, &strafe, &yaw, &pitch);
    }
    bool consume = false;                                                            // 27
    ArbitrateWeaponChannels(&consume);
    // A bot pitches at four times the full rate, as it turns; a player at the full rate in its input mode.
    float pitchRate = GetPlayerIndex() < 0 ? 4.0f * soldierClass_->MaxTurnRate                        // 28
                      : inputMode          ? soldierClass_->MaxTurnRate
                                           : soldierClass_->TurnRate;
    if (IsZoomed()) {
        // A divisor of 4 turns a rate of 2.0 into 0.5. Zero or a negative divisor leaves the rate
        // as it is, which also avoids a division by zero.
        if (Weapon* w = GetCurrentWeapon(); w != nullptr && w->GetZoomTurnDivisor() > 0.0f) pitchRate /= w->GetZoomTurnDivisor();
    }
    UpdateWater(dt);                                                                 // 29
    UpdateViewKick(dt, pitchRate, pitch);                                            // 30
    RegainJetFuel(dt);                                                               // 31
    // Advanced before the state's step, so the time limits in UpdateStateSwitch already include
    // this frame.
    stateTime_ += dt;
    if (lowHealthLoop_.IsActive()) lowHealthLoop_.Update(soldierClass_->LowHealthSound, &GetMatrix().Row(3), &velocity_);
    if (comboLoop_.IsActive()) comboLoop_.Update(soldierClass_->ComboSound, &GetMatrix().Row(3), &velocity_);
    // The dt test is needed because UpdateJetSound divides by it.
    if (dt > 0.0f && IsOn()) UpdateJetSound(dt);                                     // 32
    UpdateStamina(dt);                                                               // 33
    // False means the soldier has just been unregistered, so nothing below may go on working with
    // it.
    if (!UpdateStateSwitch(dt, forward, strafe, yaw)) return false;                  // 34
    // Also reaches a client's body, which step 34 leaves in the world.
    if (!IsAlive() && stateTime_ > 4.0f) OnDestroyed();                              // 35
    // Sent again after the movement, so OnOwnerUpdated works with the new state and velocity; the
    // state's time already holds dt, hence the 0.
    PassOwnerPosture(0.0f);                                                          // 36
    UpdateAimRay(dt);
    if (Weapon* w = GetCurrentWeapon()) w->OnOwnerUpdated(dt);
    // Only Dead takes the lying shape. DeadHero goes by its posture like the living states.
    if (state_ == SoldierState::Dead) {                                              // 37
        SetModel(&soldierClass_->LyingCollision);
    } else {
        SetPostureCollision(GetPosture());
    }
    UpdateBounds();
    // A change restarts the eye's blend from the stance the frame began with; without one the
    // blend time simply runs on.
    if (Stance() == frameStance) {                                                   // 38
        eyeBlendTime_ += dt;
    } else {
        eyePosture_ = frameStance;
        eyeBlendTime_ = 0.0f;
    }
    // Whatever ended the jet state, whether landing, a throw or death, the engine is switched off
    // here.
    if (state_ != SoldierState::JetJump && state_ != SoldierState::JetHover && IsOn())   // 39
        TurnOff(soldierClass_, GetMatrix().Row(3), velocity_);
    if (IsAlive()) {                                                                 // 40
        CycleWeapons();
        // When UpdateUse returns true the frame ends here, so the squad commands, the ground reset
        // and the first-person model below are not run.
        if (UpdateUse(dt)) return true;
        UpdateSquadCommands(dt);
        UpdateBodyPoints(dt);
    }
    // 41: the contacts of the next collision pass tell the ground again. A client's replica of a bot keeps to
    // the ground its host's posture stands it on: the host sends no on-ground bit for it, and beyond the
    // collision pass's range nothing else would hold it up between its updates.
    SetOnGround(IsMultiplayerClient() && GetPlayerIndex() < 0 && StandsOnGround(state_));
    viewFlags_ |= 0x0C;
    if (localPlayer >= 0 && IsAlive()) {
        if (PlayerView* view = GetPlayerView(GetPlayerIndex()); view != nullptr && view->IsFirstPerson()) {
            UpdateFirstPersonState(this);
            SetFirstPersonModel(localPlayer, 0, soldierClass_->FirstPersonModel, this, 0);
        }
    }
    return true;
}

void EntitySoldier::UpdateTargetTracking(int32_t localPlayer) {
    TargetTracker* tracker = GetTargetTracker(localPlayer);
    if (tracker == nullptr) return;
    // The tracker follows the class of the first channel's weapon.
    const WeaponClass* weaponClass = nullptr;
    // Channel 0 has the first say; channel 1 is looked at only when channel 0 holds no weapon.
    for (int c = 0; c < 2 && weaponClass == nullptr; ++c)
        if (Weapon* w = GetWeapon(GetChannelWeapon(c))) weaponClass = w->GetClass();
    const float search = weaponClass != nullptr ? weaponClass->trackRange : 2000.0f;
    const float keep = weaponClass != nullptr ? weaponClass->trackRangeMax : 2500.0f;
    tracker->SetSettings(
        TargetTrackerSettings::ForWeapon(weaponClass != nullptr ? weaponClass->trackKindMask : 0u, search, keep));
    // Sets the four lowest flags and then clears the lock-at-once flag, whichever bit that is,
    // while the higher flags keep their values.
    tracker->SetFlags(static_cast<uint8_t>((tracker->GetFlags() | 0x0F) & ~TargetTracker::kFlagLockAtOnce));
    tracker->SetWantedConfigurationKey(0);
    const bool tracking = tracker->IsTrackingEnabled();
    tracker->SetWantedSlotCount(tracking ? TargetTracker::kMaxTracked : 2);
    if (GetCurrentWeapon() == nullptr) {
        ClearTarget();
        tracker->PruneStaleTargets();
    }
    // Lock button: a press asks for the target nearest the crosshair; holding it over 0.3 s releases the lock.
    const uint32_t lock = GetInput(kInputSlot12);
    if (ButtonPressed(lock)) {
        // No object is named in the request, which leaves the choice to the tracker. The hold time
        // compared below is kept in the 21 bits above the lowest eight of the button word.
        tracker->RequestLockTarget(nullptr);
    } else if (Held(lock) && ((lock >> 8) & 0x1FFFFFu) > static_cast<uint32_t>(0.3f * kButtonTimerUnitsPerSecond)) {
        tracker->PruneStaleTargets();
    }
    GameObject* target = GetTarget();
    if (target == nullptr ||
        TargetTracker::IsValidTarget(target, this, false, tracker->GetSettings().categoryMask, tracker->GetWantedSlotCount(), tracking))
        return;
    // A target that has become invalid may simply have boarded a vehicle. If that vehicle passes
    // the same test it becomes the target; otherwise the target is dropped.
    GameObject* vehicle = GetVehicleOrSelf(target);
    if (vehicle != target &&
        TargetTracker::IsValidTarget(vehicle, this, false, tracker->GetSettings().categoryMask, tracker->GetWantedSlotCount(), tracking)) {
        SetTarget(vehicle);
    } else {
        ClearTarget();
    }
}

// Needs a dt above zero. The acceleration comes from the speed kept at the previous call: going
// from 4 to 6 within 0.05 s gives 40.
void EntitySoldier::UpdateJetSound(float dt) {
    const float speed = D3DXVec3Length(&velocity_);
    const float acceleration = (speed - jetSoundSpeed_) / dt;
    // The rider is a local player's character; its own class says whether it is heard as piloted.
    const bool localRider = GetCharacter() != nullptr && GetLocalPlayerIndex() >= 0;
    const bool piloted = localRider && IsPilotedEngineClass(GetControllableClass());
    VehicleEngine::Update(dt, soldierClass_, GetMatrix().Row(3), velocity_, speed, acceleration, GetHealthRatio(), 0.0f,
                          0.0f, 0.0f, 0.0f, localRider, piloted, 0.0f);
    jetSoundSpeed_ = speed;
}

// Applies the kick first and lets it decay afterwards, so a new kick acts at full speed for one
// frame.
void EntitySoldier::UpdateViewKick(float dt, float pitchRate, float pitchInput) {
    const float w = std::fmin(viewKickWeight_, 1.0f);
    aimPitch_ += viewKickPitch_ * w * dt;
    viewKickOffset_ += viewKickPitch_ * dt;
    // Loses 20 parts a second: at 60 frames a second about a third goes each frame. The cap of 1
    // matters from 0.05 s upwards, where a larger factor would turn the kick around.
    viewKickPitch_ -= std::fmin(20.0f * dt, 1.0f) * viewKickPitch_;
    viewKickOffset_ -= std::fmin(6.0f * dt, 1.0f) * viewKickOffset_;
    // The weight drains by 2 a second and cannot go below zero. A weight of 0.5 with a hold of 0.3
    // becomes 0.6 after 0.1 s. It may rise above 1, which prolongs the kick, while its use above
    // is capped at 1.
    viewKickWeight_ = std::fmax(0.0f, viewKickWeight_ - 2.0f * dt + viewKickHold_);
    viewKickHold_ = 0.0f;
    aimPitch_ += pitchRate * pitchInput * dt;
    const bool prone = state_ == SoldierState::Prone;
    const float lo = prone ? -0.4f : soldierClass_->PitchMin, hi = prone ? 0.4f : soldierClass_->PitchMax;
    // Clamped last, so kick and player input together stay within the limits. fmax passes over a
    // NaN, so a NaN pitch ends up at the lower limit.
    aimPitch_ = std::fmin(std::fmax(aimPitch_, lo), hi);
}

// At most one branch is taken per frame, and the order of the tests is the priority: roll comes
// first in each state. UpdateStateSwitch calls it only when the movement has left the state
// unchanged.
void EntitySoldier::ReadPlayerCommands(float forward, float strafe) {
    const uint32_t roll = GetInput(kInputRoll), crouch = GetInput(kInputCrouch), jump = GetInput(kInputJump),
                   sprint = GetInput(kInputSprint), stickForward = GetInput(kInputForward);
    const Vector3 f = GetMatrix().Row(2);
    const float forwardSpeed = D3DXVec3Dot(&velocity_, &f);
    const EntitySoldierClass& c = *soldierClass_;
    switch (state_) {
    case SoldierState::Stand:
        if (ButtonDown(roll) && RollStickTest(forward, strafe)) {
            RollWithEnergy();
        } else if (ButtonPressed(crouch) || Held(crouch)) {
            TryCrouch();
        } else if (ButtonPressed(jump)) {
            JumpWithEnergy();
        } else if (DoubleTapped(stickForward)) {
            // The tool tip counts as done only when the sprint was really granted.
            if (SprintIfRested()) MarkToolTipDone(GetPlayerIndex(), 2);
        } else if ((ReleasedAfterTap(sprint) || Held(sprint)) && SprintStickTest(forward, strafe) &&
                   forwardSpeed > 0.9f * c.MaxSpeed) {
            if (SprintIfRested()) MarkToolTipDone(GetPlayerIndex(), 2);
        }
        break;
    case SoldierState::Crouch:
        if (ButtonDown(roll) && RollStickTest(forward, strafe)) {
            // A release in the first 0.15 s is ignored, so a quick tap leaves the soldier
            // crouched, while a longer hold stands it up on release.
            RollWithEnergy();
        } else if (Released(crouch) && stateTime_ > 0.15f) {
            // Both crouch and jump only stand the soldier up here; an actual jump needs a further
            // press once it is standing.
            TryStand();
        } else if (ButtonPressed(jump) && stateTime_ > 0.5f) {
            TryStand();
        }
        break;
    case SoldierState::Sprint:
        if (ButtonDown(roll) && RollStickTest(forward, strafe)) {
            RollWithEnergy();
        } else if (ButtonPressed(jump)) {
            // SprintIfRested comes last in the next test, so it is asked each frame only while
            // button, stick and speed still allow the sprint, and its refusal ends it.
            JumpWithEnergy();
        } else if (Released(sprint) || !SprintStickTest(forward, strafe) || forwardSpeed <= 0.2f || !SprintIfRested()) {
            StopSprint();
        }
        break;
    default: break;
    }
}

// Moves the soldier by its present state first and then looks at the player's buttons. Returns
// false only when the body has been unregistered.
bool EntitySoldier::UpdateStateSwitch(float dt, float forward, float strafe, float yaw) {
    const EntitySoldierClass& c = *soldierClass_;
    const bool player = GetPlayerIndex() >= 0;
    const uint32_t jump = GetInput(kInputJump);
    // Kept from before the movement. If MoveByState changes the state, the comparisons below fail
    // and this frame's button press is not spent on a state the soldier has just left or entered.
    const SoldierState state = state_;
    // The state's movement and the changes that follow from ground contact and time.
    MoveByState(dt, forward, strafe, yaw);
    switch (state) {
    case SoldierState::Stand:
    case SoldierState::Crouch:
    case SoldierState::Sprint:
        // Commands on the ground, or up to 0.3 s off it.
        if (player && state_ == state && ((moveFlags_ & kMoveAirborneTimer) == 0 || stateTime_ < 0.3f))
            ReadPlayerCommands(forward, strafe);
        break;
    case SoldierState::Jump:
    case SoldierState::Fall:
        if (player && state_ == state && IsAlive() && ButtonPressed(jump)) {
            TryJetJump();
            Weapon* first = GetWeapon(0);
            if (first != nullptr && first->IsMelee()) MarkToolTipDone(GetPlayerIndex(), 20);
            else if (c.JetFuelRecharge > 0.0f) MarkToolTipDone(GetPlayerIndex(), 1);
        }
        break;
    case SoldierState::JetJump:
    case SoldierState::JetHover:
        if (player && state_ == state && ButtonPressed(jump)) {
            // A second press ends the jet. With a melee weapon in the first channel the same press
            // tries to start a new jump at once.
            StopJet();
            Weapon* primary = GetWeapon(GetChannelWeapon(0));
            if (primary != nullptr && primary->IsMelee()) TryJetJump();
        }
        break;
    case SoldierState::Dead:
    case SoldierState::DeadHero:
        // The body leaves the world 4 s after death (at once when removed); a client waits for the host.
        if ((stateTime_ > 4.0f || (GetDamageFlags() & kFlagRemoved) != 0) && !IsMultiplayerClient()) {
            // The flag for a removed soldier skips the wait. Returning false makes Update stop
            // right away.
            Unregister();
            return false;
        }
        break;
    default: break;
    }
    return true;
}

// Only one of the two channels can be in hand. A salvo under way wins, then a weapon ready to
// fire, then a melee combo or busy weapon, and channel 0 if nothing applies. Each later loop runs
// only while nothing is chosen.
void EntitySoldier::ArbitrateWeaponChannels(bool* consumeOthers) {
    *consumeOthers = false;
    Weapon* channelWeapons[2] = {GetWeapon(GetChannelWeapon(0)), GetWeapon(GetChannelWeapon(1))};
    int32_t chosen = -1;
    bool firing = false;
    // Channel 0 is looked at first here, but channel 1 in the two loops that follow. If channel 0
    // is in mid-salvo while channel 1 is ready to fire, channel 0 keeps the hands.
    for (int c = 0; c < 2 && chosen < 0; ++c)
        if (channelWeapons[c] != nullptr && channelWeapons[c]->IsMidSalvo()) chosen = c, firing = true;
    for (int c = 1; c >= 0 && chosen < 0; --c)
        if (channelWeapons[c] != nullptr && channelWeapons[c]->IsReadyToFire()) chosen = c, firing = true;
    // This case picks a channel without setting firing, so the other channel's button is left
    // alone and can still take over.
    for (int c = 1; c >= 0 && chosen < 0; --c) {
        Weapon* w = channelWeapons[c];
        if (w == nullptr) continue;
        if ((w->IsMelee() && w->GetComboSlot() >= 0) ||
            w->GetWeaponState() == Weapon::kStateBusy)
            chosen = c;
    }
    if (chosen < 0) chosen = 0;
    const int32_t current = GetActiveChannel();
    if (chosen == current) {
        Weapon* w = channelWeapons[chosen];
        if (w != nullptr && !w->IsMelee() && w->GetWeaponState() == Weapon::kStateBusy) animationHold_ = 0.0f;
    } else {
        Weapon* old = GetCurrentWeapon();
        Weapon* next = channelWeapons[chosen];
        const int32_t oldSlot = GetCurrentWeaponSlot();
        if (old != nullptr) {
            // With no slot in hand the channel stays -1, and the class's table is not read out of
            // range.
            const int32_t oldChannel = oldSlot >= 0 ? soldierClass_->WeaponChannel[oldSlot] : -1;
            const int32_t how = old->SwitchesImmediately() || old->IsThrownMelee() ? 1 : 0;
            if (oldChannel == current || oldChannel == 1) old->Deselect(current, how);
            // A thrown melee weapon leaving the hand is made known to the melee weapon of channel
            // 0 as its partner.
            if (old->IsThrownMelee() && channelWeapons[0] != nullptr && channelWeapons[0]->IsMelee())
                channelWeapons[0]->SetPartner(old);
        }
        // Bits 4 and 5 hold the channel in hand: channel 1 is stored as 0x10, and the other bits
        // stay as they were.
        weaponSelect_ = static_cast<uint8_t>((weaponSelect_ & ~0x30) | (chosen << 4));
        SetWeaponChannel(chosen);
        // The slot is switched before PassOwnerPosture below, which asks for the current weapon
        // and must reach the new one.
        SetCurrentSlot(GetChannelWeapon(chosen));
        aimer_.AttachWeapon(next);
        if (next != nullptr) {
            // Bit 0x100 beside the channel marks a switch without delay, so channel 1 is passed as
            // 0x101.
            next->Select(next->SwitchesImmediately() || next->IsThrownMelee() ? chosen | 0x100 : chosen, false);
            PassOwnerPosture(0.0f);
        }
        animationHold_ = 0.0f;
    }
    // The losing channel's button is consumed so that both weapons cannot fire in the same frame.
    // A melee soldier has its second channel on kInputSlot7 instead of the second fire button.
    if (firing) {
        *consumeOthers = true;
        const bool meleeSoldier = (viewFlags_ & 1) != 0;
        for (int c = 0; c < 2; ++c) {
            if (c == chosen) continue;
            if (c == 1 && meleeSoldier) {
                if (GetPlayerIndex() >= 0) ConsumeInput(kInputSlot7);
            } else {
                ConsumeInput(c == 0 ? kInputFire0 : kInputFire1);
            }
        }
    }
}

bool EntitySoldier::IsWeaponAllowed(Weapon* weapon) const {
    // An empty slot counts as not allowed, so CycleWeapons steps over it.
    if (weapon == nullptr) return false;
    Character* ch = GetCharacter();
    return CharacterAwards::AllowsWeapon(ch != nullptr ? ch->GetAwards() : nullptr, weapon->GetRequiredAward(),
                                         weapon->GetReplacingAward());
}

// Both channels cycle on their own, each through the class's slots that belong to it and hold an
// allowed weapon.
void EntitySoldier::CycleWeapons() {
    const int32_t count = soldierClass_->WeaponCount;
    if (count <= 0) return;
    for (int32_t channel = 0; channel < 2; ++channel) {
        const int32_t start = GetChannelWeapon(channel);
        const float direction = Finite(GetInputValue(channel));
        // The start must be a valid, filled slot: the search below ends only by coming back to it,
        // and its weapon is used without another null check.
        if (start < 0 || start >= count || GetWeapon(start) == nullptr || direction == 0.0f) continue;
        const int32_t step = direction > 0.0f ? 1 : -1;
        int32_t slot = start;
        do {
            // Adding count keeps the remainder from going negative: with 4 slots, stepping back
            // from slot 0 gives (0 - 1 + 4) % 4 = 3.
            slot = (slot + step + count) % count;
        } while (slot != start && !(soldierClass_->WeaponChannel[slot] == channel && IsWeaponAllowed(GetWeapon(slot))));
        // Back at the start means there is no other weapon to take, and a local player hears that.
        if (slot == start) {
            if (GetLocalPlayerIndex() >= 0) PlayNoWeaponSound(this);
            continue;
        }
        Weapon* old = GetWeapon(start);
        if (old->IsSelectable()) old->Deselect(channel, 0);
        channelWeapon_[channel] = static_cast<int8_t>(slot);
        // Only the channel in hand moves the current slot, the aimer and the zoom. The other one
        // changes its weapon for later use.
        if (channel == GetActiveChannel()) {
            SetCurrentSlot(slot);
            aimer_.AttachWeapon(GetWeapon(slot));
            SetZoomStep(0);
        }
        GetWeapon(slot)->Select(channel, false);
        animationHold_ = 0.0f;
    }
}

// One button gives two orders: the press itself speaks to the unit under the crosshair, and
// holding on for more than a second calls every unit that will come. squadHoldDone_ allows one
// mass order per hold, until the button is released.
void EntitySoldier::UpdateSquadCommands(float dt) {
    const uint32_t squad = GetInput(kInputSlot9);
    if (!ButtonDown(squad)) {
        squadHoldTimer_ = 0.0f;
        squadHoldDone_ = false;
    } else if (!squadHoldDone_) {
        squadHoldTimer_ += dt;
        if (squadHoldTimer_ > 1.0f) {
            // The mass order: every AI unit that will joins.
            squadHoldDone_ = true;
            UnitMessage join, order;
            UnitMessage::Init(join, 15, this);
            UnitMessage::Init(order, 18, this);
            // The order is sent out only if at least one unit accepted the request to join, so no
            // announcement is made to nobody.
            if (BroadcastToAIControllers(join, 1000) > 0) {
                BroadcastToAIControllers(order, 1000);
                AnnounceSquadOrder(24, 18, kJoinKeyHash);
            }
        }
    }
    if (!ButtonPressed(squad)) return;
    // The object the soldier looks at: its active channel's aim target.
    GameObject* object = GetAutoAimTarget(GetActiveChannel());
    // An object with a negative team relation takes no orders.
    if (object == nullptr || GetTeamRelation(object) < 0) return;
    Controllable* other = object->GetControllable();
    UnitController* unit = other != nullptr ? UnitController::Cast(other->GetController()) : nullptr;
    if (unit == nullptr) return;
    // A unit already in a squad is told to follow at a distance of 8. Its spoken reply is set 0.5
    // to 1.2 s later, so that it does not talk over the order.
    if (GetSquadFollowerKind(object) != kNoSquadFollower) {
        if (!soldierClass_->IssuesFollowOrders()) return;
        UnitMessage follow;
        InitUnitMessageWithValue(follow, kFollowDistance, 4, 1);
        unit->HandleMessage(follow);
        AnnounceSquadOrder(26, 4, kFollowKeyHash);
        PlayUnitChatter(27, object, nullptr, this, GetMissionTime() + AIRandomRange(0.5f, 1.2f));
        return;
    }
    // A hero cannot recruit: it only speaks its line, and no message reaches the unit.
    if (IsHeroClass(static_cast<const EntityClass*>(soldierClass_))) {
        PlayUnitChatter(22, this, nullptr, nullptr);
        return;
    }
    UnitMessage join;
    UnitMessage::Init(join, 15, this);
    // A unit that accepts gets the join order straight away. A refusal leads to the recruiting
    // branch, where message 16 is sent to it instead.
    if (unit->HandleMessage(join) != 0) {
        UnitMessage order;
        UnitMessage::Init(order, 18, this);
        unit->HandleMessage(order);
        AnnounceSquadOrder(24, 18, kJoinKeyHash);
    } else {
        // The join query answers with the unit's follower count: without one,
        // one AI unit is asked to join first.
        if (join.GetAnswer() < 1) {
            UnitMessage order;
            UnitMessage::Init(order, 18, this);
            BroadcastToAIControllers(order, 1);
        }
        UnitMessage follow;
        UnitMessage::Init(follow, 16, this);
        unit->HandleMessage(follow);
        AnnounceSquadOrder(22, 16, kRecruitKeyHash);
    }
}

// Shared ending of the squad orders: the spoken line, the script event and the text on screen.
void EntitySoldier::AnnounceSquadOrder(int32_t chatter, int32_t kind, uint32_t keyHash) {
    PlayUnitChatter(chatter, this, nullptr, nullptr);
    // Clients do not raise the event, so scripts are told of an order by the host alone.
    if (!IsMultiplayerClient()) FireCharacterIssueAICommand(GetCharacter(), kind);
    const int32_t local = GetLocalPlayerIndex();
    // A soldier without a local player has no display here, so the text is posted only for the one
    // who gave the order on this machine.
    if (MessageDisplay* display = local >= 0 ? MessageDisplay::GetInstance(local, 0) : nullptr)
        display->Post(Localize(keyHash), kSquadMessageColour);
}
