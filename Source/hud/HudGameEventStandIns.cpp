// Stand-in for the spawn effect until the effects are built: the effect is counted, nothing is shown; the spawn cue
// enables the voice-over manager.
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/hud/HudGameEvents.h"

namespace {
uint32_t s_effects = 0;
}  // namespace

void PlaySpawnCue() { EnableVoiceOverManager(); }
void CreateSpawnEffect(GameObject*) { ++s_effects; }
uint32_t GetSpawnEffectCount() { return s_effects; }
void ResetHudGameEvents() { s_effects = 0; }
