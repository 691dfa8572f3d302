/*
 * Holds the fixed sets of sphere and tetrahedron shapes and hands them out by index, with an index
 * out of range getting the nearest end shape.
 */
#include "Graphics/scene/RedShape.h"

namespace {
RedSphereShape s_spheres[RedShape::kCount];
RedTetrahedronShape s_tetrahedra[RedShape::kCount];

int Clamp(int index) { return index < 0 ? 0 : index >= RedShape::kCount ? RedShape::kCount - 1 : index; }
}  // namespace

RedSphereShape& GetSphereShape(int index) { return s_spheres[Clamp(index)]; }
RedTetrahedronShape& GetTetrahedronShape(int index) { return s_tetrahedra[Clamp(index)]; }
