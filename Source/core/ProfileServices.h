// What the mission rules ask of the player profiles: the career totals a
// mission's statistics add to.
//
//   if (PlayerProfile* p = character->GetProfile()) AddProfileCareerTotals(p, points, kills, deaths);
//
// Main thread only.
#pragma once

#include <cstdint>

class PlayerProfile;

// Adds to the profile's career points, kills and deaths (each saturating) and renews its checksum.
void AddProfileCareerTotals(PlayerProfile* profile, int32_t points, int32_t kills, int32_t deaths);
