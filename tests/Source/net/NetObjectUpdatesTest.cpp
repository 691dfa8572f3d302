// The object section of the game update, host to client in one process: the
// client's replicas follow the host's objects by view slot, a slot emptied by
// an object leaving is filled by a newcomer in the same update, records are
// sent again until the client has heard them, a lost replica is made again
// from its record, and bad input (unknown class, runaway lists) is refused.
#include <gtest/gtest.h>

#include "support/ObjectSection.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "Source/collision/CollisionManager.h"
#include "Source/hud/MapDisplayServices.h"
#include "Source/hud/MapModel.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetMessageServices.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetObjectList.h"
#include "Source/net/NetHostEndpoints.h"
#include "Source/net/NetHostLinkObjects.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetStaticWorld.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateSections.h"
#include "Source/net/NetUpdateSlotMap.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/EntityDeleteQueue.h"
#include "base/KtlHandleRef.h"
#include "base/NameHash.h"
#include "base/StringPool.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/NetTestCrate.h"

namespace {

constexpr int kClient = 1;

class NetObjectUpdatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateCollisionManager(Vector3(-4096, -64, -4096), Vector3(4096, 64, 4096)));
        NetCloseShell(1);
        SetNetGameActive(true);
        SetNetGamePending(true);
        BeHost();
        CreateNetObjectList();
        ClearViewSlotObjects();
        ResetObjectUpdates();
        GetNetPlayer(kClient).vectorObject_ = Vector3(0, 0, 0);
        GetNetPlayer(kClient).hostTickHeard_ = 0;
        SetNetHostTick(100);
    }
    void TearDown() override {
        for (int s = 0; s < kViewSlotCount; ++s) DestroyClientReplica(s, false);
        FreeQueuedEntities();
        crates_.clear();
        ClearViewSlotObjects();
        ClearNetObjectList();
        ResetObjectUpdates();
        NetSetAmHost(false);
        SetNetGamePending(false);
        SetNetGameActive(false);
        NetCloseShell(1);
        DestroyCollisionManager();
    }
    static void BeHost() { NetSetAmHost(true); }
    static void BeClient() { NetSetAmHost(false); }

    NetTestCrate* AddCrate(const Vector3& at) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        crates_.emplace_back(static_cast<NetTestCrate*>(cls_.CreateObject(desc)));
        return crates_.back().get();
    }
    // One update at host tick `tick`: written by the host, read by the client.
    bool Exchange(uint32_t tick, int* bytes = nullptr) {
        BeHost();
        SetNetHostTick(tick);
        SetNetDestinationPlayer(kClient);
        ResetNetUpdateSlotMap();
        ResetNetCheckCounter();
        ResetNetPrecision();
        BitStream s;
        s.BeginWrite();
        WriteObjectUpdates(s, kClient);
        s.EndWrite();
        if (bytes != nullptr) *bytes = s.GetWrittenBytes();
        BeClient();
        NetSetLastHostTickHeard(tick);
        ResetNetCheckCounterReader();
        ResetNetPrecision();
        s.BeginRead();
        const bool ok = ReadObjectUpdates(s);
        s.EndRead();
        s.FreePackets();
        FreeQueuedEntities();
        BeHost();
        return ok;
    }
    GameObject* ReplicaOf(const GameObject* crate) { return GetViewSlotObject(GetHostViewSlot(kClient, crate)); }

    NetTestCrateClass cls_{HashName("tst_crate")};
    std::vector<std::unique_ptr<NetTestCrate>> crates_;
};

// Destination d's object section, its view at `view`, written into `s`.
void WriteDestinationSection(BitStream& s, int d, const Vector3& view) {
    GetNetPlayer(d).vectorObject_ = view;
    WriteObjectSection(s, d);
}

TEST_F(NetObjectUpdatesTest, ReplicasFollowTheHostAndALeaversSlotGoesToANewcomerInTheSameUpdate) {
    for (int i = 0; i < 40; ++i) AddCrate(Vector3(static_cast<float>(i * 10), 0, 5));
    ASSERT_TRUE(Exchange(101));
    int held = 0;
    for (int s = 0; s < kViewSlotCount; ++s) held += GetViewSlotObject(s) != nullptr;
    EXPECT_EQ(held, 40);
    for (int s = 0; s < 40; ++s) EXPECT_NE(GetViewSlotObject(s), nullptr) << "slots 0-39 taken: " << s;
    for (NetTestCrate* c : {crates_[0].get(), crates_[17].get(), crates_[39].get()}) {
        GameObject* r = ReplicaOf(c);
        ASSERT_NE(r, nullptr);
        EXPECT_NE(r, c);
        EXPECT_NEAR(r->GetMatrix().Row(3).x, c->GetMatrix().Row(3).x, 0.01f);
    }

    // A move reaches the replica through its entry.
    crates_[3]->SetPosition(Vector3(33, 1, 7));
    GetNetPlayer(kClient).hostTickHeard_ = 101;
    ASSERT_TRUE(Exchange(102));
    EXPECT_NEAR(ReplicaOf(crates_[3].get())->GetMatrix().Row(3).x, 33.0f, 0.01f);

    // One leaves beyond the range, one arrives: the freed slot is reused at once.
    const int freed = GetHostViewSlot(kClient, crates_[5].get());
    GameObject* oldReplica = GetViewSlotObject(freed);
    crates_[5]->SetPosition(Vector3(2500, 0, 0));
    NetTestCrate* newcomer = AddCrate(Vector3(-20, 0, -20));
    ASSERT_TRUE(Exchange(103));
    EXPECT_EQ(GetHostViewSlot(kClient, crates_[5].get()), kNoViewSlot);
    EXPECT_EQ(GetHostViewSlot(kClient, newcomer), freed);
    ASSERT_NE(GetViewSlotObject(freed), nullptr);
    EXPECT_NE(GetViewSlotObject(freed), oldReplica);
    EXPECT_NEAR(GetViewSlotObject(freed)->GetMatrix().Row(3).x, -20.0f, 0.01f);
}

// Records travel until an update carrying them is heard; a replica lost on
// the client is made again from its kept record without the host's help.
TEST_F(NetObjectUpdatesTest, RecordsRepeatUntilHeardAndALostReplicaIsMadeAgain) {
    for (int i = 0; i < 10; ++i) AddCrate(Vector3(static_cast<float>(i * 3), 0, 0));
    int first = 0, repeated = 0, settled = 0;
    ASSERT_TRUE(Exchange(200, &first));
    ASSERT_TRUE(Exchange(201, &repeated));   // update 200 not yet heard
    EXPECT_EQ(repeated, first);
    GameObject* kept = ReplicaOf(crates_[2].get());
    GetNetPlayer(kClient).hostTickHeard_ = 201;
    ASSERT_TRUE(Exchange(202, &settled));
    EXPECT_LT(settled, first / 2) << "no creation records once heard";
    EXPECT_EQ(ReplicaOf(crates_[2].get()), kept) << "a repeated record keeps the replica";

    const int slot = GetHostViewSlot(kClient, crates_[4].get());
    GameObject* lost = GetViewSlotObject(slot);
    BindViewSlotObject(slot, nullptr);
    QueueEntityDelete(lost);
    FreeQueuedEntities();
    crates_[4]->SetPosition(Vector3(12, 3, 4));
    ASSERT_TRUE(Exchange(203));
    ASSERT_NE(GetViewSlotObject(slot), nullptr);
    EXPECT_NEAR(GetViewSlotObject(slot)->GetMatrix().Row(3).y, 3.0f, 0.01f) << "made again, then updated";
}

// The 2-bit team fields cannot carry teams 4 to 6: a change to or from one of
// them sends the creation record again in the same slot (the replica stays,
// its team follows); changes among teams 0 to 3 send none.
TEST_F(NetObjectUpdatesTest, AChangeToOrFromAWideTeamSendsTheRecordAgain) {
    NetTestCrate* crate = AddCrate(Vector3(5, 0, 5));
    crate->SetTeam(1);
    ASSERT_TRUE(Exchange(300));
    GetNetPlayer(kClient).hostTickHeard_ = 300;
    int quiet = 0;
    ASSERT_TRUE(Exchange(301, &quiet));
    GameObject* replica = ReplicaOf(crate);
    ASSERT_NE(replica, nullptr);
    EXPECT_EQ(replica->GetTeam(), 1);
    const struct {
        int team;
        bool record;
    } steps[] = {{5, true}, {6, true}, {2, true}, {3, false}, {1, false}};
    uint32_t tick = 302;
    for (const auto& step : steps) {
        crate->SetTeam(step.team);
        int bytes = 0;
        ASSERT_TRUE(Exchange(tick, &bytes));
        GetNetPlayer(kClient).hostTickHeard_ = tick++;
        EXPECT_EQ(ReplicaOf(crate), replica) << "team " << step.team << ": the same replica";
        EXPECT_EQ(bytes > quiet, step.record) << "team " << step.team;
        if (step.record) EXPECT_EQ(replica->GetTeam(), step.team);
        int after = 0;
        ASSERT_TRUE(Exchange(tick, &after));
        GetNetPlayer(kClient).hostTickHeard_ = tick++;
        EXPECT_EQ(after, quiet) << "team " << step.team << ": once heard, no record";
    }
}

// A replica that its own code deletes on the client (an item whose time ran
// out, deleted by the thread scheduler) leaves no dangling slot: the next
// update's entry for it makes it again from its record instead of reading
// into freed memory.
TEST_F(NetObjectUpdatesTest, AReplicaDeletedByItsOwnCodeIsMadeAgainForItsNextEntry) {
    for (int i = 0; i < 4; ++i) AddCrate(Vector3(static_cast<float>(i * 3), 0, 0));
    ASSERT_TRUE(Exchange(300));
    GetNetPlayer(kClient).hostTickHeard_ = 300;
    ASSERT_TRUE(Exchange(301));
    const int slot = GetHostViewSlot(kClient, crates_[1].get());
    GameObject* gone = GetViewSlotObject(slot);
    ASSERT_NE(gone, nullptr);
    delete gone;
    EXPECT_EQ(GetViewSlotObject(slot), nullptr);
    EXPECT_EQ(FindViewSlotOfObject(gone), kNoViewSlot);
    crates_[1]->SetPosition(Vector3(5, 2, 6));
    ASSERT_TRUE(Exchange(302));
    GameObject* again = GetViewSlotObject(slot);
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->GetMatrix().Row(3).y, 2.0f, 0.01f) << "made again, then updated";
    EXPECT_EQ(ReplicaOf(crates_[1].get()), again);
}

// A replica takes the name of the client's own level copy of its object: a
// copy still there is deleted, and one the client deleted before the record
// came (its flags go when its load ends) still names it, from where it was.
TEST_F(NetObjectUpdatesTest, AReplicaTakesItsLevelCopysNameWhetherTheCopyIsThereOrGone) {
    NetTestCrate* near = AddCrate(Vector3(0, 0, 0));
    NetTestCrate* far = AddCrate(Vector3(12, 0, 0));
    const uint32_t keptId = HashName("tst_copy_kept");
    const uint32_t goneId = HashName("tst_copy_gone");
    StringPool::Reset();
    InternName(keptId, "tst_copy_kept");
    InternName(goneId, "tst_copy_gone");
    const auto copyAt = [&](const Vector3& at, uint32_t id) {
        EntityDesc desc;
        desc.placement.Row(3) = at;
        desc.objectId = id;
        auto* copy = static_cast<GameObject*>(cls_.CreateObject(desc));
        NoteClientLevelCopy(copy);
        return copy;
    };
    BeClient();   // the client's own objects: not in the host's list
    KtlHandleRef<GameObject> kept(copyAt(Vector3(0.5f, 0, 0), keptId));
    delete copyAt(Vector3(12, 0, 1), goneId);
    BeHost();
    CapturedLog log;
    ASSERT_TRUE(Exchange(300));
    ASSERT_NE(ReplicaOf(near), nullptr);
    ASSERT_NE(ReplicaOf(far), nullptr);
    EXPECT_EQ(ReplicaOf(near)->GetObjectId(), keptId);
    EXPECT_EQ(ReplicaOf(far)->GetObjectId(), goneId);
    EXPECT_EQ(kept.Get(), nullptr) << "the live copy gives way to the replica";
    EXPECT_TRUE(log.Contains("replica: tst_copy_gone (")) << log.All();
    // Each name is taken once: a second record near the same place gets none.
    EXPECT_EQ(AdoptLevelCopyName(&cls_, Vector3(12, 0, 0)), 0u);

    // The far one leaves the view and comes back: its new replica has the name again; the near one's
    // destruction on the host leaves no name behind.
    GetNetPlayer(kClient).hostTickHeard_ = 300;
    far->SetPosition(Vector3(2500, 0, 0));
    ASSERT_TRUE(Exchange(301));
    ASSERT_EQ(ReplicaOf(far), nullptr);
    GetNetPlayer(kClient).hostTickHeard_ = 301;
    far->SetPosition(Vector3(12, 0, 0));
    ASSERT_TRUE(Exchange(302));
    ASSERT_NE(ReplicaOf(far), nullptr);
    EXPECT_EQ(ReplicaOf(far)->GetObjectId(), goneId) << "named again on its return";
    EXPECT_EQ(AdoptLevelCopyName(&cls_, Vector3(12, 0, 0)), 0u);
    const Vector3 nearAt = ReplicaOf(near)->GetMatrix().Row(3);
    GetNetPlayer(kClient).hostTickHeard_ = 302;
    crates_.erase(crates_.begin());   // the host's object goes
    ASSERT_TRUE(Exchange(303));
    EXPECT_EQ(AdoptLevelCopyName(&cls_, nearAt), 0u);
    ClearClientLevelCopies();
    StringPool::Free();
}

// An object made in the memory of a held one that died (the same address,
// another handle) is a newcomer: the old slot is emptied and the client
// makes a replica of its own from a record, not the dead one's kept.
TEST_F(NetObjectUpdatesTest, AnObjectMadeWhereAHeldOneDiedGetsARecordOfItsOwn) {
    alignas(NetTestCrate) unsigned char storage[sizeof(NetTestCrate)];
    EntityDesc desc;
    desc.placement.Row(3) = Vector3(4, 0, 4);
    auto* first = new (storage) NetTestCrate(&cls_, desc);
    AddCrate(Vector3(8, 0, 8));
    ASSERT_TRUE(Exchange(400));
    GetNetPlayer(kClient).hostTickHeard_ = 400;
    ASSERT_TRUE(Exchange(401));
    const int slot = GetHostViewSlot(kClient, first);
    ASSERT_NE(slot, kNoViewSlot);
    ASSERT_NE(GetViewSlotObject(slot), nullptr);
    const int32_t oldReplica = GetViewSlotObject(slot)->GetHandleId();
    first->~NetTestCrate();
    desc.placement.Row(3) = Vector3(-6, 0, 3);
    auto* second = new (storage) NetTestCrate(&cls_, desc);
    ASSERT_TRUE(Exchange(402));
    const int now = GetHostViewSlot(kClient, second);
    ASSERT_NE(now, kNoViewSlot);
    GameObject* replica = GetViewSlotObject(now);
    ASSERT_NE(replica, nullptr);
    EXPECT_NE(replica->GetHandleId(), oldReplica) << "made from a record";
    EXPECT_NEAR(replica->GetMatrix().Row(3).x, -6.0f, 0.01f);
    second->~NetTestCrate();
}

// More than 63 candidates: 63 slots, the rest wait; a large or distant object is no candidate.
TEST_F(NetObjectUpdatesTest, SixtyThreeSlotsAtMostAndOnlyCandidatesInRange) {
    for (int i = 0; i < 70; ++i) AddCrate(Vector3(static_cast<float>(i), 0, 0));
    ASSERT_TRUE(Exchange(300));
    int held = 0;
    for (int s = 0; s < kViewSlotCount; ++s) held += GetViewSlotObject(s) != nullptr;
    EXPECT_EQ(held, kViewSlotCount);

    GameObject* found[kNetCandidateLimit];
    crates_.clear();
    NetTestCrate* near = AddCrate(Vector3(2190, 0, 0));
    static_cast<CollisionObject&>(*near).SetBoundRadius(900.0f);
    NetTestCrate* huge = AddCrate(Vector3(1, 0, 0));
    static_cast<CollisionObject&>(*huge).SetBoundRadius(1000.0f);
    AddCrate(Vector3(2001, 0, 0));
    const int n = SelectRelevantObjects(Vector3(0, 0, 0), found, kNetCandidateLimit);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(found[0], near) << "radius 900 reaches about 2193 units";
}

// The updates of one round rank from the objects gathered at its first: each
// destination's section is byte for byte the one it gets outside a round,
// also with crates at equal distances and more of them than the slots.
TEST_F(NetObjectUpdatesTest, ARoundsSectionsAreTheOnesWrittenOneByOne) {
    for (int i = 0; i < 90; ++i) AddCrate(Vector3(static_cast<float>(i % 9 - 4) * 20.0f, 0, static_cast<float>(i / 9 - 5) * 20.0f));
    const Vector3 views[] = {Vector3(0, 0, 0), Vector3(70, 0, -30), Vector3(2500, 0, 0)};
    auto sections = [&](bool round) {
        std::vector<std::vector<uint8_t>> out;
        ResetObjectUpdates();
        SetNetHostTick(400);
        if (round) BeginObjectUpdateRound();
        for (int d = 1; d <= 3; ++d) {
            BitStream s;
            WriteDestinationSection(s, d, views[d - 1]);
            std::vector<uint8_t> bytes;
            s.BeginRead();
            while (!s.AtEnd()) bytes.push_back(static_cast<uint8_t>(s.ReadBits(8)));
            s.EndRead();
            s.FreePackets();
            out.push_back(bytes);
        }
        if (round) EndObjectUpdateRound();
        return out;
    };
    const auto alone = sections(false);
    const auto inRound = sections(true);
    for (int d = 0; d < 3; ++d) EXPECT_EQ(inRound[d], alone[d]) << "destination " << d + 1;
    EXPECT_GT(alone[0].size(), 100u);
    EXPECT_NE(alone[0], alone[1]) << "the views differ";
    EXPECT_LT(alone[2].size(), 4u) << "nothing within reach of the third";
    for (int d = 2; d <= 3; ++d) {
        GetNetPlayer(d).vectorObject_ = Vector3(0, 0, 0);
        GetNetPlayer(d).hostTickHeard_ = 0;
    }
    SetNetDestinationPlayer(kClient);
}

// The map's marked objects reach every destination of a round, also one
// with nothing else within reach; a marker cleared or set between rounds
// takes its object out of every view or into it in the next.
TEST_F(NetObjectUpdatesTest, EveryDestinationOfARoundHearsOfTheMarkedObjects) {
    for (int i = 0; i < 10; ++i) AddCrate(Vector3(static_cast<float>(i) * 15.0f, 0, 0));
    NetTestCrate* far = AddCrate(Vector3(3500, 0, 0));
    MapMarker* markers = GetActiveMarkerTable();
    ASSERT_NE(markers, nullptr);
    markers[0].object.Set(far);
    const Vector3 views[] = {Vector3(0, 0, 0), Vector3(60, 0, 20), Vector3(-2600, 0, 0)};
    auto round = [&](uint32_t tick) {
        SetNetHostTick(tick);
        BeginObjectUpdateRound();
        for (int d = 1; d <= 3; ++d) {
            BitStream s;
            WriteDestinationSection(s, d, views[d - 1]);
            s.FreePackets();
        }
        EndObjectUpdateRound();
    };
    round(500);
    for (int d = 1; d <= 3; ++d) EXPECT_NE(GetHostViewSlot(d, far), kNoViewSlot) << "destination " << d;
    EXPECT_NE(GetHostViewSlot(1, crates_[0].get()), kNoViewSlot);
    EXPECT_EQ(GetHostViewSlot(3, crates_[0].get()), kNoViewSlot) << "nothing else within reach of the third";
    markers[0].object.Clear();
    round(501);
    for (int d = 1; d <= 3; ++d) EXPECT_EQ(GetHostViewSlot(d, far), kNoViewSlot) << "destination " << d;
    EXPECT_NE(GetHostViewSlot(2, crates_[0].get()), kNoViewSlot);
    markers[0].object.Set(far);
    round(502);
    for (int d = 1; d <= 3; ++d) EXPECT_NE(GetHostViewSlot(d, far), kNoViewSlot) << "marked again, destination " << d;
    markers[0].object.Clear();
    for (int d = 2; d <= 3; ++d) {
        GetNetPlayer(d).vectorObject_ = Vector3(0, 0, 0);
        GetNetPlayer(d).hostTickHeard_ = 0;
    }
    SetNetDestinationPlayer(kClient);
}

// Crafted sections: a record of an unknown class abandons the update and
// makes nothing; slot lists without their end stop at 63 entries.
TEST_F(NetObjectUpdatesTest, UnknownClassesAndRunawayListsAreRefused) {
    const uint32_t before = GetUnknownClassRecordCount();
    BitStream s;
    s.BeginWrite();
    s.WriteBool(false);     // no removals
    s.WriteBool(true);      // new objects
    s.WriteBits(3, 6);
    s.WriteBits(254, 8);    // no such class
    s.WriteBool(false);
    WriteNetQuaternion(s, Quaternion(0, 0, 0, 1));
    WriteNetPosition(s, Vector3(1, 2, 3));
    s.WriteBits(63, 6);
    s.EndWrite();
    BeClient();
    s.BeginRead();
    EXPECT_FALSE(ReadObjectUpdates(s));
    s.FreePackets();
    EXPECT_EQ(GetUnknownClassRecordCount(), before + 1);
    EXPECT_EQ(GetViewSlotObject(3), nullptr);

    BitStream r;
    r.BeginWrite();
    r.WriteBool(true);
    for (int i = 0; i < 200; ++i) {
        r.WriteBits(5, 6);
        r.WriteBool(true);
    }
    r.EndWrite();
    r.BeginRead();
    EXPECT_FALSE(ReadObjectUpdates(r)) << "the entry after the list names an empty slot";
    EXPECT_FALSE(r.AtEnd()) << "the removal list stops at 63 entries, far before the stream's end";
    r.FreePackets();
}

// A level building: addressed by its static index, never given a view slot.
class StaticCrate : public NetTestCrate {
public:
    using NetTestCrate::NetTestCrate;
    int32_t GetObjectKind() const override { return 17; }
};

// An armed level building (a static kind a world state lists).
class ArmedStaticCrate : public NetTestCrate {
public:
    using NetTestCrate::NetTestCrate;
    int32_t GetObjectKind() const override { return 15; }
};

// A world state between host endpoints names a level object by its static
// index as the host-world object, in its entry and in references; an update
// for a client names the twin.
TEST_F(NetObjectUpdatesTest, AWorldStateNamesLevelObjectsAsTheirHostWorldObjects) {
    ClearStaticNetTable();
    ArmedStaticCrate building(&cls_, EntityDesc{});
    BeClient();
    ArmedStaticCrate twin(&cls_, EntityDesc{});
    BeHost();
    ASSERT_EQ(RegisterStaticNetTwin(&building, &twin), 0);
    ASSERT_TRUE(building.RegisterAsStatic());   // a world state lists registered objects
    struct Case {
        const char* update;
        bool hostLink;
        GameObject* named;
    };
    for (const Case& c : {Case{"world state", true, &building}, Case{"client update", false, &twin}}) {
        SCOPED_TRACE(c.update);
        SetHostLinkUpdate(c.hostLink);
        SetNetDestinationPlayer(c.hostLink ? -1 : kClient);
        ResetNetUpdateSlotMap();
        building.SetPosition(Vector3(7, 8, 9));
        BitStream s;
        s.BeginWrite();
        ResetNetCheckCounter();
        if (c.hostLink) WriteHostLinkObjects(s);
        WriteNetObjectRef(s, &building);
        s.EndWrite();
        building.SetPosition(Vector3(0, 0, 0));
        twin.SetPosition(Vector3(0, 0, 0));
        s.BeginRead();
        ResetNetCheckCounterReader();
        if (c.hostLink) EXPECT_TRUE(ReadHostLinkObjects(s));
        EXPECT_EQ(ReadNetObjectRef(s), c.named);
        EXPECT_FALSE(s.ReadPastEnd());
        s.FreePackets();
        if (c.hostLink) {
            EXPECT_NEAR(building.GetMatrix().Row(3).y, 8.0f, 0.01f) << "the entry went to the host-world object";
            EXPECT_EQ(twin.GetMatrix().Row(3).y, 0.0f);
        }
    }
    SetHostLinkUpdate(false);
    SetNetDestinationPlayer(-1);
    building.Unregister();
    ClearStaticNetTable();
}

// Static objects travel by static index into their client-world twins;
// references name static objects, the update's slots, or nothing; a damage
// source's normal scale costs one bit and larger ones are clamped.
TEST_F(NetObjectUpdatesTest, StaticObjectsReferencesAndDamageSources) {
    ClearStaticNetTable();
    StaticCrate building(&cls_, EntityDesc{});
    BeClient();   // the twin lives in the client's world: not in the host's list
    StaticCrate twin(&cls_, EntityDesc{});
    BeHost();
    ASSERT_EQ(RegisterStaticNetTwin(&building, &twin), 0);
    EXPECT_EQ(RegisterStaticNetTwin(&building, &twin), -1) << "listed once";
    EXPECT_EQ(GetStaticNetTwin(&building), &twin);
    EXPECT_EQ(NetFindMirrorObject(&twin), &building);
    NetTestCrate* crate = AddCrate(Vector3(4, 0, 4));
    building.SetPosition(Vector3(7, 8, 9));
    ASSERT_TRUE(Exchange(400));
    EXPECT_EQ(GetHostViewSlot(kClient, &building), kNoViewSlot);
    EXPECT_NEAR(twin.GetMatrix().Row(3).y, 8.0f, 0.01f) << "the twin took the building's entry";

    SetNetDestinationPlayer(kClient);
    ResetNetUpdateSlotMap();
    AddNetUpdateSlot(static_cast<uint32_t>(crate->GetHandleId()), GetHostViewSlot(kClient, crate), false);
    NetTestCrate* unseen = AddCrate(Vector3(3000, 0, 0));
    BitStream s;
    s.BeginWrite();
    WriteNetObjectRef(s, &building);
    WriteNetObjectRef(s, crate);
    WriteNetObjectRef(s, unseen);
    WriteNetObjectRef(s, nullptr);
    NetDamageSource normal;
    normal.authorObject = crate;
    WriteDamageSource(s, normal);
    const int before = s.GetWrittenBits();
    NetDamageSource large;
    large.scale = 10.5f;
    WriteDamageSource(s, large);
    const int largeBits = s.GetWrittenBits() - before;
    s.EndWrite();
    BeClient();
    s.BeginRead();
    EXPECT_EQ(ReadNetObjectRef(s), &twin);
    EXPECT_EQ(ReadNetObjectRef(s), ReplicaOf(crate));
    EXPECT_EQ(ReadNetObjectRef(s), nullptr);
    EXPECT_EQ(ReadNetObjectRef(s), nullptr);
    NetDamageSource got;
    ReadDamageSource(s, &got);
    EXPECT_EQ(got.authorObject, ReplicaOf(crate));
    EXPECT_EQ(got.scale, 1.0f);
    ReadDamageSource(s, &got);
    EXPECT_FLOAT_EQ(got.scale, 10.0f);
    s.FreePackets();
    EXPECT_EQ(largeBits, 2 + 1 + 8 + 8 + 1 + 16) << "the 16-bit scale only when it is not 1.0";
    BeHost();
    ClearStaticNetTable();
}

// Entries past the update's budget starve and the longest starved are promoted; a static object listed behind
// more crates than the budget carries is promoted as they are, so its client twin follows it in steady turns.
TEST_F(NetObjectUpdatesTest, AStaticObjectPastTheBudgetIsPromotedAsTheSlottedOnesAre) {
    ClearStaticNetTable();
    StaticCrate building(&cls_, EntityDesc{});
    BeClient();
    StaticCrate twin(&cls_, EntityDesc{});
    BeHost();
    ASSERT_EQ(RegisterStaticNetTwin(&building, &twin), 0);
    for (int i = 0; i < 20; ++i) AddCrate(Vector3(static_cast<float>(i % 5), 0, static_cast<float>(i / 5)));
    building.SetPosition(Vector3(150, 0, 0));   // ranked behind every crate
    NetSetUpdateSizeLimit(160);                  // about a dozen entries an update
    int reached = 0;
    int firstReached = -1;
    for (int n = 0; n < 60; ++n) {
        const float x = 150.0f + static_cast<float>(n);
        building.SetPosition(Vector3(x, 0, 0));
        GetNetPlayer(kClient).hostTickHeard_ = 500 + static_cast<uint32_t>(n);
        ASSERT_TRUE(Exchange(501 + static_cast<uint32_t>(n)));
        if (std::fabs(twin.GetMatrix().Row(3).x - x) < 0.01f) {
            ++reached;
            if (firstReached < 0) firstReached = n;
        }
    }
    NetSetUpdateSizeLimit(1024);
    ClearStaticNetTable();
    EXPECT_GE(firstReached, 0) << "the building's entry never made it into an update";
    EXPECT_LE(firstReached, 12);
    EXPECT_GE(reached, 5) << "promoted again whenever it starves";
}

// The session's registration walks the level's collision objects: level
// buildings get static indices (one world: each is its own twin), other kinds none.
TEST_F(NetObjectUpdatesTest, TheLevelsBuildingsAreRegisteredAtSessionStart) {
    StaticCrate first(&cls_, EntityDesc{});
    StaticCrate second(&cls_, EntityDesc{});
    NetTestCrate* crate = AddCrate(Vector3(1, 0, 1));
    ASSERT_TRUE(first.RegisterAsStatic() && second.RegisterAsStatic() && crate->RegisterAsStatic());
    SetSingleWorldNet(true);
    NetRegisterStaticWorld(false);
    EXPECT_EQ(GetStaticNetCount(), 2);
    EXPECT_GE(GetStaticNetIndex(&first), 0);
    EXPECT_GE(GetStaticNetIndex(&second), 0);
    EXPECT_NE(GetStaticNetIndex(&first), GetStaticNetIndex(&second));
    EXPECT_EQ(GetStaticNetIndex(crate), -1);
    EXPECT_EQ(GetStaticNetTwin(&first), &first);
    ClearStaticNetTable();
}

}  // namespace
