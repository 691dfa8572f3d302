// Stand-in for the engine sound set's properties until the vehicle sounds are built: it takes no property.
#include "Source/vehicles/VehicleEngineClass.h"

bool VehicleEngineClass::SetProperty(uint32_t, const char*) { return false; }
