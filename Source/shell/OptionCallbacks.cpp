// The shell option callbacks: 61 rows in registration order.
#include <lua5.1/lua.hpp>

#include "Source/net/NetPlayerTable.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/ScriptTables.h"
#include "Source/shell/ShellServices.h"

namespace {

bool s_spectates[2] = {};

// A local player 0 or 1 (a number); -1 otherwise.
int LocalPlayerArg(lua_State* L, int n) {
    if (!IsLuaArgNumber(L, n)) return -1;
    const float v = LuaToFloat(L, n);
    return v == 0.0f || v == 1.0f ? static_cast<int>(v) : -1;
}

// (player, flag): the flag, and the player's slot watches slot 0 or nobody.
int ScriptSetSpectatorMode(lua_State* L) {
    const int player = LocalPlayerArg(L, 1);
    if (player < 0) return 0;
    const bool on = lua_isboolean(L, 2) ? lua_toboolean(L, 2) != 0 : LuaArgNumberFlag(L, 2);
    SetShellSpectatorChoice(player, on);
    if (GetLocalPlayerSlot(player) >= 0) SetSpectatedSlot(GetLocalPlayerSlot(player), on ? 0 : -1);
    return 0;
}

int ScriptGetSpectatorMode(lua_State* L) {
    const int player = LocalPlayerArg(L, 1);
    LuaPushFloat(L, player >= 0 && GetShellSpectatorChoice(player) ? 1.0f : 0.0f);
    return 1;
}

}  // namespace

void SetShellSpectatorChoice(int localPlayer, bool spectate) {
    if (localPlayer == 0 || localPlayer == 1) s_spectates[localPlayer] = spectate;
}

bool GetShellSpectatorChoice(int localPlayer) {
    return (localPlayer == 0 || localPlayer == 1) && s_spectates[localPlayer];
}

const ScriptFunctionRow kOptionCallbackRows[] = {
    {"ScriptCB_SetSplitscreen", nullptr},
    {"ScriptCB_GetNumCameras", nullptr},
    {"ScriptCB_IsSplitscreen", nullptr},
    {"ScriptCB_WasSplitscreen", nullptr},
    {"ScriptCB_SetPlayerSide", nullptr},
    {"ScriptCB_SetDifficulty", nullptr},
    {"ScriptCB_GetDifficulty", nullptr},
    {"ScriptCB_GetCTFCaptureLimit", nullptr},
    {"ScriptCB_GetHuntMaxTimeLimit", nullptr},
    {"ScriptCB_GetHuntScoreLimit", nullptr},
    {"ScriptCB_ShowHuntScoreLimit", nullptr},
    {"ScriptCB_GetAssaultScoreLimit", nullptr},
    {"ScriptCB_GetUberScoreLimit", nullptr},
    {"ScriptCB_SetUberScoreLimit", nullptr},
    {"ScriptCB_GetCTFMaxTimeLimit", nullptr},
    {"ScriptCB_GetCONMaxTimeLimit", nullptr},
    {"ScriptCB_GetCONNumBots", nullptr},
    {"ScriptCB_GetCTFNumBots", nullptr},
    {"ScriptCB_GetASSNumBots", nullptr},
    {"ScriptCB_SetNumBots", nullptr},
    {"ScriptCB_GetFunctionIdForButtonId", nullptr},
    {"ScriptCB_SetFunctionIdForButtonId", nullptr},
    {"ScriptCB_GetFunctionIdForAnalogId", nullptr},
    {"ScriptCB_SetFunctionIdForAnalogId", nullptr},
    {"ScriptCB_GetYAxisFlip", nullptr},
    {"ScriptCB_SetYAxisFlip", nullptr},
    {"ScriptCB_GetMouseTurnAssist", nullptr},
    {"ScriptCB_SetMouseTurnAssist", nullptr},
    {"ScriptCB_GetControlScale", nullptr},
    {"ScriptCB_SetControlScale", nullptr},
    {"ScriptCB_ResetControlsToDefault", nullptr},
    {"ScriptCB_ResetGameOptionsToDefault", nullptr},
    {"ScriptCB_ResetSoundToDefault", nullptr},
    {"ScriptCB_ResetOnlineOptionsToDefault", nullptr},
    {"ScriptCB_GetGeneralOptions", nullptr},
    {"ScriptCB_SetGeneralOptions", nullptr},
    {"ScriptCB_IsHorizontalSplitScreen", nullptr},
    {"ScriptCB_SetHorizontalSplitScreen", nullptr},
    {"ScriptCB_SetHUDScale", nullptr},
    {"ScriptCB_GetHUDScale", nullptr},
    {"ScriptCB_NextToolTipState", nullptr},
    {"ScriptCB_PrevToolTipState", nullptr},
    {"ScriptCB_SetToolTipState", nullptr},
    {"ScriptCB_ResetToolTips", nullptr},
    {"ScriptCB_SetControlMode", nullptr},
    {"ScriptCB_GetControlMode", nullptr},
    {"ScriptCB_IsMetaAllMapsOn", nullptr},
    {"ScriptCB_SetMetaAllMapsOn", nullptr},
    {"ScriptCB_SetCanSwitchSides", nullptr},
    {"ScriptCB_SetGameRules", nullptr},
    {"ScriptCB_GetGameRules", nullptr},
    {"ScriptCB_SetAIDifficulty", nullptr},
    {"ScriptCB_SetSpectatorMode", ScriptSetSpectatorMode},
    {"ScriptCB_GetSpectatorMode", ScriptGetSpectatorMode},
    {"ScriptCB_GetSideSelectButtonSetting", nullptr},
    {"ScriptCB_SetOnlineOpts", nullptr},
    {"ScriptCB_GetOnlineOpts", nullptr},
    {"ScriptCB_GetNetGameDefaults", nullptr},
    {"ScriptCB_SetNetGameDefaults", nullptr},
    {"ScriptCB_GetNetHeroDefaults", nullptr},
    {"ScriptCB_SetNetHeroDefaults", nullptr},
};
const int kOptionCallbackRowCount = static_cast<int>(sizeof(kOptionCallbackRows) / sizeof(kOptionCallbackRows[0]));

void RegisterOptionCallbacks() { RegisterScriptTable(kOptionCallbackRows, kOptionCallbackRowCount); }
