// The labels of the weapon, ordnance and explosion class families, their lookups and their lists' unload.
#include <new>

#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/OrdnanceKindClasses.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

// Root classes live in the current heap, whose memory the next load discards whole.
template <class Kind>
void Make(const char* label) {
    // Memory comes from whichever heap is current at the call, so the level's heap must be
    // selected before any Register function runs.
    void* memory = MemHeapTryAllocate(MemHeapGetCurrent(), sizeof(Kind), false);
    // The pointer can be dropped because the constructor lists the class with its family, where
    // Find reaches it by the label's hash. Without memory the label is skipped.
    if (memory != nullptr) (void)new (memory) Kind(HashName(label));
}

}  // namespace

WeaponClass* FindWeaponClass(uint32_t nameHash) { return nameHash != 0 ? WeaponClass::Find(nameHash) : nullptr; }

void RegisterExplosionClasses() { Make<ExplosionClass>("explosion"); }

// "laser" and "grenade" are weapon labels too. The equal hashes do not clash, since each family
// has its own list.
void RegisterOrdnanceClasses() {
    Make<OrdnanceBulletClass>("bullet");
    Make<OrdnanceShellClass>("shell");
    Make<OrdnanceLaserClass>("laser");
    // The same kind as "laser": only the name hash tells the two roots apart, not the type id.
    Make<OrdnanceLaserClass>("bolt");
    Make<OrdnanceFatRayClass>("fatray");
    Make<OrdnanceMissileClass>("missile");
    Make<OrdnanceGrenadeClass>("grenade");
    Make<OrdnanceStickyClass>("sticky");
    Make<OrdnanceBeaconClass>("beacon");
    Make<OrdnanceHaywireClass>("haywire");
    Make<OrdnanceBeamClass>("beam");
    Make<OrdnanceEmitterClass>("emitterordnance");
    Make<OrdnanceGrapplingHookClass>("grapplinghook");
    Make<OrdnanceTowCableClass>("towcable");
    Make<OrdnanceMeleeThrowClass>("meleethrowordnance");
}

void RegisterWeaponClasses() {
    // Plain "weapon" is a cannon kind, so classes derived from it are cannons as well.
    Make<WeaponCannonClass>("weapon");
    Make<WeaponCannonClass>("cannon");
    Make<WeaponLauncherClass>("launcher");
    Make<WeaponGrapplingHookClass>("grapplinghookweapon");
    Make<WeaponTowCableClass>("towcableweapon");
    Make<WeaponCatapultClass>("catapult");
    Make<WeaponLaserClass>("laser");
    Make<WeaponGrenadeClass>("grenade");
    Make<WeaponBinocularsClass>("binoculars");
    Make<WeaponMeleeClass>("melee");
    Make<WeaponMeleeThrowClass>("meleethrow");
    Make<WeaponAreaEffectClass>("areaeffectweapon");
    Make<WeaponDestructClass>("destruct");
    Make<WeaponDispenserClass>("dispenser");
    Make<WeaponDetonatorClass>("detonator");
    Make<WeaponRemoteClass>("remote");
    Make<WeaponDisguiseClass>("disguise");
    Make<WeaponInvisibilityClass>("invisibility");
    Make<WeaponRepairClass>("repair");
    Make<WeaponShieldClass>("shield");
}

void UnlinkOrdnanceClasses() { OrdnanceClass::ClearList(); }

// The lists must be emptied before the classes' memory is discarded, or they would lead into freed
// memory.
void UnlinkWeaponFamilyClasses() {
    WeaponClass::ClearList();
    // Only the weapon family's counter is restarted here, once its list is empty.
    WeaponClass::ResetSerialCounter();
    UnlinkOrdnanceClasses();
    ExplosionClass::ClearList();
}

// Roots count too: registering into empty lists gives 20 weapon, 15 ordnance and 1 explosion
// classes if every allocation succeeds.
uint32_t CountWeaponClasses() { return WeaponClass::ClassList().Count(); }
uint32_t CountOrdnanceClasses() { return OrdnanceClass::ClassList().Count(); }
uint32_t CountExplosionClasses() { return ExplosionClass::ClassList().Count(); }
