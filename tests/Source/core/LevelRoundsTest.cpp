// Repeated loads and unloads of the sample mission: what a level made goes
// with it. Its objects leave the live-handle and live-entity tables (their
// destructors never run: the per-load heaps are laid out anew), and the
// collision tables, the regions and the paths are empty after every unload.
// Its props are built anew each round and leave no cluster, solid rock or
// instance behind. Its soldiers, played for a few seconds each round, leave
// the visibility table, the map targets, the net objects, the schedules and their pool.
// What the loaded mission shows: its buildings stand in the scene, the view
// before the first spawn is the script's last camera shot, the rifle's bolt
// finds its textures, a grenade into the pond splashes and the barrel's blast
// lights the ground. The flag mission's flags stand home with their
// banners, and the local player takes the enemy flag by walking onto it.
#include <gtest/gtest.h>

#include "Graphics/scene/Reflections.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/WaterRender.h"
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/KtlHandleRef.h"
#include "base/KtlHandled.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/ThreadSchedule.h"
#include "base/ThreadScheduler.h"
#include "Graphics/scene/pvs/Manager.h"
#include "platform/win32/Win32Files.h"
#include "Source/ai/BaseHint.h"
#include "Source/ai/PatrolPath.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "Source/collision/CollisionQueries.h"
#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/WaterData.h"
#include "Source/control/CameraManager.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/GameState.h"
#include "Source/core/Mission.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/StaticRegistration.h"
#include "Source/effects/LightFlash.h"
#include "Source/gamesound/EntitySoundStatic.h"
#include "Source/gamesound/FoleyFX.h"
#include "Source/gamesound/FoleyFXGroup.h"
#include "Source/gamesound/VehicleEngine.h"
#include "Source/gamesound/VehicleEngineClass.h"
#include "Source/effects/WaterEffect.h"
#include "Source/effects/DecalClass.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/ShieldEffect.h"
#include "Source/effects/ShieldEffectManager.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/hud/ElementMap.h"
#include "Source/hud/HudMapServices.h"
#include "Source/hud/TargetTracker.h"
#include "Source/net/NetObjectList.h"
#include "Source/objects/Character.h"
#include "Source/objects/EntityCloth.h"
#include "Source/objects/DoorRegistry.h"
#include "Source/objects/EntityDoor.h"
#include "Source/objects/EntityProp.h"
#include "Graphics/scene/pvs/Portal.h"
#include "Source/objects/Controllable.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/EntityItem.h"
#include "Source/posts/EntityMine.h"
#include "Source/posts/EntityTrap.h"
#include "Source/posts/FlagItem.h"
#include "Source/objects/Team.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/LiveEntityTable.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/OrdnanceLaser.h"
#include "Source/weapons/WeaponClasses.h"
#include "Source/weapons/WeaponPools.h"
#include "Source/world/EntityPath.h"
#include "Source/world/FlyRegionManager.h"
#include "Source/world/TriggerSoundGroup.h"
#include "Source/world/TriggerSoundRegion.h"
#include "Source/world/PropCluster.h"
#include "Source/world/PropGenerator.h"
#include "Source/world/PropObjectMesh.h"
#include "Source/world/RedPath.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/TerrainHeightField.h"
#include "sound/SoundFileThread.h"
#include "support/PropLookupWalk.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The game's objects live in the per-load heaps and go with them; this test
// program has no heap-backed operator new, so its levels' objects would be
// reported as leaks once the registries forget them.
struct LevelObjectsAreNotLeaks {
#if defined(__SANITIZE_ADDRESS__)
    LevelObjectsAreNotLeaks() { __lsan_disable(); }
    ~LevelObjectsAreNotLeaks() { __lsan_enable(); }
#endif
};

constexpr const char* kObjects[] = {"bunker1", "generator1", "barrel1", "barrel2"};

struct Kept {
    KtlHandleRef<GameObject> ref;
    const void* address;
    int32_t id;
};

// Five seconds at 30 frames a second: every character has spawned (the local
// player after the spawn delay) and the script's victim has died.
constexpr int kPlayFrames = 150;

// The registries a soldier enters, and the tasks of the main schedules.
struct Tables {
    uint32_t soldiers = 0;
    uint32_t mapTargets = 0;
    int displayables = 0;
    int netObjects = 0;
    uint32_t tasks = 0;
    // Soldiers riding in a vehicle (not map targets while they ride): when bots board depends on the handle
    // ids of the vehicles, which grow from round to round.
    uint32_t riders = 0;
    static Tables Now() {
        uint32_t riders = 0;
        for (int32_t i = 0; i < Character::GetCount(); ++i)
            if (const Character* c = GetCharacter(i); c != nullptr && c->GetUnit() != nullptr && c->GetVehicle() != nullptr)
                ++riders;
        return {EntitySoldier::GetPoolInUse(), GetMapTargetCount(), pvs::GetManager()->GetDynamicCount(),
                NetObjectListCount(),
                GetThreadSchedule(ThreadScheduleId::MainPrimary).TaskCount() +
                    GetThreadSchedule(ThreadScheduleId::MainSecondary).TaskCount(),
                riders};
    }
};

class LevelRounds : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string root = SK_BINARY_DIR;
        struct stat st;
        if (stat((root + "/data/_lvl_pc/tst1_targets.lvl").c_str(), &st) != 0) GTEST_SKIP() << "no sample data built";
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd_ = cwd;
        ASSERT_EQ(chdir(root.c_str()), 0);
        entered_ = true;
        PlatformFlushPathCache();
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
        g_startupOptions.headless = true;
        g_startupOptions.soundOff = true;
        g_startupOptions.fixedFrameRate = 30.0f;   // the same frames every round
        SetMissionName("tst1");
        RegisterStaticObjects();   // as the executable does before main
    }
    void TearDown() override {
        if (!entered_) return;
        GameState::SetState(0);
        GameState::Frame();
        GameState::ResetStateMachine();
        StopSoundFileThread();
        g_startupOptions = StartupOptions{};
        if (chdir(oldCwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldCwd_;
        PlatformFlushPathCache();
    }
    std::string oldCwd_;
    bool entered_ = false;
};

TEST_F(LevelRounds, TenRoundsKeepTheLiveTablesAtTheLevelsCountAndLeaveNoMeshBodyRegionOrPath) {
    LevelObjectsAreNotLeaks unreported;
    const uint32_t probeName = HashName("round_probe");
    uint32_t handles = 0, entities = 0;
    Tables firstLoaded, first;
    uint32_t controllers = 0;
    int engines = 0;
    int clusters = 0, solidProps = 0;
    std::vector<Kept> kept;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        GameState::SetState(GameState::kMissionId);   // from the second round: exit, unload, load
        ASSERT_TRUE(GameState::Frame());
        // The previous level's objects read as dead, or name a live object of this level.
        for (Kept& k : kept) {
            EXPECT_EQ(k.ref.Get(), nullptr);
            if (Entity* e = FindLiveEntity(k.address)) {
                const GameObject* now = e->AsGameObject();
                ASSERT_NE(now, nullptr);
                EXPECT_NE(now->GetHandleId(), k.id);
            }
        }
        kept.clear();
        // Every round finishes the pond anew: its renderables live, its patches made, the
        // mirror floor listed once (the last level's are gone).
        EXPECT_TRUE(IsWaterFinished());
        EXPECT_EQ(GetWaterPatchCount(), 4u);
        EXPECT_TRUE(AreWaterRenderablesActive());
        EXPECT_EQ(CountReflectionRegions(), 1u);
        for (const char* name : kObjects) {
            Entity* e = FindObjectById(HashName(name));
            ASSERT_NE(e, nullptr) << name;
            GameObject* object = e->AsGameObject();
            ASSERT_NE(object, nullptr) << name;
            kept.push_back({KtlHandleRef<GameObject>(object), object, object->GetHandleId()});
            EXPECT_NE(kept.back().ref.Get(), nullptr);
        }
        // The hill flanks' props: the same clusters and solid rocks every round.
        EXPECT_TRUE(PropGenerator::IsEnabled());
        if (round == 0) {
            clusters = PropGenerator::GetClusterCount();
            solidProps = PropGenerator::GetCollisionObjectCount();
            EXPECT_GT(clusters, 0);
            EXPECT_GT(solidProps, 0);
        }
        EXPECT_EQ(PropGenerator::GetClusterCount(), clusters);
        EXPECT_EQ(PropGenerator::GetCollisionObjectCount(), solidProps);
        if (round == 0) {
            handles = KtlHandled::LiveCount();
            entities = LiveEntityTable::Count();
            // The mission start sized the object kinds' start-up pools by name.
            struct Sized {
                const char* pool;
                uint32_t capacity;
            } const sized[] = {{"EntityAutomek", 16}, {"EntityMine", 40}, {"EntityPortableTurret", 6},
                               {"EntityLight", 100},   {"Weapon", 2400},    {"Ordnance", 120}};
            // Entering the mission gave cloth its budget from the "Runtime" heap.
            EXPECT_TRUE(IsClothEnabled());
            EXPECT_EQ(GetClothMemoryBudget(0), 0x20000u);
            EXPECT_EQ(GetClothMemoryBudget(1), 0x40000u);
            for (const Sized& p : sized) {
                MemoryPool* pool = MemoryPool::Find(p.pool);
                ASSERT_NE(pool, nullptr) << p.pool;
                EXPECT_EQ(pool->GetCapacity(), p.capacity) << p.pool;
            }
            // One element of the weapon and ordnance pools holds an object of any kind.
            uint32_t weapon = 0, ordnance = 0;
            for (int k = 0; k < GetWeaponKindCount(); ++k) weapon = std::max(weapon, GetWeaponKindSize(k));
            for (int k = 0; k < GetOrdnanceKindCount(); ++k) ordnance = std::max(ordnance, GetOrdnanceKindSize(k));
            EXPECT_EQ(MemoryPool::Find("Weapon")->GetElementSize(), weapon);
            EXPECT_EQ(MemoryPool::Find("Ordnance")->GetElementSize(), ordnance);
        }
        EXPECT_EQ(KtlHandled::LiveCount(), handles);
        EXPECT_EQ(LiveEntityTable::Count(), entities);
        // What the soldiers registered: the same at the same point of every
        // round (the loaded level holds its placed soldier).
        const Tables loaded = Tables::Now();
        if (round == 0) firstLoaded = loaded;
        EXPECT_EQ(loaded.soldiers, firstLoaded.soldiers);
        EXPECT_EQ(loaded.mapTargets, firstLoaded.mapTargets);
        EXPECT_EQ(loaded.displayables, firstLoaded.displayables);
        EXPECT_EQ(loaded.tasks, firstLoaded.tasks);
        for (int frame = 0; frame < kPlayFrames; ++frame) ASSERT_TRUE(GameState::Frame());
        const Tables played = Tables::Now();
        if (round == 0) {
            first = played;
            // Every character is alive (the local player too) or the script's victim lies dead.
            EXPECT_GE(played.soldiers, 7u + firstLoaded.soldiers);
            // Each soldier that came is a map target but while it rides; the script's crate (one since the
            // load) went after 4 s.
            EXPECT_EQ(played.mapTargets + 1 - firstLoaded.mapTargets,
                      played.soldiers - firstLoaded.soldiers - played.riders);
            EXPECT_GE(played.displayables, static_cast<int>(played.soldiers));
            ASSERT_GE(Character::GetCount(), 1);
            EXPECT_NE(GetCharacter(0)->GetUnit(), nullptr) << "the local player spawned";
        }
        // The soldiers' controllers come from their pools and are listed; the last level's went with its heaps.
        if (round == 0) {
            controllers = ControllerRegistry::GetCount();
            EXPECT_GE(MemoryPool::Find("PlayerController")->GetInUse(), 1u);
            EXPECT_GE(MemoryPool::Find("UnitController")->GetInUse(), 1u);
        }
        EXPECT_EQ(ControllerRegistry::GetCount(), controllers);
        EXPECT_EQ(played.soldiers, first.soldiers);
        EXPECT_EQ(played.mapTargets + played.riders, first.mapTargets + first.riders);
        EXPECT_EQ(played.displayables, first.displayables);
        EXPECT_EQ(played.netObjects, first.netObjects);
        // The layout's one map (the last level's went with its heaps), its posts (the command hover's among them)
        // and the player's tracker.
        EXPECT_NE(HUD::ElementMap::FindForPlayer(0), nullptr);
        EXPECT_EQ(HUD::ElementMap::GetByIndex(1), nullptr);
        EXPECT_EQ(GetMapPostCount(), 4u);
        EXPECT_NE(GetTargetTracker(0), nullptr);
        // The level's collision mesh on the bunker, its plain regions and its path.
        const CollisionModel* bunker = FindObjectById(HashName("bunker1"))->AsGameObject()->GetModel();
        ASSERT_NE(bunker, nullptr);
        EXPECT_GE(bunker->FindBodyByName(HashName("CollisionMesh")), 0);
        EXPECT_NE(FindCollisionMesh(HashName("tst_bunker")), nullptr);
        EXPECT_NE(FindRegionById(HashName("cp1_capture")), nullptr);
        EXPECT_NE(FindPath(HashName("patrol1")), nullptr);
        // The patrol path is the AI's, with its node waits and curve, once a level; the posts' patrol hints.
        RedPath* patrol = FindPath(HashName("patrol1"));
        ASSERT_EQ(static_cast<GamePath*>(patrol)->GetTypeHash(), AI::PatrolPath::kPathType);
        auto* patrolPath = static_cast<AI::PatrolPath*>(patrol);
        EXPECT_EQ(AI::GetPatrolPathCount(), 1);
        EXPECT_EQ(patrolPath->GetMode(), AI::PatrolPath::kSplineCurve);
        EXPECT_EQ(patrolPath->GetNodeRange(0).low, 2.0f);
        EXPECT_EQ(patrolPath->GetNodeRange(0).high, 5.0f);
        BaseHint* patrolHints[50];
        EXPECT_EQ(FindHintsType2ForPost(nullptr, Vector3(0, 0, -85), FindCommandPostByName("cp1"), patrolHints), 2);
        EXPECT_EQ(FindHintsType2ForPost(nullptr, Vector3(0, 0, 85), FindCommandPostByName("cp2"), patrolHints), 2);
        // The flyers' danger box over the plateau, counted once a level.
        EXPECT_EQ(GetDangerRegionCount(), 1);
        EXPECT_TRUE(FlyRegionManager::IsInDanger(Vector3(55, 600, -45), 0.0f));
        // The generator's hum region, the foley sets and groups, once a level; the engines (hover, flyer and
        // every soldier's jet pack) and their threshold nodes of this level only.
        EXPECT_EQ(EntitySoundStatic::GetPool().GetInUse(), 1u);
        EXPECT_EQ(CountFoleyFX(), 2);
        EXPECT_EQ(CountFoleyFXGroups(), 2);
        if (round == 0) engines = CountVehicleEngines();
        EXPECT_GE(engines, 2);
        EXPECT_EQ(CountVehicleEngines(), engines);
        EXPECT_EQ(ThresholdSoundsInUse(), 0);
        // cp2's sound trigger region and its set, once a level.
        EXPECT_EQ(GetTriggerSoundRegionCount(), 1);
        EXPECT_EQ(GetTriggerSoundGroupCount(), 2);
        EXPECT_NE(FindTriggerSoundSet(HashName("tst_cp2_calls")), nullptr);
        ASSERT_TRUE(AdoptCollisionPrimitive(
            probeName, new CollisionBodyPrimitive(probeName, Matrix4::Identity(), 0, CollisionPrimitive())));
        GameState::SetState(0);
        EXPECT_FALSE(GameState::Frame());   // exit and unload
        EXPECT_EQ(Tables::Now().tasks, 0u);
        EXPECT_EQ(FindCollisionPrimitive(probeName), nullptr);
        EXPECT_EQ(GetCollisionPrimitiveCount(), 0u);
        EXPECT_EQ(GetCollisionMeshCount(), 0u);
        EXPECT_EQ(GetRegionCount(), 0u);
        EXPECT_EQ(GetPlainRegionCount(), 0u);
        EXPECT_EQ(GetPathCount(), 0u);
        EXPECT_EQ(GetTriggerSoundRegionCount(), 0);
        EXPECT_EQ(GetTriggerSoundSetCount(), 0);
        EXPECT_EQ(GetEntityPathList().Count(), 0u);
        // No cluster, solid prop or held instance outlives the level.
        EXPECT_EQ(PropGenerator::GetClusterCount(), 0);
        EXPECT_EQ(PropGenerator::GetCollisionObjectCount(), 0);
        EXPECT_EQ(PropObjectMesh::GetFreeCount(), PropObjectMesh::kPoolSize);
    }
    EXPECT_GE(entities, 4u);
}

// The placed bunker (at z 30, turned to face -z) has walls, a door gap and a
// roof: rays of the loaded mission meet them where the sample puts them.
TEST_F(LevelRounds, TheSampleBunkerHasWallsADoorGapAndARoof) {
    LevelObjectsAreNotLeaks unreported;
    GameState::SetState(GameState::kMissionId);
    ASSERT_TRUE(GameState::Frame());
    Entity* e = FindObjectById(HashName("bunker1"));
    ASSERT_NE(e, nullptr);
    const GameObject* bunker = e->AsGameObject();
    struct Ray {
        const char* what;
        Vector3 origin, direction;
        float fraction;   // of 20 m
    } const rays[] = {
        {"front wall beside the door", {2.0f, 1.5f, 20.0f}, {0.0f, 0.0f, 1.0f}, (27.0f - 20.0f) / 20.0f},
        {"through the door to the back wall", {0.0f, 1.0f, 20.0f}, {0.0f, 0.0f, 1.0f}, (32.6f - 20.0f) / 20.0f},
        {"down onto the roof", {2.0f, 10.0f, 30.0f}, {0.0f, -1.0f, 0.0f}, (10.0f - 3.3f) / 20.0f},
    };
    for (const Ray& r : rays) {
        SCOPED_TRACE(r.what);
        CollisionObject* hit = nullptr;
        Vector3 normal;
        const float f = CollisionRayCast(r.origin, r.direction, 20.0f, &hit, &normal, nullptr, 0, 0, false);
        EXPECT_NEAR(f, r.fraction, 0.01f);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->AsGameObject(), bunker);
        EXPECT_NEAR(D3DXVec3Dot(&normal, &r.direction), -1.0f, 1e-3f);
    }
}

TEST_F(LevelRounds, TheLoadedMissionShowsItsBuildingsItsLastCameraShotAndTheBoltsTextures) {
    LevelObjectsAreNotLeaks unreported;
    GameState::SetState(GameState::kMissionId);
    ASSERT_TRUE(GameState::Frame());
    // The placed buildings are drawn where they stand.
    for (const char* name : kObjects) {
        Entity* e = FindObjectById(HashName(name));
        ASSERT_NE(e, nullptr) << name;
        EXPECT_TRUE(e->AsGameObject()->IsInScene()) << name;
    }
    // From the load until the local player spawns, the view stands at the
    // script's last shot: over team 1's end of the valley, looking north.
    CameraManager* cameras = GetCameraManager();
    ASSERT_NE(cameras, nullptr);
    EXPECT_EQ(cameras->GetShotCount(), 3);
    for (int frame = 0; frame < 10 && (GetCharacter(0) == nullptr || GetCharacter(0)->GetUnit() == nullptr); ++frame) {
        SCOPED_TRACE(frame);
        const RedCamera* view = cameras->GetRenderCamera(0);
        ASSERT_NE(view, nullptr);
        const Vector3 at = view->GetPosition(), back = view->GetWorldMatrix().Row(2);
        EXPECT_NEAR(at.x, 18.0f, 1e-3f);
        EXPECT_NEAR(at.y, 14.0f, 1e-3f);
        EXPECT_NEAR(at.z, -112.0f, 1e-3f);
        EXPECT_LT(back.z, -0.9f) << "the view looks north";
        EXPECT_GT(back.y, 0.2f) << "and down onto the valley";
        ASSERT_TRUE(GameState::Frame());
    }
    // The rifle's bolt: its own texture and the glow every bolt is drawn
    // with, both with their soft alpha.
    const auto* bolt = static_cast<const OrdnanceLaserClass*>(FindOrdnanceClass(HashName("tst_rifle_bullet")));
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->boltTexture, HashName("tst_bolt"));
    for (uint32_t texture : {bolt->boltTexture, OrdnanceLaser::kGlowTexture}) {
        const RedTexture* t = RedTexture::Find(texture);
        ASSERT_NE(t, nullptr) << std::hex << texture;
        EXPECT_EQ(t->format, D3DFMT_A8R8G8B8) << std::hex << texture;
    }
}

// The sample's grenade dropped into the pond splashes through the level's
// water manager: a live splash riding just above the surface. The barrel the
// script blows up two seconds in lights the ground round it with its blast's
// flash, which fades out within its 0.4 s.
// The hill flanks' clusters in the scene are filed for the look-up of the prop at a point while the mission
// runs, answer as the walk over every cluster does, and are gone in the front end; the next mission files its own.
TEST_F(LevelRounds, ThePropLookUpIsFiledPerMissionAndGoneInTheFrontEnd) {
    LevelObjectsAreNotLeaks unreported;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameState::SetState(GameState::kMissionId);
        ASSERT_TRUE(GameState::Frame());
        for (int frame = 0; frame < 30; ++frame) ASSERT_TRUE(GameState::Frame());
        ASSERT_GT(PropGenerator::GetClusterCount(), 0);
        int placed = 0;
        for (int i = 0; i < PropGenerator::GetClusterCount(); ++i) placed += PropGenerator::GetCluster(i)->IsInScene();
        EXPECT_GT(placed, 0);
        EXPECT_EQ(PropGenerator::GetFiledClusterCount(), placed);
        // Headless, no view draws the clusters: the placed ones filled as drawing fills them.
        std::vector<Vector3> points;
        for (int i = 0; i < PropGenerator::GetClusterCount(); ++i) {
            PropCluster* c = PropGenerator::GetCluster(i);
            if (!c->IsInScene()) continue;
            for (int k = 0; k < PropCluster::kLayers; ++k) {
                if (c->NeedsFill(k)) c->FillLayer(k);
                for (PropObject* o = c->GetLayer(k).first; o != nullptr; o = o->next)
                    if (const RedModel* m = static_cast<PropObjectMesh*>(o)->GetDefinition()->GetModel())
                        points.push_back(o->GetPosition() + m->GetBoundCenter());
            }
            for (float dx = -12.0f; dx <= 12.0f; dx += 1.5f)
                for (float dz = -12.0f; dz <= 12.0f; dz += 1.5f) points.push_back(c->GetCenter() + Vector3(dx, 0, dz));
        }
        int found = 0;
        for (const Vector3& p : points) {
            PropObjectMesh* walked = WalkForPropAt(p);
            ASSERT_EQ(FindPropAtPoint(p), walked) << p.x << " " << p.y << " " << p.z;
            found += walked != nullptr ? 1 : 0;
        }
        EXPECT_GT(found, 0);
        GameState::SetState(GameState::kShellId);
        ASSERT_TRUE(GameState::Frame());
        EXPECT_EQ(PropGenerator::GetClusterCount(), 0);
        EXPECT_EQ(PropGenerator::GetFiledClusterCount(), 0);
        for (const Vector3& p : points) ASSERT_EQ(FindPropAtPoint(p), nullptr);
        EXPECT_EQ(PropObjectMesh::GetFreeCount(), PropObjectMesh::kPoolSize);
    }
}

TEST_F(LevelRounds, TheCratesStandAndTheCellDoorOpensItsDoorwayForTheTrooperAtItRoundAfterRound) {
    LevelObjectsAreNotLeaks unreported;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameState::SetState(GameState::kMissionId);
        ASSERT_TRUE(GameState::Frame());
        for (const char* name : {"crate1", "crate2", "crate3"}) {
            Entity* e = FindObjectById(HashName(name));
            ASSERT_NE(e, nullptr) << name;
            ASSERT_TRUE(e->IsKindOf(EntityProp::kTypeId)) << name;
            const auto* crate = static_cast<EntityProp*>(e);
            EXPECT_TRUE(crate->IsRegistered()) << name;
            EXPECT_TRUE(crate->IsInScene()) << name;
            EXPECT_NE(crate->GetGeometry(), nullptr) << name;
        }
        EntityDoor* door = FindDoor(HashName("door1"));
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(static_cast<Entity*>(door), FindObjectById(HashName("door1")));
        ASSERT_TRUE(GameState::Frame());
        ASSERT_NE(door->GetPortal(), nullptr) << "the doorway of cp1_room";
        // The caped trooper standing at the door (trooper3) opens it within the first seconds.
        for (int frame = 0; frame < 90 && door->GetOpenPosition() < 1.0f; ++frame) ASSERT_TRUE(GameState::Frame());
        EXPECT_EQ(door->GetOpenPosition(), 1.0f);
        EXPECT_TRUE(door->GetPortal()->IsOpen());
        GameState::SetState(GameState::kShellId);
        ASSERT_TRUE(GameState::Frame());
    }
}

TEST_F(LevelRounds, AGrenadeIntoThePondSplashesAndTheBarrelBlastLightsTheGround) {
    LevelObjectsAreNotLeaks unreported;
    GameState::SetState(GameState::kMissionId);
    ASSERT_TRUE(GameState::Frame());
    WaterEffect* water = WaterEffect::Get();
    ASSERT_NE(water, nullptr);
    const Vector3 pond(-45.0f, 0.0f, 55.0f);
    float surface = 0.0f;
    ASSERT_TRUE(GetWaterHeightAt(pond, &surface));
    OrdnanceClass* shell = FindOrdnanceClass(HashName("tst_grenade_shell"));
    ASSERT_NE(shell, nullptr);
    OrdnanceDesc throwDown;
    throwDown.position = Vector3(pond.x, surface + 3.0f, pond.z);
    throwDown.direction = Vector3(0.0f, -1.0f, 0.0f);
    throwDown.charge = 1.0f;
    throwDown.damageOwner = DamageOwner(nullptr, nullptr, 1, nullptr, nullptr);
    const uint32_t asked = WaterEffect::GetRequests().count;
    ASSERT_NE(shell->CreateOrdnance(throwDown), nullptr);
    for (int frame = 0; frame < 30 && WaterEffect::GetRequests().count == asked; ++frame) ASSERT_TRUE(GameState::Frame());
    ASSERT_EQ(WaterEffect::GetRequests().count, asked + 1) << "the grenade met no water";
    EXPECT_EQ(WaterEffect::GetRequests().lastClass, HashName("tst_splash"));
    ASSERT_TRUE(GameState::Frame());
    int splashes = 0;
    for (int i = 0; i < water->GetSplashCount(); ++i) {
        const Vector3& at = water->GetSplashPosition(i);
        if (std::abs(at.x - pond.x) > 0.5f || std::abs(at.z - pond.z) > 0.5f) continue;
        ++splashes;
        float now = 0.0f;
        ASSERT_TRUE(GetWaterHeightAt(at, &now));
        EXPECT_NEAR(at.y, now + WaterEffect::kSurfaceLift, 1e-3f);
        EXPECT_NE(water->GetSplashInstance(i), nullptr);
    }
    EXPECT_EQ(splashes, 1);

    // Two seconds in the script kills barrel1 (at 3, 18), whose blast takes barrel2 (at 4.5, 18) with it: each
    // blast's flash, its colour scaled up to full ("255 120 32 200" x 20, each byte at most 255).
    const uint32_t made = LightFlash::GetRecord().made;
    for (int frame = 0; frame < 90 && LightFlash::GetRecord().made == made; ++frame) ASSERT_TRUE(GameState::Frame());
    ASSERT_EQ(LightFlash::GetRecord().made, made + 2) << "not both barrels flashed";
    const LightFlash::Record flash = LightFlash::GetRecord();
    EXPECT_EQ(flash.colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(flash.duration, 0.4f);
    EXPECT_FLOAT_EQ(flash.sphere[3], 9.0f);   // three times the light radius
    EXPECT_NEAR(flash.sphere[0], 3.75f, 1.0f);
    EXPECT_NEAR(flash.sphere[2], 18.0f, 0.5f);
    const float ground = GetTerrainHeightRaw(flash.sphere[0], flash.sphere[2]);
    EXPECT_GT(flash.sphere[1], ground);
    EXPECT_LT(flash.sphere[1] - ground, flash.sphere[3]) << "the light reaches the ground";
    EXPECT_EQ(LightFlash::GetLiveCount(), 2u);
    for (int frame = 0; frame < 15; ++frame) ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(LightFlash::GetLiveCount(), 0u) << "the flashes are gone after their 0.4 s";
}

TEST_F(LevelRounds, TheFlagMissionsFlagsStandHomeWithBannersInTheirColoursAndTheEnemyFlagIsTakenOnTouch) {
    LevelObjectsAreNotLeaks unreported;
    SetMissionName("tstctf");
    int items = 0;
    // Two rounds: the second load (after an unload with the enemy flag carried) finds only its own two flags.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameState::SetState(GameState::kMissionId);
        ASSERT_TRUE(GameState::Frame());
        ASSERT_EQ(FlagItem::GetCount(), 2);
        if (round == 0) items = EntityItem::GetLiveCount();
        EXPECT_EQ(EntityItem::GetLiveCount(), items);
        FlagItem* enemy = nullptr;
        for (int i = 0; i < FlagItem::GetCount(); ++i) {
            FlagItem* flag = FlagItem::Get(i);
            SCOPED_TRACE(flag->GetTeam());
            EXPECT_TRUE(flag->IsInScene());
            EXPECT_FALSE(flag->IsAway());
            EXPECT_EQ(flag->GetCarrier(), nullptr);
            EXPECT_EQ(FlagItem::GetGameType(), 3);
            // One sphere round the pole and the banner its model names.
            ASSERT_NE(flag->GetModel(), nullptr);
            EXPECT_EQ(flag->GetModel()->GetBodyCount(), 1);
            EXPECT_GT(flag->GetBoundRadius(), 1.0f);
            ASSERT_EQ(flag->GetBannerCount(), 1);
            ASSERT_NE(flag->GetBanner(0), nullptr);
            EXPECT_TRUE(flag->GetBanner(0)->IsKindOf(EntityCloth::kTypeId));
            // Lying, the pole is white and the banner in the colour team 1 sees the flag's team in.
            flag->Render(0, 1.0f, 0);
            const uint32_t team = Team::GetByIndex(1)->GetTeamColor(flag->GetTeam());
            EXPECT_EQ(flag->GetLastBannerColour(), team);
            EXPECT_EQ(flag->GetLastDrawColour(), 0x00FFFFFFu | (team & 0xFF000000u));
            if (flag->GetTeam() == 2) enemy = flag;
        }
        ASSERT_NE(enemy, nullptr);
        if (round == 1) break;
        // The local player (team 1) spawns and is put where the enemy flag stands: the collision pass gives it the flag.
        Character* player = nullptr;
        for (int frame = 0; frame < kPlayFrames && player == nullptr; ++frame) {
            ASSERT_TRUE(GameState::Frame());
            if (GetCharacter(0) != nullptr && GetCharacter(0)->GetUnit() != nullptr) player = GetCharacter(0);
        }
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->GetTeamIndex(), 1);
        GameObject* unit = player->GetUnit()->GetEntity();
        ASSERT_NE(unit, nullptr);
        for (int frame = 0; frame < 10 && enemy->GetCarrier() == nullptr; ++frame) {
            unit->SetPosition(enemy->GetHomePosition() + Vector3(0.0f, 0.2f, 0.0f));
            ASSERT_TRUE(GameState::Frame());
        }
        EXPECT_EQ(enemy->GetCarrier(), player);
        EXPECT_EQ(player->GetCarriedFlag(), enemy);
        EXPECT_FALSE(enemy->IsInScene()) << "the carrier draws it";
    }
}

TEST_F(LevelRounds, TheSampleMineLiesStuckAndTheSpringPlateStandsArmedEachRoundAndBothGoWithTheirLevel) {
    LevelObjectsAreNotLeaks unreported;
    KtlHandleRef<GameObject> last, lastTrap;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameState::SetState(GameState::kMissionId);
        ASSERT_TRUE(GameState::Frame());
        EXPECT_EQ(last.Get(), nullptr) << "the last round's mine is gone";
        EXPECT_EQ(lastTrap.Get(), nullptr);
        Entity* t = FindObjectById(HashName("trap1"));
        ASSERT_NE(t, nullptr);
        ASSERT_TRUE(t->IsKindOf(EntityTrap::kTypeId));
        auto* trap = static_cast<EntityTrap*>(t);
        const EntityTrapClass* trapClass = trap->GetTrapClass();
        ASSERT_NE(trapClass->springAnimation, nullptr) << "the bank's clips";
        ASSERT_NE(trapClass->resetAnimation, nullptr);
        EXPECT_EQ(trapClass->targetSide, 2);
        Entity* e = FindObjectById(HashName("mine1"));
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->IsKindOf(EntityMine::kTypeId));
        auto* mine = static_cast<EntityMine*>(e);
        EXPECT_EQ(mine->GetTeam(), 2);
        EXPECT_EQ(mine->GetObjectKind(), 8);
        const EntityMineClass* cls = mine->GetMineClass();
        ASSERT_NE(cls->triggerExplosion, nullptr);
        EXPECT_FLOAT_EQ(cls->triggerRadius, 2.0f);
        EXPECT_FLOAT_EQ(cls->friendRadius, 3.0f);
        EXPECT_GT(mine->GetBoundRadius(), 0.1f) << "its model's sphere";
        for (int frame = 0; frame < 30 && !mine->IsStuck(); ++frame) ASSERT_TRUE(GameState::Frame());
        ASSERT_TRUE(mine->IsStuck());
        EXPECT_EQ(mine->GetCarrier(), nullptr) << "stuck to the ground";
        EXPECT_NEAR(mine->GetPosition().x, 38.0f, 0.05f);
        EXPECT_NEAR(mine->GetPosition().z, 75.0f, 0.05f);
        EXPECT_NEAR(mine->GetPosition().y, GetTerrainHeightRaw(38.0f, 75.0f), 0.2f);
        EXPECT_FALSE(mine->IsExploded());
        EXPECT_EQ(MemoryPool::Find("EntityMine")->GetInUse(), 1u);
        EXPECT_EQ(MemoryPool::Find("StickInfo")->GetInUse(), 1u);
        // The plate armed (its lid down, the spring's first pose), of no team.
        EXPECT_EQ(trap->GetState(), EntityBuilding::kBuilt);
        EXPECT_FALSE(trap->IsResetPending());
        EXPECT_FALSE(trap->IsTriggered());
        EXPECT_EQ(trap->GetCurrentAnimation(), trapClass->springAnimation);
        EXPECT_EQ(trap->GetTeam(), 0);
        ASSERT_NE(trap->GetPose(), nullptr);
        last.Set(mine);
        lastTrap.Set(trap);
        GameState::SetState(GameState::kShellId);
        ASSERT_TRUE(GameState::Frame());
        EXPECT_EQ(last.Get(), nullptr);
        EXPECT_EQ(lastTrap.Get(), nullptr);
    }
}

TEST_F(LevelRounds, TheGeneratorsShieldTheScorchClassAndTheCableShaderLiveOnlyWithTheirMission) {
    LevelObjectsAreNotLeaks unreported;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameState::SetState(GameState::kMissionId);
        ASSERT_TRUE(GameState::Frame());
        for (int frame = 0; frame < 30; ++frame) ASSERT_TRUE(GameState::Frame());
        // The script's shield round generator1: one instance, shown, fully faded in after a second.
        ASSERT_NE(ShieldEffectManager::Get(), nullptr);
        EXPECT_EQ(ShieldEffect::Pool().GetInUse(), 1u);
        EXPECT_NE(OvEffectClass::Find(HashName("tst_shield")), nullptr);
        auto* scorch = static_cast<DecalClass*>(OvEffectClass::Find(HashName("tst_scorch")));
        ASSERT_NE(scorch, nullptr);
        EXPECT_FLOAT_EQ(scorch->lifetime, 30.0f);
        EXPECT_TRUE(scorch->decals.IsEmpty()) << "nothing lays decals";
        EXPECT_NE(GetGrapplingHookShader(), nullptr);

        GameState::SetState(GameState::kShellId);
        ASSERT_TRUE(GameState::Frame());
        EXPECT_EQ(ShieldEffect::Pool().GetInUse(), 0u);
        // The front end reads the common classes anew, and nothing places a shield there.
        EXPECT_NE(OvEffectClass::Find(HashName("tst_shield")), nullptr);
        EXPECT_EQ(DecalClass::Pool().GetInUse(), 0u);
        EXPECT_EQ(GetGrapplingHookShader(), nullptr) << "released at the unload";
    }
}

}  // namespace
