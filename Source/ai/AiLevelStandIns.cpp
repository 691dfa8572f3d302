// Stand-in for the level-scoped hooks of the AI until that subsystem is built: each hook does nothing; the uber-mode flag is only kept.
#include "Source/ai/AiLevelServices.h"

namespace {
bool s_uberMode = false;
}

bool GetUberMode() { return s_uberMode; }
void SetUberMode(bool on) { s_uberMode = on; }
void ClearAIClaimRegistry() {}
void ResetAIAgentParameters() {}
void ClearTeamUnitMarks() {}

void AIUtil::ResetForLevel() {}

void ConnectivityGraph::Clear() {}
