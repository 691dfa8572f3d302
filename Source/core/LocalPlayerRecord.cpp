/*
 * Holds the one player record and a four-entry side table in file-local statics, so the pointer
 * given for index 0 stays valid for the whole run. The finders turn a field comparison into an
 * index, and slot numbers are checked before the table is touched.
 */
#include "Source/core/LocalPlayerRecord.h"

#include "Source/core/MissionListServices.h"

namespace {
LocalPlayerRecord s_record;
int32_t s_sides[kMetagameSlots] = {-1, -1, -1, -1};
}  // namespace

LocalPlayerRecord* GetLocalPlayerRecord(int32_t index) { return index == 0 ? &s_record : nullptr; }

int32_t GetLocalPlayerTeamChoice() { return s_record.teamChoice; }

int32_t FindLocalPlayerByCharacter(int32_t characterIndex) {
    return s_record.characterIndex == characterIndex ? 0 : -1;
}

int32_t FindLocalPlayerByViewport(int32_t viewportIndex) { return s_record.viewportIndex == viewportIndex ? 0 : -1; }

void SetMetagameSide(int32_t slot, int32_t side) {
    if (slot >= 0 && slot < kMetagameSlots) s_sides[slot] = side;
}

int32_t GetMetagameSide(int32_t slot) { return slot >= 0 && slot < kMetagameSlots ? s_sides[slot] : -1; }

void ClearMetagameSides() {
    for (int32_t& s : s_sides) s = -1;
}
