// EntityClothClass: the simulation settings of one kind of cloth (wind,
// gusts, inertia, drag, mass, owner limits, priority, the constraint lists
// relaxed and the shader variant). The root is registered under "cloth";
// every class derived from a definition starts from the defaults below (it
// copies nothing of the root) and gives its class serial back. Its shape is
// the ClothData of the same name (ClothData.h).
//
//   Entity* cape = FindEntityClass(HashName("tst_cape"))->CreateObject(desc);   // an EntityCloth or null
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/EntityClass.h"

class EntityClothClass : public EntityClass {
    SK_ENTITY_TYPE(EntityClothClass, EntityClass)

public:
    // Flags: the constraint lists relaxed (1: list 3, 2: list 2, 4: list 1) and the shader variant.
    static constexpr uint32_t kFlagList3 = 1;
    static constexpr uint32_t kFlagList2 = 2;
    static constexpr uint32_t kFlagList1 = 4;
    static constexpr uint32_t kFlagShader3 = 8;
    static constexpr uint32_t kFlagShader5 = 16;

    explicit EntityClothClass(uint32_t labelHash);
    EntityClothClass(EntityClothClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // An EntityCloth from the pool, registered and given buffers when the budget
    // allows; null when cloth is disabled or the pool is used up.
    Entity* CreateObject(const EntityDesc& desc) override;
    // Properties known by hash only; every other name is ignored.
    bool SetProperty(uint32_t nameHash, const char* value) override;

    uint32_t skeletonModel = 0;
    Vector3 windDirection{1.0f, 0.0f, 0.0f};
    float gustStrength = 10.0f;
    float inertiaFactor = 0.5f;
    float dragFactor = -2.0f;
    float mass = 1.0f;
    float maxOwnerAcceleration = 20.0f;
    float maxOwnerSpeed = 10.0f;
    float priority = 0.0f;
    uint32_t flags = kFlagList3 | kFlagList2 | kFlagList1;
};

// The wind direction of two angles in degrees: (-sin a cos b, cos a, -sin a sin b); a = 0 points up.
Vector3 ClothWindDirection(float a, float b);
