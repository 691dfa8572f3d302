// VehicleEngine: the engine sound of a vehicle or of a soldier's jet pack,
// built from the class's VehicleEngineClass part.
//
//   VehicleEngine engine(&cls);
//   engine.TurnOn(&cls, position, velocity, healthRatio);
//   engine.Update(position, velocity, frame);   // each frame while on
//   engine.TurnOff(&cls, position, velocity);   // the stopping sound, then off
//   engine.Shutdown();                          // every sound stops at once
#pragma once

#include "platform/d3d9/D3DXMath.h"

class ControllableClass;
class VehicleEngineClass;

// What the engine sound follows in one frame.
struct EngineSoundFrame {
    float speed = 0.0f;
    float previousSpeed = 0.0f;
    float acceleration = 0.0f;
    float healthRatio = 1.0f;
    bool localRider = false;   // a local player rides
    bool piloted = false;      // the local player's vehicle class is heard as piloted
};

class VehicleEngine {
public:
    explicit VehicleEngine(const VehicleEngineClass* cls);
    VehicleEngine(const VehicleEngine&) = delete;
    VehicleEngine& operator=(const VehicleEngine&) = delete;
    virtual ~VehicleEngine();

    bool IsOn() const { return on_; }
    void TurnOn(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity, float healthRatio);
    void TurnOff(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity);
    void Update(const Vector3& position, const Vector3& velocity, const EngineSoundFrame& frame);
    void Shutdown();
    const VehicleEngineClass* GetEngineClass() const { return class_; }
    // How loud the engine is heard now (0 while nothing of it is audible).
    float GetLoudness() const;
    // The last frame the sound followed.
    const EngineSoundFrame& GetLastFrame() const { return lastFrame_; }

private:
    const VehicleEngineClass* class_;
    bool on_ = false;
    EngineSoundFrame lastFrame_;
};

// Whether the engine of a controllable of this class is heard as piloted.
bool IsPilotedEngineClass(const ControllableClass* cls);
