// A collision body that mirrors another object's: position and matrix are
// the source's (moving the source moves the mirror), its bounds follow the
// source's at UpdateBounds, and it collides only on a machine that is not
// the host side. Level objects of a client world get one in the static list.
//
//   NetCollisionObject* m = CreateNetCollisionObject(building);   // registered as static
//   ... DestroyNetCollisionObjects();                            // session end
//
// At most 512 at a time; mirrors that lie in a level's heaps are forgotten
// when those heaps go. Main thread only.
#pragma once

#include "Source/collision/CollisionObject.h"
#include "base/KtlHandleRef.h"

class GameObject;

class NetCollisionObject : public CollisionObject {
public:
    explicit NetCollisionObject(GameObject* source);
    ~NetCollisionObject() override;

    const Vector3& GetPosition() const override;
    void SetPosition(const Vector3& position) override;
    void SetMatrix(const Matrix4& matrix) override;
    const Matrix4& GetMatrix() const override;
    // Never on the host side.
    bool IsCollisionEnabled() const override;
    // The source's bounds, centre, radius and box.
    void UpdateBounds() override;

    GameObject* GetSource() const;

private:
    mutable KtlHandleRef<GameObject> source_;
    Matrix4 lastMatrix_ = Matrix4::Identity();   // what a gone source last showed
};

// Null for a null source, when 512 mirrors exist or memory runs out.
NetCollisionObject* CreateNetCollisionObject(GameObject* source);
void DestroyNetCollisionObjects();
int GetNetCollisionObjectCount();
