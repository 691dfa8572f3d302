// Armed command buildings through their class reader, their placement lines
// and the frame: the post runs while the building stands, stops once when
// it falls and starts again when it regenerates; the script's team change
// leaves the perceived team; post class lines pass the building reader.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/posts/PostLevelServices.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "base/ThreadScheduler.h"
#include "tests/Source/soldier/SoldierWorld.h"

namespace {

// Sets up one armed command building class and places buildings of it by name. The checks look at
// three things that must move together: the building's state, its turret and its post, with Lua
// counters recording the post's start and stop events.
class CommandBuildingArmedTest : public soldier_test::SoldierWorld {
protected:
    // Teams, post tables and script callbacks come before the Lua chunk at the end, because that
    // chunk calls the On... functions by name and would fail if they were not registered yet.
    void SetUp() override {
        SoldierWorld::SetUp();
        MountedTurret::GetPool().SetCapacity(8);
        CreateTeams();
        StringPool::Reset();
        ResetNetCharacterServices();
        InitCommandPostTables();
        RegisterScriptCallbacks();
        ClearGameModelTable();
        // The models carry a name and nothing else, which is enough for the two geometry keys to
        // find them. The table receives raw pointers; the models vector keeps the objects alive.
        for (const char* n : {"tst_cp_tower", "tst_cp_tower_ruin"}) {
            auto m = std::make_unique<GameModel>();
            m->name = HashName(n);
            AddGameModel(m.get());
            models.push_back(std::move(m));
        }
        // The capture time is set last, after building and turret keys, so a post key has to get
        // through a reader that has already handled the other kinds.
        root = std::make_unique<CommandBuildingArmedClass>(HashName("commandarmedbuilding"));
        root->SetProperty(GameObjectClass::kPropMaxHealth, "100");
        root->SetProperty(EntityGeometryClass::kPropGeometry, "tst_cp_tower");
        root->SetProperty(EntityBuildingClass::kPropDestroyedGeometry, "tst_cp_tower_ruin");
        root->SetProperty(EntityBuildingArmedClass::kPropTurretSeat, "turret1");
        root->SetProperty(MountedTurretClass::kPropYawLimits, "-60 60");
        root->SetProperty(CommandPostClass::kPropCaptureTime, "7");
        // Run returns the error text, so an empty string means success. The chunk hooks a counter
        // to each event, and count() hands the number back to Count().
        ASSERT_EQ(Run("events = {} "
                      "for _, e in ipairs({'CommandPostRespawn', 'CommandPostKill'}) do "
                      "  events[e] = 0 _G['On' .. e](function() events[e] = events[e] + 1 end) end "
                      "function count(e) return events[e] end"),
                  "");
    }
    // Hosts go before the posts, teams and class they use. The turret pool is released at the very
    // end, when no building is left that could hold a turret.
    void TearDown() override {
        ClearAllThreadSchedules();
        hosts.clear();
        DeleteCommandPosts();
        DestroyTeams();
        root.reset();
        ClearGameModelTable();
        StringPool::Free();
        SoldierWorld::TearDown();
        MountedTurret::GetPool().Release();
    }
    // Places a building under a script name. The name is interned before creation so that the hash
    // can be turned back into text, and team and radius are set before Initialize. Returns null
    // when creation fails; otherwise hosts owns the building and the pointer is borrowed.
    CommandBuildingArmed* Place(const char* name, int32_t team) {
        EntityDesc desc;
        desc.objectId = HashName(name);
        InternName(desc.objectId, name);
        auto* host = static_cast<CommandBuildingArmed*>(root->CreateObject(desc));
        if (host == nullptr) return nullptr;
        hosts.emplace_back(host);
        host->SetInstanceProperty(GameObject::kInstTeam, std::to_string(team).c_str());
        host->SetInstanceProperty(CommandPost::kInstRadius, "5");
        host->Initialize();
        return host;
    }
    // Goes through the Lua global n, since Run itself only returns error text.
    int Count(const char* event) {
        EXPECT_EQ(Run((std::string("n = count('") + event + "')").c_str()), "");
        return std::stoi(Global("n"));
    }
    // Steps the whole scheduler instead of one object, so building, turret and post advance as
    // they do in the game.
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) RunThreadSchedules(false, false, dt);
    }

    // Outlives the table entries: TearDown clears the table, and the models are freed later with
    // the fixture.
    std::vector<std::unique_ptr<GameModel>> models;
    std::unique_ptr<CommandBuildingArmedClass> root;
    std::vector<std::unique_ptr<CommandBuildingArmed>> hosts;
};

TEST_F(CommandBuildingArmedTest, ThePostRunsWhileTheBuildingStandsAndComesBackWithItsRegeneration) {
    EXPECT_FLOAT_EQ(root->captureTime, 7.0f);   // a post line after the building reader
    CommandBuildingArmed* b = Place("cpa1", 1);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->GetPost(), nullptr);
    EXPECT_EQ(b->GetObjectKind(), 11);
    EXPECT_EQ(b->GetTurretCount(), 1);
    EXPECT_TRUE(b->GetPost()->IsRunning());
    EXPECT_EQ(Count("CommandPostRespawn"), 1);
    Frames(3, 1.0f / 30.0f);

    b->SetHealth(0.0f, true);
    // Checked straight after the health change with no frame in between: post and turret stop
    // within the call itself.
    EXPECT_FALSE(b->GetPost()->IsRunning());
    EXPECT_FALSE(b->GetTurret(0)->IsRunning());
    EXPECT_EQ(Count("CommandPostKill"), 1);
    b->OnDestroyed();   // a second destroy does nothing more
    EXPECT_EQ(Count("CommandPostKill"), 1);

    // One second more than the rebuild time, so the rebuild falls inside the run even if it needs
    // the frame after the 120th second.
    Frames(121, 1.0f);   // the 120 s rebuild time
    ASSERT_EQ(b->GetState(), EntityBuilding::kBuilt);
    EXPECT_TRUE(b->GetPost()->IsRunning());
    EXPECT_TRUE(b->GetTurret(0)->IsRunning());
    EXPECT_EQ(Count("CommandPostRespawn"), 2);
    // Rebuilding a running post starts nothing again.
    b->OnRestored();
    EXPECT_EQ(Count("CommandPostRespawn"), 2);
}

TEST_F(CommandBuildingArmedTest, TheScriptsTeamChangeLeavesThePerceivedTeamOfAnArmedPost) {
    CommandBuildingArmed* b = Place("cpa2", 1);
    ASSERT_NE(b, nullptr);
    // Set explicitly to 1, so that the check below can tell a kept value from one that followed
    // the script to 2.
    b->SetDisguiseTeam(1);
    ASSERT_EQ(Run("SetObjectTeam('cpa2', 2)"), "");
    EXPECT_EQ(b->GetTeam(), 2);
    EXPECT_EQ(b->GetDisguiseTeam(), 1);
}

TEST_F(CommandBuildingArmedTest, AClassWithoutAModelStillHostsItsPost) {
    auto* bare = static_cast<CommandBuildingArmedClass*>(root->CreateDerivedClass(HashName("tst_cp_bare")));
    // Declared before host, so the class is destroyed after the building that refers to it.
    std::unique_ptr<CommandBuildingArmedClass> keep(bare);
    bare->geometry = nullptr;
    EntityDesc desc;
    std::unique_ptr<CommandBuildingArmed> host(static_cast<CommandBuildingArmed*>(bare->CreateObject(desc)));
    ASSERT_NE(host, nullptr);
    EXPECT_NE(host->GetPost(), nullptr);
    host->Initialize();
    EXPECT_TRUE(host->GetPost()->IsRunning());
    host.reset();
}

// The client's copy of a command building shares the post's slot and takes
// its settings and both teams; made while the host's table is current it
// would take the source's own post, so it is refused.
TEST_F(CommandBuildingArmedTest, AClientCopyTakesThePostsSlotSettingsAndTeams) {
    // Takes slot 0, which puts the source in slot 1. Without it the copy's forced slot would be
    // the same as the first free one and the test could not tell them apart.
    ASSERT_NE(Place("cpa3", 1), nullptr);
    CommandBuildingArmed* source = Place("cpa4", 2);
    ASSERT_NE(source, nullptr);
    source->SetInstanceProperty(CommandPost::kInstLabel, "tst_cp_label");
    source->SetDisguiseTeam(1);
    CommandPost* post = source->GetPost();
    ASSERT_EQ(post->GetSlot(), 1);
    EXPECT_EQ(CreateCommandBuildingCopy(source, EntityDesc()), nullptr) << "the host table is current";
    EXPECT_EQ(source->GetPost(), post);
    EXPECT_EQ(post->GetHost(), source);

    // The client table starts empty, so a copy made now gets a post of its own and the source's
    // entry in the host table is left alone.
    InitClientCommandPostTable();
    UseClientCommandPostTable();
    EntityDesc desc;
    desc.objectId = HashName("cpa4");
    std::unique_ptr<GameObject> copy(CreateCommandBuildingCopy(source, desc));
    ASSERT_NE(copy, nullptr);
    CommandPost* mirror = GetCommandBuildingPost(copy.get());
    ASSERT_NE(mirror, nullptr);
    EXPECT_NE(mirror, post);
    EXPECT_EQ(mirror->GetSlot(), 1) << "the forced slot, not the first free one";
    EXPECT_EQ(CommandPost::Get(1), mirror);
    EXPECT_EQ(CommandPost::Get(0), nullptr);
    EXPECT_EQ(copy->GetTeam(), 2);
    EXPECT_EQ(copy->GetDisguiseTeam(), 1);
    EXPECT_STREQ(mirror->GetLabel(), "tst_cp_label");
    EXPECT_STREQ(mirror->GetName(), post->GetName());
    EXPECT_EQ(mirror->GetCaptureRegion(), post->GetCaptureRegion());
    EXPECT_NE(mirror->GetCaptureRegion(), nullptr);
    EXPECT_EQ(mirror->GetControlRegion(), post->GetControlRegion());
    EXPECT_EQ(CreateCommandBuildingCopy(nullptr, desc), nullptr);
    // The copy goes first, then the client posts, and only then does the host table become current
    // again for the checks on the source.
    copy.reset();
    DeleteClientCommandPosts();
    UseHostCommandPostTable();
    EXPECT_EQ(post->GetHost(), source) << "the source keeps its post";
    // A later post takes a free slot again.
    CommandBuildingArmed* later = Place("cpa5", 1);
    // Slots 0 and 1 are in use on the host side, so 2 shows that the forced slot applied to the
    // copy alone.
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->GetPost()->GetSlot(), 2);
}

// An armed command building is replicated once, as a command building (kind 11).
TEST_F(CommandBuildingArmedTest, ItIsReplicatedOnceAsACommandBuilding) {
    const bool wasHost = GetAmHost();
    SetNetGameActive(true);
    NetSetAmHost(true);
    // The list has to exist before the building is placed, because the building enters itself
    // while it is being made.
    CreateNetObjectList();
    CommandBuildingArmed* b = Place("cpa6", 1);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(NetObjectListCount(), 1);
    EXPECT_EQ(NetObjectListEntry(0)->object, static_cast<GameObject*>(b));
    EXPECT_EQ(NetObjectListEntry(0)->kind, 11);
    // Destroying the building must take its entry out, or the list would keep a pointer to a
    // deleted object.
    hosts.clear();
    EXPECT_EQ(NetObjectListCount(), 0);
    ClearNetObjectList();
    SetNetGameActive(false);
    // Puts back the role found at the start, which is global and would otherwise leak into later
    // tests.
    NetSetAmHost(wasHost);
}

}  // namespace
