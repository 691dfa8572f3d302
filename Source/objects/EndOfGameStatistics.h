// End-of-game statistics over the characters' records: the best of all
// characters for the award screen and the career totals a mission adds to the
// local players' profiles. The message that hands the records to the other
// machines is Source/net/EndOfGameStatisticsMessage.h.
//
//   BestStat best = GetBestStat(5);   // the longest kill streak: value, character, side slot
//   AddCareerTotals();                // once, when the mission is over
//
// Main thread only.
#pragma once

#include <cstdint>

struct BestStat {
    int32_t value = 0;
    int32_t character = 0;
    int32_t side = 0;
};

// The largest CharacterStats::GetStatForAward(kind, side) over side slots 0
// and 1 and the characters in index order (the first maximum wins); value 0,
// character 0, side 0 when every value is 0.
BestStat GetBestStat(int32_t kind);
int32_t GetBestStatValue(int32_t kind);
int32_t GetBestStatCharacter(int32_t kind);

// Every member of teams 1 and 2 that is a local player with a profile adds
// that side's deaths, kills and points (with hero points) to the profile.
void AddCareerTotals();
