// OrdnanceMeleeThrow ("meleethrowordnance"): the flying blade of a
// thrown-melee weapon. It spins along a straight line for its outbound time
// (the class's `lifetime`, cut short where a first ray meets the world, or a
// guard stops it), turns and returns to its thrower's hand in the matching
// share of `returnTime`, where the weapon takes it back. On the way out and
// again on the way back its blades cut what they reach, each object once per
// direction (a melee hit record, emptied at the turn). It is drawn by the
// melee weapon's own drawing at the blade's frame.
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("tst_saber_blade"));
//   Ordnance* blade = c->CreateOrdnance(desc);   // desc.weapon: the WeaponMeleeThrow; from the pool "Ordnance"
//   static_cast<OrdnanceMeleeThrow*>(blade)->IsReturning();
//
// The thrower is held by handle, the weapon forgets the blade when it goes
// first (the blade then ends). The kind is a class and its object. Main
// thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Graphics/scene/LodInfo.h"
#include "Graphics/scene/RedSceneObject.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/weapons/Ordnance.h"
#include "Source/weapons/OrdnanceClass.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class EntityLight;
class WeaponMelee;
class WeaponMeleeThrow;
struct MeleeHitRecord;

struct OrdnanceMeleeThrowClassData {
    // reachFlags.
    static constexpr uint32_t kLengthFromBlade = 1u;
    static constexpr uint32_t kRadiusFromBlade = 2u;

    LodInfo lod;
    float throwSpeed = 20.0f;            // m/s
    float returnTime = 1.0f;             // s back after a full-length flight
    float spinRate = 6.2831855f;         // rad/s about the flight's cross axis
    float reachLength = 1.0f;
    float reachRadius = 1.0f;
    uint32_t reachFlags = kLengthFromBlade | kRadiusFromBlade;
    uint32_t lightClass = 0;
    uint32_t lightColour = 0;            // bytes blue, green, red, alpha (low to high)
    float lightRadius = 0.0f;
    SoundRef flightHum;                  // replaces the melee weapon's hum while flying out
};

class OrdnanceMeleeThrowClass : public OrdnanceClass, public OrdnanceMeleeThrowClassData {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceMeleeThrowClass");
    static constexpr uint32_t kPropThrowSpeed = 0x32741C32u;
    static constexpr uint32_t kPropReturnTime = 0x0DDA9B5Bu;
    static constexpr uint32_t kPropSpinRate = 0xE6989765u;
    static constexpr uint32_t kPropReachLength = 0xC3B311DCu;
    static constexpr uint32_t kPropReachRadius = 0xE4B667ACu;
    static constexpr uint32_t kPropLightClass = 0xE369687Eu;
    static constexpr uint32_t kPropLightColour = 0x746CE73Eu;
    static constexpr uint32_t kPropLightRadius = 0x2776564Du;
    static constexpr uint32_t kPropFlightHum = 0xDE71B19Fu;

    // The outbound flight lasts 3 s unless the class says otherwise.
    explicit OrdnanceMeleeThrowClass(uint32_t labelHash);
    // Every own setting copied but the level-of-detail values, made afresh.
    OrdnanceMeleeThrowClass(OrdnanceMeleeThrowClass* source, uint32_t nameHash);

    OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) OrdnanceMeleeThrowClass(this, nameHash);
    }
    // From the pool "Ordnance" (null when full), started and listed for collision.
    Ordnance* CreateOrdnance(const OrdnanceDesc& desc) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || OrdnanceClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceMeleeThrowClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    float GetSpeed() const override { return throwSpeed; }
    float GetRange() const override { return throwSpeed * lifetime; }
    // The hit sweep's reach along and about a blade of that length and width.
    float BladeReach(float bladeLength) const {
        return reachLength * ((reachFlags & kLengthFromBlade) != 0 ? bladeLength : 1.0f);
    }
    float BladeRadius(float bladeWidth) const {
        return reachRadius * ((reachFlags & kRadiusFromBlade) != 0 ? bladeWidth : 1.0f);
    }
};

class OrdnanceMeleeThrow : public Ordnance, public RedSceneObject {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceMeleeThrow");
    // The first ray along the flight: static objects and the terrain.
    static constexpr uint32_t kTurnMask = 0x90u;
    // What the blades cut: units, vehicles, static and animated objects.
    static constexpr uint32_t kGatherMask = 0x3Au;
    static constexpr int kGatherCapacity = 8;
    // Leaves fly off foliage struck this early in the flight.
    static constexpr float kLeafTime = 0.5f;

    OrdnanceMeleeThrow(OrdnanceMeleeThrowClass* cls, const OrdnanceDesc& desc);
    ~OrdnanceMeleeThrow() override;

    bool Run(float dt) override;
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Ordnance::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceMeleeThrow"; }
    const Vector3* GetPreviousPosition() const override { return &previousPosition_; }
    const Vector3* GetVelocity() const override { return &velocity_; }
    // Outbound: a guard that takes the blade turns it at once; foliage sheds leaves. Always false (it flies on).
    bool OnHit(CollisionObject* hit, const Vector3& point, const Vector3& normal, int32_t hitPart) override;
    // The melee weapon's drawing at the blade's frame.
    void Render(int level, float alpha, uint32_t passFlags) override;

    // The weapon is going first: the blade ends at its next run.
    void ForgetWeapon() { throwWeapon_ = nullptr; }

    const OrdnanceMeleeThrowClass* GetThrowClass() const {
        return static_cast<const OrdnanceMeleeThrowClass*>(ordnanceClass_);
    }
    WeaponMeleeThrow* GetThrowWeapon() const { return throwWeapon_; }
    const Matrix4& GetBladeMatrix() const { return matrix_; }
    const Vector3& GetSpinAxis() const { return spinAxis_; }
    float GetOutboundTime() const { return outboundTime_; }
    float GetFlightClock() const { return flightClock_; }
    bool IsReturning() const { return !(lifeLeft_ > 0.0f); }
    bool IsDone() const { return done_ != 0; }
    const MeleeHitRecord* GetHitRecord() const { return hitRecord_; }
    const EntityLight* GetLight() const { return light_; }
    // Where the blade returns to: the release pose's point carried by the thrower's matrix.
    bool HandPosition(Vector3* out);

private:
    WeaponMelee* Melee() const;
    // The outbound flight ends now: the return takes the share of returnTime that was flown.
    void EndOutbound();
    // The blade frame `share` of the way through a step that moves it by `move` and turns it by `turn`.
    Matrix4 StepFrame(const Vector3& move, float turn, float share) const;
    // The blades sweep a step of `s` s that moves the blade by `move` and turns it by `turn` radians.
    void Sweep(float s, const Vector3& move, float turn);
    void Turn(float angle);
    void MoveLight(const Vector3& at);

    WeaponMeleeThrow* throwWeapon_ = nullptr;
    Matrix4 matrix_ = Matrix4::Identity();
    Vector3 previousPosition_{0.0f, 0.0f, 0.0f};
    Vector3 velocity_{0.0f, 0.0f, 0.0f};
    Vector3 spinAxis_{1.0f, 0.0f, 0.0f};
    MeleeHitRecord* hitRecord_ = nullptr;
    EntityLight* light_ = nullptr;
    uint8_t done_ = 0;
    uint8_t rayCast_ = 0;
    float flightClock_ = 0.0f;
    float outboundTime_ = 0.0f;
    float speed_ = 0.0f;
};
