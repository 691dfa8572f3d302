/*
 * Runs a cannon's firing cycle: an optional wind-up, a salvo of steps, an interval, then another
 * cycle or a wind-down. BeginFire loads the salvo and timers, UpdateFire spends the frame's time
 * on them and calls FireShot, and IsFireFinished, which also changes state, starts the wind-down.
 * windTimer_ serves both wind directions, and the trigger flag tells which one is running. timer_
 * and duration_ are shared too: they time the charge first and the firing cycle after it.
 * WriteNetState and ReadNetState must handle the same fields in the same order.
 */
#include "Source/weapons/WeaponCannon.h"

#include <algorithm>
#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AiFireServices.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/weapons/AmmoCounter.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "Source/weapons/WeaponNetBits.h"

namespace {

// Passes end when less than this remains of the frame.
constexpr float kMinPassTime = 1.0f / 32768.0f;
constexpr float kScopedZoom = 6.0f;

// The AI aim error of a scoped weapon by the squared distance to its target.
float ScopedAimError(float d2) {
    // The limits are squares of 20, 40, 60, 80, 100 and 120 units, which saves a square root. A
    // band's error times its outer distance is about 2 units (20 x 0.0997, 100 x 0.02), so the
    // miss stays of similar size at range. A target 30 units away has d2 = 900 and gets 0.0499.
    static constexpr float kBands[][2] = {{400.0f, 0.0997f},   {1600.0f, 0.0499f}, {3600.0f, 0.0333f},
                                          {6400.0f, 0.025f},   {10000.0f, 0.02f},  {14400.0f, 0.0167f}};
    for (const auto& b : kBands)
        if (d2 < b[0]) return b[1];
    // At 120 units or more the error stops shrinking.
    return 0.0143f;
}

// Bit 0 is the button being down; bit 1 set with bit 0 clear is what counts as a release. A
// missing word is neither released nor down.
bool Released(const uint32_t* word) { return word != nullptr && (*word & 3u) == 2u; }
bool Down(const uint32_t* word) { return word != nullptr && (*word & 1u) != 0; }

// Fades: in over t (full at once for t <= 0), out over t (false: the voice stops).
float FadeIn(float gain, float full, float r, float t) {
    // The step is a share of the full gain: with full 0.8, t 0.5 and r 0.1 the gain rises by 0.16.
    // The t test comes first, so there is no division by 0.
    return t <= 0.0f ? full : std::clamp(gain + full * r / t, 0.0f, full);
}
bool FadeOut(float& gain, float full, float r, float t) {
    // With t <= 0 the value is forced negative so that the next line reports the end. On false the
    // gain keeps its old value, and the caller stops the voice.
    const float g = t > 0.0f ? gain - full * r / t : -1.0f;
    if (g < 0.0f || t <= 0.0f || std::min(g, full) == 0.0f) return false;
    gain = std::min(g, full);
    return true;
}

}  // namespace

WeaponCannon::WeaponCannon(WeaponCannonClass* cls, const WeaponDesc& desc) : Weapon(cls, desc) {
    // A player's weapon starts below zero. The spread getters count only recoil above zero, so the
    // first steps add nothing: with a floor of 0.02 and 0.01 per step, two steps bring it to 0 and
    // the third to 0.01. Other owners start at 0 and lose accuracy from the first step on.
    recoil_ = OwnerHasPlayerIndex() ? -cls->spreadFloor : 0.0f;
}

WeaponCannon::~WeaponCannon() { StopVoices(); }

const WeaponCannonClass* WeaponCannon::GetCannonClass() const {
    return static_cast<const WeaponCannonClass*>(weaponClass_);
}

void WeaponCannon::StopVoices() {
    spinVoice_.Stop();
    windLoopVoice_.Stop();
    windDownVoice_.Stop();
}

// A class without an energy cost is never held back by an empty bar, nor is an owner without a
// bar.
bool WeaponCannon::OwnerEnergyDepleted() const {
    EnergyBar* bar = owner_ != nullptr ? owner_->GetEnergyBar() : nullptr;
    return bar != nullptr && bar->IsDepleted() && weaponClass_ != nullptr && weaponClass_->energyCost > 0.0f;
}

bool WeaponCannon::Run(float dt) {
    if (weaponClass_ == nullptr) return true;
    const WeaponCannonClass* c = GetCannonClass();
    if (OwnerHasPlayerIndex()) NetBumpActivity();
    // The voices follow the owner's own position and velocity (members that outlive its weapons).
    const GameObject* ownerEntity = GetOwner() != nullptr ? GetOwner()->GetEntity() : nullptr;
    const Vector3* at = ownerEntity != nullptr ? &ownerEntity->GetPosition() : nullptr;
    const Vector3* velocity = ownerEntity != nullptr ? &ownerEntity->GetVelocity() : nullptr;
    if (spinVoice_.IsActive()) spinVoice_.Update(spinVoiceRef_, at, velocity);
    if (windLoopVoice_.IsActive()) windLoopVoice_.Update(windLoopVoiceRef_, at, velocity);
    if (windDownVoice_.IsActive()) windDownVoice_.Update(windDownVoiceRef_, at, velocity);
    // Recoil recovers only outside the wind phases. It falls back to the same floor the
    // constructor set, so a rested player weapon regains its accurate first steps.
    if (windTimer_ <= 0.0f) {
        recoil_ -= c->spreadRecovery * dt;
        recoil_ = std::max(recoil_, OwnerHasPlayerIndex() ? -c->spreadFloor : 0.0f);
    }
    const GameObject* e = owner_ != nullptr ? owner_->GetEntity() : nullptr;
    // The voices have no end of their own tied to the owner, so they are cut here once its entity
    // is gone, not alive or without health.
    if (e == nullptr || (e->GetDamageFlags() & Damageable::kFlagAlive) == 0 || e->GetHealth() <= 0.0f) StopVoices();
    return Weapon::Run(dt);
}

// ---------------------------------------------------------------------------
// Spread

void WeaponCannon::SetOwnerPosture(int32_t posture, float stateTime, bool inputIgnored, bool zoomed,
                                   const float localVelocity[3]) {
    // Picks the spread for the stance: the row is the posture (an unknown one uses row 0), column
    // 0 is standing still, 1 is moving and 2 is zoomed.
    const WeaponCannonClass* c = GetCannonClass();
    if (c != nullptr) {
        const int p = posture >= 0 && posture < 3 ? posture : 0;
        const float x = c->postureSpread[p][zoomed ? 2 : 0];
        // The stronger of the two movement axes blends towards the moving value. With 0.01 still
        // and 0.03 moving, an axis at 0.5 gives 0.02; a zoomed weapon blends from its zoomed value
        // in the same way.
        const float m = owner_ != nullptr ? std::max(std::fabs(owner_->GetStrafeAxis()), std::fabs(owner_->GetForwardAxis()))
                                          : 0.0f;
        postureSpread_ = x + (c->postureSpread[p][1] - x) * m;
    }
    Weapon::SetOwnerPosture(posture, stateTime, inputIgnored, zoomed, localVelocity);
}

float WeaponCannon::GetPitchSpread() const {
    const WeaponCannonClass* c = GetCannonClass();
    return c != nullptr ? c->pitchSpread + postureSpread_ + std::max(recoil_, 0.0f) : 0.0f;
}

float WeaponCannon::GetYawSpread() const {
    const WeaponCannonClass* c = GetCannonClass();
    if (c == nullptr) return 0.0f;
    float base = c->yawSpread;
    // Only a precision class with a long zoom, no yaw spread of its own and an owner that is not a
    // player gets the distance-based error. Without a unit controller, a target or an entity the
    // base stays 0.
    if (c->yawSpread == 0.0f && !OwnerHasPlayerIndex() && c->IsPrecision() && c->zoomMax >= kScopedZoom && owner_ != nullptr) {
        const UnitController* unit = UnitController::Cast(owner_->GetController());
        GameObject* target = unit != nullptr ? const_cast<UnitController*>(unit)->GetControl().GetTarget() : nullptr;
        const GameObject* self = owner_->GetEntity();
        if (target != nullptr && self != nullptr) {
            const Vector3 d = target->GetPosition() - self->GetPosition();
            base = aiAimErrorScale_ * ScopedAimError(D3DXVec3LengthSq(&d));
        }
    }
    return base + postureSpread_ + std::max(recoil_, 0.0f);
}

void WeaponCannon::GrowRecoil() {
    const WeaponCannonClass* c = GetCannonClass();
    // The scale changes how fast the spread grows, not how far: the cap is applied after it.
    recoil_ = std::min(recoil_ + c->spreadPerStep * spreadGainScale_, c->spreadCap);
    ++recoilSteps_;
}

// ---------------------------------------------------------------------------
// The cycle's tests

bool WeaponCannon::CanFire() const {
    // An empty energy bar or overheating blocks both ways of firing. A class with a charge time
    // fires when the button is let go; the others fire for as long as it is down, which is what
    // keeps UpdateFire repeating cycles.
    if (fireButton_ == nullptr || OwnerEnergyDepleted() || IsOverheated()) return false;
    const WeaponCannonClass* c = GetCannonClass();
    if (c != nullptr && c->chargeTime > 0.0f) return Released(fireButton_);
    return Down(fireButton_);
}

bool WeaponCannon::CanCharge() const {
    const WeaponCannonClass* c = GetCannonClass();
    // The counterpart of CanFire for charging classes: holding the button charges, letting go
    // fires. The two cannot both be true for one button word.
    return fireButton_ != nullptr && c != nullptr && c->chargeTime > 0.0f && Down(fireButton_);
}

bool WeaponCannon::IsOutOfAmmo() const { return OwnerEnergyDepleted() || Weapon::IsOutOfAmmo(); }

bool WeaponCannon::IsMidSalvo() const {
    if (state_ != kStateFiring && state_ != kStateFiringSingle) return false;
    // True while steps remain, or while the cycle would still be running after one more simulation
    // step.
    return salvoLeft_ >= 1 || duration_ > timer_ + GetSimDt();
}

void WeaponCannon::BeginWaitForAmmo() {
    Weapon::BeginWaitForAmmo();
    const WeaponCannonClass* c = GetCannonClass();
    duration_ = AIRandomRange(c->shotIntervalMin, c->shotIntervalMax);
}

void WeaponCannon::BeginCharge() {
    // The charge borrows the cycle's timer. BeginFire turns the time held into charge_, so timer_
    // must keep its value between the two calls.
    timer_ = 0.0f;
    duration_ = GetCannonClass()->chargeTime;
    Weapon::BeginCharge();
}

bool WeaponCannon::UpdateCharge(float dt) {
    // Holding the button past the full charge adds nothing; the timer waits at duration_.
    timer_ = std::min(timer_ + dt, duration_);
    Weapon::UpdateCharge(dt);
    return true;
}

// ---------------------------------------------------------------------------
// Firing

void WeaponCannon::StartVoice(SoundInstance& voice, SoundRef& ref, const SoundRef& sound, bool spin) {
    // A voice already playing is left alone, so UpdateFire can ask for it on each pass without
    // restarting it.
    if (!sound.IsSet() || voice.IsActive()) return;
    // The sound is copied to the weapon's own reference, which Run later hands to the voice's
    // updates and UpdateVoices reads for the full gain and own pitch.
    ref = sound;
    { const Vector3 p = OwnerPosition(), v = OwnerVelocity(); voice.Play(ref, &p, &v); }
    // The voice is told apart by its address; its gain starts at 0 so that the fade-in has
    // something to climb from.
    if (&voice == &spinVoice_) spinGain_ = 0.0f;
    if (&voice == &windLoopVoice_) windLoopGain_ = 0.0f;
    if (&voice == &windDownVoice_) windDownGain_ = 0.0f, windDownPitch_ = ref.GetPitch();
    if (spin) spinPitch_ = GetCannonClass()->spinStartPitch;
}

void WeaponCannon::BeginFire() {
    const WeaponCannonClass* c = GetCannonClass();
    if (IsMultiplayerClient()) NetBumpActivity();
    // The flag is the weapon's own record of the pull, apart from the button word: it stays set
    // through the salvo and interval even if the button is let go, until IsFireFinished or EndFire
    // clears it.
    cannonFlags_ |= kTriggerHeld;
    windTimer_ = c->windUpTime;
    // With a wind-up, the base BeginFire is put off until UpdateFire starts a following cycle;
    // without one it runs at once.
    if (c->windUpTime > 0.0f) StartVoice(spinVoice_, spinVoiceRef_, c->spinSound, true);
    else Weapon::BeginFire();
    // Must come before timer_ is cleared, as timer_ still holds the charging time: 0.6 s of a 2 s
    // charge gives 0.3. A class without charging fires at full charge.
    charge_ = c->chargeTime > 0.0f ? std::clamp(timer_ / c->chargeTime, 0.0f, 1.0f) : 1.0f;
    timer_ = 0.0f;
    // Below 0.01 s (a class without a cycle length) a cycle would take no time.
    duration_ = std::max(AIRandomRange(c->shotIntervalMin, c->shotIntervalMax), kMinCycleLength);
    salvoLeft_ = c->salvoCount;
    salvoDelay_ = c->firstStepDelay;
    if ((c->classFlags & WeaponClassData::kFlag6) != 0) flags_ |= kFlagShotFired;
    // Clears bits 0 and 1 of the button word, so neither Down nor Released holds until the word is
    // written again. One pull thus gives a precision weapon one shot cycle.
    if (c->IsPrecision() && fireButton_ != nullptr)
        *const_cast<uint32_t*>(fireButton_) = (*fireButton_ & 0xE00000FCu) | 0x1Cu;
}

void WeaponCannon::UpdateVoices(float r) {
    const WeaponCannonClass* c = GetCannonClass();
    const bool held = IsTriggerHeld();
    if (spinVoice_.IsActive()) {
        const float full = spinVoiceRef_.GetGain(), own = spinVoiceRef_.GetPitch();
        // Winding up, the pitch slides from the start pitch to the sound's own. With 2 s of
        // wind-up and 0.5 s left, h is 0.75; from 0.4 to 1.0 that gives 0.85. The wind-down below
        // runs the same blend backwards.
        if (held) {
            if (windTimer_ <= 0.0f || c->windUpTime == 0.0f) {
                spinPitch_ = own;
            } else {
                const float h = std::clamp((c->windUpTime - windTimer_) / c->windUpTime, 0.0f, 1.0f);
                spinPitch_ = own * h + c->spinStartPitch * (1.0f - h);
            }
            spinGain_ = FadeIn(spinGain_, full, r, c->spinFadeIn);
        } else {
            if (c->windDownTime != 0.0f) {
                if (windTimer_ <= 0.0f) {
                    spinPitch_ = c->spinStartPitch;
                } else {
                    const float h = std::clamp((c->windDownTime - windTimer_) / c->windDownTime, 0.0f, 1.0f);
                    spinPitch_ = own * (1.0f - h) + c->spinStartPitch * h;
                }
            }
            // The fade waits until the remaining wind time is no longer than the fade itself, so
            // the sound dies away towards the end of the wind-down and not at its start.
            if (windTimer_ <= c->spinFadeOut && !FadeOut(spinGain_, full, r, c->spinFadeOut)) spinVoice_.Stop();
        }
    }
    if (windLoopVoice_.IsActive()) {
        const float full = windLoopVoiceRef_.GetGain();
        // Unlike the spin voice, the loop starts to fade as soon as the trigger flag is cleared.
        if (held) windLoopGain_ = FadeIn(windLoopGain_, full, r, c->windLoopFadeIn);
        else if (!FadeOut(windLoopGain_, full, r, c->windLoopFadeOut)) windLoopVoice_.Stop();
    }
    if (windDownVoice_.IsActive() && !held && c->windDownTime > 0.0f) {
        const float full = windDownVoiceRef_.GetGain(), own = windDownVoiceRef_.GetPitch();
        if (windTimer_ <= 0.0f) {
            windDownPitch_ = c->windDownEndPitch;
        } else {
            const float e = std::clamp((c->windDownTime - windTimer_) / c->windDownTime, 0.0f, 1.0f);
            windDownPitch_ = own * (1.0f - e) + c->windDownEndPitch * e;
        }
        // Fades in through the early part of the wind-down and out through its last
        // windDownFadeOut seconds.
        if (windTimer_ > c->windDownFadeOut) windDownGain_ = FadeIn(windDownGain_, full, r, c->windDownFadeIn);
        else if (!FadeOut(windDownGain_, full, r, c->windDownFadeOut)) windDownVoice_.Stop();
    }
}

bool WeaponCannon::UpdateFire(float dt) {
    const WeaponCannonClass* c = GetCannonClass();
    // Putting the weapon away drops the steps still to come; the interval runs on.
    if (!IsSelected()) salvoLeft_ = 0;
    float r = dt;
    int cycles = 0;
    // One frame can hold several steps and even several cycles, so each pass takes its share of r
    // until the rest is negligible. The result then depends little on the frame rate.
    while (r > kMinPassTime) {
        UpdateVoices(r);
        if (!IsTriggerHeld() && c->windDownTime > 0.0f) StartVoice(windDownVoice_, windDownVoiceRef_, c->windDownSound, false);
        // Wind phase: the rest of the frame goes to it.
        if (windTimer_ > 0.0f) {
            windTimer_ = std::max(windTimer_ - r, 0.0f);
            float length = c->windUpTime;
            if (!IsTriggerHeld()) {
                length = c->windDownTime;
                // Once the trigger flag is cleared no further step may fire, even if the wind-up
                // was broken off with the salvo still loaded.
                salvoLeft_ = 0;
            }
            // Maps the wind's progress onto the cycle timer: with 0.5 s left of a 2 s wind and a
            // duration of 0.4, timer_ becomes 0.3.
            timer_ = length > 0.0f ? std::clamp((length - windTimer_) * duration_ / length, 0.0f, duration_) : duration_;
            break;
        }
        if (IsTriggerHeld() && c->windUpTime > 0.0f) StartVoice(windLoopVoice_, windLoopVoiceRef_, c->windLoopSound, false);
        if (salvoLeft_ > 0) {
            // Fires every step that is due. The delay is added to, not set, so an overrun carries
            // over. With a delay of 0.1, four steps left and 0.25 s of frame, three steps fire and
            // 0.05 s of delay remains. With zero delays the whole salvo fires here at once.
            while (salvoDelay_ <= 0.0f) {
                // The shot that opens a salvo plays no sound at this point; later ones do,
                // provided the class has a delay between steps.
                bool first = salvoLeft_ == c->salvoCount;
                for (int32_t i = 0; i < c->shotsPerStep; ++i) {
                    if ((ammo_ != nullptr && !ammo_->HasAmmoFor(c->ammoPerShot)) ||
                        (heat_ != nullptr && heat_->IsDepleted() && c->heatPerShot > 0.0f)) {
                        // Running dry ends the whole salvo, not just this step. The decrement
                        // below then leaves -1, which is why the tests ask for less than 1 and the
                        // network write clamps at 0.
                        salvoLeft_ = 0;
                        break;
                    }
                    // Ammunition and heat are spent only for a shot that FireShot reports as
                    // fired. The aimer is told of both outcomes.
                    const bool aimed = aimer_ == nullptr || aimer_->CanFire();
                    if (aimed && FireShot()) {
                        if (IsMultiplayerClient()) NetBumpActivity();
                        if (!first && c->stepDelayMin > 0.0f) PlayFireSounds(false);
                        first = false;
                        if (ammo_ != nullptr) ammo_->Consume(c->ammoPerShot);
                        if (heat_ != nullptr) heat_->Consume(c->heatPerShot);
                        if (aimer_ != nullptr) aimer_->AdvanceBarrel(true, &aimer_);
                    } else if (aimer_ != nullptr) {
                        aimer_->AdvanceBarrel(false, &aimer_);
                    }
                }
                GrowRecoil();
                --salvoLeft_;
                salvoDelay_ += AIRandomRange(c->stepDelayMin, c->stepDelayMax);
                if (salvoLeft_ < 1) break;
            }
            // Time spent waiting between steps does not advance timer_, so the interval comes on
            // top of the salvo's length.
            const float t = std::min(r, salvoDelay_);
            salvoDelay_ -= t;
            r -= t;
            continue;
        }
        // Interval phase.
        const float t = std::min(duration_ - timer_, r);
        // Never passes duration_; what is left of the frame stays in r for the next cycle.
        timer_ += t;
        r -= t;
        // A precision weapon stops here and never repeats within a held pull.
        if (timer_ < duration_ || c->IsPrecision()) break;
        // The cap bounds the work of a very long frame: at the shortest cycle of 0.01 s, 64
        // restarts cover 0.64 s.
        if (CanFire() && !IsClipEmpty() && !IsOutOfAmmo() && cycles < kMaxCyclesPerFrame) {
            ++cycles;
            timer_ -= duration_;
            // The base versions are named on purpose-built terms of the cycle: the cannon's own
            // EndFire would stop the voices and clear the trigger flag, and its BeginFire would
            // start the wind-up again.
            Weapon::EndFire();
            Weapon::BeginFire();
            salvoLeft_ = c->salvoCount;
            salvoDelay_ = c->firstStepDelay;
            continue;
        }
        break;
    }
    return true;
}

bool WeaponCannon::IsFireFinished() {
    const WeaponCannonClass* c = GetCannonClass();
    // During a wind phase the firing state is never finished.
    if (windTimer_ > 0.0f) {
        if (CanFire()) return false;
        if (IsTriggerHeld()) {
            cannonFlags_ &= static_cast<uint8_t>(~kTriggerHeld);
            // A wind-up broken off turns into a wind-down of matching depth. With 2 s up, 1 s down
            // and 0.5 s left, the barrel is three quarters up, so 0.75 s of wind-down remain.
            windTimer_ = c->windUpTime > 0.0f ? (c->windUpTime - windTimer_) * c->windDownTime / c->windUpTime : 0.0f;
        }
        return false;
    }
    // The flag is already cleared and no wind time is left, so the wind-down is over.
    if (!IsTriggerHeld()) return true;
    // The last step must be fired and the interval run out before the pull can end. A precision
    // weapon then ends in any case, the others only when they cannot go on firing.
    if (salvoLeft_ < 1 && timer_ >= duration_ && (c->IsPrecision() || !CanFire() || IsClipEmpty() || IsOutOfAmmo())) {
        cannonFlags_ &= static_cast<uint8_t>(~kTriggerHeld);
        windTimer_ = c->windDownTime;
        // Without a wind-down the firing ends in this same call; otherwise it takes until
        // windTimer_ reaches 0.
        return c->windDownTime <= 0.0f;
    }
    return false;
}

void WeaponCannon::EndFire() {
    StopVoices();
    cannonFlags_ &= static_cast<uint8_t>(~kTriggerHeld);
    Weapon::EndFire();
}

Ordnance* WeaponCannon::CreateShot(const OrdnanceDesc& desc) {
    OrdnanceClass* o = weaponClass_ != nullptr ? weaponClass_->ordnanceClass : nullptr;
    return o != nullptr ? o->CreateOrdnance(desc) : nullptr;
}

bool WeaponCannon::FireShot() {
    const WeaponCannonClass* c = GetCannonClass();
    if (c == nullptr || c->ordnanceClass == nullptr) return false;
    Matrix4 frame = Matrix4::Identity();
    if (aimer_ != nullptr) aimer_->GetFiringFrame(&frame);
    float pitch0 = 0.0f, yaw0 = 0.0f;
    if (c->patternCount > 0) {
        // The index outlives a pull, so the pattern goes on where it stopped. It is checked before
        // use because the class may hold fewer pairs than before.
        if (patternIndex_ >= c->patternCount || patternIndex_ < 0) patternIndex_ = 0;
        pitch0 = c->pattern[patternIndex_].pitch;
        yaw0 = c->pattern[patternIndex_].yaw;
        if (++patternIndex_ >= c->patternCount) patternIndex_ = 0;
    }
    RandomGenerator& random = GetAIRandomGenerator();
    // Four draws are taken for each shot, even with no spread. The difference of two draws is as
    // likely to be negative as positive, which centres the spread on the pattern's angles.
    const float r1 = random.NextFloat(), r2 = random.NextFloat(), r3 = random.NextFloat(), r4 = random.NextFloat();
    lastShotPitchSpread_ = GetPitchSpread();
    const float pitch = pitch0 + lastShotPitchSpread_ * (r1 - r2);
    const float yaw = yaw0 + GetYawSpread() * (r3 - r4);
    // Zero angles give (0, 0, 1), straight along the frame's z axis; a positive pitch points down.
    // The vector has length 1, and only the frame's rotation is applied to it, since the start
    // point comes from GetFirePoint.
    const Vector3 local(std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
    Vector3 direction;
    D3DXVec3TransformNormal(&direction, &local, &frame);
    if (EnergyBar* bar = owner_ != nullptr ? owner_->GetEnergyBar() : nullptr) bar->Consume(c->energyCost);

    OrdnanceDesc desc;
    desc.position = GetFirePoint();
    desc.direction = direction;
    desc.charge = charge_;
    FillShotOwner(desc);
    desc.weapon = this;
    lastShotCharge_ = charge_;
    lastShotDirection_ = direction;

    bool alt = false;
    if (c->altOrdnanceEvery != 0 && c->altOrdnanceClass != nullptr) {
        // The counter is tested before it rises, so the first shot has an alternate: with a value
        // of 3 these are shots 1, 4 and 7.
        alt = altShotCounter_ % c->altOrdnanceEvery == 0;
        // 31 bits, as the network carries it: wraps to 0.
        altShotCounter_ = static_cast<int32_t>((static_cast<uint32_t>(altShotCounter_) + 1u) & 0x7FFFFFFFu);
    }
    // A shot that is not made here still counts as fired, so the caller spends ammunition and heat
    // for it. Energy and the alternate counter have already been dealt with above.
    if (!ShotIsMadeHere(c->ordnanceClass, desc, frame, alt ? c->altOrdnanceClass : nullptr)) return true;
    Ordnance* o = CreateShot(desc);
    ++shotsMade_;
    if ((c->classFlags & WeaponClassData::kFlag6) != 0) flags_ &= ~kFlagShotFired;
    OnShotCreated(o);
    if (alt) {
        // The alternate is made as well as the normal ordnance, from the same description, so this
        // shot counts twice in shotsMade_.
        c->altOrdnanceClass->CreateOrdnance(desc);
        ++shotsMade_;
    }
    if (c->kickAngle != 0.0f && owner_ != nullptr) {
        // With a rate of 4 and an interval of 0.2 s the kick lasts (0.25 + 2) x 0.2 = 0.45 s; with
        // a rate of 0 it lasts 0.4 s.
        const float rate = c->kickRate > 0.0f ? c->kickRate : 0.0f;
        // A rate of 0 or less would divide by 0: the kick then lasts 2 x the cycle.
        const float time = rate > 0.0f ? (1.0f / rate + 2.0f) * c->shotIntervalMin : 2.0f * c->shotIntervalMin;
        owner_->AddViewKick(c->kickAngle, time);
    }
    WarnTargetOfIncomingFire(GetLockedTarget(), owner_, fireButton_ != nullptr ? *fireButton_ : 0u);
    return true;
}

// ---------------------------------------------------------------------------
// Network state

void WeaponCannon::WriteNetState(WeaponNetBits& out) const {
    Weapon::WriteNetState(out);
    const WeaponCannonClass* c = GetCannonClass();
    if (c == nullptr) return;
    // The ranges, bit counts and conditions here are mirrored in ReadNetState. The fields carry no
    // tags, so a change on one side alone would shift everything read after it.
    WriteQuantised(out, charge_, 0.0f, 1.0f, 8);
    WriteQuantised(out, recoil_, -c->spreadFloor, c->spreadCap, 13);
    if (c->altOrdnanceEvery != 0 && c->altOrdnanceClass != nullptr) out.WriteBits(static_cast<uint32_t>(altShotCounter_), 32);
    // windTimer_ may hold either wind time, so the larger one sets the range.
    const float wind = std::max(c->windUpTime, c->windDownTime);
    if (wind > 0.0f) WriteQuantised(out, windTimer_, 0.0f, wind, 8);
    out.WriteBits(IsTriggerHeld() ? 1u : 0u, 1);
    // Six bits hold 0 to 63; a longer salvo is sent as 63.
    out.WriteBits(static_cast<uint32_t>(std::clamp(salvoLeft_, 0, 63)), 6);
    WriteQuantised(out, salvoDelay_, -1.0f, std::max(c->stepDelayMax, c->firstStepDelay), 15);
    if (state_ == kStateFiring || state_ == kStateFiringSingle)
        WriteQuantised(out, duration_, c->shotIntervalMin, c->shotIntervalMax, 6);
}

bool WeaponCannon::ReadNetState(WeaponNetBits& in) {
    // The base part comes first, as it does in the write; if it fails, the cannon's fields keep
    // their values.
    if (!Weapon::ReadNetState(in)) return false;
    const WeaponCannonClass* c = GetCannonClass();
    if (c == nullptr) return true;
    charge_ = ReadQuantised(in, 0.0f, 1.0f, 8);
    recoil_ = ReadQuantised(in, -c->spreadFloor, c->spreadCap, 13);
    if (c->altOrdnanceEvery != 0 && c->altOrdnanceClass != nullptr) {
        // Dropping the top bit keeps the counter from turning negative.
        altShotCounter_ = static_cast<int32_t>(in.ReadBits(32) & 0x7FFFFFFFu);
    }
    const float wind = std::max(c->windUpTime, c->windDownTime);
    if (wind > 0.0f) windTimer_ = ReadQuantised(in, 0.0f, wind, 8);
    cannonFlags_ = in.ReadBits(1) != 0 ? static_cast<uint8_t>(cannonFlags_ | kTriggerHeld)
                                       : static_cast<uint8_t>(cannonFlags_ & ~kTriggerHeld);
    salvoLeft_ = static_cast<int32_t>(in.ReadBits(6));
    salvoDelay_ = ReadQuantised(in, -1.0f, std::max(c->stepDelayMax, c->firstStepDelay), 15);
    // The class's range may begin below the shortest cycle, so the limit from BeginFire is applied
    // again.
    if (state_ == kStateFiring || state_ == kStateFiringSingle)
        duration_ = std::max(ReadQuantised(in, c->shotIntervalMin, c->shotIntervalMax, 6), kMinCycleLength);
    // These two lengths are not sent, because they are fixed by the class.
    if (state_ == kStateCharging) duration_ = c->chargeTime;
    if (state_ == kStateReloading) duration_ = c->reloadTime;
    return true;
}
