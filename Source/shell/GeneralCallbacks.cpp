// The general script table: scripts, text, localization, platform, controllers, mission launch, pause
// and quit, campaign progress, script drawing: 87 rows in registration order (their functions here and in
// the General*Functions.cpp files, GeneralFunctions.h).
#include "Source/script/ScriptTables.h"

#include <lua5.1/lua.hpp>

#include "Source/control/OvInputManager.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/MissionSession.h"
#include "Source/core/ProcessServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaFields.h"
#include "Source/script/MissionRuleFunctions.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/ScriptNatives.h"
#include "Source/shell/GeneralFunctions.h"
#include "Source/shell/ShellServices.h"
#include "base/LocalizedFormat.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "base/WideString.h"

namespace {

constexpr int kFieldCapacity = 64;

// "ScriptCB_SetMissionNames" (mission name or list, shuffle): a name is a
// single mission on the current side that does not loop; a list's rows
// {Map, Side, Team1, Team2} loop. Then the shuffle flag and the first mission.
int ScriptSetMissionNames(lua_State* L) {
    if (lua_gettop(L) != 2) return 0;
    if (lua_type(L, 1) == LUA_TSTRING) {
        MissionList::Clear();
        MissionList::Add(lua_tostring(L, 1), GetLocalPlayerTeamChoice(), nullptr, nullptr, 0, 0);
        MissionList::SetLoop(false);
    } else if (lua_type(L, 1) == LUA_TTABLE) {
        MissionList::Clear();
        const int rows = LuaTableLength(L, 1);
        for (int i = 1; i <= rows; ++i) {
            LuaPushTableItem(L, 1, i);
            // A row that is not a table, or whose "Map" is not a text, is skipped.
            bool hasMap = false;
            if (lua_istable(L, -1)) {
                lua_getfield(L, -1, "Map");
                hasMap = lua_type(L, -1) == LUA_TSTRING;
                lua_pop(L, 1);
            }
            if (!hasMap) {
                lua_pop(L, 1);
                continue;
            }
            char map[kFieldCapacity], team1[kFieldCapacity], team2[kFieldCapacity];
            int side = 0;
            GetLuaFieldString(L, "Map", map, kFieldCapacity);
            GetLuaFieldInt(L, "Side", &side);
            GetLuaFieldString(L, "Team1", team1, kFieldCapacity);
            GetLuaFieldString(L, "Team2", team2, kFieldCapacity);
            lua_pop(L, 1);
            if (!MissionList::Add(map, side, team1[0] != 0 ? team1 : nullptr, team2[0] != 0 ? team2 : nullptr, 0, 0))
                break;
        }
        MissionList::SetLoop(true);
    } else {
        return 0;
    }
    const bool shuffle = lua_toboolean(L, 2) != 0;
    if (shuffle || shuffle != MissionList::IsShuffled()) MissionList::Shuffle();
    MissionList::Advance();
    return 0;
}

constexpr int kTextCapacity = 256;
constexpr char16_t kTooLong[] = u"BUFFER TOO SMALL";

// "ScriptCB_tounicode" (exactly one string): its bytes widened without sign;
// more than 255 bytes give "BUFFER TOO SMALL".
int ScriptToUnicode(lua_State* L) {
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING) return 0;
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    char16_t wide[kTextCapacity];
    if (length >= kTextCapacity) {
        PushLuaWideString(L, kTooLong);
        return 1;
    }
    Latin1ToWide(wide, text, kTextCapacity);
    PushLuaWideString(L, wide);
    return 1;
}

// "ScriptCB_ununicode" (exactly one argument): the wide text narrowed,
// characters of 256 and above skipped; more than 255 characters give
// "BUFFER TOO SMALL", a value that is not a string the empty string.
int ScriptUnUnicode(lua_State* L) {
    if (lua_gettop(L) != 1) return 0;
    char16_t wide[kTextCapacity + 1];
    const int length = ReadLuaWideString(L, 1, wide, kTextCapacity + 1);
    if (length >= kTextCapacity) {
        lua_pushstring(L, "BUFFER TOO SMALL");
        return 1;
    }
    char narrow[kTextCapacity];
    WideToLatin1(narrow, wide, kTextCapacity);
    lua_pushstring(L, narrow);
    return 1;
}

// "ScriptCB_usprintf" (key, up to six wide texts; all strings): the key's
// localized text filled with the texts in order (FormatLocalizedText: a
// localized text comes from a level file, so a conversion that is not a text,
// or has no text left, ends the text there); the key itself widened when the
// lookup yields nothing. At most 255 characters.
int ScriptUsprintf(lua_State* L) {
    constexpr int kMaxArgs = 6;
    const int n = lua_gettop(L);
    if (n < 1 || n > kMaxArgs + 1) return 0;
    for (int i = 1; i <= n; ++i)
        if (lua_type(L, i) != LUA_TSTRING) return 0;
    const char* key = lua_tostring(L, 1);
    char16_t out[kTextCapacity] = {};
    const char16_t* format = Localize(HashName(key));
    if (format == nullptr) {
        Latin1ToWide(out, key, kTextCapacity);
        PushLuaWideString(L, out);
        return 1;
    }
    char16_t texts[kMaxArgs][kTextCapacity];
    FormatArg args[kMaxArgs];
    for (int i = 2; i <= n; ++i) {
        ReadLuaWideString(L, i, texts[i - 2], kTextCapacity);
        args[i - 2] = FormatArg::Text(texts[i - 2]);
    }
    FormatLocalizedText(out, kTextCapacity, format, args, n - 1);
    PushLuaWideString(L, out);
    return 1;
}

// "ScriptCB_GetMaxMissionQueue": the capacity of the mission list.
int ScriptGetMaxMissionQueue(lua_State* L) {
    lua_pushnumber(L, MissionList::GetMaxCount());
    return 1;
}

// "ScriptCB_SetTeamNames" (team 1 name, team 2 name): the current team names, as their NameHash.
int ScriptSetTeamNames(lua_State* L) {
    if (lua_gettop(L) < 2 || lua_type(L, 1) != LUA_TSTRING || lua_type(L, 2) != LUA_TSTRING) return 0;
    MissionList::SetTeamNames(HashName(lua_tostring(L, 1)), HashName(lua_tostring(L, 2)));
    return 0;
}

// "ScriptCB_EnterMission" (no arguments): in the shell, with a mission listed, the mission state.
// Pause and quit.

// optional local player (none, or exactly one number).
int ScriptUnpause(lua_State* L) {
    const int n = lua_gettop(L);
    if (n > 1 || (n == 1 && !lua_isnumber(L, 1)) || IsInShell()) return 0;
    int player = n == 1 ? static_cast<int>(lua_tonumber(L, 1)) : 0;
    if (IsEndScreenShown() && GetLocalPlayerCount() > 1 && OvInputManager::GetPrimaryDevice(0) == 0) player = 0;
    SetLocalPlayerPaused(player, false);
    return 0;
}

int ScriptQuitFromStats(lua_State*) {
    RequestPauseMenuQuitFromStats();
    return 0;
}

int ScriptQuitToWindows(lua_State*) {
    if (g_hWnd != nullptr) PostMessageA(g_hWnd, WM_CLOSE, 0, 0);
    return 0;
}

int ScriptFreecamera(lua_State*) {
    if (!IsInShell()) TogglePauseMenuFreeCamera();
    return 0;
}

int ScriptGetPausingViewport(lua_State* L) {
    lua_pushnumber(L, GetPauseMenuPausingViewport());
    return 1;
}

int ScriptGetPausingJoystick(lua_State* L) {
    lua_pushnumber(L, GetPauseMenuPausingJoystick());
    return 1;
}

int ScriptEnterMission(lua_State* L) {
    if (lua_gettop(L) != 0 || !IsShellStateCurrent() || MissionList::GetCount() < 1) return 0;
    RequestMissionState();
    return 0;
}

}  // namespace

const ScriptFunctionRow kGeneralCallbackRows[] = {
    {"ScriptCB_DoFile", ScriptDoFile},
    {"ScriptCB_GetPlatform", ScriptGetPlatform},
    {"ScriptCB_GetLanguage", ScriptGetLanguage},
    {"ScriptCB_GetBuildStr", ScriptGetBuildStr},
    {"ScriptCB_GetShellActive", ScriptGetShellActive},
    {"ScriptCB_FormatTimeString", ScriptFormatTimeString},
    {"ScriptCB_GetDateStr", ScriptGetDateStr},
    {"ScriptCB_GetVKeyboardCharacter", ScriptGetVKeyboardCharacter},
    {"ScriptCB_IsLegalGamespyString", ScriptIsLegalGamespyString},
    {"ScriptCB_tounicode", ScriptToUnicode},
    {"ScriptCB_ununicode", ScriptUnUnicode},
    {"ScriptCB_UnicodeStrCat", ScriptUnicodeStrCat},
    {"ScriptCB_ustrupper", ScriptUStrUpper},
    {"ScriptCB_getlocalizestr", ScriptGetLocalizeStr},
    {"ScriptCB_usprintf", ScriptUsprintf},
    {"ScriptCB_srand", ScriptSRand},
    {"ScriptCB_random", ScriptRandom},
    {"ScriptCB_GetTeamName", ScriptGetTeamName},
    {"ScriptCB_IndexMultipageText", ScriptIndexMultipageText},
    {"ScriptCB_ShowMultipageText", ScriptShowMultipageText},
    {"ScriptCB_SetAutoAcquireControllers", ScriptSetAutoAcquireControllers},
    {"ScriptCB_SetIgnoreControllerRemoval", ScriptSetIgnoreControllerRemoval},
    {"ScriptCB_ReadAllControllers", ScriptReadAllControllers},
    {"ScriptCB_UnbindController", ScriptUnbindController},
    {"ScriptCB_GetPrimaryController", ScriptGetPrimaryController},
    {"ScriptCB_GetSecondaryController", ScriptGetSecondaryController},
    {"ScriptCB_SetHotController", ScriptSetHotController},
    {"ScriptCB_SwapPrimaryController", ScriptSwapPrimaryController},
    {"ScriptCB_RestorePrimaryController", ScriptRestorePrimaryController},
    {"ScriptCB_IsControllerConnected", ScriptIsControllerConnected},
    {"ScriptCB_IsControllerBound", ScriptIsControllerBound},
    {"ScriptCB_GetNumControllers", ScriptGetNumControllers},
    {"ScriptCB_GetMaxControllers", ScriptGetMaxControllers},
    {"ScriptCB_ReadLeftstick", ScriptReadLeftstick},
    {"ScriptCB_GetAutoNetIsDedicated", ScriptGetAutoNetIsDedicated},
    {"ScriptCB_GetAutoNetGameName", ScriptGetAutoNetGameName},
    {"ScriptCB_GetAutoGetPlayerCount", ScriptGetAutoGetPlayerCount},
    {"ScriptCB_GetAutoNetScript", ScriptGetAutoNetScript},
    {"ScriptCB_SetupAutoNetIsLan", ScriptSetupAutoNetIsLan},
    {"ScriptCB_SetupAutoNetMissions", ScriptSetupAutoNetMissions},
    {"ScriptCB_GetMaxMissionQueue", ScriptGetMaxMissionQueue},
    {"ScriptCB_SetMissionNames", ScriptSetMissionNames},
    {"ScriptCB_SetTeamNames", ScriptSetTeamNames},
    {"ScriptCB_EnterMission", ScriptEnterMission},
    {"ScriptCB_LaunchDemo", ScriptLaunchDemo},
    {"ScriptCB_SetQuitPlayer", ScriptSetQuitPlayer},
    {"ScriptCB_GetQuitPlayer", ScriptGetQuitPlayer},
    {"ScriptCB_ShouldShowLegal", ScriptShouldShowLegal},
    {"ScriptCB_ShouldCheckPatch", ScriptShouldCheckPatch},
    {"ScriptCB_DoneCheckPatch", ScriptDoneCheckPatch},
    {"ScriptCB_SetDCMap", ScriptSetDCMap},
    {"ScriptCB_HideDownloadableContent", ScriptAnswerFalse},
    {"ScriptCB_ShouldShowDemoPostscreen", ScriptAnswerFalse},
    {"ScriptCB_PauseDemoTimer", ScriptPauseDemoTimer},
    {"ScriptCB_UpdateScreen", ScriptUpdateScreen},
    {"ScriptCB_Reboot", ScriptNoEffect},
    {"ScriptCB_Unpause", ScriptUnpause},
    {"ScriptCB_RestartMission", ScriptRestartMission},
    {"ScriptCB_QuitToShell", ScriptQuitToShell},
    {"ScriptCB_QuitFromStats", ScriptQuitFromStats},
    {"ScriptCB_QuitToWindows", ScriptQuitToWindows},
    {"ScriptCB_MinimizeWindow", ScriptMinimizeWindow},
    {"ScriptCB_Freecamera", ScriptFreecamera},
    {"ScriptCB_GetPausingViewport", ScriptGetPausingViewport},
    {"ScriptCB_GetPausingJoystick", ScriptGetPausingJoystick},
    {"ScriptCB_PausingIsPrimary", ScriptPausingIsPrimary},
    {"ScriptCB_SkipToPlayerList", ScriptSkipToPlayerList},
    {"ScriptCB_ResetSkipToPlayerList", ScriptResetSkipToPlayerList},
    {"ScriptCB_CheckPlayerListDone", ScriptCheckPlayerListDone},
    {"ScriptCB_GetMissionTime", ScriptGetMissionTime},
    {"ScriptCB_IsGameOver", ScriptIsGameOver},
    {"ScriptCB_GetSPProgress", ScriptGetSPProgress},
    {"ScriptCB_SetSPProgress", ScriptSetSPProgress},
    {"ScriptCB_UnlockableState", ScriptUnlockableState},
    {"ScriptCB_UnlockUnlockable", ScriptUnlockUnlockable},
    {"ScriptCB_GetLastBattleVictory", ScriptGetLastBattleVictory},
    {"ScriptCB_SetLastBattleVictoryValid", ScriptSetLastBattleVictoryValid},
    {"ScriptCB_MetagameSetSide", ScriptMetagameSetSide},
    {"ScriptCB_MetagameSetBonus", ScriptNoEffect},
    {"SetVictoryMovie", ScriptNoEffect},
    {"SetDefeatMovie", ScriptNoEffect},
    {"ScriptCB_PostLoadHack", ScriptPostLoadHack},
    {"DrawBeamBetween", ScriptDrawBeamBetween},
    {"DrawParticleAt", ScriptDrawParticleAt},
    {"ScriptCB_EnableScene", ScriptEnableScene},
    {"ScriptCB_DisableFlyerShadows", ScriptDisableFlyerShadows},
    {"BeginScreenTransition", ScriptBeginScreenTransition},
};
const int kGeneralCallbackRowCount = static_cast<int>(sizeof(kGeneralCallbackRows) / sizeof(kGeneralCallbackRows[0]));

