// The level-scoped hooks of the AI: set-up and tear-down around a level and its frame updates.
//
//   AIUtil::ResetForLevel(); ConnectivityGraph::Clear(); ClearAIClaimRegistry();
#pragma once

// The mission's uber-mode flag ("SetUberMode").
bool GetUberMode();
void SetUberMode(bool on);
// The mission's AI settings: the dense-environment flag with its set marker
// ("SetUrbanEnvironment", "SetDenseEnvironment"), jet jumps without a visible
// landing point ("SetAllowBlindJetJumps"), how long units stay in a turret or
// post ("SetStationaryWaitTime") and the stay-in-turrets flag.
struct AIMissionSettings {
    bool denseEnvironment = false;
    bool denseEnvironmentSet = false;
    bool allowBlindJetJumps = false;
    float stationaryWaitTime = 0.0f;
    bool stayInTurrets = false;
};
const AIMissionSettings& GetAIMissionSettings();
// Sets the flag and raises its set marker.
void SetDenseEnvironment(bool on);
void SetAllowBlindJetJumps(bool on);
// A time that is not finite is ignored.
void SetStationaryWaitTime(float seconds);
void SetStayInTurrets(bool on);
// Level unload: the defaults.
void ResetAIMissionSettings();
void ClearAIClaimRegistry();
void ResetAIAgentParameters();
// The team unit registry's marks (start of every host tick).
void ClearTeamUnitMarks();

class AIUtil {
public:
    static void ResetForLevel();
};

class ConnectivityGraph {
public:
    static void Clear();
};
