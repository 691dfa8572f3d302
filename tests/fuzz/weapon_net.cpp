// Fuzz target: the replicated state of weapons. The input's bytes are a bit
// stream read by ReadNetState of a base weapon, of two cannons (one with
// heat, zoom, an alternate ordnance, wind-up and charge; one at the root's
// defaults, whose recoil range is empty) and of a charged hand grenade that
// throws bouncing grenades, of a laser beaming bullets and of a continuous
// area-effect weapon, and of a hover's cannon on two stacked mounts (its
// aimer's place in the chain), and of a melee weapon whose combo has three
// states (a combo index, blade masks and nibbles read from the input, out of
// range ones refused), of a missile launcher with a lock time (its lock bit)
// and of a grappling-hook weapon firing hooks, of a charged dispenser keeping a capped list, of a remote (an
// arbitrary view slot of its remote object, which names none here), of a disguise and of a cloak; byte 0
// also sets the fire button word. Each weapon then runs a few frames through the scheduler, firing
// into a small world, and writes its state again.
//
// Each input starts from fresh weapons; every weapon, shot, counter and
// heat bar it made is released afterwards, so inputs are independent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionManager.h"
#include "Source/core/LevelLoader.h"
#include "Source/soldier/Combo.h"
#include "Source/soldier/ComboBuilder.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/weapons/OrdnanceKindClasses.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponAreaEffect.h"
#include "Source/weapons/WeaponCannonClass.h"
#include "Source/weapons/WeaponDisguise.h"
#include "Source/weapons/WeaponDispenser.h"
#include "Source/weapons/WeaponInvisibility.h"
#include "Source/weapons/WeaponRemote.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponGrapplingHook.h"
#include "Source/weapons/WeaponGrenade.h"
#include "Source/weapons/WeaponKindClasses.h"
#include "Source/weapons/WeaponLaser.h"
#include "Source/weapons/WeaponLauncher.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/WeaponMelee.h"
#include "Source/weapons/WeaponMeleeClass.h"
#include "Source/weapons/WeaponNetBits.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "base/ThreadScheduler.h"

namespace {

class FuzzAimer : public Aimer {
public:
    FuzzAimer() : Aimer(nullptr, nullptr, nullptr, nullptr, nullptr) { SetAimPoints(Vector3(0, 1, 0), Vector3(0, 0, 1)); }
    bool Run(float) override { return true; }
};

struct World {
    OrdnanceBulletClass* round = nullptr;
    WeaponClass* plain = nullptr;
    WeaponCannonClass* full = nullptr;
    WeaponCannonClass* bare = nullptr;
    OrdnanceGrenadeClass* frag = nullptr;
    WeaponGrenadeClass* grenade = nullptr;
    WeaponLaserClass* laser = nullptr;
    WeaponAreaEffectClass* area = nullptr;
    EntityHoverClass* hoverRoot = nullptr;
    EntityHoverClass* hover = nullptr;
    WeaponMeleeClass* melee = nullptr;
    OrdnanceMissileClass* missile = nullptr;
    WeaponLauncherClass* launcher = nullptr;
    OrdnanceGrapplingHookClass* hook = nullptr;
    WeaponGrapplingHookClass* grapple = nullptr;
    WeaponDispenserClass* dispenser = nullptr;
    WeaponRemoteClass* remote = nullptr;
    WeaponDisguiseClass* disguise = nullptr;
    WeaponInvisibilityClass* cloak = nullptr;
    FuzzAimer aimer;
};

World* s_world = nullptr;

void Prepare() {
    SetupLevelHeaps(false);
    CreateCollisionManager(Vector3(-128, -64, -128), Vector3(128, 64, 128));
    s_world = new World;
    s_world->round = new OrdnanceBulletClass(HashName("fuzz_round"));
    s_world->round->SetProperty(HashName("damage"), "10");
    s_world->plain = new WeaponClass(HashName("fuzz_plain"));
    s_world->plain->heatPerShot = 0.1f;
    s_world->full = new WeaponCannonClass(HashName("fuzz_full"));
    WeaponCannonClass* c = s_world->full;
    c->ordnanceClass = s_world->round;
    c->altOrdnanceClass = s_world->round;
    const struct {
        uint32_t key;
        const char* value;
    } props[] = {{WeaponCannonClass::kPropShotInterval, "0.05 0.2"}, {WeaponCannonClass::kPropSalvoCount, "3"},
                 {WeaponCannonClass::kPropShotsPerStep, "2"},         {WeaponCannonClass::kPropStepDelay, "0.01 0.02"},
                 {WeaponCannonClass::kPropWindUpTime, "0.3"},         {WeaponCannonClass::kPropWindDownTime, "0.5"},
                 {WeaponCannonClass::kPropChargeTime, "1"},            {WeaponCannonClass::kPropSpreadCap, "4"},
                 {WeaponCannonClass::kPropSpreadFloor, "1"},           {WeaponCannonClass::kPropAltOrdnanceEvery, "3"},
                 {WeaponCannonClass::kPropPatternCount, "2"},          {WeaponCannonClass::kPropPatternPair, "1 2"},
                 {HashName("HeatPerShot"), "0.2"},                     {HashName("RoundsPerClip"), "20"},
                 {WeaponClass::kPropZoomMin, "1"},                     {HashName("ZoomMax"), "4"},
                 {HashName("ZoomRate"), "1"}};
    for (const auto& p : props) c->SetProperty(p.key, p.value);
    c->Finish();
    s_world->bare = new WeaponCannonClass(HashName("fuzz_bare"));
    s_world->bare->ordnanceClass = s_world->round;
    s_world->frag = new OrdnanceGrenadeClass(HashName("fuzz_frag"));
    s_world->frag->SetProperty(OrdnanceBulletClass::kPropSpeed, "12");
    s_world->grenade = new WeaponGrenadeClass(HashName("fuzz_grenade"));
    s_world->grenade->ordnanceClass = s_world->frag;
    s_world->grenade->SetProperty(WeaponGrenadeClass::kPropChargeTime, "1");
    s_world->grenade->SetProperty(HashName("RoundsPerClip"), "2");
    s_world->grenade->Finish();
    s_world->laser = new WeaponLaserClass(HashName("fuzz_laser"));
    s_world->laser->ordnanceClass = s_world->round;
    s_world->laser->SetProperty(WeaponLaserClass::kPropCycleTime, "0.1");
    s_world->laser->SetProperty(WeaponLaserClass::kPropBeamTime, "0.2");
    s_world->laser->SetProperty(HashName("RoundsPerClip"), "3");
    s_world->laser->Finish();
    s_world->area = new WeaponAreaEffectClass(HashName("fuzz_area"));
    s_world->area->fireKind = WeaponAreaEffectClassData::kContinuous;
    s_world->area->SetProperty(WeaponAreaEffectClass::kPropDamage, "10");
    s_world->area->SetProperty(WeaponAreaEffectClass::kPropPushStrength, "2");
    s_world->area->Finish();
    s_world->hoverRoot = new EntityHoverClass(HashName("hover"));
    s_world->hover = static_cast<EntityHoverClass*>(s_world->hoverRoot->CreateDerivedClass(HashName("fuzz_hover")));
    s_world->hover->weaponClasses[0] = s_world->full;
    s_world->hover->weaponCount = 1;
    s_world->hover->SetProperty(0x665D96EAu, "");   // a second mount stacked on the first
    // The melee weapon: idle, a swing with one attack and a guard, one blade.
    WeaponMelee::SetupTrails();
    s_world->melee = new WeaponMeleeClass(HashName("fuzz_melee"));
    s_world->melee->SetProperty(WeaponMeleeClass::kPropBlade, "fuzz_hand 0 0 1");
    s_world->melee->SetProperty(WeaponMeleeClass::kPropTexture, "fuzz_blade");
    if (Combo* combo = ComboBuilder::Create(HashName("fuzz_combo"))) {
        ComboBuilder::AddState(*combo, HashName("IDLE"), 1, 0);
        const int32_t swing = ComboBuilder::AddState(*combo, HashName("SWING"), 1, 1);
        const int32_t guard = ComboBuilder::AddState(*combo, HashName("GUARD"), 1, 0);
        ComboBuilder::AddAttack(*combo, swing);
        ComboBuilder::SetDuration(*ComboBuilder::GetState(*combo, swing), 0.3f);
        ComboBuilder::AddTransition(*combo, swing, guard);
        ComboBuilder::AddTransition(*combo, guard, 0);
        if (Combo::Deflect* d = ComboBuilder::EnsureDeflect(*combo, guard)) ComboBuilder::AddDeflectEntry(*d, 1, 1);
        s_world->melee->classCombo = combo;
    }
    s_world->missile = new OrdnanceMissileClass(HashName("fuzz_missile"));
    s_world->launcher = new WeaponLauncherClass(HashName("fuzz_launcher"));
    s_world->launcher->ordnanceClass = s_world->missile;
    s_world->launcher->firesMissiles = 1;
    s_world->launcher->SetProperty(WeaponLauncherClass::kPropLockTime, "0.5");
    s_world->launcher->Finish();
    s_world->hook = new OrdnanceGrapplingHookClass(HashName("fuzz_hook"));
    s_world->grapple = new WeaponGrapplingHookClass(HashName("fuzz_grapple"));
    s_world->grapple->ordnanceClass = s_world->hook;
    s_world->grapple->Finish();
    GameObjectClass* thrown = new GameObjectClass(HashName("fuzz_thrown"));
    s_world->dispenser = new WeaponDispenserClass(HashName("fuzz_dispenser"));
    s_world->dispenser->SetProperty(WeaponDispenserClass::kPropChargeTime, "1");
    s_world->dispenser->SetProperty(WeaponDispenserClass::kPropMaxCount, "1000000000");
    s_world->dispenser->dispensedClass = thrown;
    s_world->dispenser->Finish();
    s_world->remote = new WeaponRemoteClass(HashName("fuzz_remote"));
    s_world->remote->SetProperty(WeaponDispenserClass::kPropMaxCount, "1");
    s_world->remote->dispensedClass = thrown;
    s_world->remote->Finish();
    s_world->disguise = new WeaponDisguiseClass(HashName("fuzz_disguise"));
    s_world->cloak = new WeaponInvisibilityClass(HashName("fuzz_cloak"));
    s_world->cloak->SetProperty(WeaponInvisibilityClass::kPropCloakMode, "hold");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (Prepare(), true);
    (void)prepared;
    if (size < 1 || size > 4096) return 0;
    uint32_t fire = data[0] & 0x1Fu;
    std::vector<Weapon*> weapons;
    for (WeaponClass* c : {s_world->plain, static_cast<WeaponClass*>(s_world->full), static_cast<WeaponClass*>(s_world->bare),
                           static_cast<WeaponClass*>(s_world->grenade), static_cast<WeaponClass*>(s_world->laser),
                           static_cast<WeaponClass*>(s_world->area), static_cast<WeaponClass*>(s_world->melee),
                           static_cast<WeaponClass*>(s_world->launcher), static_cast<WeaponClass*>(s_world->grapple),
                           static_cast<WeaponClass*>(s_world->dispenser), static_cast<WeaponClass*>(s_world->remote),
                           static_cast<WeaponClass*>(s_world->disguise), static_cast<WeaponClass*>(s_world->cloak)}) {
        WeaponDesc d;
        d.aimer = &s_world->aimer;
        d.fireButton = &fire;
        d.clipCount = 1 + (data[0] >> 5);
        if (Weapon* w = c->CreateWeapon(d)) weapons.push_back(w);
    }
    EntityHover* hover = EntityHover::Create(s_world->hover, EntityDesc());
    Weapon* hoverGun = hover != nullptr ? hover->GetWeapon(0) : nullptr;
    if (hover != nullptr) hover->StopThreads();
    if (hoverGun != nullptr) {
        MemoryNetBits bits(data + 1, size - 1);
        hoverGun->Select(0, true);
        hoverGun->ReadNetState(bits);
    }
    for (Weapon* w : weapons) {
        MemoryNetBits bits(data + 1, size - 1);
        w->Select(0, true);
        if (w->ReadNetState(bits)) (void)w->GetTimer();
    }
    for (int frame = 0; frame < 4; ++frame) RunThreadSchedules(false, false, frame == 3 ? 0.5f : 1.0f / 30.0f);
    for (Weapon* w : weapons) {
        MemoryNetBits out;
        w->WriteNetState(out);
        delete w;
    }
    if (hoverGun != nullptr) {
        MemoryNetBits out;
        hoverGun->WriteNetState(out);
    }
    delete hover;
    DeleteAllOrdnance();
    for (const char* pool : {"Weapon", "AmmoCounter", "EnergyBar", "Ordnance"})
        if (MemoryPool* p = MemoryPool::Find(pool); p != nullptr && p->GetInUse() == 0) p->Release();
    return 0;
}
