/*
 * Drives the sound of a vehicle's engine from three sources: a parameterised sound that runs while
 * the engine is on, a one-shot for the current phase, and a one-shot for crossed speed thresholds.
 * TurnOn, BeginTakeOff, BeginLanding and TurnOff change the phase; Update must then run each step,
 * since it feeds the parameters, advances the phase time and completes a delayed stop. Engines sit
 * in a global list so that a level discard or a general shutdown can reach them. Work on the
 * parameterised sound is done under the engine lock.
 */
#include "Source/gamesound/VehicleEngine.h"

#include <algorithm>
#include <cmath>

#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/ThresholdSounds.h"
#include "Source/gamesound/VehicleEngineClass.h"
#include "Source/net/NetRoles.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "sound/BusLink.h"
#include "sound/SoundDefinitions.h"
#include "sound/ThreadUpdate.h"
#include "sound/Voice.h"

// The order must match enum Bit: one index selects the name here, the bit in bits_ and the last
// value in values_.
const uint32_t VehicleEngine::kParameters[kParameterCount] = {
    HashName("Speed"), HashName("Acceleration"), 0x6b98ed8fu, 0xf8e9242cu, 0xd7c3db73u, HashName("Height"),
    0x08aab3aau,       0xc8a9e3c6u,              0xc7ab9270u, 0x43f6a333u, 0xeecf1ccau, 0xbb0169a2u};

namespace {

enum Bit { kSpeed, kAcceleration, kThird, kFourth, kFifth, kHeight, kRunTime, kStopTime, kSeventh, kTakeOffTime,
           kLandingTime, kProximity };

constexpr uint8_t kPhaseBits = VehicleEngine::kTakingOff | VehicleEngine::kLanding | VehicleEngine::kStopping;

VehicleEngine* s_engines = nullptr;

// The engine lock around the parameterised sound, which the engine step reads.
class EngineLock {
public:
    EngineLock() { Snd::GetThreadUpdate().Lock(false); }
    ~EngineLock() { Snd::GetThreadUpdate().Unlock(); }
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;
};

// The sound heap is "Runtime" while the engine sound is attached or detached.
class RuntimeSoundHeap {
public:
    RuntimeSoundHeap() : saved_(GetSoundHeap()) { SetSoundHeap(kHeapRuntime); }
    ~RuntimeSoundHeap() { SetSoundHeap(saved_); }
    RuntimeSoundHeap(const RuntimeSoundHeap&) = delete;
    RuntimeSoundHeap& operator=(const RuntimeSoundHeap&) = delete;

private:
    int saved_;
};

// 1 at the minimum distance or nearer, 0 at the maximum or farther.
float Proximity(float d, float lo, float hi) {
    if (hi == lo) return 1.0f;
    const float clamped = std::clamp(d, std::min(lo, hi), std::max(lo, hi));
    return 1.0f - (clamped - lo) / (hi - lo);
}

}  // namespace

bool IsEngineSoundAllowed() {
    if (!IsNetworkGame()) return true;
    if (IsDedicatedServer()) return false;
    return IsPresentingWorld();
}

VehicleEngine::VehicleEngine(const VehicleEngineClass* cls) : class_(cls) {
    static const bool hooked = MemHeapAddLevelDiscardHook(&VehicleEngine::DropIn);
    (void)hooked;
    // Linked before the early returns, so an engine without a parameterised sound is in the list
    // too and the destructor can rely on linked_.
    next_ = s_engines;
    s_engines = this;
    linked_ = true;
    if (cls == nullptr || cls->engineSoundHash == 0 || !IsEngineSoundAllowed()) return;
    const Snd::ParameterSound* sound = Snd::FindParameterSound(cls->engineSoundHash);
    if (sound == nullptr) return;
    EngineLock lock;
    RuntimeSoundHeap heap;
    if (!sound_.SetParameterSound(sound)) return;
    for (int i = 0; i < kParameterCount; ++i)
        if (sound_.HasParameter(kParameters[i])) bits_ |= static_cast<uint16_t>(1u << i);
    flags_ |= kHasSound;
}

// Owners that go with a level's heaps are never destroyed: their engines leave the list here.
void VehicleEngine::DropIn(const void* begin, const void* end) {
    // Walks by the address of the link, so removing an engine needs no previous pointer and the
    // link then already holds the next one. Clearing linked_ spares a later destructor the search.
    for (VehicleEngine** link = &s_engines; *link;) {
        VehicleEngine* e = *link;
        if (LiesInSpan(e, begin, end)) {
            *link = e->next_;
            e->linked_ = false;
        } else {
            link = &e->next_;
        }
    }
}

VehicleEngine::~VehicleEngine() {
    Shutdown();
    if (!linked_) return;
    for (VehicleEngine** link = &s_engines; *link; link = &(*link)->next_)
        if (*link == this) {
            *link = next_;
            break;
        }
}

// Keeps a copy of the sound because Update needs it again while the phase plays. At most one phase
// bit stays set; kOn and kHasSound are left alone.
void VehicleEngine::PlayPhase(const SoundRef& sound, const Vector3& position, const Vector3& velocity, uint8_t bit) {
    phase_.Stop(true);
    phaseSound_ = sound;
    phase_.Play(phaseSound_, &position, &velocity);
    phaseTime_ = 0.0f;
    flags_ = static_cast<uint8_t>((flags_ & ~kPhaseBits) | bit);
}

void VehicleEngine::SetParameter(int bit, float value, bool direct) {
    if ((bits_ & (1u << bit)) == 0) return;
    // A value that is not finite leaves the parameter at its last value.
    if (std::isfinite(value))
        values_[bit] = value;
    else
        value = values_[bit];
    sound_.SetParameter(kParameters[bit], value, direct);
}

void VehicleEngine::TurnOn(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity,
                           float third) {
    if (cls == nullptr || !IsEngineSoundAllowed()) return;
    if (IsOn() && !IsStopping()) return;
    PlayPhase(cls->startSound, position, velocity, kOn);
    flags_ |= kOn;
    if (flags_ & kHasSound) {
        EngineLock lock;
        sound_.Transport().SetRequest(Snd::SourceTransport::kPlay);
    }
    // Feeds the parameters at once with zero inputs instead of waiting for the next step. Speed 0
    // also resets lastSpeed_, so a later rise counts as a fresh crossing.
    Update(0.0f, cls, position, velocity, 0.0f, 0.0f, third, 0.0f, 0.0f, 0.0f, 0.0f, false, false, 0.0f);
}

void VehicleEngine::BeginTakeOff(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity) {
    if (cls == nullptr || !IsEngineSoundAllowed() || !IsOn()) return;
    PlayPhase(cls->takeOffSound, position, velocity, kTakingOff);
}

void VehicleEngine::BeginLanding(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity) {
    if (cls == nullptr || !IsEngineSoundAllowed() || !IsOn()) return;
    PlayPhase(cls->landingSound, position, velocity, kLanding);
}

// Stops in two stages. The first call starts the stopping phase at time 0; Update calls again each
// step until stopDelay is reached, and then the final sound plays and the engine goes off. With a
// delay of 1 and steps of 0.25 that is the fifth Update, since the time is added after the check.
// A delay of 0 finishes in the first call.
void VehicleEngine::TurnOff(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity) {
    if (cls == nullptr || !IsEngineSoundAllowed()) return;
    if (IsOn() && !IsStopping()) PlayPhase(cls->stoppingSound, position, velocity, kStopping);
    if (!IsOn() || !(phaseTime_ >= cls->stopDelay)) return;
    phase_.Stop(true);
    phaseSound_ = cls->finalSound;
    phase_.Play(phaseSound_, &position, &velocity);
    if (flags_ & kHasSound) {
        EngineLock lock;
        sound_.Transport().SetRequest(Snd::SourceTransport::kStop);
    }
    flags_ = static_cast<uint8_t>(flags_ & ~(kOn | kStopping));
}

void VehicleEngine::Update(float dt, const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity,
                           float speed, float acceleration, float third, float fourth, float fifth, float height,
                           float seventh, bool trigger, bool triggerChoice, float proximity) {
    if (cls == nullptr || !IsEngineSoundAllowed()) return;
    inputs_ = {speed, acceleration, third, fourth, fifth, height, seventh, trigger, triggerChoice, proximity};
    if (trigger) (triggerChoice ? cls->triggerSoundA : cls->triggerSoundB).Play(&position, &velocity);
    // Comes before the IsOn test because the final sound plays on this voice after kOn has been
    // cleared.
    phase_.Update(phaseSound_, &position, &velocity);
    if (!IsOn()) return;
    if (!std::isfinite(dt)) dt = 0.0f;
    if (std::isfinite(speed)) {
        for (const ThresholdSound* t = cls->FirstThreshold(); t; t = t->next) {
            // Fires only on the step that crosses the threshold. For a rising node at 20, going
            // from 20 to 21 fires, while 21 to 22 does not, because the last speed was already
            // above.
            const bool fires = t->rising ? speed > t->threshold && !(lastSpeed_ > t->threshold)
                                         : speed < t->threshold && !(lastSpeed_ < t->threshold);
            // A falling node never cuts a threshold sound that still plays.
            if (!fires || (!t->rising && threshold_.IsActive())) continue;
            thresholdSound_ = t->sound;
            threshold_.Play(thresholdSound_, &position, &velocity);
        }
    }
    threshold_.Update(thresholdSound_, &position, &velocity);
    if (std::isfinite(speed)) lastSpeed_ = speed;
    // The parameters under one hold of the engine lock; without a parameterised sound the thresholds and
    // phases still run (its one-shots and its stop), and the lock is not taken.
    if ((flags_ & kHasSound) && sound_.GetParameterSound() != nullptr) {
        EngineLock lock;
        sound_.ResetMultipliers();
        SetParameter(kSpeed, speed, false);
        SetParameter(kAcceleration, acceleration, false);
        SetParameter(kThird, third, false);
        SetParameter(kFourth, fourth, false);
        SetParameter(kFifth, fifth, false);
        SetParameter(kHeight, height, false);
        SetParameter(kSeventh, seventh, false);
        // A proximity that is not finite is passed on as NAN, so SetParameter repeats the last
        // value instead of computing a false distance.
        SetParameter(kProximity,
                     std::isfinite(proximity) ? Proximity(proximity, cls->proximityMin, cls->proximityMax) : NAN, false);
        sound_.SetPosition(&position);
        sound_.SetVelocity(&velocity);
        // The phase times: the running phase's, else the take-off, landing or stopping phase's; the others 1.
        const int timed = (flags_ & kStopping)    ? kStopTime
                          : (flags_ & kLanding)   ? kLandingTime
                          : (flags_ & kTakingOff) ? kTakeOffTime
                                                  : kRunTime;
        // Half a second into a landing, kLandingTime gets 0.5 and the other three get 1.
        for (int bit : {kRunTime, kStopTime, kTakeOffTime, kLandingTime})
            SetParameter(bit, bit == timed ? phaseTime_ : 1.0f, bit != timed);
    }
    if (flags_ & kStopping) TurnOff(cls, position, velocity);
    phaseTime_ += dt;
}

void VehicleEngine::Silence() {
    phase_.Stop(true);
    if (flags_ & kHasSound) {
        EngineLock lock;
        sound_.Transport().SetRequest(Snd::SourceTransport::kStop);
        sound_.Update(0.1f);
    }
    flags_ = static_cast<uint8_t>(flags_ & ~(kOn | kPhaseBits));
}

// Detaches the parameterised sound for good: only the constructor sets kHasSound, so a later
// TurnOn would play phases and thresholds alone. It can run twice, from ShutdownAllEngines and
// again from the destructor.
void VehicleEngine::Shutdown() {
    Silence();
    threshold_.Stop(true);
    {
        EngineLock lock;
        RuntimeSoundHeap heap;
        sound_.Update(0.0f);
        sound_.SetParameterSound(nullptr);
    }
    flags_ = 0;
    bits_ = 0;
}

// The largest mute distance among the active phase sound and the layers that are playing with gain
// above 0; 0 when nothing counts or the result is not finite.
float VehicleEngine::GetMuteDistance() const {
    float largest = phase_.IsActive() ? phaseSound_.GetMuteDistance() : 0.0f;
    if (IsOn() && (flags_ & kHasSound)) {
        for (int i = 0, n = sound_.LayerVoiceCount(); i < n; ++i) {
            Snd::Voice* v = sound_.LayerVoiceAt(i);
            if (v->GetBusLink().GetGain() > 0.0f && Snd::GetPlayState(*v) == Snd::SourceTransport::kPlay)
                largest = std::max(largest, v->properties_3d_.muteDistance);
        }
    }
    return std::isfinite(largest) ? largest : 0.0f;
}

void PlayCollisionSound(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity) {
    if (cls == nullptr || !IsEngineSoundAllowed()) return;
    cls->collisionSound.Play(&position, &velocity);
}

void ShutdownAllEngines() {
    // Each engine is unlinked before its shutdown, so the loop advances by taking the new head.
    while (VehicleEngine* e = s_engines) {
        s_engines = e->next_;
        e->next_ = nullptr;
        e->linked_ = false;
        e->Shutdown();
    }
}

int CountVehicleEngines() {
    int n = 0;
    for (const VehicleEngine* e = s_engines; e; e = e->next_) ++n;
    return n;
}
