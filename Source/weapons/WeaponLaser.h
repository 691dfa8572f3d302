// WeaponLaser ("laser"): the beam weapon. A firing cycle keeps the beam on for
// the class's `beamTime`, making one short-lived ordnance piece per barrel of
// the aimer chain in every time step, each carrying its share of the beam time
// as its charge; then the beam is off for `cycleTime`. Cycles repeat while the
// trigger is held.
//
//   WeaponClass* c = FindWeaponClass(HashName("tst_laser"));   // a WeaponLaserClass
//   Weapon* w = c->CreateWeapon(desc);   // each frame its Run; a held button beams cycle after cycle
//
// The kind is a class and its weapon. Main thread only.
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/NameHash.h"

struct WeaponLaserClassData {
    float cycleTime = 1.0f;
    float beamTime = 0.5f;
};

class WeaponLaserClass : public WeaponClass, public WeaponLaserClassData {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponLaserClass");
    static constexpr uint32_t kPropCycleTime = 0xD9356908u;
    static constexpr uint32_t kPropBeamTime = 0x4225631Du;

    explicit WeaponLaserClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponLaserClass(WeaponLaserClass* source, uint32_t nameHash)
        : WeaponClass(source, nameHash), WeaponLaserClassData(*source) {}

    WeaponClass* CreateDerivedClass(uint32_t nameHash) override {
        return new (std::nothrow) WeaponLaserClass(this, nameHash);
    }
    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || WeaponClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponLaserClass"; }
    bool SetProperty(uint32_t nameHash, const char* value) override;

protected:
    Weapon* NewWeapon(const WeaponDesc& desc) override;
};

class WeaponLaser : public Weapon {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponLaser");
    // A cycle never takes less than this (a cycle of 0 would never end the frame).
    static constexpr float kMinCycleTime = 0.01f;
    // A round over barrels ends after at most this many, whatever the chain says.
    static constexpr int kMaxBarrelsPerRound = 256;

    WeaponLaser(WeaponLaserClass* cls, const WeaponDesc& desc) : Weapon(cls, desc) {}

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Weapon::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponLaser"; }
    bool IsMidSalvo() const override;
    void WriteNetState(WeaponNetBits& out) const override;
    bool ReadNetState(WeaponNetBits& in) override;
    void BeginFire() override;
    bool UpdateFire(float dt) override;
    void BeginWaitForAmmo() override;
    bool CanFire() const override;
    bool IsFireFinished() override;

    // One piece of the beam from the current aimer, carrying `time` of the beam.
    void FireBeamSegment(float time);

    const WeaponLaserClass* GetLaserClass() const { return static_cast<const WeaponLaserClass*>(weaponClass_); }
    float GetBeamLeft() const { return beamLeft_; }
    // Pieces asked for in this weapon's life.
    uint32_t GetSegmentsFired() const { return segmentsFired_; }

private:
    // The cycle's length: the class's, never below kMinCycleTime.
    float CycleLength() const;
    // Every barrel of the aimer chain fires a piece of `time`.
    void FireRound(float time);

    float beamLeft_ = 0.0f;
    uint32_t segmentsFired_ = 0;
};
