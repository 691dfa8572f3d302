// The hero message display: the announcements of heroes unlocked, spawned
// and defeated, shown and played for one view.
//
//   HeroMessageDisplay::AnnounceHeroUnlocked(-1);   // every team's announcement
//
// Main thread only.
#pragma once

#include <cstdint>

class HeroMessageDisplay {
public:
    // Team -1 plays the all-teams announcement, 0..2 that team's; any other value nothing.
    static void AnnounceHeroUnlocked(int32_t team);
    // The pause menu: hidden (show false) while it is open (PausedDisplays.h).
    static void SetPaused(int view, bool show);
    // The spawn screen hides the announcements while it is up.
    static void SetHidden(bool hidden);
    static bool IsHidden();

    // The announcements played so far (tests).
    struct Record {
        uint32_t unlocked = 0;
        int32_t lastTeam = -2;
    };
    static Record GetRecord();
    static void ResetRecord();
};
