// Stand-in for the voice-over manager until it is built: it exists once made, is active then, keeps the command-post, hero music and hero voice-over switches, and speaks for team 1 (the team of a viewer without a player record); it plays nothing itself, its music starts are counted.
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/GameSoundServices.h"

namespace {
bool s_made = false;
bool s_commandPost = false;
bool s_heroMusic = true;
bool s_heroVoiceOver = true;
uint32_t s_musicStarts = 0;
}  // namespace

void StartVoiceOverMusic() {
    if (s_made) ++s_musicStarts;
}
uint32_t GetVoiceOverMusicStarts() { return s_musicStarts; }

void CreateVoiceOverManager() { s_made = true; }
void SetVoiceOverSwitches(bool commandPost, bool heroMusic, bool heroVoiceOver) {
    s_commandPost = commandPost;
    s_heroMusic = heroMusic;
    s_heroVoiceOver = heroVoiceOver;
}
void SetCommandPostVoiceOver(bool on) { s_commandPost = on; }
void SetHeroMusicSwitch(bool on) { s_heroMusic = on; }
void SetHeroVoiceOverSwitch(bool on) { s_heroVoiceOver = on; }
bool IsHeroMusicEnabled() { return s_heroMusic; }
bool IsHeroVoiceOverEnabled() { return s_heroVoiceOver; }
bool HasVoiceOverManager() { return s_made; }
bool IsVoiceOverManagerActive() { return s_made; }
bool IsCommandPostVoiceOverEnabled() { return s_commandPost; }
int32_t GetVoiceOverTeam() { return 1; }
