// Stand-in for the terrain collision object until the world's terrain and water objects are built: class 0x80 at the origin, colliding with nothing.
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
    // when any response answered true. The stand-in has no height field.
    virtual bool CollideObject(CollisionObject* object, ContactPlanes* planes);
};
