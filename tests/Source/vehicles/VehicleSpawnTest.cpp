// Vehicle spawns placed through their root classes: the first vehicle at the
// first try with its name made of the spawn's name and a number, the team's
// class by its side, the owner followed through the command post, abandoned
// vehicles decaying (spared next to a character), hostile instance values,
// and the global list emptied at unload.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Source/objects/Character.h"
#include "Source/objects/EntityEx.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/objects/Team.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"
#include "Source/vehicles/EntityCarrierClass.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityFlyerClass.h"
#include "Source/vehicles/VehicleLevelServices.h"
#include "Source/vehicles/VehicleSpawn.h"
#include "Source/vehicles/VehicleSpawnClass.h"
#include "base/StringPool.h"
#include "support/CapturedLog.h"
#include "tests/Source/vehicles/HoverWorld.h"

namespace {

using hover_test::kDt;

// Property names of the vehicle class of team 1 (side 1) and team 2 (side 2).
constexpr uint32_t kTeam1Class = 0xDD29EDDCu;
constexpr uint32_t kTeam2Class = 0x07B77F06u;

// The fixture adds teams, command post tables and two root classes to the hover world, so that
// spawns and posts are created through their classes. A test places them, sets instance properties
// as text, runs Frames, then reads the trackers. Vehicles belong to no member here: they are
// reached only through the spawns that track them.
class VehicleSpawns : public hover_test::HoverWorld {
protected:
    void SetUp() override {
        HoverWorld::SetUp();
        CreateTeams();
        // Side ids equal the team indices, so the class property of side 1 is the one team 1 gets
        // its vehicle from.
        Team::GetByIndex(1)->SetSideId(1);
        Team::GetByIndex(2)->SetSideId(2);
        StringPool::Reset();
        InitCommandPostTables();
        padRoot = std::make_unique<VehicleSpawnClass>(HashName("vehiclespawn"));
        postRoot = std::make_unique<CommandBuildingClass>(HashName("tst_spawnpost"));
        GiveHull();
    }
    // The order matters: vehicles can only be found through the spawns' trackers, so they go while
    // the spawns still exist. The spawns and hosts go next, and the root classes that created them
    // are freed after them.
    void TearDown() override {
        // Made returns its own vector, so trackers that change while the vehicles are deleted do
        // not disturb this loop.
        for (GameObject* o : Made()) delete o;
        ClearVehicleSpawns();
        for (VehicleSpawn* s : spawns) delete s;
        hosts.clear();
        DeleteCommandPosts();
        DestroyTeams();
        postRoot.reset();
        padRoot.reset();
        StringPool::Free();
        HoverWorld::TearDown();
    }
    // The vehicles the spawns track.
    std::vector<GameObject*> Made() {
        std::vector<GameObject*> out;
        for (VehicleSpawn* s : spawns)
            for (int i = 0; i < s->GetTrackerCount(); ++i)
                if (GameObject* v = s->GetTrackedVehicle(i)) out.push_back(v);
        return out;
    }
    // Creates a spawn from the pad root and keeps it for TearDown to delete. The name serves
    // twice: its hash is the object id, and the interned text lets the name be read back from that
    // id.
    VehicleSpawn* Place(const char* name, const Vector3& at) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        desc.objectId = HashName(name);
        InternName(desc.objectId, name);
        auto* s = static_cast<VehicleSpawn*>(padRoot->CreateObject(desc));
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. A null spawn is not stored, so the loops over spawns need no check.
        EXPECT_NE(s, nullptr);
        if (s != nullptr) spawns.push_back(s);
        return s;
    }
    // Creates a building that hosts a command post; hosts owns it, so the returned pointer is good
    // until TearDown. Team and radius are set before Initialize, and the post can then be named by
    // a spawn's command post property.
    CommandBuilding* Post(const char* name, int32_t team, const Vector3& at) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        desc.objectId = HashName(name);
        InternName(desc.objectId, name);
        auto* host = static_cast<CommandBuilding*>(postRoot->CreateObject(desc));
        hosts.emplace_back(host);
        host->SetInstanceProperty(GameObject::kInstTeam, std::to_string(team).c_str());
        host->SetInstanceProperty(CommandPost::kInstRadius, "5");
        host->Initialize();
        return host;
    }
    // The tests take thirty frames to a second: 30 * 25 stands for 25 seconds.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) RunThreadSchedules(false, false, kDt);
    }
    // Gives an empty string for an object that is no EntityEx or has no pooled name, so a missing
    // name fails a comparison instead of building a string from null.
    static std::string NameOf(GameObject* o) {
        const auto* e = dynamic_cast<const EntityEx*>(static_cast<Entity*>(o));
        const char* text = e != nullptr ? FindPooledName(e->GetObjectId()) : nullptr;
        return text != nullptr ? text : "";
    }

    std::unique_ptr<VehicleSpawnClass> padRoot;
    std::unique_ptr<CommandBuildingClass> postRoot;
    std::vector<std::unique_ptr<CommandBuilding>> hosts;
    // Plain pointers that the fixture owns; TearDown deletes them.
    std::vector<VehicleSpawn*> spawns;
};

TEST_F(VehicleSpawns, ANewSpawnMakesItsTeamsVehicleAtItsFirstTryNamedAfterItself) {
    // Two spawns sharing a name (the trackers' pool is sized by the spawns placed before the first frame).
    VehicleSpawn* a = Place("tst_spawn", Vector3(0, 0, 0));
    VehicleSpawn* b = Place("tst_spawn", Vector3(40, 0, 0));
    for (VehicleSpawn* s : {a, b}) {
        s->SetInstanceProperty(VehicleSpawn::kPropTeam, "1");
        s->SetInstanceProperty(kTeam1Class, "tst_hover");
    }
    a->SetInstanceProperty(kTeam2Class, "no_such_class");
    EXPECT_EQ(a->GetVehicleClass(1), hoverClass.get());
    EXPECT_EQ(a->GetVehicleClass(2), nullptr) << "an unknown class name leaves the team without a vehicle";
    EXPECT_EQ(a->GetVehicleClass(0), nullptr);
    Frames(1);
    ASSERT_EQ(a->GetTrackerCount(), 1) << "timer 0 and a clear box: no spawn delay first";
    ASSERT_EQ(b->GetTrackerCount(), 1);
    GameObject* first = a->GetTrackedVehicle(0);
    // The numbers depend on a running before b within the frame: a takes 1, b finds that name held
    // and takes 2.
    EXPECT_EQ(NameOf(first), "tst_spawn1") << "the spawn holds its own name";
    EXPECT_EQ(NameOf(b->GetTrackedVehicle(0)), "tst_spawn2") << "the next free number";
    EXPECT_EQ(first->GetTeam(), 0) << "the class makes an empty vehicle neutral";
    EXPECT_EQ(first->GetSpawnTeam(), 1);
    EXPECT_TRUE(a->IsArmed());
    // Deleting a vehicle lets the spawn make the next one after its delay.
    a->SetInstanceProperty(VehicleSpawn::kPropSpawnDelay, "1");
    delete first;
    Frames(2);
    EXPECT_EQ(a->GetTrackerCount(), 0);
    EXPECT_NEAR(a->GetSpawnTimer(), 1.0f - 2 * kDt, 1e-4f) << "the delay, from the frame the tracker went";
    // With the two frames above this makes 33, a little over the 30 frames of the one-second
    // delay.
    Frames(31);
    EXPECT_EQ(a->GetTrackerCount(), 1);
}

TEST_F(VehicleSpawns, AnAbandonedVehicleDecaysUnlessACharacterStandsNearIt) {
    CommandBuilding* host = Post("tst_post", 1, Vector3(100, 0, 0));
    VehicleSpawn* s = Place("tst_spawn", Vector3(0, 0, 0));
    s->SetInstanceProperty(VehicleSpawn::kPropCommandPost, "tst_post");
    // Read before any frame has run: setting the property is enough to find the post and take its
    // team.
    EXPECT_EQ(s->GetCurrentTeam(), 1) << "the post's host gives the team";
    s->SetInstanceProperty(kTeam1Class, "tst_hover");
    s->SetInstanceProperty(VehicleSpawn::kPropDecayTime, "5");
    Frames(1);
    ASSERT_EQ(s->GetTrackerCount(), 1);
    // A handle instead of a pointer, because the vehicle may be destroyed during the frames and
    // Exists must still be able to ask about it.
    KtlHandleRef<GameObject> vehicle(s->GetTrackedVehicle(0));
    // A soldier next to it (within its radius + the vehicle's + 10) spares it.
    EntitySoldier* guard = Rider(Vector3(8, 0, 0), false, 3);
    // 25 seconds is longer than the 20 idle seconds that start the decay, so an ignored guard
    // would show up here.
    Frames(30 * 25);
    ASSERT_TRUE(Exists(vehicle));
    EXPECT_FLOAT_EQ(s->GetIdleSeconds(0), 0.0f);
    // Gone: 20 idle seconds, then a fifth of its health a second.
    guard->SetMatrix(At(Vector3(60, 0, 60)));
    static_cast<CollisionObject*>(guard)->SetCenter(Vector3(60, 0, 60));
    const float full = vehicle.Get()->GetMaxHealth();
    // Some 21 idle seconds leave about one second of decay: a fifth of the health is gone, but the
    // vehicle still stands.
    Frames(30 * 21 + 2);
    ASSERT_TRUE(Exists(vehicle));
    EXPECT_GT(s->GetIdleSeconds(0), 20.0f);
    EXPECT_LT(vehicle.Get()->GetHealth(), full);
    // About seven seconds of decay in all, against the five that use up full health.
    Frames(30 * 6);
    EXPECT_FALSE(Exists(vehicle) && vehicle.Get()->IsAlive()) << "destroyed within the decay time";
    (void)host;
}

TEST_F(VehicleSpawns, ChangingThePostsOwnerRestartsTheSpawnDelay) {
    CommandBuilding* host = Post("tst_post", 1, Vector3(100, 0, 0));
    VehicleSpawn* s = Place("tst_spawn", Vector3(0, 0, 0));
    s->SetInstanceProperty(VehicleSpawn::kPropCommandPost, "tst_post");
    s->SetInstanceProperty(kTeam1Class, "tst_hover");
    s->SetInstanceProperty(kTeam2Class, "tst_hover");
    s->SetInstanceProperty(VehicleSpawn::kPropSpawnDelay, "7");
    // With room for a second vehicle the spawn goes on counting while the first one is alive.
    s->SetInstanceProperty(VehicleSpawn::kPropMaxVehicles, "2");
    Frames(1);
    ASSERT_EQ(s->GetTrackerCount(), 1);
    // Counting down toward the second vehicle, once the first has driven out of the box.
    GameObject* first = s->GetTrackedVehicle(0);
    first->SetMatrix(At(Vector3(30, 0, 30)));
    static_cast<CollisionObject*>(first)->SetCenter(Vector3(30, 0, 30));
    Frames(2);
    EXPECT_NEAR(s->GetSpawnTimer(), 7.0f - 2 * kDt, 1e-4f);
    host->SetTeam(2);
    Frames(1);
    EXPECT_EQ(s->GetCurrentTeam(), 2);
    // Without a restart the third frame would leave 7 - 3 * kDt, which the tolerance tells apart
    // from 7 - kDt.
    EXPECT_NEAR(s->GetSpawnTimer(), 7.0f - kDt, 1e-4f) << "the delay restarted, then counted one frame";
    host->SetTeam(2);
    Frames(1);
    EXPECT_NEAR(s->GetSpawnTimer(), 7.0f - 2 * kDt, 1e-4f) << "the same owner does not restart it";
}

TEST_F(VehicleSpawns, APadLandsAFlyerItselfAndLeavesOtherVehiclesToTheTeamsDropship) {
    VehicleSpawnClass padClass(HashName("vehiclepad"));
    EXPECT_TRUE(padClass.IsPad());
    EntityFlyerClass flyerRoot(HashName("flyer"));
    std::unique_ptr<EntityFlyerClass> flyer(static_cast<EntityFlyerClass*>(flyerRoot.CreateDerivedClass(HashName("tst_flyer"))));
    flyer->SetProperty(GameObjectClass::kPropMaxHealth, "1000");
    CollisionPrimitive sphere;
    sphere.SetSphere(1.0f);
    flyer->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("main_body"), At(Vector3(0, 0, 0)), 0, sphere));
    flyer->boundRadius = 1.5f;
    EntityCarrierClass carrierRoot(HashName("carrier"));
    std::unique_ptr<EntityCarrierClass> carrier(static_cast<EntityCarrierClass*>(carrierRoot.CreateDerivedClass(HashName("tst_carrier"))));
    // Only team 2 gets a carrier, so team 1's flyer is shown to need none.
    Team::GetByIndex(2)->SetCarrierClass("tst_carrier");

    EntityDesc desc;
    desc.objectId = HashName("tst_pad");
    InternName(desc.objectId, "tst_pad");
    auto* pad = static_cast<VehicleSpawn*>(padClass.CreateObject(desc));
    ASSERT_NE(pad, nullptr);
    spawns.push_back(pad);
    pad->SetInstanceProperty(kTeam1Class, "tst_flyer");
    pad->SetInstanceProperty(kTeam2Class, "tst_hover");
    EXPECT_EQ(pad->GetDeliveryClass(1), flyer.get()) << "a flyer delivers itself";
    EXPECT_FALSE(pad->IsDeliveredByDropship(1));
    EXPECT_EQ(pad->GetDeliveryClass(2), carrier.get()) << "team 2's dropship brings its hover";
    EXPECT_TRUE(pad->IsDeliveredByDropship(2));
    // Team 1's flyer comes in flight, raised for its approach, and lands.
    pad->SetInstanceProperty(VehicleSpawn::kPropTeam, "1");
    Frames(1);
    ASSERT_EQ(pad->GetTrackerCount(), 1);
    auto* made = static_cast<EntityFlyer*>(pad->GetTrackedVehicle(0));
    // The static_cast above checks nothing, so the kind is asserted before the flight state is
    // read.
    ASSERT_TRUE(made->IsKindOf(EntityFlyer::kTypeId));
    EXPECT_EQ(made->GetFlightState(), 3) << "landing";
    EXPECT_GT(made->GetPosition().y, 1.0f);
    // A plain spawn of the same hover class: no delivery, the hover is made where the spawn stands.
    VehicleSpawn* plain = Place("tst_plain", Vector3(40, 0, 0));
    plain->SetInstanceProperty(kTeam2Class, "tst_hover");
    EXPECT_EQ(plain->GetDeliveryClass(2), nullptr);
    // The flyer's class is local to this test, so the vehicle is deleted here while that class
    // still exists.
    for (GameObject* v : Made()) delete v;
    Team::GetByIndex(2)->SetCarrierClass("");
}

TEST_F(VehicleSpawns, HostileMaximaAndExhaustedNamesAreHeldOrReportedOnce) {
    const uint32_t before = VehicleSpawn::GetTrackerPool().GetCapacity();
    VehicleSpawn* s = Place("tst_full", Vector3(0, 0, 0));
    EXPECT_EQ(VehicleSpawn::GetTrackerPool().GetCapacity(), before + 1);
    // In turn: 1000 is held to 64, -5 to 0, 99999999999 to 64 again, and x changes nothing.
    for (const char* v : {"1000", "-5", "99999999999", "x"}) s->SetInstanceProperty(VehicleSpawn::kPropMaxVehicles, v);
    EXPECT_EQ(s->GetMaxVehicles(), 64) << "held to 0..64; a bad value leaves it";
    // The pool follows the spawn's maximum: its share grows from 1 to 64 instead of adding 64 to
    // the first one.
    EXPECT_EQ(VehicleSpawn::GetTrackerPool().GetCapacity(), before + 64);
    // Every name from tst_full to tst_full99 is held by an object: nothing is made, one line says so.
    std::vector<std::unique_ptr<EntityEx>> holders;
    for (int n = 1; n <= VehicleSpawn::kMaxNameTries; ++n)
        holders.push_back(std::make_unique<EntityEx>(HashName(("tst_full" + std::to_string(n)).c_str()), nullptr));
    s->SetInstanceProperty(VehicleSpawn::kPropTeam, "1");
    s->SetInstanceProperty(kTeam1Class, "tst_hover");
    CapturedLog log;
    // Three frames give the spawn more than one chance to repeat the message.
    Frames(3);
    EXPECT_EQ(s->GetTrackerCount(), 0);
    const std::string all = log.All();
    const std::string line = "every name up to 99 is taken";
    ASSERT_NE(all.find(line), std::string::npos);
    // The second search starts one character past the first match, so finding nothing means the
    // line occurs once.
    EXPECT_EQ(all.find(line, all.find(line) + 1), std::string::npos) << "said once";
}

TEST_F(VehicleSpawns, UnloadEmptiesTheSpawnList) {
    Place("tst_a", Vector3(0, 0, 0));
    Place("tst_b", Vector3(20, 0, 0));
    EXPECT_EQ(VehicleSpawn::GetSpawnCount(), 2);
    // This empties the list without deleting the spawns, which are still read below. TearDown
    // calls it again, so it has to work on an empty list too.
    ClearVehicleSpawns();
    EXPECT_EQ(VehicleSpawn::GetSpawnCount(), 0);
    EXPECT_EQ(VehicleSpawn::GetTrackerPool().GetCapacity(), 0u);
    Frames(2);   // stopped: no vehicles come
    for (VehicleSpawn* s : spawns) EXPECT_EQ(s->GetTrackerCount(), 0);
}

}  // namespace
