// VehicleEngine: the engine sound of a vehicle or of a soldier's jet pack,
// built from the class's VehicleEngineClass part.
//
//   VehicleEngine engine(&cls);
//   engine.TurnOn();  engine.Update(position, velocity, throttle);
//   engine.TurnOff(&cls, position, velocity);   // the stopping sound, then off
//   engine.Shutdown();                          // every sound stops at once
#pragma once

#include "platform/D3DXMath.h"

class VehicleEngineClass;

class VehicleEngine {
public:
    explicit VehicleEngine(const VehicleEngineClass* cls);
    VehicleEngine(const VehicleEngine&) = delete;
    VehicleEngine& operator=(const VehicleEngine&) = delete;
    virtual ~VehicleEngine();

    bool IsOn() const { return on_; }
    void TurnOn();
    void TurnOff(const VehicleEngineClass* cls, const Vector3& position, const Vector3& velocity);
    void Update(const Vector3& position, const Vector3& velocity, float throttle);
    void Shutdown();
    const VehicleEngineClass* GetEngineClass() const { return class_; }

private:
    const VehicleEngineClass* class_;
    bool on_ = false;
};
