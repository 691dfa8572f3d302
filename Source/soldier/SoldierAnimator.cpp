// The soldier animator: states to specials, moves and actions, two blended channels, the hit overlay and the aim.
#include "Source/soldier/SoldierAnimator.h"

#include <cmath>

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/SceneServices.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierState.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr uint32_t kPelvisBone = 0x16E27226u;

// Brings an angle into the range from -pi up to, not including, pi. fmod keeps the sign of its
// input, so a negative remainder gets a full turn added first: 3.5 becomes -2.783 and -4 becomes
// 2.283. NaN and infinity become 0, so one bad angle cannot stay in the accumulated yaws.
float Wrap(float a) {
    if (!std::isfinite(a)) return 0.0f;
    a = std::fmod(a + kPi, kTwoPi);
    if (a < 0.0f) a += kTwoPi;
    return a - kPi;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

bool IsState(int32_t state, SoldierState s) { return state == static_cast<int32_t>(s); }

const Animation* Raw(const SoldierAnimation* a) { return a != nullptr ? a->animation : nullptr; }

// True when the channel's animation stops (loop mode 0) and has reached its last frame.
bool AtEnd(const AnimationChannel32& channel, const SoldierAnimation* a) {
    // Looping entries and entries without params never count as finished, so callers that wait for
    // the end stay in their special or action until something else ends it. A stopping entry whose
    // channel holds no animation counts as finished at once.
    if (a == nullptr || a->params == nullptr || a->params->loopMode != SoldierAnimationParams::kStopFinished) return false;
    return channel.GetAnimation() == nullptr || channel.position >= 1.0f - 1e-6f;
}

// The quaternion of a turn about an axis.
Quaternion Turn(const Vector3& axis, float angle) {
    Quaternion q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    return q;
}

}  // namespace

SoldierAnimator::SoldierAnimator() = default;
SoldierAnimator::~SoldierAnimator() {
    upperChannel_.Reset();
    lowerChannel_.Reset();
}

// Makes a pooled animator ready for a new owner. Nearly all state is overwritten here because the
// previous soldier's pose, special and combo would otherwise carry over; call it before the
// requests, since it drops the weapon bank and the alert flag.
void SoldierAnimator::Init(const void* element, EntitySoldier* soldier, const AnimSkeleton* skeleton,
                           uint32_t upperMask, uint32_t lowerMask, float speedScale) {
    element_ = element;
    soldier_ = soldier;
    if (skeleton == nullptr) skeleton = GetDefaultSoldierSkeleton();
    upperChannel_.Reset();
    lowerChannel_.Reset();
    matrices_.Clear();
    // Without a bound skeleton the channels get no target, and Update then returns before it plays
    // or copies anything.
    if (skeleton != nullptr && matrices_.Bind(skeleton, &pose_)) {
        pose_.SetMatrices(&matrices_);
        pose_.SetBindPose();
        upperChannel_.SetTarget(&matrices_);
        lowerChannel_.SetTarget(&matrices_);
    }
    upperMask_ = upperMask;
    lowerMask_ = lowerMask;
    // SelectMove divides speeds by this scale, so zero, negative and non-finite values are
    // replaced by 1.
    speedScale_ = std::isfinite(speedScale) && speedScale > 0.0f ? speedScale : 1.0f;
    const EntitySoldierClass* c = soldier != nullptr ? soldier->GetSoldierClass() : nullptr;
    options_ = 0;
    // A missing class turns on both directional options. The assignment of 0 before it also drops
    // a restart request left by the previous owner.
    if (c == nullptr || (c->SoldierFlags & EntitySoldierClass::kFlagDirectionalJump) != 0) options_ |= kOptionDirectionalJumps;
    if (c == nullptr || (c->SoldierFlags & EntitySoldierClass::kFlagDirectionalDeath) != 0) options_ |= kOptionDirectionalDeaths;
    // The soldier's own last hit, not the previous owner's, so one hit while undrawn falls by it; a soldier never
    // hit (a replica its client saw no hit on) keeps its first quadrant, 2: struck in the front, falling backward.
    hitDirection_ = soldier != nullptr ? soldier->GetLastHitQuadrant() & 3 : 2;
    special_ = kNoSpecial;
    specialTime_ = 0.0f;
    lastState_ = 0;
    // No bank yet: SetWeaponBank compares against this value, so the first real bank counts as a
    // change and sets up the action mode.
    bank_ = -1;
    actionMode_ = kNoAction;
    comboCurrent_ = comboNext_ = kNoSoldierSlot;
    move_ = 0;
    aimPitch_ = aimYaw_ = rootYaw_ = 0.0f;
    spinAngle_ = spinRate_ = 0.0f;
    flags_ = kFlagReset;
    hitFade_ = 0.0f;
    hitAnimation_ = nullptr;
    seatAnimation_ = 0;
    seatFrameA_ = -1.0f;
    lowerCurrent_ = upperCurrent_ = nullptr;
    lowerRaw_ = upperRaw_ = nullptr;
    lowerFraction_ = upperFraction_ = 0.0f;
    crouchIdleTime_ = overspeedDistance_ = 0.0f;
    turnRate_ = 0.0f;
    actionScale_ = 1.0f;
    displacement_ = Vector3(0, 0, 0);
    previousForward_ = Vector3(0, 0, 1);
    // Ten frames back exceeds the gap of 5 that Update tolerates, so the first Update after Init
    // runs even in this same frame and is treated as a reset.
    lastFrame_ = GetFrameNumber() - 10;
    skippedTime_ = 0.0f;
}

// The subtraction is done before the cast to signed, so the difference stays right when the frame
// counter wraps.
int32_t SoldierAnimator::FramesSinceUpdate() const { return static_cast<int32_t>(GetFrameNumber() - lastFrame_); }

bool SoldierAnimator::BankHasAlert() const {
    const SoldierAnimationBank* pair = GetSoldierAnimationBank(bank_);
    const WeaponBank* w = pair != nullptr ? ::GetWeaponBank(pair->weaponBank) : nullptr;
    return w != nullptr && w->alert != 0;
}

bool SoldierAnimator::IsLocalFirstPerson() const { return soldier_ != nullptr && soldier_->IsShownInFirstPerson(); }

// ---- requests ----

void SoldierAnimator::SetWeaponBank(int32_t bank) {
    // An unchanged bank must not reach the code below, which would cut off a running action or
    // combo.
    if (bank == bank_) return;
    bank_ = bank;
    actionArg_ = 0;
    comboCurrent_ = comboNext_ = kNoSoldierSlot;
    const SoldierAnimationBank* pair = GetSoldierAnimationBank(bank);
    // Pairs whose base weapon bank is 4 work with combo slots instead of weapon actions; this mode
    // decides which of the two PlaySpecial and MovementBlend ask for.
    actionMode_ = pair != nullptr && GetBaseAnimationBank(pair->weaponBank) == 4 ? kComboMode : kNoAction;
    // The alert flag falls with the bank, so the caller has to set it again after a change.
    flags_ &= static_cast<uint16_t>(~(kFlagAlert | kFlagRestartSame | kFlagComboLegs | kFlagPending));
}

void SoldierAnimator::SetAlert(bool on) {
    // A bank without alert animations ignores both on and off, which keeps the flag from selecting
    // table entries of a stance the bank does not have.
    if (!BankHasAlert()) return;
    if (on) flags_ |= kFlagAlert; else flags_ &= static_cast<uint16_t>(~kFlagAlert);
}

// Turns a weapon's state into an action for the upper body. Types 1 to 4 select one, with no
// secondary form of charge or reload; any other type means no new action, and then the code
// decides whether the running one may finish.
void SoldierAnimator::SetWeaponAction(float reloadTime, int32_t type, bool hold, bool secondary) {
    int32_t action = kNoAction;
    switch (type) {
    case 1: action = secondary ? kShootSecondary : kShoot; break;
    case 2: action = secondary ? kShootSecondary2 : kShoot2; break;
    case 3: action = secondary ? kNoAction : kCharge; break;
    case 4: action = secondary ? kNoAction : kReload; break;
    default: break;
    }
    // In the specials that let actions play, and with no special, a mode numbered below kCharge is
    // held even if the caller did not ask for it, so a shot plays to its end after the weapon has
    // gone quiet.
    if (special_ == kLandSoft || special_ == kJetpackHover || special_ == kNoSpecial) hold = hold || actionMode_ < kCharge;
    if (action == kNoAction && hold) {
        flags_ &= static_cast<uint16_t>(~(kFlagRestartSame | kFlagComboLegs));
        return;
    }
    actionScale_ = 1.0f;
    // Nothing to hold: the action is dropped, but combo mode has to survive because only
    // SetWeaponBank establishes it.
    if (action == kNoAction) {
        actionMode_ = actionMode_ == kComboMode ? kComboMode : kNoAction;
        flags_ &= static_cast<uint16_t>(~kFlagPending);
        return;
    }
    // Pending marks a newly requested action whose lower body half may still take the legs.
    // Repeating the same action leaves it alone, so legs that went back to walking are not pulled
    // in again.
    if (action != actionMode_) flags_ |= kFlagPending;
    if (action == kReload && reloadTime > 0.0f && std::isfinite(reloadTime)) {
        const SoldierAnimation* a = GetActionAnimation(posture_, bank_, kReload);
        const float length = a != nullptr ? a->Length() : 0.0f;
        // Stretches the reload animation over the weapon's reload time: an animation of 2 s with a
        // reload of 4 s gives 0.5, so it advances at half speed and ends with the reload. A
        // missing or zero-length animation leaves the scale at 1.
        if (length > 0.0f) actionScale_ = length / reloadTime;
    }
    actionMode_ = action;
    if (hold) flags_ |= kFlagRestartSame; else flags_ &= static_cast<uint16_t>(~kFlagRestartSame);
}

void SoldierAnimator::SetCombo(int32_t arg, bool restartSame, int32_t comboSlot, int32_t nextComboSlot, bool legs) {
    // With no argument and restartSame set, just the argument and the leg flag change. The combo
    // slots stay, so the current combo animation plays on and may still hand over to the queued
    // one.
    if (arg == 0 && restartSame) {
        actionArg_ = 0;
        if (legs) flags_ |= kFlagComboLegs; else flags_ &= static_cast<uint16_t>(~kFlagComboLegs);
        flags_ &= static_cast<uint16_t>(~kFlagRestartSame);
        return;
    }
    comboNext_ = kNoSoldierSlot;
    // A slot outside 0 to 163 ends the combo. The queued slot was cleared just before, so it can
    // never remain without a current one.
    if (comboSlot > kSoldierSlots - 1 || comboSlot < 0) {
        comboCurrent_ = kNoSoldierSlot;
        flags_ &= static_cast<uint16_t>(~kFlagPending);
    } else {
        if (comboSlot != comboCurrent_) flags_ |= kFlagPending;
        comboCurrent_ = static_cast<uint8_t>(comboSlot);
        // An invalid next slot simply leaves the queue empty; the combo then ends when the current
        // animation finishes.
        if (nextComboSlot >= 0 && nextComboSlot < kSoldierSlots) comboNext_ = static_cast<uint8_t>(nextComboSlot);
    }
    actionArg_ = arg;
    actionScale_ = 1.0f;
    if (restartSame) flags_ |= kFlagRestartSame; else flags_ &= static_cast<uint16_t>(~kFlagRestartSame);
    if (legs) flags_ |= kFlagComboLegs; else flags_ &= static_cast<uint16_t>(~kFlagComboLegs);
}

void SoldierAnimator::SetAimDirection(const Vector3& direction) {
    const float length = std::sqrt(Dot(direction, direction));
    if (!std::isfinite(length) || length <= 1e-6f) return;   // NaN or zero directions change nothing
    // Aim takes the arc sine of this vector's projection on the body's up axis, which needs unit
    // length.
    aimDirection_ = direction * (1.0f / length);
}

// Starts the short overlay for a hit. The animation's quadrant is varied at random, while
// hitDirection_ keeps the real one because SetState picks the death animation from it.
void SoldierAnimator::PlayHitReaction(int32_t direction) {
    hitDirection_ = direction & 3;
    const float r = RandomFloat();
    int32_t d = hitDirection_;
    // Values up to 0.5 keep the quadrant; the higher bands turn it by one, two or three quarters.
    // Direction 1 with r = 0.8 gives 2, the back hit. The sum can pass 3, so the lookup masks it.
    if (r > 0.9f) d += 2; else if (r > 0.7f) d += 1; else if (r > 0.5f) d += 3;
    static constexpr int32_t kHits[4] = {kStandHitFront, kStandHitLeft, kStandHitBack, kStandHitRight};
    hitAnimation_ = Raw(GetBasicAnimation(kHits[d & 3], bank_));
    // Update lowers this by 8 a second, so the overlay is gone after 0.125 s.
    hitFade_ = 1.0f;
    hitWeight_ = 0.5f;
}

void SoldierAnimator::SetIdleVariant(int32_t variant) {
    // Accepted only while the soldier idles without a special; a walk, a run or a turn under way
    // is not interrupted.
    if (variant >= 0 && variant <= 2 && special_ == kNoSpecial && move_ <= 2) move_ = variant;
}

// Fixes the seated pose to one frame or a blend of two. A negative frame means none: with frameA
// negative the seat animation runs freely, and non-finite input is turned into that case.
void SoldierAnimator::SetSeatPose(float frameA, float frameB, float blend) {
    seatFrameA_ = std::isfinite(frameA) ? frameA : -1.0f;
    seatFrameB_ = std::isfinite(frameB) ? frameB : -1.0f;
    seatBlend_ = std::isfinite(blend) ? Clamp(blend, 0.0f, 1.0f) : 0.0f;
}

// Carries the stored world matrix along with a platform. SetState measures movement as the
// difference from this matrix, so a carry made before it leaves out the platform's own travel and
// the soldier does not appear to walk.
void SoldierAnimator::MoveWithPlatform(const Matrix4& previousLocal, const Matrix4& body) {
    Matrix4 carried;
    D3DXMatrixMultiply(&carried, &world_, &previousLocal);
    D3DXMatrixMultiply(&world_, &carried, &body);
}

// Picks the jump by the larger horizontal component. The threshold is a squared speed: SetState
// passes 4, or 2 m/s, and StartDirectionalJump 0.0625, or 0.25 m/s. Ties go sideways, so forward 3
// with side 3 gives kJumpLeft; a positive side speed means left.
int32_t SoldierAnimator::JumpSpecial(float forward, float side, float thresholdSq) const {
    if ((options_ & kOptionDirectionalJumps) == 0 || forward * forward + side * side < thresholdSq) return kJump;
    if (forward > std::fabs(side)) return kJumpForward;
    if (forward < -std::fabs(side)) return kJumpBackward;
    return side > 0.0f ? kJumpLeft : kJumpRight;
}

// Starts a jump directly from speeds instead of from a state change; false means that nothing was
// started.
bool SoldierAnimator::StartDirectionalJump(float forward, float side, bool restart) {
    if (!std::isfinite(forward) || !std::isfinite(side)) return false;
    const int32_t jump = JumpSpecial(forward, side, 0.0625f);
    if (jump == special_) {
        if (!restart && special_ != kJump && special_ != kJumpForward) return false;
        specialTime_ = 0.0f;
        // The request stays set until PlaySpecial takes it and restarts both channels. Until then
        // SetState ignores state changes, so they cannot replace the jump before it has been
        // shown.
        options_ |= kOptionRestartSpecial;
        return true;
    }
    special_ = jump;
    specialTime_ = 0.0f;
    // With the reset flag cleared, an unchanged state makes SetState return early instead of
    // choosing a special again over this jump.
    flags_ &= static_cast<uint16_t>(~kFlagReset);
    return true;
}

// Projects the last displacement on the body's side and forward axes. Pass the step over which the
// displacement was measured, which after SetState is stateStep_; a zero step yields zero speeds.
void SoldierAnimator::SpeedsInFrame(float step, float* side, float* forward) const {
    const float inverse = step > 0.0f ? 1.0f / step : 0.0f;
    *side = Dot(displacement_, world_.Row(0)) * inverse;
    *forward = Dot(displacement_, world_.Row(2)) * inverse;
}

// Only the comparison of the two components matters, so the step is not needed. Ties go to the
// side, and a soldier that did not move gets kThrownFlyingLeft.
int32_t SoldierAnimator::FlyingSpecial() const {
    const float f = Dot(displacement_, world_.Row(2)), s = Dot(displacement_, world_.Row(0));
    if (std::fabs(f) > std::fabs(s)) return f >= 0.0f ? kThrownFlyingFront : kThrownFlyingBack;
    return s >= 0.0f ? kThrownFlyingLeft : kThrownFlyingRight;
}

// ---- SetState ----

void SoldierAnimator::SetState(int32_t state, const Matrix4& world, uint32_t seatAnimation) {
    const float step = GetFrameStep();
    const bool reset = (flags_ & kFlagReset) != 0;
    // With time stopped there is no speed to measure, so the old movement stays. A reset goes
    // through anyway, because a newly drawn soldier needs a special and a posture.
    if (!(step > 0.0f) && !reset) return;
    Vector3 d = world.Row(3) - world_.Row(3);
    // More than 10 m in one call is taken for a teleport, not a movement, and non-finite input is
    // caught as well; both would otherwise give absurd speeds to the choices below.
    if (reset || Dot(d, d) > 100.0f || !std::isfinite(Dot(d, d))) d = Vector3(0, 0, 0);
    displacement_ = d;
    world_ = world;
    stateStep_ = step;
    if (!reset && state == lastState_) {
        if (IsState(state, SoldierState::Combo) || IsState(state, SoldierState::Seated)) seatAnimation_ = seatAnimation;
        return;
    }
    // Returns before lastState_ is updated, so the change is still pending and is handled by a
    // later call once the restart has been played.
    if ((options_ & kOptionRestartSpecial) != 0) return;
    seatAnimation_ = 0;
    turnRate_ = 0.0f;
    float side = 0.0f, forward = 0.0f;
    SpeedsInFrame(step, &side, &forward);
    const int32_t previous = lastState_;
    const int32_t oldSpecial = special_;
    int32_t special = kNoSpecial;
    bool restartTime = true;
    switch (static_cast<SoldierState>(state)) {
    case SoldierState::Jump: special = JumpSpecial(forward, side, 4.0f); break;
    case SoldierState::Roll: special = kDiveForward; break;
    case SoldierState::JetJump:
    case SoldierState::JetHover: special = kJetpackHover; break;
    case SoldierState::Fall:
        special = kFall;
        if (IsState(previous, SoldierState::AirTumble)) {
            // A fall out of a tumble starts with 2 s on its clock. That is past the 1.5 s which
            // make a landing hard, and leaves 1 s until Update turns the fall into flailing at 3
            // s.
            specialTime_ = 2.0f;
            restartTime = false;
        }
        break;
    case SoldierState::Thrown:
        // Spin in radians a second, either way round: a random value of 0.25 gives -5.
        spinRate_ = RandomFloat() * 20.0f - 10.0f;
        special = FlyingSpecial();
        break;
    case SoldierState::Tumble:
    case SoldierState::AirTumble: {
        special = forward > 0.0f ? kThrownTumbleFront : kThrownTumbleBack;
        if (IsState(state, SoldierState::Tumble)) {
            const float f = Dot(displacement_, world_.Row(2)), s = Dot(displacement_, world_.Row(0));
            // Below 5 cm of movement on both axes the direction would be noise, so the yaw is 0.
            float yaw = std::fabs(f) <= 0.05f && std::fabs(s) <= 0.05f ? 0.0f : std::atan2(s, f);
            // The backward tumble already faces away from its travel, so half a turn is taken off:
            // moving straight back gives pi from atan2 and a yaw of 0.
            if (special == kThrownTumbleBack) yaw -= kPi;
            rootYaw_ = Wrap(yaw);
        }
        break;
    }
    case SoldierState::GetUp: {
        // The special that was playing tells how the soldier lies. Without one, or without a lower
        // animation for it, the front bounce is used.
        const SoldierAnimation* lower = GetBasicAnimationLower(oldSpecial, bank_);
        if (lower == nullptr || oldSpecial == kNoSpecial) {
            special = kThrownBounceFrontSoft;
        } else if (IsState(previous, SoldierState::Tumble)) {
            // Half the tumble animation counts as one roll. With a length of 2 s and 1.6 s
            // elapsed, the fraction is 0.6, which lies between 0.4 and 0.9: the soldier is on the
            // other side, so a front tumble lands on the back.
            const float half = lower->Length() / 2.0f;
            const float t = half > 0.0f ? specialTime_ / half : 0.0f;
            const float fraction = t - std::floor(t);
            const bool middle = fraction > 0.4f && fraction < 0.9f;
            if (oldSpecial == kThrownTumbleFront)
                special = middle ? kThrownLandBackSoft : kThrownLandFrontSoft;
            else
                special = middle ? kThrownLandFrontSoft : kThrownLandBackSoft;
        } else {
            // Out of a flight the spin decides the side, past half a turn meaning the back, and
            // the time decides the kind: under 0.5 s a landing, later a bounce.
            const bool early = specialTime_ < 0.5f;
            if (spinAngle_ > kPi)
                special = early ? kThrownLandBackSoft : kThrownBounceBackSoft;
            else
                special = early ? kThrownLandFrontSoft : kThrownBounceFrontSoft;
        }
        break;
    }
    case SoldierState::Combo:
    case SoldierState::Seated:
    case SoldierState::SeatedVisible:
        // These states have no special. Update plays the given animation on the whole body, or for
        // SeatedVisible MovementBlend puts it on the legs alone.
        seatAnimation_ = seatAnimation;
        special = kNoSpecial;
        break;
    case SoldierState::Dead:
        if ((options_ & kOptionDirectionalDeaths) != 0) {
            // A soldier already lying stays on the same side in a rest pose; otherwise he would
            // stand up in order to fall. The others fall by the quadrant of the last hit.
            if (oldSpecial == kThrownBounceFrontSoft || oldSpecial == kThrownLandFrontSoft || oldSpecial == kStandGetUpFront ||
                (oldSpecial == kNoSpecial && posture_ == kProne))
                special = kThrownRestFrontSoft;
            else if (oldSpecial == kThrownBounceBackSoft || oldSpecial == kThrownLandBackSoft ||
                     oldSpecial == kStandGetUpBack)
                special = kThrownRestBackSoft;
            else {
                static constexpr int32_t kDeaths[4] = {kStandDeathForward, kStandDeathLeft, kStandDeathBackward,
                                                       kStandDeathRight};
                special = kDeaths[hitDirection_ & 3];
                hitFade_ = 0.0f;
            }
        } else {
            special = kStandDeathBackward;
        }
        break;
    case SoldierState::DeadHero:
        posture_ = kCrouch;
        special = kStandDeadHero;
        break;
    case SoldierState::Stand:
    case SoldierState::Crouch:
    case SoldierState::Prone:
    case SoldierState::Sprint: {
        const bool sprint = IsState(state, SoldierState::Sprint);
        // The state number is used as the posture itself, so Stand, Crouch and Prone must keep the
        // same values as kStand, kCrouch and kProne.
        const int32_t posture = sprint ? kStand : state;
        if (special_ != kNoSpecial && special_ != kSprint) {
            // After a reset the running special goes on with its time, because the soldier was
            // merely not drawn for a while. Sprint is the exception and starts anew.
            if (reset) {
                posture_ = posture;
                special = sprint ? kSprint : special_;
                restartTime = sprint;
                if (!sprint) {
                    lastState_ = state;
                    return;
                }
                break;
            }
            if (IsState(state, SoldierState::Crouch)) crouchIdleTime_ = 0.0f;
            // Tested before the fall and jump times, so these two states end in a hard landing
            // however short they were. The order of this chain matters, since a soldier can match
            // several of its conditions.
            if (IsState(previous, SoldierState::AirTumble) || IsState(previous, SoldierState::Combo))
                special = kLandHard;
            else if ((special_ >= kJump && special_ <= kJumpRight) || IsState(previous, SoldierState::Fall) ||
                     special_ == kLandSoft)
                special = specialTime_ > 1.5f ? kLandHard : kLandSoft;
            else if (IsState(previous, SoldierState::JetJump) || IsState(previous, SoldierState::JetHover))
                special = kLandSoft;
            else if (special_ == kThrownBounceFrontSoft || special_ == kThrownLandFrontSoft ||
                     IsState(previous, SoldierState::Thrown) || IsState(previous, SoldierState::Tumble))
                special = kStandGetUpFront;
            else if (special_ == kThrownBounceBackSoft || special_ == kThrownLandBackSoft)
                special = kStandGetUpBack;
            else
                special = sprint ? kSprint : kNoSpecial;
            posture_ = posture;
        } else {
            if (reset) {
                posture_ = posture;
                special = sprint ? kSprint : kNoSpecial;
                break;
            }
            // From here the soldier was on the ground, with no special or in a sprint. An
            // unchanged state keeps the special and its clock.
            special = special_;
            restartTime = false;
            if (state != previous) {
                const bool fromProneOrCombo =
                    IsState(previous, SoldierState::Prone) || IsState(previous, SoldierState::Combo);
                const bool idleRestart = (previous == kStand && IsState(state, SoldierState::Crouch)) ||
                                         (IsState(previous, SoldierState::Crouch) && (IsState(state, SoldierState::Stand) || sprint));
                restartTime = true;
                if ((IsState(state, SoldierState::Stand) || IsState(state, SoldierState::Crouch) || sprint) && fromProneOrCombo) {
                    // Coming up from prone or out of a combo has no animation of its own here; the
                    // hard landing covers the change.
                    special = kLandHard;
                } else if (IsState(state, SoldierState::Stand)) {
                    special = kNoSpecial;
                } else if (IsState(state, SoldierState::Crouch)) {
                    if (IsState(previous, SoldierState::Stand)) special = kNoSpecial; else restartTime = false;
                } else if (IsState(state, SoldierState::Prone)) {
                    special = kNoSpecial;
                    move_ = 0;
                } else {
                    special = IsState(previous, SoldierState::Crouch) ? kNoSpecial : kSprint;
                }
                // Standing and crouching idles can sit at the same position of related animations.
                // The restart flags make Play begin the new one at its start instead of taking
                // over a position.
                if (special == kNoSpecial && idleRestart && move_ <= 2) flags_ |= kFlagRestartLower | kFlagRestartUpper;
            }
            posture_ = posture;
        }
        break;
    }
    default:
        special = state == kStaggeredStand ? kLandHard : kNoSpecial;
        break;
    }
    // The clock is cleared only on request, even if the special changes: the fall after an air
    // tumble relies on keeping the 2 s set above.
    if (special != special_ || restartTime) {
        if (restartTime) specialTime_ = 0.0f;
    }
    special_ = special;
    lastState_ = state;
    if (special_ == kNoSpecial && posture_ == kCrouch) crouchIdleTime_ = 0.0f;
}

// ---- channels ----

bool SoldierAnimator::Play(bool upper, const SoldierAnimation* animation, float dt) {
    if (animation == nullptr || animation->animation == nullptr) return false;
    AnimationChannel32& channel = upper ? upperChannel_ : lowerChannel_;
    const AnimationChannel32& other = upper ? lowerChannel_ : upperChannel_;
    const SoldierAnimation*& current = upper ? upperCurrent_ : lowerCurrent_;
    const SoldierAnimation* otherCurrent = upper ? lowerCurrent_ : upperCurrent_;
    const uint16_t restartFlag = upper ? kFlagRestartUpper : kFlagRestartLower;
    float& elapsed = upper ? upperElapsed_ : lowerElapsed_;
    if (dt < 0.0f || !std::isfinite(dt)) dt = 0.0f;
    // Entries are compared by address, so two entries sharing an animation still count as a change
    // and get their own blend and params.
    if (current == animation && (flags_ & restartFlag) == 0 && channel.GetAnimation() == animation->animation) {
        channel.Advance(dt);
        elapsed += dt;
        return true;
    }
    const SoldierAnimationParams* next = animation->params;
    const float blend = current != nullptr && current->params != nullptr && next != nullptr
                            ? TransitionBlendTime(current->params, next)
                            : next != nullptr ? next->BlendInSeconds() : 0.0f;
    float start = 0.0f;
    bool advance = true;
    // The start position comes from the first rule that fits: a requested restart begins at 0, a
    // match with the other half takes its position, and a shared sync group keeps the phase of the
    // animation being replaced.
    if ((flags_ & restartFlag) != 0) {
        flags_ &= static_cast<uint16_t>(~restartFlag);
    } else if (otherCurrent != nullptr && other.GetAnimation() != nullptr &&
               (otherCurrent->animation == animation->animation ||
                (otherCurrent->params != nullptr && next != nullptr && otherCurrent->params->slot == next->slot))) {
        start = other.position;
        // Callers play the legs first, so when the upper body copies their position it already
        // includes this frame's step; advancing again would put the halves out of step.
        advance = false;
    } else if (current != nullptr && current->params != nullptr && next != nullptr && next->syncGroup != 0 &&
               current->params->syncGroup == next->syncGroup && channel.GetAnimation() != nullptr) {
        start = channel.position;
        const int32_t newFrames = animation->Frames();
        // A time-synced group keeps the seconds rather than the fraction. From 31 frames at 0.5 to
        // 61 frames, the start becomes 0.5 * 30 / 60 = 0.25, which is 0.5 s in both.
        if ((next->syncGroup & kTimeSyncedGroup) != 0 && newFrames > 1)
            start *= static_cast<float>(current->Frames() - 1) / static_cast<float>(newFrames - 1);
    }
    channel.Play(animation->animation, 30.0f);
    channel.looping = next != nullptr && next->loopMode == SoldierAnimationParams::kLoop;
    if (channel.looping) start -= std::floor(start);
    channel.SetPosition(Clamp(start, 0.0f, 1.0f));
    channel.RefreshRootOffset();
    if (advance) channel.Advance(dt);
    // The blend begins now: elapsed counts toward the blend time, and the applied fraction returns
    // to 0 for BlendChannel.
    elapsed = dt;
    (upper ? upperBlend_ : lowerBlend_) = blend;
    (upper ? upperFraction_ : lowerFraction_) = 0.0f;
    const bool had = current != nullptr;
    current = animation;
    (upper ? upperRaw_ : lowerRaw_) = nullptr;
    if (upper) {
        // The low three flag bits hold the aim mode. A full body animation is stored as 4, which
        // leaves bits 0 and 1 to modes 1 and 2, so that Aim can test and mix these as a mask.
        const uint16_t oldMode = flags_ & 7u;
        uint16_t mode = next != nullptr ? next->aimMode : 0;
        if (mode == SoldierAnimationParams::kFullBody) mode = 4;
        if (had && mode != oldMode) {
            aimTransitionTime_ = blend;
            // Bits 4 and 5 remember which modes take part in the change. From 1 to 2 both are set
            // and Aim fades one out and the other in; from 4 to 1 only mode 1 is set and fades in.
            flags_ = static_cast<uint16_t>((flags_ & ~0x30u) | (((oldMode | mode) & 3u) << 4));
        }
        flags_ = static_cast<uint16_t>((flags_ & ~7u) | mode);
    }
    return true;
}

// Plays an animation that has no table entry, always looping and without a blend. The current
// entry is cleared, so ChannelFinished is false for this half and a later Play treats its entry as
// new.
void SoldierAnimator::PlayRaw(bool upper, const Animation* animation, float dt) {
    if (animation == nullptr) return;
    AnimationChannel32& channel = upper ? upperChannel_ : lowerChannel_;
    const AnimationChannel32& other = upper ? lowerChannel_ : upperChannel_;
    const Animation*& raw = upper ? upperRaw_ : lowerRaw_;
    if (raw == animation && channel.GetAnimation() == animation) {
        channel.Advance(dt);
        return;
    }
    // When both halves are given the same animation, the second takes the first one's position and
    // the body stays in one piece.
    const float start = other.GetAnimation() == animation ? other.position : 0.0f;
    channel.Play(animation, 30.0f);
    channel.looping = true;
    channel.SetPosition(start);
    raw = animation;
    (upper ? upperCurrent_ : lowerCurrent_) = nullptr;
    (upper ? upperBlend_ : lowerBlend_) = 0.0f;
    (upper ? upperElapsed_ : lowerElapsed_) = 0.0f;
}

// Puts one half into the pose with the weight its blend has reached. Call it once per update and
// half, since it records the fraction applied.
void SoldierAnimator::BlendChannel(bool upper, uint32_t mask) {
    AnimationChannel32& channel = upper ? upperChannel_ : lowerChannel_;
    if (channel.GetAnimation() == nullptr) return;
    const float elapsed = upper ? upperElapsed_ : lowerElapsed_;
    const float duration = upper ? upperBlend_ : lowerBlend_;
    float& applied = upper ? upperFraction_ : lowerFraction_;
    // The weight is the share still missing, measured against what is left: with 0.25 applied and
    // 0.5 reached it is 0.25 / 0.75 = 0.33. A zero blend time goes straight to full weight.
    const float c = duration > 0.0f && elapsed < duration ? elapsed / duration : 1.0f;
    float weight = 0.0f;
    if (c >= 1.0f || applied >= 1.0f)
        weight = 1.0f;
    else if (applied < c)
        weight = (c - applied) / (1.0f - applied);
    applied = c;
    // On a reset the pose is not worth blending from, so the new animation replaces it whatever
    // the weight.
    if (weight >= 1.0f || (flags_ & kFlagReset) != 0)
        pose_.SampleChannelMasked(channel, mask, false);
    else if (weight > 0.0f)
        pose_.BlendChannelMasked(channel, mask, weight);
}

bool SoldierAnimator::ChannelFinished(bool upper) const {
    return AtEnd(upper ? upperChannel_ : lowerChannel_, upper ? upperCurrent_ : lowerCurrent_);
}

const SoldierAnimation* SoldierAnimator::ComboUpper() const {
    return comboCurrent_ < kSoldierSlots ? GetSlotAnimation(bank_, comboCurrent_) : nullptr;
}
const SoldierAnimation* SoldierAnimator::ComboLower() const {
    return comboCurrent_ < kSoldierSlots ? GetSlotAnimationLower(bank_, comboCurrent_) : nullptr;
}
const SoldierAnimation* SoldierAnimator::ActionUpper() const {
    return actionMode_ < kNoAction ? GetActionAnimation(posture_, bank_, actionMode_) : nullptr;
}
const SoldierAnimation* SoldierAnimator::ActionLower() const {
    return actionMode_ < kNoAction ? GetActionAnimationLower(posture_, bank_, actionMode_) : nullptr;
}

// ---- root yaw and spin ----

void SoldierAnimator::TurnRootYaw(float step, float target) {
    // A full body animation (mode 4) contains the legs' direction itself, so the extra yaw is
    // eased out.
    if ((flags_ & 7u) == 4u) target = 0.0f;
    // Closes 7.5 times the step of the remaining angle, a quarter of it at 30 frames a second.
    // Wrapping the difference takes the short way: from 3.0 to -3.0 it turns 0.283 forward through
    // pi, not 6 back.
    const float s = 7.5f * step;
    if (s > 1.0f)
        rootYaw_ = target;
    else if (s > 0.0f)
        rootYaw_ = Wrap(rootYaw_ + s * Wrap(target - rootYaw_));
    // Keeps the facing current, so that MovementBlend, once idle, measures only the turn made
    // since this frame.
    previousForward_ = world_.Row(2);
}

// Changes the sampled joint keys, so it has to run after the channels are blended and before the
// matrices are computed.
void SoldierAnimator::WriteRootAndSpin() {
    // The lower body's yaw turns the skeleton's root (its "DummyRoot" takes the root's matrix).
    if (matrices_.GetSkeleton() == nullptr) return;
    Quaternion yaw = Turn(Vector3(0, 1, 0), rootYaw_);
    D3DXQuaternionMultiply(&pose_.keys[0].rotation, &pose_.keys[0].rotation, &yaw);
    if (spinAngle_ > 0.0f) {
        const int pelvis = matrices_.GetSkeleton()->FindJoint(kPelvisBone);
        // The pose has keys for at most 32 joints; a missing pelvis just means no visible spin.
        if (pelvis >= 0 && pelvis < 32) {
            float side = 0.0f, forward = 0.0f;
            SpeedsInFrame(stateStep_, &side, &forward);
            // Forward flight spins about the side axis and sideways flight about the forward axis,
            // mixed by speed. Nearly no speed would leave no axis at all, so the side axis stands
            // in.
            Vector3 axis(std::fabs(forward), 0.0f, std::fabs(side));
            if (Dot(axis, axis) <= 0.0001f) axis = Vector3(1, 0, 0);
            Quaternion spin = Turn(axis, spinAngle_);
            D3DXQuaternionMultiply(&pose_.keys[pelvis].rotation, &pose_.keys[pelvis].rotation, &spin);
        }
    }
}

// ---- specials ----

bool SoldierAnimator::PlaySpecial(float step, float rate, int32_t special, float rootYawTarget, bool actionsAllowed) {
    if ((options_ & kOptionRestartSpecial) != 0) {
        options_ &= static_cast<uint16_t>(~kOptionRestartSpecial);
        flags_ |= kFlagRestartUpper | kFlagRestartLower;
    }
    flags_ &= static_cast<uint16_t>(~kFlagRestartSame);
    const bool comboDue = actionMode_ == kComboMode && comboCurrent_ < kSoldierSlots;
    const SoldierAnimation* lower = GetBasicAnimationLower(special, bank_);
    bool playedLower = false;
    // A combo that claims the legs plays its own lower half. The special cannot finish during that
    // time, because the end of its own leg animation is what finished reports.
    if (comboDue && (flags_ & kFlagComboLegs) != 0 && ComboLower() != nullptr)
        playedLower = Play(false, ComboLower(), actionScale_ * step);
    if (!playedLower) {
        if (lower == nullptr) {
            special_ = kNoSpecial;
            return true;
        }
        Play(false, lower, step * rate);
    }
    const bool finished = !playedLower && ChannelFinished(false);
    bool upperDone = false;
    if (comboDue && ComboUpper() != nullptr) {
        upperDone = Play(true, ComboUpper(), actionScale_ * step);
        if (upperDone && ChannelFinished(true)) {
            // The finished combo hands over to the queued slot; if none is queued, the upper body
            // returns to the special from the next update on.
            comboCurrent_ = comboNext_;
            comboNext_ = kNoSoldierSlot;
        }
    } else if (actionsAllowed && actionMode_ < kNoAction) {
        // Specials are not tied to a posture, so the standing version of the action is used.
        if (const SoldierAnimation* action = GetActionAnimation(kStand, bank_, actionMode_)) {
            upperDone = Play(true, action, actionScale_ * step);
            if (ChannelFinished(true)) actionMode_ = kNoAction;
        }
    }
    if (!upperDone) {
        const SoldierAnimation* upper = GetBasicAnimation(special, bank_);
        // If the special has no upper part, its lower entry drives the upper body too, so both
        // halves show the same movement.
        if (!Play(true, upper != nullptr ? upper : lower, step * rate)) Play(true, lower, step * rate);
    }
    BlendChannel(false, lowerMask_);
    BlendChannel(true, upperMask_);
    // Follows the Play calls, because the upper one may just have changed the aim mode that
    // TurnRootYaw checks.
    TurnRootYaw(step, rootYawTarget);
    return finished;
}

// ---- moves ----

int32_t SoldierAnimator::SelectMove(float side, float forward, float step, float* angle, float* rate) {
    float limit = 10.0f;
    // A soldier with scaled speed is judged by its unscaled one: at scale 2, 6 m/s counts as 3.
    // The overspeed limit rises for slow soldiers, to 20 at scale 0.5, and is never below 10.
    if (speedScale_ != 1.0f) {
        side /= speedScale_;
        forward /= speedScale_;
        limit = std::fmax(10.0f / speedScale_, 10.0f);
    }
    const float speedSq = side * side + forward * forward;
    *rate = 1.0f;
    // Two thresholds keep the legs from flickering: moving starts at 0.3 m/s from plain idle or
    // overspeed, and otherwise goes on down to 0.2.
    if (speedSq < (move_ > 0 && move_ != kOverspeedMove ? 0.04f : 0.09f)) {
        overspeedDistance_ = 0.0f;
        return 0;
    }
    const int32_t posture = posture_ + (IsAlert() && BankHasAlert() ? 3 : 0);
    auto lowerOf = [&](int32_t move) { return GetMoveAnimationLower(move, posture_, bank_, posture >= 3); };
    // Strafing needs a walk or a run on both sides; with one side alone, the forward and backward
    // moves serve every direction.
    const bool sideways = (lowerOf(kWalkLeft) != nullptr || lowerOf(kRunLeft) != nullptr) &&
                          (lowerOf(kWalkRight) != nullptr || lowerOf(kRunRight) != nullptr);
    int32_t move;
    if (sideways) {
        // The larger component picks the move and the angle is what remains. Side 2 with forward 1
        // walks left with the legs turned 1.107 - 1.571 = -0.464 rad.
        if (std::fabs(side) > std::fabs(forward)) {
            move = side > 0.0f ? kWalkLeft : kWalkRight;
            *angle = std::atan2(side, forward) + (side > 0.0f ? -kPi / 2 : kPi / 2);
        } else {
            move = forward > 0.0f ? kWalkForward : kWalkBackward;
            *angle = std::atan2(side, forward) + (forward > 0.0f ? 0.0f : kPi);
        }
    } else if (soldier_ != nullptr) {
        *angle = soldier_->GetLowerBodyAngle();
        move = forward >= 0.0f ? kWalkForward : kWalkBackward;
    } else {
        *angle = std::atan2(side, forward) + (forward >= 0.0f ? 0.0f : kPi);
        move = forward >= 0.0f ? kWalkForward : kWalkBackward;
    }
    *angle = Wrap(*angle);
    const float speed = std::sqrt(speedSq);
    const SoldierAnimation* walk = lowerOf(move);
    // Relies on the move numbering: the run of a direction directly follows its walk.
    const SoldierAnimation* run = lowerOf(move + 1);
    // Runs above the midpoint of the two root speeds: with a walk of 1.5 and a run of 6, from 3.75
    // m/s. Without a walk the run is used at any speed.
    if (walk == nullptr || (run != nullptr && walk != nullptr && speed > 0.5f * (std::fabs(walk->ForwardSpeed()) + std::fabs(walk->SideSpeed()) + std::fabs(run->ForwardSpeed()) + std::fabs(run->SideSpeed()))))
        ++move;
    const SoldierAnimation* chosen = lowerOf(move);
    float natural = 0.0f;
    if (chosen != nullptr) {
        // Backward and rightward root speeds are negative, so they are negated to compare with a
        // plain speed. The comparisons depend on the move order: forward, backward, right, left.
        if (move <= kRunBackward) natural = move >= kWalkBackward ? -chosen->ForwardSpeed() : chosen->ForwardSpeed();
        else natural = move <= kRunRight ? -chosen->SideSpeed() : chosen->SideSpeed();
    }
    // Going faster than the limit and than 1.5 times the animation can show is tolerated for 5 m,
    // measured by distance; then the legs give up running. Any slower frame starts the distance
    // again.
    if (speed > limit && speed > 1.5f * natural && move_ >= kWalkForward && move_ <= kRunLeft) {
        overspeedDistance_ += step * speed;
        if (overspeedDistance_ > 5.0f) return kOverspeedMove;
    } else {
        overspeedDistance_ = 0.0f;
    }
    // An unmeasured animation plays at its own rate.
    *rate = natural > 0.0f ? 0.05f + 0.95f * speed / natural : 1.0f;
    return move;
}

// The update without a special: selects the move, lets actions, combos and hits override parts of
// it, plays and blends both halves, and finally settles the root yaw and the move for the next
// frame.
void SoldierAnimator::MovementBlend(float step, const Animation* hit, float hitWeight) {
    const bool seatedVisible = IsState(lastState_, SoldierState::SeatedVisible);
    float side = 0.0f, forward = 0.0f;
    SpeedsInFrame(stateStep_, &side, &forward);
    float angle = 0.0f, rate = 1.0f;
    int32_t move = move_;
    if (seatedVisible) {
        // Visible seated soldiers take their legs from the seat animation, so neither a leg yaw
        // nor a move from the vehicle's speed may apply.
        rootYaw_ = 0.0f;
        if (move > 2) move = 0;
    } else {
        const int32_t selected = SelectMove(side, forward, step, &angle, &rate);
        if (selected == kOverspeedMove) {
            move = kOverspeedMove;
        } else if (selected == 0) {
            // Idle: an idle variant or a turn already playing goes on.
            move = move_ < kWalkForward ? move_ : 0;
        } else {
            move = selected;
        }
        if (move >= kWalkForward && move <= kRunLeft && IsLocalFirstPerson()) rate *= 0.45f;
    }
    const bool idle = move < kWalkForward || move == kOverspeedMove;
    const bool alert = IsAlert() && BankHasAlert();
    if (!seatedVisible && move < kWalkForward) {
        // The legs stay put while the body turns.
        const Vector3& f = world_.Row(2);
        // The old facing seen in the new body frame is the body's turn reversed. Adding it to the
        // root yaw keeps the feet pointing where they did in the world.
        const float turned = std::atan2(Dot(previousForward_, world_.Row(0)), Dot(previousForward_, f));
        if (std::isfinite(turned)) rootYaw_ = Wrap(rootYaw_ + turned);
        if (move <= 2) {
            // How far the body may twist over still feet, in degrees, before a turning step
            // starts; a turn already playing is not started again.
            const float right = posture_ == kProne ? 27.0f : 22.5f;
            const float left = posture_ == kProne ? -27.0f : -40.5f;
            const float degrees = rootYaw_ * 180.0f / kPi;
            if (degrees > right) {
                move = kTurnRight;
                const SoldierAnimation* t = GetMoveAnimationLower(kTurnRight, posture_, bank_, alert);
                const float length = t != nullptr ? t->Length() : 0.0f;
                // The turn overshoots by 0.2 rad. A yaw of 0.4 gives -0.6, which over an animation
                // of 0.5 s is -1.2 rad/s and ends at -0.2. Without an animation the whole turn is
                // made at once.
                const float turn = -(rootYaw_ + 0.2f);
                if (length > 0.0f) turnRate_ = turn / length; else { rootYaw_ += turn; move = 0; }
            } else if (degrees < left) {
                move = kTurnLeft;
                const SoldierAnimation* t = GetMoveAnimationLower(kTurnLeft, posture_, bank_, alert);
                const float length = t != nullptr ? t->Length() : 0.0f;
                const float turn = 0.2f - rootYaw_;
                if (length > 0.0f) turnRate_ = turn / length; else { rootYaw_ += turn; move = 0; }
            }
        }
    }
    // Upper body.
    const bool comboMode = actionMode_ == kComboMode;
    const SoldierAnimation* upper = nullptr;
    const SoldierAnimation* action = comboMode ? ComboUpper() : ActionUpper();
    if (action != nullptr) {
        upper = action;
        // Idle variants give way to plain idle while an action plays, except for the crouched
        // look-around.
        if (move <= 2 && !(posture_ == kCrouch && move == kIdleLookAround)) move = move == kTurnLeft || move == kTurnRight ? move : 0;
    } else {
        upper = GetMoveAnimation(move == kOverspeedMove ? 0 : move, posture_, bank_, alert);
    }
    // Overspeed has no entry in the move table; both halves borrow the hard landing instead.
    if (move == kOverspeedMove) upper = GetBasicAnimation(kLandHard, bank_);
    // Lower body.
    const SoldierAnimation* lower = nullptr;
    bool lowerAction = false;
    if ((flags_ & kFlagPending) != 0) {
        if (comboMode) {
            const SoldierAnimation* comboLower = ComboLower();
            bool follows = (flags_ & kFlagComboLegs) != 0;
            // Combo legs may also be used unasked if they match the real movement: legs made for
            // 2.0 m/s forward fit a soldier at 2.2, as the difference stays within 0.3.
            if (!follows && comboLower != nullptr && stateStep_ > 0.0f) {
                const float dv = std::hypot(side - comboLower->SideSpeed(), forward - comboLower->ForwardSpeed());
                follows = dv <= 0.3f;
            }
            if (follows && comboLower != nullptr) lower = comboLower;
        } else if ((flags_ & kFlagComboLegs) != 0 || (idle && !(posture_ == kCrouch && move == kIdleLookAround))) {
            lower = ActionLower();
        }
        lowerAction = lower != nullptr;
        if (lowerAction && (flags_ & kFlagComboLegs) != 0) move = 0;
    }
    if (!lowerAction) {
        // Once the legs have been refused, the claim lapses, so they cannot jump into the middle
        // of the action when the soldier stops.
        flags_ &= static_cast<uint16_t>(~kFlagPending);
        lower = move == kOverspeedMove ? GetBasicAnimationLower(kLandHard, bank_)
                                       : GetMoveAnimationLower(move, posture_, bank_, alert);
    }
    const float actionStep = actionScale_ * step;
    if (seatedVisible && seatAnimation_ != 0) {
        PlayRaw(false, FindDefaultAnimation(seatAnimation_), step);
    } else {
        const bool starting = lower != lowerCurrent_;
        Play(false, lower, lowerAction ? actionStep : step * (move >= kWalkForward && move <= kRunLeft ? rate : 1.0f));
        // The entry was started at a common position; a random one after a reset keeps a group
        // that appears together from moving in unison.
        if (starting && (flags_ & kFlagReset) != 0 && idle && lower != nullptr && lowerChannel_.GetAnimation() != nullptr)
            lowerChannel_.SetPosition(RandomFloat());   // idle soldiers out of step
    }
    lowerRate_ = move >= kWalkForward && move <= kRunLeft ? rate : 1.0f;
    // Played after the legs, so a matching upper entry can take over their position.
    Play(true, upper, action != nullptr ? actionStep : step);
    if (action != nullptr && ChannelFinished(true)) {
        if (comboMode) {
            comboCurrent_ = comboNext_;
            comboNext_ = kNoSoldierSlot;
        } else {
            actionMode_ = kNoAction;
        }
    }
    // Pose: the lower body, the hit on the legs, the upper body, the hit on it.
    BlendChannel(false, lowerMask_);
    // The hit is layered after each half, or the base animation would cover it. Legs take it only
    // while idle and not prone, at the animation's first frame; the upper body runs through it as
    // the fade drops, so a fade of 0.6 shows position 0.4.
    if (hit != nullptr && hitWeight > 0.0f) {
        AnimationChannel32 hitChannel;
        hitChannel.SetTarget(&matrices_);
        hitChannel.Play(hit, 30.0f);
        if (!lowerAction && move <= 2 && posture_ != kProne) pose_.BlendChannelMasked(hitChannel, lowerMask_, hitWeight);
        BlendChannel(true, upperMask_);
        if (posture_ != kProne) {
            hitChannel.SetPosition(1.0f - Clamp(hitFade_, 0.0f, 1.0f));
            pose_.BlendChannelMasked(hitChannel, upperMask_, hitWeight);
        }
        hitChannel.Reset();
    } else {
        BlendChannel(true, upperMask_);
    }
    // Root yaw.
    if (!seatedVisible) {
        if (!idle || lowerAction) {
            TurnRootYaw(step, angle);
            turnRate_ = 0.0f;
            crouchIdleTime_ = 0.0f;
        } else if (move == kTurnLeft || move == kTurnRight) {
            rootYaw_ = Wrap(rootYaw_ + turnRate_ * step);
            previousForward_ = world_.Row(2);
            if (ChannelFinished(false) || lowerCurrent_ == nullptr) {
                // Lets the following idle start at its beginning rather than at a position taken
                // from another animation.
                flags_ |= kFlagRestartLower;
                move = 0;
                turnRate_ = 0.0f;
            }
        } else {
            previousForward_ = world_.Row(2);
            if (move > 0 && move <= 2 && ChannelFinished(false)) move = 0;
            if (posture_ == kCrouch && action == nullptr && move != kIdleLookAround) {
                crouchIdleTime_ += step;
                if (crouchIdleTime_ > 1.0f) {
                    // Kept at one second, so after a look-around ends the next can begin without a
                    // new wait, until movement or a change of posture clears the time.
                    crouchIdleTime_ = 1.0f;
                    move = kIdleLookAround;
                }
            }
        }
    }
    move_ = move;
}

// ---- aim ----

void SoldierAnimator::Aim(float step) {
    const AnimSkeleton* skeleton = matrices_.GetSkeleton();
    if (skeleton == nullptr) return;
    const uint16_t mode = flags_ & 7u;
    const uint16_t changing = (flags_ >> 4) & 3u;
    // Progress of a change between aim modes, timed by the upper channel's blend. At 1 the change
    // bits are cleared, and from then on the current mode has full weight.
    float f = aimTransitionTime_ > 0.0f ? upperElapsed_ / aimTransitionTime_ : 1.0f;
    if (f >= 1.0f) {
        f = 1.0f;
        flags_ &= static_cast<uint16_t>(~0x30u);
    }
    auto weightOf = [&](uint16_t m) {
        // In a change from 1 to 2 at f = 0.25, mode 2 weighs 0.25 and mode 1 weighs 0.75. A full
        // body animation skips this and gets no aim.
        if ((mode & 3u) == m) return changing != 0 ? f : 1.0f;
        if ((changing & m) != 0) return 1.0f - f;
        return 0.0f;
    };
    const float w1 = mode == 4 ? 0.0f : weightOf(1), w2 = mode == 4 ? 0.0f : weightOf(2);
    float pitchLimit = 1.0995574f, yawLimit = 0.62831855f;
    const float yawTarget = std::atan2(Dot(aimDirection_, world_.Row(0)), Dot(aimDirection_, world_.Row(2)));
    // Aiming up gives a negative pitch. The clamp guards the arc sine against rounding slightly
    // past 1, which would produce NaN.
    const float pitchTarget = -std::asin(Clamp(Dot(aimDirection_, world_.Row(1)), -1.0f, 1.0f));
    // The bones are in model space: its up and side axes.
    const Vector3 up(0.0f, 1.0f, 0.0f), side(1.0f, 0.0f, 0.0f);
    if (!std::isfinite(yawTarget) || !std::isfinite(pitchTarget)) return;
    // The torso may turn at most 36 degrees from the legs; a target 60 degrees off is followed to
    // 36. Pitch is limited to 63 degrees.
    const float yaw = rootYaw_ + Clamp(Wrap(yawTarget - rootYaw_), -yawLimit, yawLimit);
    float pitch = Clamp(pitchTarget, -pitchLimit, pitchLimit);
    const float s = 4.5f * step;
    // Closes 4.5 times the step of the remaining angle, 15 percent at 30 frames a second. Visible
    // seated soldiers, and steps too long to ease, take the target directly.
    if (s < 1.0f && !IsState(lastState_, SoldierState::SeatedVisible)) {
        aimYaw_ += s * Wrap(yaw - aimYaw_);
        aimPitch_ += s * (pitch - aimPitch_);
    } else {
        aimYaw_ = yaw;
        aimPitch_ = pitch;
    }
    if (posture_ == kProne && aimPitch_ < 0.0f) aimPitch_ = 0.0f;
    // One bone's part in the aim: the fraction of the twist and pitch it takes, scaled by its
    // mode's weight.
    struct Share {
        uint32_t bone;
        float share;
        float weight;
    };
    Share shares[3];
    int n = 0;
    // Mode 2 spreads the full angle over its bones, in fractions that add up to 1 on either
    // skeleton; mode 1 applies 0.625 in total. Mode 1 is considered only when mode 2 has no
    // weight.
    if (w2 > 0.0f) {
        if (skeleton->FindJoint(0x5DE52389u) >= 0) {
            shares[n++] = {0x5DE52389u, 0.125f, w2};
            shares[n++] = {0x8C1C9BBAu, 0.375f, w2};
            shares[n++] = {0xE5B51072u, 0.5f, w2};
        } else {
            shares[n++] = {0x93E93819u, 0.5f, w2};
            shares[n++] = {0xE5B51072u, 0.5f, w2};
        }
    } else if (w1 > 0.0f) {
        if (skeleton->FindJoint(0xD2AFB28Au) >= 0) {
            shares[n++] = {0xD2AFB28Au, 0.25f, w1};
            shares[n++] = {0x8AFDF5E4u, 0.375f, w1};
        } else {
            shares[n++] = {0x8AFDF5E4u, 0.625f, w1};
        }
    }
    const float twist = Wrap(aimYaw_ - rootYaw_);
    for (int i = 0; i < n; ++i) {
        const int j = skeleton->FindJoint(shares[i].bone);
        // The root and joints beyond the 32 matrices are skipped, and the skipped bone's fraction
        // is not given to the others.
        if (j <= 0 || j >= 32) continue;
        const float a = twist * shares[i].share * shares[i].weight, b = aimPitch_ * shares[i].share * shares[i].weight;
        Matrix4& m = matrices_.GetMatrix(j);
        // The turn is made about the bone's own position: moved to the origin, yawed, pitched
        // about the already yawed side axis, and moved back. Without the two translations the bone
        // would swing around the model's origin.
        const Vector3 at = m.Row(3);
        Matrix4 turnYaw, turnPitch, about, back, t1, t2, t3;
        D3DXMatrixRotationAxis(&turnYaw, &up, a);
        Vector3 turnedSide;
        D3DXVec3TransformNormal(&turnedSide, &side, &turnYaw);
        D3DXMatrixRotationAxis(&turnPitch, &turnedSide, b);
        D3DXMatrixTranslation(&about, -at.x, -at.y, -at.z);
        D3DXMatrixTranslation(&back, at.x, at.y, at.z);
        D3DXMatrixMultiply(&t1, &m, &about);
        D3DXMatrixMultiply(&t2, &t1, &turnYaw);
        D3DXMatrixMultiply(&t3, &t2, &turnPitch);
        D3DXMatrixMultiply(&m, &t3, &back);
        // The bone's descendants follow it.
        uint32_t dirty = 0;
        // Marks joints whose parent chain passes through this bone. A second loop covers lower
        // indices, so no joint order is assumed. The bone itself stays unmarked, and the
        // recomputation happens before the next bone, which must start from its moved position.
        for (int k = j + 1; k < skeleton->GetJointCount() && k < 32; ++k)
            for (int p = skeleton->GetJoint(k).parent; p >= 0; p = skeleton->GetJoint(p).parent)
                if (p == j) {
                    dirty |= 1u << k;
                    break;
                }
        for (int k = 1; k < skeleton->GetJointCount() && k < j; ++k)
            for (int p = skeleton->GetJoint(k).parent; p >= 0; p = skeleton->GetJoint(p).parent)
                if (p == j) {
                    dirty |= 1u << k;
                    break;
                }
        if (dirty != 0) matrices_.ComputeDirty(Matrix4::Identity(), &dirty);
    }
}

// ---- Update ----

void SoldierAnimator::CopyInto(BoneMatrixTable* table) {
    if (table != nullptr && matrices_.GetSkeleton() != nullptr) table->AddBones(matrices_);
}

// Advances the soldier by one frame and adds its bones to the table; a null table still advances
// it. Calls repeated within a frame copy the finished pose, so several views can draw the soldier
// without speeding it up.
void SoldierAnimator::Update(BoneMatrixTable* table) {
    // After the end of a mission outside the network time stands still, but the pose is still
    // produced.
    float step = IsMissionOver() && !IsNetworkGame() ? 0.0f : GetFrameStep();
    if (!std::isfinite(step) || step < 0.0f) step = 0.0f;
    const uint32_t frame = GetFrameNumber();
    if (frame == lastFrame_) {
        CopyInto(table);
        return;
    }
    // More than 5 frames without an update means the old pose is stale. The reset makes blends
    // snap and lets SetState accept a jump in position.
    if (frame - lastFrame_ > 5) {
        flags_ |= kFlagReset;
        lowerFraction_ = upperFraction_ = 0.0f;
    }
    lastFrame_ = frame;
    if (IsNetworkGame() && !IsNetParticipant()) {
        const uint32_t tick = GetNetTickCounter();
        // A network game's non-participant moves once per network tick. Frames in between save
        // their time: two skipped frames of 0.01 s add 0.02 s to the next real step.
        if (tick == lastNetTick_) {
            skippedTime_ += step;
            CopyInto(table);
            return;
        }
        lastNetTick_ = tick;
        step += skippedTime_;
        skippedTime_ = 0.0f;
    }
    if (matrices_.GetSkeleton() == nullptr) return;
    // The hit overlay.
    const Animation* hit = nullptr;
    float hitWeight = 0.0f;
    if (hitFade_ > 0.0f) {
        hit = hitAnimation_;
        // The weight is taken before the fade drops, so a new hit shows at its full 0.5 at least
        // once, even in a long frame.
        hitWeight = hitWeight_ * std::fmin(hitFade_, 1.0f);
        hitFade_ = std::fmax(0.0f, hitFade_ - 8.0f * step);
    }
    // Seated and combo states with their own animation.
    if ((IsState(lastState_, SoldierState::Seated) || IsState(lastState_, SoldierState::Combo)) && seatAnimation_ != 0) {
        const Animation* seat = FindDefaultAnimation(seatAnimation_);
        if (seat != nullptr) {
            PlayRaw(false, seat, step);
            PlayRaw(true, seat, step);
            if (seatFrameA_ >= 0.0f) {
                // The caller sets the pose here: the first frame covers the whole body, and the
                // second is blended over it when both its frame and its weight are given.
                lowerChannel_.SetFrame(seatFrameA_);
                pose_.SampleChannel(lowerChannel_, false);
                if (seatFrameB_ >= 0.0f && seatBlend_ > 0.0f) {
                    lowerChannel_.SetFrame(seatFrameB_);
                    pose_.BlendChannel(lowerChannel_, seatBlend_);
                }
            } else {
                pose_.SampleChannel(lowerChannel_, false);
            }
            if (!IsState(lastState_, SoldierState::Combo) && hit != nullptr && hitWeight > 0.0f) {
                AnimationChannel32 hitChannel;
                hitChannel.SetTarget(&matrices_);
                hitChannel.Play(hit, 30.0f);
                pose_.BlendChannelMasked(hitChannel, upperMask_, hitWeight);
                hitChannel.Reset();
            }
            matrices_.Compute(Matrix4::Identity());
            CopyInto(table);
            flags_ &= static_cast<uint16_t>(~kFlagReset);
            return;
        }
    }
    TouchSoldierAnimator(this);
    float side = 0.0f, forward = 0.0f;
    SpeedsInFrame(stateStep_, &side, &forward);
    const float horizontal = std::sqrt(side * side + forward * forward);
    const bool resetting = (flags_ & kFlagReset) != 0;
    const bool fallingState = IsState(lastState_, SoldierState::Fall);
    spinning_ = false;
    pose_.SetBindPose();
    switch (special_) {
    case kSprint: {
        const SoldierAnimation* sprint = GetBasicAnimationLower(kSprint, bank_);
        // Matches the stride to the ground speed: 6 m/s with an animation made for 7.5 plays at
        // 0.8. An unmeasured sprint plays at its own rate.
        float rate = sprint != nullptr && sprint->ForwardSpeed() > 0.0f ? horizontal / sprint->ForwardSpeed() : 1.0f;
        if (IsLocalFirstPerson()) rate *= 0.45f;
        PlaySpecial(step, rate, kSprint, std::atan2(side, forward), false);
        move_ = 6;
        lowerRate_ = rate;
        break;
    }
    case kJump:
    case kJumpForward:
    case kJumpBackward:
    case kJumpLeft:
    case kJumpRight: {
        const SoldierAnimation* jump = GetBasicAnimationLower(special_, bank_);
        const float length = jump != nullptr && jump->Frames() > 1 ? jump->Length() : 0.3f;
        const bool comboDue = actionMode_ == kComboMode && comboCurrent_ < kSoldierSlots;
        // A jump becomes a fall once its animation's length has passed, with 0.3 s assumed for one
        // that is missing or has a single frame. A combo in the air holds the jump until it is
        // over.
        if (specialTime_ > length && !comboDue) {
            special_ = kFall;
            specialTime_ = 0.0f;
        }
        PlaySpecial(step, 1.0f, special_, rootYaw_, false);
        break;
    }
    case kLandSoft: {
        // The target is 0.9 of the present yaw, so the legs straighten gently: at 30 frames a
        // second the yaw loses about 2.5 percent per frame.
        const bool done = PlaySpecial(step, 1.0f, kLandSoft, 0.9f * rootYaw_, true);
        const bool input = soldier_ != nullptr &&
                           (std::fabs(soldier_->GetInputValue(0)) > 0.0f || std::fabs(soldier_->GetInputValue(1)) > 0.0f);
        // Movement input or combo legs cut the soft landing short, but not in its first update, so
        // it shows for at least one frame.
        if (done || (specialTime_ > 0.0f && ((flags_ & kFlagComboLegs) != 0 || input))) special_ = kNoSpecial;
        break;
    }
    case kLandHard: {
        const bool done = PlaySpecial(step, 1.0f, kLandHard, 0.9f * rootYaw_, false);
        // The hard landing holds for 0.5 s before movement or combo legs may end it.
        if (done || (specialTime_ > 0.5f && ((flags_ & kFlagComboLegs) != 0 || horizontal > 0.3f))) special_ = kNoSpecial;
        break;
    }
    case kFall:
        PlaySpecial(step, 1.0f, kFall, rootYaw_, false);
        if (fallingState && specialTime_ > 3.0f) special_ = kThrownFlail;
        break;
    case kThrownFlail:
        spinning_ = !fallingState;
        PlaySpecial(step, 1.0f, kThrownFlail, rootYaw_, false);
        break;
    case kThrownFlyingFront:
    case kThrownFlyingBack:
    case kThrownFlyingLeft:
    case kThrownFlyingRight:
        spinning_ = true;
        // For the first 0.3 s the direction is chosen anew each update, so the pose follows the
        // throw as it develops; after that the soldier flails.
        if (specialTime_ < 0.3f) special_ = FlyingSpecial(); else special_ = kThrownFlail;
        PlaySpecial(step, 1.0f, special_, rootYaw_, false);
        break;
    case kThrownTumbleFront:
    case kThrownTumbleBack: {
        float rate = 1.0f;
        if (!IsState(lastState_, SoldierState::AirTumble)) {
            const float f = Dot(displacement_, world_.Row(2)), s = Dot(displacement_, world_.Row(0));
            if (std::fabs(f) > 0.05f || std::fabs(s) > 0.05f) {
                float yaw = std::atan2(s, f);
                if (special_ == kThrownTumbleBack) yaw -= kPi;
                rootYaw_ = Wrap(yaw);
            }
            // On the ground the roll follows the speed: full rate at 10 m/s, half at 5.
            rate = horizontal / 10.0f;
            if (!(step > 0.0f)) break;
        } else if (Dot(displacement_, displacement_) > 0.01f) {
            float yaw = std::atan2(Dot(displacement_, world_.Row(0)), Dot(displacement_, world_.Row(2)));
            if (special_ == kThrownTumbleBack) yaw -= kPi;
            rootYaw_ = Wrap(yaw);
        }
        PlaySpecial(step, rate, special_, rootYaw_, false);
        break;
    }
    case kStandGetUpFront:
    case kStandGetUpBack:
    case kProneGetUpStand:
    case kCrouchGetDownProne:
    case kProneGetUpCrouch: {
        const bool done = PlaySpecial(step, 1.0f, special_, 0.9f * rootYaw_, false);
        // Walking away ends a get-up after 0.3 s instead of letting the soldier slide through the
        // rest of it.
        if (done || (specialTime_ > 0.3f && horizontal > 0.3f)) {
            special_ = kNoSpecial;
            if (posture_ == kCrouch) crouchIdleTime_ = 0.0f;
        }
        break;
    }
    case kDiveForward:
        PlaySpecial(step, 1.0f, kDiveForward, std::atan2(side, forward), false);
        break;
    case kJetpackHover:
        PlaySpecial(step, 1.0f, kJetpackHover, rootYaw_, true);
        break;
    case kStandHitFront:
    case kStandHitBack:
    case kStandHitLeft:
    case kStandHitRight:
    case 38:
        break;
    case kNoSpecial:
        MovementBlend(step, hit, hitWeight);
        break;
    default:
        // Deaths and rest poses land here. After a reset they jump 2 s ahead, so a body that comes
        // into view is already down and does not fall again.
        PlaySpecial(resetting ? 2.0f : step, 1.0f, special_, rootYaw_, false);
        break;
    }
    if (special_ != kNoSpecial && special_ != kSprint) move_ = 0;
    // The order is fixed: root and spin alter the joint keys, Compute turns the keys into
    // matrices, Aim alters those matrices, and the copy takes the result. Computing after Aim
    // would discard the aim.
    WriteRootAndSpin();
    matrices_.Compute(Matrix4::Identity());
    Aim(step);
    CopyInto(table);
    flags_ &= static_cast<uint16_t>(~kFlagReset);
    // Counted after the special was played, so a newly started one sees 0 in its first update.
    specialTime_ += step;
    if (spinning_) {
        // Keeps the angle from 0 up to a full turn for either spin direction, as SetState compares
        // it with pi and WriteRootAndSpin treats 0 as no spin.
        spinAngle_ = std::fmod(spinAngle_ + spinRate_ * step, kTwoPi);
        if (spinAngle_ < 0.0f) spinAngle_ += kTwoPi;
    } else {
        spinAngle_ = 0.0f;
    }
}
