// PropCollisionObject: the static collision of one prop spot, made at level
// load for a definition that asked for collision: the definition's collision
// model at a copy of the prop's matrix, collision class 16.
//
//   auto* o = new PropCollisionObject(matrix, definition);
//   o->RegisterAsStatic();            // stays for the rest of the level
//
// Main thread only.
#pragma once

#include "Source/collision/CollisionObject.h"

class PropModelMesh;

class PropCollisionObject : public CollisionObject {
public:
    static constexpr uint32_t kClass = 16u;

    PropCollisionObject(const Matrix4& matrix, const PropModelMesh& definition);

    const Vector3& GetPosition() const override { return matrix_.Row(3); }
    const Matrix4& GetMatrix() const override { return matrix_; }
    // The model's box moved by the matrix.
    void UpdateBounds() override;

private:
    Matrix4 matrix_;
    Vector3 boxMin_;
    Vector3 boxMax_;
};
