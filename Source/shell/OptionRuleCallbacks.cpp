// The option rows over the game rules: limits and bots of the current rule
// set, the rule-set choice and the hero defaults of a hosted game.
#include <lua5.1/lua.hpp>

#include "Source/net/LaunchMessages.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetSettings.h"
#include "Source/script/LuaFields.h"
#include "Source/script/LuaNumbers.h"
#include "Source/shell/GameRuleSets.h"
#include "Source/shell/NetGameSettingsServices.h"
#include "Source/shell/OptionCallbacksLocal.h"

namespace {

constexpr int kSecondsPerMinute = 60;
int32_t s_uberScoreLimit = 400;

int PushRuleValue(lua_State* L, RuleSetValue value, int scale = 1) {
    LuaPushInt(L, GetRuleSetValue(value) * scale);
    return 1;
}

}  // namespace

int ScriptGetCTFCaptureLimit(lua_State* L) { return PushRuleValue(L, RuleSetValue::CtfCaptureLimit); }
int ScriptGetHuntMaxTimeLimit(lua_State* L) { return PushRuleValue(L, RuleSetValue::HuntTimeLimit, kSecondsPerMinute); }
int ScriptGetHuntScoreLimit(lua_State* L) { return PushRuleValue(L, RuleSetValue::HuntScoreLimit); }
int ScriptGetAssaultScoreLimit(lua_State* L) { return PushRuleValue(L, RuleSetValue::AssaultScoreLimit); }
int ScriptGetCTFMaxTimeLimit(lua_State* L) { return PushRuleValue(L, RuleSetValue::CtfTimeLimit, kSecondsPerMinute); }
int ScriptGetCONMaxTimeLimit(lua_State* L) { return PushRuleValue(L, RuleSetValue::ConTimeLimit, kSecondsPerMinute); }
int ScriptGetCONNumBots(lua_State* L) { return PushRuleValue(L, RuleSetValue::ConBots); }
int ScriptGetCTFNumBots(lua_State* L) { return PushRuleValue(L, RuleSetValue::CtfBots); }
int ScriptGetASSNumBots(lua_State* L) { return PushRuleValue(L, RuleSetValue::AssBots); }

int ScriptShowHuntScoreLimit(lua_State* L) {
    if (lua_type(L, 1) == LUA_TNUMBER) SetHuntScoreLimits(GetHuntScoreLimit(), LuaToInt(L, 1));
    return 0;
}

int ScriptGetUberScoreLimit(lua_State* L) {
    LuaPushInt(L, s_uberScoreLimit);
    return 1;
}

int ScriptSetUberScoreLimit(lua_State* L) {
    if (lua_type(L, 1) == LUA_TNUMBER) s_uberScoreLimit = LuaToInt(L, 1);
    return 0;
}

int32_t GetTeamPointsGoal(bool spaceAssault) {
    if (spaceAssault) return GetNetSettings().assaultScoreLimit;
    switch (GetHuntScoreLimitShown()) {
    case 1: return GetHuntScoreLimit();
    case 2: return GetNetSettings().assaultScoreLimit;
    case 3: return s_uberScoreLimit;
    default: return 0;
    }
}

int ScriptOptionSetNumBots(lua_State* L) {
    if (lua_type(L, 1) == LUA_TNUMBER) SetSessionBotCount(LuaToInt(L, 1));
    return 0;
}

int ScriptSetGameRules(lua_State* L) {
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING) return 0;
    const int set = FindRuleSet(lua_tostring(L, 1));
    if (set >= 0) SelectRuleSet(set);
    return 0;
}

int ScriptGetGameRules(lua_State* L) {
    lua_pushstring(L, GetRuleSetName(GetCurrentRuleSet()));
    return 1;
}

int ScriptGetNetHeroDefaults(lua_State* L) {
    lua_newtable(L);
    const int unlock = GetNetGameSetting(NetGameSetting::HeroUnlock);
    const int player = GetNetGameSetting(NetGameSetting::HeroPlayer);
    SetLuaFieldInt(L, "iHeroUnlock", unlock == 3 ? 3 : 5);
    SetLuaFieldInt(L, "iHeroUnlockVal", GetNetGameSetting(NetGameSetting::HeroUnlockValue));
    SetLuaFieldInt(L, "iHeroPlayer", player < 4 ? 1 : (player <= 6 ? 4 : 7));
    SetLuaFieldInt(L, "iHeroRespawn", GetNetGameSetting(NetGameSetting::HeroRespawn));
    SetLuaFieldInt(L, "iHeroRespawnVal", GetNetGameSetting(NetGameSetting::HeroRespawnValue));
    SetLuaFieldInt(L, "iHeroTeam", GetNetGameSetting(NetGameSetting::HeroTeam));
    return 1;
}

int ScriptSetNetHeroDefaults(lua_State* L) {
    if (lua_gettop(L) != 1 || !lua_istable(L, 1)) return 0;
    struct Field {
        const char* key;
        NetGameSetting setting;
    };
    constexpr Field kFields[] = {
        {"iHeroUnlock", NetGameSetting::HeroUnlock},       {"iHeroUnlockVal", NetGameSetting::HeroUnlockValue},
        {"iHeroPlayer", NetGameSetting::HeroPlayer},       {"iHeroRespawn", NetGameSetting::HeroRespawn},
        {"iHeroRespawnVal", NetGameSetting::HeroRespawnValue}, {"iHeroTeam", NetGameSetting::HeroTeam},
    };
    for (const Field& f : kFields) {
        int v = 0;
        GetLuaFieldInt(L, f.key, &v);
        SetNetGameSetting(f.setting, v);
    }
    SetNetGameSetting(NetGameSetting::HeroRespawn, GetNetGameSetting(NetGameSetting::HeroRespawnValue) < 0 ? 1 : 2);
    return 0;
}
