// Stand-in for the light beams' drawing until the effects draw them: a beam keeps its placement and settings, and a draw is counted, nothing is drawn.
#include "Source/effects/LightBeam.h"

namespace {
uint32_t s_draws = 0;
}

void LightBeam::PlaceAtPoint(const Matrix4& matrix, bool) { matrix_ = matrix; }

void DrawLightBeam(LightBeam* beam, uint32_t) {
    if (beam != nullptr && beam->IsActive()) ++s_draws;
}

uint32_t GetLightBeamDrawCount() { return s_draws; }
