// EntityBuildingArmedDynamic: an armed building placed during play
// ("armedbuildingdynamic"), taken from the pool "EntityBuildingArmedDynamic";
// otherwise the armed building unchanged. Its class makes none once the
// pool is full.
//
//   Entity* e = dynamicClass->CreateObject(desc);   // null when the pool is full
//
// Main thread only.
#pragma once

#include <cstddef>
#include <new>

#include "Source/posts/EntityBuildingArmed.h"
#include "Source/posts/EntityBuildingArmedClass.h"

class MemoryPool;

class EntityBuildingArmedDynamicClass : public EntityBuildingArmedClass {
    SK_ENTITY_TYPE(EntityBuildingArmedDynamicClass, EntityBuildingArmedClass)

public:
    explicit EntityBuildingArmedDynamicClass(uint32_t labelHash) : EntityBuildingArmedClass(labelHash) {}
    EntityBuildingArmedDynamicClass(EntityBuildingArmedDynamicClass* base, uint32_t typeNameHash)
        : EntityBuildingArmedClass(base, typeNameHash) {}
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override;
};

class EntityBuildingArmedDynamic : public EntityBuildingArmed {
public:
    static constexpr uint32_t kTypeId = HashName("EntityBuildingArmedDynamic");
    static constexpr const char* kTypeName = "EntityBuildingArmedDynamic";

    EntityBuildingArmedDynamic(EntityBuildingArmedDynamicClass* cls, const EntityDesc& desc)
        : EntityBuildingArmed(cls, desc) {
        NetReenterAsOwnKind();
    }

    // Memory from the pool "EntityBuildingArmedDynamic": null when it is full.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityBuildingArmed::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 10; }
    // Replication: the matrix, then the armed layout.
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;
};
