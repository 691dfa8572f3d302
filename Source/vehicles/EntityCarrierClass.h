// EntityCarrierClass: the class of flyers that carry cargo hanging under them
// (a transport bringing a vehicle into the level), registered under the label
// "carrier": a flyer class with up to four cargo points (at a hardpoint of the
// model or at an offset) and the sounds of attaching and releasing.
//
//   EntityCarrierClass root(HashName("carrier"));
//   auto* lifter = static_cast<EntityCarrierClass*>(root.CreateDerivedClass(HashName("tst_lifter")));
//   lifter->SetProperty(0x910A89FCu, "0 -2 0");   // a cargo point 2 below the origin
//   Entity* e = lifter->CreateObject(desc);      // null when the pool "EntityCarrier" is full
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundRef.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "platform/d3d9/D3DXMath.h"

struct CargoPoint {
    uint32_t hardpoint = 0;   // HashNameCrc of the hardpoint; 0 for a point given by offset
    Vector3 offset{0, 0, 0};  // in the carrier's frame
};

class EntityCarrierClass : public EntityFlyerClass {
    SK_ENTITY_TYPE(EntityCarrierClass, EntityFlyerClass)

    static constexpr int kMaxCargo = 4;
    static constexpr uint32_t kPropCargoHardpoint = 0x3E2C4DA4u;
    static constexpr uint32_t kPropCargoOffset = 0x910A89FCu;
    static constexpr uint32_t kPropAttachSound = 0x759C8F54u;
    static constexpr uint32_t kPropReleaseSound = 0x8897DB28u;

    explicit EntityCarrierClass(uint32_t labelHash);
    EntityCarrierClass(EntityCarrierClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    CargoPoint cargoPoints[kMaxCargo];
    int32_t cargoPointCount = 0;
    SoundRef attachSound;
    SoundRef releaseSound;
};
