// The mission list: 256 entries played in turn (loop, shuffle, the era of
// the listed missions) and the current team names, published to the shell's
// mission-select table.
#include "Source/core/MissionListServices.h"

#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Source/core/LocalPlayerRecord.h"
#include "Source/core/Mission.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaRuntime.h"
#include "base/KtlString.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

// Keeps the missions in one file-wide array and plays them by a position that points at the entry
// to play next, so the entry being played sits just before it. Adding and removing edit the array
// in place, and slots from the count onwards stay zeroed. Advance and PeekNext share a wrap helper
// that restarts a looping list. Advance then passes the entry to the mission name, the local
// player's record and the current team names, which go into a Lua table.
struct Entry {
    char name[MissionList::kNameCapacity];
    uint8_t side;
    uint32_t team1;
    uint32_t team2;
    int32_t team1Reinforcements;
    int32_t team2Reinforcements;
};

struct List {
    Entry entries[MissionList::kCapacity];
    int32_t count = 0;
    // Runs from 0 to count; equal to count means the last entry has been played and the next
    // Advance must wrap or fail.
    int32_t position = 0;
    bool loop = false;
    bool shuffled = false;
    int32_t era = -1;
    uint32_t currentTeam1 = 0;
    uint32_t currentTeam2 = 0;
    int32_t cursor = 0;
};
List s_list;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The first position where the wrap of Advance lands; false at a list's end without loop.
bool WrapPosition() {
    if (s_list.position < s_list.count) return true;
    if (!s_list.loop || s_list.count == 0) return false;
    // Stored at once, so after PeekNext has wrapped, Advance finds a valid position and plays the
    // peeked entry without a second reshuffle.
    s_list.position = 0;
    if (s_list.shuffled) MissionList::Shuffle();
    return true;
}

// From the current entry onwards, each entry once: the first whose name equals `name` without case; -1 when none.
int32_t FindFromCurrent(const char* name) {
    const int32_t start = MissionList::GetCurrentIndex();
    // With 4 entries and position 3 the order is 2, 3, 0, 1. An empty list skips the loop, so the
    // modulo never divides by zero.
    for (int32_t k = 0; k < s_list.count; ++k) {
        const int32_t i = (start + k) % s_list.count;
        if (strcasecmp(s_list.entries[i].name, name) == 0) return i;
    }
    return -1;
}

void SetTeamNameField(lua_State* L, const char* field, uint32_t hash) {
    const char16_t* text = Localize(hash, true);
    // Declared outside the branch because text may still point at it when it is pushed. The nine
    // units include the terminator, which the loop copies too: 0x1A2B becomes "00001A2B".
    char16_t hex[9];
    if (text == nullptr) {
        char narrow[9];
        std::snprintf(narrow, sizeof narrow, "%08X", hash);
        for (int i = 0; i < 9; ++i) hex[i] = static_cast<char16_t>(narrow[i]);
        text = hex;
    }
    PushLuaWideString(L, text);
    lua_setfield(L, -2, field);
}

}  // namespace

int32_t MissionList::EraOf(const char* name) {
    if (name == nullptr) return -1;
    const size_t length = std::strlen(name);
    // Comparing i + 1 avoids length - 1, which would wrap round for an empty name. Other letters
    // do not end the search: "a1x2g" passes over 1x and gives 1.
    for (size_t i = 0; i + 1 < length; ++i) {
        if (!IsDigit(name[i]) || !IsLetter(name[i + 1])) continue;
        const char c = name[i + 1];
        if (c == 'c' || c == 'C') return 0;
        if (c == 'g' || c == 'G') return 1;
    }
    return -1;
}

// The loop flag and the current team names survive, so SetLoop may be called before the list is
// filled.
void MissionList::Clear() {
    std::memset(s_list.entries, 0, sizeof s_list.entries);
    s_list.count = 0;
    s_list.position = 0;
    s_list.shuffled = false;
    s_list.era = -1;
}

bool MissionList::Add(const char* name, int32_t side, const char* team1Key, const char* team2Key,
                      int32_t team1Reinforcements, int32_t team2Reinforcements) {
    if (s_list.count >= kCapacity) return false;
    Entry& e = s_list.entries[s_list.count++];
    StringCopy(e.name, name != nullptr ? name : "", kNameCapacity);
    e.side = static_cast<uint8_t>(side);
    e.team1 = team1Key != nullptr ? HashName(team1Key) : 0;
    e.team2 = team2Key != nullptr ? HashName(team2Key) : 0;
    e.team1Reinforcements = team1Reinforcements;
    e.team2Reinforcements = team2Reinforcements;
    const int32_t era = EraOf(e.name);
    // The first era found is taken; a different one makes it 2, which stays because EraOf never
    // returns 2. "tst1c" gives 0, then "tst1g" gives 2.
    if (s_list.era == -1) s_list.era = era;
    else if (s_list.era != era) s_list.era = 2;
    return true;
}

void MissionList::SetSingle(const char* name, uint32_t team1Hash, uint32_t team2Hash) {
    Clear();
    // Clear has reset the count and zeroed the slots, so this is entry 0 and its reinforcements
    // stay 0.
    Entry& e = s_list.entries[s_list.count++];
    StringCopy(e.name, name != nullptr ? name : "", kNameCapacity);
    e.side = 1;
    e.team1 = team1Hash;
    e.team2 = team2Hash;
}

int32_t MissionList::InsertNext(const char* name, int32_t team1Reinforcements, int32_t team2Reinforcements) {
    if (s_list.count >= kCapacity) return s_list.count;
    const int32_t at = s_list.position < s_list.count ? s_list.position : s_list.count;
    const int32_t count = s_list.count;
    // With 5 entries and position 2, entries 2 to 4 move to 3 to 5 and the new one takes slot 2.
    // The position is unchanged, so the next Advance plays it.
    std::memmove(&s_list.entries[at + 1], &s_list.entries[at], sizeof(Entry) * static_cast<size_t>(count - at));
    // Add appends at the end: let it write the slot at the position.
    s_list.count = at;
    Add(name, 1, nullptr, nullptr, team1Reinforcements, team2Reinforcements);
    s_list.count = count + 1;
    return s_list.count;
}

bool MissionList::Remove(const char* name) {
    if (s_list.count <= 1) return false;
    int32_t index = GetCurrentIndex();
    if (name != nullptr) {
        const int32_t found = FindFromCurrent(name);
        // A name that is not found leaves the index at the current entry, which is then removed.
        if (found >= 0) index = found;
    }
    if (index >= s_list.count) index = s_list.count - 1;
    std::memmove(&s_list.entries[index], &s_list.entries[index + 1],
                 sizeof(Entry) * static_cast<size_t>(s_list.count - index - 1));
    std::memset(&s_list.entries[s_list.count - 1], 0, sizeof(Entry));
    --s_list.count;
    if (s_list.count < s_list.position) --s_list.position;
    return true;
}

bool MissionList::Select(const char* name) {
    if (name == nullptr) return false;
    const int32_t found = FindFromCurrent(name);
    if (found < 0) return false;
    // Until that Advance, GetCurrentIndex reports the entry before it: selecting 3 gives 2.
    s_list.position = found;
    return true;
}

void MissionList::StepBack() {
    // After entry 2 is played the position is 3; stepping back to 2 makes the next Advance play it
    // again.
    if (s_list.position > 0) --s_list.position;
}

bool MissionList::PeekNext(uint32_t* team1Hash, const char** entry, uint32_t* team2Hash) {
    if (!WrapPosition()) return false;
    const Entry& e = s_list.entries[s_list.position];
    if (team1Hash != nullptr) *team1Hash = e.team1;
    if (team2Hash != nullptr) *team2Hash = e.team2;
    if (entry != nullptr) *entry = e.name;
    return true;
}

bool MissionList::Advance() {
    if (!WrapPosition()) return false;
    const Entry& e = s_list.entries[s_list.position];
    SetMissionName(e.name);
    if (LocalPlayerRecord* player = GetLocalPlayerRecord(0)) player->teamChoice = e.side;
    // Set before PublishTeamNames, which reads them from the list.
    s_list.currentTeam1 = e.team1;
    s_list.currentTeam2 = e.team2;
    PublishTeamNames();
    ++s_list.position;
    return true;
}

void MissionList::SetLoop(bool loop) { s_list.loop = loop; }

void MissionList::Shuffle() {
    // Set even for fewer than two entries, so a list filled afterwards is still reshuffled when it
    // wraps.
    s_list.shuffled = true;
    const uint32_t n = static_cast<uint32_t>(s_list.count);
    if (n < 2) return;
    for (uint32_t k = 0; k < 7 * n; ++k) {
        const uint32_t i = (RandomNext() >> 3) % n;
        const uint32_t j = RandomNext() % n;
        const Entry t = s_list.entries[i];
        s_list.entries[i] = s_list.entries[j];
        s_list.entries[j] = t;
    }
}

bool MissionList::IsShuffled() { return s_list.shuffled; }
bool MissionList::IsLooping() { return s_list.loop; }
int32_t MissionList::GetCount() { return s_list.count; }
int32_t MissionList::GetMaxCount() { return kCapacity; }
int32_t MissionList::GetCurrentIndex() { return s_list.position > 0 ? s_list.position - 1 : 0; }
int32_t MissionList::GetEra() { return s_list.era; }

// The pointer leads into the list itself, so its text changes when entries are cleared, moved or
// shuffled.
const char* MissionList::GetEntryName(int32_t index) {
    return index >= 0 && index < s_list.count ? s_list.entries[index].name : nullptr;
}

bool MissionList::GetEntry(int32_t index, const char** name, int32_t* team1Reinforcements,
                           int32_t* team2Reinforcements) {
    if (index < 0 || index >= s_list.count) return false;
    const Entry& e = s_list.entries[index];
    if (name != nullptr) *name = e.name;
    if (team1Reinforcements != nullptr) *team1Reinforcements = e.team1Reinforcements;
    if (team2Reinforcements != nullptr) *team2Reinforcements = e.team2Reinforcements;
    return true;
}

bool MissionList::GetTeamNames(uint32_t* team1, uint32_t* team2) {
    if (team1 != nullptr) *team1 = s_list.currentTeam1;
    if (team2 != nullptr) *team2 = s_list.currentTeam2;
    return s_list.currentTeam1 != 0 && s_list.currentTeam2 != 0;
}

void MissionList::SetTeamNames(uint32_t team1, uint32_t team2) {
    if (team1 == s_list.currentTeam1 && team2 == s_list.currentTeam2) return;
    s_list.currentTeam1 = team1;
    s_list.currentTeam2 = team2;
    PublishTeamNames();
}

void MissionList::PublishTeamNames() {
    lua_State* L = GetLuaState();
    if (L == nullptr) return;
    lua_getglobal(L, "ifs_missionselect");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal pops one reference; the copy keeps the new table on the stack for the two
        // fields.
        lua_pushvalue(L, -1);
        lua_setglobal(L, "ifs_missionselect");
    }
    SetTeamNameField(L, "Team1Name", s_list.currentTeam1);
    SetTeamNameField(L, "Team2Name", s_list.currentTeam2);
    lua_pop(L, 1);
}

// Restarts the one shared cursor, which is separate from the play position, so two walks cannot be
// interleaved.
uint32_t MissionList::FirstNameHash() {
    s_list.cursor = 0;
    return NextNameHash();
}

uint32_t MissionList::NextNameHash() {
    // Entry 0 of an empty list has the empty name, whose hash is 0 as well.
    const int32_t i = s_list.cursor;
    if (i >= s_list.count) return 0;
    ++s_list.cursor;
    return HashName(s_list.entries[i].name);
}
