// The level-scoped hooks of the AI: set-up and tear-down around a level and its frame updates.
//
//   AIUtil::ResetForLevel(); ConnectivityGraph::Clear(); ClearAIClaimRegistry();
#pragma once

// The mission's uber-mode flag ("SetUberMode").
bool GetUberMode();
void SetUberMode(bool on);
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
