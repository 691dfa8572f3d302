// Catmull-Rom segment between p1 and p2 with the neighbours p0 and p3.
//
//   CatmullRomSegment seg; seg.Set(a, b, c, d);
//   Vector3 at = seg.Position(0.25f);   // t in [0, 1], p1 at 0, p2 at 1
//   seg.Push(e);                        // p0 = p1, p1 = p2, p2 = p3, p3 = e
#pragma once

#include "platform/d3d9/D3DXMath.h"

class CatmullRomSegment {
public:
    void Set(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3);
    void Push(const Vector3& point);
    void Clear();
    Vector3 Position(float t) const;
    Vector3 Velocity(float t) const;

    Vector3 p[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
};
