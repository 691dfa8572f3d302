// The shell interface callbacks of the leaderboard screens: a player's
// online id found by name (the lobby's players, then the online friends), the
// leaderboard module's requests and the player record and ranked rows handed
// to the scripts as the global tables "leaderboarddetails_data" and
// "leaderboard_listbox_contents".
#include <lua5.1/lua.hpp>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "Source/net/Leaderboard.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaFields.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/InterfaceCallbacksLocal.h"
#include "Source/shell/NetworkCallbacksLocal.h"
#include "base/Localize.h"
#include "base/WideString.h"
#include "online/TzOnline.h"

namespace {

// Longest name or text kept, not counting the end zero. Buffers add one for it, so every array
// sized from this constant holds kNameCharacters + 1 elements.
constexpr int kNameCharacters = 255;

// The text as a wide text in the table on the stack top.
void SetText(lua_State* L, const char* key, const char* text) {
    char16_t wide[kNameCharacters + 1];
    AsciiToWide(wide, text, kNameCharacters + 1);
    SetLuaFieldWideString(L, key, wide);
}

// Numbers reach the table as text, not as Lua numbers. The longest value, "-2147483648", takes 11
// characters and the end zero, so 16 bytes are enough.
void SetNumber(lua_State* L, const char* key, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetText(L, key, text);
}

// Splits seconds into hours, minutes and the rest: 3725 gives 1 hour, 2 minutes and 5 seconds,
// written "01:02:05". Two digits are a minimum width, so 360000 seconds read "100:00:00".
void SetDuration(lua_State* L, const char* key, int32_t seconds) {
    const int32_t hours = seconds / 3600;
    const int32_t minutes = (seconds - hours * 3600) / 60;
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hours, minutes, seconds - hours * 3600 - minutes * 60);
    SetText(L, key, text);
}

// The localized text of a key hash; left out when the key has none.
void SetKeyText(lua_State* L, const char* key, uint32_t hash) {
    const char16_t* text = hash != 0 ? Localize(hash, true) : nullptr;
    if (text != nullptr) SetLuaFieldWideString(L, key, text);
}

// A time of zero or below, or one that localtime_r cannot convert, leaves the field out of the
// table, so a script reading it gets nil. The text is in the machine's local time zone.
void SetLastPlayed(lua_State* L, int32_t when) {
    if (when <= 0) return;
    const std::time_t t = when;
    // tm counts years from 1900 and months from 0, hence the two additions in the text below.
    std::tm local{};
    if (localtime_r(&t, &local) == nullptr) return;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    SetText(L, "lastGamePlayed", text);
}

// The 32 bytes may be filled to the last one with no end zero. The copy has one byte more, zeroed
// beforehand, so the text ends in either case.
void SetName32(lua_State* L, const char* key, const char (&name)[32]) {
    char copy[33] = {};
    std::memcpy(copy, name, sizeof name);
    SetText(L, key, copy);
}

// The optional player name argument (null: the own player), at most 255 characters.
const char* NameArgument(lua_State* L, int n, char (&out)[kNameCharacters + 1]) {
    // A missing or nil argument gives null. A value that is neither a string nor a number makes
    // luaL_optlstring raise a Lua error, which leaves the calling callback at once.
    size_t length = 0;
    const char* name = luaL_optlstring(L, n, nullptr, &length);
    if (name == nullptr) return nullptr;
    // The limit counts bytes. The result points into the caller's buffer, which must stay alive as
    // long as the name is used.
    const size_t kept = length < kNameCharacters ? length : kNameCharacters;
    std::memcpy(out, name, kept);
    out[kept] = 0;
    return out;
}

// Maps the request state to the scripts' answer: -1 for states 0 and 6, 1 for state 2, and 0 for
// every other state.
int DoneFromState() {
    const int state = GetLeaderboardState();
    return state == 0 || state == 6 ? -1 : state == 2 ? 1 : 0;
}

// The 1 is the number of Lua results, so a callback can return this call directly.
int PushNumber(lua_State* L, int value) {
    LuaPushFloat(L, static_cast<float>(value));
    return 1;
}

}  // namespace

// Looks a name up in a fixed order: no name means the local player, then the lobby's players, then
// the friends. With equal names the first match wins, so a lobby player hides a friend of the same
// name. The comparison is exact, including case. On false *id is left untouched, which is why the
// callers start it at 0.
bool FindLeaderboardUser(const char* name, uint64_t* id) {
    if (!IsOnlineSignedIn()) return false;
    if (name == nullptr) {
        *id = GetLocalOnlineId();
        return true;
    }
    const int count = GetLobbyPlayerCount();
    for (int i = 0; i < count; ++i) {
        const int slot = GetLobbyPlayerSlot(i);
        const char* player = GetLobbyPlayerName(slot);
        // A name can also come back for the host peer. The slot check keeps the id lookup inside
        // the player table; a negative slot has already been dropped, as its name is null.
        if (player != nullptr && std::strcmp(player, name) == 0 && slot < kNetPlayerSlots) {
            *id = GetPlayerOnlineId(slot);
            return true;
        }
    }
    const unsigned friends = tz::friends::friendCount();
    for (unsigned i = 0; i < friends; ++i) {
        const char* friendName = tz::friends::friendNameByIndex(i);
        if (friendName != nullptr && std::strcmp(friendName, name) == 0) {
            *id = tz::friends::friendByIndex(i);
            return true;
        }
    }
    return false;
}

// Expects the target table on the stack top and leaves it there. Every helper called here sets one
// field and keeps the stack level, which the next call depends on.
void FillLeaderboardStatsTable(lua_State* L, const LeaderboardStats& s) {
    char text[48];
    // Widened to 64 bits before multiplying, since hits above 21,474,836 times 100 would overflow
    // 32 bits. The division drops the fraction: 1 hit in 3 shots gives 33. No shots give 0 instead
    // of a division by zero.
    const int64_t accuracy = s.shots > 0 ? int64_t{s.hits} * 100 / s.shots : 0;
    // Four percent signs in the format leave two in the text, so 3 hits in 4 shots read "75 %%".
    std::snprintf(text, sizeof text, "%" PRId64 " %%%%", accuracy);
    SetText(L, "accuracy", text);
    SetNumber(L, "headShots", s.headShots);
    SetDuration(L, "livingStreak", s.livingStreak);
    SetNumber(L, "narrowEscapes", s.narrowEscapes);
    SetNumber(L, "kills", s.kills);
    SetNumber(L, "deaths", s.deaths);
    SetNumber(L, "captures", s.captures);
    SetNumber(L, "vehiclesDestroyed", s.vehiclesDestroyed);
    SetLastPlayed(L, s.lastGamePlayed);
    SetDuration(L, "totalTimePlayed", s.totalTimePlayed);
    // Plain counters share one loop: a further one needs only its table key and its field here.
    const struct {
        const char* key;
        int32_t value;
    } counts[] = {{"wins", s.wins},           {"losses", s.losses},         {"tankBuster", s.tankBuster},
                  {"killingSpree", s.killingSpree}, {"camper", s.camper},   {"survivalist", s.survivalist},
                  {"traitor", s.traitor},     {"publicEnemy", s.publicEnemy}, {"meat", s.meat},
                  {"deadEye", s.deadEye},     {"pointMan", s.pointMan},     {"points", s.points},
                  {"hero_points", s.heroPoints}, {"game_start", s.gamesStarted}, {"game_finish", s.gamesFinished},
                  {"game_rank", s.gameRank}};
    for (const auto& c : counts) SetNumber(L, c.key, c.value);
    std::snprintf(text, sizeof text, "%" PRId64, s.experience);
    SetText(L, "experience", text);
    // Experience per second played: 500 over 200 seconds gives "2.50". With less than one second
    // played the result is 0.00, which also avoids dividing by zero.
    const double skill = s.totalTimePlayed >= 1 ? static_cast<double>(s.experience) / s.totalTimePlayed : 0.0;
    std::snprintf(text, sizeof text, "%0.2f", skill);
    SetText(L, "skill", text);
    SetKeyText(L, "favoriteClass", s.favoriteClass);
    SetKeyText(L, "favoriteVehicle", s.favoriteVehicle);
    SetKeyText(L, "favoriteWeapon", s.favoriteWeapon);
    SetName32(L, "nemesis", s.nemesis);
    SetNumber(L, "nemesisDeaths", s.nemesisDeaths);
    SetName32(L, "bait", s.bait);
    SetNumber(L, "baitKills", s.baitKills);
}

// Hands the record over through a global table and returns no Lua results, so a script reads
// "leaderboarddetails_data" after the call.
int ScriptGetLeaderBoardPlayerData(lua_State* L) {
    LuaCollectGarbage(true);
    LeaderboardPlayerRecord record;
    GetLeaderboardPlayerData(&record);
    // Clearing the global first drops its reference to the previous table, so the old and the new
    // one need not both be kept while the new one is filled.
    lua_pushnil(L);
    lua_setglobal(L, "leaderboarddetails_data");
    LuaCollectGarbage(false);
    lua_newtable(L);
    // One zeroed byte more than the field, so that a name filling it completely still ends.
    char name[sizeof record.name + 1] = {};
    std::memcpy(name, record.name, sizeof record.name);
    SetText(L, "name", name);
    SetNumber(L, "level", record.level);
    SetKeyText(L, "title", record.title);
    lua_newtable(L);
    FillLeaderboardStatsTable(L, record.stats);
    // Pops the statistics table into the outer one. The outer table is then on top again, as the
    // lua_setglobal after it needs.
    lua_setfield(L, -2, "overall");
    lua_setglobal(L, "leaderboarddetails_data");
    LuaCollectGarbage(false);
    return 0;
}

// Yields nothing when the request was restarted, and -1 when the name is unknown and no download
// is running. The busy state is asked only after the lookup has failed.
int ScriptDownloadLeaderBoardData(lua_State* L) {
    char buffer[kNameCharacters + 1];
    const char* name = NameArgument(L, 1, buffer);
    luaL_checknumber(L, 2);
    uint64_t id = 0;
    if (FindLeaderboardUser(name, &id) || IsLeaderboardDownloadBusy()) {
        RestartLeaderboardRequest();
        return 0;
    }
    return PushNumber(L, -1);
}

int ScriptLeaderBoardDownloadDone(lua_State* L) { return PushNumber(L, DoneFromState()); }

int ScriptCancelLeaderBoardPlayerData(lua_State*) {
    RestartLeaderboardRequest();
    return 0;
}

int ScriptResetLeaderBoardPlayerData(lua_State* L) {
    char buffer[kNameCharacters + 1];
    const char* name = NameArgument(L, 1, buffer);
    uint64_t id = 0;
    // The reset is tried only for a name that was found. Either failure gives the same -1; success
    // yields no result.
    if (FindLeaderboardUser(name, &id) && ResetLeaderboardPlayerData()) return 0;
    return PushNumber(L, -1);
}

int ScriptSetLeaderBoardID(lua_State* L) {
    luaL_checknumber(L, 1);
    luaL_checknumber(L, 2);
    return 0;
}

int ScriptEnumerateLeaderBoard(lua_State* L) {
    char buffer[kNameCharacters + 1];
    const char* name = NameArgument(L, 1, buffer);
    uint64_t id = 0;
    // The name is looked up before the numbers are checked, so an unknown player gives -1 even
    // when arguments 2 to 6 are missing.
    if (!FindLeaderboardUser(name, &id)) return PushNumber(L, -1);
    for (int n = 2; n <= 6; ++n) luaL_checknumber(L, n);
    RestartLeaderboardRequest();
    return 0;
}

// Without an active GUI or a named top screen it yields no results and leaves the old table alone.
// Otherwise it yields two numbers: 0 and the entry count.
int ScriptGetEnumerateLeaderBoardData(lua_State* L) {
    GuiManager* gui = GuiManager::GetActive();
    if (gui == nullptr || gui->GetTopScreenName()[0] == 0) return 0;
    LuaCollectGarbage(true);
    lua_pushnil(L);
    lua_setglobal(L, "leaderboard_listbox_contents");
    LuaCollectGarbage(false);
    // The empty table is in place before the screen is asked to repaint, so a repaint that reads
    // the global finds a table and not nil.
    lua_newtable(L);
    lua_setglobal(L, "leaderboard_listbox_contents");
    LuaCollectGarbage(false);
    CallLuaMethod(gui->GetTopScreenName(), "RepaintListbox");
    LuaPushFloat(L, 0.0f);
    LuaPushFloat(L, static_cast<float>(GetLeaderboardEntryCount()));
    return 2;
}

int ScriptIsEnableLeaderBoard(lua_State* L) {
    lua_pushboolean(L, 0);
    return 1;
}
