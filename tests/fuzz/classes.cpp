// Fuzz target: the class ("entc"), world ("wrld"), game-model ("gmod") and
// script ("scr_") chunk readers. Byte 0 picks the chunk kind (modulo 5, in
// that order); the other bytes are the chunk's data, wrapped into a level
// file in memory and read by the level loader. Kind 4 feeds property lines
// to the controllable-class and camera settings instead: records of a
// 32-bit little-endian hash (its low byte picking one of their hashes when
// below 0x40) and a zero-terminated text.
//
// Each input starts from root classes "fuzz_entity" (a plain entity kind),
// "fuzz_object" (a game-object kind), "commandpost", "destructablebuilding",
// "armedbuilding", "commandarmedbuilding", "animatedbuilding",
// "armedanimatedbuilding", "commandarmedanimatedbuilding",
// "armedbuildingdynamic", "hologram", "light", "powerupitem",
// "powerupstation", "mine", "trap", "portableturret", "defensegridturret", "remoteterminal", "asteroid", "prop",
// "door", "animatedprop", "effectprop", "grasspatch", "dusteffect", "cloudcluster", "godray" and "leafpatch" (every grass,
// dust and cloud class makes two objects drawn 30 frames on the null device, every god-ray class two placements whose
// sources a manager of the run's own lights and draws 30 frames; leaf-patch classes sway 60 frames, shots
// cross their patches) (the post, building, armed, animated and
// command building, hologram, light, power-up, station, mine, trap, turret and prop
// kinds, the props drawn with the game model "fz_prop_model"; mines, traps,
// turrets, terminals and asteroids step 30 frames, every door and animated prop 10 frames; after the load every post of
// the table, every armed building with its turrets and every animated
// building, destroyed half-way, runs 10 frames), "hover" (each
// hover class makes a hover that runs 10 frames), "automek" (each robot-unit class makes a unit that runs 10
// frames), "walkerautomek" (rolling robot unit classes; no units are built yet), "commandhover" and
// "commandflyer" (their classes make command vehicles as the hover and flyer runs do, with their posts) and "flyer" and "carrier"
// (each flyer or carrier class makes one that takes off and runs 10 frames), "walker" (walker classes with their
// leg pairs and animation table; each walker class makes a walker that runs 30 frames, then takes a tow cable at
// the body of a tow-attach event read from the input's bytes), "vehiclespawn" and
// "vehiclepad" (every spawn a world places runs 30 frames, making hovers of a hover class and deleting them
// again), renderer models "m_lod0", "m_lod1",
// "m_lod2", "m_lowd", effect classes "fz_spark" and "fz_smoke" for attached
// effects (every class with an attached-effect list makes two objects that
// run 30 frames under the scheduler), and empty tables; afterwards every object, class, game
// model, hint node, region, barrier, pooled name and script body it made is
// released, so inputs are independent and memory does not grow.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "Graphics/PC/RedModel.h"
#include "tests/support/TestRedModels.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/MissionSession.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/CloudClusterClass.h"
#include "Source/effects/DustEffectClass.h"
#include "Source/effects/DustEffectRenderData.h"
#include "Source/effects/EffectChunkReaders.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/GodrayClass.h"
#include "Source/effects/GodrayManager.h"
#include "Source/effects/GrassPatchClass.h"
#include "Source/effects/GrassPatchRenderable.h"
#include "Source/effects/OvEffectClass.h"
#include "tests/fuzz/FuzzRenderDevice.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/objects/CameraSettings.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityEx.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/DoorRegistry.h"
#include "Source/objects/EntityDoor.h"
#include "Source/objects/EntityPropAnimated.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/objects/PropClasses.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/EntityBuildingAnimated.h"
#include "Source/posts/EntityBuildingAnimatedArmed.h"
#include "Source/posts/EntityBuildingAnimatedClass.h"
#include "Source/posts/EntityBuildingArmed.h"
#include "Source/posts/EntityBuildingArmedDynamic.h"
#include "Source/posts/EntityBuildingArmedClass.h"
#include "Source/posts/EntityBuildingClass.h"
#include "Source/posts/EntityDefenseGridTurret.h"
#include "Source/posts/EntityMine.h"
#include "Source/posts/EntityPortableTurret.h"
#include "Source/effects/LeafPatch.h"
#include "Source/effects/LeafPatchClass.h"
#include "Source/posts/Asteroid.h"
#include "Source/posts/AsteroidClass.h"
#include "Source/posts/EntityRemoteTerminal.h"
#include "Source/posts/EntityTrap.h"
#include "Source/posts/EntityHologramClass.h"
#include "Source/posts/EntityLightClass.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/posts/PowerupItem.h"
#include "Source/posts/PowerupStation.h"
#include "Source/script/ScriptChunk.h"
#include "Source/vehicles/EntityCarrierClass.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/CommandFlyerClass.h"
#include "Source/vehicles/CommandHoverClass.h"
#include "Source/vehicles/EntityAutomek.h"
#include "Source/vehicles/EntityAutomekClass.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/EntityRollgard.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetEvents.h"
#include "Source/weapons/OrdnanceTowCable.h"
#include "base/CubicCurve.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/vehicles/VehicleSpawn.h"
#include "Source/vehicles/VehicleSpawnClass.h"
#include "Source/weapons/OrdnanceSticky.h"
#include "Source/world/RedRegionFactory.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "base/ThreadScheduler.h"

namespace {

// Everything the object kinds made for the current input.
std::vector<Entity*> s_objects;

class FuzzEntity : public EntityEx {
    SK_ENTITY_TYPE(FuzzEntity, EntityEx)

public:
    FuzzEntity(const EntityDesc& desc, EntityClass* cls) : EntityEx(desc.objectId, cls) {}
    void SetInstanceProperty(uint32_t, const char* value) override { properties += std::strlen(value) + 1; }
    void Initialize() override {}

    size_t properties = 0;
};

class FuzzEntityClass : public EntityClass {
    SK_ENTITY_TYPE(FuzzEntityClass, EntityClass)

public:
    explicit FuzzEntityClass(uint32_t labelHash) : EntityClass(labelHash) {}
    FuzzEntityClass(FuzzEntityClass* base, uint32_t typeNameHash) : EntityClass(base, typeNameHash) {}

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override {
        Entity* e = new FuzzEntity(desc, this);
        s_objects.push_back(e);
        return e;
    }
};

class FuzzObjectClass : public GameObjectClass {
public:
    explicit FuzzObjectClass(uint32_t labelHash) : GameObjectClass(labelHash) {}
    FuzzObjectClass(FuzzObjectClass* base, uint32_t typeNameHash) : GameObjectClass(base, typeNameHash) {}

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override {
        Entity* e = GameObjectClass::CreateObject(desc);
        if (e != nullptr) s_objects.push_back(e);
        return e;
    }
};

// The post, building and hologram kinds, keeping what they make for the release.
template <class Base>
class Tracked : public Base {
public:
    using Base::Base;
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return new Tracked(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override {
        Entity* e = Base::CreateObject(desc);
        if (e != nullptr) s_objects.push_back(e);
        return e;
    }
};

// Every leaf-patch class with cards sways 60 frames, and shots cross every patch.
void RunLeafPatches() {
    for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next()) {
        auto* c = static_cast<EntityClass*>(it.Get());
        if (!c->IsKindOf(LeafPatchClass::kTypeId)) continue;
        auto* leaf = static_cast<LeafPatchClass*>(c);
        for (int frame = 0; leaf->HasCards() && frame < 60; ++frame) leaf->Run(1.0f / 30.0f);
    }
    ForEachLeafPatch([](LeafPatch* p) {
        Vector3 n;
        const Vector3 at = p->GetPosition();
        p->IntersectSegment(at + Vector3(0, 1, 10), Vector3(0, 0, -1), 20.0f, &n, nullptr);
        p->IntersectSegment(at, Vector3(0, 1, 0), 0.0f, &n, nullptr);
    });
}

constexpr uint32_t kKinds[] = {ChunkTag("entc"), ChunkTag("wrld"), ChunkTag("gmod"), ChunkTag("scr_")};

void Prepare() {
    SetupLevelHeaps(false);
    static OvEffectClass s_spark(HashName("fz_spark"));
    static OvEffectClass s_smoke(HashName("fz_smoke"));
    SetupObstacles();   // barriers keep to the pool's 512
    SetupHints();       // hints to its 350
    MountedTurret::GetPool().SetCapacity(64);
    EntityMine::GetPool().SetCapacity(8);
    OrdnanceSticky::GetStickPool()->SetCapacity(8);
    EntityPortableTurret::GetPool().SetCapacity(8);
    EntityDefenseGridTurret::GetPool().SetCapacity(8);
    EntityRemoteTerminal::GetPool().SetCapacity(8);
    Asteroid::GetPool().SetCapacity(16);
    ClearModelTable();
    for (const char* name : {"m_lod0", "m_lod1", "m_lod2", "m_lowd"})
        LoadTestRedModel(name, Vector3(-1, -1, -1), Vector3(1, 1, 1));
}

// The game models the input entered: every NAME child of the chunk is a candidate.
// The game model the prop roots are drawn with (not the input's: never deleted).
GameModel s_propModel;

std::set<GameModel*> MadeGameModels(std::vector<uint8_t>& level) {
    std::set<GameModel*> found;
    FileStream stream;
    stream.OpenMemory(level.data(), static_cast<uint32_t>(level.size()));
    FileChunk root, chunk, child;
    if (!root.Open(stream, "fuzz") || !root.NextChild(chunk)) return found;
    while (chunk.NextChild(child)) {
        char name[256];
        if (child.Tag() == ChunkTag("NAME") && child.ReadString(name, sizeof name) != nullptr)
            if (GameModel* m = FindGameModel(HashName(name))) found.insert(m);
    }
    return found;
}

void Release(std::vector<uint8_t>& level) {
    ReleaseLeafPatchClasses();   // deletes the patches
    for (Entity* e : s_objects) delete e;
    s_objects.clear();
    DeleteCommandPosts();
    ResetDoorRegistry();
    OvEffectObject::DestroyAll();
    ClearLightAndHologramTables();
    std::vector<EntityClass*> classes;
    for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next())
        classes.push_back(static_cast<EntityClass*>(it.Get()));
    ClearEntityClassList();
    // Newest first, the roots last; a turret class is its owner's to delete.
    for (auto c = classes.rbegin(); c != classes.rend(); ++c)
        if (!(*c)->IsKindOf(MountedTurretClass::kTypeId)) delete *c;
    ObjectIdTable::Clear();

    for (GameModel* m : MadeGameModels(level))
        if (m != &s_propModel) delete m;
    ClearGameModelTable();

    SetWorldName(nullptr);
    SetTerrainName(nullptr);
    DeletePlainRegions();
    CleanupHints();
    CleanupObstacles();
    StringPool::Free();

    FreeAllScriptBodies();
    ClearScriptList();
}

constexpr uint32_t kPropertyHashes[] = {
    ControllableClass::kPropFlagB,          ControllableClass::kPropValueA,
    ControllableClass::kPropVectorTable1,   ControllableClass::kPropVectorTable2,
    ControllableClass::kPropVectorTable3,   ControllableClass::kPropVectorTable4,
    ControllableClass::kPropValueTable,     ControllableClass::kPropIntegerA,
    ControllableClass::kPropValueB,         ControllableClass::kPropName,
    ControllableClass::kPropFirstPersonMode, ControllableClass::kPropSecondFieldOfView,
    ControllableClass::kPropFieldOfView,    ControllableClass::kPropFirePointBone,
    ControllableClass::kPropFirePointMatrix, ControllableClass::kPropAnimationBank,
    ControllableClass::kPropAnimationBankD, ControllableClass::kPropFallMode,
    ControllableClass::kPropControlKind,    ControllableClass::kPropWeaponFlag,
    ControllableClass::kPropFlagE,          ControllableClass::kPropFlagF,
    ControllableClass::kPropAimerFlag1,     ControllableClass::kPropAimerFlag2,
    CameraSettings::kPropOffsets,           CameraSettings::kPropEyeOffset,
    CameraSettings::kPropTrackOffset,       CameraSettings::kPropStiffness,
    CameraSettings::kPropStiffnessX,        CameraSettings::kPropStiffnessY,
    CameraSettings::kPropStiffnessZ,        CameraSettings::kPropRotationStiffness,
    CameraSettings::kPropTilt,
};
constexpr uint32_t kPropertyHashCount = sizeof(kPropertyHashes) / sizeof(kPropertyHashes[0]);

// (hash, text) records through both property sets; every table index stays in range.
void FeedProperties(const uint8_t* data, size_t size) {
    ControllableClass cls;
    CameraSettings camera;
    std::vector<char> text;
    size_t at = 0;
    while (at + 4 <= size) {
        uint32_t hash = static_cast<uint32_t>(data[at]) | static_cast<uint32_t>(data[at + 1]) << 8 |
                        static_cast<uint32_t>(data[at + 2]) << 16 | static_cast<uint32_t>(data[at + 3]) << 24;
        if (hash < 0x40u) hash = kPropertyHashes[hash % kPropertyHashCount];
        at += 4;
        text.clear();
        while (at < size && data[at] != 0) text.push_back(static_cast<char>(data[at++]));
        ++at;
        text.push_back(0);
        if (!cls.SetProperty(hash, text.data(), RedModel::Find(HashName("m_lod0")))) camera.SetProperty(hash, text.data());
    }
    ControllableClass derived(&cls);
    (void)derived;
}

// Two objects of every game-object class (of "fuzz_object") with attached effects, 30 frames of the
// scheduler; then the objects go and their effect tasks end.
void RunAttachedEffects() {
    std::vector<FuzzObjectClass*> classes;
    for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next())
        if (auto* c = dynamic_cast<FuzzObjectClass*>(static_cast<EntityClass*>(it.Get())))
            if (c->GetAttachedEffectList() != nullptr) classes.push_back(c);
    if (classes.empty()) return;
    std::vector<Entity*> made;
    for (FuzzObjectClass* c : classes)
        for (int i = 0; i < 2; ++i) {
            EntityDesc desc;
            desc.placement.Row(3) = Vector3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f);
            if (Entity* e = c->CreateObject(desc)) made.push_back(e);
        }
    for (int frame = 0; frame < 30; ++frame) RunThreadSchedules(true, false, 1.0f / 30.0f);
    for (Entity* e : made) {
        auto at = std::find(s_objects.begin(), s_objects.end(), e);
        if (at != s_objects.end()) s_objects.erase(at);
        delete e;
    }
    RunThreadSchedules(true, false, 1.0f / 30.0f);   // the stale owners end their tasks
    ClearAllThreadSchedules();
    OvEffectObject::DestroyAll();
}

// A hover of every hover class the input made, 10 frames each (its own steps; no scheduler).
void RunHovers() {
    std::vector<EntityHoverClass*> classes;
    for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next()) {
        auto* c = static_cast<EntityClass*>(it.Get());
        if (c->IsKindOf(EntityHoverClass::kTypeId) && c->GetBaseClass() != nullptr) classes.push_back(static_cast<EntityHoverClass*>(c));
    }
    for (EntityHoverClass* c : classes) {
        EntityDesc desc;
        desc.placement.Row(3) = Vector3(0.0f, 4.0f, 0.0f);
        auto* hover = static_cast<EntityHover*>(c->CreateObject(desc));
        if (hover == nullptr) continue;
        hover->StopThreads();
        hover->Initialize();
        for (int frame = 0; frame < 10; ++frame) {
            if (!hover->Run(1.0f / 30.0f)) break;
            hover->UpdateAfterCollision(1.0f / 30.0f);
        }
        delete hover;
    }
}

// A robot unit of every robot-unit class the input made, 10 frames each (its own steps; no scheduler).
void RunAutomeks() {
    std::vector<EntityAutomekClass*> classes;
    for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next()) {
        auto* c = static_cast<EntityClass*>(it.Get());
        if (c->IsKindOf(EntityAutomekClass::kTypeId) && c->GetBaseClass() != nullptr) classes.push_back(static_cast<EntityAutomekClass*>(c));
    }
    for (EntityAutomekClass* c : classes) {
        EntityDesc desc;
        desc.placement.Row(3) = Vector3(0.0f, 4.0f, 0.0f);
        auto* unit = static_cast<EntityAutomek*>(c->CreateObject(desc));
        if (unit == nullptr) continue;
        unit->StopThreads();
        unit->Initialize();
        bool running = true;
        for (int frame = 0; frame < 10 && running; ++frame) {
            running = unit->Update(1.0f / 30.0f);
            unit->UpdateAfterCollision(1.0f / 30.0f);
        }
        delete unit;
    }
}

// A rolling robot unit of every rolling-unit class the input made: 10 frames walking (its own steps, its footsteps,
// ground sampling and pose; no scheduler), then folded and rolling.
void RunRollgards() {
    std::vector<EntityRollgardClass*> classes;
    for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next()) {
        auto* c = static_cast<EntityClass*>(it.Get());
        if (c->IsKindOf(EntityRollgardClass::kTypeId) && c->GetBaseClass() != nullptr) classes.push_back(static_cast<EntityRollgardClass*>(c));
    }
    for (EntityRollgardClass* c : classes) {
        EntityDesc desc;
        desc.placement.Row(3) = Vector3(0.0f, 1.0f, 0.0f);
        auto* unit = static_cast<EntityRollgard*>(c->CreateObject(desc));
        if (unit == nullptr) continue;
        unit->StopThreads();
        unit->Initialize();
        bool running = true;
        for (int frame = 0; frame < 20 && running; ++frame) {
            if (frame == 10) unit->SetMoveCommand(EntityRollgard::kCommandFold);
            unit->SetMoveAxes(0.3f, 1.0f);
            running = unit->Update(1.0f / 30.0f);
            unit->UpdateAfterCollision(1.0f / 30.0f);
            unit->SampleGround(1.0f / 30.0f);
            unit->UpdatePose();
        }
        delete unit;
    }
}

// A flyer (or carrier) of every flyer class the input made: it takes off and runs 10 frames (its own steps).
void RunFlyers() {
    std::vector<EntityFlyerClass*> classes;
    for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next()) {
        auto* c = static_cast<EntityClass*>(it.Get());
        if (c->IsKindOf(EntityFlyerClass::kTypeId) && c->GetBaseClass() != nullptr) classes.push_back(static_cast<EntityFlyerClass*>(c));
    }
    for (EntityFlyerClass* c : classes) {
        EntityDesc desc;
        desc.placement.Row(3) = Vector3(0.0f, 4.0f, 0.0f);
        auto* flyer = static_cast<EntityFlyer*>(c->CreateObject(desc));
        if (flyer == nullptr) continue;
        flyer->StopThreads();
        flyer->Initialize();
        flyer->TakeOff();
        for (int frame = 0; frame < 10; ++frame) {
            if (!flyer->Run(1.0f / 30.0f)) break;
            flyer->GetPostCollision().Run(1.0f / 30.0f);
        }
        delete flyer;
    }
}

// A tow cable stuck to the walker as a tow-attach event read from the input's bytes says (any body index, the
// walker as target, else nothing it names), stepped 20 frames with the walker's wrap rules, then deleted.
void TowWalker(EntityWalker* walker, const uint8_t* data, size_t size) {
    BitStream bits;
    bits.BeginWrite();
    bits.WriteBytes(data, static_cast<int>(size < 64 ? size : 64));
    bits.EndWrite();
    bits.BeginRead();
    NetEvent e;
    const bool read = ReadNetEventPayload(bits, kNetEventTowAttach, &e);
    bits.FreePackets();
    if (!read) return;
    OrdnanceTowCableClass cls(HashName("towcable"));
    OrdnanceDesc desc;
    desc.position = e.position;
    desc.direction = e.direction;
    auto* cable = new (std::nothrow) OrdnanceTowCable(&cls, desc);
    if (cable == nullptr) return;
    if (cable->AttachTo(walker, static_cast<int32_t>(e.attachPoint), e.position))
        for (int frame = 0; frame < 20; ++frame) {
            if (!cable->Run(1.0f / 30.0f)) break;
            CubicCurve spans[OrdnanceTowCable::kMaxWrapPoints];
            float fade = 0.0f;
            (void)cable->SpanCurves(spans, &fade);
        }
    delete cable;
}

// A walker of every walker class the input made, 30 frames each (its own steps: seat, then physics), walking and
// turning, the last ten dying, with a tow cable stuck where the input's bytes say.
void RunWalkers(const uint8_t* data, size_t size) {
    std::vector<EntityWalkerClass*> classes;
    for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next()) {
        auto* c = static_cast<EntityClass*>(it.Get());
        if (c->IsKindOf(EntityWalkerClass::kTypeId) && c->GetBaseClass() != nullptr) classes.push_back(static_cast<EntityWalkerClass*>(c));
    }
    for (EntityWalkerClass* c : classes) {
        EntityDesc desc;
        desc.placement.Row(3) = Vector3(0.0f, 2.0f, 0.0f);
        auto* walker = static_cast<EntityWalker*>(c->CreateObject(desc));
        if (walker == nullptr) continue;
        walker->StopThreads();
        walker->Initialize();
        for (int frame = 0; frame < 30; ++frame) {
            walker->SetMoveAxes(frame < 15 ? 0.0f : 1.0f, frame < 10 ? 1.0f : -0.5f);
            walker->SetLookInput(0.5f, -0.5f);
            if (frame == 20) walker->SetHealth(0.0f, false);
            if (!walker->Run(1.0f / 30.0f)) break;
            walker->PhysicsStep(1.0f / 30.0f);
            (void)walker->GetTowCableWrapState(frame, frame - 1, 0);
        }
        TowWalker(walker, data, size);
        delete walker;
    }
}

// Every vehicle spawn the world placed: 30 frames each, then the vehicles they made are deleted.
void RunVehicleSpawns() {
    std::vector<VehicleSpawn*> spawns;
    for (Entity* e : s_objects)
        if (e->IsKindOf(VehicleSpawn::kTypeId)) spawns.push_back(static_cast<VehicleSpawn*>(e));
    for (VehicleSpawn* s : spawns) {
        for (int frame = 0; frame < 30; ++frame) s->Run(1.0f / 30.0f);
        std::vector<GameObject*> made;
        for (int i = 0; i < s->GetTrackerCount(); ++i)
            if (GameObject* v = s->GetTrackedVehicle(i)) made.push_back(v);
        for (GameObject* v : made) delete v;
        s->Run(1.0f / 30.0f);   // the trackers of the gone vehicles are dropped
    }
    ClearVehicleSpawns();
}

// Every grass, dust and cloud-cluster class makes two objects, which are drawn 30 frames from a camera looking
// at them while the classes' tasks step.
void RunEnvironmentPatches() {
    std::vector<EntityClass*> classes;
    for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next()) {
        auto* c = static_cast<EntityClass*>(it.Get());
        if (c->GetBaseClass() == nullptr) continue;   // the roots of every input
        if (c->IsKindOf(GrassPatchClass::kTypeId) || c->IsKindOf(DustEffectClass::kTypeId) ||
            c->IsKindOf(CloudClusterClass::kTypeId))
            classes.push_back(c);
    }
    if (classes.empty()) return;
    EnsureFuzzRenderDevice();
    static RedCamera s_camera;
    Matrix4 eye = Matrix4::Identity();
    eye.Row(3) = Vector3(0.0f, 5.0f, 40.0f);
    s_camera.SetMatrix(eye);
    s_camera.SetProjection(1.0f, 1000.0f, 1.2f, 0.75f);
    SetCurrentCamera(&s_camera);
    std::vector<std::pair<EntityClass*, Matrix4>> placed;
    for (EntityClass* c : classes)
        for (int i = 0; i < 2; ++i) {
            EntityDesc desc;
            desc.placement.Row(3) = Vector3(10.0f * i, 0.0f, -10.0f * i);
            if (c->CreateObject(desc) != nullptr) placed.push_back({c, desc.placement});
        }
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (int frame = 0; frame < 30; ++frame) {
        BeginScene();
        for (EntityClass* c : classes) {
            if (c->IsKindOf(GrassPatchClass::kTypeId)) {
                auto* g = static_cast<GrassPatchClass*>(c);
                g->Run(1.0f / 30.0f);
                if (g->GetRenderable() != nullptr) g->GetRenderable()->Render(frame % 2 ? 0x200000u : 0u);
            } else if (c->IsKindOf(DustEffectClass::kTypeId)) {
                auto* d = static_cast<DustEffectClass*>(c);
                if (d->GetParticles() != nullptr) d->Run(1.0f / 30.0f);
                if (d->GetRenderData() != nullptr) d->GetRenderData()->Render(0);
            }
        }
        for (const auto& [c, m] : placed) {
            if (c->IsKindOf(GrassPatchClass::kTypeId))
                RenderGrassPatch(static_cast<GrassPatchClass*>(c), 100.0f, m, white, frame % 2 ? 0x200000u : 0u);
            else if (c->IsKindOf(DustEffectClass::kTypeId))
                DrawDust(static_cast<DustEffectClass*>(c), 0.5f, m);
            else
                DrawCloudCluster(*static_cast<CloudClusterClass*>(c), m.Row(3), 7u);
        }
        FlushDrawQueues();
        EndScene();
    }
    SetCurrentCamera(nullptr);
    DestroyGrassPatches();
    DestroyDustEffects();
}

// Every god-ray class is placed twice under a manager of the run's own (room for 16 sources and 4 rays), which
// updates and draws 30 frames of a tenth of a second from a camera looking at the placements (rays light from 2 s).
void RunGodrays() {
    std::vector<GodrayClass*> classes;
    for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next()) {
        auto* c = static_cast<EntityClass*>(it.Get());
        if (c->GetBaseClass() == nullptr) continue;
        if (auto* g = dynamic_cast<GodrayClass*>(c)) classes.push_back(g);
    }
    if (classes.empty()) return;
    EnsureFuzzRenderDevice();
    CreateGodrayManager();
    GodrayManager* manager = GodrayManager::Get();
    if (manager == nullptr) return;
    manager->OnLevelLoaded();
    {
        using V = ChunkWriter::Value;
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName("fz_rays"));
        w.Property(HashName("effect"), {V("Godray")});
        w.Begin("SCOP");
        w.Property(0x74E6240Du, {V(16.0f)});   // sources
        w.Property(0xD760C55Du, {V(4.0f)});    // rays at once
        w.Property(HashName("enable"), {V(1.0f)});
        w.End();
        w.End();
        w.End();
        std::vector<uint8_t> bytes = w.Bytes();
        FileStream stream;
        stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
        FileChunk root, child;
        if (root.Open(stream, "fuzz") && root.NextChild(child)) ReadEffectChunk(child);
    }
    static RedCamera s_camera;
    Matrix4 eye = Matrix4::Identity();
    eye.Row(3) = Vector3(0.0f, 5.0f, 40.0f);
    s_camera.SetMatrix(eye);
    s_camera.SetProjection(1.0f, 1000.0f, 1.2f, 0.75f);
    SetCurrentCamera(&s_camera);
    const RedCamera* views[1] = {&s_camera};
    GodrayManager::SetViewCameras(views, 1);
    for (GodrayClass* c : classes)
        for (int i = 0; i < 2; ++i) {
            EntityDesc desc;
            desc.placement.Row(3) = Vector3(10.0f * i, 12.0f, -10.0f * i);
            c->CreateObject(desc);   // sources only: no object
        }
    for (int frame = 0; frame < 30; ++frame) {
        manager->Update(0.1f);
        BeginScene();
        manager->Render(0);
        FlushDrawQueues();
        EndScene();
    }
    GodrayManager::SetViewCameras(nullptr, 0);
    SetCurrentCamera(nullptr);
    manager->OnLevelUnloaded();
    DestroyGodrayManager();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool prepared = (Prepare(), true);
    (void)prepared;
    if (size < 1 || size > (1u << 20)) return 0;

    if (data[0] % 5 == 4) {
        FeedProperties(data + 1, size - 1);
        return 0;
    }
    // Root "ucfb" around one chunk of the chosen kind holding the rest of the input.
    ChunkWriter writer;
    writer.Begin("ucfb").Chunk(kKinds[data[0] % 5], data + 1, size - 1).End();
    std::vector<uint8_t> level = writer.Bytes();

    ClearEntityClassList();
    ObjectIdTable::Clear();
    ClearGameModelTable();
    StringPool::Reset();
    EntityGeometryClass::ResetCurrentChunkIndex();
    new FuzzEntityClass(HashName("fuzz_entity"));
    new FuzzObjectClass(HashName("fuzz_object"));
    new Tracked<CommandBuildingClass>(HashName("commandpost"));
    new Tracked<EntityBuildingClass>(HashName("destructablebuilding"));
    new Tracked<EntityBuildingArmedClass>(HashName("armedbuilding"));
    new Tracked<CommandBuildingArmedClass>(HashName("commandarmedbuilding"));
    new Tracked<EntityBuildingAnimatedClass>(HashName("animatedbuilding"));
    new Tracked<EntityBuildingAnimatedArmedClass>(HashName("armedanimatedbuilding"));
    new Tracked<CommandBuildingAnimatedArmedClass>(HashName("commandarmedanimatedbuilding"));
    new Tracked<EntityBuildingArmedDynamicClass>(HashName("armedbuildingdynamic"));
    new Tracked<EntityHologramClass>(HashName("hologram"));
    new Tracked<EntityLightClass>(HashName("light"));
    new Tracked<PowerupItemClass>(HashName("powerupitem"));
    new Tracked<PowerupStationClass>(HashName("powerupstation"));
    new Tracked<EntityMineClass>(HashName("mine"));
    new Tracked<EntityTrapClass>(HashName("trap"));
    new Tracked<EntityPortableTurretClass>(HashName("portableturret"));
    new Tracked<EntityDefenseGridTurretClass>(HashName("defensegridturret"));
    new Tracked<EntityRemoteTerminalClass>(HashName("remoteterminal"));
    new Tracked<AsteroidClass>(HashName("asteroid"));
    new LeafPatchClass(HashName("leafpatch"));
    new EntityHoverClass(HashName("hover"));
    new EntityAutomekClass(HashName("automek"));
    new EntityRollgardClass(HashName("walkerautomek"));
    new CommandHoverClass(HashName("commandhover"));
    new CommandFlyerClass(HashName("commandflyer"));
    new EntityFlyerClass(HashName("flyer"));
    new EntityCarrierClass(HashName("carrier"));
    new EntityWalkerClass(HashName("walker"));
    new Tracked<VehicleSpawnClass>(HashName("vehiclespawn"));
    new Tracked<VehicleSpawnClass>(HashName("vehiclepad"));
    // The prop kinds, their roots drawn with "fz_prop_model" so that a world's instances stand.
    s_propModel.name = HashName("fz_prop_model");
    s_propModel.firstModel = RedModel::Find(HashName("m_lod0"));
    AddGameModel(&s_propModel);
    for (EntityPropClass* c : {static_cast<EntityPropClass*>(new Tracked<EntityPropClass>(HashName("prop"))),
                               static_cast<EntityPropClass*>(new Tracked<EntityDoorClass>(HashName("door"))),
                               static_cast<EntityPropClass*>(new Tracked<EntityPropAnimatedClass>(HashName("animatedprop")))})
        c->SetProperty(EntityPropClass::kPropModel, "fz_prop_model");
    new Tracked<EntityEffectClass>(HashName("effectprop"));
    new Tracked<GrassPatchClass>(HashName("grasspatch"));
    new Tracked<DustEffectClass>(HashName("dusteffect"));
    new Tracked<CloudClusterClass>(HashName("cloudcluster"));
    new Tracked<GodrayClass>(HashName("godray"));
    ResetDoorRegistry();
    InitCommandPostTables();

    {
        FileStream stream;
        stream.OpenMemory(level.data(), static_cast<uint32_t>(level.size()));
        ReadLevelStream(stream);
    }
    for (int32_t slot = 0; slot < CommandPost::kMaxPosts; ++slot)
        if (CommandPost* post = CommandPost::Get(slot))
            for (int frame = 0; frame < 10; ++frame) post->Run(1.0f / 30.0f);
    RunHovers();
    RunAutomeks();
    RunRollgards();
    RunAttachedEffects();
    RunFlyers();
    RunWalkers(data, size);
    RunVehicleSpawns();
    RunEnvironmentPatches();
    RunGodrays();
    RunLeafPatches();
    for (Entity* e : s_objects) {
        // Mines, traps, turrets, terminals and asteroids step 30 frames (a false step ends an object's run; the release deletes it).
        Thread* task = dynamic_cast<EntityMine*>(e);
        if (task == nullptr) task = dynamic_cast<EntityTrap*>(e);
        if (task == nullptr) task = dynamic_cast<EntityPortableTurret*>(e);
        if (task == nullptr) task = dynamic_cast<EntityDefenseGridTurret*>(e);
        if (task == nullptr) task = dynamic_cast<EntityRemoteTerminal*>(e);
        if (task == nullptr) task = dynamic_cast<Asteroid*>(e);
        for (int frame = 0; task != nullptr && frame < 30; ++frame)
            if (!task->Run(1.0f / 30.0f)) break;
        if (auto* armed = dynamic_cast<EntityBuildingArmed*>(e))
            for (int frame = 0; frame < 10; ++frame) {
                armed->Run(1.0f / 30.0f);
                for (int i = 0; i < armed->GetTurretCount(); ++i) armed->GetTurret(i)->Run(1.0f / 30.0f);
            }
        if (auto* door = dynamic_cast<EntityDoor*>(e))
            for (int frame = 0; frame < 10; ++frame) door->Run(1.0f / 30.0f);
        if (auto* prop = dynamic_cast<EntityPropAnimated*>(e))
            for (int frame = 0; frame < 10; ++frame) prop->Run(1.0f / 30.0f);
        if (auto* animated = dynamic_cast<EntityBuildingAnimated*>(e)) {
            auto* armed = dynamic_cast<EntityBuildingAnimatedArmed*>(e);
            for (int frame = 0; frame < 10; ++frame) {
                if (frame == 5) animated->OnDestroyed();   // the destruction animation and its effects
                if (!animated->Run(1.0f / 30.0f)) break;
                for (int i = 0; armed != nullptr && i < armed->GetTurretCount(); ++i) armed->GetTurret(i)->Run(1.0f / 30.0f);
            }
        }
    }
    Release(level);
    return 0;
}
