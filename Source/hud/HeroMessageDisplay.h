// The hero announcements of the HUD: the hero-unlocked message of a team.
//
//   HeroMessageDisplay::AnnounceHeroUnlocked(1);
//
// Main thread only.
#pragma once

#include <cstdint>

class HeroMessageDisplay {
public:
    // Plays the hero-unlocked announcement for team `team`.
    static void AnnounceHeroUnlocked(int32_t team);
    // The announcements made since the last reset, and the team of the last one (-1 none).
    static uint32_t GetAnnouncementCount();
    static int32_t GetLastAnnouncedTeam();
    static void Reset();
};
