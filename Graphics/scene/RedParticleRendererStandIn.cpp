// Stand-in for the particle renderer until it is built: no batch is drawn; the screen-distortion switch is kept.
#include "Graphics/scene/RedParticleRenderer.h"

namespace {
bool s_distortion = false;
}  // namespace

void SetScreenDistortionEnabled(bool on) { s_distortion = on; }
bool IsScreenDistortionEnabled() { return s_distortion; }
