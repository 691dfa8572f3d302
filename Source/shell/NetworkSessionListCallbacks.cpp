// The session browser's filter, sort, favourites and rules of the selected
// session, the profile's stored filter choices, and quick match: the hidden
// marks and sort positions of the finder's sessions (by their place in the
// finder's list) live here and are made again whenever the list is built.
#include <lua5.1/lua.hpp>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Source/core/PlayerProfile.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetJoinGame.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSessionSteps.h"
#include "Source/net/NetSettings.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/NetworkCallbacksLocal.h"
#include "Source/shell/SessionListSort.h"
#include "base/KtlString.h"
#include "base/Localize.h"
#include "base/WideString.h"
#include "base/NameHash.h"

namespace {

// Has two uses: the cap on sessions handled, and the position that marks a session as unsorted.
// Real positions run from 0 to 1998, so 1999 cannot clash with one.
constexpr int kMaxSortedSessions = 1999;
// Leaves out the terminator, which is why the copy in ScriptApplyFilters passes this value plus
// one.
constexpr int kFilterTextBytes = 63;
constexpr const char* kListScreen = "ifs_mp_sessionlist";

SessionFilterTexts s_filter;
int s_sortMode = 4;
bool s_sortForward = true;
// This vector and s_sortPosition are both indexed by place in the finder's list and must keep the
// same size. GetSessionSortPosition checks a place against this one only and then reads the other.
std::vector<bool> s_hidden;
std::vector<int> s_sortPosition;

int PushBool(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

int PushNumber(lua_State* L, float value) {
    LuaPushFloat(L, value);
    return 1;
}

CNetFindGame* Finder() { return static_cast<CNetFindGame*>(g_netFindGame); }

// Replaces the global with a new table, so rows from an earlier session do not remain visible to
// the script.
void SetEmptyGlobal(lua_State* L, const char* name) {
    lua_newtable(L);
    lua_setglobal(L, name);
}

// The localized text of `key` with its first "%d" or "%s" given `value` ("%%" is one "%"); no other
// conversion is read, so a text from the level files cannot ask for arguments that are not there.
void FillKey(char16_t* out, int capacity, uint32_t key, const char16_t* value) {
    char16_t format[256];
    // The size here is in bytes, whereas capacity and the loops below count char16_t units.
    LocalizeToBuffer(format, sizeof format, key);
    int n = 0;
    bool filled = false;
    // Only the first conversion is filled: "Bots: %d (%d)" with "4" gives "Bots: 4 (%d)", and
    // "50%%" gives "50%". Looking at format[i + 1] stays in bounds because format[i] is not the
    // terminator.
    for (int i = 0; format[i] != 0 && n < capacity - 1; ++i) {
        if (format[i] == u'%' && format[i + 1] == u'%') {
            out[n++] = u'%';
            ++i;
        } else if (format[i] == u'%' && !filled && (format[i + 1] == u'd' || format[i + 1] == u's')) {
            // The value obeys the same limit as the format, so a long one is cut and room for the
            // terminator remains.
            for (int j = 0; value[j] != 0 && n < capacity - 1; ++j) out[n++] = value[j];
            filled = true;
            ++i;
        } else {
            out[n++] = format[i];
        }
    }
    out[n] = 0;
}

void NumberText(char16_t* out, int capacity, int value) {
    // The longest 32-bit value, "-2147483648", needs 12 bytes with its terminator.
    char text[24];
    std::snprintf(text, sizeof text, "%d", value);
    AsciiToWide(out, text, capacity);
}

// Expects the list table on top of the stack and leaves it there. lua_setfield pops the text into
// the new row, then lua_rawseti pops the row into the list, which by then lies at -2 below it.
void AddInfoRow(lua_State* L, int row, const char16_t* text) {
    lua_newtable(L);
    PushLuaWideString(L, text);
    lua_setfield(L, -2, "text");
    lua_rawseti(L, -2, row);
}

// The game mode name of a map name: its text from the first "_".
uint32_t ModeNameKey(const char* mapName) {
    // "map1_ctf" is compared from "_ctf" and gets the ctf name. Only the first underscore counts,
    // so "a_b_ctf" is compared from "_b_ctf", matches nothing and gets the con name, as does a
    // name without an underscore.
    const char* bar = std::strchr(mapName, '_');
    if (bar == nullptr) return HashName("modename.name.con");
    static const char* const kModes[][2] = {
        {"_1flag", "modename.name.1flag"}, {"_ctf", "modename.name.ctf"},   {"_obj", "modename.name.obj"},
        {"_ass", "modename.name.ass"},     {"_hunt", "modename.name.hunt"}, {"_eli", "modename.name.elimination"}};
    // Each entry is matched as a prefix, so "_ctf2" also counts as ctf. No entry is a prefix of
    // another, so their order does not matter; a new entry that breaks this would have to stand
    // before the shorter one.
    for (const auto& mode : kModes)
        if (std::strncmp(bar, mode[0], std::strlen(mode[0])) == 0) return HashName(mode[1]);
    return HashName("modename.name.con");
}

// The twelve rows of a session's rules.
void BuildServerInfo(lua_State* L, const FinderSessionInfo& info, const SessionDetails& d) {
    const char16_t* yes = Localize(0xBEC02787u);
    const char16_t* no = Localize(0x3969C5ABu);
    char16_t text[256];
    char16_t value[128];
    // This table stays on the stack while the rows are added, and lua_setglobal at the end pops
    // it. Anything pushed in between must be popped before the next AddInfoRow.
    lua_newtable(L);
    AsciiToWide(text, info.name, 256);
    AddInfoRow(L, 1, text);
    LocalizeToBuffer(text, sizeof text, 0x145D8471u);
    WideStringAppend(text, u" ", 256);
    LocalizeToBuffer(value, sizeof value, ModeNameKey(info.mapName));
    WideStringAppend(text, value, 256);
    AddInfoRow(L, 2, text);
    NumberText(value, 128, d.bots);
    FillKey(text, 256, 0x61804B54u, value);
    AddInfoRow(L, 3, text);
    NumberText(value, 128, d.playersToLaunch);
    FillKey(text, 256, 0xCBB2619Bu, value);
    AddInfoRow(L, 4, text);
    LocalizeToBuffer(text, sizeof text, d.autoAssignTeams ? 0x71A886D8u : 0x76A9F05Au);
    AddInfoRow(L, 5, text);
    FillKey(text, 256, 0x99C3E5C6u, d.teamDamage ? yes : no);
    AddInfoRow(L, 6, text);
    // Difficulties 1 and 3 have texts of their own; every other value, 2 included, gets the third
    // text.
    LocalizeToBuffer(value, sizeof value, d.difficulty == 1 ? 0x6A8A91A2u : d.difficulty == 3 ? 0xB544ABF9u : 0x6B6CFA1Bu);
    FillKey(text, 256, 0x61828675u, value);
    AddInfoRow(L, 7, text);
    FillKey(text, 256, 0x9F493F0Fu, d.showNames ? yes : no);
    AddInfoRow(L, 8, text);
    LocalizeToBuffer(text, sizeof text, d.heroes ? 0x46AEBA83u : 0x8777BA60u);
    AddInfoRow(L, 9, text);
    NumberText(value, 128, d.spawnInvincibility);
    FillKey(text, 256, 0xCD2D0322u, value);
    AddInfoRow(L, 10, text);
    FillKey(text, 256, 0xE4C8D8B5u, info.hasPassword ? yes : no);
    AddInfoRow(L, 11, text);
    AsciiToWide(value, d.sessionName, 128);
    FillKey(text, 256, 0xF388D488u, value[0] != 0 ? value : u"");
    AddInfoRow(L, 12, text);
    lua_setglobal(L, "mpsessionlist_serverinfo_contents");
}

// The finder's cursor on the session of sort position `position`; false when none has it.
bool SelectSortPosition(CNetFindGame* finder, int position) {
    // The finder's cursor is placed by going to the first session and stepping forward by the
    // place. If sort position 0 belongs to place 5, this is SelectFirst and then Step(5); place 0
    // needs no step.
    for (size_t place = 0; place < s_sortPosition.size(); ++place)
        if (!s_hidden[place] && s_sortPosition[place] == position)
            return finder->SelectFirst() && (place == 0 || finder->Step(static_cast<int>(place)));
    return false;
}

}  // namespace

// Walks the finder's list once, collects the sessions that pass the filter, sorts them and turns
// the order round into a position for each place. With three sessions and place 1 filtered out,
// entries hold places 0 and 2; an order of {1, 0} gives place 2 position 0, place 0 position 1,
// and place 1 keeps 1999. Without a finder the earlier marks stay. The finder's cursor is moved
// and not put back.
void FilterAndSortSessions(bool reselect) {
    CNetFindGame* finder = Finder();
    if (finder == nullptr) return;
    const SessionFilterValues filter = MakeSessionFilterValues(s_filter);
    // Sessions past the cap get no mark at all, and IsSessionHidden reports them as hidden.
    const int count = std::min(GetSessionListCount(), kMaxSortedSessions);
    s_hidden.assign(static_cast<size_t>(count), true);
    s_sortPosition.assign(static_cast<size_t>(count), kMaxSortedSessions);
    std::vector<SessionSortEntry> entries;
    entries.reserve(static_cast<size_t>(count));
    finder->SelectFirst();
    for (int place = 0; place < count; ++place) {
        FinderSessionInfo info;
        finder->GetSessionInfo(&info);
        if (!IsSessionFilteredOut(info, filter)) {
            s_hidden[static_cast<size_t>(place)] = false;
            FillSessionSortEntry(&entries.emplace_back(), info, finder->GetFavorite(), place);
        }
        // Runs for filtered sessions too: the cursor and place must advance together, or later
        // marks would land on the wrong sessions.
        finder->Step(1);
    }
    const std::vector<uint32_t> order = SortSessionOrder(entries, s_sortMode, s_sortForward);
    // order holds indices into entries, not places; cursorIndex leads back to the place in the
    // finder's list.
    for (size_t i = 0; i < order.size(); ++i)
        s_sortPosition[static_cast<size_t>(entries[order[i]].cursorIndex)] = static_cast<int>(i);
    // Selects the session that sorts first. When the filter lets nothing through, the earlier
    // selection is left alone.
    if (reselect && !order.empty()) SetSelectedSessionPlace(entries[order[0]].cursorIndex);
}

bool IsSessionHidden(int place) {
    // A place outside the list counts as hidden, which also covers the time before the first sort
    // and after a reset.
    return place < 0 || static_cast<size_t>(place) >= s_hidden.size() || s_hidden[static_cast<size_t>(place)];
}

int GetSessionSortPosition(int place) {
    return IsSessionHidden(place) ? kMaxSortedSessions : s_sortPosition[static_cast<size_t>(place)];
}

void ResetSessionListState() {
    s_filter = SessionFilterTexts{};
    s_sortMode = 4;
    s_sortForward = true;
    s_hidden.clear();
    s_sortPosition.clear();
}

int ScriptClearPrevSessionId(lua_State*) {
    const uint8_t none[8] = {};
    SetPreviousSessionId(none);
    return 0;
}

int ScriptPauseSessionList(lua_State*) {
    if (g_netFindGame != nullptr) g_netFindGame->Pause();
    return 0;
}

int ScriptGetSessionListPercent(lua_State* L) {
    return PushNumber(L, g_netFindGame != nullptr ? static_cast<float>(g_netFindGame->GetProgress()) : 0.0f);
}

// Without a finder, neither the tables nor the screen change. Otherwise both globals are replaced
// before the repaint, with empty tables if the selection is out of range, the cursor cannot reach
// it or its details are not available.
int ScriptGetExtraSessionInfo(lua_State* L) {
    CNetFindGame* finder = Finder();
    if (finder == nullptr) return 0;
    const int selected = GetSelectedSessionPlace();
    bool built = false;
    // The range is tested before the cursor moves, so an invalid selection leaves the cursor where
    // it was.
    if (selected >= 0 && selected < GetSessionListCount() && finder->SelectFirst() &&
        (selected == 0 || finder->Step(selected))) {
        FinderSessionInfo info;
        SessionDetails details;
        finder->GetSessionInfo(&info);
        if (finder->GetExtraInfo(&details)) {
            BuildServerInfo(L, info, details);
            // The finder learns no player list of a session on this platform.
            SetEmptyGlobal(L, "mpsessionlist_playerlist_contents");
            built = true;
        }
    }
    if (!built) {
        SetEmptyGlobal(L, "mpsessionlist_serverinfo_contents");
        SetEmptyGlobal(L, "mpsessionlist_playerlist_contents");
    }
    CallLuaMethod(kListScreen, "RepaintExtraInfo");
    return 0;
}

int ScriptGetFilters(lua_State* L) {
    const PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr) {
        lua_pushstring(L, "");
        // Without a profile the script still gets one string and five numbers, so it can unpack
        // the results in the same way.
        for (int i = 0; i < 5; ++i) LuaPushFloat(L, 0.0f);
        return 6;
    }
    // One byte longer than the stored field and zeroed, so the text is terminated even when the
    // field is full to its last byte.
    char text[sizeof p->filterText + 1] = {};
    std::memcpy(text, p->filterText, sizeof p->filterText);
    lua_pushstring(L, text);
    LuaPushFloat(L, p->filter1);
    LuaPushFloat(L, p->filter2);
    LuaPushFloat(L, p->filter3);
    LuaPushFloat(L, p->filter4);
    LuaPushFloat(L, p->filter5);
    return 6;
}

int ScriptSetFilters(lua_State* L) {
    PlayerProfile* p = GetCurrentProfile();
    if (p == nullptr || lua_gettop(L) != 6 || lua_type(L, 1) != LUA_TSTRING) return 0;
    // All argument types are checked before the first write, so a bad call leaves the profile as
    // it was.
    for (int i = 2; i <= 6; ++i)
        if (lua_type(L, i) != LUA_TNUMBER) return 0;
    StringCopy(p->filterText, lua_tostring(L, 1), 32);
    p->filter1 = static_cast<uint8_t>(LuaToInt(L, 2));
    // Cut to eight bits before it is stored in the wider type, so 300 is kept as 44. filter4 below
    // is clamped instead: 70000 becomes 65520 and -5 becomes 0.
    p->filter2 = static_cast<uint16_t>(static_cast<uint8_t>(LuaToInt(L, 3)));
    p->filter3 = static_cast<uint8_t>(LuaToInt(L, 4));
    p->filter4 = static_cast<uint16_t>(std::clamp(LuaToInt(L, 5), 0, 65520));
    p->filter5 = static_cast<uint8_t>(LuaToInt(L, 6));
    // Comes after all six writes so that the checksum is taken over the new values.
    p->UpdateChecksum();
    return 0;
}

int ScriptApplyFilters(lua_State* L) {
    if (lua_gettop(L) != kSessionFilterCount) return 0;
    s_filter.text[6][0] = 0;
    for (int i = 0; i < kSessionFilterCount; ++i) {
        if (lua_type(L, i + 1) != LUA_TSTRING) return 0;
        StringCopy(s_filter.text[i], lua_tostring(L, i + 1), kFilterTextBytes + 1);
    }
    // These indices count from 0, so they are the third, fourth, sixth and seventh Lua arguments.
    // Only in them is the "all" key replaced by an empty text; the other slots keep whatever was
    // passed.
    for (int i : {2, 3, 5, 6})
        if (std::strcmp(s_filter.text[i], "ifs.gsprofile.all") == 0) s_filter.text[i][0] = 0;
    // The texts are already stored at this point, so a filter set without a finder is used by the
    // next FilterAndSortSessions.
    if (g_netFindGame == nullptr) return 0;
    FilterAndSortSessions(true);
    RebuildSessionList(false);
    CallLuaMethod(kListScreen, "RepaintListbox");
    return 0;
}

int ScriptGetSessionSortMode(lua_State* L) { return PushNumber(L, static_cast<float>(s_sortMode)); }

int ScriptSetSessionSortMode(lua_State* L) {
    if (lua_gettop(L) != 1 || lua_type(L, 1) != LUA_TNUMBER) return 0;
    const int mode = std::clamp(LuaToInt(L, 1), 1, 8);
    // Choosing the current mode again flips the direction, while a new mode keeps the direction in
    // force. From mode 4 forward, a 4 gives 4 backward, and a 2 after that gives 2 backward. The
    // clamp comes first, so 12 counts as 8.
    if (mode == s_sortMode)
        s_sortForward = !s_sortForward;
    else
        s_sortMode = mode;
    FilterAndSortSessions(true);
    RebuildSessionList(false);
    return 0;
}

int ScriptSetAsFavorite(lua_State* L) {
    CNetFindGame* finder = Finder();
    if (finder == nullptr || lua_gettop(L) != 2 || lua_type(L, 1) != LUA_TNUMBER || lua_type(L, 2) != LUA_TBOOLEAN)
        return 0;
    const int n = LuaToInt(L, 1);
    // The script counts rows from 1 in sorted order, so row 1 is sort position 0. A number that
    // matches no visible session marks nothing, but the list is still rebuilt and repainted.
    if (n >= 1 && SelectSortPosition(finder, n - 1)) finder->SetFavorite(lua_toboolean(L, 2) != 0);
    RebuildSessionList(true);
    CallLuaMethod(kListScreen, "RepaintListbox");
    return 0;
}

// Starts the quick match sequence: ScriptUpdateQuickmatch drives the search,
// ScriptIsQuickmatchDone tells when it is ready, and ScriptLaunchQuickmatch or
// ScriptCancelQuickmatch ends it. The old finder is deleted first because the global is then
// overwritten.
int ScriptBeginQuickmatch(lua_State*) {
    DeleteSessionFinder();
    g_netFindGame = CreateNetFindGame(1, 0, nullptr);
    return 0;
}

int ScriptUpdateQuickmatch(lua_State*) {
    if (g_netFindGame != nullptr) g_netFindGame->Update();
    return 0;
}

int ScriptLaunchQuickmatch(lua_State* L) {
    CNetFindGame* finder = Finder();
    // Before the search is ready, or when it found nothing, the finder is kept and the script can
    // call again.
    if (finder == nullptr || !finder->IsReady() || finder->GetSessionCount() == 0) return 0;
    const bool password = lua_gettop(L) == 1 && lua_type(L, 1) == LUA_TSTRING && lua_objlen(L, 1) > 0;
    // Set before the join is created. An absent or empty password is passed on as null, so one
    // from an earlier attempt is not handed over again.
    SetSessionPassword(password ? lua_tostring(L, 1) : nullptr);
    // The join owns the finder from here.
    g_netFindGame = nullptr;
    g_netJoinGame = CreateNetJoinGame(finder);
    return 0;
}

int ScriptCancelQuickmatch(lua_State*) {
    DeleteSessionFinder();
    return 0;
}

int ScriptIsQuickmatchDone(lua_State* L) {
    // Returns a number, and in Lua 0 is true in a condition, so scripts must compare the result
    // with 1 or 0.
    return PushNumber(L, g_netFindGame != nullptr && g_netFindGame->IsReady() ? 1.0f : 0.0f);
}

int ScriptIsQuickmatchPassworded(lua_State* L) {
    FinderSessionInfo info;
    return PushBool(L, g_netFindGame != nullptr && g_netFindGame->GetSessionInfo(&info) && info.hasPassword);
}

int ScriptIsBadNetworkConnection(lua_State* L) {
    CNetFindGame* finder = Finder();
    if (finder == nullptr || !SelectChosenSession(finder)) return PushBool(L, false);
    FinderSessionInfo info;
    finder->GetSessionInfo(&info);
    // The limit itself does not count as bad: 0.25 gives false and 0.31 gives true. Without a
    // finder or a chosen session the answer is false as well.
    return PushBool(L, info.ping > 0.3f);
}

int ScriptCanSupportMaxPlayers(lua_State* L) { return PushBool(L, true); }
