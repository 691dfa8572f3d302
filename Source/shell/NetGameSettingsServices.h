// The network game settings of the current game-rules set that the mission
// scripts read and write: the reinforcement percentages of conquest
// ("iCONMult") and deathmatch ("iDMMult"), 100 by default, and the six hero
// settings ("iHeroUnlock", "iHeroUnlockVal", "iHeroPlayer", "iHeroRespawn",
// "iHeroRespawnVal", "iHeroTeam").
//
//   count = count * GetNetGameSetting(NetGameSetting::ConquestMultiplier) / 100;
//   SetNetGameSetting(NetGameSetting::HeroRespawn, 2);
//
// Main thread only.
#pragma once

#include <cstdint>

enum class NetGameSetting : int {
    ConquestMultiplier = 0,
    DeathmatchMultiplier,
    HeroUnlock,
    HeroUnlockValue,
    HeroPlayer,
    HeroRespawn,
    HeroRespawnValue,
    HeroTeam,
    Count
};

int32_t GetNetGameSetting(NetGameSetting setting);
void SetNetGameSetting(NetGameSetting setting, int32_t value);
// Every setting back to its default (percentages 100, hero settings 0).
void ResetNetGameSettings();

// The goal the HUD shows beside a team's points ("%d/%d"; 0: none): with the
// space-assault rule, the assault score limit; else by the score-limit mode
// of ScriptCB_ShowHuntScoreLimit: 1 the hunt score limit, 2 the assault
// score limit, 3 the limit of ScriptCB_SetUberScoreLimit.
int32_t GetTeamPointsGoal(bool spaceAssault);
