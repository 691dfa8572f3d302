// The native functions of the general script table (GeneralCallbacks.cpp
// lists them in registration order): texts, localization and platform;
// controllers, dedicated-server settings and mission launch; pause and quit,
// campaign progress, script drawing and transitions.
//
// Each takes its arguments as the table's conventions say (ScriptArgs.h); an
// argument of the wrong kind makes it do nothing, with a debug line naming it.
#pragma once

#include <cstdint>

struct lua_State;

// Texts, localization and platform.
int ScriptGetLanguage(lua_State* L);
int ScriptGetBuildStr(lua_State* L);
int ScriptGetShellActive(lua_State* L);
int ScriptFormatTimeString(lua_State* L);
int ScriptGetDateStr(lua_State* L);
int ScriptGetVKeyboardCharacter(lua_State* L);
int ScriptIsLegalGamespyString(lua_State* L);
int ScriptUnicodeStrCat(lua_State* L);
int ScriptUStrUpper(lua_State* L);
int ScriptGetLocalizeStr(lua_State* L);
int ScriptSRand(lua_State* L);
int ScriptRandom(lua_State* L);
int ScriptGetTeamName(lua_State* L);
int ScriptIndexMultipageText(lua_State* L);
int ScriptShowMultipageText(lua_State* L);

// Controllers, dedicated-server settings, mission list and launch.
int ScriptSetAutoAcquireControllers(lua_State* L);
int ScriptSetIgnoreControllerRemoval(lua_State* L);
int ScriptReadAllControllers(lua_State* L);
int ScriptUnbindController(lua_State* L);
int ScriptGetPrimaryController(lua_State* L);
int ScriptGetSecondaryController(lua_State* L);
int ScriptSetHotController(lua_State* L);
int ScriptSwapPrimaryController(lua_State* L);
int ScriptRestorePrimaryController(lua_State* L);
int ScriptIsControllerConnected(lua_State* L);
int ScriptIsControllerBound(lua_State* L);
int ScriptGetNumControllers(lua_State* L);
int ScriptGetMaxControllers(lua_State* L);
int ScriptReadLeftstick(lua_State* L);
int ScriptGetAutoNetIsDedicated(lua_State* L);
int ScriptGetAutoNetGameName(lua_State* L);
int ScriptGetAutoGetPlayerCount(lua_State* L);
int ScriptGetAutoNetScript(lua_State* L);
int ScriptSetupAutoNetIsLan(lua_State* L);
int ScriptSetupAutoNetMissions(lua_State* L);
int ScriptLaunchDemo(lua_State* L);
int ScriptSetQuitPlayer(lua_State* L);
int ScriptGetQuitPlayer(lua_State* L);
int ScriptShouldShowLegal(lua_State* L);
int ScriptShouldCheckPatch(lua_State* L);
int ScriptDoneCheckPatch(lua_State* L);
int ScriptSetDCMap(lua_State* L);
int ScriptAnswerFalse(lua_State* L);
int ScriptPauseDemoTimer(lua_State* L);
int ScriptUpdateScreen(lua_State* L);
int ScriptNoEffect(lua_State* L);

// Pause and quit, campaign progress, scene, drawing and transitions.
int ScriptRestartMission(lua_State* L);
int ScriptQuitToShell(lua_State* L);
int ScriptMinimizeWindow(lua_State* L);
int ScriptPausingIsPrimary(lua_State* L);
int ScriptSkipToPlayerList(lua_State* L);
int ScriptResetSkipToPlayerList(lua_State* L);
int ScriptCheckPlayerListDone(lua_State* L);
int ScriptGetMissionTime(lua_State* L);
int ScriptIsGameOver(lua_State* L);
int ScriptGetSPProgress(lua_State* L);
int ScriptSetSPProgress(lua_State* L);
int ScriptUnlockableState(lua_State* L);
int ScriptUnlockUnlockable(lua_State* L);
int ScriptGetLastBattleVictory(lua_State* L);
int ScriptSetLastBattleVictoryValid(lua_State* L);
int ScriptPostLoadHack(lua_State* L);
int ScriptDrawBeamBetween(lua_State* L);
int ScriptDrawParticleAt(lua_State* L);
int ScriptEnableScene(lua_State* L);
int ScriptDisableFlyerShadows(lua_State* L);
int ScriptBeginScreenTransition(lua_State* L);

// The kind of a transition keyword, by its NameHash (2 for any other).
int TransitionKindOf(uint32_t keywordHash);
// The script random generator: 0 to 32767, the same sequence for the same seed.
void SeedScriptRandom(uint32_t seed);
int NextScriptRandom();
// A debug line naming the function whose arguments it refused.
int RefuseScriptArguments(const char* function);
