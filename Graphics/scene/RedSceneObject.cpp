// Stand-in for the scene's drawable object until the scene subsystem is built: filing hands the object to the scene-manager stand-in's list.
#include "Graphics/scene/RedSceneObject.h"

#include "Graphics/scene/SceneObjectListLocal.h"

RedSceneObject::~RedSceneObject() { RemoveFromScene(); }

const Matrix4& RedSceneObject::GetTransform() const {
    static const Matrix4 identity = Matrix4::Identity();
    return identity;
}

void RedSceneObject::Render(int, float, uint32_t) {}

void RedSceneObject::AddToScene() {
    if (inScene == 0) FileSceneObject(this);
    inScene = 1;
}

void RedSceneObject::RemoveFromScene() {
    if (inScene != 0) UnfileSceneObject(this);
    inScene = 0;
}
