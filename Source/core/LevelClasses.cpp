// The root object classes and the region and path factories every level load registers, and their clearing at unload.
#include <new>

#include "Source/ai/AiFactories.h"
#include "Source/objects/EntityClothClass.h"
#include "Source/core/LevelLoad.h"
#include "Source/effects/CloudClusterClass.h"
#include "Source/effects/DustEffectClass.h"
#include "Source/effects/EffectClasses.h"
#include "Source/effects/GodrayClass.h"
#include "Source/effects/GrassPatchClass.h"
#include "Source/effects/LeafPatchClass.h"
#include "Source/effects/RumbleEffectClass.h"
#include "Source/gamesound/SoundClasses.h"
#include "Source/gamesound/SoundRegionFactories.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/PropClasses.h"
#include "Source/posts/PostClasses.h"
#include "Source/soldier/SoldierClasses.h"
#include "Source/vehicles/VehicleClasses.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/world/WorldFactories.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kGodrayLabel = HashName("godray");

// Class and factory objects live in the current heap, whose memory the next
// load discards whole: they are never deleted one by one.
template <class Kind, class... Args>
void Construct(Args... args) {
    // A failed allocation leaves the object out without a message. The pointer is dropped after
    // construction, so later code can reach the object only if its constructor has made it known
    // somewhere.
    void* memory = MemHeapTryAllocate(MemHeapGetCurrent(), sizeof(Kind), false);
    if (memory != nullptr) (void)new (memory) Kind(args...);
}

// Takes a label that is already hashed; the overload below hashes a text label and forwards to
// this one. Make<EntityPropClass>("prop") thus becomes Make<EntityPropClass>(HashName("prop")),
// which constructs the class object with that hash as its only argument.
template <class Kind>
void Make(uint32_t labelHash) {
    Construct<Kind>(labelHash);
}

template <class Kind>
void Make(const char* label) {
    Make<Kind>(HashName(label));
}

// Factories are built without a label, so any type name they answer to has to come from their own
// constructors.
template <class Kind>
void MakeFactory() {
    Construct<Kind>();
}

}  // namespace

// Load calls this once per level, after selecting the runtime heap, because Construct takes
// whatever heap is current. The label is what tells entries apart, not the C++ type: one type may
// serve several labels, each with its own class object.
void RegisterObjectClasses() {
    Make<EntityPropClass>("prop");
    Make<EntityPropClass>("building");
    Make<EntityPropAnimatedClass>("animatedprop");
    Make<EntityBuildingClass>("destructablebuilding");
    Make<EntityBuildingAnimatedClass>("animatedbuilding");
    Make<EntityBuildingAnimatedArmedClass>("armedanimatedbuilding");
    Make<EntityBuildingArmedClass>("armedbuilding");
    Make<EntityBuildingArmedDynamicClass>("armedbuildingdynamic");
    Make<EntityDoorClass>("door");
    Make<EntityTrapClass>("trap");
    Make<EntitySoldierClass>("soldier");
    Make<EntityAutomekClass>("automek");
    Make<EntityWalkerClass>("walker");
    Make<EntityRollgardClass>("walkerautomek");
    Make<EntityFlyerClass>("flyer");
    Make<EntityCarrierClass>("carrier");
    Make<EntityHoverClass>("hover");
    // A second EntityHoverClass object: "hover" and "treaded" share the code but are separate
    // classes, as are "prop" and "building", or "vehiclespawn" and "vehiclepad".
    Make<EntityHoverClass>("treaded");
    Make<EntityPortableTurretClass>("portableturret");
    Make<EntityDefenseGridTurretClass>("defensegridturret");
    Make<EntitySoundStaticClass>("SoundAmbienceStatic");
    Make<EntitySoundStreamClass>("SoundAmbienceStreaming");
    Make<CommandBuildingClass>("commandpost");
    Make<CommandBuildingArmedClass>("commandarmedbuilding");
    Make<CommandBuildingAnimatedArmedClass>("commandarmedanimatedbuilding");
    Make<CommandHoverClass>("commandhover");
    Make<CommandWalkerClass>("commandwalker");
    Make<CommandFlyerClass>("commandflyer");
    Make<VehicleSpawnClass>("vehiclespawn");
    Make<VehicleSpawnClass>("vehiclepad");
    Make<PowerupStationClass>("powerupstation");
    Make<PowerupItemClass>("powerupitem");
    Make<EntityMineClass>("mine");
    Make<DustEffectClass>("dusteffect");
    Make<CloudClusterClass>("cloudcluster");
    Make<GrassPatchClass>("grasspatch");
    Make<LeafPatchClass>("leafpatch");
    Make<GodrayClass>(kGodrayLabel);
    Make<EntityLightClass>("light");
    Make<EntityHologramClass>("hologram");
    Make<RumbleEffectClass>("rumbleeffect");
    Make<EntityEffectClass>("effectprop");
    Make<AsteroidClass>("asteroid");
    Make<EntityClothClass>("cloth");
    Make<EntityRemoteTerminalClass>("remoteterminal");
    Make<FlagItemClass>("flag");
}

// Needs the same current heap as RegisterObjectClasses. ClearLevelClassLists does not undo this;
// Unload calls ClearGamePathFactories and ClearRegionFactories for that. A region factory added
// here also needs its type name in kRegionFactoryTypes, or the resource counts miss it.
void CreateLevelFactories() {
    MakeFactory<SoundStaticRegionFactory>();
    MakeFactory<SoundStreamRegionFactory>();
    MakeFactory<SoundSpaceRegionFactory>();
    MakeFactory<TriggerSoundRegionFactory>();
    MakeFactory<FoleyFXRegionFactory>();
    MakeFactory<FlyRegionManager>();
    MakeFactory<RumbleRegionManager>();
    MakeFactory<DamageRegionFactory>();
    MakeFactory<AIVisRegionManager>();
    MakeFactory<EntityFormationFactory>();
    MakeFactory<EntityPathFactory>();
    MakeFactory<EntityPath::BranchRegionFactory>();
    MakeFactory<AI::PatrolPathFactory>();
}

// Empties the lists so that they do not keep pointing at class objects in heap memory the next
// load discards. Unload calls it after deleting the ordnance and command posts, which still refer
// to their classes.
void ClearLevelClassLists() {
    ClearEntityClassList();
    UnlinkWeaponFamilyClasses();
}
