// Stand-in class-side roots of explosions, ordnance and weapons until the weapons are built: one class list per family; the classes create no objects.
//
//   new WeaponLaserClass(HashName("laser"));   // listed in WeaponClass::ClassList()
//   WeaponClass::ClearList();                  // unload
#pragma once

#include <cstdint>
#include <new>
#include "Source/objects/EntityDesc.h"
#include "Source/objects/Factory.h"
#include "base/NameHash.h"

// Declarations are enough here: the code below uses these types only as template arguments and in
// null pointers, so it needs no definition of them.
class Explosion;
class Ordnance;
class Weapon;

// Class-side roots of explosions, ordnance and weapons, each with its own class list.
template <class Object, class Self>
class WeaponFamilyClass : public Factory<Object, Self, EntityDesc> {
public:
    using Base = Factory<Object, Self, EntityDesc>;
    // Self is the family root itself (OrdnanceClass, for example), so each family instantiates its
    // own Factory and with it a class list of its own. This constructor makes a root class, one
    // without a base, known by the hash of its label.
    explicit WeaponFamilyClass(uint32_t labelHash) : Base(labelHash) {}
    // Makes a class derived from `base`. The parameter has the family type, so every kind can pass
    // its own pointer up; the narrower constructors of the kinds are what hold a base to the same
    // kind.
    WeaponFamilyClass(Self* base, uint32_t typeNameHash) : Base(base, typeNameHash) {}
    // Left pure, so OrdnanceClass and WeaponClass, which do not define it, cannot be instantiated.
    // A new kind has to supply an id and a name before it can be created.
    virtual uint32_t GetTypeId() const = 0;
    // The readable twin of the type id: in the classes below, kTypeId is the hash of the very
    // string returned here.
    virtual const char* GetTypeName() const = 0;
    // Null for every description, which is not even read, and no class below overrides it. Callers
    // must test the result, and must not take null as a sign that memory or a pool ran out.
    Object* CreateObject(const EntityDesc&) override { return nullptr; }
};

// The one family whose root is also its concrete kind: it passes itself as Self and defines id,
// name and derivation, so explosion classes are made from it directly.
class ExplosionClass : public WeaponFamilyClass<Explosion, ExplosionClass> {
public:
    // Identifies the C++ class, not one entry in the list: the "explosion" root and all classes
    // derived from it share this id while their name hashes differ. Being constexpr, it can be
    // compared against without an object at hand.
    static constexpr uint32_t kTypeId = HashName("ExplosionClass");
    // Explicit, so that a bare hash is never silently converted into a class, which would also put
    // it in the list.
    explicit ExplosionClass(uint32_t labelHash) : WeaponFamilyClass<Explosion, ExplosionClass>(labelHash) {}
    ExplosionClass(ExplosionClass* base, uint32_t typeNameHash) : WeaponFamilyClass<Explosion, ExplosionClass>(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "ExplosionClass"; }
    // The new class has this one as its base and the given hash as its name. The nothrow form
    // gives null when memory runs out and then runs no constructor, so nothing is listed; the
    // caller has to check.
    ExplosionClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) ExplosionClass(this, typeNameHash); }
};

// Abstract root of the ordnance kinds. It inherits both family constructors for the kinds to call.
// All the kinds share this family's single list, so a lookup by name can return any of them and
// the caller learns which from GetTypeId.
class OrdnanceClass : public WeaponFamilyClass<Ordnance, OrdnanceClass> {
public:
    using WeaponFamilyClass::WeaponFamilyClass;
};

// RegisterOrdnanceClasses uses this kind name for two labels, "laser" and "bolt", so a matching
// type id does not say which label a class came from.
class OrdnanceLaserClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceLaserClass");
    // Takes the hash of the label, not of the C++ name: HashName("laser") finds the class in the
    // list, while HashName("OrdnanceLaserClass") is only its type id.
    explicit OrdnanceLaserClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    // Accepts only a laser class as base, so this constructor cannot derive across kinds. The
    // pointer then converts to OrdnanceClass*, the type the family constructor expects.
    OrdnanceLaserClass(OrdnanceLaserClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    // Virtual, so it gives the id of the actual kind through an OrdnanceClass pointer, where the
    // static kTypeId needs the type to be known already.
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceLaserClass"; }
    // Called through an OrdnanceClass pointer, this keeps the kind: deriving from a laser class
    // gives another OrdnanceLaserClass. The return type stays the family's, so code that needs the
    // kind must check the id first.
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceLaserClass(this, typeNameHash); }
};

// Like every ordnance kind here it derives straight from OrdnanceClass, so there are no groups of
// kinds: comparing an id matches exactly one C++ class.
class OrdnanceBeaconClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceBeaconClass");
    explicit OrdnanceBeaconClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceBeaconClass(OrdnanceBeaconClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceBeaconClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceBeaconClass(this, typeNameHash); }
};

// Shares nothing with the laser or fat ray kinds but the family root, so code that handles all
// three has to test three ids.
class OrdnanceBeamClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceBeamClass");
    explicit OrdnanceBeamClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceBeamClass(OrdnanceBeamClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceBeamClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceBeamClass(this, typeNameHash); }
};

// Example: CreateDerivedClass(HashName("tst_round")) on a bullet class gives a class whose name
// hash is that of "tst_round", but whose GetTypeId is still HashName("OrdnanceBulletClass").
class OrdnanceBulletClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceBulletClass");
    explicit OrdnanceBulletClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceBulletClass(OrdnanceBulletClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceBulletClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceBulletClass(this, typeNameHash); }
};

// Its label in RegisterOrdnanceClasses is "emitterordnance", so the hash of plain "emitter" does
// not find that root.
class OrdnanceEmitterClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceEmitterClass");
    explicit OrdnanceEmitterClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceEmitterClass(OrdnanceEmitterClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceEmitterClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceEmitterClass(this, typeNameHash); }
};

// The label is the single word "fatray". Labels are matched by hash, so one spelled "fat_ray"
// would be a different class name.
class OrdnanceFatRayClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceFatRayClass");
    explicit OrdnanceFatRayClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceFatRayClass(OrdnanceFatRayClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceFatRayClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceFatRayClass(this, typeNameHash); }
};

// The ordnance side of the pair: its label is "grapplinghook", while the weapon family's root is
// "grapplinghookweapon".
class OrdnanceGrapplingHookClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceGrapplingHookClass");
    explicit OrdnanceGrapplingHookClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceGrapplingHookClass(OrdnanceGrapplingHookClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceGrapplingHookClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceGrapplingHookClass(this, typeNameHash); }
};

// "grenade" labels this kind and a weapon kind alike, so the hash alone is ambiguous: which class
// it gives depends on whether the ordnance or the weapon list is searched.
class OrdnanceGrenadeClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceGrenadeClass");
    explicit OrdnanceGrenadeClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceGrenadeClass(OrdnanceGrenadeClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceGrenadeClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceGrenadeClass(this, typeNameHash); }
};

// Adds no data of its own, as none of the kinds here does: a derived class differs from its base
// only in what Factory holds for it, such as the name hash.
class OrdnanceHaywireClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceHaywireClass");
    explicit OrdnanceHaywireClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceHaywireClass(OrdnanceHaywireClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceHaywireClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceHaywireClass(this, typeNameHash); }
};

// Labelled "meleethrowordnance"; the shorter "meleethrow" belongs to the weapon family.
class OrdnanceMeleeThrowClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceMeleeThrowClass");
    explicit OrdnanceMeleeThrowClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceMeleeThrowClass(OrdnanceMeleeThrowClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceMeleeThrowClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceMeleeThrowClass(this, typeNameHash); }
};

// Derivation can be repeated: a class derived from a derived missile class goes through this same
// override, so a chain of any length keeps the missile id.
class OrdnanceMissileClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceMissileClass");
    explicit OrdnanceMissileClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceMissileClass(OrdnanceMissileClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceMissileClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceMissileClass(this, typeNameHash); }
};

// A kind built on top of this one would need its own CreateDerivedClass; with the inherited one
// its derived classes would be plain OrdnanceShellClass objects.
class OrdnanceShellClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceShellClass");
    explicit OrdnanceShellClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceShellClass(OrdnanceShellClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceShellClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceShellClass(this, typeNameHash); }
};

// The class name is spelled out twice as a string, in kTypeId and in GetTypeName. A rename has to
// change both, or the id stops being the hash of the reported name.
class OrdnanceStickyClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceStickyClass");
    explicit OrdnanceStickyClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceStickyClass(OrdnanceStickyClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceStickyClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceStickyClass(this, typeNameHash); }
};

// Labelled "towcable"; the weapon with the matching name is "towcableweapon", so the two labels
// differ even apart from their lists.
class OrdnanceTowCableClass : public OrdnanceClass {
public:
    static constexpr uint32_t kTypeId = HashName("OrdnanceTowCableClass");
    explicit OrdnanceTowCableClass(uint32_t labelHash) : OrdnanceClass(labelHash) {}
    OrdnanceTowCableClass(OrdnanceTowCableClass* base, uint32_t typeNameHash) : OrdnanceClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "OrdnanceTowCableClass"; }
    OrdnanceClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) OrdnanceTowCableClass(this, typeNameHash); }
};

// Abstract root of the weapon kinds. Source/weapons/WeaponClass.h defines a class of the same name
// with other bases, so one translation unit cannot include both headers. This one takes an
// EntityDesc instead of a WeaponDesc and carries no weapon settings.
class WeaponClass : public WeaponFamilyClass<Weapon, WeaponClass> {
public:
    using WeaponFamilyClass::WeaponFamilyClass;
};

// RegisterWeaponClasses uses this kind name for both "weapon" and "cannon", so this id also covers
// classes that were derived from the general label.
class WeaponCannonClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponCannonClass");
    explicit WeaponCannonClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    // The base must itself be a cannon class. A caller that holds only a WeaponClass pointer goes
    // through CreateDerivedClass, which picks the right constructor by the actual kind.
    WeaponCannonClass(WeaponCannonClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponCannonClass"; }
    // Passes `this` as a non-const base, so deriving needs a mutable pointer to the class.
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponCannonClass(this, typeNameHash); }
};

// Labelled "areaeffectweapon", so neither the C++ name nor "areaeffect" leads to the root.
class WeaponAreaEffectClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponAreaEffectClass");
    explicit WeaponAreaEffectClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponAreaEffectClass(WeaponAreaEffectClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponAreaEffectClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponAreaEffectClass(this, typeNameHash); }
};

// Listed among the weapons like any gun, so a walk over WeaponClass::ClassList() meets it too and
// must compare ids to leave it out.
class WeaponBinocularsClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponBinocularsClass");
    explicit WeaponBinocularsClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponBinocularsClass(WeaponBinocularsClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponBinocularsClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponBinocularsClass(this, typeNameHash); }
};

// Once GetTypeId equals WeaponCatapultClass::kTypeId, a static_cast from WeaponClass* to this type
// is valid, since no other class here returns that id.
class WeaponCatapultClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponCatapultClass");
    explicit WeaponCatapultClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponCatapultClass(WeaponCatapultClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponCatapultClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponCatapultClass(this, typeNameHash); }
};

// Its root label is "destruct". Creating an object from it gives null, as for the other kinds,
// although classes can be derived from it normally.
class WeaponDestructClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponDestructClass");
    explicit WeaponDestructClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponDestructClass(WeaponDestructClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponDestructClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponDestructClass(this, typeNameHash); }
};

// Separate from WeaponRemoteClass: the labels "detonator" and "remote" lead to different kinds,
// and neither id matches the other.
class WeaponDetonatorClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponDetonatorClass");
    explicit WeaponDetonatorClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponDetonatorClass(WeaponDetonatorClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponDetonatorClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponDetonatorClass(this, typeNameHash); }
};

// Its type id is independent of any label, so a class derived under a new name still reports
// WeaponDisguiseClass.
class WeaponDisguiseClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponDisguiseClass");
    explicit WeaponDisguiseClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponDisguiseClass(WeaponDisguiseClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponDisguiseClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponDisguiseClass(this, typeNameHash); }
};

// A root must exist before anything can derive from it, because CreateDerivedClass is called on an
// existing class. The "dispenser" root therefore has to be registered before classes based on it
// are read.
class WeaponDispenserClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponDispenserClass");
    explicit WeaponDispenserClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponDispenserClass(WeaponDispenserClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponDispenserClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponDispenserClass(this, typeNameHash); }
};

// Labelled "grapplinghookweapon". Its id also differs from that of OrdnanceGrapplingHookClass, so
// ids stay distinct across the two families.
class WeaponGrapplingHookClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponGrapplingHookClass");
    explicit WeaponGrapplingHookClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponGrapplingHookClass(WeaponGrapplingHookClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponGrapplingHookClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponGrapplingHookClass(this, typeNameHash); }
};

// Shares the label "grenade" with OrdnanceGrenadeClass but not the id: one is
// HashName("WeaponGrenadeClass"), the other HashName("OrdnanceGrenadeClass").
class WeaponGrenadeClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponGrenadeClass");
    explicit WeaponGrenadeClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponGrenadeClass(WeaponGrenadeClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponGrenadeClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponGrenadeClass(this, typeNameHash); }
};

class WeaponInvisibilityClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponInvisibilityClass");
    explicit WeaponInvisibilityClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponInvisibilityClass(WeaponInvisibilityClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    // Returns a string literal, so the pointer stays valid for the whole run, even after the class
    // itself is gone.
    const char* GetTypeName() const override { return "WeaponInvisibilityClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponInvisibilityClass(this, typeNameHash); }
};

// Has the one label "laser"; "bolt" exists only on the ordnance side, so a weapon lookup of "bolt"
// does not reach this kind's root.
class WeaponLaserClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponLaserClass");
    explicit WeaponLaserClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponLaserClass(WeaponLaserClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponLaserClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponLaserClass(this, typeNameHash); }
};

// Not a cannon in the type system: it derives from WeaponClass directly, so a test for
// WeaponCannonClass::kTypeId leaves launchers out.
class WeaponLauncherClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponLauncherClass");
    explicit WeaponLauncherClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponLauncherClass(WeaponLauncherClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponLauncherClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponLauncherClass(this, typeNameHash); }
};

// Its root label is "repair". Classes derived from it join the same weapon list as the root, so
// their names must differ from every other weapon class to be found by hash.
class WeaponRepairClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponRepairClass");
    explicit WeaponRepairClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponRepairClass(WeaponRepairClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponRepairClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponRepairClass(this, typeNameHash); }
};

// Melee and thrown melee are sibling kinds; a check for this id does not cover
// WeaponMeleeThrowClass.
class WeaponMeleeClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponMeleeClass");
    explicit WeaponMeleeClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponMeleeClass(WeaponMeleeClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponMeleeClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponMeleeClass(this, typeNameHash); }
};

class WeaponMeleeThrowClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponMeleeThrowClass");
    explicit WeaponMeleeThrowClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponMeleeThrowClass(WeaponMeleeThrowClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponMeleeThrowClass"; }
    // Keeps the thrown kind, so a class derived from "meleethrow" never turns into a plain
    // WeaponMeleeClass.
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponMeleeThrowClass(this, typeNameHash); }
};

// Because "remote" and "detonator" have no common base below WeaponClass, behaviour meant for both
// has to be added to each.
class WeaponRemoteClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponRemoteClass");
    explicit WeaponRemoteClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponRemoteClass(WeaponRemoteClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponRemoteClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponRemoteClass(this, typeNameHash); }
};

// A weapon kind like the rest, so WeaponClass::ClearList() unlists it along with the guns and no
// separate unload step is needed.
class WeaponShieldClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponShieldClass");
    explicit WeaponShieldClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponShieldClass(WeaponShieldClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponShieldClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponShieldClass(this, typeNameHash); }
};

// Labelled "towcableweapon" in the weapon list. Deriving from it gives a weapon class only; the
// "towcable" ordnance class is a separate object in the other list.
class WeaponTowCableClass : public WeaponClass {
public:
    static constexpr uint32_t kTypeId = HashName("WeaponTowCableClass");
    explicit WeaponTowCableClass(uint32_t labelHash) : WeaponClass(labelHash) {}
    WeaponTowCableClass(WeaponTowCableClass* base, uint32_t typeNameHash) : WeaponClass(base, typeNameHash) {}
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "WeaponTowCableClass"; }
    WeaponClass* CreateDerivedClass(uint32_t typeNameHash) override { return new (std::nothrow) WeaponTowCableClass(this, typeNameHash); }
};

