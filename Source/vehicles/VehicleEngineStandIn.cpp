// Stand-in for the engine sound until vehicle sounds are built: it keeps its class part and whether it is on; no sound plays.
#include "Source/vehicles/VehicleEngine.h"

VehicleEngine::VehicleEngine(const VehicleEngineClass* cls) : class_(cls) {}

VehicleEngine::~VehicleEngine() { Shutdown(); }

void VehicleEngine::TurnOn() { on_ = true; }

void VehicleEngine::TurnOff(const VehicleEngineClass*, const Vector3&, const Vector3&) { on_ = false; }

void VehicleEngine::Update(const Vector3&, const Vector3&, float) {}

void VehicleEngine::Shutdown() { on_ = false; }
