// Stand-in for the mission list until the shell state and its rotation are built: it keeps, advances and loops the entries in order; Shuffle only marks the list (the order stays).
#include "Source/core/MissionListServices.h"

#include <cstring>

#include "Source/core/LocalPlayerRecord.h"
#include "Source/core/Mission.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "base/NameHash.h"

namespace {

// Implements the mission list with a fixed array, a count and a position that names the next entry
// to play. Add fills the slot at the count, and Advance copies the entry at the position into the
// mission name, the local player's record and the current team names, then moves on. It defines
// the same MissionList methods as MissionList.cpp, so a program can link only one of the two.
struct Entry {
    char name[MissionList::kNameCapacity];
    int32_t side;
    uint32_t team1;
    uint32_t team2;
    int32_t team1Reinforcements;
    int32_t team2Reinforcements;
};

struct List {
    Entry entries[MissionList::kCapacity];
    int32_t count = 0;
    int32_t position = 0;
    bool loop = false;
    bool shuffled = false;
    uint32_t currentTeam1 = 0;
    uint32_t currentTeam2 = 0;
};
List s_list;

}  // namespace

// Leaves the loop flag and the current team names as they were.
void MissionList::Clear() {
    std::memset(s_list.entries, 0, sizeof s_list.entries);
    s_list.count = 0;
    s_list.position = 0;
    s_list.shuffled = false;
}

bool MissionList::Add(const char* name, int32_t side, const char* team1Key, const char* team2Key,
                      int32_t team1Reinforcements, int32_t team2Reinforcements) {
    if (s_list.count >= kCapacity) return false;
    Entry& e = s_list.entries[s_list.count++];
    StringCopy(e.name, name != nullptr ? name : "", kNameCapacity);
    e.side = side;
    e.team1 = HashName(team1Key);
    e.team2 = HashName(team2Key);
    e.team1Reinforcements = team1Reinforcements;
    e.team2Reinforcements = team2Reinforcements;
    return true;
}

bool MissionList::Advance() {
    // With 2 looping entries the third call finds position 2, goes back to 0 and plays the first
    // again. The count test keeps an empty looping list from reading entry 0.
    if (s_list.position >= s_list.count) {
        if (!s_list.loop || s_list.count == 0) return false;
        s_list.position = 0;
    }
    const Entry& e = s_list.entries[s_list.position++];
    SetMissionName(e.name);
    if (LocalPlayerRecord* player = GetLocalPlayerRecord(0)) player->teamChoice = e.side;
    s_list.currentTeam1 = e.team1;
    s_list.currentTeam2 = e.team2;
    return true;
}

void MissionList::SetLoop(bool loop) { s_list.loop = loop; }

void MissionList::Shuffle() {
    // Only IsShuffled reads this mark; Advance ignores it, also when it wraps.
    s_list.shuffled = true;
    SK_LOG(LOG_INFORM, "mission list: shuffling is not built, the %d missions keep their order", s_list.count);
}

bool MissionList::IsShuffled() { return s_list.shuffled; }
int32_t MissionList::GetCount() { return s_list.count; }
// Advance has already moved the position on, hence the minus one; before the first Advance the
// result is 0 too.
int32_t MissionList::GetCurrentIndex() { return s_list.position > 0 ? s_list.position - 1 : 0; }

const char* MissionList::GetEntryName(int32_t index) {
    return index >= 0 && index < s_list.count ? s_list.entries[index].name : nullptr;
}

// The outputs are written even when the result is false, and hold 0 until an Advance sets them.
bool MissionList::GetTeamNames(uint32_t* team1, uint32_t* team2) {
    if (team1 != nullptr) *team1 = s_list.currentTeam1;
    if (team2 != nullptr) *team2 = s_list.currentTeam2;
    return s_list.currentTeam1 != 0 && s_list.currentTeam2 != 0;
}
