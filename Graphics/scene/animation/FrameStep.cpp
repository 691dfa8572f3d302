// The game time step of the current frame, as the game update publishes it.
#include <cmath>

#include "Graphics/scene/SceneServices.h"

namespace {
float s_step = 0.0f;
}

void SetFrameStep(float seconds) { s_step = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

float GetFrameStep() { return s_step; }
