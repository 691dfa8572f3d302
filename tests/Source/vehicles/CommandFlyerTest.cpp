// Command flyers at 1/30 s: a spawn point exactly while landed (from the
// frame it lands, not after it takes off), AI boarding offers over after the
// first take-off, the seat a soldier spawning at it in flight takes, and the
// post stopped once at death.
#include <gtest/gtest.h>

#include <memory>

#include "FlyerWorld.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandPost.h"
#include "Source/vehicles/CommandFlyer.h"
#include "Source/vehicles/CommandFlyerClass.h"
#include "Source/vehicles/CommandFlyerSeats.h"
#include "Source/vehicles/PassengerSlot.h"
#include "base/StringPool.h"

namespace {

using namespace flyer_test;

// Flies command flyers and watches the command post that each one carries. SetUp creates the teams
// and the post tables before any flyer, because a flyer brings its post with it, and TearDown
// takes them down after the flyers. Two answers are kept apart throughout: whether the post is a
// spawn point, which follows every landing and take-off, and whether it is off for AI boarding,
// which the first take-off settles for good. The flyers are put in the base fixture's list, so
// handles track their deletion.
class CommandFlyerTest : public FlyerWorld {
protected:
    void SetUp() override {
        FlyerWorld::SetUp();
        SetNetGameActive(false);
        CreateTeams();
        StringPool::Reset();
        InitCommandPostTables();
        // The pool's blocks are reset only while no flyer lives in them.
        if (MemoryPool* p = MemoryPool::Find("CommandFlyer"); p != nullptr && p->GetInUse() == 0) p->ResetBlocks();
        commandRoot = std::make_unique<CommandFlyerClass>(HashName("commandflyer"));
        commandClass.reset(static_cast<CommandFlyerClass*>(commandRoot->CreateDerivedClass(HashName("tst_cp_flyer"))));
        for (auto [key, value] : {std::pair{GameObjectClass::kPropMaxHealth, "1000"},
                                  std::pair{EntityFlyerClass::kPropMayFlyEmpty, "1"},
                                  std::pair{CommandPostClass::kPropSpawnPointCount, "1"},
                                  std::pair{CommandPostClass::kPropSpawnPoint, "0 0 6 0"}})
            commandClass->SetProperty(key, value);
        commandClass->collisionModel.AddBody(MakeHull());
        // Large enough to enclose the hull sphere of radius 1 round the origin.
        commandClass->boundRadius = 1.5f;
        // Equal to the hull's radius, so the sphere just touches the ground when the flyer stands
        // landed.
        commandClass->landingHeight = 1.0f;
    }
    void TearDown() override {
        for (KtlHandleRef<GameObject>& ref : flyers) {
            auto* f = static_cast<EntityFlyer*>(ref.Get());
            if (f == nullptr) continue;
            // The pilot gets out first, or he would be left seated in a deleted flyer. Passengers
            // are not handled here, so a test that seats some has to empty the seats itself.
            if (Controllable* d = f->GetPilot()) d->LeaveVehicle(false, false);
            delete f;
        }
        flyers.clear();
        // Posts go after the flyers that own them and before the teams, the reverse of SetUp.
        DeleteCommandPosts();
        DestroyTeams();
        FlyerWorld::TearDown();
        commandClass.reset();
        commandRoot.reset();
        StringPool::Free();
    }
    static CollisionBody* MakeHull() {
        CollisionPrimitive sphere;
        sphere.SetSphere(1.0f);
        return new CollisionBodyPrimitive(HashName("main_body"), At(Vector3(0, 0, 0)), 0, sphere);
    }
    CommandFlyer* MakeCommandFlyer(const Vector3& at, int32_t team) {
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = at;
        auto* f = static_cast<CommandFlyer*>(commandClass->CreateObject(desc));
        if (f == nullptr) return nullptr;
        // The team is set between creation and Initialize, so the flyer already has its side when
        // it initializes. Instance properties are passed as text, hence the conversion.
        f->SetInstanceProperty(GameObject::kInstTeam, std::to_string(team).c_str());
        f->Initialize();
        flyers.emplace_back(f);
        return f;
    }

    std::unique_ptr<CommandFlyerClass> commandRoot, commandClass;
};

TEST_F(CommandFlyerTest, ItIsASpawnPointExactlyWhileLanded) {
    CommandFlyer* f = MakeCommandFlyer(Vector3(0, 0, 0), 1);
    ASSERT_NE(f, nullptr);
    CommandPost* post = f->GetPost();
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(f->GetObjectKind(), 14);
    EXPECT_TRUE(f->IsLanded());
    // One frame on the ground, so that the post has been updated before it is asked.
    FlyerFrame(f);
    EXPECT_TRUE(post->IsSpawnPointFor(1)) << "landed";
    EXPECT_FALSE(CommandFlyerIsPostOff(f)) << "AI soldiers may still be sent to board it";
    f->TakeOff();
    // A single frame after TakeOff is enough to leave the landed state, and the post must stop
    // being a spawn point in that same frame.
    FlyerFrame(f, 1.0f);
    ASSERT_FALSE(f->IsLanded());
    EXPECT_FALSE(post->IsSpawnPointFor(1)) << "off the ground";
    EXPECT_TRUE(f->HasTakenOff());
    EXPECT_TRUE(CommandFlyerIsPostOff(f));
    // Two seconds of flight, to gain height so that the landing takes several frames.
    for (int i = 0; i < 60; ++i) FlyerFrame(f, 1.0f);
    f->Land();
    bool landedFrame = false;
    // At most 900 frames, 30 s, so a flyer that does not come down fails the assertion after the
    // loop instead of running on.
    for (int i = 0; i < 900 && !f->IsLanded(); ++i) {
        // The post is read right after each frame. The loop ends with the landing, so landedFrame
        // keeps the answer of that very frame, with no later one to hide a delay.
        FlyerFrame(f);
        if (f->IsLanded()) landedFrame = post->IsSpawnPointFor(1);
        else EXPECT_FALSE(post->IsSpawnPointFor(1)) << i;
    }
    ASSERT_TRUE(f->IsLanded());
    EXPECT_TRUE(landedFrame) << "a spawn point from the frame it lands";
    EXPECT_TRUE(CommandFlyerIsPostOff(f)) << "once taken off, for good";
}

TEST_F(CommandFlyerTest, ASoldierSpawningAtItInFlightTakesAFreePassengerSeat) {
    // Set before the flyer is made, because its seats are created from the class.
    commandClass->SetProperty(EntityFlyerClass::kPropPassengers, "2");
    CommandFlyer* f = MakeCommandFlyer(Vector3(0, 0, 0), 1);
    ASSERT_EQ(f->GetPassengerCount(), 2);
    EntitySoldier* unit = Rider(Vector3(5, 0, 0), false, 4);
    EXPECT_EQ(CommandFlyerGetSpawnSeat(f), nullptr) << "landed: the post spawns beside it";
    EXPECT_FALSE(CommandFlyerCanTakeAboard(f, unit));
    f->TakeOff();
    FlyerFrame(f, 1.0f);
    // The search returns the first free seat. It can be asked directly at any time, while
    // CommandFlyerGetSpawnSeat gives null for a landed flyer.
    EXPECT_EQ(f->FindSpawnSeat(), static_cast<Controllable*>(f->GetPassenger(0)));
    EXPECT_EQ(CommandFlyerGetSpawnSeat(f), static_cast<Controllable*>(f->GetPassenger(0)));
    EXPECT_TRUE(CommandFlyerCanTakeAboard(f, unit));
    // Both seats taken by bots: the last one is named, but it is not free.
    EntitySoldier* a = Rider(Vector3(6, 0, 0), false, 5);
    EntitySoldier* b = Rider(Vector3(7, 0, 0), false, 6);
    // The seats are filled by direct calls, without the bots walking up and boarding.
    f->GetPassenger(0)->OnSeatChange(a);
    f->GetPassenger(1)->OnSeatChange(b);
    // A seat returned here is therefore not proof of room: a caller has to ask
    // CommandFlyerCanTakeAboard as well.
    EXPECT_EQ(f->FindSpawnSeat(), static_cast<Controllable*>(f->GetPassenger(1)));
    EXPECT_FALSE(CommandFlyerCanTakeAboard(f, unit));
    // Both seats are emptied again because TearDown removes only a pilot before it deletes the
    // flyer.
    f->GetPassenger(0)->OnSeatChange(nullptr);
    f->GetPassenger(1)->OnSeatChange(nullptr);
    // Without a passenger class there is no seat.
    std::unique_ptr<CommandFlyerClass> bare(static_cast<CommandFlyerClass*>(commandRoot->CreateDerivedClass(HashName("tst_cp_bare"))));
    EntityDesc desc;
    desc.placement = Matrix4::Identity();
    desc.placement.Row(3) = Vector3(30, 0, 0);
    // Kept out of the fixture's list and owned here. Being declared after its class, it is
    // destroyed before it.
    std::unique_ptr<CommandFlyer> plain(static_cast<CommandFlyer*>(bare->CreateObject(desc)));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->FindSpawnSeat(), nullptr);
}

TEST_F(CommandFlyerTest, DeathStopsThePostOnce) {
    CommandFlyer* f = MakeCommandFlyer(Vector3(0, 0, 0), 1);
    // The count is shared by all posts, so it must be exactly 1 for the next checks to be about
    // this flyer.
    ASSERT_EQ(GetLiveCommandPostCount(), 1);
    f->Kill(nullptr, false);
    // The post stops with the death itself, before any frame has run.
    EXPECT_EQ(GetLiveCommandPostCount(), 0);
    for (int i = 0; i < 10; ++i) FlyerFrame(nullptr);
    // The dying flyer may have deleted itself in those frames. Its handle then reads null and does
    // not match, so it is not deleted twice.
    for (KtlHandleRef<GameObject>& ref : flyers)
        if (ref.Get() == f) delete f;
    // Deleting the flyer must not stop the post again, which would take the count below 0.
    EXPECT_EQ(GetLiveCommandPostCount(), 0);
}

}  // namespace
