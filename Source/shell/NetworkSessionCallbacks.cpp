// The shell network callbacks of roles, names and command-line facts, the
// automatic join of an autonet client, and the special join the shell keeps.
#include <lua5.1/lua.hpp>
#include <strings.h>

#include <cstring>

#include "Source/core/PlayerProfile.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetJoinGame.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetSettings.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/shell/NetworkCallbacksLocal.h"
#include "Source/shell/ShellServices.h"

namespace {

// Counts char16_t units in the wide buffer and bytes in the narrow one. Narrow writes at most one
// byte for each wide character, so equal counts are enough.
constexpr int kLoginNameBytes = 66;
constexpr int kProfileNameBytes = 32;

// The id and the pending flag are set by separate functions, and neither touches the other:
// storing an id does not make a join pending, and clearing the flag keeps the id.
struct SpecialJoin {
    uint8_t id[kSpecialJoinIdBytes] = {};
    bool pending = false;
};
SpecialJoin s_specialJoin;

// Accepts exactly one argument of the real string type. A number is turned down, although
// lua_tostring would convert one. The text belongs to Lua, so callers use or copy it before the
// callback returns.
const char* OnlyString(lua_State* L) {
    return lua_gettop(L) == 1 && lua_type(L, 1) == LUA_TSTRING ? lua_tostring(L, 1) : nullptr;
}

int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

// A wide text narrowed to bytes: characters of 128 and above are dropped.
void Narrow(const char16_t* wide, char* out, int size) {
    int n = 0;
    for (int i = 0; wide[i] != 0 && n < size - 1; ++i)
        if (wide[i] < 128) out[n++] = static_cast<char>(wide[i]);
    out[n] = 0;
}

CNetFindGame* Finder() { return static_cast<CNetFindGame*>(g_netFindGame); }

// The comparison ignores case. A finder with no current entry, or with one that is not valid,
// counts as no match.
bool CurrentNameIsAutoNet(CNetFindGame* finder) {
    const FinderEntry* e = finder->Current();
    return e != nullptr && e->valid && strcasecmp(e->name, GetAutoNetGameName()) == 0;
}

}  // namespace

void GetShellSpecialJoinId(uint8_t out[kSpecialJoinIdBytes]) {
    std::memcpy(out, s_specialJoin.id, sizeof s_specialJoin.id);
}
void SetShellSpecialJoinId(const uint8_t id[kSpecialJoinIdBytes]) {
    std::memcpy(s_specialJoin.id, id, sizeof s_specialJoin.id);
}
bool IsShellSpecialJoinPending() { return s_specialJoin.pending; }
void SetShellSpecialJoinPending(bool on) { s_specialJoin.pending = on; }

// A script calls this repeatedly, and each call does one step: create the finder, wait until it is
// ready, look for the named session, hand the finder to a join, then update that join. The result
// is true only once a join already exists at the start of the call, so the call that creates the
// join still returns false.
int ScriptAutoNetJoin(lua_State* L) {
    if (g_netJoinGame != nullptr) {
        g_netJoinGame->Update();
        return PushBool(L, true);
    }
    if (g_netFindGame == nullptr) {
        g_netFindGame = CreateNetFindGame(0, 0, nullptr);
        if (g_netFindGame != nullptr) g_netFindGame->SelectFirst();
        return PushBool(L, false);
    }
    CNetFindGame* finder = Finder();
    if (!finder->IsReady()) return PushBool(L, false);
    finder->Update();
    if (finder->GetSessionCount() > 0 && CurrentNameIsAutoNet(finder) && finder->IsReady()) {
        // The join owns the finder from here.
        g_netFindGame = nullptr;
        g_netJoinGame = CreateNetJoinGame(finder);
        return PushBool(L, false);
    }
    // Leaves the cursor on the first matching session without joining it; the next call tests that
    // entry after its own Update. If the second of three sessions matches, one Step(1) is made and
    // the loop stops. The count bounds the walk when nothing matches.
    finder->SelectFirst();
    for (int i = 0; i < finder->GetSessionCount() && !CurrentNameIsAutoNet(finder); ++i) finder->Step(1);
    return PushBool(L, false);
}

int ScriptSetNetLoginName(lua_State* L) {
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TSTRING) return 0;
    char16_t wide[kLoginNameBytes];
    ReadLuaWideString(L, 1, wide, kLoginNameBytes);
    char name[kLoginNameBytes];
    Narrow(wide, name, sizeof name);
    SetNetLoginName(0, name);
    return 0;
}

int ScriptSetAmHost(lua_State* L) {
    // Lua truth applies: a missing argument, nil and false give false, while the number 0 gives
    // true.
    SetAmHost(lua_toboolean(L, 1) != 0);
    return 0;
}

int ScriptGetAmHost(lua_State* L) { return PushBool(L, GetAmHost()); }

int ScriptGetWasHost(lua_State* L) { return PushBool(L, NetWasHost()); }

int ScriptSetGameName(lua_State* L) {
    if (const char* name = OnlyString(L)) {
        // The zeroed array and the limit of 63 copied bytes keep the text terminated when a longer
        // name is cut.
        char cut[64] = {};
        std::strncpy(cut, name, sizeof cut - 1);
        SetNetGameName(cut);
    }
    return 0;
}

int ScriptSetNumBots(lua_State* L) {
    if (lua_gettop(L) == 1 && lua_type(L, 1) == LUA_TNUMBER) SetSessionBotCount(LuaToInt(L, 1));
    return 0;
}

int ScriptGetGameName(lua_State* L) {
    lua_pushstring(L, GetNetGameTag());
    return 1;
}

int ScriptSetDedicated(lua_State* L) {
    SetDedicated(lua_toboolean(L, 1) != 0);
    return 0;
}

int ScriptIsDedicated(lua_State* L) { return PushBool(L, IsDedicatedServer()); }

int ScriptIsInShell(lua_State* L) { return PushBool(L, IsInShell()); }

int ScriptIsAutoNet(lua_State* L) { return PushBool(L, IsAutoNetEnabled()); }

int ScriptEndAutoNet(lua_State*) {
    SetAutoNetModeText(nullptr);
    return 0;
}

int ScriptGetAutoNetMode(lua_State* L) {
    lua_pushstring(L, GetAutoNetScript());
    return 1;
}

// "lan" (exactly) is the direct LAN mode with profile 0's name; any other text the online service.
int ScriptSetConnectType(lua_State* L) {
    const char* type = OnlyString(L);
    if (type == nullptr) return 0;
    if (std::strcmp(type, "lan") == 0) {
        // The connection type and the online flag are set as a pair in both branches; a new mode
        // must set both.
        NetSetConnectionType(1);
        SetConnectTypeOnline(false);
        const PlayerProfile* profile = GetProfile(0);
        const char16_t* name = profile != nullptr ? profile->GetDisplayName() : nullptr;
        // A missing profile or an empty display name leaves the earlier login name in place.
        if (name != nullptr && name[0] != 0) {
            char narrow[kProfileNameBytes];
            Narrow(name, narrow, sizeof narrow);
            SetNetLoginName(0, narrow);
        }
        return 0;
    }
    NetSetConnectionType(2);
    SetConnectTypeOnline(true);
    const char* login = GetOnlineLoginName(0);
    if (login != nullptr && login[0] != 0) SetNetLoginName(0, login);
    return 0;
}

int ScriptGetConnectType(lua_State* L) {
    // Every type other than 2 reads as "LAN". This capitalised text is not the "lan" that
    // ScriptSetConnectType compares with.
    lua_pushstring(L, NetGetConnectionType() == 2 ? "Velmora" : "LAN");
    return 1;
}

int ScriptIsSpecialJoinPending(lua_State* L) { return PushBool(L, IsSpecialJoinPending()); }

int ScriptIsCmdlineJoinPending(lua_State* L) {
    const char* address = GetNetSettings().connectAddress;
    // Gives false and not an empty string, because every string, even "", is true in a Lua
    // condition.
    if (address[0] == 0) return PushBool(L, false);
    lua_pushstring(L, address);
    return 1;
}

int ScriptGetCmdlineLogin(lua_State* L) {
    const NetSettings& settings = GetNetSettings();
    lua_pushstring(L, settings.loginName);
    lua_pushstring(L, settings.loginText);
    lua_pushstring(L, settings.loginShortText);
    return 3;
}
