// Stand-in for the level music's own step until the game sound builds it: the calls are counted; the music steps with UpdateSound.
#include "Source/gamesound/GameSoundLevelServices.h"

namespace {
uint32_t s_updates = 0;
}

void UpdateLevelMusic(float) { ++s_updates; }
uint32_t GetLevelMusicUpdates() { return s_updates; }
