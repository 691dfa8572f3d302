// The engine-sound side of a level unload: the pool of threshold-sound nodes the vehicle engines play from, and
// the engines themselves (Source/vehicles/VehicleEngine.h), shut down and unlinked.
//
//   ReleaseAllThresholdSounds(); ShutdownAllEngines();   // a level unload
#pragma once

void ReleaseAllThresholdSounds();
void ShutdownAllEngines();
