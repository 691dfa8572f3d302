// The terrain collision object: class 0x80 at the origin.
//
// The collision manager's movement pass hands every swept object to the
// terrain object's CollideObject once per sub-step.
#pragma once

#include "Source/collision/CollisionObject.h"

class ContactPlanes;

class EntityTerrain : public CollisionObject {
public:
    EntityTerrain();
    ~EntityTerrain() override;

    const Vector3& GetPosition() const override;
    const Matrix4& GetMatrix() const override;
    // Terrain contacts of the object, each handed to its OnCollision; true
    // when any response answered true. There is no height field yet.
    virtual bool CollideObject(CollisionObject* object, ContactPlanes* planes);
};
