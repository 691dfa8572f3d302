/*
 * Answers the interface scripts' questions about player statistics and fills the list boxes that
 * show them. A list callback checks its arguments, builds a Lua table row by row and stores it
 * under a global name that the scripts read; on a client still waiting for statistics it stores
 * one placeholder row instead. Sorting a team also records each member's rank by character index,
 * and later queries find a character through that rank, so they depend on an earlier sort. The
 * sort mode and its direction are shared by all lists. The table at the end ties script names to
 * the callbacks.
 */
#include "Source/shell/StatisticsCallbacks.h"

#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstdlib>

#include "Graphics/interface/Red3DModelElementLite.h"
#include "Graphics/interface/RedTextElement.h"
#include "Source/core/LocalPlayerRecord.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/ProfileServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterAwards.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/EndOfGameStatistics.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/Team.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaFields.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/MissionRuleFunctions.h"
#include "Source/script/ScriptArgs.h"
#include "Source/script/ScriptTables.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "base/WideString.h"

namespace {

// These colours are packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7;
// SetStatsTeamRow takes them apart and drops the top byte.
constexpr uint32_t kAiColour = 0xFF808080u;
constexpr uint32_t kRemoteColour = 0xFFDFDF20u;
constexpr uint32_t kLocalColour = 0xFFFFFFFFu;
constexpr int kAwards = CharacterAwards::kAwards;
constexpr int kMaxRank = 999;
const char16_t kPlaceholder[] = u"fix MP stats";

// One row per sort mode, holding the key numbers of CompareKey in the order they are tried. Mode 1
// compares kills first, then total points, deaths, the second kind of points and last the name.
constexpr int kSortKeys[kTeamStatsSortModes][5] = {
    {1, 2, 3, 4, 5}, {2, 1, 3, 4, 5}, {3, 1, 2, 4, 5}, {4, 1, 2, 3, 5}, {5, 1, 2, 3, 4}};

int s_sortMode = 0;
bool s_reverse = false;
// Rank from 0 by character index, -1 for a character not sorted yet. An entry keeps its value
// until a sort includes that character again, so it can be older than the current scores.
int16_t s_ranks[Character::kMaxCharacters];
bool s_ranksInitialised = false;

// Static storage starts as zeros, and 0 would mean first place, so the table is set to -1 before
// its first use.
void InitRanks() {
    if (s_ranksInitialised) return;
    for (int16_t& r : s_ranks) r = -1;
    s_ranksInitialised = true;
}

void SetRank(const Character* c, int rank) {
    InitRanks();
    const int32_t i = c->GetIndex();
    // An index outside the table is skipped, and that character stays without a rank.
    if (i >= 0 && i < Character::kMaxCharacters) s_ranks[i] = static_cast<int16_t>(rank);
}

// --- values of a character's statistics (0 without a record) ---

int32_t Points(const Character* c, bool first) {
    const CharacterStats* s = c->GetStats();
    return s != nullptr ? s->GetPoints(first) : 0;
}
int32_t TotalPoints(const Character* c) { return Points(c, true) + Points(c, false); }
// Side -1: both side slots; both hero flags.
int32_t Kills(const Character* c, int32_t side) {
    const CharacterStats* s = c->GetStats();
    return s != nullptr ? s->GetKills(side, 0) + s->GetKills(side, 1) : 0;
}
int32_t Deaths(const Character* c, int32_t side) {
    const CharacterStats* s = c->GetStats();
    return s != nullptr ? s->GetDeaths(side, 0) + s->GetDeaths(side, 1) : 0;
}
int32_t SideCounter(const Character* c, int32_t side) {
    const CharacterStats* s = c->GetStats();
    return s != nullptr ? s->GetPostCaptures(side) : 0;
}

// Compares code unit by code unit, so case matters and "Z" comes before "a". A null name counts as
// empty, and a name that is the start of another is the smaller one: "Ann" against "Anna" gives 0
// - 97.
int CompareNames(const char16_t* a, const char16_t* b) {
    if (a == nullptr) a = u"";
    if (b == nullptr) b = u"";
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}

// Negative when a goes first by that key alone.
int CompareKey(int key, const Character* a, const Character* b) {
    // The operands are swapped for points and kills, so that the larger number goes first.
    switch (key) {
        case 1: return TotalPoints(b) - TotalPoints(a);
        case 2: return Kills(b, -1) - Kills(a, -1);
        // Deaths are subtracted the other way round: the character with fewer goes first.
        case 3: return Deaths(a, -1) - Deaths(b, -1);
        case 4: return Points(b, false) - Points(a, false);
        // The names are passed in swapped order, so the greater name goes first: "Zed" before
        // "Abe".
        default: return CompareNames(b->GetName(), a->GetName());
    }
}

// 0 or 1 for a local player's character, else -1.
int LocalIndex(const Character* c) { return c->IsHuman() ? GetLocalPlayerIndex(c->GetPlayerIndex()) : -1; }
bool IsLocalPlayer(const Character* c) { return LocalIndex(c) >= 0; }

// The local player's character and profile (the primary controller's).
Character* LocalCharacter() { return GetLocalPlayerCharacter(0); }
PlayerProfile* LocalProfile() {
    // The character's own profile is preferred. The local player's record serves when there is no
    // character or it carries no profile.
    if (const Character* c = LocalCharacter(); c != nullptr && c->GetProfile() != nullptr) return c->GetProfile();
    const LocalPlayerRecord* r = GetLocalPlayerRecord(0);
    return r != nullptr ? r->profile : nullptr;
}

// A team's members sorted by the current mode; each gets its rank.
int SortMembers(const Team* team, Character** out) {
    // The array must have room for kMaxCharacters pointers, which is where the loop below stops.
    // Empty member slots are left out, so n can be smaller than the member count.
    int n = 0;
    const int count = team->GetMemberCount();
    for (int i = 0; i < count && n < Character::kMaxCharacters; ++i)
        if (Character* c = team->GetMember(i)) out[n++] = c;
    // qsort does not keep the order of equal elements, so two members that tie on all five keys
    // may swap places between calls.
    std::qsort(out, static_cast<size_t>(n), sizeof(Character*), CompareTeamMembers);
    // Recording the ranks here is what lets GetStatsRank and MemberAtRank answer later without
    // sorting.
    for (int i = 0; i < n; ++i) SetRank(out[i], i);
    return n;
}

// The member of a team with that statistics rank, else the last member.
Character* MemberAtRank(const Team* team, int32_t rank) {
    // Relies on the ranks of the last SortMembers. If no member has the rank asked for, the last
    // one in team order is returned; null comes back only when the team has no members.
    Character* last = nullptr;
    for (int i = 0; i < team->GetMemberCount(); ++i) {
        Character* c = team->GetMember(i);
        if (c == nullptr) continue;
        if (GetStatsRank(c->GetIndex()) == rank) return c;
        last = c;
    }
    return last;
}

bool NumberArgs(lua_State* L, int count) {
    // The count must match exactly, so extra arguments are refused as well as missing ones.
    if (LuaArgCount(L) != count) return false;
    for (int i = 1; i <= count; ++i)
        if (!IsLuaArgNumber(L, i)) return false;
    return true;
}
// Truncated toward zero; -1 for a number no int holds (NaN, infinities).
int IntOf(lua_Number v) { return v >= -2147483520.0 && v <= 2147483520.0 ? static_cast<int>(v) : -1; }
// The callers test with NumberArgs first, because lua_tonumber turns anything else into 0 without
// an error.
int IntArg(lua_State* L, int n) { return IntOf(lua_tonumber(L, n)); }

// On a client whose statistics were not received the lists hold one placeholder row.
bool UsePlaceholder() { return IsNetworkGame() && !IsNetParticipant() && !IsStatsReceived(); }

// --- the list globals ---

void BeginList(lua_State* L, const char* global) {
    // The old list is dropped before the new one is built, so that the collection after it can
    // free the rows and both lists need not be in memory together.
    LuaCollectGarbage(true);
    lua_pushnil(L);
    lua_setglobal(L, global);
    LuaCollectGarbage(true);
    // The list stays on top of the stack until EndList stores it. Whatever runs in between has to
    // leave the stack as it found it.
    lua_newtable(L);
}
void EndList(lua_State* L, const char* global) {
    lua_setglobal(L, global);
    LuaCollectGarbage(true);
}
// The next row table on top of the list; AddRow puts it in at `index`.
void BeginRow(lua_State* L) { lua_newtable(L); }
// The row is on top and the list below it; lua_rawseti pops the row, so the list is on top again
// for the next one.
void AddRow(lua_State* L, int index) { lua_rawseti(L, -2, index); }

void SetLabel(lua_State* L, uint32_t key) {
    // Key 0 means a row without a label and skips the lookup. A null text is stored as an empty
    // string too, so the field exists either way.
    const char16_t* text = key != 0 ? Localize(key, true) : nullptr;
    SetLuaFieldWideString(L, "labelustr", text != nullptr ? text : u"");
}
// The number is stored as text, as the field names ending in "str" suggest; the longest value,
// -2147483648, takes 11 characters.
void SetIntText(lua_State* L, const char* field, int32_t n) {
    char text[32];
    std::snprintf(text, sizeof text, "%d", n);
    SetLuaFieldString(L, field, text);
}

void SetStatsRowNumber(lua_State* L, uint32_t label, int32_t n) {
    SetLabel(L, label);
    SetIntText(L, "contentsstr", n);
}
void SetStatsRowText(lua_State* L, uint32_t label, const char* text) {
    SetLabel(L, label);
    SetLuaFieldString(L, "contentsstr", text);
}
void SetStatsRowWide(lua_State* L, uint32_t label, const char16_t* text) {
    SetLabel(L, label);
    SetLuaFieldWideString(L, "contentsustr", text);
}
// The name (line feeds as blanks, at most 63 characters) and " m:ss"; empty without a name.
void SetStatsRowNameTime(lua_State* L, uint32_t label, const char* name, int32_t seconds) {
    // Filled with zeros so that a row without a name shows an empty text.
    char16_t out[96] = {};
    if (name != nullptr) {
        char text[96];
        char clean[64];
        int i = 0;
        // At most 63 characters are copied, which leaves the last element of clean for the
        // terminator.
        for (; i < 63 && name[i] != 0; ++i) clean[i] = name[i] == '\n' ? ' ' : name[i];
        clean[i] = 0;
        if (seconds < 0) seconds = 0;
        // 125 seconds become "2:05". The longest result is 63 characters of name plus 12 for the
        // blank and the time, which fits in 96.
        std::snprintf(text, sizeof text, "%s %d:%02d", clean, seconds / 60, seconds % 60);
        AsciiToWide(out, text, 96);
    }
    SetStatsRowWide(L, label, out);
}
const char* UnitClassName(const Character* c) {
    // A missing character, class or name text each ends in "", so the result can go straight into
    // a format string.
    const EntityClass* cls = c != nullptr ? c->GetClass() : nullptr;
    return cls != nullptr && cls->GetNameText() != nullptr ? cls->GetNameText() : "";
}
void SetStatsRowCharacterCount(lua_State* L, uint32_t label, const Character* c, int32_t n) {
    char16_t out[96] = {};
    // A count of 0 leaves the contents blank rather than showing "(0)"; otherwise the text reads
    // like "name (12)".
    if (c != nullptr && n != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "%s (%d)", UnitClassName(c), n);
        AsciiToWide(out, text, 96);
    }
    SetStatsRowWide(L, label, out);
}
void SetStatsTeamRow(lua_State* L, const char16_t* label, const int32_t (&values)[4], uint32_t colour) {
    SetLuaFieldWideString(L, "labelustr", label != nullptr ? label : u"");
    const char* fields[4] = {"val1str", "val2str", "val3str", "val4str"};
    for (int i = 0; i < 4; ++i) SetIntText(L, fields[i], values[i]);
    // The shift binds tighter than the mask, so 0xFFDFDF20 gives red 223, green 223 and blue 32.
    SetLuaFieldInt(L, "ColorR", static_cast<int>(colour >> 16 & 0xFFu));
    SetLuaFieldInt(L, "ColorG", static_cast<int>(colour >> 8 & 0xFFu));
    SetLuaFieldInt(L, "ColorB", static_cast<int>(colour & 0xFFu));
}
void SetStatsRowTwoValues(lua_State* L, uint32_t label, int32_t a, int32_t b) {
    SetLabel(L, label);
    SetIntText(L, "val1str", a);
    SetIntText(L, "val2str", b);
}

// The single row replaces whatever list was stored under that name, so numbers from an earlier
// mission do not stay on the screen.
void StorePlaceholder(lua_State* L, const char* global, bool teamList) {
    BeginList(L, global);
    BeginRow(L);
    if (teamList) {
        SetStatsTeamRow(L, kPlaceholder, {0, 0, 0, 0}, kLocalColour);
    } else {
        SetLuaFieldWideString(L, "labelustr", kPlaceholder);
        SetLuaFieldWideString(L, "contentsustr", kPlaceholder);
    }
    AddRow(L, 1);
    EndList(L, global);
}

// Both teams have icons: the columns show them.
bool BothTeamsHaveIcons() {
    // Teams 1 and 2 are the two columns. One side without an icon is enough to make the answer
    // false.
    const Team* a = Team::GetByIndex(1);
    const Team* b = Team::GetByIndex(2);
    return a != nullptr && b != nullptr && TeamIconName(a->GetSideId()) != nullptr &&
           TeamIconName(b->GetSideId()) != nullptr;
}
// The model element shows the team's icon in the team's colour of that set.
void ShowTeamIcon(RedInterfaceElement* e, const Team* team, int32_t set) {
    if (e == nullptr || !e->IsModel() || team == nullptr) return;
    // IsModel alone does not prove this class, so the cast is checked again before use.
    auto* model = dynamic_cast<Red3DModelElementLite*>(e);
    const char* icon = TeamIconName(team->GetSideId());
    if (model == nullptr || icon == nullptr) return;
    model->SetModelByName(icon);
    model->SetColor(team->GetTeamColor(set));
}
void ClearModel(RedInterfaceElement* e) {
    // Null is accepted because ScriptGetAwardStats passes on the result of its name lookup
    // untested.
    if (e == nullptr || !e->IsModel()) return;
    if (auto* model = dynamic_cast<Red3DModelElementLite*>(e)) model->SetModel(0);
}

// --- the callbacks ---

int ScriptClientGotStats(lua_State* L) {
    // This is the exact opposite of UsePlaceholder; the two conditions must be changed together.
    lua_pushboolean(L, !IsNetworkGame() || IsNetParticipant() || IsStatsReceived());
    return 1;
}

int ScriptSetTeamStatsSortMode(lua_State* L) {
    // luaL_checknumber raises a Lua error for a wrong argument, unlike the NumberArgs test used by
    // the list callbacks.
    const int mode = IntOf(luaL_checknumber(L, 1));
    SetTeamStatsSortMode(mode);
    return 0;
}

// Side 0 is team 1 and the left list, side 1 is team 2 and the right list. Returns the row of the
// first local player, counted from 0, or -1 when that player is not in this team; a placeholder
// list returns nothing.
int ScriptGetTeamstats(lua_State* L) {
    if (!NumberArgs(L, 1)) return 0;
    const int side = IntArg(L, 1);
    if (side != 0 && side != 1) return 0;
    const char* global = side == 0 ? "teamstats_listbox_contentsL" : "teamstats_listbox_contentsR";
    if (UsePlaceholder()) {
        StorePlaceholder(L, global, true);
        return 0;
    }
    // Static, so the array takes no stack space; its contents hold only until the next call.
    static Character* s_members[Character::kMaxCharacters];
    const Team* team = Team::GetByIndex(side + 1);
    // The sort also renews the ranks that the personal and medal lists look up afterwards.
    const int n = team != nullptr ? SortMembers(team, s_members) : 0;
    int localRow = -1;
    BeginList(L, global);
    for (int i = 0; i < n; ++i) {
        const Character* c = s_members[i];
        uint32_t colour = kRemoteColour;
        // AI is tested first, then local players; remote humans keep the colour set above.
        if (!c->IsHuman()) {
            colour = kAiColour;
        } else if (IsLocalPlayer(c)) {
            colour = kLocalColour;
            // Only the first local player's row is reported. A second one gets the local colour
            // but does not change the result.
            if (LocalIndex(c) == 0 && localRow < 0) localRow = i;
        }
        BeginRow(L);
        // Kills and deaths are those of this side's slot alone, while CompareKey sorts by the sum
        // of both slots.
        SetStatsTeamRow(L, c->GetName(), {TotalPoints(c), Kills(c, side), Deaths(c, side), SideCounter(c, side)},
                        colour);
        AddRow(L, i + 1);
    }
    EndList(L, global);
    LuaPushInt(L, localRow);
    return 1;
}

// Rows of one character: points, kills, deaths, favourites and rivals.
void StorePersonalRows(lua_State* L, const Character* c) {
    const CharacterStats* s = c->GetStats();
    int row = 0;
    // Creates a row, lets the given function fill it and appends it. Row numbers follow from the
    // order of the calls, so a row inserted in between moves all later ones down.
    const auto next = [&](auto&& fill) {
        BeginRow(L);
        fill();
        AddRow(L, ++row);
    };
    next([&] { SetStatsRowNumber(L, 0xC38CD05Fu, Points(c, true)); });
    next([&] { SetStatsRowNumber(L, 0xA63EE31Eu, Points(c, false)); });
    next([&] { SetStatsRowNumber(L, 0x26ADB709u, Kills(c, -1)); });
    next([&] { SetStatsRowNumber(L, 0x39EF9B83u, Deaths(c, -1)); });
    // An empty row that separates the counts from the favourites.
    next([&] { SetStatsRowText(L, 0, ""); });
    const auto* unit = s != nullptr ? static_cast<const EntityClass*>(s->GetFavouriteUnitClass()) : nullptr;
    const auto* vehicle = s != nullptr ? static_cast<const EntityClass*>(s->GetFavouriteVehicle()) : nullptr;
    next([&] {
        // Without a favourite class the name is null, and SetStatsRowNameTime then leaves out the
        // time as well.
        SetStatsRowNameTime(L, 0x766B2B87u, unit != nullptr ? unit->GetNameText() : nullptr,
                            s != nullptr ? static_cast<int32_t>(s->GetFavouriteUnitClassTime()) : 0);
    });
    next([&] {
        SetStatsRowNameTime(L, 0xE5A23889u, vehicle != nullptr ? vehicle->GetNameText() : nullptr,
                            s != nullptr ? static_cast<int32_t>(s->GetFavouriteVehicleTime()) : 0);
    });
    int32_t destroyed = 0;
    // The record is tested in the loop condition, so a character without one keeps a total of 0.
    for (int cell = 0; s != nullptr && cell < CharacterStats::kCells; ++cell) destroyed += s->GetVehiclesDestroyed(cell);
    next([&] { SetStatsRowNumber(L, 0x1821D4FBu, destroyed); });
    // The rival of the hero flag with the larger count (the second on a tie).
    const auto rival = [&](uint32_t label, bool nemesis) {
        int32_t who = -1, count = 0;
        if (s != nullptr) {
            const int32_t c0 = nemesis ? s->GetNemesisCount(false) : s->GetMostKilledCount(false);
            const int32_t c1 = nemesis ? s->GetNemesisCount(true) : s->GetMostKilledCount(true);
            // With counts 5 and 3 the first flag wins. With 3 and 3 the strict comparison is
            // false, so the second count is taken and the flag true is passed on.
            const bool first = c0 > c1;
            count = first ? c0 : c1;
            who = nemesis ? s->GetNemesis(!first) : s->GetMostKilled(!first);
        }
        // A negative index means there is no rival; null then makes the row blank.
        SetStatsRowCharacterCount(L, label, who >= 0 ? Character::Get(who) : nullptr, count);
    };
    next([&] { rival(0xA39860DCu, false); });
    next([&] { rival(0x1E7C34F0u, true); });
}

// The rank counts from 1. A negative rank asks for the local player's character, but the team
// number still has to be 1 or 2.
int ScriptGetPersonalStats(lua_State* L) {
    if (!NumberArgs(L, 2)) return 0;
    const int teamNumber = IntArg(L, 1);
    const int rank = IntArg(L, 2);
    if (teamNumber != 1 && teamNumber != 2) return 0;
    if (UsePlaceholder()) {
        StorePlaceholder(L, "stats_listbox_contents", false);
        return 0;
    }
    const Team* team = Team::GetByIndex(teamNumber);
    // The stored ranks count from 0, hence rank - 1. They come from the last sort of that team;
    // before any sort a rank of 1 or more matches nobody, and MemberAtRank returns the last
    // member.
    const Character* c = rank >= 0 ? (team != nullptr ? MemberAtRank(team, rank - 1) : nullptr) : LocalCharacter();
    if (c == nullptr) return 0;
    BeginList(L, "stats_listbox_contents");
    StorePersonalRows(L, c);
    EndList(L, "stats_listbox_contents");
    return 0;
}

// Indexed by award number, 0 to 7: the left list uses the first four, the right list the rest.
constexpr uint32_t kAwardLabels[8] = {0x2F6A1ED9u, 0xD0AD7735u, 0x4B56AF4Eu, 0x1C47F24Au,
                                      0x5C23C469u, 0x5D21ECAFu, 0x1F913713u, 0x7D3440E7u};

int ScriptGetAwardStats(lua_State* L) {
    if (!NumberArgs(L, 1) && !NumberArgs(L, 2)) return 0;
    const int side = IntArg(L, 1);
    if (side != 0 && side != 1) return 0;
    // The colour set is optional and defaults to 0.
    const int32_t set = LuaArgCount(L) >= 2 ? IntArg(L, 2) : 0;
    const char* global = side == 0 ? "teamstats_awardsListbox_contentsL" : "teamstats_awardsListbox_contentsR";
    if (UsePlaceholder()) {
        StorePlaceholder(L, global, false);
        return 0;
    }
    const bool icons = BothTeamsHaveIcons();
    const Team* listed = Team::GetByIndex(side + 1);
    BeginList(L, global);
    // Side 0 runs p from 2 to 5, which gives awards 0 to 3 and icon models 1 to 4. Side 1 runs p
    // from 6 to 9, which gives awards 4 to 7 and icon models 5 to 8.
    const int first = side == 0 ? 2 : 6;
    for (int p = first; p < first + 4; ++p) {
        const int award = p - 2;
        const BestStat best = GetBestStat(award);
        // A best value of 0 means that nobody earned the award, so the stored character index is
        // not used.
        const Character* winner = best.value != 0 ? Character::Get(best.character) : nullptr;
        BeginRow(L);
        // The value of award 2 is shown as minutes and seconds, so 95 becomes "(1:35)"; the other
        // awards show a plain count.
        if (award == 2) {
            char16_t out[96] = {};
            if (winner != nullptr) {
                char text[96];
                const int32_t v = best.value < 0 ? 0 : best.value;
                std::snprintf(text, sizeof text, "%s (%d:%02d)", UnitClassName(winner), v / 60, v % 60);
                AsciiToWide(out, text, 96);
            }
            SetStatsRowWide(L, kAwardLabels[award], out);
        } else {
            SetStatsRowCharacterCount(L, kAwardLabels[award], winner, best.value);
        }
        AddRow(L, p - first + 1);

        char name[64];
        std::snprintf(name, sizeof name, "ifs_awardstats.IconModels.%d.model", p - 1);
        RedInterfaceElement* e = RedInterfaceElement::FindByName(name);
        const Team* winnerTeam = winner != nullptr ? winner->GetTeam() : nullptr;
        if (e != nullptr && icons && winnerTeam != nullptr) {
            ShowTeamIcon(e, winnerTeam, set);
            // The winner can belong to either team, whichever column lists the award, so the sides
            // are compared to tell the script which case it is.
            const bool sameSide = listed != nullptr && winnerTeam->GetSideId() == listed->GetSideId();
            // Both facts travel in one number: for p = 3 the script receives 102 when the winner's
            // side is the listed one and 2 when it is not.
            CallLuaFunctionNumber("ifs_awardstats_seticonstartside", static_cast<float>(p - 1 + (sameSide ? 100 : 0)));
        } else {
            // Removes an icon left from an earlier call when there is no winner or the icons are
            // not in use.
            ClearModel(e);
        }
    }
    EndList(L, global);
    return 0;
}

int ScriptGetMedalStats(lua_State* L) {
    if (!NumberArgs(L, 2)) return 0;
    const int teamNumber = IntArg(L, 1);
    const int rank = IntArg(L, 2);
    // Rank 0 passes this test and looks for a stored rank of -1, a member not sorted yet.
    if ((teamNumber != 1 && teamNumber != 2) || rank < 0 || rank > kMaxRank) return 0;
    if (UsePlaceholder()) {
        StorePlaceholder(L, "stats_listbox_contents", false);
        return 0;
    }
    const Team* team = Team::GetByIndex(teamNumber);
    Character* c = team != nullptr ? MemberAtRank(team, rank - 1) : nullptr;
    const CharacterAwards* awards = c != nullptr ? c->GetAwards() : nullptr;
    BeginList(L, "stats_listbox_contents");
    for (int i = 0; i < kAwards; ++i) {
        BeginRow(L);
        // The medals of this mission are reported only outside network games. Each award still
        // gets its row, with 0, even when no character was found.
        const int32_t count = awards != nullptr && !IsNetworkGame() ? awards->GetMedalsThisMission(i) : 0;
        SetLuaFieldInt(L, "medaltype", count);
        AddRow(L, i + 1);
    }
    EndList(L, "stats_listbox_contents");
    return 0;
}

// The profile (negative player) or the character of that index and its profile.
struct CareerSource {
    // Null when the source is a profile alone; MedalCount and MedalLevel use this to choose where
    // they read.
    Character* character = nullptr;
    PlayerProfile* profile = nullptr;
    // Tells a usable source from a failed lookup. With a character it can be true while the
    // profile is null, so the profile needs its own test.
    bool valid = false;
};
CareerSource FindCareerSource(int player) {
    CareerSource s;
    // A negative player means the local player's profile. An index past the last character matches
    // neither branch and leaves the source invalid.
    if (player < 0) {
        s.profile = LocalProfile();
        s.valid = s.profile != nullptr;
    } else if (player < Character::GetCount()) {
        s.character = Character::Get(player);
        s.profile = s.character != nullptr ? s.character->GetProfile() : nullptr;
        s.valid = s.character != nullptr;
    }
    return s;
}

int32_t ProfileMedals(const PlayerProfile* profile, int award) {
    // One call fetches all the counts and the award number picks one. A number outside the array
    // gives 0 instead of reading past it.
    uint16_t medals[kAwards] = {};
    return GetProfileMedals(profile, medals) && award >= 0 && award < kAwards ? medals[award] : 0;
}

// Indexed by the career rank, 0 to 3, the range CareerRankFromTotal returns.
constexpr uint32_t kRankNames[4] = {0x4191047Cu, 0xF0532AD2u, 0x9937379Bu, 0xA03313BBu};

int ScriptGetCareerPersonalStats(lua_State* L) {
    if (!NumberArgs(L, 2)) return 0;
    const int player = IntArg(L, 1);
    const int page = IntArg(L, 2);
    if (UsePlaceholder()) {
        StorePlaceholder(L, "stats_listbox_contents", false);
        return 0;
    }
    const CareerSource src = FindCareerSource(player);
    if (!src.valid) return 0;
    int32_t points = 0, kills = 0, deaths = 0, rank = 0;
    // The stored career totals take precedence. Without a profile the figures of the current
    // record stand in for them.
    if (src.profile != nullptr) {
        // Clearing the top bit keeps the signed result from going negative: 0x80000005 becomes 5.
        points = static_cast<int32_t>(src.profile->GetCareerPoints() & 0x7FFFFFFFu);
        kills = static_cast<int32_t>(src.profile->GetCareerKills() & 0x7FFFFFFFu);
        deaths = static_cast<int32_t>(src.profile->GetCareerDeaths() & 0x7FFFFFFFu);
    } else {
        const CharacterStats* s = src.character->GetStats();
        points = s != nullptr ? s->GetCurrentPoints() : 0;
        kills = Kills(src.character, -1);
        deaths = Deaths(src.character, -1);
    }
    // The awards know their rank; without them it is derived from the sum of the profile's medal
    // counts.
    if (src.character != nullptr && src.character->GetAwards() != nullptr) {
        rank = src.character->GetAwards()->GetCareerRank();
    } else {
        int32_t total = 0;
        for (int i = 0; i < kAwards; ++i) total += ProfileMedals(src.profile, i);
        rank = CareerRankFromTotal(total);
    }
    // The rank indexes kRankNames below, so a value outside 0 to 3 must not get through.
    if (rank < 0 || rank > 3) rank = 0;
    BeginList(L, "stats_listbox_contents");
    // Page 0 shows rows 0 to 3 and any other page rows 4 to 7. Rows 1 and 5 have no case and come
    // out blank.
    const int from = page == 0 ? 0 : 4;
    for (int r = from; r < from + 4; ++r) {
        BeginRow(L);
        switch (r) {
            case 0: SetStatsRowNumber(L, 0xC38CD05Fu, points); break;
            case 2: SetStatsRowNumber(L, 0x26ADB709u, kills); break;
            case 3: SetStatsRowNumber(L, 0x39EF9B83u, deaths); break;
            case 4: {
                const char16_t* name = Localize(kRankNames[rank], true);
                SetStatsRowWide(L, 0x7D53A45Eu, name != nullptr ? name : u"");
                break;
            }
            case 6: {
                // The text stays "--" with no deaths, where the division would have no meaning. 10
                // kills and 4 deaths give "2.50"; a longer result is cut to seven characters.
                char ratio[8] = "--";
                if (deaths != 0)
                    std::snprintf(ratio, sizeof ratio, "%.2f", static_cast<double>(kills) / static_cast<double>(deaths));
                SetStatsRowText(L, 0xFA323A81u, ratio);
                break;
            }
            // Dividing by deaths + 1 works for a character who never died: 100 points with 4
            // deaths give 20, and with none 100.
            case 7: SetStatsRowNumber(L, 0xCA14CB66u, deaths >= 0 ? points / (deaths + 1) : 0); break;
            default: SetStatsRowText(L, 0, ""); break;
        }
        AddRow(L, r - from + 1);
    }
    EndList(L, "stats_listbox_contents");
    return 0;
}

int ScriptGetCareerRank(lua_State* L) {
    if (!NumberArgs(L, 1)) return 0;
    const int player = IntArg(L, 1);
    // Unlike the other career callbacks, this one does not take a negative player for the local
    // profile.
    if (player < 0 || player >= Character::GetCount()) return 0;
    Character* c = Character::Get(player);
    const CharacterAwards* awards = c != nullptr ? c->GetAwards() : nullptr;
    LuaPushInt(L, awards != nullptr ? awards->GetCareerRank() : 0);
    return 1;
}

int32_t MedalCount(const CareerSource& src, int award) {
    // Profile counts are used only when there is no character; a character without awards counts
    // as 0, even if it has a profile.
    if (src.character == nullptr) return ProfileMedals(src.profile, award);
    const CharacterAwards* awards = src.character->GetAwards();
    return awards != nullptr ? awards->GetMedals(award) : 0;
}
int32_t MedalLevel(const CareerSource& src, int award) {
    // A profile yields only a count, so the level is derived from it; a character's awards are
    // asked for the level directly.
    if (src.character == nullptr) return MedalLevelFromCount(ProfileMedals(src.profile, award));
    const CharacterAwards* awards = src.character->GetAwards();
    return awards != nullptr ? awards->GetMedalLevel(award) : 0;
}

// Only the first count entries of both arrays are meant to be read; the rest is padding.
struct MedalPage {
    int count;
    int awards[5];
    uint32_t labels[5];
};
// Together the pages cover awards 0 to 8, each once: five on the left, four on the right.
constexpr MedalPage kMedalPages[2] = {
    {5, {0, 2, 5, 7, 1}, {0xCAFCDFFEu, 0x4C112EBCu, 0x21C98EADu, 0xE4035095u, 0xEA62B23Cu}},
    {4, {3, 4, 6, 8, 0}, {0xED854FACu, 0xD7A03B48u, 0x4E47EF5Bu, 0xFD7404CCu, 0}}};

int ScriptGetCareerMedals(lua_State* L) {
    if (!NumberArgs(L, 2)) return 0;
    const int player = IntArg(L, 1);
    // Any page other than 0 selects the right-hand box, so the index into kMedalPages stays 0 or
    // 1.
    const int page = IntArg(L, 2) == 0 ? 0 : 1;
    const char* global = page == 0 ? "stats_medalbox_left_contents" : "stats_medalbox_right_contents";
    if (UsePlaceholder()) {
        StorePlaceholder(L, global, false);
        return 0;
    }
    const CareerSource src = FindCareerSource(player);
    if (!src.valid) return 0;
    const MedalPage& m = kMedalPages[page];
    BeginList(L, global);
    // Stops at the page's count. The second page's padding is award 0, which would otherwise show
    // up again in a fifth row.
    for (int i = 0; i < m.count; ++i) {
        BeginRow(L);
        SetStatsRowTwoValues(L, m.labels[i], MedalCount(src, m.awards[i]), MedalLevel(src, m.awards[i]));
        AddRow(L, i + 1);
    }
    EndList(L, global);
    return 0;
}

int ScriptGetCareerMedalLevel(lua_State* L) {
    if (LuaArgCount(L) != 2) return 0;
    // Here a wrong type raises a Lua error, while a wrong number of arguments just returns
    // nothing.
    const int player = IntOf(luaL_checknumber(L, 1));
    const int medal = IntOf(luaL_checknumber(L, 2));
    if (medal < 0 || medal >= kAwards) return 0;
    const CareerSource src = FindCareerSource(player);
    if (!src.valid) return 0;
    LuaPushInt(L, MedalLevel(src, medal));
    return 1;
}

int ScriptTeamStatsValidatePos(lua_State* L) {
    if (!NumberArgs(L, 2)) return 0;
    const int side = IntArg(L, 1);
    if (side != 0 && side != 1) return 0;
    const Team* team = Team::GetByIndex(side + 1);
    const int count = team != nullptr ? team->GetMemberCount() : 0;
    const int position = IntArg(L, 2);
    // Limits the position from above only: with 12 members 15 becomes 12, while a negative
    // position comes back unchanged.
    LuaPushInt(L, position < count ? position : count);
    return 1;
}

int ScriptTeamStatsGetTeam1(lua_State* L) {
    const Team* team = Team::GetByIndex(1);
    LuaPushInt(L, team != nullptr ? team->GetSideId() : 0);
    return 1;
}

int ScriptTeamStatsGetTeamColor(lua_State* L) {
    // Wrong arguments or an unknown team fall through to colour 0, so the script receives three
    // numbers in every case.
    const Team* team = NumberArgs(L, 2) ? Team::GetByIndex(IntArg(L, 1)) : nullptr;
    const uint32_t colour = team != nullptr ? team->GetTeamColor(IntArg(L, 2)) : 0u;
    LuaPushInt(L, static_cast<int>(colour >> 16 & 0xFFu));
    LuaPushInt(L, static_cast<int>(colour >> 8 & 0xFFu));
    LuaPushInt(L, static_cast<int>(colour & 0xFFu));
    return 3;
}

int ScriptTeamStatsSetTitles(lua_State* L) {
    if (!NumberArgs(L, 1)) return 0;
    const int32_t set = IntArg(L, 1);
    TeamScoreboardValues scores = GetTeamScoreboardValues();
    const uint32_t ids[2] = {0x964E1D4Bu, 0x0A25D764u};
    for (int t = 0; t < 2; ++t) {
        const Team* team = Team::GetByIndex(t + 1);
        char16_t title[128] = {};
        const char16_t* name = team != nullptr ? team->GetDisplayName() : nullptr;
        int n = 0;
        // The name is cut at 96 characters, which keeps at least 32 of the 128 for the score text
        // appended at title + n.
        for (; name != nullptr && name[n] != 0 && n < 96; ++n) title[n] = name[n];
        char score[32];
        // Above a million the reinforcements are shown as "--" instead of a number.
        if (scores.reinforcements && team != nullptr && team->GetReinforcements() > 1000000)
            std::snprintf(score, sizeof score, " : --");
        else
            std::snprintf(score, sizeof score, " : %d", scores.score[t]);
        AsciiToWide(title + n, score, 128 - n);
        RedInterfaceElement* e = RedInterfaceElement::FindById(ids[t]);
        if (e != nullptr && e->IsText())
            if (auto* text = dynamic_cast<RedTextElement*>(e)) text->SetText(title, false);
    }
    if (BothTeamsHaveIcons()) {
        // Both icons are set or neither, so the two titles match.
        ShowTeamIcon(RedInterfaceElement::FindById(0xB0FCDA7Cu), Team::GetByIndex(1), set);
        ShowTeamIcon(RedInterfaceElement::FindById(0x14BDC17Du), Team::GetByIndex(2), set);
    }
    return 0;
}

int ScriptPersonalStatsSetTitles(lua_State* L) {
    if (!NumberArgs(L, 2)) return 0;
    // The colour set comes first here and the team number second, the reverse of
    // ScriptTeamStatsGetTeamColor.
    const int32_t set = IntArg(L, 1);
    const int teamNumber = IntArg(L, 2);
    if (teamNumber != 1 && teamNumber != 2) return 0;
    if (BothTeamsHaveIcons())
        ShowTeamIcon(RedInterfaceElement::FindById(0x262D6743u), Team::GetByIndex(teamNumber), set);
    return 0;
}

int ScriptGetRank(lua_State* L) {
    if (!NumberArgs(L, 2)) return 0;
    const int teamNumber = IntArg(L, 1);
    const int slot = IntArg(L, 2);
    if ((teamNumber != 1 && teamNumber != 2) || slot < 0 || slot > kMaxRank) return 0;
    const Team* team = Team::GetByIndex(teamNumber);
    static Character* s_members[Character::kMaxCharacters];
    // Sorts afresh instead of using the stored ranks, and renews those ranks on the way.
    const int n = team != nullptr ? SortMembers(team, s_members) : 0;
    int rank = 0;
    // The slot is compared with the player index, and the character must also belong to a local
    // player. The result counts from 1; 0 means there is no such member.
    for (int i = 0; i < n && rank == 0; ++i)
        if (s_members[i]->GetPlayerIndex() == slot && IsLocalPlayer(s_members[i])) rank = i + 1;
    LuaPushInt(L, rank);
    return 1;
}

int ScriptGetPlayerIDAtRank(lua_State* L) {
    if (!NumberArgs(L, 2)) return 0;
    // In a network game the answer is -1 for any rank. Elsewhere a rank that nobody holds returns
    // no value at all.
    if (IsNetworkGame()) {
        LuaPushInt(L, -1);
        return 1;
    }
    const Team* team = Team::GetByIndex(IntArg(L, 1));
    const int rank = IntArg(L, 2);
    if (team == nullptr || rank < 0) return 0;
    for (int i = 0; i < team->GetMemberCount(); ++i) {
        const Character* c = team->GetMember(i);
        // Stored ranks count from 0 and the script's from 1, so rank 1 finds the member stored as
        // 0. Rank 0 finds a member that has not been sorted yet.
        if (c != nullptr && GetStatsRank(c->GetIndex()) + 1 == rank) {
            LuaPushInt(L, c->GetPlayerIndex());
            return 1;
        }
    }
    return 0;
}

}  // namespace

void SetTeamStatsSortMode(int mode) {
    // s_sortMode indexes kSortKeys, so a mode outside the table is ignored.
    if (mode < 0 || mode >= kTeamStatsSortModes) return;
    if (mode == s_sortMode) {
        // Choosing the current mode again turns its direction round, as a second click on a column
        // heading would.
        s_reverse = !s_reverse;
    } else {
        s_sortMode = mode;
        s_reverse = false;
    }
}
int GetTeamStatsSortMode() { return s_sortMode; }
bool IsTeamStatsSortReversed() { return s_reverse; }

// A qsort comparison: the elements are themselves Character pointers, so each argument points to a
// pointer.
int CompareTeamMembers(const void* a, const void* b) {
    const Character* ca = *static_cast<Character* const*>(a);
    const Character* cb = *static_cast<Character* const*>(b);
    for (int k = 0; k < 5; ++k) {
        const int d = CompareKey(kSortKeys[s_sortMode][k], ca, cb);
        // Reversing applies to the first key only. In mode 0 reversed, the fewest points come
        // first, but members with equal points still stand with the most kills first.
        if (d != 0) return k == 0 && s_reverse ? -d : d;
    }
    return 0;
}

int32_t GetStatsRank(int32_t characterIndex) {
    // Needed here as well, since a script may ask for a rank before anything was sorted; the
    // answer is then -1.
    InitRanks();
    return characterIndex >= 0 && characterIndex < Character::kMaxCharacters ? s_ranks[characterIndex] : -1;
}

// 3 medals give level 0, 4 to 31 level 1, 32 to 63 level 2, and 64 or more level 3.
int32_t MedalLevelFromCount(int32_t count) {
    if (count > 63) return 3;
    if (count >= 32) return 2;
    if (count >= 4) return 1;
    return 0;
}

// A total of 19 gives rank 0, 20 to 99 rank 1, 100 to 299 rank 2, and 300 or more rank 3.
int32_t CareerRankFromTotal(int32_t total) {
    if (total > 299) return 3;
    if (total >= 100) return 2;
    if (total >= 20) return 1;
    return 0;
}

// Null means that the side has no icon; BothTeamsHaveIcons uses this to decide whether icons are
// shown at all.
const char* TeamIconName(int32_t sideId) {
    switch (sideId) {
        case 1: return "com_icon_orusene";
        case 2: return "com_icon_ulmaric";
        case 3: return "com_icon_arvenic";
        case 4: return "com_icon_TAV";
        case 5: {
            // Side 5 has an icon in three missions only, recognised by name hash, and then borrows
            // that of side 3.
            const uint32_t m = GetMissionNameHash();
            return m == 0x2B6C2D0Du || m == 0x41C2E16Au || m == 0xCDB830BDu ? "com_icon_arvenic" : nullptr;
        }
        default: return nullptr;
    }
}

// The names are what the scripts call, so renaming one here breaks the scripts that use it.
const ScriptFunctionRow kStatisticsCallbackRows[] = {
    {"ScriptCB_ClientGotStats", ScriptClientGotStats},
    {"ScriptCB_GetTeamstats", ScriptGetTeamstats},
    {"ScriptCB_SetTeamStatsSortMode", ScriptSetTeamStatsSortMode},
    {"ScriptCB_GetPersonalStats", ScriptGetPersonalStats},
    {"ScriptCB_GetAwardStats", ScriptGetAwardStats},
    {"ScriptCB_GetMedalStats", ScriptGetMedalStats},
    {"ScriptCB_GetCareerPersonalStats", ScriptGetCareerPersonalStats},
    {"ScriptCB_GetCareerRank", ScriptGetCareerRank},
    {"ScriptCB_GetCareerMedals", ScriptGetCareerMedals},
    {"ScriptCB_GetCareerMedalLevel", ScriptGetCareerMedalLevel},
    {"ScriptCB_TeamStatsValidatePos", ScriptTeamStatsValidatePos},
    {"ScriptCB_TeamStatsGetTeam1", ScriptTeamStatsGetTeam1},
    {"ScriptCB_TeamStatsGetTeamColor", ScriptTeamStatsGetTeamColor},
    {"ScriptCB_TeamStatsSetTitles", ScriptTeamStatsSetTitles},
    {"ScriptCB_PersonalStatsSetTitles", ScriptPersonalStatsSetTitles},
    {"ScriptCB_SetPlayerStatsPoints", ScriptSetPlayerStatsPoints},
    {"ScriptCB_GetRank", ScriptGetRank},
    {"ScriptCB_GetPlayerIDAtRank", ScriptGetPlayerIDAtRank},
};
// Taken from the array's size, so a new row is registered without changing a number.
const int kStatisticsCallbackRowCount = static_cast<int>(sizeof(kStatisticsCallbackRows) / sizeof(kStatisticsCallbackRows[0]));

void RegisterStatisticsCallbacks() { RegisterScriptTable(kStatisticsCallbackRows, kStatisticsCallbackRowCount); }
