// VehicleEngine: the engine sound of a flyer, a hover or a soldier's jet
// pack, played from its class's VehicleEngineClass part: a
// parameter-controlled sound fed every frame with the owner's speed and
// other values, with start, take-off, landing, stopping and final phase
// sounds, threshold one-shots when the speed crosses a class threshold and
// trigger sounds on request. Owners embed it and decide when it turns on
// and off and what they pass.
//
//   VehicleEngine engine(&cls);                          // attached to the class's engine sound
//   engine.TurnOn(&cls, position, velocity, health);
//   engine.Update(dt, &cls, position, velocity, speed, acceleration, health, 0, 0, height, 0,
//                 false, false, distance);                // each frame while on
//   engine.TurnOff(&cls, position, velocity);           // each frame: the stopping sound, then off
//   float heard = engine.GetMuteDistance();             // the owner's noise range
//
// Every engine is on one list, so the level's unload shuts them all down
// (ShutdownAllEngines). Nothing plays or changes on a machine that plays no
// engine sound (IsEngineSoundAllowed). Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "platform/d3d9/D3DXMath.h"
#include "sound/ParameterSoundInstance.h"

class VehicleEngineClass;

// The values the owner gave the engine's last Update (the sound debug display and tests).
struct EngineSoundInputs {
    float speed = 0.0f;
    float acceleration = 0.0f;
    float third = 0.0f;
    float fourth = 0.0f;
    float fifth = 0.0f;
    float height = 0.0f;
    float seventh = 0.0f;
    bool trigger = false;
    bool triggerChoice = false;
    float proximity = 0.0f;
};

class VehicleEngine {
public:
    enum : uint8_t { kHasSound = 0x01, kOn = 0x02, kTakingOff = 0x04, kLanding = 0x08, kStopping = 0x10 };
    static constexpr int kParameterCount = 12;
    // The engine-sound parameters in bit order.
    static const uint32_t kParameters[kParameterCount];

    explicit VehicleEngine(const VehicleEngineClass* cls);
    VehicleEngine(const VehicleEngine&) = delete;
    VehicleEngine& operator=(const VehicleEngine&) = delete;
    virtual ~VehicleEngine();

    void TurnOn(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity, float third);
    void Update(float dt, const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity, float speed,
                float acceleration, float third, float fourth, float fifth, float height, float seventh, bool trigger,
                bool triggerChoice, float proximity);
    void BeginTakeOff(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity);
    void BeginLanding(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity);
    void TurnOff(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity);
    void Silence();
    void Shutdown();

    bool IsOn() const { return (flags_ & kOn) != 0; }
    bool IsTakingOff() const { return (flags_ & kTakingOff) != 0; }
    bool IsLanding() const { return (flags_ & kLanding) != 0; }
    bool IsStopping() const { return (flags_ & kStopping) != 0; }
    // The engine's audible range: the phase sound's mute distance while it
    // plays, raised to that of every audible layer of the engine sound.
    float GetMuteDistance() const;

    const VehicleEngineClass* GetEngineClass() const { return class_; }
    uint16_t GetParameterBits() const { return bits_; }
    uint8_t GetPhaseFlags() const { return flags_; }
    float GetPhaseTime() const { return phaseTime_; }
    const Snd::ParameterSoundInstance& GetEngineSound() const { return sound_; }
    const EngineSoundInputs& GetLastInputs() const { return inputs_; }

private:
    friend void ShutdownAllEngines();
    friend int CountVehicleEngines();

    static void DropIn(const void* begin, const void* end);
    void PlayPhase(const SoundRef& sound, const Vector3& position, const Vector3& velocity, uint8_t bit);
    void SetParameter(int bit, float value, bool direct);

    const VehicleEngineClass* class_;
    VehicleEngine* next_ = nullptr;
    bool linked_ = false;
    Snd::ParameterSoundInstance sound_;
    SoundInstance phase_;
    SoundRef phaseSound_;
    SoundInstance threshold_;
    SoundRef thresholdSound_;
    EngineSoundInputs inputs_;
    float values_[kParameterCount] = {};   // the last finite value of each parameter
    float lastSpeed_ = 0.0f;
    float phaseTime_ = 3.4028235e38f;
    uint16_t bits_ = 0;
    uint8_t flags_ = 0;
};

// The class's collision sound once at the place.
void PlayCollisionSound(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity);
// Offline always; never on a dedicated host; in a network game while the
// session plays sound and this machine presents the world.
bool IsEngineSoundAllowed();
// Engines alive now (tests).
int CountVehicleEngines();
