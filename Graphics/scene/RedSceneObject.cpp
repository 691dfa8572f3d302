/*
 * Keeps a scene object's in-scene flag, sphere and tree filing in step; the flag is raised even
 * while the manager accepts no objects, and a changed sphere is re-filed only when the object is
 * flagged and has a node.
 */
#include "Graphics/scene/RedSceneObject.h"

#include <cmath>

#include "Graphics/scene/RedSceneManager.h"

RedSceneObject::~RedSceneObject() {
    ForgetSceneObject(this);
    inScene = 0;
}

void RedSceneObject::GetBoundingSphere(Vector4* out) const {
    const BoundingSphere s = GetBoundingSphere();
    *out = {s.center.x, s.center.y, s.center.z, s.radius};
}

const Matrix4& RedSceneObject::GetTransform() const {
    static const Matrix4 identity = Matrix4::Identity();
    return identity;
}

// False means no box of its own; neither output is written.
bool RedSceneObject::GetLocalBounds(Vector3*, Vector3*) const { return false; }

void RedSceneObject::Render(int, float, uint32_t) {}

void RedSceneObject::AddToScene() {
    inScene = 1;
    if (SceneAcceptsObjects()) FileSceneObject(this);
}

void RedSceneObject::RemoveFromScene() {
    UnfileSceneObject(this);
    inScene = 0;
}

void RedSceneObject::SetCenter(const Vector3& c) {
    // Compared before the store, so an equal centre causes no re-filing.
    const bool changed = !(c == center_);
    center_ = c;
    if (changed && inScene != 0 && node_ != nullptr) RefileSceneObject(this);
}

void RedSceneObject::SetRadius(float r) {
    const bool changed = r != radius_;
    radius_ = r;
    if (changed && inScene != 0 && node_ != nullptr) RefileSceneObject(this);
}
