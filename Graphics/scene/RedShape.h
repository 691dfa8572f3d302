// RedShape: a debug shape renderable of layer 6 with a placement matrix, a
// box from (-1, -1, -1) to (1, 1, 1) and a colour; sphere and tetrahedron
// kinds draw nothing. Sixteen of each kind exist for the process and none
// is activated: the debug overlay (RedDebug) draws its outlines as lines.
//
//   RedShape& s = GetSphereShape(0);   // 0 .. 15
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Renderable.h"
#include "platform/d3d9/D3DXMath.h"

class RedShape : public Renderable {
public:
    static constexpr int kCount = 16;

    RedShape() : Renderable(6) {}
    void Render(uint32_t) override {}

    Matrix4 placement = Matrix4::Identity();
    Vector3 boxMin{-1, -1, -1};
    Vector3 boxMax{1, 1, 1};
    uint32_t colour = 0xFFFFFFFFu;
};

class RedSphereShape final : public RedShape {};
class RedTetrahedronShape final : public RedShape {};

RedSphereShape& GetSphereShape(int index);
RedTetrahedronShape& GetTetrahedronShape(int index);
