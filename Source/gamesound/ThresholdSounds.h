// The engine-sound side of a level unload: the pool of threshold-sound nodes
// the engine classes play from (VehicleEngineClass.h), and the engines
// themselves (VehicleEngine.h), shut down and unlinked.
//
//   ReleaseAllThresholdSounds(); ShutdownAllEngines();   // a level unload
#pragma once

void ReleaseAllThresholdSounds();
void ShutdownAllEngines();
