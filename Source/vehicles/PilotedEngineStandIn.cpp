// Stand-in for the piloted-engine question until the vehicle classes say which are heard as piloted: none is.
#include "Source/vehicles/VehicleLevelServices.h"

bool IsPilotedEngineClass(const ControllableClass*) { return false; }
