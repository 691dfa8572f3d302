/*
 * Holds three level-of-detail distances and a separate detail bias as file-level state, written by
 * the setters and read back by the getters.
 */
#include "Source/effects/ParticleLod.h"

#include <cmath>

#include "Source/effects/EffectLevelServices.h"

namespace {
float s_distances[3] = {50.0f, 150.0f, 500.0f};
float s_detailBias = 0.0f;
}  // namespace

void SetParticleLodBias(float bias) {
    if (!std::isfinite(bias)) return;
    // Each distance is rebuilt from its constant, so a second call replaces the bias instead of
    // adding to it.
    s_distances[0] = bias + 50.0f;
    s_distances[1] = bias + 150.0f;
    s_distances[2] = bias + 500.0f;
}

float GetParticleLodDistance(int index) { return index >= 0 && index < 3 ? s_distances[index] : 0.0f; }

void SetParticleDetailOption(int option) { s_detailBias = option == 1 ? 40.0f : (option == 2 ? 80.0f : 0.0f); }
float GetParticleDetailBias() { return s_detailBias; }

void ResetParticleEmitterSettings() {
    SetParticleLodBias(0.0f);
    s_detailBias = 0.0f;
}
