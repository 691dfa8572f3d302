// CommandBuildingClass: the class of placed "commandpost" objects. Each of
// its objects hosts one command post of the post table, named after the
// object's instance name, spawning units for the object's team.
//
//   Entity* e = cls->CreateObject(desc);    // the host; its post registers at Initialize
//   // instance property 0x7136FD3E: the local units the post supports
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"
#include "Source/objects/ObjectClassKit.h"
#include "Source/posts/CommandPost.h"

class CommandBuildingClass : public GameObjectClass {
    SK_ENTITY_TYPE(CommandBuildingClass, GameObjectClass)

public:
    explicit CommandBuildingClass(uint32_t labelHash) : GameObjectClass(labelHash) {}
    CommandBuildingClass(CommandBuildingClass* base, uint32_t typeNameHash) : GameObjectClass(base, typeNameHash) {}
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override;
};

// The object that hosts a post.
class CommandPostHost : public GameObject {
public:
    static constexpr uint32_t kInstLocalUnits = 0x7136FD3Eu;

    CommandPostHost(GameObjectClass* cls, const EntityDesc& desc);
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    void Initialize() override;
    CommandPost& GetPost() { return post_; }

private:
    CommandPost post_;
};
