// The replication frame: which objects a machine simulates in each step of
// the client's re-stepping and on the host world, the records of the
// players' tables, and the client view of a host with two worlds switching
// the shared object pools.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetGameQueries.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetReplication.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetViewSlots.h"
#include "Source/objects/GameObject.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "tests/Source/objects/TestBodyControllable.h"

namespace {

// A level-placed building (object kind 17).
class TestBuilding : public GameObject {
public:
    TestBuilding() : GameObject(HashName("tst_bunker")) {}
    int32_t GetObjectKind() const override { return 17; }
};

struct Probe {
    const char* name;
    GameObject* object;
};
struct StepResult {
    uint32_t tick;
    bool skipped;
    float seconds;
};
std::vector<Probe> s_probes;
std::map<std::string, std::vector<StepResult>> s_results;
uint32_t s_tick = 0;

void SimulateProbes(float seconds, bool) {
    for (const Probe& p : s_probes) {
        float dt = seconds;
        const bool skipped = NetSkipObjectUpdate(p.object, dt);
        s_results[p.name].push_back({s_tick, skipped, dt});
    }
    ++s_tick;
}

class NetReplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetCloseShell(1);
        SetNetGameActive(true);
        SetNetGamePending(true);
        NetSetTickRate(20, 1);
        NetResetTickClocks();
        ClearViewSlotObjects();
        ClearNetViewSlotMisses();
        s_probes.clear();
        s_results.clear();
    }
    void TearDown() override {
        SetNetClientSimulation(nullptr);
        ClearViewSlotObjects();
        ClearNetViewSlotMisses();
        SetAllLevelObjectSkips();
        for (int i = 64; i < 64 + kLevelObjectSkipBits; ++i) ClearLevelObjectSkip(i);
        NetSetLocalSlot(0, -1);
        NetResetTickClocks();
        SetNetGamePending(false);
        SetNetGameActive(false);
        SetSingleWorldNet(true);
        NetSetAmHost(false);
        NetCloseShell(1);
    }
    static void BeClient() {
        NetSetAmHost(false);
        SetHostEndpointIndex(-1);
        NetSetLocalSlot(0, 0);
    }
};

// On a client re-stepping ticks 100-109 from host state 100 (stepped to 108):
// the newest tick simulates everything; before it a local player's object
// simulates every step, a pure mirror only on each catch-up segment's last
// step with the segment's length, and an object without a net index, in a
// missed view slot or a level-placed one the update did not carry not at all.
TEST_F(NetReplicationTest, AClientSimulatesByKindSlotAndSeat) {
    BeClient();
    GameObject mirror(HashName("tst_trooper"));
    mirror.SetInterpolationSlot(5);
    GameObject own(HashName("tst_trooper"));
    own.SetInterpolationSlot(6);
    TestBodyControllable ownSeat(&own, 0);   // played by slot 0, this machine's player
    own.GetSeatList().InsertHead(&ownSeat.GetSeatLink(), &ownSeat);
    GameObject other(HashName("tst_trooper"));
    other.SetInterpolationSlot(9);
    TestBodyControllable otherSeat(&other, 3);   // a remote player's
    other.GetSeatList().InsertHead(&otherSeat.GetSeatLink(), &otherSeat);
    GameObject unnamed(HashName("tst_crate"));
    GameObject missed(HashName("tst_crate"));
    missed.SetInterpolationSlot(7);
    SetNetViewSlotMissed(7, true);
    TestBuilding carried, notCarried;
    carried.SetInterpolationSlot(64);
    notCarried.SetInterpolationSlot(65);
    SetAllLevelObjectSkips();
    ClearLevelObjectSkip(64);
    s_probes = {{"mirror", &mirror},   {"own", &own},         {"other", &other},           {"unnamed", &unnamed},
                {"missed", &missed},   {"carried", &carried}, {"notCarried", &notCarried}};
    BindViewSlotObject(5, &mirror);   // host state is in this world: replays run

    NetSetClientStateTick(108);
    SetLocalNetTick(108);
    NetClientPredict();
    NetSetClientStateTick(100);
    SetLocalNetTick(110);
    SetNetClientSimulation(&SimulateProbes);
    s_tick = 100;
    NetClientPredict();

    // Catch-up segments of 2 ticks end after ticks 101, 103, 105 and 107.
    const auto catchUp = [](uint32_t t) { return t == 101 || t == 103 || t == 105 || t == 107; };
    const struct {
        const char* name;
        bool (*simulates)(uint32_t tick);
        bool segmentSteps;   // catch-up steps run over the segment
    } rows[] = {
        {"mirror", [](uint32_t t) { return t == 101 || t == 103 || t == 105 || t == 107 || t == 109; }, true},
        {"other", [](uint32_t t) { return t == 101 || t == 103 || t == 105 || t == 107 || t == 109; }, true},
        {"own", [](uint32_t) { return true; }, false},
        {"unnamed", [](uint32_t t) { return t == 109; }, false},
        {"missed", [](uint32_t t) { return t == 109; }, false},
        {"carried", [](uint32_t) { return true; }, false},
        {"notCarried", [](uint32_t t) { return t == 109; }, false},
    };
    for (const auto& row : rows) {
        const std::vector<StepResult>& steps = s_results[row.name];
        ASSERT_EQ(steps.size(), 10u) << row.name;
        for (const StepResult& r : steps) {
            EXPECT_EQ(!r.skipped, row.simulates(r.tick)) << row.name << " tick " << r.tick;
            const float seconds = row.segmentSteps && catchUp(r.tick) ? 0.1f : 0.05f;
            if (!r.skipped) EXPECT_FLOAT_EQ(r.seconds, seconds) << row.name << " tick " << r.tick;
        }
    }
    own.GetSeatList().Remove(&ownSeat.GetSeatLink());
    other.GetSeatList().Remove(&otherSeat.GetSeatLink());
}

// Outside a network game, on the host world and outside the re-stepping
// every object simulates.
TEST_F(NetReplicationTest, OutsideTheClientsReSteppingEveryObjectSimulates) {
    GameObject unnamed(HashName("tst_crate"));
    TestBuilding notCarried;
    notCarried.SetInterpolationSlot(70);
    SetAllLevelObjectSkips();
    const struct {
        const char* name;
        bool network, host;
    } cases[] = {{"offline", false, false}, {"host world", true, true}, {"client between steps", true, false}};
    for (const auto& c : cases) {
        SetNetGameActive(c.network);
        NetSetAmHost(c.host);
        SetHostEndpointIndex(-1);
        for (GameObject* o : {&unnamed, static_cast<GameObject*>(&notCarried)}) {
            float dt = 0.05f;
            EXPECT_FALSE(NetSkipObjectUpdate(o, dt)) << c.name;
            EXPECT_FLOAT_EQ(dt, 0.05f) << c.name;
        }
        EXPECT_FALSE(NetSkipObjectUpdate(nullptr, 0.05f)) << c.name;
    }
}

// The view-slot misses and the table records: bounds are kept, a record is
// made empty and goes back to its pool.
TEST_F(NetReplicationTest, MissedSlotsAndTableRecordsKeepTheirBounds) {
    for (int slot : {-1, 63, 64, 1000}) {
        SetNetViewSlotMissed(slot, true);
        EXPECT_FALSE(IsNetViewSlotMissed(slot)) << slot;
    }
    SetNetViewSlotMissed(62, true);
    EXPECT_TRUE(IsNetViewSlotMissed(62));
    SetNetViewSlotMissed(62, false);
    EXPECT_FALSE(IsNetViewSlotMissed(62));

    MemoryPool* pool = MemoryPool::Find("NetObjState");
    ASSERT_NE(pool, nullptr);
    const uint32_t inUse = pool->GetInUse();
    NetObjState* s = NewNetObjState();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->object.Get(), nullptr);
    EXPECT_EQ(s->orientation, Quaternion(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(s->firstCharacterSlot, 255);
    EXPECT_EQ(pool->GetInUse(), inUse + 1);
    NetObjectTable* table = NetAllocObjectTable();
    table->entries[3] = s;
    NetFreeObjectTable(table);
    EXPECT_EQ(pool->GetInUse(), inUse);

    GameObject replica(HashName("tst_crate"));
    NetObj* record = NewNetObj(&replica, 70, 12);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->viewSlot, kNoViewSlot) << "a slot outside 0..62 is none";
    FreeNetObj(record);
}

// A host with two worlds: inside the client view the shared pools serve the
// client world's state; leaving restores exactly the host world's, and what
// the client world took stays its own. With one world nothing switches.
TEST_F(NetReplicationTest, TheClientViewSwitchesTheSharedPoolsOfATwoWorldHost) {
    const NetWorldPoolNames& names = GetNetWorldPoolNames(0);
    MemoryPool* shared = MemoryPool::Find(names.shared);
    ASSERT_NE(shared, nullptr) << names.shared;
    ASSERT_NE(MemoryPool::Find(names.client), nullptr);
    ASSERT_NE(MemoryPool::Find(names.host), nullptr);
    NetSetAmHost(true);

    SetSingleWorldNet(true);
    NetBeginClientView();
    EXPECT_FALSE(IsNetClientViewActive()) << "one world: nothing switches";
    NetEndClientView();

    SetSingleWorldNet(false);
    void* hostElement = shared->Allocate();
    ASSERT_NE(hostElement, nullptr);
    const uint32_t hostInUse = shared->GetInUse();
    NetBeginClientView();
    EXPECT_TRUE(IsNetClientViewActive());
    EXPECT_TRUE(IsMultiplayerClient());
    EXPECT_EQ(shared->GetInUse(), 0u) << "the client world's pool state";
    void* clientElement = shared->Allocate();
    ASSERT_NE(clientElement, nullptr);
    EXPECT_NE(clientElement, hostElement);
    NetEndClientView();
    EXPECT_FALSE(IsNetClientViewActive());
    EXPECT_EQ(shared->GetInUse(), hostInUse);
    void* next = shared->Allocate();
    EXPECT_NE(next, clientElement) << "the client world's element is not the host's to hand out";
    shared->Free(next);
    shared->Free(hostElement);

    // A view flag set directly switches nothing back when the bracket closes.
    SetNetClientViewActive(true);
    NetEndClientView();
    EXPECT_EQ(shared->GetInUse(), hostInUse - 1);

    NetBeginClientView();
    EXPECT_EQ(shared->GetInUse(), 1u);
    shared->Free(clientElement);
    shared->Release();   // the client world's block
    NetEndClientView();
    EXPECT_EQ(shared->GetInUse(), hostInUse - 1);
}

}  // namespace
