// The option callback rows that OptionCallbacks.cpp registers, kept in the
// files of their topic: the profile's options (OptionProfileCallbacks.cpp)
// and the game rules (OptionRuleCallbacks.cpp).
#pragma once

// Declares the Lua C functions that the option table lists but that are defined in other source
// files. Each takes the Lua state, finds its arguments on that stack and returns how many results
// it pushed. The forward declaration is enough for pointers, so this header does not pull in Lua's
// own.
struct lua_State;

// These work on the current profile or the pausing controller, and both can be absent.
int ScriptSetDifficulty(lua_State* L);
int ScriptGetDifficulty(lua_State* L);
int ScriptGetFunctionIdForButtonId(lua_State* L);
int ScriptSetFunctionIdForButtonId(lua_State* L);
int ScriptGetFunctionIdForAnalogId(lua_State* L);
int ScriptSetFunctionIdForAnalogId(lua_State* L);
int ScriptGetYAxisFlip(lua_State* L);
int ScriptSetYAxisFlip(lua_State* L);
int ScriptGetMouseTurnAssist(lua_State* L);
int ScriptSetMouseTurnAssist(lua_State* L);
int ScriptGetControlScale(lua_State* L);
int ScriptSetControlScale(lua_State* L);
int ScriptResetControlsToDefault(lua_State* L);
int ScriptResetGameOptionsToDefault(lua_State* L);
int ScriptResetSoundToDefault(lua_State* L);
int ScriptResetOnlineOptionsToDefault(lua_State* L);
int ScriptGetGeneralOptions(lua_State* L);
int ScriptSetGeneralOptions(lua_State* L);
int ScriptNextToolTipState(lua_State* L);
int ScriptPrevToolTipState(lua_State* L);
int ScriptSetToolTipState(lua_State* L);
int ScriptResetToolTips(lua_State* L);
int ScriptSetControlMode(lua_State* L);
int ScriptGetControlMode(lua_State* L);
int ScriptIsMetaAllMapsOn(lua_State* L);
int ScriptSetMetaAllMapsOn(lua_State* L);
int ScriptSetOnlineOpts(lua_State* L);
int ScriptGetOnlineOpts(lua_State* L);

// Scripts see these names with ScriptCB_ in front, except ScriptOptionSetNumBots, which is
// registered as ScriptCB_SetNumBots.
int ScriptGetCTFCaptureLimit(lua_State* L);
int ScriptGetHuntMaxTimeLimit(lua_State* L);
int ScriptGetHuntScoreLimit(lua_State* L);
int ScriptShowHuntScoreLimit(lua_State* L);
int ScriptGetAssaultScoreLimit(lua_State* L);
int ScriptGetUberScoreLimit(lua_State* L);
int ScriptSetUberScoreLimit(lua_State* L);
int ScriptGetCTFMaxTimeLimit(lua_State* L);
int ScriptGetCONMaxTimeLimit(lua_State* L);
int ScriptGetCONNumBots(lua_State* L);
int ScriptGetCTFNumBots(lua_State* L);
int ScriptGetASSNumBots(lua_State* L);
int ScriptOptionSetNumBots(lua_State* L);
int ScriptSetGameRules(lua_State* L);
int ScriptGetGameRules(lua_State* L);
int ScriptGetNetHeroDefaults(lua_State* L);
int ScriptSetNetHeroDefaults(lua_State* L);

// The getter pushes one table and the setter takes one. Upper limits such as iMaxPlayers are only
// reported, and PasswordStr is only accepted.
int ScriptGetNetGameDefaults(lua_State* L);
int ScriptSetNetGameDefaults(lua_State* L);
