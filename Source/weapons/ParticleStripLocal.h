// One camera-facing strip of the particle renderer, as the weapons draw
// bolts, beams and blades: a batch for the texture, a strip head and a strip
// end particle.
//
//   AddParticleStrip(texture, RedParticleRenderer::kAdditive, 0, tip, 0.1f, base, 0.12f, 0xFFFFFFFF);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

// False when no batch could be had.
bool AddParticleStrip(uint32_t texture, int32_t mode, uint32_t submissionFlags, const Vector3& head, float headSize,
                      const Vector3& tail, float tailSize, uint32_t colour);
