// OrdnanceLaser ("laser", "bolt"): a bullet drawn as a stretched glow; after
// its hit or its lifetime it stays, no longer colliding, until its bolt has
// faded out. A bot's shot is refused while fewer than 20 "Ordnance"
// elements are free, so players' shots always find room. It is drawn as
// two particle beams ending at the shot: the bolt in its texture and the
// ordnance colour, and a longer additive glow in the bolt colour, both
// narrowing and darkening as it fades.
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_blaster_bolt"));
//   Ordnance* bolt = c->CreateOrdnance(desc);   // null for a bot with 19 elements free
//
// The kind is a class and its object. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/OrdnanceBullet.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "base/NameHash.h"

struct OrdnanceLaserClassData {
    float boltWidth = 0.0f;
    float boltLength = 0.0f;
    uint32_t boltTexture = 0;
    uint32_t boltColour = 0xFFFFFFFFu;
    uint32_t boltFadedColour = 0xFFFFFFFFu;
    float glowLength = 0.0f;
    float tailLength = 0.0f;
    float fadeRate = 0.0f;   // per second; 0: gone at once
};

class OrdnanceLaserClass : public OrdnanceBulletClass, public OrdnanceLaserClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceLaserClass");
    static constexpr uint32_t kPropBoltWidth = 0x6F179AB8u;
    static constexpr uint32_t kPropBoltLength = 0xBA858240u;
    static constexpr uint32_t kPropBoltTexture = 0xB709B5E7u;
    static constexpr uint32_t kPropBoltColour = 0x30580110u;
    static constexpr uint32_t kPropBoltFadedColour = 0x266F54F7u;
    static constexpr uint32_t kPropGlowLength = 0xC3A8B510u;
    static constexpr uint32_t kPropTailLength = 0x9D0FB7A4u;
    static constexpr uint32_t kPropFadeOutTime = 0x798DC484u;
    static constexpr float kMaxLength = 128.0f;
    // "Ordnance" elements kept for players' shots.
    static constexpr uint32_t kPlayerReserve = 20;

    explicit OrdnanceLaserClass(uint32_t labelHash) : OrdnanceBulletClass(labelHash) {}
    OrdnanceLaserClass(OrdnanceLaserClass* source, uint32_t nameHash)
        : OrdnanceBulletClass(source, nameHash), OrdnanceLaserClassData(*source) {}

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceLaserClass(this, nameHash);
    }
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceBulletClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceLaserClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

private:
    void SetLengths(float length);
};

class OrdnanceLaser : public OrdnanceBullet {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceLaser");
    // The glow's texture (its name is not known).
    static constexpr uint32_t kGlowTexture = 0x716BD81Au;

    OrdnanceLaser(OrdnanceLaserClass* cls, const OrdnanceDesc& desc);

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceBullet::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceLaser"; }
    // Stops the bolt: it leaves the ordnance list and fades (deleted by its Run).
    void Destroy() override;
    // The two particle batches of the bolt and its glow.
    void Render(int level, float alpha, uint32_t passFlags) override;

    bool IsStopped() const { return stopped_ != 0; }
    float GetFade() const { return fade_; }
    float GetTrailLength() const { return trailLength_; }

private:
    Vector3 startPosition_;
    float trailLength_ = 0.0f;
    float fade_ = 1.0f;
    uint8_t stopped_ = 0;
    float maxTrail_ = 0.0f;
};
