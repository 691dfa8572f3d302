// The sample data's game objects: the classes and targets of mission "tst1"
// load as game objects, and the mission script's handlers report a hit and a
// kill.
#include <gtest/gtest.h>

#include "Source/world/PropGenerator.h"
#include <lua5.1/lua.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Source/collision/CollisionLevelServices.h"
#include "Source/core/LevelLoader.h"
#include "Source/objects/Character.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/PostClasses.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "Source/script/EventManager.h"
#include "Source/script/LuaAllocator.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptChunk.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/WorldLevelServices.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/StringPool.h"
#include "platform/win32/Win32Files.h"
#include "sound/SoundFileThread.h"

namespace {

// Loads the built sample level files through the real level loader and the Lua mission script,
// then checks the objects, health figures and log lines that come out. The fixture rebuilds the
// process-wide state (class list, object ids, script state, working directory) before a test and
// takes it down in a set order afterwards. Log output flows through Capture into Lines, where
// Logged searches it; game model loads pass through LoadNotingGameModel, which records the names
// that TearDown must delete. The tests skip themselves when the sample data has not been built.
std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
}
void Capture(const char* line) { Lines().push_back(line != nullptr ? line : ""); }

// All three fragments must occur in one and the same line, in any order and as plain substrings;
// fragments spread over several lines do not count.
bool Logged(const std::string& a, const std::string& b, const std::string& c) {
    for (const std::string& line : Lines())
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos && line.find(c) != std::string::npos)
            return true;
    return false;
}

// Outside the game, game models are plain heap objects that the model table
// does not own: the loads note the models they make, the test deletes them.
LevelChunkReader s_gameModelReader = nullptr;
std::vector<uint32_t>& MadeGameModels() {
    static std::vector<uint32_t> names;
    return names;
}
// Stands in for the registered reader of game model chunks. It looks up the model's name first,
// through a copy of the chunk, because whether the name is new can be told only before the real
// reader has run.
void LoadNotingGameModel(FileChunk& chunk, const char* context) {
    uint32_t made = 0;
    FileChunk scan = chunk;
    FileChunk child;
    char name[256];
    while (scan.NextChild(child)) {
        if (child.Tag() != ChunkTag("NAME")) continue;
        // A name that is already in the table leaves made at 0 and is not noted, so TearDown does
        // not go through the same name twice.
        if (child.ReadString(name, sizeof name) != nullptr && FindGameModel(HashName(name)) == nullptr)
            made = HashName(name);
        break;
    }
    chunk.SeekData(0);
    s_gameModelReader(chunk, context);
    // Checked again after the load: a model that the reader did not enter in the table leaves
    // nothing to delete.
    if (made != 0 && FindGameModel(made) != nullptr) MadeGameModels().push_back(made);
}

class SampleObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string root = SK_BINARY_DIR;
        struct stat st;
        // The skip comes before anything global is touched, so changedDir is still false and
        // TearDown, which gtest runs after a skip too, returns at once.
        if (stat((root + "/data/_lvl_pc/tst1_targets.lvl").c_str(), &st) != 0) GTEST_SKIP() << "no sample data built";
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldCwd = cwd;
        ASSERT_EQ(chdir(root.c_str()), 0);
        // Set as soon as the directory has changed and before the next assertion, so a failure
        // from here on still gets the full tear-down.
        changedDir = true;
        PlatformFlushPathCache();   // listings of an earlier working directory
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));

        ClearEntityClassList();
        ObjectIdTable::Clear();
        CloseLuaState();
        ClearRunningLuaScript();
        ClearScriptList();
        SetupLevelHeaps(false);
        StringPool::Reset();
        OpenLuaState();
        RegisterScriptCallbacks();
        EventManager::Init();
        Character::ResetAll();
        Lines().clear();
        MadeGameModels().clear();
        // The call hands back the reader that was registered before; LoadNotingGameModel forwards
        // to it and TearDown registers it again.
        s_gameModelReader = SetLevelChunkReader(ChunkTag("gmod"), &LoadNotingGameModel);
        LogSetCallback(&Capture);
        LogSetLevels(1u << 3, LOG_INFORM);
        // The root class that every load registers for the building kind.
        new EntityBuildingClass(HashName("destructablebuilding"));
        // The targets' game models, which common.lvl would have read: a building class without one makes no object.
        for (const char* model : {"tst_generator", "tst_barrel"}) {
            auto* m = new GameModel;
            m->name = HashName(model);
            // A model that the table takes is noted for TearDown; one it refuses has no other
            // holder and is deleted here.
            if (AddGameModel(m)) MadeGameModels().push_back(m->name);
            else delete m;
        }
    }
    // The order matters: the log is silenced first, then objects go, then their classes, then the
    // game models, and the string pool near the end. Moving a step up can leave a later one with a
    // pointer to something already freed.
    void TearDown() override {
        if (!changedDir) return;
        LogSetLevels(1u << 3, LOG_SILENT);
        LogSetCallback(nullptr);
        EventManager::Shutdown();
        PropGenerator::Shutdown();   // the props the world's prop chunk built, as a level unload does
        // Object gives null for an id that the test did not load, and deleting null does nothing,
        // so one list serves tests with different worlds.
        for (const char* name : kObjects) delete Object(name);
        // The pointers are copied out first because clearing the list loses the way to them;
        // deletion then runs from the last listed class back to the first. This also reaches the
        // classes that were created with a bare new.
        std::vector<EntityClass*> classes;
        for (EntityFactory::List::Iterator it(EntityClassList()); it.Get() != nullptr; it.Next())
            classes.push_back(static_cast<EntityClass*>(it.Get()));
        ClearEntityClassList();
        for (auto c = classes.rbegin(); c != classes.rend(); ++c) delete *c;
        ObjectIdTable::Clear();
        SetLevelChunkReader(ChunkTag("gmod"), s_gameModelReader);
        for (uint32_t name : MadeGameModels()) delete FindGameModel(name);
        MadeGameModels().clear();
        ClearGameModelTable();
        CloseLuaState();
        DestroyLuaPools();
        ClearRunningLuaScript();
        ClearScriptList();
        // What the world and collision chunks made, as a level unload frees it.
        DeletePlainRegions();
        ClearRegionList();
        DeleteLevelPaths();
        ClearCollisionMeshTable();
        ClearCollisionPrimitiveTable();
        StringPool::Free();
        StopSoundFileThread();
        if (chdir(oldCwd.c_str()) != 0) ADD_FAILURE() << "cannot return to " << oldCwd;
        PlatformFlushPathCache();
    }

    static GameObject* Object(const char* name) {
        Entity* e = FindObjectById(HashName(name));
        return e != nullptr ? e->AsGameObject() : nullptr;
    }

    static constexpr const char* kObjects[] = {"bunker1", "generator1", "barrel1", "barrel2"};
    std::string oldCwd;
    bool changedDir = false;
};

TEST_F(SampleObjectsTest, TargetsLoadAsGameObjectsAndTheScriptReportsHitsAndKills) {
    ASSERT_TRUE(ReadLevelFile("tst1_targets.lvl", nullptr, 0));
    GameObject* generator = Object("generator1");
    GameObject* barrel = Object("barrel2");
    ASSERT_NE(generator, nullptr);
    ASSERT_NE(barrel, nullptr);
    EXPECT_FLOAT_EQ(generator->GetMaxHealth(), 500.0f);
    EXPECT_FLOAT_EQ(generator->GetShield(), 100.0f);
    EXPECT_EQ(generator->GetTeam(), 1);
    EXPECT_FLOAT_EQ(barrel->GetHealth(), 50.0f);
    EXPECT_EQ(barrel->GetTeam(), 2);

    // The mission script, then its last start-up hook (which registers the handlers).
    const uint32_t section = HashName("tst1");
    ASSERT_TRUE(ReadLevelFile("MISSION.lvl", &section, 1));
    ASSERT_TRUE(RunMissionScriptBody("tst1"));
    CallLuaGlobal("ScriptPostLoad");

    // 150 against the shield of 100: the rest goes to health.
    DamageDesc hit(DamageOwner(Character::Get(2), nullptr, 2, nullptr, nullptr), 150.0f);
    EXPECT_TRUE(generator->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth));
    EXPECT_FLOAT_EQ(generator->GetShield(), 0.0f);
    // 150 damage less 100 shield leaves 50, and 500 less 50 is 450.
    EXPECT_FLOAT_EQ(generator->GetHealth(), 450.0f);
    EXPECT_TRUE(Logged("ObjectDamage", "generator1", "2")) << Lines().size() << " lines";

    DamageOwner killer(Character::Get(4), nullptr, 2, nullptr, nullptr);
    barrel->Kill(&killer, true);
    EXPECT_FALSE(barrel->IsAlive());
    // The killer is character 4 on team 2, so looking for 4 checks that the script was told the
    // character and not the team.
    EXPECT_TRUE(Logged("ObjectKill", "barrel2", "4"));
    EXPECT_FALSE(Logged("ObjectKill", "generator1", ""));
}

TEST_F(SampleObjectsTest, MissionScriptReadsTheWorldAndTheTargets) {
    // The shared classes (the bunker), then the mission script's ScriptInit.
    ASSERT_TRUE(ReadLevelFile("common.lvl", nullptr, 0));
    const uint32_t section = HashName("tst1");
    ASSERT_TRUE(ReadLevelFile("MISSION.lvl", &section, 1));
    ASSERT_TRUE(RunMissionScriptBody("tst1"));
    // Running the script's body does not read the world yet; that happens when ScriptInit is
    // called, so the bunker must not exist at this point.
    EXPECT_EQ(Object("bunker1"), nullptr);
    ASSERT_TRUE(CallLuaGlobal("ScriptInit"));
    GameObject* bunker = Object("bunker1");
    ASSERT_NE(bunker, nullptr);
    EXPECT_FLOAT_EQ(bunker->GetMaxHealth(), 2000.0f);
    EXPECT_EQ(bunker->GetTeam(), 1);
    for (const char* name : {"generator1", "barrel1", "barrel2"}) EXPECT_NE(Object(name), nullptr) << name;
    EXPECT_FALSE(Logged("could not read", "", "")) << Lines().size() << " lines";
}

TEST_F(SampleObjectsTest, TheTurretMissionPlacesAGunTowerWithItsSeatAndBonesAndAnArmedPostWithItsHologram) {
    InitCommandPostTables();
    MountedTurret::GetPool().SetCapacity(4);
    // SetUp registers just the plain building root, so this test adds the further root classes it
    // needs before common.lvl is read. TearDown deletes them through the class list.
    new EntityHologramClass(HashName("hologram"));
    new EntityBuildingArmedClass(HashName("armedbuilding"));
    new CommandBuildingArmedClass(HashName("commandarmedbuilding"));
    ASSERT_TRUE(ReadLevelFile("common.lvl", nullptr, 0));
    const uint32_t section = HashName("tstturret");
    ASSERT_TRUE(ReadLevelFile("MISSION.lvl", &section, 1));
    ASSERT_TRUE(RunMissionScriptBody("tstturret"));
    ASSERT_TRUE(CallLuaGlobal("ScriptInit"));

    // A dynamic_cast of null is null, so the one assertion covers both an absent object and one of
    // another type.
    auto* tower = dynamic_cast<EntityBuildingArmed*>(Object("tower1"));
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->GetTeam(), 1);
    ASSERT_EQ(tower->GetTurretCount(), 1);
    EXPECT_EQ(tower->GetTurret(0)->GetControlKind(), Controllable::kControlSeat);
    ASSERT_NE(tower->GetModel(), nullptr);
    EXPECT_GT(tower->GetModel()->GetBodyCount(), 0);
    // The housing's bone is the turret's; the gun's and the muzzle's come from the model.
    for (const char* bone : {"turret_yaw", "turret_pitch", "hp_fire"})
        EXPECT_NE(tower->GetBones().Find(HashNameCrc(bone)), nullptr) << bone;
    // Compares addresses, not values: the tower's bone entry is the turret's own matrix, so the
    // bone follows the turret without a copy.
    EXPECT_EQ(tower->GetBones().Find(HashNameCrc("turret_yaw")), &tower->GetTurret(0)->GetBoneMatrix());
    // The seat's frame stands upright on the housing and its eye is the class's gunner's eye.
    MountedTurret* gun = tower->GetTurret(0);
    for (int i = 0; i < 3; ++i) gun->Run(1.0f / 30.0f);
    const MountedTurretClass* gunClass = gun->GetTurretClass();
    EXPECT_GT(gun->GetMatrix().Row(1).y, 0.99f);
    EXPECT_NEAR(gun->GetMatrix().Row(3).y, gunClass->boneOffset.y, 1e-4f);
    EXPECT_NEAR(gun->GetAimOrigin().y, 3.6f, 1e-3f) << "the gunner's eye in the housing, 1 m over the turret's bone";

    auto* post = dynamic_cast<CommandBuildingArmed*>(Object("cp1"));
    ASSERT_NE(post, nullptr);
    ASSERT_NE(post->GetPost(), nullptr);
    const auto* postClass = dynamic_cast<const CommandBuildingArmedClass*>(post->GetClass());
    ASSERT_NE(postClass, nullptr);
    EXPECT_NE(static_cast<const CommandPostClass*>(postClass)->hologramClass, nullptr);
    EXPECT_NE(postClass->destroyedModel, nullptr);
    EXPECT_FALSE(Logged("could not read", "", "")) << Lines().size() << " lines";
    // kObjects does not list these two, so TearDown would not delete them. They go before the
    // tower's class and before the turret pool is released.
    delete tower;
    delete post;
    // The tower's class owns its turret class, which the class list also holds: the class goes first.
    delete FindEntityClass(HashName("tst_gun_tower"));
    DeleteCommandPosts();
    MountedTurret::GetPool().Release();
}

}  // namespace
