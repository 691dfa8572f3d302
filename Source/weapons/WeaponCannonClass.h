// WeaponCannonClass: the class of the weapon that fires ordnance objects
// (labels "weapon" and "cannon": every rifle, pistol, launcher tube and
// vehicle gun): the length of a firing cycle, salvo steps and shots per step,
// spread by posture with recoil, a fixed shot pattern, wind-up and wind-down
// with their sounds, charging, and an alternate ordnance every N-th shot.
// Its weapons are WeaponCannon (WeaponCannon.h).
//
//   WeaponClass* rifle = FindWeaponClass(HashName("tst_rifle"));   // a cannon class
//   Weapon* w = rifle->CreateWeapon(desc);
//
// Keys of the cannon are tried before those of WeaponClass. A derived class
// copies every setting but the pattern. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/gamesound/SoundRef.h"
#include "Source/weapons/WeaponClass.h"
#include "base/NameHash.h"

class OrdnanceClass;

// One (pitch, yaw) offset of a pattern, radians.
struct CannonPatternPair {
    float pitch = 0.0f;
    float yaw = 0.0f;
};

struct WeaponCannonClassData {
    static constexpr int kMaxPattern = 256;

    float chargeTime = 0.0f;
    float shotIntervalMin = 0.0f;
    float shotIntervalMax = 0.0f;
    float pitchSpread = 0.0f;
    float yawSpread = 0.0f;
    // stand, crouch, prone: still, moving, zoomed.
    float postureSpread[3][3] = {};
    float spreadPerStep = 0.0f;
    float spreadRecovery = 0.0f;
    float spreadFloor = 0.0f;
    float spreadCap = 0.0f;
    float kickAngle = 0.0f;
    float kickRate = 2.0f;
    int32_t salvoCount = 1;
    int32_t shotsPerStep = 1;
    float stepDelayMin = 0.0f;
    float stepDelayMax = 0.0f;
    float firstStepDelay = 0.0f;
    CannonPatternPair* pattern = nullptr;   // owned; patternCapacity pairs
    int32_t patternCapacity = 0;
    int32_t patternCount = 0;
    float windUpTime = 0.0f;
    float windDownTime = 0.0f;
    SoundRef spinSound;
    float spinStartPitch = 1.0f;
    float spinFadeIn = 0.0f;
    float spinFadeOut = 0.0f;
    SoundRef windLoopSound;
    float windLoopFadeIn = 0.0f;
    float windLoopFadeOut = 0.0f;
    SoundRef windDownSound;
    float windDownEndPitch = 1.0f;
    float windDownFadeIn = 0.0f;
    float windDownFadeOut = 0.0f;
    OrdnanceClass* altOrdnanceClass = nullptr;
    int32_t altOrdnanceEvery = 0;
};

class WeaponCannonClass : public WeaponClass, public WeaponCannonClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponCannonClass");

    static constexpr uint32_t kPropChargeTime = 0x2819FFA0u;
    static constexpr uint32_t kPropShotInterval = 0xD9356908u;
    static constexpr uint32_t kPropPitchSpread = 0x8D0CB6CAu;
    static constexpr uint32_t kPropYawSpread = 0xEBEFDCD7u;
    static constexpr uint32_t kPropSpread = 0xAEDCBD12u;
    static constexpr uint32_t kPropSpreadPerStep = 0x43AB2C7Du;
    static constexpr uint32_t kPropSpreadPerStep2 = 0xEF4935B0u;
    static constexpr uint32_t kPropSpreadRecovery = 0xCCEDB638u;
    static constexpr uint32_t kPropSpreadRecoveryRate = 0x33841A8Au;
    static constexpr uint32_t kPropSpreadFloor = 0x2613B9B9u;
    static constexpr uint32_t kPropSpreadCap = 0x85A6B6FDu;
    static constexpr uint32_t kPropKickAngle = 0x16E4DB4Au;
    static constexpr uint32_t kPropKickRate = 0x069AD4D0u;
    static constexpr uint32_t kPropSalvoCount = 0x9260EA63u;
    static constexpr uint32_t kPropShotsPerStep = 0x03B38558u;
    static constexpr uint32_t kPropStepDelay = 0xD76F37DBu;
    static constexpr uint32_t kPropFirstStepDelay = 0xC8388D9Du;
    static constexpr uint32_t kPropPatternCount = 0xA4DFAFC0u;
    static constexpr uint32_t kPropPatternPair = 0xA4120AA8u;
    static constexpr uint32_t kPropWindUpTime = 0x44EDEEE4u;
    static constexpr uint32_t kPropWindDownTime = 0x9ECAC3A1u;
    static constexpr uint32_t kPropSpinSound = 0xCA333E94u;
    static constexpr uint32_t kPropSpinStartPitch = 0x1A2034BEu;
    static constexpr uint32_t kPropSpinFadeIn = 0x22E5153Cu;
    static constexpr uint32_t kPropSpinFadeOut = 0x25820DBFu;
    static constexpr uint32_t kPropWindLoopSound = 0x2298CAE8u;
    static constexpr uint32_t kPropWindLoopFadeIn = 0x674FC158u;
    static constexpr uint32_t kPropWindLoopFadeOut = 0x0F1CA143u;
    static constexpr uint32_t kPropWindDownSound = 0x940F9407u;
    static constexpr uint32_t kPropWindDownEndPitch = 0x3A3D88DAu;
    static constexpr uint32_t kPropWindDownFadeIn = 0x7236488Bu;
    static constexpr uint32_t kPropWindDownFadeOut = 0x4E159F7Au;
    static constexpr uint32_t kPropAltOrdnance = 0x6E364FC1u;
    static constexpr uint32_t kPropAltOrdnance2 = 0xDDDB253Au;
    static constexpr uint32_t kPropAltOrdnanceEvery = 0x82E86218u;
    // The shot pool's capacity bounds the shots of one step; the 6-bit salvo field the steps.
    static constexpr int32_t kMaxShotsPerStep = 120;
    static constexpr int32_t kMaxSalvoCount = 63;
    static constexpr float kMinShotInterval = 0.01f;

    // A root class: clears `precision` (the base root sets it).
    explicit WeaponCannonClass(uint32_t labelHash);
    // A copy of `source` but its pattern.
    WeaponCannonClass(WeaponCannonClass* source, uint32_t nameHash);
    ~WeaponCannonClass() override;

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponCannonClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponCannonClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    float GetHeatPerShot() const override { return heatPerShot * static_cast<float>(shotsPerStep); }
    float GetShotsPerStep() const override { return static_cast<float>(shotsPerStep); }
    int32_t GetAIBurstMin() const override { return IsPrecision() ? 1 : aiBurstMin; }
    int32_t GetAIBurstMax() const override { return IsPrecision() ? 1 : aiBurstMax; }
    // The posture spread of posture p (0 stand, 1 crouch, 2 prone) and column c (0 still, 1 moving, 2 zoomed).
    float GetPostureSpread(int p, int c) const { return postureSpread[p][c]; }

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;

private:
    void FreePattern();
};
