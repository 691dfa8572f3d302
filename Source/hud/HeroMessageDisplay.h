// The hero message display of view 0: the announcements of a team's hero
// unlocked, selectable, spawned and defeated (sounds, and the spawned line in
// the message display), and the local player's timed offer to play the hero
// through "player%d.heroSelect.timer", ".timerFraction", ".message" and
// ".disable". The hero rules (who is offered the hero, when it unlocks) are
// the network session's; this display reads them every frame.
//
//   HeroMessageDisplay::Init(); HeroMessageDisplay::RefreshSounds();   // mission start
//   HeroMessageDisplay::InitView(0);                                   // the view exists: the thread runs
//   HeroMessageDisplay::AnnounceHeroUnlocked(-1);                      // every team's announcement
//   HeroMessageDisplay::Shutdown();                                    // unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"
#include "base/Thread.h"

class Character;

class HeroMessageDisplay : public Thread {
public:
    // An offer lasts this long.
    static constexpr float kOfferSeconds = 30.0f;
    // The hero-spawned line (the player's and the hero class's names) and the offer (the class's name).
    static constexpr uint32_t kSpawnedKey = 0x0F669681u;
    static constexpr uint32_t kOfferKey = 0xADD5467Cu;
    // Teams with a hero: 0..2.
    static constexpr int kHeroTeams = 3;

    // Mission start: the display and its empty class sounds; unload: both gone.
    static void Init();
    static void Shutdown();
    static HeroMessageDisplay* Get();
    // The first run loads the hero classes' sounds; hides the offer now.
    static void RefreshSounds();
    // Starts the thread: priority -101 in a network game, else -1, group 1.
    static void InitView(int viewIndex);

    // Team -1 plays the all-teams announcement, 0..2 that team's; any other value nothing.
    static void AnnounceHeroUnlocked(int32_t team);
    static void AnnounceHeroSelectable(int32_t team);
    // The spawned sound at the hero's unit, and the line "<player> is <hero class>" to every view's message display.
    static void AnnounceHeroSpawned(int32_t team);
    static void AnnounceHeroDefeated(int32_t team);
    // The pause menu: the view's display off (show false) while it is open, which hides the offer.
    static void SetPaused(int viewNumber, bool show);
    // The spawn screen records whether it is up; the display does not consult it.
    static void SetHidden(bool hidden);
    static bool IsHidden();
    // The offer was shown in the last run (the kick-vote display gives way to it).
    static bool IsOfferShown();

    // The sounds a mission script assigns ("SetSoundEffect"): the
    // announcement of heroes unlocked, and each team's (0..7) hero spawned and
    // defeated; dropped with the level's heaps. Only teams 0..2 are announced.
    static constexpr int kTeams = 8;
    static void SetUnlockedSound(const char* name);
    static void SetSpawnedSound(int team, const char* name);
    static void SetDefeatedSound(int team, const char* name);
    static const SoundRef& GetUnlockedSound();
    // An empty reference for a team outside 0..7.
    static const SoundRef& GetSpawnedSound(int team);
    static const SoundRef& GetDefeatedSound(int team);
    static const SoundRef& GetSelectableSound(int team);

    // The announcements made so far (tests): unlocked calls that played a set, and the last team.
    struct Record {
        uint32_t unlocked = 0;
        int32_t lastTeam = -2;
        uint32_t selectable = 0;
        uint32_t spawned = 0;
        uint32_t defeated = 0;
    };
    static Record GetRecord();
    static void ResetRecord();

    bool Run(float dt) override;
    int GetViewIndex() const { return viewIndex_; }
    bool IsActive() const { return active_; }
    bool IsEnabled() const { return enabled_; }

private:
    void Begin(Character* c);
    void End(Character* c);
    void Hide();
    // The run's steps with a local character: follow it, and show its offer. Out of line, so that a
    // run without one (every frame on the spawn screen) stays a few instructions.
    [[gnu::noinline]] void Follow(Character* c, float dt);
    void ShowSelectOffer(int32_t team);

    int viewIndex_ = -1;
    int viewNumber_ = -1;
    bool enabled_ = true;
    bool active_ = false;
    bool offerShown_ = false;
    Character* character_ = nullptr;
};
