// The shell side of a mission's end: the script glue's in-game music handle goes, the current rule set is
// made current again (its network game rules back in the game mode's settings) and the hunt score limit's
// selector is cleared. The reinforcement-count mask is cleared beside it (MissionEnd.cpp).
#include <cstdint>

#include "Source/gamesound/GameMusic.h"
#include "Source/net/LaunchMessages.h"
#include "Source/script/LuaRuntime.h"
#include "Source/shell/GameRuleSets.h"
#include "Source/shell/ShellLevelServices.h"

namespace {
uint32_t s_missionScriptResets = 0;
}

void ResetShellMissionScriptState() {
    GetLuaRuntime().sound.music = GameMusic();
    SelectRuleSet(GetCurrentRuleSet());
    SetHuntScoreLimits(GetHuntScoreLimit(), 0);
    ++s_missionScriptResets;
}

uint32_t GetShellMissionScriptResets() { return s_missionScriptResets; }
