// Stand-in for the engine sound until vehicle sounds are built: it keeps its class part, whether it is on and the
// last frame it was given; no sound plays, and no class is heard as piloted.
#include "Source/vehicles/VehicleEngine.h"

VehicleEngine::VehicleEngine(const VehicleEngineClass* cls) : class_(cls) {}

VehicleEngine::~VehicleEngine() { Shutdown(); }

void VehicleEngine::TurnOn(const VehicleEngineClass*, const Vector3&, const Vector3&, float healthRatio) {
    on_ = true;
    lastFrame_ = EngineSoundFrame();
    lastFrame_.healthRatio = healthRatio;
}

void VehicleEngine::TurnOff(const VehicleEngineClass*, const Vector3&, const Vector3&) { on_ = false; }

void VehicleEngine::Update(const Vector3&, const Vector3&, const EngineSoundFrame& frame) { lastFrame_ = frame; }

void VehicleEngine::Shutdown() { on_ = false; }

// No sound plays: nothing of the engine is audible.
float VehicleEngine::GetLoudness() const { return 0.0f; }

bool IsPilotedEngineClass(const ControllableClass*) { return false; }
