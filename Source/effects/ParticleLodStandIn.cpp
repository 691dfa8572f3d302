// Stand-in for the particles' level of detail until the particle renderer is built: the three distances are kept.
#include "Source/effects/ParticleLod.h"

#include <cmath>

namespace {
float s_distances[3] = {50.0f, 150.0f, 500.0f};
}

void SetParticleLodBias(float bias) {
    if (!std::isfinite(bias)) return;
    s_distances[0] = bias + 50.0f;
    s_distances[1] = bias + 150.0f;
    s_distances[2] = bias + 500.0f;
}

float GetParticleLodDistance(int index) { return index >= 0 && index < 3 ? s_distances[index] : 0.0f; }
