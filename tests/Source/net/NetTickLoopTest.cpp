// The tick loops through the transport: a client's control history (type 11)
// written by the client side and read by the host side of this process over
// the fake socket hooks, the host tick's control collection, the stall rule,
// the tick limit and the request fields.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "FakeSocketIo.h"
#include "Source/control/CameraInterpolator.h"
#include "Source/control/CameraManager.h"
#include "Source/control/ControlRecord.h"
#include "Source/control/OvInputManager.h"
#include "Source/net/BitStream.h"
#include "Source/core/MissionSession.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetClientUpdate.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetControllerServices.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetHostTick.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetUpdateFields.h"
#include "Source/net/NetViewSlots.h"
#include "Source/net/PlayerInput.h"
#include "Source/core/PlayerProfile.h"
#include "Source/hud/HudLevelServices.h"
#include "Source/hud/SpawnDisplay.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/InterpolationSlots.h"
#include "base/NameHash.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/Trackable.h"
#include "Source/objects/Team.h"
#include "tests/Source/objects/TestBodyControllable.h"

namespace {

NetAddress Loopback(uint16_t port) {
    NetAddress a;
    NetAddressSetIpPort(a, htonl(0x7F000001u), port);
    return a;
}

ControlRecord Controls(float strafe, float move, uint32_t bits) {
    ControlRecord r;
    r.axes[0] = strafe;
    r.axes[1] = move;
    r.bits = bits;
    return r;
}

class NetTickLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_inbound.clear();
        s_sent.clear();
        NetCloseShell(1);
        NetSetConnectionType(0);
        NetSetSocketIo({FakeReceive, FakeSend});
        ResetNetPlayerTable();
        NetResetTransport(false);
        NetResetTickClocks();
        ResetPlayerRequests();
        SetNetGameActive(true);
        SetNetGamePending(true);
        ASSERT_TRUE(IsNetworkGame());
        NetSetTickRate(20, 1);
        NetSetSlotCount(8);
        SetNoCountdown(true);
        CreateCharacters(64);
        for (int i = 0; i < 64; ++i) Character::TakeFreeRecord();
        NetSetPeerAddress(kNetHostPeer, Loopback(4064));
        NetSetPeerAddress(0, Loopback(4000));
    }
    void TearDown() override {
        SetNetWaitForLateMoves(false);
        NetSetSocketIo({});
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).Clear(slot);
        ResetNetPlayerTable();
        NetResetTransport(false);
        NetResetTickClocks();
        ResetPlayerRequests();
        SetNoCountdown(false);
        SetDedicated(false);
        SetNetGamePending(false);
        SetWinnerMask(0);
        CreateCharacters(64);
        NetCloseShell(1);
        NetSetAmHost(false);
    }

    // This process as the client in slot 0 that has heard host tick `heard`.
    static void BeClient(uint32_t heard) {
        NetSetAmHost(false);
        SetHostEndpointIndex(-1);
        NetSetLocalSlot(0, 0);
        NetSetLastHostTickHeard(heard);
        if (float* at = NetGetPeerLastHeardRef(kNetHostPeer)) *at = GetNetTime();
    }
    // This process as the dedicated host of slots `mask` at host tick `tick`.
    static void BeHost(uint64_t mask, uint32_t tick) {
        NetSetAmHost(true);
        SetDedicated(true);
        NetSetLocalSlot(0, -1);
        SetConnectedPlayersMask(mask, mask);
        SetPreviousConnectedMask(mask);
        SetNetHostTick(tick);
        SetLocalNetTick(tick);
    }
    // The client steps `ticks` ticks holding `controls` and sends its update; the datagrams it sent.
    static std::vector<FakeDatagram> ClientSends(const ControlRecord& controls, int ticks) {
        *OvInputManager::GetControlRecord(0) = controls;
        NetClientStepTicks(ticks);
        s_sent.clear();
        NetClientSendUpdate();
        return s_sent;
    }
    // The datagrams arrive at the host from slot 0's address and are read.
    static void HostReads(const std::vector<FakeDatagram>& datagrams) {
        for (const FakeDatagram& d : datagrams) s_inbound.push_back({d.bytes, Loopback(4000)});
        NetHostReceive();
    }
};

// The client's history of the ticks it stepped reaches the host's ring for
// exactly those ticks, with the axes as their codes reproduce them; the host
// may then run them.
TEST_F(NetTickLoopTest, AClientsControlHistoryFillsTheHostsRingForItsTicks) {
    SetLocalNetTick(100);
    SetNetLastTickSent(99);
    BeClient(99);
    const ControlRecord held = Controls(0.3f, 1.0f, 0x80000004u);
    GetNetPlayer(0).tableAckMode_ = 1;   // the client holds the pending object table of tick 95
    GetNetPlayer(0).tableAckTick_ = 95;
    const std::vector<FakeDatagram> sent = ClientSends(held, 3);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[0], kClientUpdateType);
    EXPECT_EQ(GetNetLastTickSent(), 103u);
    ControlRecord expected = held;
    QuantizeControlRecord(&expected);
    EXPECT_TRUE(ControlRecordsEqual(*GetClientControls(102, 0), expected));

    BeHost(1, 100);
    SetPlayerSlotInUse(0, true);
    SetTickCodeReference(100);
    GetNetPlayer(0).tableAckMode_ = 0;
    GetNetPlayer(0).tableAckTick_ = -1;
    HostReads(sent);
    EXPECT_EQ(GetNetPlayer(0).tableAckMode_, 1);
    EXPECT_EQ(GetNetPlayer(0).tableAckTick_, 95);
    GetNetPlayer(0).tableAckMode_ = 0;
    HostReads(sent);
    EXPECT_EQ(GetNetPlayer(0).tableAckMode_, 0) << "a stale update's acknowledgement is dropped";
    for (uint32_t t = 100; t <= 102; ++t) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(HasHostControls(t, 0));
        EXPECT_TRUE(ControlRecordsEqual(GetHostControls(t, 0), expected));
    }
    EXPECT_FALSE(HasHostControls(103, 0));
    EXPECT_EQ(GetNetPlayer(0).lastControlTick_, 102u);
    SetLocalNetTick(103);
    ASSERT_TRUE(NetBeginHostTick());
    EXPECT_TRUE(ControlRecordsEqual(*GetPlayerInput(0), expected));
    NetEndHostTick();
    EXPECT_EQ(GetNetHostTick(), 101u);
}

// A local player whose bit of the input mask is clear is recorded with
// neutral axes and only the source bits of its first word.
TEST_F(NetTickLoopTest, AMaskedLocalPlayersControlsAreRecordedNeutral) {
    SetLocalNetTick(300);
    SetNetLastTickSent(299);
    BeClient(299);
    NetSetPlayerInputEnabled(0, false);
    ClientSends(Controls(0.5f, 1.0f, 0x80000004u), 1);
    NetSetPlayerInputEnabled(0, true);
    const ControlRecord* r = GetClientControls(300, 0);
    for (float axis : r->axes) EXPECT_EQ(axis, 0.0f);
    EXPECT_EQ(r->bits, 0x80000000u);
    ClientSends(Controls(0.5f, 1.0f, 0x80000004u), 1);
    EXPECT_EQ(GetClientControls(301, 0)->axes[1], 1.0f) << "with the bit set again";
}

// The view-preference bit of each type 11 is local player 0's profile
// setting for what it controls: the flyer setting in a flyer, the soldier
// setting otherwise; the host keeps it for the sender's slot.
TEST_F(NetTickLoopTest, TheViewPreferenceBitIsTheProfilesSettingForWhatThePlayerControls) {
    class Body : public GameObject {
    public:
        explicit Body(int32_t kind) : GameObject(HashName("tst_body")), kind_(kind) {}
        int32_t GetObjectKind() const override { return kind_; }

    private:
        int32_t kind_;
    };
    struct Case {
        const char* name;
        bool soldierFirst, flyerFirst;
        int32_t kind;   // 0: no unit
        uint8_t expected;
    };
    const Case cases[] = {
        {"no unit: the soldier setting", true, false, 0, 1},
        {"no unit, soldier setting off", false, true, 0, 0},
        {"a soldier: the soldier setting", true, false, 1, 1},
        {"a flyer: the flyer setting (off)", true, false, 2, 0},
        {"a flyer: the flyer setting (on)", false, true, 2, 1},
    };
    GetProfile(0)->Reset(u"tst_trooper");
    Character* c = Character::Get(0);
    ASSERT_NE(c, nullptr);
    c->playerIndex = 0;
    uint32_t tick = 40;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GetProfile(0)->SetFirstPerson(k.soldierFirst);
        GetProfile(0)->SetFlyerFirstPerson(k.flyerFirst);
        Body body(k.kind);
        TestBodyControllable unit(&body);
        c->SetUnit(k.kind != 0 ? &unit : nullptr);
        SetLocalNetTick(tick);
        SetNetLastTickSent(tick - 1);
        BeClient(tick - 1);
        const std::vector<FakeDatagram> sent = ClientSends(Controls(0.0f, 0.0f, 0x80000000u), 1);
        c->SetUnit(nullptr);
        BeHost(1, tick);
        SetPlayerSlotInUse(0, true);
        SetTickCodeReference(tick);
        GetNetPlayer(0).viewPreference_ = k.expected ^ 1u;
        HostReads(sent);
        EXPECT_EQ(GetNetPlayer(0).viewPreference_, k.expected);
        tick += 10;
    }
    c->playerIndex = -1;
    GetProfile(0)->Reset(u"tst_trooper");
}

// Real controls for a tick already simulated with the repeated guess count
// as delivered whether or not they differ; without a unit to rewind no tick
// is marked late.
TEST_F(NetTickLoopTest, ControlsForAnAlreadySimulatedTickCountAsDelivered) {
    struct Case {
        const char* what;
        ControlRecord guess;
        bool late;
    } cases[] = {{"same as the guess", Controls(0.0f, 1.0f, 0x80000000u), false},
                 {"different", Controls(0.0f, -1.0f, 0x80000000u), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetResetTickClocks();
        SetLocalNetTick(50);
        SetNetLastTickSent(49);
        BeClient(49);
        const std::vector<FakeDatagram> sent = ClientSends(Controls(0.0f, 1.0f, 0x80000000u), 1);
        BeHost(1, 52);
        // Tick 50 ran with the guess; the character has a unit only in play, so the late mark needs none here.
        HostControlsFor(50, 0) = c.guess;
        QuantizeControlRecord(&HostControlsFor(50, 0));
        SetTickCodeReference(52);
        HostReads(sent);
        EXPECT_TRUE(HasHostControls(50, 0));
        // Without a controllable the rewind has nothing to replay: no late mark either way.
        EXPECT_EQ(GetLateInputMask(50), 0u);
    }
}

// One replayed tick of the host's late-move rewind, as its simulation sees it.
struct RewindStep {
    bool rewinding;
    bool weaponsSitOut;
};
std::vector<RewindStep> s_rewindSteps;
void RecordRewindStep(float) { s_rewindSteps.push_back({IsNetReplaying(), NetIsReplayingTicks()}); }

// Late controls for tick 18 at host tick 20 rewind to 18 and replay 18 and 19:
// the weapons sit both out (they fired when the ticks first ran), and only those.
TEST_F(NetTickLoopTest, TheHostsLateMoveRewindReplaysItsTicksWithTheWeaponsSittingOut) {
    BeHost(1, 20);
    SetPlayerSlotInUse(0, true);
    GetNetPlayer(0).lastResetTick_ = 0;
    SetNetTickSimulation(&RecordRewindStep);
    s_rewindSteps.clear();
    const NetRewindCounts before = GetNetRewindCounts();
    MarkHostControlsLate(18, 0);
    EXPECT_FALSE(NetIsReplayingTicks());
    NetReplayLateMoves();
    SetNetTickSimulation(nullptr);
    ASSERT_EQ(s_rewindSteps.size(), 2u);
    for (const RewindStep& step : s_rewindSteps) {
        EXPECT_TRUE(step.rewinding);
        EXPECT_TRUE(step.weaponsSitOut);
    }
    EXPECT_EQ(GetNetRewindCounts().ticksReplayed - before.ticksReplayed, 2u);
    EXPECT_FALSE(NetIsReplayingTicks()) << "after the rewind the weapons run again";
    EXPECT_FALSE(IsNetReplaying());
    EXPECT_EQ(GetLateInputMask(18), 0u);
    SetPlayerSlotInUse(0, false);
}

// Only the sender's own slot and its partner take controls; a second block
// that names another slot is read and dropped; a type 11 from a slot neither
// in use nor connected is not read at all.
TEST_F(NetTickLoopTest, ControlsForAnotherSlotAreDroppedAndStrangersAreNotRead) {
    SetLocalNetTick(10);
    SetNetLastTickSent(9);
    BeClient(9);
    SetLocalPlayerCount(2);
    NetSetLocalSlot(1, 5);
    const std::vector<FakeDatagram> sent = ClientSends(Controls(0.5f, 0.5f, 0x80000000u), 1);
    SetLocalPlayerCount(1);
    NetSetLocalSlot(1, -1);
    BeHost((1u << 0) | (1u << 5), 10);
    SetTickCodeReference(10);
    HostReads(sent);
    EXPECT_TRUE(HasHostControls(10, 0));
    EXPECT_FALSE(HasHostControls(10, 5)) << "slot 0 has no partner: slot 5's block is not its";
    EXPECT_EQ(GetNetClientUpdateCounts().foreignBlocks, 1u);

    BeHost(1u << 5, 20);
    const uint32_t lastTick = GetNetPlayer(0).lastControlTick_;
    HostReads(sent);
    EXPECT_EQ(GetNetClientUpdateCounts().discarded, 1u);
    EXPECT_EQ(GetNetPlayer(0).lastControlTick_, lastTick);
}

// Hostile type 11 bodies: truncated, all ones, all zeros (zeros read as
// "another record": the history stops at 32 records or the stream's end).
TEST_F(NetTickLoopTest, TruncatedAndJunkClientUpdatesEndTheirReading) {
    BeHost(1, 40);
    SetTickCodeReference(40);
    const std::vector<std::vector<uint8_t>> bodies = {
        {}, {0x00}, {0x00, 0x00, 0x00}, std::vector<uint8_t>(300, 0x00), std::vector<uint8_t>(300, 0xFF),
        std::vector<uint8_t>(64, 0xA5)};
    for (const std::vector<uint8_t>& body : bodies) {
        std::vector<uint8_t> d = {kClientUpdateType, 1, 0, 0, 1};
        d.insert(d.end(), body.begin(), body.end());
        s_inbound.push_back({d, Loopback(4000)});
    }
    NetHostReceive();
    EXPECT_EQ(GetNetClientUpdateCounts().read, bodies.size());
    const ControlRecord& c = GetHostControls(40, 0);
    for (float a : c.axes) EXPECT_TRUE(a >= -16.0f && a <= 16.0f);
}

// A client whose newest host tick is 1,000 (tps 30) never runs past 1,090,
// and steps at most 3 ticks a call.
TEST_F(NetTickLoopTest, TheStallRuleHoldsAClientThreeSecondsAheadOfItsHost) {
    NetSetTickRate(30, 1);
    SetLocalNetTick(1000);
    BeClient(1000);
    NetClientStepTicks(5);
    EXPECT_EQ(GetLocalNetTick(), 1003u);
    uint32_t highest = 0;
    for (int i = 0; i < 100; ++i) {
        NetClientStepTicks(3);
        highest = std::max(highest, GetLocalNetTick());
    }
    EXPECT_EQ(highest, 1090u);
    EXPECT_TRUE(IsNetClockStalled());
}

TEST_F(NetTickLoopTest, PastTheTickLimitARandomTeamWins) {
    BeHost(0, 0);
    struct Case {
        uint32_t tick;
        bool victory;
    } cases[] = {{522240, false}, {522241, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        SetWinnerMask(0);
        SetNetHostTick(c.tick);
        NetHostReceive();
        const uint32_t mask = GetWinnerMask();
        EXPECT_EQ(mask != 0, c.victory);
        if (c.victory) EXPECT_TRUE(mask == 2u || mask == 4u);
    }
}

// Waiting for late moves, a tick runs once every connected slot delivered or
// 3 ticks after the host clock passed it; without, as soon as the clock passed it.
TEST_F(NetTickLoopTest, AHostTickWaitsForControlsOnlyAsLongAsTheSettingAllows) {
    struct Case {
        bool waitLate;
        uint32_t clock;
        bool delivered;
        bool runs;
    } cases[] = {{true, 12, false, false}, {true, 14, false, true}, {true, 10, true, true},
                 {false, 10, false, false}, {false, 11, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.waitLate << " " << c.clock << " " << c.delivered);
        NetResetTickClocks();
        SetNetWaitForLateMoves(c.waitLate);
        BeHost(1u << 2, 10);
        SetLocalNetTick(c.clock);
        if (c.delivered) MarkHostControlsDelivered(10, 2);
        EXPECT_EQ(NetBeginHostTick(), c.runs);
        if (c.runs) NetEndHostTick();
    }
}

// A slot connecting between two host ticks joins first and plays its first
// overdue tick with neutral controls; a connected slot repeats its last ones.
TEST_F(NetTickLoopTest, ANewSlotGetsNeutralControlsAndJoinsFirst) {
    BeHost(1u << 1, 20);
    SetConnectedPlayersMask((1u << 1) | (1u << 2), (1u << 1) | (1u << 2));
    HostControlsFor(19, 1) = Controls(0.0f, 1.0f, 0x80000000u);
    HostControlsFor(19, 2) = Controls(1.0f, 1.0f, 0x80000000u);
    SetLocalNetTick(22);
    ASSERT_TRUE(NetBeginHostTick());
    EXPECT_EQ(GetPreviousConnectedMask(), (1u << 1) | (1u << 2));
    EXPECT_EQ(Character::Get(2)->GetPlayerIndex(), 2) << "joined";
    EXPECT_TRUE(ControlRecordsEqual(*GetPlayerInput(2), NeutralControlRecord()));
    EXPECT_FLOAT_EQ(GetPlayerInput(1)->axes[1], 1.0f);
    EXPECT_EQ(GetNetPlayer(1).missedControls_, 1u);
}

// The host's answer to a spawn request: team 2, class 1 for the sender's
// character; the same request again changes nothing.
TEST_F(NetTickLoopTest, ASpawnRequestFromTheClientSelectsItsTeamAndClassOnTheHost) {
    SetLocalNetTick(30);
    SetNetLastTickSent(29);
    BeClient(29);
    SetSpawnRequest(0, 2, 1, nullptr);
    const std::vector<FakeDatagram> first = ClientSends(Controls(0.0f, 0.0f, 0x80000000u), 1);
    const std::vector<FakeDatagram> second = ClientSends(Controls(0.0f, 0.0f, 0x80000000u), 1);
    BeHost(1, 30);
    SetPlayerSlotInUse(0, true);
    SetTickCodeReference(30);
    CreateTeams();
    Character* c = Character::Get(0);
    ASSERT_NE(c, nullptr);
    c->SetRespawnTimer(0.0f);
    HostReads(first);
    EXPECT_EQ(c->GetTeamIndex(), 2);
    EXPECT_EQ(GetNetPlayer(0).chosenClass_, 1);
    EXPECT_TRUE(c->IsReadyToSpawn());
    c->SetReadyToSpawn(false);
    HostReads(second);
    EXPECT_FALSE(c->IsReadyToSpawn()) << "a repeated request is applied once";
    DestroyTeams();
}

// A listening host decides its own player's requests as it would a client's,
// once each, and sends nothing for them.
TEST_F(NetTickLoopTest, AListeningHostsOwnSpawnRequestIsAppliedOnce) {
    SetNetGameActive(true);
    NetSetAmHost(true);
    SetDedicated(false);
    NetSetLocalSlot(0, 0);
    SetConnectedPlayersMask(1, 1);
    SetPreviousConnectedMask(1);
    SetPlayerSlotInUse(0, true);
    SetLocalNetTick(60);
    SetNetHostTick(60);
    SetNetLastTickSent(59);
    CreateTeams();
    Character* c = Character::Get(0);
    ASSERT_NE(c, nullptr);
    c->SetRespawnTimer(0.0f);
    SetSpawnRequest(0, 2, 1, nullptr);
    s_sent.clear();
    NetClientSendUpdate();
    EXPECT_EQ(c->GetTeamIndex(), 2);
    EXPECT_EQ(GetNetPlayer(0).chosenClass_, 1);
    EXPECT_TRUE(c->IsReadyToSpawn());
    c->SetReadyToSpawn(false);
    SetLocalNetTick(61);
    NetClientSendUpdate();
    EXPECT_FALSE(c->IsReadyToSpawn()) << "decided once";
    for (const FakeDatagram& d : s_sent) EXPECT_NE(d.bytes[0], kClientUpdateType);
    DestroyTeams();
}

// A listening host's own player asking for an automatic side: the host picks
// the smaller team and the spawn display waiting for it is told that team.
TEST_F(NetTickLoopTest, AnAutomaticSideChoiceTellsTheWaitingSpawnDisplayTheTeam) {
    SetNetGameActive(true);
    NetSetAmHost(true);
    SetDedicated(false);
    NetSetLocalSlot(0, 0);
    SetConnectedPlayersMask(7, 7);
    SetPreviousConnectedMask(7);
    for (int slot = 0; slot < 3; ++slot) SetPlayerSlotInUse(slot, true);
    for (int slot = 1; slot < 3; ++slot) {
        GetNetPlayer(slot).chosenTeam_ = 1;
        GetNetPlayer(slot).teamAssigned_ = true;
    }
    SetLocalNetTick(60);
    SetNetHostTick(60);
    SetNetLastTickSent(59);
    CreateTeams();
    CreateSpawnDisplay();
    SpawnDisplay* display = SpawnDisplay::GetInstance();
    ASSERT_NE(display, nullptr);
    display->SetWaitingForTeam(true);
    SetAutoTeamRequest(0, true);
    NetClientSendUpdate();
    EXPECT_EQ(GetNetPlayer(0).chosenTeam_, 2);
    EXPECT_FALSE(display->IsWaitingForTeam());
    EXPECT_EQ(display->GetTeam(), 2);
    DestroySpawnDisplay();
    DestroyTeams();
}

// The client's game-update reader keeps its lead over the update's tick and
// where its player's view is, which tells the posts near it.
TEST_F(NetTickLoopTest, AGameUpdateGivesTheClientItsLeadAndItsViewPosition) {
    class Watched : public Trackable {
    public:
        explicit Watched(GameObject* body) : body_(body) {}
        GameObject* GetEntity() override { return body_; }
        const GameObject* GetEntity() const override { return body_; }

    private:
        GameObject* body_;
    };
    BeHost(1, 50);
    SetPlayerSlotInUse(0, true);
    NetSetPeerAddress(0, Loopback(4000));
    s_sent.clear();
    NetSendClientGameUpdate(0);
    ASSERT_EQ(s_sent.size(), 1u);
    ASSERT_EQ(s_sent[0].bytes[0], kNetGameUpdateType);

    SetDedicated(false);
    SetLocalNetTick(55);
    BeClient(40);
    GameObject body(HashName("tst_body"));
    body.SetMatrix(At(Vector3(500.0f, 3.0f, 500.0f)));
    Watched watched(&body);
    SetPlayerViewTarget(&watched, 0);
    EXPECT_FALSE(IsNearLocalPlayer(Vector3(520.0f, 0.0f, 480.0f)));
    s_inbound.push_back({s_sent[0].bytes, Loopback(4064)});
    const uint32_t read = GetNetGameUpdatesRead();
    NetClientReceive();
    ASSERT_EQ(GetNetGameUpdatesRead(), read + 1);
    EXPECT_EQ(NetGetLastHostTickHeard(), 50u);
    EXPECT_EQ(GetNetClientLead(), 5);
    EXPECT_TRUE(IsNearLocalPlayer(Vector3(520.0f, 0.0f, 480.0f)));
    EXPECT_FALSE(IsNearLocalPlayer(Vector3(700.0f, 0.0f, 500.0f)));
    SetPlayerViewTarget(nullptr, 0);
}

// A machine that still sends its wait state from a slot no longer in use is
// let go 5 s into the host's end-of-mission wait.
uint64_t s_clockMicros = 1000000;
uint64_t TestClock() { return s_clockMicros; }

TEST_F(NetTickLoopTest, AWaitingMachineWithoutASlotIsLetGoFiveSecondsIntoTheEndWait) {
    NetSetClockCounter(TestClock, 1000000);
    NetAdvanceClock(false);
    BeHost(0, 70);
    NetSetPeerAddress(1, Loopback(4001));
    NetRecordEndWaitTime(GetNetTime());
    const std::vector<uint8_t> waitState = {kClientWaitStateType, 1, 0, 0, 1, 0x80, 0, 0, 0};
    s_clockMicros += 4000000;
    NetAdvanceClock(false);
    s_inbound.push_back({waitState, Loopback(4001)});
    NetHostReceive();
    EXPECT_TRUE(NetIsPeerActive(1)) << "4 s into the wait";
    s_clockMicros += 2000000;
    NetAdvanceClock(false);
    if (float* heard = NetGetPeerLastHeardRef(1)) *heard = GetNetTime();   // not a silent drop
    s_inbound.push_back({waitState, Loopback(4001)});
    NetHostReceive();
    EXPECT_FALSE(NetIsPeerActive(1)) << "6 s into the wait";
    NetSetClockCounter(nullptr, 0);
}

// A playing host drops a remote player silent for more than 15 s, never its own player,
// whose peer hears nothing from it.
TEST_F(NetTickLoopTest, AHostDropsASilentRemotePlayerButNotItsOwn) {
    NetSetClockCounter(TestClock, 1000000);
    NetAdvanceClock(false);
    BeHost(0x5, 70);
    SetDedicated(false);
    NetSetLocalSlot(0, 0);
    for (int slot : {0, 2}) {
        SetPlayerSlotInUse(slot, true);
        NetSetPeerAddress(slot, Loopback(static_cast<uint16_t>(4000 + slot)));
    }
    NetHostReceive();
    for (int slot : {0, 2})
        if (float* heard = NetGetPeerLastHeardRef(slot)) *heard = GetNetTime() - 16.0f;
    NetHostReceive();
    EXPECT_TRUE(NetIsPeerActive(0)) << "the host's own player";
    EXPECT_FALSE(NetIsPeerActive(2)) << "16 s without a word";
    NetSetLocalSlot(0, -1);
    for (int slot : {0, 2}) SetPlayerSlotInUse(slot, false);
    NetSetClockCounter(nullptr, 0);
}

// A kick vote names a slot in use other than the voter's own, one vote runs
// at a time and a voter starts at most one in 30 s.
TEST_F(NetTickLoopTest, KickVotesForAFreeSlotOrTheVotersOwnAreRefused) {
    struct Case {
        const char* what;
        int target;
        int expected;
    } cases[] = {{"a free slot", 6, -1}, {"the voter's own", 0, -1}, {"another player", 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlayerRequests();
        NetResetTickClocks();
        SetLocalNetTick(60);
        SetNetLastTickSent(59);
        BeClient(59);
        StartKickVote(c.target, 2, 0);
        const std::vector<FakeDatagram> sent = ClientSends(Controls(0.0f, 0.0f, 0x80000000u), 1);
        BeHost((1u << 0) | (1u << 3), 60);
        SetTickCodeReference(60);
        HostReads(sent);
        EXPECT_EQ(GetHostKickVoteTarget(), c.expected);
    }
    // A second start by the same voter soon after: refused even once the first vote is over.
    const std::vector<FakeDatagram> again = [] {
        SetLocalNetTick(61);
        BeClient(59);
        StartKickVote(3, 2, 0);
        return ClientSends(Controls(0.0f, 0.0f, 0x80000000u), 1);
    }();
    BeHost((1u << 0) | (1u << 3), 61);
    ResetKickState();
    HostReads(again);
    EXPECT_EQ(GetHostKickVoteTarget(), -1);
}

// The type-10 body: names longer than 31 bytes are cut, control characters
// dropped; a player count above 64 is refused.
TEST_F(NetTickLoopTest, PreGameNamesAreBoundedAndCleaned) {
    BitStream s;
    s.BeginWrite();
    s.WriteBits(2, 7);
    s.WriteBits(2, 7);
    s.WriteBool(true);
    const char name[] = "ab\x01\x1b" "cdefghijklmnopqrstuvwxyz0123456789";
    s.WriteBits(sizeof name - 1, 8);
    for (size_t i = 0; i + 1 < sizeof name; ++i) s.WriteBits(static_cast<unsigned char>(name[i]), 8);
    s.WriteBool(false);
    s.EndWrite();
    s.BeginRead();
    EXPECT_TRUE(ReadPreGameInfo(s));
    EXPECT_STREQ(GetPreGameName(0), "abcdefghijklmnopqrstuvwxyz012");
    EXPECT_STREQ(GetPreGameName(1), "");
    s.FreePackets();
    s.BeginWrite();
    s.WriteBits(1, 7);
    s.WriteBits(100, 7);
    s.EndWrite();
    s.BeginRead();
    EXPECT_FALSE(ReadPreGameInfo(s));
    s.FreePackets();
}

// Round trips: two quick echoes widen the window to 2; an update unanswered
// past average + deviation is lost and narrows it to 1.
TEST_F(NetTickLoopTest, EchoesWidenTheUpdateWindowAndSilenceNarrowsIt) {
    BeHost(1, 100);
    NetPlayer& p = GetNetPlayer(0);
    p.rttAverage_ = 0.2f;
    p.rttDeviation_ = 0.05f;
    RecordUpdateSent(0);
    OnUpdateEchoed(0, 100);
    EXPECT_EQ(p.updateWindow_, 2);
    EXPECT_LT(p.rttAverage_, 0.2f);
    EXPECT_GE(p.rttDeviation_, 0.5f / 20.0f);
    SetNetHostTick(101);
    RecordUpdateSent(0);
    p.echoTime_[0] = GetNetTime() - 10.0f;
    p.echoTime_[1] = GetNetTime() - 10.0f;
    EXPECT_TRUE(ExpireUnansweredUpdates(0));
    EXPECT_EQ(p.updateWindow_, 1);
    EXPECT_EQ(p.lostCount_, 1u);
}

// The host's update count of a slot (the quality display's U): +1 for each game update
// sent, -1 for each one counted lost.
TEST_F(NetTickLoopTest, TheUpdateCountRisesWithEachUpdateSentAndFallsWithEachLost) {
    BeHost(1, 60);
    SetPlayerSlotInUse(0, true);
    NetSetPeerAddress(0, Loopback(4000));
    NetPlayer& p = GetNetPlayer(0);
    p.rttAverage_ = 0.2f;
    p.rttDeviation_ = 0.05f;
    for (uint32_t tick : {60u, 61u, 62u}) {
        SetNetHostTick(tick);
        NetSendClientGameUpdate(0);
        RecordUpdateSent(0);
    }
    uint32_t updates = 0;
    GetPlayerTransferStats(0, &updates, nullptr, nullptr);
    EXPECT_EQ(updates, 3u);
    p.echoTime_[0] = GetNetTime() - 10.0f;
    p.echoTime_[1] = GetNetTime() - 10.0f;
    ExpireUnansweredUpdates(0);
    GetPlayerTransferStats(0, &updates, nullptr, nullptr);
    EXPECT_EQ(p.lostCount_, 2u);
    EXPECT_EQ(updates, 1u);
}

// One simulated step of the client's re-stepping, as the frame loop sees it.
struct PredictStep {
    float seconds;
    bool newTickArg;
    NetClientSteps steps;
    bool regionMarked;
    float regionRadius;
    bool newest;   // the weapons' newest-step flag
};
std::vector<PredictStep> s_predictSteps;

void RecordPredictStep(float seconds, bool newTick) {
    PredictStep step{seconds, newTick, GetNetClientSteps(), false, 0.0f, NetIsNewestStep()};
    step.regionMarked = GetNetTreeGridActiveRegion(nullptr, &step.regionRadius);
    s_predictSteps.push_back(step);
}

// The client re-steps from the newest host state: every tick from the state
// tick replays, those past the stepped tick are new; the catch-up segments
// take a quarter, a third, a half and then the rest of what is behind; the
// budget (2/3 of tps steps) can stop it short, and a frame of replays only
// ends with a 0.0001 s run as a new tick. Without a replica in this world a
// replay step is counted but not simulated. The weapons see a replayed step
// as not the newest.
TEST_F(NetTickLoopTest, ClientReSteppingReplaysFromTheHostStateInCatchUpSegments) {
    struct Case {
        uint32_t state, stepped, local;
        bool replicas;
        bool caughtUp;
        std::vector<uint32_t> ticks;         // the ticks simulated, in order
        std::vector<uint32_t> segmentEnds;   // the catch-up mark at each
        uint32_t firstNew;                   // the first new tick
        bool extraRun;
    };
    const Case cases[] = {
        {100, 108, 110, true, true, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109},
         {102, 102, 104, 104, 106, 106, 108, 108, 108, 108}, 108, false},
        {100, 100, 103, true, true, {100, 101, 102}, {100, 100, 100}, 100, false},
        {100, 120, 121, true, false, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112},
         {105, 105, 105, 105, 105, 110, 110, 110, 110, 110, 115, 115, 115}, 999, true},
        {100, 108, 110, false, true, {108, 109}, {108, 108}, 108, false},
        {100, 120, 121, false, false, {}, {}, 999, true},
    };
    BeClient(100);
    SetNetClientSimulation(&RecordPredictStep);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index++);
        NetResetTickClocks();
        ClearViewSlotObjects();
        GameObject replica(HashName("tst_crate"));
        if (c.replicas) BindViewSlotObject(7, &replica);
        // The world was stepped to `stepped`; then a host state for `state` arrived.
        NetSetClientStateTick(c.stepped);
        SetLocalNetTick(c.stepped);
        EXPECT_TRUE(NetClientPredict());
        NetSetClientStateTick(c.state);
        SetLocalNetTick(c.local);
        s_predictSteps.clear();
        EXPECT_EQ(NetClientPredict(), c.caughtUp);

        const size_t whole = c.ticks.size();
        ASSERT_EQ(s_predictSteps.size(), whole + (c.extraRun ? 1 : 0));
        for (size_t i = 0; i < whole; ++i) {
            const PredictStep& step = s_predictSteps[i];
            const uint32_t tick = c.ticks[i];
            EXPECT_FLOAT_EQ(step.seconds, 0.05f);
            EXPECT_FLOAT_EQ(step.steps.sampleTime, static_cast<float>(tick + 1) * 0.05f) << tick;
            EXPECT_EQ(step.newTickArg, tick >= c.firstNew) << tick;
            EXPECT_EQ(step.steps.newTick, tick >= c.firstNew) << tick;
            EXPECT_EQ(step.newest, tick >= c.firstNew) << tick << ": a replayed tick is not the newest step";
            EXPECT_TRUE(step.steps.replayTick) << tick;
            EXPECT_EQ(step.steps.lastNewTick, tick + 1 == c.local) << tick;
            EXPECT_EQ(step.steps.lastReplayTick, tick + 1 == c.stepped) << tick;
            EXPECT_EQ(step.steps.segmentEnd, c.segmentEnds[i]) << tick;
            EXPECT_TRUE(step.regionMarked);
            EXPECT_FLOAT_EQ(step.regionRadius, 200.0f);
        }
        if (c.extraRun) {
            EXPECT_FLOAT_EQ(s_predictSteps.back().seconds, 0.0001f);
            EXPECT_TRUE(s_predictSteps.back().newTickArg);
            EXPECT_TRUE(s_predictSteps.back().newest);
        }
        EXPECT_TRUE(NetIsNewestStep()) << "outside the re-stepping";
        const NetClientSteps& after = GetNetClientSteps();
        EXPECT_TRUE(after.newTick && after.replayTick && after.lastNewTick && after.lastReplayTick);
        EXPECT_FALSE(GetNetTreeGridActiveRegion(nullptr, nullptr));
        const uint32_t reached = c.caughtUp ? c.local : c.state + 13;
        EXPECT_EQ(NetGetClientStateTick(), reached);
        EXPECT_EQ(NetGetClientSteppedTick(), std::max(reached, c.stepped));
        ClearViewSlotObjects();
    }
    SetNetClientSimulation(nullptr);
}

// What a client's objects and view store as render samples on the frame's
// newest tick (x the count of such steps), as the soldier's presentation and
// the camera manager store theirs.
int s_newestSteps = 0;
ViewCamera s_sampledView;
void StoreNewestSamples(float, bool) {
    if (!NetIsFramesNewestTick()) return;
    Matrix4 at = Matrix4::Identity();
    at.Row(3) = Vector3(static_cast<float>(++s_newestSteps), 0.0f, 0.0f);
    StoreInterpolatedMatrix(5, &at);
    s_sampledView.matrix = at;
    CameraInterpolator::Get().Store(&s_sampledView, nullptr);
}

// A frame of replays only ends with a short re-run of the newest tick: the
// samples it stores correct that tick's (drawn between the tick before and
// the corrected one), not a tick of their own that would leave the two
// samples a moment apart and the drawn object standing still until the next.
TEST_F(NetTickLoopTest, TheReRunOfAFramesNewestTickCorrectsItsRenderSamples) {
    BeClient(100);
    ResetInterpolationSlots();
    CameraInterpolator::Get().Store(nullptr, nullptr);
    s_newestSteps = 0;
    SetNetClientSimulation(&StoreNewestSamples);
    struct Frame {
        uint32_t state, stepped, local;
        float drawnAtHalf;   // the blend at tick fraction 0.5
    } const frames[] = {
        {100, 100, 101, 1.0f},   // one new tick: one sample
        {101, 101, 102, 1.5f},   // the next: drawn between 1 and 2
        {100, 120, 121, 2.0f},   // replays only, then the re-run: between 1 and the corrected 3
        {121, 121, 122, 3.5f},   // the next new tick: between 3 and 4
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.local);
        NetSetClientStateTick(f.stepped);
        SetLocalNetTick(f.stepped);
        if (f.state != f.stepped) {
            ClearViewSlotObjects();
            NetClientPredict();
            NetSetClientStateTick(f.state);
        }
        SetLocalNetTick(f.local);
        NetClientPredict();
        EXPECT_FALSE(NetIsRepeatedTickStep()) << "outside the re-run";
        SetNetTickFraction(0.5f);
        Matrix4 drawn = Matrix4::Identity();
        GetInterpolatedMatrix(5, &drawn);
        EXPECT_FLOAT_EQ(drawn.Row(3).x, f.drawnAtHalf);
        CameraInterpolator::Get().Run(0.0f);
        if (CameraInterpolator::Get().GetSampleCount(&s_sampledView) >= 2)
            EXPECT_FLOAT_EQ(s_sampledView.matrix.Row(3).x, f.drawnAtHalf) << "the view";
    }
    EXPECT_EQ(s_newestSteps, 4);
    SetNetTickFraction(0.0f);
    SetNetClientSimulation(nullptr);
    CameraInterpolator::Get().Store(nullptr, nullptr);
    ResetInterpolationSlots();
    ClearViewSlotObjects();
}

// The first catch-up segment's length: a quarter of the ticks behind, rounded up.
TEST_F(NetTickLoopTest, TheFirstCatchUpSegmentIsAQuarterOfTheTicksBehindRoundedUp) {
    BeClient(100);
    const struct {
        uint32_t behind, end;
        float seconds;
    } cases[] = {{0, 100, 0.0f}, {1, 101, 0.05f}, {4, 101, 0.05f}, {5, 102, 0.1f}, {13, 104, 0.2f}};
    SetNetClientSimulation(&RecordPredictStep);
    for (const auto& c : cases) {
        NetResetTickClocks();
        ClearViewSlotObjects();
        GameObject replica(HashName("tst_crate"));
        BindViewSlotObject(0, &replica);
        NetSetClientStateTick(100 + c.behind);
        SetLocalNetTick(100 + c.behind);
        NetClientPredict();
        NetSetClientStateTick(100);
        SetLocalNetTick(101 + c.behind);
        s_predictSteps.clear();
        NetClientPredict();
        ASSERT_FALSE(s_predictSteps.empty());
        EXPECT_EQ(s_predictSteps[0].steps.segmentEnd, c.end) << c.behind;
        EXPECT_FLOAT_EQ(s_predictSteps[0].steps.segmentSeconds, c.seconds) << c.behind;
        ClearViewSlotObjects();
    }
    SetNetClientSimulation(nullptr);
}

}  // namespace

namespace {

// A launch info naming no plausible mission fails the join with error 8
// ("missingdc") and leaves the mission name alone.
TEST(NetLaunchMissionName, AnImplausibleMissionNameFailsTheJoin) {
    struct Case {
        const char* name;
        bool plausible;
    } cases[] = {{"tst1", true},   {"", false},         {"../etc", false}, {"a/b", false},
                 {"a\\b", false},  {"tab\there", false}, {"x\x7f", false},
                 {"abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz0", true},
                 {"abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz01", false}};
    for (const Case& c : cases) EXPECT_EQ(IsPlausibleMissionName(c.name), c.plausible) << c.name;
    NetSetAmHost(false);
    SetMissionName("tst1");
    LaunchInfo info;
    std::strcpy(info.missionName, "..\\x");
    ApplyLaunchInfo(info);
    EXPECT_STREQ(GetMissionName(), "tst1");
    const char* key = nullptr;
    GetJoinErrorText(&key);
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(key, "ifs.mp.joinerrors.missingdc");
    ClearJoinError();
}

}  // namespace
