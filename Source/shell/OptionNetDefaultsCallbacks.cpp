// The network game defaults a hosted game starts from: the option rows that
// read them into one table and store a table back into the session settings,
// the current rule set and the shell's own hosting choices.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstring>

#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/objects/DamageServices.h"
#include "Source/script/LuaFields.h"
#include "Source/script/MissionRuleFunctions.h"
#include "Source/shell/GameRuleSets.h"
#include "Source/shell/OptionCallbacksLocal.h"

namespace {

// Moves the defaults of a network game between one Lua table and the native settings. The getter
// collects them from NetSettings, session functions, rule values and s_host, fitting player counts
// to the host's connection on the way. The setter spreads a table over the same places and writes
// each setting without asking whether its key was present, so scripts should pass a full table,
// best one they got from the getter. Both loop over kRuleFields, which keeps the rule keys equal
// in both directions.
constexpr int kMaxBots = 32;
constexpr int kVoiceModeMin = 1;
constexpr int kVoiceModeMax = 4;
constexpr int kPasswordBytes = 128;
// The players a host's connection carries by the profile's players-supported setting 0..8.
constexpr int kPlayersSupported[] = {3, 6, 9, 12, 19, 25, 38, 76, 153};
// Nine entries make the last index 8, the highest setting the table can answer.
constexpr int kPlayersSupportedLast = static_cast<int>(sizeof kPlayersSupported / sizeof kPlayersSupported[0]) - 1;

// Choices with no field of their own in the shared settings used here; they live as long as the
// program, so the getter can return what the setter stored.
struct HostChoices {
    int32_t maxDedicatedPlayers = 64;
    int32_t startCount = 0;
    bool isPrivate = false;
};
HostChoices s_host;

// Ties a Lua key to a rule value; bots marks the counts that the getter caps at kMaxBots.
struct RuleField {
    const char* key;
    RuleSetValue value;
    bool bots;
};
constexpr RuleField kRuleFields[] = {
    {"iDMMult", RuleSetValue::DmMultiplier, false},        {"iCONMult", RuleSetValue::ConMultiplier, false},
    {"iCONNumBots", RuleSetValue::ConBots, true},          {"iCTFNumBots", RuleSetValue::CtfBots, true},
    {"iELINumBots", RuleSetValue::EliBots, true},          {"iASSNumBots", RuleSetValue::AssBots, true},
    {"iASSScoreLimit", RuleSetValue::AssaultScoreLimit, false}, {"iCTFScore", RuleSetValue::CtfCaptureLimit, false},
    {"iHUNTScoreLimit", RuleSetValue::HuntScoreLimit, false},   {"iHUNTimer", RuleSetValue::HuntTimeLimit, false},
    {"iCTFTimer", RuleSetValue::CtfTimeLimit, false},      {"iCONTimer", RuleSetValue::ConTimeLimit, false},
};

// A level outside 1 to 3 becomes the middle one, not the nearest: both 0 and 7 give 2.
int ClampDifficulty(int d) { return d >= 1 && d <= 3 ? d : 2; }

bool IsNetworked() { return IsNetworkGame() || IsInNetGame(); }

// A host endpoint index of 0 or more counts as host side even when GetAmHost is false.
bool IsHostSide() { return GetAmHost() || *GetHostEndpointIndexRef() >= 0; }

int FieldInt(lua_State* L, const char* key) {
    // Starting from 0 gives a defined result when the helper finds nothing to store; FieldBool
    // does the same with false.
    int v = 0;
    GetLuaFieldInt(L, key, &v);
    return v;
}

bool FieldBool(lua_State* L, const char* key) {
    bool on = false;
    GetLuaFieldBool(L, key, &on);
    return on;
}

}  // namespace

int ScriptGetNetGameDefaults(lua_State* L) {
    NetSettings& s = GetNetSettings();
    int numPlayers = s.playerCount;
    int maxPlayers = s.playerLimit;
    int maxDedicated = s_host.maxDedicatedPlayers;
    const PlayerProfile* p = GetCurrentProfile();
    if (IsHostSide() && !NetUsesDirectSockets() && p != nullptr) {
        // With setting 4 the connection carries 19, so a dedicated maximum of 64 drops to 19 and a
        // player limit of 32 to 20. The inner min keeps a larger stored setting inside the table.
        const int w = kPlayersSupported[std::min<int>(p->playersSupported, kPlayersSupportedLast)];
        maxDedicated = std::min(w, maxDedicated);
        maxPlayers = std::min(w + 1, maxPlayers);
    }
    // A host's player count may not exceed the limit just narrowed. Elsewhere the limit is raised
    // instead, to at least the dedicated maximum.
    if (IsHostSide()) numPlayers = std::min(numPlayers, maxPlayers);
    else maxPlayers = std::max(maxPlayers, maxDedicated);
    // Reading the defaults also has an effect: the live flag returns to the configured one.
    SetAutoAssignTeams(GetConfiguredAutoAssignTeams());
    // A session difficulty of 0 or less means none was chosen, so the profile decides, or 3
    // without a profile.
    int difficulty = s.difficulty > 0 ? s.difficulty : (p != nullptr ? p->GetDifficulty() : 3);

    lua_newtable(L);
    SetLuaFieldInt(L, "iNumPlayers", numPlayers);
    SetLuaFieldInt(L, "iMaxPlayers", maxPlayers);
    SetLuaFieldInt(L, "iMaxDedicatedPlayers", maxDedicated);
    SetLuaFieldInt(L, "iWarmUp", GetPreGameTime());
    SetLuaFieldInt(L, "iVote", GetNetVoteThreshold());
    SetLuaFieldInt(L, "iNumBots", GetSessionBotCount());
    SetLuaFieldInt(L, "iMaxBots", kMaxBots);
    SetLuaFieldInt(L, "iMaxDedicatedBots", kMaxBots);
    // Team damage and aim assistance are on or off natively but appear to scripts as 100 or 0; the
    // setter takes anything above 0 as on.
    SetLuaFieldInt(L, "iTeamDmg", GetNetTeamDamage() ? 100 : 0);
    SetLuaFieldInt(L, "iAutoAim", s.aimAssist ? 100 : 0);
    SetLuaFieldBool(L, "bShowNames", s.showNames);
    SetLuaFieldBool(L, "bIsPrivate", s_host.isPrivate);
    SetLuaFieldBool(L, "bAutoAssignTeams", GetConfiguredAutoAssignTeams());
    SetLuaFieldInt(L, "iStartCnt", IsAutoNetEnabled() ? GetAutoNetPlayerCount() : s_host.startCount);
    SetLuaFieldBool(L, "bHeroesEnabled", AreHeroesEnabled());
    SetLuaFieldInt(L, "iDifficulty", std::clamp(difficulty, 1, 3));
    SetLuaFieldInt(L, "iVoiceMode", s.voiceMode);
    SetLuaFieldInt(L, "iVoiceModeMin", kVoiceModeMin);
    SetLuaFieldInt(L, "iVoiceModeMax", kVoiceModeMax);
    SetLuaFieldInt(L, "iVoiceModeDedicatedMax", kVoiceModeMax);
    for (const RuleField& f : kRuleFields) {
        const int v = GetRuleSetValue(f.value);
        // A stored bot count of 40 is reported as 32, while score and time limits pass unchanged.
        SetLuaFieldInt(L, f.key, f.bots ? std::min(v, kMaxBots) : v);
    }
    SetLuaFieldBool(L, "bRandomizePlaylist", s.randomizeRotation);
    SetLuaFieldBool(L, "bIsDedicated", IsDedicatedServer());
    SetLuaFieldBool(L, "bIsPlayerAwardsEnabled", ArePlayerAwardsEnabled());
    return 1;
}

int ScriptSetNetGameDefaults(lua_State* L) {
    if (lua_gettop(L) != 1 || !lua_istable(L, 1)) return 0;
    NetSettings& s = GetNetSettings();
    const bool autoAssign = FieldBool(L, "bAutoAssignTeams");
    // Side switching is closed only when the game is networked and teams are assigned
    // automatically.
    SetCanSwitchSides(!IsNetworked() || !autoAssign);
    char password[kPasswordBytes];
    GetLuaFieldString(L, "PasswordStr", password, sizeof password);
    SetNetJoinPassword(password);
    s.voiceMode = FieldInt(L, "iVoiceMode");
    SetPreGameTime(FieldInt(L, "iWarmUp"));
    SetNetVoteThreshold(FieldInt(L, "iVote"));
    s.playerCount = FieldInt(L, "iNumPlayers");
    // Both copies must be written: the getter restores the live flag from the configured one, so a
    // change to the live flag alone would be undone by the next read.
    SetConfiguredAutoAssignTeams(autoAssign);
    SetAutoAssignTeams(autoAssign);
    SetHeroesEnabled(FieldBool(L, "bHeroesEnabled"));
    s.showNames = FieldBool(L, "bShowNames");
    s_host.startCount = FieldInt(L, "iStartCnt");
    // Clamped once so that the running level and the session setting agree; the stored value is
    // then 1 to 3 and the getter no longer falls back to the profile.
    const int difficulty = ClampDifficulty(FieldInt(L, "iDifficulty"));
    SetDifficultyLevel(difficulty);
    s.difficulty = difficulty;
    SetNetTeamDamage(FieldInt(L, "iTeamDmg") > 0);
    s.aimAssist = FieldInt(L, "iAutoAim") > 0;
    s_host.isPrivate = FieldBool(L, "bIsPrivate");
    SetSessionBotCount(FieldInt(L, "iNumBots"));
    // Rule values go in as given; the cap on bot counts is applied when they are read back.
    for (const RuleField& f : kRuleFields) SetRuleSetValue(f.value, FieldInt(L, f.key));
    s.randomizeRotation = FieldBool(L, "bRandomizePlaylist");
    ClearReinforcementMask();
    SetPlayerAwardsEnabled(FieldBool(L, "bIsPlayerAwardsEnabled"));
    // A true flag switches dedicated mode on, while false leaves the current mode as it is.
    if (FieldBool(L, "bIsDedicated")) SetDedicated(true);
    return 0;
}
