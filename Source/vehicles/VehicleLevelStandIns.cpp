// Stand-in for the level-scoped hooks of vehicles until that subsystem is built: each hook does nothing.
#include "Source/vehicles/VehicleLevelServices.h"

void NotifyVehicleSpawnsMissionStarted(int) {}
