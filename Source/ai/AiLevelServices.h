// The level-scoped hooks of the AI: the mission's AI set-up and clean-up,
// the AI settings the mission script sets, and the registries' resets.
//
//   SetupAI();                 // mission load, before "ScriptInit"
//   if (GetUberMode()) ...
//   CleanupAI();               // mission unload
#pragma once

void SetupAI();
// The AI's number in [0, 1), drawn with AIRandomRange at every SetupAI (space assault's target pick adds it).
float GetAILevelRandom();
// A uniform number in [a, b) from the AI's random generator (AIRandomGenerator.h).
float AIRandomRange(float a, float b);
void CleanupAI();

// The mission's uber-mode flag ("SetUberMode").
bool GetUberMode();
void SetUberMode(bool on);
// The mission's AI settings (SetupAI and ResetAIMissionSettings give the defaults): the dense-environment
// flag with its set marker ("SetUrbanEnvironment", "SetDenseEnvironment"), jet jumps without a visible
// landing point ("SetAllowBlindJetJumps"), how long units stay in a turret or post ("SetStationaryWaitTime";
// "SetStayInTurrets" makes it 10000 s), the stay-in-turrets flag and the snipe helper's suitability distance ("AISnipeSuitabilityDist");
// the view multiplier of AI vision ("SetAIViewMultiplier", 0.1 to 1) and the radius within which the AI
// hears of vehicles ("SetAIVehicleNotifyRadius", 0 to 1000 m).
struct AIMissionSettings {
    bool denseEnvironment = false;
    bool denseEnvironmentSet = false;
    bool allowBlindJetJumps = true;
    float stationaryWaitTime = 10.0f;
    bool stayInTurrets = false;
    float snipeSuitabilityDistance = 70.0f;
    float viewMultiplier = 1.0f;
    float vehicleNotifyRadius = 50.0f;
};
// Values that are not finite are ignored; the multiplier is clamped to 0.1 to 1.
void SetAIViewMultiplier(float factor);
void SetAIVehicleNotifyRadius(float radius);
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
// The AI claim registry: made empty at AI set-up, dropped at clean-up and level load.
void SetupClaims();
void CleanupClaims();
void ResetAIAgentParameters();

// Drops the level's connectivity graph (mission load and unload).
void ForgetPlanningGraph();
