/*
 * Works out a prop's world box and bounding sphere once, in the constructor, from the model's
 * bounds and the matrix. UpdateBounds hands the stored box over again, which suffices because the
 * matrix is not changed after construction.
 */
#include "Source/world/PropCollisionObject.h"

#include "Graphics/PC/RedModel.h"
#include "Source/world/PropModelMesh.h"
#include "base/Geometry.h"

PropCollisionObject::PropCollisionObject(const Matrix4& matrix, const PropModelMesh& definition)
    : CollisionObject(kClass, const_cast<CollisionModel*>(definition.GetCollisionModel()), nullptr, nullptr),
      matrix_(matrix) {
    // A definition may have no model; the sphere then has radius zero and is centred on the model
    // space origin moved by the matrix.
    const RedModel* model = definition.GetModel();
    const Vector3 centre = model != nullptr ? model->GetBoundCenter() : Vector3(0.0f, 0.0f, 0.0f);
    // The sphere grows with the prop's scale, so that the grid never misses a scaled prop.
    const float radius = model != nullptr ? model->GetBoundRadius() * definition.GetScale() : 0.0f;
    Aabb local;
    if (model != nullptr) {
        local.min = model->GetBoundsMin();
        local.max = model->GetBoundsMax();
    }
    Aabb world;
    TransformAabb(local, matrix_, &world);
    boxMin_ = world.min;
    boxMax_ = world.max;
    SetBoundCenter(Transform(centre, matrix_));
    SetBoundRadius(radius);
    SetGridRadius(radius);
    SetWorldBox(boxMin_, boxMax_);
}

void PropCollisionObject::UpdateBounds() { SetWorldBox(boxMin_, boxMax_); }
