// Stand-in for vehicle engine sounds until they are built: no engine or threshold sound exists, so the unload has
// nothing to shut down.
#include "Source/gamesound/ThresholdSounds.h"

void ReleaseAllThresholdSounds() {}
void ShutdownAllEngines() {}
