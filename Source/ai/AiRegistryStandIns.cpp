// Stand-in for the AI registries (claims, team-unit marks) and the agents' parameters until they are built:
// each reset does nothing.
#include "Source/ai/AiLevelServices.h"

void ClearAIClaimRegistry() {}
void ResetAIAgentParameters() {}
void ClearTeamUnitMarks() {}
