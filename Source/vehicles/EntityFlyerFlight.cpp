// The flyer's per-frame run: landing weight, collision model and class, the kill height, abandonment, the inputs,
// the flight state step (take-off, landing), speed and drift, the motion of each state, the flight band, the
// integration, the seats, tool tips, effects and engine sound; and the after-collision step (water, aim, seat
// weapons) and the AI pilot's steering.
#include "Source/vehicles/EntityFlyer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Graphics/scene/WaterData.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/UnitController.h"
#include "Source/ai/UnitSteeringServices.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/ParticleEmitterObject.h"
#include "Source/effects/SpaceDustEffect.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/FlyHeightLimits.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/VehicleNetDisplay.h"
#include "Source/vehicles/VehicleWeapons.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/Weapon.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

constexpr float kAimRange = 1024.0f;
constexpr uint32_t kAimRayMask = 154;
// The foley contact kind of the water surface.
constexpr uint32_t kFoleyWaterContact = 256;
constexpr uint32_t kSoldierTypeId = HashName("EntitySoldier");

// A NaN or infinite input becomes 0 before it is clamped or used. This has to come first, because
// std::clamp gives a NaN back unchanged and it would then spread into the rates and the matrix.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// Both low bits must be set: words 3 and 7 count as pressed, 1 and 2 do not.
bool Pressed(uint32_t word) { return (word & 3u) == 3u; }

// Moves `value` toward `target` at `rate` per second while it grows away from 0 toward the target, else at `decel`,
// without passing the target.
float Approach(float value, float target, float accel, float decel, float dt) {
    // A value of 0 counts as growing toward either sign. From 0.5 toward 1 the step uses accel;
    // from 0.5 toward 0, from 2 toward 1, or from 0.5 toward -1 it uses decel, since the value
    // first has to shrink.
    const bool growing = (0.0f <= value && value <= target) || (target <= value && value <= 0.0f);
    const float step = (growing ? accel : decel) * dt;
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

Matrix4 FrameOf(const Quaternion& q, const Vector3& position) {
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &q);
    m.Row(3) = position;
    m.m[3][3] = 1.0f;
    return m;
}

}  // namespace

float EntityFlyer::RollDeadZone(float roll) {
    // Inside 0.3 the stick gives nothing; beyond it the rest is stretched back to the full range,
    // so the output starts at 0 rather than jumping at the edge. 0.65 gives (0.65 - 0.3) / 0.7 =
    // 0.5, and -0.65 gives -0.5. The final clamp also limits an input beyond 1, so callers may
    // pass an unclamped roll.
    if (!std::isfinite(roll) || std::fabs(roll) < 0.3f) return 0.0f;
    return std::clamp((roll - 0.3f * (roll > 0.0f ? 1.0f : -1.0f)) / 0.7f, -1.0f, 1.0f);
}

bool EntityFlyer::Run(float dt) {
    if (NetSkipObjectUpdate(this, dt)) return true;
    Controllable::Run(dt);
    // The flight code may count on a finite dt of 0 or more. A dt of 0 can still arrive, which is
    // why later divisions by dt, as in MoveFlying and UpdateEngineSound, are guarded.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (class_ == nullptr) return true;
    return RunFlight(dt);
}

// Runs one frame in a fixed order: state set-up, inputs, manoeuvres, death, seats, the state step,
// then speed, motion and integration. Later steps read what earlier ones stored, for instance
// UpdateSpeed reads forwardSpeed_ and Integrate reads the velocity and rates of the motion step.
// False is returned where the flyer has been destroyed or its drone run has ended; a frame that
// merely stops early returns true.
bool EntityFlyer::RunFlight(float dt) {
    const EntityFlyerClass& c = *class_;
    frameTime_ = dt;
    // 2. The landing weight holds for this frame only while the landing-region manager set it.
    if ((flyerFlags_ & kFlagLandingHeld) != 0) flyerFlags_ &= ~kFlagLandingHeld;
    else landingWeight_ = 0.0f;
    // Cleared each frame and set again by MoveFlying when the height lies outside the player band,
    // so the bit never outlives the frame that found it.
    flyerFlags_ &= ~kStateOutOfBounds;
    // 3. The collision model.
    const CollisionModel* flying = c.GetFlyingCollisionModel();
    // The flying model is used only in full flight and once the class has prepared it. Take-off,
    // landing, crash and wreck use the class model. Both models belong to the class and are shared
    // by its flyers, so nothing here may change them through the cast pointer.
    SetModel(flightState_ == kFlightFlying && flying != nullptr ? const_cast<CollisionModel*>(flying)
                                                                : &class_->collisionModel);
    // 4. The remote drone and the kill height.
    if (c.IsRemoteDrone() && !RunRemoteDrone(dt)) return false;
    // A multiplayer client does not decide this. Returning at once keeps the later steps from
    // running on a destroyed flyer.
    if (!IsMultiplayerClient() && GetPosition().y < kKillHeight) {
        OnDestroyed();
        return false;
    }
    // 5. The target tracker.
    UpdateVehicleTargeting(*this, this, weapons_, activeWeapon_, GetLocalViewSlot());
    // 6. forwardSpeed.
    forwardSpeed_ = Dot(velocity_, GetMatrix().Row(2));
    if (!std::isfinite(forwardSpeed_)) forwardSpeed_ = 0.0f;
    // 7. The collision class.
    if (flightState_ == kFlightLanded && GetCollisionClass() != COLLISION_CLASS_VEHICLE) {
        // An object is taken out of its old registration before it enters the other one. The class
        // changes only in the landed and flying states, so a flyer taking off still counts as a
        // vehicle until gear_ reaches 1, and a landing one stays a unit until it has touched down.
        if (IsRegistered()) Unregister();
        RegisterAsVehicle();
    } else if (flightState_ == kFlightFlying && GetCollisionClass() != COLLISION_CLASS_UNIT) {
        if (IsRegistered()) Unregister();
        RegisterAsUnit();
    }
    // 8. Abandonment, energy.
    UpdateAbandonment();
    UpdateSpaceDust();
    UpdateEnergy(dt);
    // 9. Inputs.
    const bool rollMode = (GetInput(kInputRollMode) & Controllable::kButtonDown) != 0;
    const float throttle = std::clamp(Finite(GetForwardAxis()), -1.0f, 1.0f);
    // In roll mode the yaw input becomes the roll and yaw itself is set to 0 below, so one stick
    // movement is not used twice. A landing region suppresses roll, which leaves the auto-level in
    // MoveFlying free to work.
    float roll = landingWeight_ != 0.0f ? 0.0f : rollMode ? Finite(GetYawInput()) : Finite(GetStrafeAxis());
    roll = RollDeadZone(roll);
    float pitch = std::clamp(Finite(GetPitchInput()), -1.0f, 1.0f);
    float yaw = rollMode ? 0.0f : std::clamp(Finite(GetYawInput()), -1.0f, 1.0f);
    // 10. Boost, the manoeuvre window, the turn factors.
    UpdateBoost(dt, throttle);
    UpdateManoeuvreWindow(dt);
    float pitchFactor = 0.0f, yawFactor = 0.0f, pitchAmp = 1.0f, yawAmp = 1.0f;
    TurnFactors(pitch, yaw, &pitchFactor, &yawFactor, &pitchAmp, &yawAmp);
    // 11. Seize progress; the path follower flies a flyer that follows a path.
    UpdateSeize(dt);
    // Set before RunPathFollowing, which may leave the path, so the bit tells whether the flyer
    // was following a path as this step began.
    flyerFlags_ = IsPathFollowing() ? flyerFlags_ | kFlagPathFollowing : flyerFlags_ & ~kFlagPathFollowing;
    const bool onPath = RunPathFollowing(dt);
    // 12. The flight frame and the manoeuvres on it (manual flight).
    Matrix4 flight = FlightMatrix();
    // RunPathFollowing returns false during a stun or a manoeuvre, so a path-following flyer also
    // comes through here until those have run out.
    if (!onPath) {
        UpdateRollManoeuvre(dt);
        UpdateLoopManoeuvre(dt, &flight);
        UpdateSpinDirection();
        if ((flyerFlags_ & kFlagLooping) != 0) {
            roll = pitch = yaw = 0.0f;
        } else {
            if (spinDir_.x != 0.0f || spinDir_.y != 0.0f) roll = 0.0f;
            // A levelTimer_ of exactly 0 means off. A clear yaw starts it at 0.01, and MoveFlying
            // then counts it up to the 14 seconds at which the wings are levelled.
            if (std::fabs(yaw) > 0.3f && levelTimer_ == 0.0f) levelTimer_ = 0.01f;
        }
        UpdateStun(dt);
    }
    // 13. Death.
    if (!IsAlive() && !RunDeath(dt)) return false;
    Regenerate(dt);
    if (flightState_ != kFlightLanded && !VehicleEngine::IsOn() && GetPilot() != nullptr)
        VehicleEngine::TurnOn(class_, GetPosition(), velocity_, HealthFraction());
    // 14. Seats, tool tips, weapons.
    const bool takeOffPressed = Pressed(GetInput(kInputTakeOff));
    UpdateSeats();
    if (destroyed_ && !IsAlive() && flightState_ != kFlightCrashing && flightState_ != kFlightWrecked) return true;
    UpdateToolTips(takeOffPressed);
    // Weapons are cycled here only with at most one seat in the list; with more seats, UpdateSeats
    // uses its cycle input to change seat. A change of weapon drops the zoom, since the new weapon
    // may have none.
    if (GetSeatList().Count() <= 1) {
        const VehicleWeaponSlots slots{c.aimerDescs, c.weaponClasses, c.weaponFlags, c.fireButton, c.weaponCount};
        if (CycleVehicleWeapons(*this, slots, weapons_, activeWeapon_, GetLocalViewSlot() >= 0)) zoomed_ = false;
    }
    if (DriverIsPlayer()) {
        Weapon* w = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr;
        if (w != nullptr && w->GetZoomFactor() > 1.0f) {
            // The low four bits must be exactly 6, so a word that merely contains those bits, such
            // as 7, does not toggle. A weapon with a zoom factor of 1 or less, or no active
            // weapon, clears the zoom in the branch below.
            if ((GetInput(kInputRollMode) & 0xFu) == 6u) zoomed_ = w->ToggleZoom(zoomed_);
        } else {
            zoomed_ = false;
        }
    }
    // 15. The state step.
    StateStep(dt, takeOffPressed, flight);
    // The follower has already set this frame's matrix and velocity. Going on to Integrate would
    // move the flyer a second time, so the path branch goes straight to the closing services.
    if (onPath) {
        EndRun(dt, pitch, yaw);
        return true;
    }
    // 16, 17. Speed and drift.
    UpdateSpeed(dt, throttle);
    UpdateDrift();
    // 18. Motion by state.
    const Vector3 startVelocity = velocity_, startRates = angularRate_;
    // Kept so the check after the switch can undo a motion step that gave a value that is not
    // finite.
    const float startAngles[4] = {visualPitch_, visualPitchLag_, visualBank_, visualBankLag_};
    switch (flightState_) {
    case kFlightLanded:
        velocity_ = angularRate_ = Vector3(0, 0, 0);
        visualPitch_ = visualPitchLag_ = visualBank_ = visualBankLag_ = 0.0f;
        break;
    case kFlightTakingOff:
    // Both states share one motion; MoveGround picks climbing or sinking from flightState_ and
    // blends toward flight with gear_.
    case kFlightLanding: MoveGround(dt, flight, throttle, pitch, yaw, pitchFactor, yawFactor); break;
    case kFlightFlying:
        MoveFlying(dt, &flight, throttle, roll, pitch, yaw, pitchFactor, yawFactor, pitchAmp, yawAmp);
        break;
    case kFlightCrashing: MoveCrashing(dt, flight, throttle, pitch, yaw, pitchFactor, yawFactor); break;
    default: break;
    }
    // The four angles are checked through their sum, as one NaN or infinity makes the whole sum
    // not finite. Integrate is skipped, so the matrix stays as it was, and the last inputs are
    // stored by hand because EndRun is skipped too.
    if (!IsFinite(velocity_) || !IsFinite(angularRate_) || !std::isfinite(visualPitch_ + visualBank_ + visualPitchLag_ + visualBankLag_)) {
        // A state that is not finite leaves the flyer where it was this frame.
        velocity_ = IsFinite(startVelocity) ? startVelocity : Vector3(0, 0, 0);
        angularRate_ = IsFinite(startRates) ? startRates : Vector3(0, 0, 0);
        visualPitch_ = startAngles[0];
        visualPitchLag_ = startAngles[1];
        visualBank_ = startAngles[2];
        visualBankLag_ = startAngles[3];
        lastPitchInput_ = pitch;
        lastYawInput_ = yaw;
        return true;
    }
    // 19. The guns fire only in flight outside a landing region.
    if (!(flightState_ == kFlightFlying && landingWeight_ == 0.0f)) {
        // The fire inputs are taken away here, before UpdateAfterCollision runs the seat weapons.
        // The turrets hold inputs of their own, so each one has to be cleared as well.
        ConsumeInput(kInputFire0);
        ConsumeInput(kInputFire1);
        for (int i = 0; i < turretCount_; ++i) {
            turrets_[i]->ConsumeInput(kInputFire0);
            turrets_[i]->ConsumeInput(kInputFire1);
        }
    }
    // 20. Integration.
    Integrate(dt, flight);
    EndRun(dt, pitch, yaw);
    return true;
}

// Manual and path flight both end here. The inputs are stored last, so during the next frame they
// still hold the values of this one.
void EntityFlyer::EndRun(float dt, float pitch, float yaw) {
    // 21. Pilot services.
    UpdateEngineEffects();
    UpdateBoostEffects();
    UpdateObstacle();
    UpdateEngineSound(dt);
    lastPitchInput_ = pitch;
    lastYawInput_ = yaw;
}

// Returns true only when the follower flew the flyer this frame; false hands the frame to manual
// flight. Clients always get false.
bool EntityFlyer::RunPathFollowing(float dt) {
    if (!IsPathFollowing() || flightState_ != kFlightFlying || !IsAlive() || stunTime_ > 0.0f || IsManoeuvring() ||
        IsMultiplayerClient())
        return false;
    const EntityFlyerClass& c = *class_;
    const SteeringContext ctx = PathContext();
    const float boostRatio = c.boostSpeed > 0.0f && CruiseSpeed() > 0.0f ? MaxSpeed() / CruiseSpeed() : 0.0f;
    const float energy = energy_ != nullptr && c.energyLimits.maximum > 0.0f ? energy_->GetValue() / c.energyLimits.maximum : 0.0f;
    // The follower sets the flyer's matrix itself; the level matrix it gives back is not needed here.
    Vector3 v(0, 0, 0);
    Matrix4 level;
    if (!follower_.Update(dt, ctx, &v, &level, boostRatio, IsManoeuvring() ? 0.0f : energy) || !IsFinite(v)) {
        stunTime_ = 2.0f;
        // A failed update leaves the path and stuns the flyer, and the cooldown stops a fresh
        // stunStep_ from being drawn while it runs. With RandomFloat() at 0, 0.5 and 1 the step is
        // 1.5, 2.25 and 3.0.
        if (!IsManoeuvring() && stunCooldown_ <= 0.0f) {
            stunStep_ = 2.25f + (RandomFloat() - 0.5f) * 1.5f;
            stunCooldown_ = 5.0f;
        }
        follower_.LeavePath();
        retargetTimer_ = 5.5f + 3.0f * RandomFloat();
        return false;
    }
    velocity_ = v;
    // Outside a squadron a timer, redrawn at 5.5 plus up to three times RandomFloat(), spaces out
    // the search for something to do: a random target when there is none, then a fly-by, and a
    // squadron only if the fly-by gives 0. The class keeps its radius squared, so it is rooted
    // here; without one, a bound radius of 4 gives 30 * 4 = 120.
    if (!follower_.IsInSquadron()) {
        retargetTimer_ -= dt;
        if (retargetTimer_ <= 0.0f) {
            retargetTimer_ = 5.5f + 3.0f * RandomFloat();
            const float radius = c.wanderRadiusSq > 0.0f ? std::sqrt(c.wanderRadiusSq) : 30.0f * GetBoundRadius();
            if (!follower_.HasTarget()) follower_.PickRandomTarget(radius, c.pathTurnCos, ctx);
            if (follower_.TryFlyBy(ctx) == 0)
                follower_.GatherSquadron(radius * radius, GetPosition(), GetMatrix().Row(2), c.pathTurnCos);
        }
    }
    // The stun makes RunPathFollowing return false in the coming frames, which leaves the landing
    // to the state step and MoveGround. True is still returned below, because the follower has
    // already moved the flyer this frame.
    if (follower_.TakeLandingRequest()) {
        stunTime_ = 0.5f;
        Land();
    }
    return true;
}

void EntityFlyer::UpdateAbandonment() {
    const bool applies = flightState_ == kFlightTakingOff || flightState_ == kFlightFlying ||
                         (flightState_ == kFlightCrashing && IsAlive());
    if (!applies || class_ == nullptr) return;
    // Counts seats whose occupant is someone other than the seat itself, and among them those with
    // a player index. The pilot's seat is looked at separately through GetPilot.
    int occupied = 0, humans = 0;
    for (KtlList<Controllable>::Iterator it(GetSeatList()); it.Get() != nullptr; it.Next()) {
        Controllable* seat = it.Get();
        Controllable* rider = seat->GetOccupant();
        if (rider == nullptr || rider == seat) continue;
        ++occupied;
        if (seat->GetPlayerIndex() >= 0) ++humans;
    }
    if (flightState_ == kFlightCrashing) {
        if (occupied > 0) flightState_ = kFlightTakingOff;   // alive again and manned
        return;
    }
    if (class_->MayFlyEmpty()) return;
    // An empty flyer goes down, and so does one without a pilot whose riders are all bots. With
    // the pilot gone, one human among two riders keeps it in the air. The state is set to crashing
    // before RunDeath is reached in the same frame, so the air explosion there is not set off.
    if (occupied == 0 || (GetPilot() == nullptr && humans == 0)) {
        SetHealth(0.0f, false);   // not a kill: it crashes rather than leaving a wreck at once
        flightState_ = kFlightCrashing;
        stateTimer_ = 0.5f;
    }
}

bool EntityFlyer::RunDeath(float) {
    const bool client = IsMultiplayerClient();
    // The state decides how a dead flyer ends: on the ground it breaks up and is removed, in the
    // air it explodes once and falls. Setting kFlightCrashing in the default case is what prevents
    // a second air blast, as the next frame takes the crashing case.
    switch (flightState_) {
    case kFlightLanded:
    case kFlightWrecked: {
        if (client) return true;   // the host removes it
        // The blast is owed to who sat in it (OnDestroyed throws the riders out first when it was shot).
        DamageOwner owner = PilotOwner();
        SpawnChunks(1.0f);
        OnDestroyed();
        if (class_->groundExplosion != nullptr) class_->groundExplosion->Explode(GetPosition(), owner);
        return false;
    }
    case kFlightCrashing: return true;
    default: {
        if (class_->airExplosion != nullptr) {
            // The blast is credited to whoever dealt the last damage, with this flyer's class as
            // its source, rather than to the pilot.
            const DamageOwner& last = GetLastDamage();
            DamageOwner owner(last.character, last.object, last.team, class_, nullptr);
            class_->airExplosion->Explode(GetPosition(), owner);
        }
        SetHealth(0.0f, false);
        flightState_ = kFlightCrashing;
        // With chunks to shed, the timer is between 0.2 and 2.2 for RandomFloat() between 0 and 1.
        // Without chunks it is 600, far longer than a fall lasts.
        stateTimer_ = class_->CountChunkKinds() > 0 ? 0.2f + 2.0f * RandomFloat() : 600.0f;
        return true;
    }
    }
}

void EntityFlyer::UpdateSeize(float dt) {
    if (IsMultiplayerClient() || class_ == nullptr) return;
    // A timer of -1 marks that no seize is under way, and 0 or more that one is running. The small
    // tolerance lets a timer just started at 0 count as running.
    if (seizeTimer_ > -1e-4f) {
        seizeTimer_ += dt;
        if (seizeTimer_ > 1.0f) seizeProgress_ -= (0.04f - class_->seizeRelax) * 50.0f * dt;
        if (seizeProgress_ < 1e-4f) {
            seizeProgress_ = std::max(seizeProgress_, 0.0f);
            seizeTimer_ = -1.0f;
        }
    }
}

// gear_ is the share of flight: 0 on the ground, 1 in the air. It climbs during take-off, falls
// during landing and crashing, and MoveGround uses it to blend between the two kinds of motion.
void EntityFlyer::StateStep(float dt, bool takeOffPressed, const Matrix4& flight) {
    const EntityFlyerClass& c = *class_;
    switch (flightState_) {
    case kFlightLanded:
        gear_ = 0.0f;
        if (takeOffPressed) TakeOff();
        break;
    case kFlightTakingOff: {
        // A take-off can be turned back into a landing only once gear_ is above 0.75; earlier
        // presses are ignored. A landing can likewise be called off only when gear_ is below 0.05.
        if (takeOffPressed && gear_ > 0.75f) {
            flightState_ = kFlightLanding;
            VehicleEngine::BeginLanding(class_, GetPosition(), velocity_);
            break;
        }
        Vector3 n;
        groundHeight_ = CastDown(GetPosition(), &n, nullptr);
        groundNormal_ = n;
        // gear_ stays put until the ground is far enough below. With takeoffHeight 5 and a landing
        // height of 1 it starts to grow above 6, and with takeoffTime 5 a dt of 0.05 adds 0.01, so
        // full flight comes 5 seconds later. A take-off time of 0 finishes in one step.
        if (groundHeight_ > c.takeoffHeight + effectiveLandingHeight_) {
            gear_ += c.takeoffTime > 0.0f ? dt / c.takeoffTime : 1.0f;
            if (gear_ >= 1.0f) {
                gear_ = 1.0f;
                // Clears the roll left over from an earlier flight, which MoveFlying would
                // otherwise go on turning with.
                smoothedRoll_ = 0.0f;
                flightState_ = kFlightFlying;
            }
        }
        break;
    }
    case kFlightFlying:
        gear_ = 1.0f;
        // A landing needs a weight above 0.99 from a landing region, unless there are no regions
        // at all. Remote drones cannot land this way.
        if (takeOffPressed && !c.IsRemoteDrone() && (landingWeight_ > 0.99f || !HasLandingRegions())) {
            flightState_ = kFlightLanding;
            // No height has been measured for this landing yet. The huge value makes the first
            // cast count as coming from above, so the dust test in the landing state can fire, and
            // it gives MoveGround a full lift in this frame.
            groundHeight_ = FLT_MAX;
            VehicleEngine::BeginLanding(class_, GetPosition(), velocity_);
            if (DriverIsPlayer()) MarkToolTipDone(GetPlayerIndex(), kTipLanding);
        }
        break;
    case kFlightLanding: {
        if (takeOffPressed && gear_ < 0.05f) {
            flightState_ = kFlightTakingOff;
            break;
        }
        gear_ = std::max(0.0f, gear_ - (c.landingTime > 0.0f ? dt / c.landingTime : 1.0f));
        const Vector3 centre = GetBoundCenter();
        Vector3 n;
        CollisionObject* hit = nullptr;
        // The cast starts at the bound centre, so the centre's height above the position is taken
        // off again. A cast of 10 with the centre 2 above the position gives a height of 8.
        const float h = CastDown(centre, &n, &hit) - (centre.y - GetPosition().y);
        const float r = GetHeight();
        // True only in the frame in which the height passes the limit downward, so the dust is
        // placed once per descent and not in each frame near the ground.
        if (h <= effectiveLandingHeight_ + r && groundHeight_ > effectiveLandingHeight_ + r) PlaceDust();
        groundHeight_ = h;
        groundNormal_ = n;
        // A normal product above 0.9375 means the ground tilts less than about 20 degrees from the
        // flyer's own up axis. On steeper ground the flyer stays in the landing state. Water and
        // objects flagged against landing send it back into take-off instead of a touchdown.
        if (effectiveLandingHeight_ > h && Dot(n, flight.Row(1)) > 0.9375f) {
            if (hit != nullptr && (hit->GetCollisionClass() == COLLISION_CLASS_WATER ||
                                   (hit->GetFlags() & CollisionObject::kFlagNoLanding) != 0))
                flightState_ = kFlightTakingOff;
            else Touchdown();
        }
        break;
    }
    case kFlightCrashing: gear_ = std::max(0.0f, gear_ - 0.2f * dt); break;
    default: break;
    }
}

void EntityFlyer::UpdateSpeed(float dt, float throttle) {
    const EntityFlyerClass& c = *class_;
    const bool boosting = IsBoosting() && c.boostSpeed != 0.0f;
    // The boost acceleration also applies after a boost has ended, for as long as the flyer is
    // still faster than MaxSpeed, so it slows down at the same rate at which it sped up.
    const float accel = c.boostSpeed > 0.0f && (boosting || forwardSpeed_ > MaxSpeed()) ? c.boostAcceleration : c.acceleration;
    const float a = accel * dt;
    float target;
    if (boosting) {
        target = c.boostSpeed;
    } else {
        // Throttle -1, 0 and 1 stand for least, cruise and top speed, with a straight line between
        // them. For speeds of 10, 20 and 30, a throttle of -0.5 gives 20 - (10 - 20) * -0.5 = 15
        // and 0.5 gives 25.
        target = throttle < 0.0f ? CruiseSpeed() - (MinSpeed() - CruiseSpeed()) * throttle
                                 : CruiseSpeed() + (MaxSpeed() - CruiseSpeed()) * throttle;
        // The bounds are sorted first, because std::clamp must not be given a lower bound above
        // the upper one.
        target = std::clamp(target, std::min(MinSpeed(), MaxSpeed()), std::max(MinSpeed(), MaxSpeed()));
    }
    const float m = landingWeight_ != 0.0f ? 3.0f : 1.0f;
    // The command is built from the speed actually reached, so it never runs more than one step
    // ahead of it. In a landing region braking is three times as strong: at speed 20 with a step
    // of 0.5 and a target of 10, the result is 19.5 in open flight and 18.5 over a region.
    const float next = std::clamp(target, forwardSpeed_ - m * a, forwardSpeed_ + a);
    if (std::isfinite(next)) commandedSpeed_ = next;
}

void EntityFlyer::UpdateDrift() {
    const float accel = class_->acceleration;
    auto move = [](float value, float target, float step) {
        return value < target ? std::min(value + step, target) : std::max(value - step, target);
    };
    driftLateral_ = move(driftLateral_, spinDir_.x * class_->driftSpeed, accel * (spinDir_.x != 0.0f ? 1.0f : 1.0f / 30.0f));
    driftVertical_ = move(driftVertical_, spinDir_.y * class_->driftSpeed, accel * (spinDir_.y != 0.0f ? 1.0f : 1.0f / 30.0f));
}

void EntityFlyer::MoveGround(float dt, const Matrix4& flight, float throttle, float pitch, float yaw, float pitchFactor,
                             float yawFactor) {
    const EntityFlyerClass& c = *class_;
    const Vector3 R = flight.Row(0), U = flight.Row(1), F = flight.Row(2);
    const Vector3 n = groundNormal_;
    // lift is the share of the take-off height reached. It gives the yaw its strength and, below,
    // the climb its speed.
    const float lift = c.takeoffHeight > 0.0f ? std::clamp(groundHeight_ / c.takeoffHeight, 0.0f, 1.0f) : 1.0f;
    float& pr = angularRate_.x;
    float& yr = angularRate_.y;
    // Near the ground the pitch rate is damped and driven by the slope along the nose, which lays
    // the flyer onto the terrain. Both parts fade out as gear_ nears 1, while the pilot's pitch in
    // the next line fades in.
    pr = pr * std::max(0.0f, 1.0f - (1.0f - gear_) * c.groundRate * dt) + Dot(n, F) * c.groundRate * 0.5f * (1.0f - gear_);
    pr += (-pitchFactor * pitch * gear_ - pr) * std::min(c.pitchRateAccel * dt, 1.0f);
    yr += (-yawFactor * yaw * lift - yr) * std::min(c.yawRateAccel * dt, 1.0f);
    angularRate_.z = -Dot(n, R) * c.groundRate;
    const Vector3 D = F * commandedSpeed_ - R * driftLateral_ - U * driftVertical_;
    // The vertical speed runs from one eighth at the ground to full at the take-off height, so a
    // flyer on the ground still starts to move. A climbRate of 3 gives 0.375 at height 0 and 3 at
    // full height; landing uses the sink rate downward.
    const float climb = (lift * 0.875f + 0.125f) * (flightState_ == kFlightTakingOff ? c.climbRate : -c.sinkRate);
    // At gear_ 0 the motion is purely vertical, at 1 it is the flight velocity D. With gear_ 0.5,
    // D.y 4 and climb 3, the vertical speed is 3.5.
    velocity_ = Vector3(D.x * gear_, (D.y - climb) * gear_ + climb, D.z * gear_);
    VisualAngles(dt, flight, c.throttlePitchFactor * throttle * gear_, 0.0f, c.yawTurnFactor);
}

// The frame comes in by pointer because the roll is turned straight into it, and Integrate then
// continues from the rolled frame. Pitch and yaw become rates, which Integrate applies.
void EntityFlyer::MoveFlying(float dt, Matrix4* flight, float throttle, float roll, float pitch, float yaw,
                             float pitchFactor, float yawFactor, float pitchAmp, float yawAmp) {
    const EntityFlyerClass& c = *class_;
    smoothedRoll_ += c.rollResponse * dt * (roll - smoothedRoll_);
    if (std::fabs(smoothedRoll_) > 1e-4f) {
        Matrix4 rz;
        D3DXMatrixRotationZ(&rz, c.rollRate * smoothedRoll_ * dt);
        *flight = rz * *flight;
        // A roll by the pilot switches the auto-level off, and it is the one input here that can
        // stop a levelling already under way.
        if (roll != 0.0f) levelTimer_ = 0.0f;
    } else {
        smoothedRoll_ = 0.0f;
    }
    if (landingWeight_ == 0.0f) ManoeuvreTriggers(&pitch, &yaw);
    const Vector3 R = flight->Row(0), U = flight->Row(1), F = flight->Row(2);
    // The flight band: near its floor or ceiling the nose is pulled back toward level.
    const bool player = GetPlayerIndex() >= 0;
    // This applies to players and to flyers without a controller. An AI flyer is held only by the
    // clamp on its own band in Integrate.
    if (player || GetController() == nullptr) {
        const FlyHeightLimits& band = GetFlyHeightLimits();
        const float y = flight->Row(3).y, vy = velocity_.y;
        if (y < band.playerMin || y > band.playerMax) flyerFlags_ |= kStateOutOfBounds;
        float d = 1.0f;
        Vector3 N = U;
        bool correct = false;
        if (vy < 0.0f) {
            // d is half the time left until the floor, in seconds, so the correction begins less
            // than 2 seconds away. At 10 above the floor and falling at 10 per second, d is 0.5;
            // at or below the floor it is 0.
            d = std::max((band.playerMin - y) * 0.5f / vy, 0.0f);
            N = Vector3(0, 1, 0);
            correct = true;
        } else if (vy > 0.0f) {
            d = std::clamp((band.playerMax - y) * 0.5f / vy, 0.0f, 1.0f);
            N = Vector3(0, -1, 0);
            correct = true;
        }
        // The nose is corrected only while it points toward the limit being approached. The last
        // condition keeps the division by the turn step below from dividing by 0.
        if (correct && d < 1.0f && Dot(velocity_, F) * Dot(F, N) <= 0.0f && c.pitchTurnFactor * dt > 0.0f) {
            float g = Dot(F, N);
            if (Dot(U, N) > 0.0f) g = -g;
            g = std::clamp(g / (c.pitchTurnFactor * dt), -1.0f, 1.0f);
            // g is the pitch input that would bring the nose level within one frame, limited to
            // -1..1 and flipped according to which way up the flyer is. The pilot keeps a share of
            // d squared: at d 0.5 a quarter of the result is the pilot's and three quarters are g,
            // and at d 0 it is g alone.
            pitch = (pitch - g) * d * d + g;
        }
    }
    angularRate_.x = Approach(angularRate_.x, -pitchFactor * pitch * pitchAmp, c.pitchRateAccel, c.pitchRateDecel, dt);
    angularRate_.y = Approach(angularRate_.y, -yawFactor * yaw * yawAmp, c.yawRateAccel, c.yawRateDecel, dt);
    // Auto-level.
    if (landingWeight_ != 0.0f) levelTimer_ = 15.0f;
    // The timer runs up to 15 and the wings are levelled from 14 on. Below 14, a pitch or yaw
    // beyond 0.1 sends it back to 0.01, so levelling waits for 14 seconds of quiet flight; from 14
    // on these inputs no longer interrupt it.
    if (levelTimer_ != 0.0f && !IsManoeuvring()) {
        levelTimer_ = std::min(levelTimer_ + dt, 15.0f);
        if (levelTimer_ < 14.0f && (std::fabs(pitch) > 0.1f || std::fabs(yaw) > 0.1f)) levelTimer_ = 0.01f;
    }
    if (!IsManoeuvring() && levelTimer_ >= 14.0f) {
        smoothedRoll_ = 0.0f;
        // The roll rate follows the height of the right axis's tip, so it shrinks to 0 as the
        // wings come level.
        angularRate_.z = -c.levelRate * R.y;
    } else {
        angularRate_.z = 0.0f;
    }
    // Velocity toward the flight path.
    const Vector3 Fw = GetMatrix().Row(2);
    // The share of the new direction taken up this frame: a response of 8 with dt 0.05 gives 0.4.
    // The clamp stops a long frame from overshooting the target.
    const float k = std::clamp(c.velocityResponse * dt, 0.0f, 1.0f);
    const Vector3 target = Fw * commandedSpeed_ - R * driftLateral_ - U * driftVertical_;
    velocity_ = velocity_ * (1.0f - k) + target * k;
    const float along = Dot(velocity_, Fw);
    // The blend above shortens the velocity in a turn, so it is scaled until its part along the
    // nose equals the commanded speed. With 16 along the nose and 20 commanded, the whole
    // velocity, sideways part included, grows by 1.25.
    if (along > commandedSpeed_ || (along > 0.0f && along < commandedSpeed_)) velocity_ = velocity_ * (commandedSpeed_ / along);
    const float S = std::max(c.maxSpeed, c.boostSpeed);
    // The loop and roll angles of the manoeuvres enter as the base of the visual angles, so they
    // turn the matrix set by Integrate without changing the flight frame here.
    VisualAngles(dt, *flight, c.throttlePitchFactor * throttle + loopAngle_, rollAngle_, S > 0.0f ? 1.0f : 0.0f);
}

// Leans the flyer into its turns. The two sums are the forward and sideways parts of the turn rate
// crossed with the velocity, taken in the flight frame and divided by the top speed. Flying at 20
// along the nose with a yaw rate of 1, a top speed of 30 and a factor of 0.5 lowers the bank goal
// by about 0.33 radians. A scale of 0 leaves only the base angles.
void EntityFlyer::VisualAngles(float dt, const Matrix4& flight, float pitchBase, float bankBase, float speedScale) {
    const EntityFlyerClass& c = *class_;
    const Vector3 lv(Dot(velocity_, flight.Row(0)), Dot(velocity_, flight.Row(1)), Dot(velocity_, flight.Row(2)));
    const float S = std::max(c.maxSpeed, c.boostSpeed) * speedScale;
    const Vector3& w = angularRate_;
    float P = pitchBase, B = bankBase;
    if (S > 0.0f && std::isfinite(S)) {
        P += (lv.y * w.x - lv.x * w.y) / S * c.turnVisualFactor;
        B -= (lv.z * w.y - lv.y * w.z) / S * c.turnVisualFactor;
    }
    const float k = c.visualRate * dt;
    visualPitch_ += (P - visualPitch_) * k;
    visualPitchLag_ = P - visualPitch_;
    visualBank_ += (B - visualBank_) * k;
    visualBankLag_ = B - visualBank_;
}

void EntityFlyer::Integrate(float dt, const Matrix4& flight) {
    Matrix4 base = flight;
    base.Row(3) = Vector3(0, 0, 0);
    Quaternion q;
    D3DXQuaternionRotationMatrix(&q, &base);
    const float rate = std::sqrt(Dot(angularRate_, angularRate_));
    // Below this rate the axis would come from dividing by almost 0, so the turn is left out.
    if (rate > 1e-4f) {
        const Vector3 axis = angularRate_ / rate;
        Quaternion r, turned;
        D3DXQuaternionRotationAxis(&r, &axis, rate * dt);
        D3DXQuaternionMultiply(&turned, &r, &q);   // about the flyer's own axes
        q = turned;
    }
    D3DXQuaternionNormalize(&q, &q);
    Vector3 position = flight.Row(3) + velocity_ * dt;
    const FlyHeightLimits& band = GetFlyHeightLimits();
    const bool ai = GetPlayerIndex() < 0 && GetController() != nullptr;
    if (flightState_ != kFlightLanded) {
        // The 0.2 of slack lets a flyer pass slightly beyond its band, which MoveFlying needs in
        // order to see a height outside it and raise kStateOutOfBounds. A band whose floor is
        // above its ceiling is ignored, and a landed flyer is not clamped.
        const float lo = ai ? band.aiMin : band.playerMin, hi = ai ? band.aiMax : band.playerMax;
        if (lo <= hi) position.y = std::clamp(position.y, lo - 0.2f, hi + 0.2f);
    }
    const Matrix4 M = FrameOf(q, position);
    // A result that is not finite is dropped before SetMatrix, so the last good matrix stays in
    // place.
    if (!IsFinite(M.Row(0)) || !IsFinite(M.Row(1)) || !IsFinite(M.Row(2)) || !IsFinite(position)) return;
    // Rx(pitch) * Rz(bank) without its zero terms, then the flight frame.
    const float pitch = visualPitch_, bank = visualBank_;
    const float sx = std::sin(pitch), cx = std::cos(pitch), sz = std::sin(bank), cz = std::cos(bank);
    const float turn[3][3] = {{cz, sz, 0.0f}, {cx * -sz, cx * cz, sx}, {-sx * -sz, -sx * cz, cx}};
    SetMatrix(TurnedFrame(turn, M));
}

// ---- Seats, tool tips, effects, sound ----

void EntityFlyer::UpdateSeats() {
    Controllable* pilot = GetPilot();
    if (pilot == nullptr || IsSelfControlledKind()) {
        // Without a pilot the engine stops only on the ground; in the air it keeps running.
        if (VehicleEngine::IsOn() && flightState_ == kFlightLanded) VehicleEngine::TurnOff(class_, GetPosition(), velocity_);
        return;
    }
    if (!VehicleEngine::IsOn()) VehicleEngine::TurnOn(class_, GetPosition(), velocity_, HealthFraction());
    if (IsMultiplayerClient()) return;
    if (ButtonPressed(GetInput(kInputSlot6)) && DriverIsPlayer() && CanToggleFirstPerson() && class_->firstPersonMode != 1 &&
        class_->firstPersonMode != 2)
        ToggleFirstPerson(GetPlayerIndex());
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0 && IsAlive() && IsFirstPersonView(GetPlayerIndex()))
        SetFirstPersonModel(slot, kFirstPersonVehicle, class_->firstPersonModel, this, 0);
    // The pilot leaves a landed flyer on foot and bails out of a flying one (which then crashes unless it may fly
    // empty).
    if (ButtonPressed(GetInput(kInputUse))) {
        // The press is used up here, so that it is not read a second time after the pilot has
        // left.
        ConsumeInput(kInputUse);
        if (const int32_t slot = GetLocalViewSlot(); slot >= 0) SpaceDustEffect::DisableForView(slot);
        // A remotely flown machine has no one sitting in it, so the remote link is ended instead
        // of a body being put out.
        if (GetControlKind() == kControlRemote || class_->IsRemoteDrone()) {
            pilot->EndRemoteControl();
            return;
        }
        if (pilot->GetCharacter() != nullptr && pilot->GetCharacter()->GetRemoteControlled() != nullptr)
            pilot->EndRemoteControl();
        pilot->LeaveVehicle(true, true);
        return;
    }
    // The sign of the value gives the direction of the seat change. A change returns at once, so
    // the seat offer below is not made in the same frame.
    const float cycle = GetInputValue(0);
    if (GetSeatList().Count() > 1 && cycle != 0.0f) {
        pilot->ChangeSeat(cycle > 0.0f);
        return;
    }
    if (flightState_ == kFlightLanded && ButtonPressed(GetInput(kInputSlot9))) AIOfferVehicleSeats(this, pilot);
}

void EntityFlyer::UpdateToolTips(bool takeOffPressed) {
    if (!IsAlive() || !DriverIsPlayer()) return;
    const int32_t player = GetPlayerIndex();
    if (flightState_ == kFlightLanded) {
        ToolTipsDisplay::RequestTip(kTipLanded);
        if (takeOffPressed) MarkToolTipDone(player, kTipLanded);
    } else if (flightState_ == kFlightFlying) {
        for (int32_t tip : {22, 23, 24, 25, 27, 28, 29}) ToolTipsDisplay::RequestTip(tip);
        if (Pressed(GetInput(kInputFire0))) MarkToolTipDone(player, 23);
        if (Pressed(GetInput(kInputFire1))) MarkToolTipDone(player, 24);
        if (landingWeight_ > 0.0f && (flyerFlags_ & kFlagTipLanding) == 0) ToolTipsDisplay::RequestTip(kTipLanding);
    }
    // Remembers whether the flyer was over a landing region, so the landing tip is requested on
    // entering one and not in each frame spent there.
    flyerFlags_ = landingWeight_ > 0.0f ? (flyerFlags_ | kFlagTipLanding) : (flyerFlags_ & ~kFlagTipLanding);
}

void EntityFlyer::UpdateEngineEffects() {
    const EntityFlyerClass& c = *class_;
    const float top = c.maxSpeed != 0.0f ? c.maxSpeed : 1.0f;
    for (int i = 0; i < kMaxEngineEffects; ++i) {
        OvEffectObject* fx = engineFx_[i].Get();
        if (fx == nullptr) {
            engineFx_[i].Set(nullptr);
            continue;
        }
        const FlyerEngineEffect& e = c.engineEffects[i];
        // The effect grows from its start speed up to the top speed or the boost speed, whichever
        // is higher. With speeds of 10 and 30, a startFraction of 0.5 and no boost, it starts at
        // 20 and reaches half way at 25. A zero span gives the low intensity. t is not capped at
        // 1, so a faster flyer goes beyond intensityHigh.
        const float base = c.minSpeed + (top - c.minSpeed) * e.startFraction;
        const float span = std::max(top, c.boostSpeed) - base;
        const float t = span != 0.0f ? std::max((forwardSpeed_ - base) / span, 0.0f) : 0.0f;
        if (ParticleEmitterObject* p = ParticleEmitterObject::FromEffect(fx))
            p->SetEmitting(true, e.intensityLow + (e.intensityHigh - e.intensityLow) * t);
    }
}

void EntityFlyer::UpdateBoostEffects() {
    const EntityFlyerClass& c = *class_;
    if (flightState_ != kFlightFlying) {
        boostLevel_ = 0.0f;
        RemoveBoostEffects();
        return;
    }
    // The boost shows from a tenth of the way between top and boost speed. For 30 and 50 that is
    // 32, and 41 gives a level of 0.5. Without a boost speed, a top speed of 30 gives a start of
    // 27 and a full level at 40.5.
    const float start = c.maxSpeed + 0.1f * (c.boostSpeed - c.maxSpeed);
    const float full = c.boostSpeed > start ? c.boostSpeed : 1.5f * start;
    if (forwardSpeed_ >= start) boostLevel_ = full > start ? std::clamp((forwardSpeed_ - start) / (full - start), 0.0f, 1.0f) : 0.0f;
    else boostLevel_ = 0.0f;
    // The level is worked out before this test because UpdateEngineSound reads it too, even where
    // no effects are shown.
    if (!NetShowsEffects()) return;
    for (int i = 0; i < kMaxBoostEffects; ++i) {
        const FlyerBoostEffect& e = c.boostEffects[i];
        // The list ends at its first free entry; an effect placed after a gap would not be
        // reached.
        if (e.effect == 0) break;
        if (e.enableValue < 0.5f) {
            if (OvEffectObject* fx = boostFx_[i].Get()) fx->Remove();
            boostFx_[i].Set(nullptr);
            continue;
        }
        if (boostFx_[i].Get() == nullptr) boostFx_[i].Set(AttachEffect(e.effect, e.hardpoint, e.offset, e.intensityLow));
        if (ParticleEmitterObject* p = ParticleEmitterObject::FromEffect(boostFx_[i].Get()))
            p->SetEmitting(true, e.intensityLow + (e.intensityHigh - e.intensityLow) * boostLevel_);
    }
}

void EntityFlyer::UpdateObstacle() {
    // Active below speed 6, moved as the flyer moves (UpdateEntityObstacle).
    if (obstacle_ != nullptr) UpdateEntityObstacle(obstacle_, this, class_->footprint[2], class_->footprint[3]);
}

void EntityFlyer::UpdateEngineSound(float dt) {
    // The change of speed below is divided by dt, so a frame without time is skipped.
    if (!(dt > 0.0f)) return;
    if (manoeuvreSound_.IsActive()) {
        const bool spinning = spinDir_.x != 0.0f || spinDir_.y != 0.0f;
        manoeuvreSound_.Update(spinning ? class_->spinSound : class_->stuntSound, &GetPosition(), &velocity_);
    }
    if (!VehicleEngine::IsOn()) return;
    const float top = class_->boostSpeed > 0.0f ? class_->boostSpeed : (MaxSpeed() != 0.0f ? MaxSpeed() : 1.0f);
    const float speed = std::sqrt(Dot(velocity_, velocity_));
    const float fraction = std::clamp(speed / top, 0.0f, 1.0f);
    const float a = class_->acceleration * dt;
    const float accel = (fraction - speedFraction_) / dt / (a != 0.0f ? a : 1.0f);
    speedFraction_ = fraction;
    const bool localPilot = GetLocalViewSlot() >= 0;
    const bool firstPerson = localPilot && DriverIsPlayer() && IsFirstPersonView(GetPlayerIndex());
    // No target distance is kept yet: the proximity reads as near.
    VehicleEngine::Update(dt, class_, GetPosition(), velocity_, fraction, accel, HealthFraction(),
                          manoeuvre_ == kNoManoeuvre ? boostLevel_ : 0.0f, 0.0f, 0.0f, 0.0f, localPilot, firstPerson,
                          0.0f);
    int32_t side = 0;
    if (Controllable* pilot = GetPilot())
        if (const Character* ch = pilot->GetCharacter()) side = std::clamp(ch->GetTeamIndex(), 0, 7);
    VehicleMusic::Update(dt, *class_, IsSoloLocalPilot(this) && GetPilot() != nullptr, fraction, side);
}

void EntityFlyer::UpdateSpaceDust() {
    // The pilot's view (and any local view watching the flyer) flies through the dust from its cruise up; the
    // pilot's view loses it in any other camera or below the least speed.
    const int32_t slot = GetLocalViewSlot();
    const bool fast = forwardSpeed_ + 1e-4f >= (class_ != nullptr ? class_->minSpeed : minSpeed_);
    for (int32_t view = 0; view < SpaceDustEffect::kMaxViews; ++view) {
        // Each view whose chase camera follows this flyer may get the dust, but only the pilot's
        // own view is switched off here, so a view that belongs to another flyer is left alone.
        if (fast && GetChaseCameraObject(view) == this) SpaceDustEffect::EnableForView(view);
        else if (view == slot) SpaceDustEffect::DisableForView(view);
    }
}

// ---- After the collision pass ----

bool EntityFlyer::UpdateAfterCollision(float dt) {
    if (NetSkipObjectUpdate(this, dt)) return true;
    if (class_ == nullptr) return true;
    // The water comes first because it can lift the matrix and change the state, and the aim has
    // to start from the final place. The aim in turn is set before the seat weapons run.
    UpdateWater();
    UpdateAim();
    if (!class_->IsRemoteDrone() && GetPilot() != nullptr)
        class_->UpdateSeatWeapons(this, &bones_, GetMatrix(), &velocity_, dt, 0.0f, 0.0f, 0.0f);
    const float values[1] = {gear_};
    if (RecordNetPose(dt)) StoreVehicleNetDisplay(this, dt, values, 1);
    SeatPilot(dt);
    return true;
}

bool EntityFlyer::RecordNetPose(float dt) { return NetRecordPose(this, dt, 10.0f, 100.0f, &velocity_); }

const Matrix4& EntityFlyer::GetDisplayMatrix() const { return NetShownPose(this); }

void EntityFlyer::UpdateWater() {
    // The flyer is lifted to the surface; a fast touch hurts, a landing one takes off again.
    float water = 0.0f;
    const Vector3 at = GetPosition();
    // Returns unless the position lies below a finite water height; the negated comparison also
    // rejects a NaN position.
    if (!GetWaterHeightAt(at, &water) || !std::isfinite(water) || !(at.y < water)) return;
    Matrix4 m = GetMatrix();
    m.Row(3).y = water;
    SetMatrix(m);
    const float vy = velocity_.y;
    if (vy < 0.0f) {
        if (flightState_ != kFlightLanding) {
            SelectForContact(kFoleyWaterContact, nullptr, GetPosition());
            PlayImpactSound(GetPosition(), velocity_);
        }
        const Vector3 up = m.Row(1), forward = m.Row(2);
        // The fall speed allowed without damage depends on the attitude. A level flyer with the
        // default thresholds may touch at 7.5 + 2.5 = 10. Falling at 14 then costs 1 * (10 - 14)
        // squared = 16 damage.
        const float safe = class_->impactThreshold[0] + class_->impactThreshold[1] * up.y + class_->impactThreshold[2] * forward.y;
        if (vy < -safe) {
            const float damage = (class_->impactDamage[0] + class_->impactDamage[1] * up.y + class_->impactDamage[2] * forward.y) *
                                 (safe + vy) * (safe + vy);
            if (damage > 0.0f && std::isfinite(damage)) {
                DamageDesc desc(DamageOwner(), damage);
                ApplyDamage(&desc, kDamageShieldAndHealth);
            }
        }
        if (IsAlive() && flightState_ != kFlightCrashing) {
            // Despite its name this holds the full speed, vertical part included. At 30 sideways
            // and 40 downward it is 50, so the loss is 0.28125 * 40 / 50 = 0.225: the sideways
            // speed drops to 23.25 and the flyer bounces up at 5.
            const float horizontal = std::sqrt(velocity_.x * velocity_.x + velocity_.z * velocity_.z + vy * vy);
            const float loss = horizontal > 0.0f ? std::min(0.28125f * std::fabs(vy) / horizontal, 1.0f) : 0.0f;
            velocity_.x -= velocity_.x * loss;
            velocity_.z -= velocity_.z * loss;
            velocity_.y = -0.125f * vy;
            if (flightState_ != kFlightLanding) TurnFrameFrom(Vector3(0, 1, 0));
        } else {
            // Setting the wrecked state sends a dead flyer into the case of RunDeath that sets off
            // the ground explosion and removes it, instead of the air explosion.
            flightState_ = kFlightWrecked;
            Kill(nullptr, true);
        }
    }
    // Outside the test for falling, so a landing flyer found below the surface takes off again
    // even when it was not moving down.
    if (flightState_ == kFlightLanding) flightState_ = kFlightTakingOff;
}

void EntityFlyer::UpdateAim() {
    // Along the flight path, from the eye (a player's chase view: from the camera's line).
    const Matrix4 flight = FlightMatrix();
    const Vector3 direction = flight.Row(2);
    const CameraSettings& settings = class_->aimSettings;
    Vector3 eye;
    TransformPoint(&eye, GetMatrix(), settings.eyeOffset);
    Vector3 origin = eye;
    Vector3 point = eye + direction * kAimRange;
    if (DriverIsPlayer() && GetView() != nullptr) {
        if (!zoomed_ && !IsFirstPersonView(GetPlayerIndex()))
            settings.ComputeChaseAimOrigin(&origin, GetMatrix(), direction, settings.GetTilt() * 0.5f);
        // The flyer leaves itself out of the ray, which would otherwise meet its own hull first.
        GameObject* self = this;
        const float f = CollisionRayCast(origin, direction, kAimRange, nullptr, nullptr, &self, 1, kAimRayMask, false);
        // The ray gives the share of the range travelled: 0.25 puts the point 256 ahead, and a
        // result that is not finite counts as the full range.
        point = origin + direction * (kAimRange * (std::isfinite(f) ? f : 1.0f));
    } else if (Weapon* w = activeWeapon_[0] >= 0 ? weapons_[activeWeapon_[0]] : nullptr) {
        // Without a player's view the guns aim at the locked part, ahead of a flyer by a share of its size.
        if (GameObject* locked = w->GetLockedTarget()) {
            Vector3 part = locked->GetBoundCenter();
            locked->GetPartPoint(part, eye, locked->GetBoundCenter(), w->GetLockedTargetPart());
            if (locked->IsKindOf(kTypeId)) {
                const Vector3 v = locked->GetVelocity();
                const float speed = std::sqrt(Dot(v, v));
                const GeometryBounds bounds = GetGeometryBounds(locked->GetGeometry());
                const Vector3 diagonal = bounds.maximum - bounds.minimum;
                const float size = 0.5f * std::sqrt(Dot(diagonal, diagonal));
                // The velocity serves only as a direction here, so the lead grows with half the
                // target's bounds diagonal and not with its speed. A target standing still is
                // aimed at directly.
                if (speed > 0.0f && std::isfinite(speed) && std::isfinite(size)) part += v * (kFlyerTargetLead * size / speed);
            }
            if (IsFinite(part)) point = part;
        }
    }
    // When something is not finite, the previous aim stays in force.
    if (IsFinite(point) && IsFinite(direction) && IsFinite(origin)) {
        SetAim(origin, direction);
        SetAimPoint(point);
    }
}

Matrix4 EntityFlyer::SeatMatrix() const {
    const Matrix4* bone = class_ != nullptr && class_->firePointBone != 0 ? bones_.Find(class_->firePointBone) : nullptr;
    const Matrix4 local = class_ != nullptr ? class_->firePointMatrix : Matrix4::Identity();
    // A fire point given by name uses the bone's frame as it is; otherwise the class's own offset
    // is applied first, then the bone, then the flyer. If the bone is not found, the flyer's
    // matrix takes its place.
    if (class_ != nullptr && class_->byName) return bone != nullptr ? *bone * GetMatrix() : GetMatrix();
    return bone != nullptr ? local * *bone * GetMatrix() : local * GetMatrix();
}

void EntityFlyer::SeatPilot(float dt) {
    // A soldier pilot is placed in the seat (drawn there only when the class shows its rider).
    Controllable* pilot = GetPilot();
    GameObject* body = pilot != nullptr ? pilot->GetEntity() : nullptr;
    if (body == nullptr || body == this || !body->IsKindOf(kSoldierTypeId)) return;
    // FlyerClassValues has an animationBank of its own, so the name must be qualified to reach the
    // number in ControllableClass. A negative number becomes pose 0.
    const int32_t pose = std::max(class_->ControllableClass::animationBank, 0);
    pilot->UpdateWeapons(SeatMatrix(), &velocity_, pose, class_->RiderVisible, 0.0f, 0.0f, 0.0f, dt);
}

// ---- The AI pilot ----

void EntityFlyer::UpdateAI(float dt) {
    UnitController* unit = UnitController::Cast(GetController());
    if (unit == nullptr || class_ == nullptr) return;
    AIUnitControl& r = unit->GetControl();
    if (!r.ApplyPendingActions()) return;
    // During take-off the AI holds full throttle with a centred stick and does not steer. In the
    // other states short of full flight it gives no input at all.
    if (flightState_ == kFlightTakingOff) {
        SetMoveAxes(0.0f, 1.0f);
        SetLookInput(0.0f, 0.0f);
        return;
    }
    if (flightState_ != kFlightFlying) return;
    if (!IsPathFollowing()) {
        SteerMoveRequest move{r.HasSteeringTarget(), r.GetSteeringTarget()};
        if (move.active) {
            // Round what blocks the way; keep 25 above the highest ground sampled ahead, below the AI ceiling.
            if (Vector3 detour; DetourAround(move.point, &detour)) move.point = detour;
            const Matrix4& m = GetMatrix();
            const Vector3 F = m.Row(2), R = m.Row(0);
            const float reach = 1.5f * std::max(commandedSpeed_, 0.0f);
            const float s45 = 0.70710678f;
            // Looks 1.5 seconds ahead along the nose, 0.7 of that on the diagonals and half of it
            // to the sides. A commanded speed of 40 samples 60 ahead, 42 diagonally and 30 on
            // either side.
            const Vector3 samples[5] = {F * reach, (F + R) * s45 * (0.7f * reach), (F - R) * s45 * (0.7f * reach),
                                        R * (0.5f * reach), R * (-0.5f * reach)};
            float ground = -FLT_MAX;
            for (const Vector3& offset : samples) {
                const Vector3 at = GetPosition() + offset;
                // The cast starts 100 above the sample, so that ground higher than the flyer is
                // found too. With the sample at 50 and a cast of 130, the ground is at 50 - 130 +
                // 100 = 20.
                ground = std::max(ground, at.y - CastDown(at + Vector3(0, 100.0f, 0), nullptr, nullptr) + 100.0f);
            }
            const FlyHeightLimits& band = GetFlyHeightLimits();
            move.point.y = std::min(std::max(move.point.y, ground + 25.0f), band.aiMax);
        }
        float throttle = GetForwardAxis(), strafe = GetStrafeAxis(), turn = GetYawInput(), pitch = GetPitchInput();
        SteerTowardsPoint(this, move, dt, r.GetAimRequest(), MaxSpeed(), class_->maxStrafeSpeed, class_->yawTurnFactor,
                          class_->pitchTurnFactor, &throttle, &strafe, &turn, &pitch);
        SetMoveAxes(Finite(strafe), Finite(throttle));
        SetLookInput(Finite(turn), Finite(pitch));
    }
    // Evasion and firing also run for a flyer on a path; only the steering above is left to the
    // follower. UpdateBurstFire comes before UpdateFireButtons so that its request counts in the
    // same frame.
    UpdateEvasion(r);
    UpdateBurstFire(r, dt);
    r.UpdateFireButtons(dt);
}

// Returns true with a point to fly to first, or false when the straight way may be taken. A
// detour, once found, is kept until it lies behind the nose, even if the target moves meanwhile.
bool EntityFlyer::DetourAround(const Vector3& target, Vector3* point) {
    const Vector3 at = GetPosition();
    if (hasDetour_) {
        // Kept until the flyer has passed it.
        if (Dot(detour_ - at, GetMatrix().Row(2)) > 0.0f) {
            *point = detour_;
            return true;
        }
        hasDetour_ = false;
    }
    const float now = GetMissionTime();
    // At most one new ray per 0.1 seconds; between rays the way counts as clear. The last
    // comparison lets a ray through at once if the mission time has gone back, and a negative
    // check time means none has been cast yet.
    if (detourCheckTime_ >= 0.0f && now - detourCheckTime_ < 0.1f && now >= detourCheckTime_) return false;
    detourCheckTime_ = now;
    const Vector3 to = target - at;
    const float d = std::sqrt(Dot(to, to));
    if (!(d > 1e-3f) || !std::isfinite(d)) return false;
    const Vector3 dir = to / d;
    // The ray stops at the target, so an obstacle behind it does not matter. It covers 3 seconds
    // of flight but at least 50: at speed 40 it reaches 120, or 80 if the target is that near.
    const float reach = std::min(d, std::max(3.0f * commandedSpeed_, 50.0f));
    GameObject* self = this;
    const float f = CollisionRayCast(at, dir, reach, nullptr, nullptr, &self, 1, kGroundRayMask, false);
    if (!(f >= 0.0f && f < 1.0f)) return false;
    // Over the blockage, as high again as the flyer is big.
    detour_ = at + dir * (f * reach) + Vector3(0, 25.0f + 2.0f * GetBoundRadius(), 0);
    hasDetour_ = true;
    *point = detour_;
    return true;
}

void EntityFlyer::UpdateEvasion(AIUnitControl& control) {
    if (IsManoeuvring() || PilotCarriesFlag()) return;
    GameObject* target = control.GetTarget();
    if (target == nullptr) return;
    const Vector3 offset = target->GetPosition() - GetPosition();
    const float d = std::sqrt(Dot(offset, offset));
    if (!(d < 200.0f)) return;
    const Matrix4 flight = FlightMatrix();
    const Vector3 R = flight.Row(0), U = flight.Row(1), F = flight.Row(2);
    const float ahead = Dot(offset, F);
    // Within 40 the target counts in any direction; from there to 200 it must lie within 15
    // degrees of the nose, whose cosine is 0.965925.
    if (!(d < 40.0f || ahead > 0.965925f * d)) return;
    const Vector3 across = offset - F * ahead;
    const float x = Dot(across, R), y = Dot(across, U), l = std::sqrt(x * x + y * y);
    // The direction points toward the target across the nose, but MoveFlying subtracts the drift
    // along R and U, so the flyer slides away from it. A target exactly on the nose gives no
    // direction, and the R axis is taken instead of dividing by 0.
    spinDir_ = l > 1e-4f ? Vector3(x / l, y / l, spinDir_.z) : Vector3(1.0f, 0.0f, spinDir_.z);
    StartManoeuvre(6);
}

void EntityFlyer::UpdateBurstFire(AIUnitControl& control, float dt) {
    if (flightState_ != kFlightFlying || !class_->pathFollowerClass.IsSquadronClass()) return;
    burstTimer_ -= dt;
    // Fire is requested during the last 0.6 seconds of each count. The next count is 5.25 to 6.75
    // seconds for RandomFloat() between 0 and 1, so the bursts of a squadron do not fall into
    // step.
    if (burstTimer_ < 0.6f) control.SetFireRequest(true, control.WantsAlternateFire());
    if (burstTimer_ <= 0.0f) burstTimer_ = 6.0f + (RandomFloat() - 0.5f) * 1.5f;
}
