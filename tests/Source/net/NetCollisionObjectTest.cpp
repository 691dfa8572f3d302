// Collision mirrors and client twins of level objects: a mirror follows its
// source, collides only off the host side, keeps the last matrix of a source
// that went; a host with two worlds gets a separate twin of a level building.
#include <gtest/gtest.h>

#include <memory>

#include "Source/collision/CollisionManager.h"
#include "Source/net/NetClientTwins.h"
#include "Source/net/NetCollisionObject.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/EntityDesc.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "tests/support/CapturedLog.h"

namespace {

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
