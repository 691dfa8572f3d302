// Stand-in for the spectator frame of the spawn display until the spectator display is built: it counts the frames.
#include "Source/hud/SpawnDisplay.h"

namespace {
uint32_t s_spectatorUpdates = 0;
}

void SpawnDisplay::UpdateSpectator(Character*) { ++s_spectatorUpdates; }

uint32_t SpawnDisplay::GetSpectatorUpdateCount() { return s_spectatorUpdates; }
