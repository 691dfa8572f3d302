// The hero message display: the announcements of heroes unlocked, spawned
// and defeated, shown and played for one view.
//
//   HeroMessageDisplay::AnnounceHeroUnlocked(-1);   // every team's announcement
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"

class HeroMessageDisplay {
public:
    // Team -1 plays the all-teams announcement, 0..2 that team's; any other value nothing.
    static void AnnounceHeroUnlocked(int32_t team);
    // The pause menu: hidden (show false) while it is open (PausedDisplays.h).
    static void SetPaused(int view, bool show);
    // The spawn screen hides the announcements while it is up.
    static void SetHidden(bool hidden);
    static bool IsHidden();
    // The sounds a mission script assigns ("SetSoundEffect"): the
    // announcement of heroes unlocked, and each team's (0..7) hero spawned and
    // defeated; dropped with the level's heaps.
    static constexpr int kTeams = 8;
    static void SetUnlockedSound(const char* name);
    static void SetSpawnedSound(int team, const char* name);
    static void SetDefeatedSound(int team, const char* name);
    static const SoundRef& GetUnlockedSound();
    // An empty reference for a team outside 0..7.
    static const SoundRef& GetSpawnedSound(int team);
    static const SoundRef& GetDefeatedSound(int team);

    // The announcements played so far (tests).
    struct Record {
        uint32_t unlocked = 0;
        int32_t lastTeam = -2;
    };
    static Record GetRecord();
    static void ResetRecord();
};
