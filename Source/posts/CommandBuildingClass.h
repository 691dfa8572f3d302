// CommandBuildingClass: the class of placed "commandpost" objects, an
// animated building class with a CommandPostClass part. Each of its objects
// (CommandBuilding) hosts one post of the post table: made with the
// object, configured by its instance lines, running while the building
// stands, owned by the building's team. CommandBuildingArmedClass
// ("commandarmedbuilding") does the same for an armed building, whose
// turret seats run beside the post.
//
//   Entity* e = cls->CreateObject(desc);   // made even without a model; its post attached
//   e->SetInstanceProperty(CommandPost::kInstRadius, "8");   // the building's line, then the post's
//   e->Initialize();                       // a built building starts its post
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/EntityBuilding.h"
#include "Source/posts/CommandPostClass.h"
#include "Source/posts/EntityBuildingArmed.h"
#include "Source/posts/EntityBuildingAnimated.h"
#include "Source/posts/EntityBuildingAnimatedArmed.h"
#include "Source/posts/EntityBuildingAnimatedClass.h"
#include "Source/posts/EntityBuildingArmedClass.h"
#include "Source/posts/EntityBuildingClass.h"

class CommandBuildingClass : public EntityBuildingAnimatedClass, public CommandPostClass {
    SK_ENTITY_TYPE(CommandBuildingClass, EntityBuildingAnimatedClass)

public:
    explicit CommandBuildingClass(uint32_t labelHash) : EntityBuildingAnimatedClass(labelHash) {}
    CommandBuildingClass(CommandBuildingClass* base, uint32_t typeNameHash)
        : EntityBuildingAnimatedClass(base, typeNameHash), CommandPostClass(*base) {}
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // Made even without a model; registered, started, its post attached.
    Entity* CreateObject(const EntityDesc& desc) override;
    // The animated building's reader, then the post class's, with every line.
    bool SetProperty(uint32_t nameHash, const char* value) override;
    using CommandPostClass::SetProperty;
};

// An animated building that hosts a command post; with a destruction
// animation its post stops when the animation begins.
class CommandBuilding : public EntityBuildingAnimated {
public:
    static constexpr uint32_t kTypeId = HashName("CommandBuilding");
    static constexpr const char* kTypeName = "CommandBuilding";

    CommandBuilding(CommandBuildingClass* cls, const EntityDesc& desc);
    ~CommandBuilding() override;
    bool IsKindOf(uint32_t typeId) const override {
        return typeId == kTypeId || EntityBuildingAnimated::IsKindOf(typeId);
    }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 11; }
    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    void Initialize() override;
    void SetTeam(int32_t team) override;
    void OnDestroyed() override;
    void OnRestored() override;
    // Replication: health (none for an indestructible post), alive bit, class-team nibble, shield bit, state.
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;
    // The post (null when the table was full); it outlives the building.
    CommandPost* GetPost() const { return post_; }

private:
    CommandPost* post_ = nullptr;
};

class CommandBuildingArmedClass : public EntityBuildingArmedClass, public CommandPostClass {
    SK_ENTITY_TYPE(CommandBuildingArmedClass, EntityBuildingArmedClass)

public:
    explicit CommandBuildingArmedClass(uint32_t labelHash) : EntityBuildingArmedClass(labelHash) {}
    CommandBuildingArmedClass(CommandBuildingArmedClass* base, uint32_t typeNameHash)
        : EntityBuildingArmedClass(base, typeNameHash), CommandPostClass(*base) {}
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // Made even without a model; registered, started, its post attached.
    Entity* CreateObject(const EntityDesc& desc) override;
    // The armed building's reader, then the post class's, with every line.
    bool SetProperty(uint32_t nameHash, const char* value) override;
    using CommandPostClass::SetProperty;
};

// An armed building that hosts a command post.
class CommandBuildingArmed : public EntityBuildingArmed {
public:
    static constexpr uint32_t kTypeId = HashName("CommandBuildingArmed");
    static constexpr const char* kTypeName = "CommandBuildingArmed";

    CommandBuildingArmed(CommandBuildingArmedClass* cls, const EntityDesc& desc);
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityBuildingArmed::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 11; }
    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    void Initialize() override;
    // The team alone: the perceived team stays (the capture sets it itself).
    void SetTeam(int32_t team) override;
    void OnDestroyed() override;
    void OnRestored() override;
    CommandPost* GetPost() const { return post_; }

private:
    CommandPost* post_ = nullptr;
};

class CommandBuildingAnimatedArmedClass : public EntityBuildingAnimatedArmedClass, public CommandPostClass {
    SK_ENTITY_TYPE(CommandBuildingAnimatedArmedClass, EntityBuildingAnimatedArmedClass)

public:
    explicit CommandBuildingAnimatedArmedClass(uint32_t labelHash) : EntityBuildingAnimatedArmedClass(labelHash) {}
    CommandBuildingAnimatedArmedClass(CommandBuildingAnimatedArmedClass* base, uint32_t typeNameHash)
        : EntityBuildingAnimatedArmedClass(base, typeNameHash), CommandPostClass(*base) {}
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // Made even without a model; registered, started, its post attached.
    Entity* CreateObject(const EntityDesc& desc) override;
    // The armed animated building's reader, then the post class's, with every line.
    bool SetProperty(uint32_t nameHash, const char* value) override;
    using CommandPostClass::SetProperty;
};

// An armed animated building that hosts a command post.
class CommandBuildingAnimatedArmed : public EntityBuildingAnimatedArmed {
public:
    static constexpr uint32_t kTypeId = HashName("CommandBuildingAnimatedArmed");
    static constexpr const char* kTypeName = "CommandBuildingAnimatedArmed";

    CommandBuildingAnimatedArmed(CommandBuildingAnimatedArmedClass* cls, const EntityDesc& desc);
    bool IsKindOf(uint32_t typeId) const override {
        return typeId == kTypeId || EntityBuildingAnimatedArmed::IsKindOf(typeId);
    }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 11; }
    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    void Initialize() override;
    // The team alone, as the armed command building.
    void SetTeam(int32_t team) override;
    void OnDestroyed() override;
    void OnRestored() override;
    CommandPost* GetPost() const { return post_; }

private:
    CommandPost* post_ = nullptr;
};

// The post hosted by a command building of any of the three kinds, else null.
CommandPost* GetCommandBuildingPost(GameObject* building);

// A copy of a command building for a client's view, made by the source's
// class at `desc` while the client post table is current: its post takes the
// source post's slot and instance settings, the copy the source's team and
// perceived team, then it is initialised. Null when the source is no command
// building or its class makes nothing.
GameObject* CreateCommandBuildingCopy(GameObject* source, const EntityDesc& desc);
