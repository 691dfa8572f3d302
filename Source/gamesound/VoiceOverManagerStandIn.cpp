// Stand-in for the voice-over manager until it is built: it exists once made, is active then, keeps the command-post switch, and speaks for team 1 (the team of a viewer without a player record); it plays nothing itself, its music starts are counted.
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/gamesound/GameSoundServices.h"

namespace {
bool s_made = false;
bool s_commandPost = false;
uint32_t s_musicStarts = 0;
}  // namespace

void StartVoiceOverMusic() {
    if (s_made) ++s_musicStarts;
}
uint32_t GetVoiceOverMusicStarts() { return s_musicStarts; }

void CreateVoiceOverManager() { s_made = true; }
void SetVoiceOverSwitches(bool commandPost, bool, bool) { s_commandPost = commandPost; }
void SetCommandPostVoiceOver(bool on) { s_commandPost = on; }
bool HasVoiceOverManager() { return s_made; }
bool IsVoiceOverManagerActive() { return s_made; }
bool IsCommandPostVoiceOverEnabled() { return s_commandPost; }
int32_t GetVoiceOverTeam() { return 1; }
