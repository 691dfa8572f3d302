// A box-shaped game object of the collision world, for tests and benchmarks
// of the game's AI and objects: placed at a point, registered by its collision
// class (unit, animated, vehicle, else static), unregistered when destroyed.
// `soldier` makes it answer as an EntitySoldier. The bound and grid radius
// are the box's half diagonal unless one is given.
//
//   BoxBody wall(&cls, COLLISION_CLASS_STATIC, Vector3(0, 1, 5), Vector3(2, 1, 0.2f));
//   BoxBody unit(&cls, COLLISION_CLASS_UNIT, Vector3(0, 0, 0), Vector3(0.3f, 0.9f, 0.3f), 0.5f);
#pragma once

#include <cmath>
#include <memory>

#include "Source/collision/CollisionClass.h"
#include "Source/objects/GameObject.h"
#include "base/NameHash.h"
#include "support/CollisionTestWorld.h"

class BoxBody : public GameObject {
public:
    BoxBody(GameObjectClass* cls, uint32_t collisionClass, const Vector3& at, const Vector3& half, float radius = -1.0f)
        : GameObject(cls, EntityDesc(), collisionClass, nullptr), model_(collision_test::BoxModel(half)) {
        SetModel(model_.get());
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        SetMatrix(m);
        UpdateBounds();
        CollisionObject::SetCenter(at);
        const float r = radius >= 0.0f ? radius : std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
        SetBoundRadius(r);
        SetGridRadius(r);
        switch (collisionClass) {
        case COLLISION_CLASS_UNIT: RegisterAsUnit(); break;
        case COLLISION_CLASS_ANIMATED: RegisterAsAnimated(); break;
        case COLLISION_CLASS_VEHICLE: RegisterAsVehicle(); break;
        default: RegisterAsStatic(); break;
        }
    }
    ~BoxBody() override {
        if (IsRegistered()) Unregister();
        SetModel(nullptr);
    }
    bool IsKindOf(uint32_t typeId) const override {
        return (soldier && typeId == HashName("EntitySoldier")) || GameObject::IsKindOf(typeId);
    }
    bool soldier = false;

private:
    std::unique_ptr<CollisionModel> model_;
};
