// The statistics screens' callbacks: the team, personal, award, medal and
// career lists the screen scripts paint, stored as Lua globals of row tables,
// and the team columns' titles and icons set on registered elements.
//
//   RegisterStatisticsCallbacks();            // shell start (the 18 rows)
//   ScriptCB_GetTeamstats(0)                  -- Lua: fills "teamstats_listbox_contentsL"
//   qsort(members, n, sizeof(Character*), CompareTeamMembers);
//
// The sort mode and its reverse flag last for the process. Main thread only.
#pragma once

#include <cstdint>

// Sort modes 0 to 4 (first key: points, kills, deaths, second-bucket points, name).
constexpr int kTeamStatsSortModes = 5;
void SetTeamStatsSortMode(int mode);
int GetTeamStatsSortMode();
bool IsTeamStatsSortReversed();
// qsort comparator over two `Character*` elements; negative puts a first.
int CompareTeamMembers(const void* a, const void* b);
// A character's rank of the last sort of its team (0-based; -1 when not sorted).
int32_t GetStatsRank(int32_t characterIndex);

// 3 above 63, 2 from 32, 1 from 4, else 0.
int32_t MedalLevelFromCount(int32_t count);
// 3 above 299, 2 from 100, 1 from 20, else 0.
int32_t CareerRankFromTotal(int32_t total);
// The icon model name of a side id; null for none.
const char* TeamIconName(int32_t sideId);
