// Stand-in for the AI vehicle registry and the pick-up requests until they are built: no vehicle is registered, a request is not kept.
#include "Source/ai/AIVehicleRegistry.h"

int32_t AIVehicleRegistry::FindNear(const Vector3&, float, GameObject**, int32_t) { return 0; }
void AIPickupRequest::Update(Character*, CommandPost*) {}
