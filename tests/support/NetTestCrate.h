// A replicable test object for the network tests: a plain game object that
// joins the host's net object list and carries its position in its update.
//
//   NetTestCrateClass cls(HashName("tst_crate"));
//   EntityDesc desc; desc.placement.Row(3) = Vector3(5, 0, 5);
//   auto* crate = static_cast<GameObject*>(cls.CreateObject(desc));
#pragma once

#include <cmath>
#include <new>

#include "Source/collision/CollisionObject.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetObjectList.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"

class NetTestCrate : public GameObject {
public:
    NetTestCrate(GameObjectClass* cls, const EntityDesc& desc) : GameObject(cls, desc, COLLISION_CLASS_STATIC, nullptr) {
        static_cast<CollisionObject&>(*this).SetBoundRadius(1.0f);
        NetRegisterObject(this);
    }
    ~NetTestCrate() override { NetUnregisterObject(this); }
    // A dynamic kind the relevance ranking scores at any distance.
    int32_t GetObjectKind() const override { return 20; }
    void WriteNetUpdate(BitStream& s, NetObjState*) override { WriteNetPosition(s, GetMatrix().Row(3)); }
    void ReadNetUpdate(BitStream& s, NetObjState*) override {
        Vector3 p;
        ReadNetPosition(s, &p);
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) SetPosition(p);
        ++updatesRead;
    }
    int updatesRead = 0;
};

class NetTestCrateClass : public GameObjectClass {
public:
    explicit NetTestCrateClass(uint32_t typeNameHash) : GameObjectClass(typeNameHash) {}
    Entity* CreateObject(const EntityDesc& desc) override { return new (std::nothrow) NetTestCrate(this, desc); }
};
