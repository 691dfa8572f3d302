// The level-scoped hooks of the AI: the mission's AI set-up and clean-up,
// the AI settings the mission script sets, and the registries' resets.
//
//   SetupAI();                 // mission load, before "ScriptInit"
//   if (GetUberMode()) ...
//   CleanupAI();               // mission unload
#pragma once

void SetupAI();
void CleanupAI();

// The mission's uber-mode flag ("SetUberMode").
bool GetUberMode();
void SetUberMode(bool on);
// The mission's AI settings (SetupAI and ResetAIMissionSettings give the defaults): the dense-environment
// flag with its set marker ("SetUrbanEnvironment", "SetDenseEnvironment"), jet jumps without a visible
// landing point ("SetAllowBlindJetJumps"), how long units stay in a turret or post ("SetStationaryWaitTime";
// "SetStayInTurrets" makes it 10000 s), the stay-in-turrets flag and the snipe helper's suitability distance ("AISnipeSuitabilityDist").
struct AIMissionSettings {
    bool denseEnvironment = false;
    bool denseEnvironmentSet = false;
    bool allowBlindJetJumps = true;
    float stationaryWaitTime = 10.0f;
    bool stayInTurrets = false;
    float snipeSuitabilityDistance = 70.0f;
};
const AIMissionSettings& GetAIMissionSettings();
// Sets the flag and raises its set marker.
void SetDenseEnvironment(bool on);
void SetAllowBlindJetJumps(bool on);
// A time that is not finite is ignored.
void SetStationaryWaitTime(float seconds);
void SetStayInTurrets(bool on);
void SetSnipeSuitabilityDistance(float metres);
// The defaults (SetupAI, level unload).
void ResetAIMissionSettings();
void ClearAIClaimRegistry();
void ResetAIAgentParameters();
// The team unit registry's marks (start of every host tick).
void ClearTeamUnitMarks();

// Drops the level's connectivity graph (mission load and unload).
void ForgetPlanningGraph();
