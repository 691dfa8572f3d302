// Stand-in for the level-scoped hooks of the AI until that subsystem is built: each hook does nothing.
#include "Source/ai/AiLevelServices.h"

bool GetUberMode() { return false; }
void ClearAIClaimRegistry() {}
void ResetAIAgentParameters() {}
void ClearTeamUnitMarks() {}

void AIUtil::ResetForLevel() {}

void ConnectivityGraph::Clear() {}
