// The voice-over manager of a mission: it speaks for the battle between
// teams 1 and 2 (indices 0 and 1 here). A line plays when a side starts
// losing reinforcements over time (bleeding) and again at an interval for
// the listener's side, a line plays once when the first side falls to its
// low-reinforcement threshold, and the ambient music track is picked from
// how few reinforcements the sides have left. Mission scripts fill the
// lines, thresholds and tracks; reliable game events play team voice-overs.
//
//   CreateVoiceOverManager();                      // mission start (GameSoundLevelServices.h)
//   VoiceOverManager* m = GetVoiceOverManager();
//   m->SetAmbientMusic(0, 100, "tst_music_a", 0);  // team 1's calm track
//   ...runs every frame as a cooperative task...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/GameMusic.h"
#include "Source/gamesound/SoundRef.h"
#include "base/Thread.h"

class VoiceOverManager : public Thread {
public:
    static constexpr int kTeams = 2;
    static constexpr int kLevels = 3;

    VoiceOverManager();
    ~VoiceOverManager() override;

    bool Run(float dt) override;

    void Enable() { enabled_ = true; }
    bool IsEnabled() const { return enabled_; }
    // Line A (or B, the line used when the listener's own side bleeds too) that
    // `listener`'s side hears while `team` bleeds.
    void SetBleedingLine(int listener, int team, const char* name, bool lineA);
    // The line `listener`'s side hears when `team` runs low, and `team`'s threshold.
    void SetLowReinforcementsLine(int listener, int team, const char* name, int threshold);
    void SetAmbientMusic(int team, int threshold, const char* name, int level);
    void SetAttackingTeam(int team) { attackingTeam_ = team; }
    void SetBleedingRepeatTime(float seconds);
    float GetBleedingRepeatTime() const { return repeatInterval_; }
    int GetLowReinforcementsThreshold(int team) const;

    // The listener's side: 0 in attract mode, else local player 0's (team 1's
    // without one), the attacking side when a second local player is on the other.
    int GetLocalTeam() const;
    // 0 to 2: the smallest over both sides of the highest level whose
    // threshold is at least the side's reinforcements.
    int GetMusicLevel() const;
    GameMusic& GetCurrentMusic();

private:
    struct Cue {
        GameMusic music;
        int threshold = 0;
    };
    void PlayBleedingLine(int team);
    void PlayLowReinforcementsLine(int team);

    float bleedTimers_[kTeams] = {};
    float repeatInterval_ = 30.0f;
    SoundRef bleedingA_[kTeams][kTeams];
    SoundRef bleedingB_[kTeams][kTeams];
    SoundRef lowLines_[kTeams][kTeams];
    int lowThresholds_[kTeams] = {20, 20};
    bool lowDone_ = false;
    bool bleeding_[kTeams] = {};
    Cue cues_[kTeams][kLevels];
    int lastTeam_ = 0;
    int attackingTeam_ = 0;
    bool enabled_ = false;
};

// The mission's manager; null outside a mission.
VoiceOverManager* GetVoiceOverManager();
// Stops and deletes the manager (tests; a mission's unload forgets it with its heaps).
void DestroyVoiceOverManager();
// Plays the voice-over of that name hash without a place when local player
// 0's character exists and its team's bit is in the mask (the network's
// voice-over event on this machine).
void PlayTeamVoiceOver(uint32_t nameHash, uint32_t teamMask);
