// GrassGround: where a placed grass patch meets the ground. A patch placed on
// the terrain (within 2 m of it) stands at the ground's height under its
// centre and follows the slope of the ground under its edges: its frame
// shears the blades' bases onto that slope while the blades stay upright.
// Blades whose span from tip to base crosses a building's surface (a
// bunker's floor or wall) are left out of that one patch; the class's blade
// set itself is shared and never changed.
//
//   Matrix4 world = GrassGroundPlacement(cls->GetHalfExtents(), desc.placement);
//   int kept = GrassBladesClearOfBuildings(cls->GetBlades(), cls->GetBladeCount(), world, indices);
//
// Main thread only (terrain and collision queries).
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

struct GrassBlade;

// The patch frame: the placement's position and up axis, no heading; on the
// terrain the ground's height and slope instead.
Matrix4 GrassGroundPlacement(const Vector3& halfExtents, const Matrix4& placement);
// Writes the indices of the blades no building surface cuts, in order; answers their count.
int GrassBladesClearOfBuildings(const GrassBlade* blades, int count, const Matrix4& world, uint32_t* kept);
