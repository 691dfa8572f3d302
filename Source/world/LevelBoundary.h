// LevelBoundary: the playable area of the level; units outside it for too
// long are killed (Character::UpdateOutOfBounds).
//
//   if (LevelBoundary::IsOutside(position)) ...
#pragma once

#include "platform/d3d9/D3DXMath.h"

class LevelBoundary {
public:
    static bool IsOutside(const Vector3& position);
    // The boundary as a box (tests, and levels without a boundary path).
    static void SetBox(const Vector3& minimum, const Vector3& maximum);
    static void Clear();
};
