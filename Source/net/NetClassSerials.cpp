/*
 * Resolves a serial to its class by comparing it with each entry of one family's factory list
 * until one matches. The public lookups share one template and differ only in the family they
 * name; an unmatched serial gives null.
 */
#include "Source/net/NetClassSerials.h"

#include "Source/objects/EntityClass.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/WeaponClass.h"

namespace {

// A class that gave its serial back (UINT32_MAX) is never found.
template <class Object, class Class, class Desc>
Class* FindBySerial(uint32_t serial) {
    using F = Factory<Object, Class, Desc>;
    if (serial == UINT32_MAX) return nullptr;
    // The downcast relies on this family's list holding only objects of type Class.
    for (typename F::List::Iterator it(F::ClassList()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetSerial() == serial) return static_cast<Class*>(it.Get());
    return nullptr;
}

}  // namespace

EntityClass* FindEntityClassBySerial(uint32_t serial) { return FindBySerial<Entity, EntityClass, EntityDesc>(serial); }
WeaponClass* FindWeaponClassBySerial(uint32_t serial) { return FindBySerial<Weapon, WeaponClass, WeaponDesc>(serial); }
OrdnanceClass* FindOrdnanceClassBySerial(uint32_t serial) {
    return FindBySerial<Ordnance, OrdnanceClass, OrdnanceDesc>(serial);
}
