// Stand-in class-side roots of explosions, ordnance and weapons until the weapons are built: one class list per family; the classes create no objects.
//
//   new WeaponLaserClass(HashName("laser"));   // listed in WeaponClass::ClassList()
//   WeaponClass::ClearList();                  // unload
#pragma once

#include <cstdint>
#include <new>

#include "Source/objects/DamageOwner.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/Factory.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class Explosion;
class Ordnance;
class Weapon;

// One concrete class of a family root: its own type id and name (its class
// name), deriving classes of its own kind.
#define SK_WEAPON_FAMILY_CLASS_STAND_IN(Name, Root)                                             \
    class Name : public Root {                                                                 \
    public:                                                                                    \
        static constexpr uint32_t kTypeId = HashName(#Name);                                   \
        explicit Name(uint32_t labelHash) : Root(labelHash) {}                                 \
        Name(Name* base, uint32_t typeNameHash) : Root(base, typeNameHash) {}                  \
        uint32_t GetTypeId() const override { return kTypeId; }                                \
        const char* GetTypeName() const override { return #Name; }                             \
        Root* CreateDerivedClass(uint32_t typeNameHash) override {                             \
            return new (std::nothrow) Name(this, typeNameHash);                                \
        }                                                                                      \
    }

// Class-side roots of explosions, ordnance and weapons, each with its own class list.
template <class Object, class Self>
class WeaponFamilyClass : public Factory<Object, Self, EntityDesc> {
public:
    using Base = Factory<Object, Self, EntityDesc>;
    explicit WeaponFamilyClass(uint32_t labelHash) : Base(labelHash) {}
    WeaponFamilyClass(Self* base, uint32_t typeNameHash) : Base(base, typeNameHash) {}
    virtual uint32_t GetTypeId() const = 0;
    virtual const char* GetTypeName() const = 0;
    Object* CreateObject(const EntityDesc&) override { return nullptr; }
};

class ExplosionClass : public WeaponFamilyClass<Explosion, ExplosionClass> {
public:
    static constexpr uint32_t kTypeId = HashName("ExplosionClass");
    explicit ExplosionClass(uint32_t labelHash) : WeaponFamilyClass<Explosion, ExplosionClass>(labelHash) {}
    ExplosionClass(ExplosionClass* base, uint32_t typeNameHash) : WeaponFamilyClass<Explosion, ExplosionClass>(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "ExplosionClass"; }
    ExplosionClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) ExplosionClass(this, typeNameHash); }

    // Sets off an explosion of this class at `position` on behalf of `owner`.
    void Explode(const Vector3& position, const DamageOwner& owner);
    // What the explosions asked for, for tests.
    uint32_t GetExplodeCount() const { return explodeCount_; }
    const Vector3& GetLastExplodePosition() const { return lastPosition_; }
    const DamageOwner& GetLastExplodeOwner() const { return lastOwner_; }

private:
    uint32_t explodeCount_ = 0;
    Vector3 lastPosition_ = {0.0f, 0.0f, 0.0f};
    DamageOwner lastOwner_;
};

class OrdnanceClass : public WeaponFamilyClass<Ordnance, OrdnanceClass> {
public:
    using WeaponFamilyClass::WeaponFamilyClass;
};

SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceLaserClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceBeaconClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceBeamClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceBulletClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceEmitterClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceFatRayClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceGrapplingHookClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceGrenadeClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceHaywireClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceMeleeThrowClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceMissileClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceShellClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceStickyClass, OrdnanceClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(OrdnanceTowCableClass, OrdnanceClass);

struct WeaponDesc;

class WeaponClass : public WeaponFamilyClass<Weapon, WeaponClass> {
public:
    using WeaponFamilyClass::WeaponFamilyClass;
    // A weapon of this class for the description (null when none can be had).
    virtual Weapon* CreateWeapon(const WeaponDesc& desc);

    // The soldier animation bank of the class's weapons (-1: none) and the flag that keeps the class out of the
    // soldiers' animation banks.
    int32_t animationBank = -1;
    bool noSoldierAnimation = false;

    // Auto-aim and lock-on values: search range, lock distance beyond the
    // target's radius, cone slopes (radians), and the relation and category
    // masks (bit relation + 1; bit n = damage category n).
    float aimRange = 0.0f;
    float lockRange = 0.0f;
    float aimCone = 0.0f;
    float lockCone = 0.0f;
    uint32_t lockRelationMask = 1;
    uint32_t trackKindMask = 0x9F;
    uint32_t lockKindMask = 0x9F;
    // The holder's target tracker: search range and the range a tracked target is kept within (m).
    float trackRange = 100.0f;
    float trackRangeMax = 110.0f;
};

SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponCannonClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponAreaEffectClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponBinocularsClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponCatapultClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponDestructClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponDetonatorClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponDisguiseClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponDispenserClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponGrapplingHookClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponGrenadeClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponInvisibilityClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponLaserClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponLauncherClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponRepairClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponMeleeClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponMeleeThrowClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponRemoteClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponShieldClass, WeaponClass);
SK_WEAPON_FAMILY_CLASS_STAND_IN(WeaponTowCableClass, WeaponClass);
