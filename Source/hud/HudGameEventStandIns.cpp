// Stand-in for the spawn cue and the spawn effect until the voice-overs and effects are built: the cue does nothing and the effect is counted, nothing is shown or heard.
#include "Source/hud/HudGameEvents.h"

namespace {
uint32_t s_effects = 0;
}  // namespace

void PlaySpawnCue() {}
void CreateSpawnEffect(GameObject*) { ++s_effects; }
uint32_t GetSpawnEffectCount() { return s_effects; }
void ResetHudGameEvents() { s_effects = 0; }
