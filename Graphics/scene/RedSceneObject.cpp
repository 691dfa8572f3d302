#include "Graphics/scene/RedSceneObject.h"

RedSceneObject::~RedSceneObject() { RemoveFromScene(); }

const Matrix4& RedSceneObject::GetTransform() const {
    static const Matrix4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return identity;
}
