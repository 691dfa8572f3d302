// Stand-in for the scene's drawable object until the scene subsystem is built.
#include "Graphics/scene/RedSceneObject.h"

RedSceneObject::~RedSceneObject() { RemoveFromScene(); }

const Matrix4& RedSceneObject::GetTransform() const {
    static const Matrix4 identity = Matrix4::Identity();
    return identity;
}
