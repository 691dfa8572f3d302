// Collision mirrors and client twins of level objects: a mirror follows its
// source, collides only off the host side, keeps the last matrix of a source
// that went; a host with two worlds gets a separate twin of a level building.
#include <gtest/gtest.h>

#include <memory>

#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/effects/AttachedEffects.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/net/NetClientTwins.h"
#include "Source/net/NetCollisionObject.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/posts/EntityBuildingClass.h"
#include "Source/posts/EntityTrap.h"
#include "Source/posts/PowerupStation.h"
#include "base/ThreadSchedule.h"
#include "base/ThreadScheduler.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "tests/support/CapturedLog.h"

namespace {

CollisionPrimitive Sphere(float radius) {
    CollisionPrimitive p;
    p.SetSphere(radius);
    return p;
}

class NetCollisionObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256)));
        NetCloseShell(1);
        SetNetGameActive(true);
        SetNetGamePending(true);
    }
    void TearDown() override {
        DestroyNetCollisionObjects();
        SetSingleWorldNet(true);
        NetSetAmHost(false);
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetCloseShell(1);
        DestroyCollisionManager();
    }
};

TEST_F(NetCollisionObjectTest, AMirrorFollowsItsSourceAndCollidesOnlyOffTheHostSide) {
    auto source = std::make_unique<GameObject>(HashName("tst_bunker"));
    source->SetPosition(Vector3(10, 2, -4));
    static_cast<CollisionObject&>(*source).SetBoundRadius(3.0f);
    NetCollisionObject* mirror = CreateNetCollisionObject(source.get());
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(GetNetCollisionObjectCount(), 1);
    EXPECT_TRUE(mirror->IsRegistered()) << "in the static list";
    EXPECT_EQ(mirror->GetSource(), source.get());
    EXPECT_FLOAT_EQ(mirror->GetBoundRadius(), static_cast<CollisionObject&>(*source).GetBoundRadius());

    NetSetAmHost(true);
    EXPECT_FALSE(mirror->IsCollisionEnabled()) << "never on the host";
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    EXPECT_TRUE(mirror->IsCollisionEnabled());

    // Moving the source moves the mirror; moving the mirror moves the source.
    source->SetPosition(Vector3(12, 2, -4));
    EXPECT_EQ(mirror->GetPosition(), Vector3(12, 2, -4));
    EXPECT_EQ(mirror->GetMatrix().Row(3), Vector3(12, 2, -4));
    mirror->SetPosition(Vector3(1, 1, 1));
    EXPECT_EQ(source->GetPosition(), Vector3(1, 1, 1));

    // A source that went leaves its last matrix.
    mirror->UpdateBounds();
    source.reset();
    EXPECT_EQ(mirror->GetSource(), nullptr);
    EXPECT_EQ(mirror->GetPosition(), Vector3(1, 1, 1));
    mirror->UpdateBounds();
    EXPECT_EQ(CreateNetCollisionObject(nullptr), nullptr);
    DestroyNetCollisionObjects();
    EXPECT_EQ(GetNetCollisionObjectCount(), 0);
}

// With one world the object is its own twin; a host with two worlds gets a
// separate twin made by the object's class at the object's matrix.
TEST_F(NetCollisionObjectTest, AHostWithTwoWorldsGetsASeparateTwinOfALevelBuilding) {
    GameObjectClass cls(HashName("tst_bunker"));
    EntityDesc desc;
    desc.placement.Row(3) = Vector3(5, 0, 7);
    std::unique_ptr<GameObject> building(static_cast<GameObject*>(cls.CreateObject(desc)));
    ASSERT_NE(building, nullptr);
    NetSetAmHost(true);
    EXPECT_EQ(NetMakeClientTwin(building.get()), nullptr);

    SetSingleWorldNet(false);
    std::unique_ptr<GameObject> twin(NetMakeClientTwin(building.get()));
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin.get(), building.get());
    EXPECT_EQ(twin->GetObjectClass(), &cls);
    EXPECT_EQ(twin->GetPosition(), Vector3(5, 0, 7));
    EXPECT_FALSE(IsNetClientViewActive()) << "the bracket is closed";
}

// A plain building is its own twin on a host with two worlds: it stays in
// the scene and gets a collision mirror in the client view.
TEST_F(NetCollisionObjectTest, WithTwoWorldsAPlainBuildingIsItsOwnTwinMirroredInTheClientView) {
    EntityBuildingClass cls(HashName("tst_net_building"));
    cls.collisionModel.AddBody(new CollisionBodyPrimitive(HashName("box"), Matrix4::Identity(), 0, Sphere(2.0f)));
    EntityDesc desc;
    desc.placement.Row(3) = Vector3(5, 0, 7);
    std::unique_ptr<GameObject> building(static_cast<GameObject*>(cls.CreateObject(desc)));
    ASSERT_NE(building, nullptr);
    NetSetAmHost(true);
    SetSingleWorldNet(false);
    const int mirrors = GetNetCollisionObjectCount();
    EXPECT_EQ(NetMakeClientTwin(building.get()), nullptr);
    EXPECT_EQ(GetNetCollisionObjectCount(), mirrors + 1);
    EXPECT_TRUE(building->IsInScene());
    EXPECT_FALSE(IsNetClientViewActive());
    DestroyNetCollisionObjects();
}

// A pure client of a one-world game moves a level station's and trap's tasks
// into the client schedules (the extra schedule, which a client's pass runs);
// the host leaves them where they are.
TEST_F(NetCollisionObjectTest, APureClientRunsItsStationsAndTrapsTasksFromTheClientSchedules) {
    const ThreadSchedulerHooks saved = GetThreadSchedulerHooks();
    ThreadSchedulerHooks hooks = saved;
    hooks.isNetworkGame = IsNetworkGame;
    hooks.isMultiplayerClient = IsMultiplayerClient;
    SetThreadSchedulerHooks(hooks);
    PowerupStationClass stationClass(HashName("powerupstation"));
    EntityTrapClass trapClass(HashName("trap"));
    for (EntityGeometryClass* c : {static_cast<EntityGeometryClass*>(&stationClass), static_cast<EntityGeometryClass*>(&trapClass)})
        c->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("pad"), Matrix4::Identity(), 0, Sphere(0.5f)));
    NetSetAmHost(true);
    std::unique_ptr<GameObject> station(static_cast<GameObject*>(stationClass.CreateObject(EntityDesc{})));
    std::unique_ptr<GameObject> trap(static_cast<GameObject*>(trapClass.CreateObject(EntityDesc{})));
    ASSERT_NE(station, nullptr);
    ASSERT_NE(trap, nullptr);
    const auto count = [](ThreadScheduleId id) { return GetThreadSchedule(id).TaskCount(); };
    const uint32_t primary = count(ThreadScheduleId::MainPrimary);
    const uint32_t secondary = count(ThreadScheduleId::MainSecondary);
    const uint32_t extra = count(ThreadScheduleId::Extra);
    EXPECT_EQ(NetMakeClientTwin(station.get()), nullptr);
    EXPECT_EQ(NetMakeClientTwin(trap.get()), nullptr);
    EXPECT_EQ(count(ThreadScheduleId::Extra), extra) << "the host keeps them";
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    EXPECT_EQ(NetMakeClientTwin(station.get()), nullptr);
    EXPECT_EQ(NetMakeClientTwin(trap.get()), nullptr);
    EXPECT_EQ(count(ThreadScheduleId::Extra), extra + 2);
    EXPECT_EQ(count(ThreadScheduleId::MainPrimary), primary - 1);
    EXPECT_EQ(count(ThreadScheduleId::MainSecondary), secondary - 1);
    EXPECT_EQ(ActivePrimaryThreadSchedule(), &GetThreadSchedule(ThreadScheduleId::MainPrimary));
    station.reset();
    trap.reset();
    EXPECT_EQ(count(ThreadScheduleId::Extra), extra);
    SetThreadSchedulerHooks(saved);
}

// A client's plain building is made without its attached effects; a pure
// client of a one-world game starts them (its one pair of schedules runs
// them), the host's building keeps its own.
TEST_F(NetCollisionObjectTest, APureClientStartsAPlainBuildingsAttachedEffects) {
    const ThreadSchedulerHooks saved = GetThreadSchedulerHooks();
    ThreadSchedulerHooks hooks = saved;
    hooks.isNetworkGame = IsNetworkGame;
    hooks.isMultiplayerClient = IsMultiplayerClient;
    SetThreadSchedulerHooks(hooks);
    OvEffectClass spark(HashName("tst_spark"));
    EntityBuildingClass cls(HashName("tst_net_lamp_house"));
    cls.collisionModel.AddBody(new CollisionBodyPrimitive(HashName("box"), Matrix4::Identity(), 0, Sphere(2.0f)));
    ASSERT_TRUE(cls.SetProperty(AttachedEffects::kEmitter, "tst_spark hp_top"));
    cls.Finish();
    const auto tasks = [] { return GetThreadSchedule(ThreadScheduleId::MainSecondary).TaskCount(); };
    NetSetAmHost(true);
    std::unique_ptr<GameObject> hostBuilding(static_cast<GameObject*>(cls.CreateObject(EntityDesc{})));
    ASSERT_NE(hostBuilding, nullptr);
    AttachedEffects* hostEffects = hostBuilding->GetAttachedEffects();
    ASSERT_NE(hostEffects, nullptr);
    const uint32_t before = tasks();
    EXPECT_EQ(NetMakeClientTwin(hostBuilding.get()), nullptr);
    EXPECT_EQ(hostBuilding->GetAttachedEffects(), hostEffects) << "the host keeps its effects";
    EXPECT_EQ(tasks(), before);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    std::unique_ptr<GameObject> building(static_cast<GameObject*>(cls.CreateObject(EntityDesc{})));
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->GetAttachedEffects(), nullptr);
    EXPECT_EQ(NetMakeClientTwin(building.get()), nullptr);
    ASSERT_NE(building->GetAttachedEffects(), nullptr);
    EXPECT_TRUE(building->GetAttachedEffects()->IsRunning());
    EXPECT_EQ(tasks(), before + 1);
    EXPECT_FALSE(IsNetClientViewActive());
    EXPECT_EQ(ActivePrimaryThreadSchedule(), &GetThreadSchedule(ThreadScheduleId::MainPrimary));
    building.reset();
    EXPECT_EQ(tasks(), before);
    hostBuilding.reset();
    OvEffectObject::DestroyAll();
    SetThreadSchedulerHooks(saved);
}

// A client names the level objects it takes as replicas, under their class
// label: a pure client with one world and a host with two worlds log the
// line, a host with one world (no twin) and an unnamed object do not.
TEST_F(NetCollisionObjectTest, AClientLogsTheNamedLevelObjectsItTakesAsReplicas) {
    StringPool::Reset();
    GameObjectClass cls(HashName("tst_bunker"));
    InternName(HashName("tst_bunker"), "tst_bunker");
    InternName(HashName("bunker7"), "bunker7");
    EntityDesc desc;
    desc.objectId = HashName("bunker7");
    std::unique_ptr<GameObject> named(static_cast<GameObject*>(cls.CreateObject(desc)));
    std::unique_ptr<GameObject> unnamed(static_cast<GameObject*>(cls.CreateObject(EntityDesc{})));
    ASSERT_NE(named, nullptr);
    CapturedLog log;
    NetSetAmHost(true);
    NetMakeClientTwin(named.get());
    EXPECT_FALSE(log.Contains("replica:")) << "a host with one world makes no replica";
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    NetMakeClientTwin(unnamed.get());
    EXPECT_FALSE(log.Contains("replica:"));
    NetMakeClientTwin(named.get());
    EXPECT_TRUE(log.Contains("replica: bunker7 (tst_bunker) created"));
    log.Clear();
    NetSetAmHost(true);
    SetSingleWorldNet(false);
    std::unique_ptr<GameObject> twin(NetMakeClientTwin(named.get()));
    ASSERT_NE(twin, nullptr);
    EXPECT_TRUE(log.Contains("replica: bunker7 (tst_bunker) created"));
    twin.reset();
    named.reset();
    unnamed.reset();
    StringPool::Free();
}

}  // namespace
