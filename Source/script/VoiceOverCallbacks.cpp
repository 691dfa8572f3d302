// The sound script functions of voice-overs and music cues: the voice-over manager's lines, thresholds and tracks
// (script teams 1 and 2 are the manager's 0 and 1), and the end display's victory and defeat music.
#include "Source/gamesound/VoiceOverManager.h"
#include "Source/hud/EndDisplay.h"
#include "Source/objects/Team.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/SoundCallbacksLocal.h"

namespace {

// Argument `index` as the manager's team 0 or 1; false (with a debug line) for another number.
bool TeamArg(lua_State* L, int index, const char* function, int* team) {
    const int n = LuaToInt(L, index);
    if (n == 1 || n == 2) {
        *team = n - 1;
        return true;
    }
    LuaArgRejected(function, index, "not a team 1 or 2");
    return false;
}

// The number at `value`, or with the relative flag at `flag` non-zero that fraction of the team's reinforcements.
int ThresholdArg(lua_State* L, int team, int value, int flag) {
    const float v = SoundNumberArg(L, value, 0.0f);
    if (lua_gettop(L) >= flag && LuaToInt(L, flag) != 0) {
        const Team* t = Team::GetByIndex(team + 1);
        return LuaFloatToInt(static_cast<float>(t ? t->GetReinforcements() : 0) * v);
    }
    return LuaFloatToInt(v);
}

}  // namespace

// team, other team, voice-over name, line-A flag.
int ScriptSetBleedingVoiceOver(lua_State* L) {
    VoiceOverManager* m = GetVoiceOverManager();
    int team = 0, other = 0;
    const char* name = lua_tostring(L, 3);
    if (m == nullptr || name == nullptr || !TeamArg(L, 1, "SetBleedingVoiceOver", &team) ||
        !TeamArg(L, 2, "SetBleedingVoiceOver", &other))
        return 0;
    m->SetBleedingLine(team, other, name, LuaToInt(L, 4) != 0);
    return 0;
}

int ScriptSetBleedingRepeatTime(lua_State* L) {
    if (VoiceOverManager* m = GetVoiceOverManager()) m->SetBleedingRepeatTime(SoundNumberArg(L, 1, m->GetBleedingRepeatTime()));
    return 0;
}

// team, other team, voice-over name, threshold, optional relative flag: the line team hears when other runs low.
int ScriptSetLowReinforcementsVoiceOver(lua_State* L) {
    VoiceOverManager* m = GetVoiceOverManager();
    int team = 0, other = 0;
    if (m == nullptr || !TeamArg(L, 1, "SetLowReinforcementsVoiceOver", &team) ||
        !TeamArg(L, 2, "SetLowReinforcementsVoiceOver", &other))
        return 0;
    m->SetLowReinforcementsLine(team, other, lua_tostring(L, 3), ThresholdArg(L, team, 4, 5));
    return 0;
}

// team, threshold, music name, level, optional relative flag.
int ScriptSetAmbientMusic(lua_State* L) {
    VoiceOverManager* m = GetVoiceOverManager();
    int team = 0;
    if (m == nullptr || !TeamArg(L, 1, "SetAmbientMusic", &team)) return 0;
    m->SetAmbientMusic(team, ThresholdArg(L, team, 2, 5), lua_tostring(L, 3), LuaToInt(L, 4));
    return 0;
}

int ScriptSetAttackingTeam(lua_State* L) {
    VoiceOverManager* m = GetVoiceOverManager();
    int team = 0;
    if (m && TeamArg(L, 1, "SetAttackingTeam", &team)) m->SetAttackingTeam(team);
    return 0;
}

int ScriptSetVictoryMusic(lua_State* L) {
    int team = 0;
    EndDisplay* display = GetEndDisplay();
    if (display != nullptr && TeamArg(L, 1, "SetVictoryMusic", &team)) display->SetVictoryMusic(team, lua_tostring(L, 2));
    return 0;
}

int ScriptSetDefeatMusic(lua_State* L) {
    int team = 0;
    EndDisplay* display = GetEndDisplay();
    if (display != nullptr && TeamArg(L, 1, "SetDefeatMusic", &team)) display->SetDefeatMusic(team, lua_tostring(L, 2));
    return 0;
}

int ScriptSoundNoEffect(lua_State*) { return 0; }
