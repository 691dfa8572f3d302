// The seating-diagram query of the vehicle classes (VehicleClasses.h): no
// vehicle class carries a seating mesh, so every class answers none.
#include "Source/vehicles/VehicleClasses.h"

uint32_t GetSeatingMeshHash(const EntityClass*) { return 0; }
