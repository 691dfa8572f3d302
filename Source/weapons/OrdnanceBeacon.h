// OrdnanceBeacon ("beacon"): a sticky charge that calls a strike down on
// itself. When its lifetime (counted from sticking or resting) has nearly
// run out, a shot of its class's `strikeOrdnance` is made `strikeDistance`
// away along the strike direction (straight above by default) flying back
// at it, aimed at what it rides; each of the `strikeCount` shots extends
// its life by `strikeInterval`. A class without a strike ordnance calls none.
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_beacon"));
//   Ordnance* b = c->CreateOrdnance(desc);   // strikes once stuck and its fuse is out
//
// Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/OrdnanceSticky.h"
#include "base/NameHash.h"

struct OrdnanceBeaconClassData {
    float strikeYaw = 0.0f;             // radians
    float strikePitch = 1.5707964f;     // radians: 90 degrees, from straight above
    float strikeDistance = 100.0f;
    int32_t strikeCount = 1;            // never below 0
    float strikeInterval = 0.0f;        // seconds
    float strikeSpread = 0.0f;
    OrdnanceClass* strikeOrdnance = nullptr;
};

class OrdnanceBeaconClass : public OrdnanceStickyClass, public OrdnanceBeaconClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceBeaconClass");
    static constexpr uint32_t kPropStrikeYaw = 0x3186FBFEu;
    static constexpr uint32_t kPropStrikePitch = 0x8339FB35u;
    static constexpr uint32_t kPropStrikeDistance = 0xECDB9D1Du;
    static constexpr uint32_t kPropStrikeCount = 0x9260EA63u;
    static constexpr uint32_t kPropStrikeInterval = 0xD76F37DBu;
    static constexpr uint32_t kPropStrikeSpread = 0xEBD81A5Eu;
    static constexpr uint32_t kPropStrikeOrdnance = 0x399BF05Du;    // "Ordnance"
    static constexpr uint32_t kPropStrikeOrdnance2 = 0xF8899C5Eu;
    static constexpr float kDegrees = 0.017453292f;

    explicit OrdnanceBeaconClass(uint32_t labelHash) : OrdnanceStickyClass(labelHash) {}
    OrdnanceBeaconClass(OrdnanceBeaconClass* source, uint32_t nameHash)
        : OrdnanceStickyClass(source, nameHash), OrdnanceBeaconClassData(*source) {}

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceBeaconClass(this, nameHash);
    }
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceStickyClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceBeaconClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
};

class OrdnanceBeacon : public OrdnanceSticky {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceBeacon");

    OrdnanceBeacon(OrdnanceBeaconClass* cls, const OrdnanceDesc& desc);

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceSticky::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceBeacon"; }

    const OrdnanceBeaconClass* GetBeaconClass() const { return static_cast<const OrdnanceBeaconClass*>(ordnanceClass_); }
    int32_t GetStrikesLeft() const { return strikesLeft_; }

private:
    void Strike();

    int32_t strikesLeft_ = 0;
};
