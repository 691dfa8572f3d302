// The root classes of the ordnance kinds, one per label of
// RegisterOrdnanceClasses, in the tree of their kinds: shell under bullet,
// grenade and sticky under shell, beacon and haywire under sticky, laser, fat
// ray, missile, grappling hook and tow cable under bullet; beam, emitter and
// thrown melee under OrdnanceClass. Each answers IsKindOf for its own type id
// (the NameHash of its class name) and every one above it, and clones into
// its own kind.
//
//   OrdnanceClass* c = FindOrdnanceClass(HashName("grenade"));
//   c->IsKindOf(OrdnanceShellClass::kTypeId);     // true
//
// Every kind is built in its own files (OrdnanceBulletClass.h, OrdnanceShell.h,
// OrdnanceGrenade.h, OrdnanceSticky.h, OrdnanceBeacon.h, OrdnanceHaywire.h,
// OrdnanceLaser.h, OrdnanceFatRay.h, OrdnanceMissile.h, OrdnanceGrapplingHook.h,
// OrdnanceTowCable.h, OrdnanceBeam.h, OrdnanceEmitterClass.h, OrdnanceMeleeThrow.h).
// A kind not built yet would be a row of SK_ORDNANCE_KIND_CLASS here: it
// reads the keys of its parent and makes no objects (CreateOrdnance yields null).
#pragma once

#include <cstdint>
#include <new>

#include "Source/weapons/OrdnanceBeacon.h"
#include "Source/weapons/OrdnanceBeam.h"
#include "Source/weapons/OrdnanceBulletClass.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/OrdnanceEmitterClass.h"
#include "Source/weapons/OrdnanceFatRay.h"
#include "Source/weapons/OrdnanceGrapplingHook.h"
#include "Source/weapons/OrdnanceGrenade.h"
#include "Source/weapons/OrdnanceHaywire.h"
#include "Source/weapons/OrdnanceLaser.h"
#include "Source/weapons/OrdnanceMeleeThrow.h"
#include "Source/weapons/OrdnanceMissile.h"
#include "Source/weapons/OrdnanceShell.h"
#include "Source/weapons/OrdnanceSticky.h"
#include "Source/weapons/OrdnanceTowCable.h"
#include "base/NameHash.h"

#define SK_ORDNANCE_KIND_CLASS(Name, Parent)                                                             \
    class Name : public Parent {                                                                         \
    public:                                                                                              \
        static constexpr uint32_t kTypeId = HashName(#Name);                                            \
        explicit Name(uint32_t labelHash) : Parent(labelHash) {}                                        \
        Name(Name* source, uint32_t nameHash) : Parent(source, nameHash) {}                             \
        OrdnanceClass* CreateDerivedClass(uint32_t nameHash) override {                                 \
            return new (std::nothrow) Name(this, nameHash);                                             \
        }                                                                                                \
        Ordnance* CreateOrdnance(const OrdnanceDesc&) override { return nullptr; }                      \
        bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || Parent::IsKindOf(typeId); } \
        uint32_t GetTypeId() const override { return kTypeId; }                                         \
        const char* GetTypeName() const override { return #Name; }                                      \
    }
