// OrdnanceBeam ("beam"): a continuous beam from the firing weapon's barrel
// that reaches its range in one frame. It casts its own rays each frame (it
// is not on the collision ordnance list), spreads its damage over its
// lifetime, goes through soldiers and vehicles when it pierces (terrain,
// statics and asteroids stop it) and, turned by a guard, continues as one
// child beam from the deflect point. It is drawn as a strip and a glow.
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_beam"));
//   Ordnance* beam = c->CreateOrdnance(desc);   // desc.weapon: the barrel it follows
//
// The kind is a class and its object. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/OrdnanceClass.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"

class Aimer;
class OvEffectClass;

struct OrdnanceBeamClassData {
    static constexpr uint32_t kDefaultGlowTexture = 0x716BD81Au;
    float range = 150.0f;
    float beamWidth = 0.0f;
    uint32_t beamTexture = 0;
    uint32_t beamColour = 0xFFFFFFFFu;   // ARGB
    float glowWidth = 0.0f;
    uint32_t glowTexture = kDefaultGlowTexture;
    uint32_t glowColour = 0xFFFFFFFFu;
    uint8_t pierce = 0;
    OvEffectClass* hitEffect = nullptr;
};

class OrdnanceBeamClass : public OrdnanceClass, public OrdnanceBeamClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceBeamClass");
    static constexpr uint32_t kPropRange = 0xFADC0CD2u;
    static constexpr uint32_t kPropBeamWidth = 0x6F179AB8u;
    static constexpr uint32_t kPropBeamTexture = 0xB709B5E7u;
    static constexpr uint32_t kPropBeamColour = 0xA3093ACDu;
    static constexpr uint32_t kPropGlowWidth = 0x398B9AD9u;
    static constexpr uint32_t kPropGlowTexture = 0xC6BFC336u;
    static constexpr uint32_t kPropGlowColour = 0x30580110u;
    static constexpr uint32_t kPropPierce = 0x604E2441u;
    static constexpr uint32_t kPropHitEffect = 0x11727A92u;
    static constexpr uint32_t kPropPreset = 0x3F30370Cu;

    // A beam lives one frame unless its class sets a lifetime.
    explicit OrdnanceBeamClass(uint32_t labelHash) : OrdnanceClass(labelHash) { lifetime = 0.0f; }
    OrdnanceBeamClass(OrdnanceBeamClass* source, uint32_t nameHash)
        : OrdnanceClass(source, nameHash), OrdnanceBeamClassData(*source) {}

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceBeamClass(this, nameHash);
    }
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceBeamClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    float GetRange() const override { return range; }
};

class OrdnanceBeam : public Ordnance, public RedSceneObject {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceBeam");
    static constexpr int kMaxIgnored = 128;

    OrdnanceBeam(OrdnanceBeamClass* cls, const OrdnanceDesc& desc);
    ~OrdnanceBeam() override;

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Ordnance::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceBeam"; }
    // A guard turned the beam: its child starts at the point (moved when the same guard turns it again).
    void Deflect(const Vector3& point, const Vector3& direction, GameObject* newOwner) override;
    void Render(int level, float alpha, uint32_t passFlags) override;

    const OrdnanceBeamClass* GetBeamClass() const { return static_cast<const OrdnanceBeamClass*>(ordnanceClass_); }
    const Vector3& GetDirection() const { return direction_; }
    float GetBeamLength() const { return beamLength_; }
    OrdnanceBeam* GetChild();
    bool IsEnded() const { return ended_ != 0; }
    // Ends this beam and its children on their next Run.
    void EndChain();

private:
    static constexpr uint8_t kNotRun = 2;   // no pass parity: not run yet

    Vector3 direction_{0.0f, 0.0f, 1.0f};
    float beamLength_ = 0.0f;
    Aimer* barrel_ = nullptr;
    KtlHandleRef<Ordnance> child_;
    uint8_t ended_ = 0;
    uint8_t ranParity_ = kNotRun;   // the scheduler's pass parity of its last run
};
