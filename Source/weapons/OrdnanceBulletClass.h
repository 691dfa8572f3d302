// OrdnanceBulletClass: the class of the straight-flying shot ("bullet") and
// the base of most other kinds: speed, model, hit effects by what is hit, and
// the shot's light. Its objects are OrdnanceBullet (OrdnanceBullet.h).
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_rifle_bullet"));
//   c->GetSpeed();                       // 150 unless the class says otherwise
//   Ordnance* shot = c->CreateOrdnance(desc);
//
// Keys of the bullet are tried before those of OrdnanceClass. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Graphics/scene/LodInfo.h"
#include "Source/weapons/OrdnanceClass.h"
#include "base/NameHash.h"

class RedModel;

// The bullet settings a derived class or charge level copies.
struct OrdnanceBulletClassData {
    RedModel* geometry = nullptr;
    LodInfo lod;                       // the ordnance bins; the model's levels once it has one
    uint8_t precomputeWorldHit = 1;    // one launch ray against terrain and static objects
    uint8_t lightFades = 0;
    float speed = 150.0f;              // units/s
    uint32_t unitHitEffect = 0;
    uint32_t vehicleHitEffect = 0;
    uint32_t staticHitEffect = 0;
    uint32_t terrainHitEffect = 0x72968E25u;
    uint32_t waterHitEffect = 0x4955BD1Bu;
    uint32_t smallShieldHitEffect = 0xB3503FC5u;
    uint32_t largeShieldHitEffect = 0xD4391A69u;
    uint32_t spareNameA = 0;           // read and kept; no kind uses them
    uint32_t spareNameB = 0;
    uint32_t lightClass = 0;
    uint32_t lightColour = 0;          // bytes blue, green, red, alpha (low to high)
    uint32_t lightFadedColour = 0;
    float lightRadius = 0.0f;
};

class OrdnanceBulletClass : public OrdnanceClass, public OrdnanceBulletClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceBulletClass");

    static constexpr uint32_t kPropGeometry = 0x47C86B4Au;
    static constexpr uint32_t kPropLightFades = 0xA58ACBD0u;
    static constexpr uint32_t kPropSpeed = 0x32741C32u;
    static constexpr uint32_t kPropUnitHitEffect = 0xD6220FE6u;
    static constexpr uint32_t kPropVehicleHitEffect = 0xA3091269u;
    static constexpr uint32_t kPropStaticHitEffect = 0x087EA2F0u;
    static constexpr uint32_t kPropTerrainHitEffect = 0x5A554273u;
    static constexpr uint32_t kPropWaterHitEffect = 0xECAAA59Du;
    static constexpr uint32_t kPropShieldHitEffect = 0xF73EC52Au;
    static constexpr uint32_t kPropShieldHitEffect2 = 0x8FC79EBEu;
    static constexpr uint32_t kPropSpareNameA = 0x7A140FC6u;
    static constexpr uint32_t kPropSpareNameB = 0x2BBD32B1u;
    static constexpr uint32_t kPropLightClass = 0xE369687Eu;
    static constexpr uint32_t kPropLightColour = 0x746CE73Eu;
    static constexpr uint32_t kPropLightFadedColour = 0x96E0CCB1u;
    static constexpr uint32_t kPropLightRadius = 0x2776564Du;
    static constexpr uint32_t kPropLaserPreset = 0x3F30370Cu;   // taken and ignored here (the laser reads it)

    // A root class under a label: lifetime 2 s.
    explicit OrdnanceBulletClass(uint32_t labelHash);
    OrdnanceBulletClass(OrdnanceBulletClass* source, uint32_t nameHash);

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceBulletClass(this, nameHash);
    }
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceBulletClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    float GetSpeed() const override { return speed; }
    float GetRange() const override { return speed * lifetime; }

    // The bullet-family level after this one (itself when it is the last).
    const OrdnanceBulletClass* NextBulletLevel() const {
        return static_cast<const OrdnanceBulletClass*>(GetNextChargeLevel());
    }

protected:
    // The kinds' own keys; the bullet's and the base's after them.
    bool SetBulletProperty(uint32_t nameHash, const char* value);
    // Makes, starts and lists an object of the kind from the "Ordnance" pool
    // (null when the pool is at its capacity or gives none).
    template <class Object, class Class>
    static Ordnance* Launch(Class* cls, const OrdnanceDesc& desc) {
        if (IsPoolFull()) return nullptr;
        Object* o = new (std::nothrow) Object(cls, desc);
        return Started(o);
    }
    static Ordnance* Started(Ordnance* o);
};

// "%d %d %d %d" red, green, blue, alpha: each colour scaled by alpha / 255
// and alpha stored as 255; three numbers are taken as they are with alpha
// 255; fewer change nothing (false). Bytes blue, green, red, alpha.
bool ReadBulletLightColour(const char* value, uint32_t* colour);
