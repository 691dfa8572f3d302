// Stand-in for the HUD's game events, the spawn cue and the spawn effect until the HUD, voice-overs and effects
// are built: each records (events counted by name, at most 32 names), nothing is shown or heard.
#include "Source/hud/HudGameEvents.h"

#include "base/NameHash.h"

namespace {
constexpr int kNames = 32;
uint32_t s_names[kNames];
uint32_t s_counts[kNames];
int s_used = 0;
uint32_t s_effects = 0;
}  // namespace

void FireHudEvent(const char* name, float) {
    const uint32_t id = HashName(name);
    for (int i = 0; i < s_used; ++i) {
        if (s_names[i] != id) continue;
        ++s_counts[i];
        return;
    }
    if (s_used < kNames) {
        s_names[s_used] = id;
        s_counts[s_used++] = 1;
    }
}

uint32_t GetHudEventCount(const char* name) {
    const uint32_t id = HashName(name);
    for (int i = 0; i < s_used; ++i)
        if (s_names[i] == id) return s_counts[i];
    return 0;
}

void FireHudDeathEvents(int32_t) {}
void PlaySpawnCue() {}
void CreateSpawnEffect(GameObject*) { ++s_effects; }
uint32_t GetSpawnEffectCount() { return s_effects; }

void ResetHudGameEvents() {
    s_used = 0;
    s_effects = 0;
}
