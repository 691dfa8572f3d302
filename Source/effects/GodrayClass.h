// GodrayClass: the settings of a god-ray source (shaft lifetimes, disc radius,
// shaft intensities, colour). As an entity class (root label "godray",
// derived by the level's classes) each placement adds `count` sources spread
// round the placement point and makes no object; as an effect class (a
// "Godray" record of the effects chunk) each instance carries one source
// that follows the instance.
//
//   EntityClass* c = FindEntityClass(HashName("tst_sunshafts"));
//   c->CreateObject(desc);                          // sources added, null returned
//   OvEffectObject* e = OvEffectClass::Find(HashName("tst_shaft_fx"))->CreateInstance();
//
// It keeps the EntityClass type id and name. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/GodrayManager.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/objects/EntityClass.h"
#include "base/NameHash.h"

class ChunkCursor;

class GodrayClass : public EntityClass, public OvEffectClass {
public:
    static constexpr uint32_t kPropLifetimeMin = 0xBD9397ECu;
    static constexpr uint32_t kPropLifetimeMax = 0x9D399B92u;
    static constexpr uint32_t kPropRadius = 0x0DBA4CB3u;
    static constexpr uint32_t kPropIntensityMin = 0x7DB59929u;
    static constexpr uint32_t kPropIntensityMax = 0xB1E439AFu;
    static constexpr uint32_t kPropColour = 0x3D7E6258u;
    static constexpr uint32_t kPropCount = 0xF357466Au;
    static constexpr uint32_t kPropSpread = 0x82A0379Cu;
    static_assert(kPropColour == HashName("color"));
    // Sources one placement may add.
    static constexpr int32_t kMaxCount = 1024;

    explicit GodrayClass(uint32_t labelHash);
    GodrayClass(GodrayClass* base, uint32_t typeNameHash);

    // The class of an effects-chunk record: the scope's extra word as label, then its numbers.
    static GodrayClass* FromRecord(ChunkCursor& scope);
    void ReadRecord(ChunkCursor& scope);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // Adds the placement's sources; always null (no object is made).
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
    OvEffectObject* CreateInstance() override;

    GodraySourceParams params;
    int32_t count = 1;
    float spread = 0.0f;
};
