// OrdnanceHaywire ("haywire"): a sticky charge that, when it goes off on an
// object that still exists, leaves that object disabled for the class's
// `disableTime` (its disable timer). Gone off unattached it disables nothing.
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_haywire"));
//   Ordnance* h = c->CreateOrdnance(desc);
//
// Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/OrdnanceSticky.h"
#include "base/NameHash.h"

class OrdnanceHaywireClass : public OrdnanceStickyClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceHaywireClass");
    static constexpr uint32_t kPropDisableTime = 0x1C1694FAu;

    explicit OrdnanceHaywireClass(uint32_t labelHash) : OrdnanceStickyClass(labelHash) {}
    OrdnanceHaywireClass(OrdnanceHaywireClass* source, uint32_t nameHash)
        : OrdnanceStickyClass(source, nameHash), disableTime(source->disableTime) {}

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceHaywireClass(this, nameHash);
    }
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceStickyClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceHaywireClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

    float disableTime = 10.0f;   // seconds
};

class OrdnanceHaywire : public OrdnanceSticky {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceHaywire");

    OrdnanceHaywire(OrdnanceHaywireClass* cls, const OrdnanceDesc& desc) : OrdnanceSticky(cls, desc) {}

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceSticky::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceHaywire"; }
};
