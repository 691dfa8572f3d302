// The AI difficulty: the skill level of the bots of the friendly side (the
// local player's team) and of the enemy side, and the local player's team.
//
//   int32_t level = GetTeamAISkill(IsLocalPlayersTeam(team));
//
// Main thread only.
#pragma once

#include <cstdint>

class AIDifficulty {
public:
    static constexpr int32_t kFriendly = 1;
    static constexpr int32_t kEnemy = 0;

    // Indices 1 to 3 store both values; other indices are ignored.
    static void SetOverride(int32_t friendlyValue, int32_t enemyValue, int32_t index);
    static void SetIndex(int32_t index);
    static int32_t GetIndex();
    // The level of a side (kFriendly or kEnemy): at least 1, with clampTo20 at most 20.
    static int32_t GetLevel(int32_t side, bool clampTo20);
    // Both override tables cleared, index 2.
    static void Reset();
};

// The first local player's character exists and the team is its team (with
// two local players, both); always false in a network game.
bool IsLocalPlayersTeam(int32_t team);
// The AI skill level of a team's bots: the friendly level for the local player's team, else the enemy level.
int32_t GetTeamAISkill(bool localPlayersTeam);
