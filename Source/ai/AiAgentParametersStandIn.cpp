// Stand-in for the agents' parameters until they are built: the reset does nothing.
#include "Source/ai/AiLevelServices.h"

void ResetAIAgentParameters() {}
