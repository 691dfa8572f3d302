// The spawn cue and the spawn effect of a new unit.
#include <cstdint>

#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/hud/HudGameEvents.h"
#include "Source/objects/GameObject.h"

namespace {
constexpr uint32_t kSpawnEffectClass = 0x24D98596;
uint32_t s_effects = 0;
}  // namespace

void PlaySpawnCue() { EnableVoiceOverManager(); }

void CreateSpawnEffect(GameObject* unit) {
    // Counts calls, not effects made: a null unit or a class that is not found still adds one.
    ++s_effects;
    OvEffectClass* effect = unit != nullptr ? OvEffectClass::Find(kSpawnEffectClass) : nullptr;
    // Each step needs a pointer from the one before, so a null unit, a missing class or a failed
    // instance leaves nothing attached.
    if (OvEffectObject* e = effect != nullptr ? effect->CreateInstance() : nullptr) e->AttachToObject(unit);
}

uint32_t GetSpawnEffectCount() { return s_effects; }
void ResetHudGameEvents() { s_effects = 0; }
