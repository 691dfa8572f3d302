// Stand-in for the level-scoped hooks of the AI until that subsystem is built: each hook does nothing; the uber-mode flag and the
// mission's AI settings are only kept.
#include "Source/ai/AiLevelServices.h"

#include <cmath>

namespace {
bool s_uberMode = false;
AIMissionSettings s_settings;
}

bool GetUberMode() { return s_uberMode; }
void SetUberMode(bool on) { s_uberMode = on; }

const AIMissionSettings& GetAIMissionSettings() { return s_settings; }
void SetDenseEnvironment(bool on) {
    s_settings.denseEnvironment = on;
    s_settings.denseEnvironmentSet = true;
}
void SetAllowBlindJetJumps(bool on) { s_settings.allowBlindJetJumps = on; }
void SetStationaryWaitTime(float seconds) {
    if (std::isfinite(seconds)) s_settings.stationaryWaitTime = seconds;
}
void SetStayInTurrets(bool on) { s_settings.stayInTurrets = on; }
void ResetAIMissionSettings() { s_settings = AIMissionSettings(); }
void ClearAIClaimRegistry() {}
void ResetAIAgentParameters() {}
void ClearTeamUnitMarks() {}

void AIUtil::ResetForLevel() {}

void ConnectivityGraph::Clear() {}
