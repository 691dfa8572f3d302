// The shell option callbacks: 61 rows in registration order (the profile's
// rows in OptionProfileCallbacks.cpp, the game rules' in OptionRuleCallbacks.cpp).
#include <lua5.1/lua.hpp>

#include <cmath>

#include "Source/core/MissionSession.h"
#include "Source/hud/HudElement.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionServices.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/ScriptTables.h"
#include "Source/shell/OptionCallbacksLocal.h"
#include "Source/shell/ShellServices.h"

namespace {

// Holds the shell's camera counts, player side and spectator choices, and offers them to Lua next
// to HUD scale and side selection. The callbacks follow the Lua C convention: arguments come from
// the stack, results are pushed and their count is returned. Setters that need a number check its
// type first and change nothing when it does not fit. The table at the end joins these functions
// with those declared in OptionCallbacksLocal.h, and RegisterOptionCallbacks passes it on as a
// whole. Native code reaches the previous camera count and the spectator choices through the
// functions outside the unnamed namespaces.
int s_cameras = 1;
int s_previousCameras = 1;
int s_playerSide = 1;

// Takes no notice of its arguments and puts the count back to 1. Nothing else writes s_cameras, so
// ScriptGetNumCameras yields 1 and ScriptIsSplitscreen false.
int ScriptSetSplitscreen(lua_State*) {
    s_cameras = 1;
    return 0;
}

int ScriptGetNumCameras(lua_State* L) {
    LuaPushInt(L, s_cameras);
    return 1;
}

int ScriptIsSplitscreen(lua_State* L) {
    lua_pushboolean(L, s_cameras > 1 ? 1 : 0);
    return 1;
}

}  // namespace

// Stores the count unchecked; ScriptWasSplitscreen treats 1 and anything below it as no split
// screen.
void SetPreviousCameraCount(int count) { s_previousCameras = count; }

namespace {

int ScriptWasSplitscreen(lua_State* L) {
    // The result serves as both count and condition. Lua takes every number as true, even 0 or 1,
    // so the negative answer has to be nil.
    if (s_previousCameras > 1) LuaPushInt(L, s_previousCameras);
    else lua_pushnil(L);
    return 1;
}

// (side, [0]): side 1 or 2; a second argument must be the number 0.
int ScriptSetPlayerSide(lua_State* L) {
    const int args = lua_gettop(L);
    if (args < 1 || args > 2 || lua_type(L, 1) != LUA_TNUMBER) return 0;
    if (args == 2 && (lua_type(L, 2) != LUA_TNUMBER || lua_tonumber(L, 2) != 0)) return 0;
    const lua_Number side = lua_tonumber(L, 1);
    // The comparison is made before the cast, so 1.5 matches neither side and leaves the old one
    // in place instead of being cut to 1.
    if (side == 1 || side == 2) s_playerSide = static_cast<int>(side);
    return 0;
}

// A fixed answer for rows whose question has only one reply here, such as the horizontal split
// screen.
int ScriptFalse(lua_State* L) {
    lua_pushboolean(L, 0);
    return 1;
}

// Keeps a script name callable without any effect; it backs more than one row of the table.
int ScriptNothing(lua_State*) { return 0; }

int ScriptSetHUDScale(lua_State* L) {
    // Lua arithmetic can yield NaN or infinity, for instance from 0/0, and the scale goes to all
    // HUD elements at once, so such values are refused.
    if (lua_type(L, 1) != LUA_TNUMBER || !std::isfinite(lua_tonumber(L, 1))) return 0;
    HUD::Element::SetScaleAll(LuaToFloat(L, 1));
    return 0;
}

int ScriptGetHUDScale(lua_State* L) {
    LuaPushFloat(L, HUD::Element::GetScaleAll());
    return 1;
}

int ScriptSetCanSwitchSides(lua_State* L) {
    // Lua truth decides: 0 allows switching, while nil, false or no argument forbids it.
    SetCanSwitchSides(lua_toboolean(L, 1) != 0);
    return 0;
}

// d, d, 2, n: n 2 while networked, d 1 when networked with auto-assigned teams.
int ScriptGetSideSelectButtonSetting(lua_State* L) {
    const bool networked = IsNetworkGame() || IsInNetGame();
    // Networked with auto-assigned teams the script receives 1, 1, 2, 2; networked without them 2,
    // 2, 2, 2; and offline 2, 2, 2, 0.
    const int d = networked && GetAutoAssignTeams() ? 1 : 2;
    LuaPushInt(L, d);
    LuaPushInt(L, d);
    LuaPushInt(L, 2);
    LuaPushInt(L, networked ? 2 : 0);
    return 4;
}

// Indexed by local player, so callers must have limited the index to 0 or 1.
bool s_spectates[2] = {};

// A local player 0 or 1 (a number); -1 otherwise.
int LocalPlayerArg(lua_State* L, int n) {
    if (!IsLuaArgNumber(L, n)) return -1;
    const float v = LuaToFloat(L, n);
    // Compares as a float before converting, so 0.5 is refused rather than taken as player 0.
    return v == 0.0f || v == 1.0f ? static_cast<int>(v) : -1;
}

// (player, flag): the flag, and the player's slot watches slot 0 or nobody.
int ScriptSetSpectatorMode(lua_State* L) {
    const int player = LocalPlayerArg(L, 1);
    if (player < 0) return 0;
    // The flag may be a boolean or a number; a real boolean is read directly and anything else
    // goes through the number helper.
    const bool on = lua_isboolean(L, 2) ? lua_toboolean(L, 2) != 0 : LuaArgNumberFlag(L, 2);
    SetShellSpectatorChoice(player, on);
    // The choice above is kept even when the player has no slot yet. Only the watched slot needs
    // one: 0 starts watching slot 0, -1 ends it.
    if (GetLocalPlayerSlot(player) >= 0) SetSpectatedSlot(GetLocalPlayerSlot(player), on ? 0 : -1);
    return 0;
}

int ScriptGetSpectatorMode(lua_State* L) {
    const int player = LocalPlayerArg(L, 1);
    // Answers with the numbers 1 or 0, not a boolean, so scripts must compare it; an invalid
    // player also gives 0.
    LuaPushFloat(L, player >= 0 && GetShellSpectatorChoice(player) ? 1.0f : 0.0f);
    return 1;
}

}  // namespace

// Any index other than 0 or 1 is ignored, which keeps the write inside the two-element array.
void SetShellSpectatorChoice(int localPlayer, bool spectate) {
    if (localPlayer == 0 || localPlayer == 1) s_spectates[localPlayer] = spectate;
}

bool GetShellSpectatorChoice(int localPlayer) {
    // The index test stands left of the && so that the array is not read for an invalid player.
    return (localPlayer == 0 || localPlayer == 1) && s_spectates[localPlayer];
}

// Pairs each name a script calls with its C function. Two names may share a function, as the rows
// with ScriptNothing do, and a function from another source file must be declared in the local
// header before it can be listed.
const ScriptFunctionRow kOptionCallbackRows[] = {
    {"ScriptCB_SetSplitscreen", ScriptSetSplitscreen},
    {"ScriptCB_GetNumCameras", ScriptGetNumCameras},
    {"ScriptCB_IsSplitscreen", ScriptIsSplitscreen},
    {"ScriptCB_WasSplitscreen", ScriptWasSplitscreen},
    {"ScriptCB_SetPlayerSide", ScriptSetPlayerSide},
    {"ScriptCB_SetDifficulty", ScriptSetDifficulty},
    {"ScriptCB_GetDifficulty", ScriptGetDifficulty},
    {"ScriptCB_GetCTFCaptureLimit", ScriptGetCTFCaptureLimit},
    {"ScriptCB_GetHuntMaxTimeLimit", ScriptGetHuntMaxTimeLimit},
    {"ScriptCB_GetHuntScoreLimit", ScriptGetHuntScoreLimit},
    {"ScriptCB_ShowHuntScoreLimit", ScriptShowHuntScoreLimit},
    {"ScriptCB_GetAssaultScoreLimit", ScriptGetAssaultScoreLimit},
    {"ScriptCB_GetUberScoreLimit", ScriptGetUberScoreLimit},
    {"ScriptCB_SetUberScoreLimit", ScriptSetUberScoreLimit},
    {"ScriptCB_GetCTFMaxTimeLimit", ScriptGetCTFMaxTimeLimit},
    {"ScriptCB_GetCONMaxTimeLimit", ScriptGetCONMaxTimeLimit},
    {"ScriptCB_GetCONNumBots", ScriptGetCONNumBots},
    {"ScriptCB_GetCTFNumBots", ScriptGetCTFNumBots},
    {"ScriptCB_GetASSNumBots", ScriptGetASSNumBots},
    {"ScriptCB_SetNumBots", ScriptOptionSetNumBots},
    {"ScriptCB_GetFunctionIdForButtonId", ScriptGetFunctionIdForButtonId},
    {"ScriptCB_SetFunctionIdForButtonId", ScriptSetFunctionIdForButtonId},
    {"ScriptCB_GetFunctionIdForAnalogId", ScriptGetFunctionIdForAnalogId},
    {"ScriptCB_SetFunctionIdForAnalogId", ScriptSetFunctionIdForAnalogId},
    {"ScriptCB_GetYAxisFlip", ScriptGetYAxisFlip},
    {"ScriptCB_SetYAxisFlip", ScriptSetYAxisFlip},
    {"ScriptCB_GetMouseTurnAssist", ScriptGetMouseTurnAssist},
    {"ScriptCB_SetMouseTurnAssist", ScriptSetMouseTurnAssist},
    {"ScriptCB_GetControlScale", ScriptGetControlScale},
    {"ScriptCB_SetControlScale", ScriptSetControlScale},
    {"ScriptCB_ResetControlsToDefault", ScriptResetControlsToDefault},
    {"ScriptCB_ResetGameOptionsToDefault", ScriptResetGameOptionsToDefault},
    {"ScriptCB_ResetSoundToDefault", ScriptResetSoundToDefault},
    {"ScriptCB_ResetOnlineOptionsToDefault", ScriptResetOnlineOptionsToDefault},
    {"ScriptCB_GetGeneralOptions", ScriptGetGeneralOptions},
    {"ScriptCB_SetGeneralOptions", ScriptSetGeneralOptions},
    {"ScriptCB_IsHorizontalSplitScreen", ScriptFalse},
    {"ScriptCB_SetHorizontalSplitScreen", ScriptNothing},
    {"ScriptCB_SetHUDScale", ScriptSetHUDScale},
    {"ScriptCB_GetHUDScale", ScriptGetHUDScale},
    {"ScriptCB_NextToolTipState", ScriptNextToolTipState},
    {"ScriptCB_PrevToolTipState", ScriptPrevToolTipState},
    {"ScriptCB_SetToolTipState", ScriptSetToolTipState},
    {"ScriptCB_ResetToolTips", ScriptResetToolTips},
    {"ScriptCB_SetControlMode", ScriptSetControlMode},
    {"ScriptCB_GetControlMode", ScriptGetControlMode},
    {"ScriptCB_IsMetaAllMapsOn", ScriptIsMetaAllMapsOn},
    {"ScriptCB_SetMetaAllMapsOn", ScriptSetMetaAllMapsOn},
    {"ScriptCB_SetCanSwitchSides", ScriptSetCanSwitchSides},
    {"ScriptCB_SetGameRules", ScriptSetGameRules},
    {"ScriptCB_GetGameRules", ScriptGetGameRules},
    {"ScriptCB_SetAIDifficulty", ScriptNothing},
    {"ScriptCB_SetSpectatorMode", ScriptSetSpectatorMode},
    {"ScriptCB_GetSpectatorMode", ScriptGetSpectatorMode},
    {"ScriptCB_GetSideSelectButtonSetting", ScriptGetSideSelectButtonSetting},
    {"ScriptCB_SetOnlineOpts", ScriptSetOnlineOpts},
    {"ScriptCB_GetOnlineOpts", ScriptGetOnlineOpts},
    {"ScriptCB_GetNetGameDefaults", ScriptGetNetGameDefaults},
    {"ScriptCB_SetNetGameDefaults", ScriptSetNetGameDefaults},
    {"ScriptCB_GetNetHeroDefaults", ScriptGetNetHeroDefaults},
    {"ScriptCB_SetNetHeroDefaults", ScriptSetNetHeroDefaults},
};
// Derived from the array itself, so adding or removing a row needs no second edit.
const int kOptionCallbackRowCount = static_cast<int>(sizeof(kOptionCallbackRows) / sizeof(kOptionCallbackRows[0]));

void RegisterOptionCallbacks() { RegisterScriptTable(kOptionCallbackRows, kOptionCallbackRowCount); }
