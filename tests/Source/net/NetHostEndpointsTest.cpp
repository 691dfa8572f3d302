// The host endpoints: a world state goes whole to the state mirror with the
// lowest index, which relays every part it heard from the main host to the
// other; with no state mirror nothing is built; a forwarded control history
// ends at the host tick, at 32 records and at the stream's end; a state mirror
// takes the world state's whole 32-bit tick as its host tick.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>

#include "FakeSocketIo.h"
#include "Source/control/ControlRecord.h"
#include "Source/net/BitStream.h"
#include "Source/net/LaunchMessages.h"
#include "Source/net/NetClientUpdate.h"
#include "Source/net/NetHostEndpoints.h"
#include "Source/net/NetHostTick.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"

namespace {

NetAddress Address(uint16_t port) {
    NetAddress a{};
    NetAddressSetIpPort(a, htonl(0x7F000001u), port);
    return a;
}

uint64_t Bit(int slot) { return uint64_t{1} << slot; }

int SentTo(uint16_t port, int type) {
    int n = 0;
    for (const FakeDatagram& d : s_sent)
        if (NetAddressGetIpPort(d.address).second == port && !d.bytes.empty() && d.bytes[0] == type) ++n;
    return n;
}

class NetHostEndpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_inbound.clear();
        s_sent.clear();
        NetCloseShell(1);
        NetSetSocketIo({FakeReceive, FakeSend});
        NetGetSimulatorSettings() = NetSimulatorSettings{};
        NetResetSimulator();
        NetResetTransport(false);
        ResetHostEndpointRecords();
        ResetHostEndpointCounters();
        ResetHostTickState();
        SetNetGamePending(true);
        SetNetGameActive(true);
        NetSetAmHost(true);
        SetDedicated(true);
        SetHostEndpointIndex(0);
        NetSetHostEndpointCount(3);
        NetSetTickRate(30, 1);
        SetHostEndpointKind(0, 0);
        NetSetPeerAddress(kNetHostPeer, Address(4064));
        NetSetPeerAddress(kNetHostPeer + 1, Address(4065));
        NetSetPeerAddress(kNetHostPeer + 2, Address(4066));
        SetPreviousConnectedMask(0);
        SetNetHostTick(100);
    }
    void TearDown() override {
        NetResetTransport(false);
        NetSetSocketIo({});
        ResetHostEndpointRecords();
        ResetHostEndpointCounters();
        ResetHostTickState();
        SetHostEndpointIndex(-1);
        NetSetHostEndpointCount(1);
        NetSetTickRate(20, 1);
        SetDedicated(false);
        NetSetAmHost(false);
        SetNetGameActive(false);
        SetNetGamePending(false);
    }
};

TEST_F(NetHostEndpointsTest, AWorldStateGoesToTheLowerStateMirrorWhichRelaysItToTheOther) {
    SetHostEndpointKind(1, 2);
    SetHostEndpointKind(2, 2);
    const uint32_t built = GetEndpointWorldsSent();
    NetSendEndpointWorld();
    EXPECT_EQ(GetEndpointWorldsSent(), built) << "no state mirror: no world state";
    EXPECT_EQ(SentTo(4065, kEndpointWorldType) + SentTo(4066, kEndpointWorldType), 0);

    SetHostEndpointKind(1, 1);
    SetHostEndpointKind(2, 1);
    NetSendEndpointWorld();
    ASSERT_EQ(GetEndpointWorldsSent(), built + 1);
    const int parts = SentTo(4065, kEndpointWorldType);
    EXPECT_GE(parts, 1);
    EXPECT_EQ(SentTo(4066, kEndpointWorldType), 0) << "the main host uploads once";
    SetNetHostTick(101);
    NetSendEndpointWorld();
    EXPECT_EQ(GetEndpointWorldsSent(), built + 1) << "the last one is not acknowledged yet";
    SetNetHostTick(111);
    NetSendEndpointWorld();
    EXPECT_EQ(GetEndpointWorldsSent(), built + 2) << "a third of a second later it is forced";

    // Endpoint 1 hears the parts from the main host and relays each to endpoint 2.
    std::vector<FakeDatagram> uploaded;
    for (const FakeDatagram& d : s_sent)
        if (NetAddressGetIpPort(d.address).second == 4065) uploaded.push_back(d);
    s_sent.clear();
    NetSetAmHost(false);
    SetHostEndpointIndex(1);
    for (const FakeDatagram& d : uploaded) s_inbound.push_back({d.bytes, Address(4064)});
    NetReceivePending();
    NetReceiveEndpointWorld();
    EXPECT_EQ(SentTo(4066, kEndpointWorldType), static_cast<int>(uploaded.size()));
    EXPECT_EQ(SentTo(4064, kEndpointWorldType), 0);
}

// The main host's world state reaches the state mirror through the transport;
// the mirror starts each case from its own tick, as one that fell behind, is
// ahead, or joined late would. A tick further than the 11-bit code's reach
// from the mirror's arrives whole, the slot parts follow the main host's mask,
// and a stale state changes nothing.
TEST_F(NetHostEndpointsTest, AStateMirrorTakesTheWorldStatesWholeHostTick) {
    constexpr int kSlot = 3;
    struct Case {
        uint32_t host;
        uint32_t mirrorHeard;
        bool applied;
    };
    const Case cases[] = {
        {5000, 4999, true},        // the next tick
        {1600, 100, true},         // 1,500 ticks on: the 11-bit code would read it as before 0
        {70000, 3000, true},       // past 16 bits, a mirror far behind
        {5000, 6000, false},       // older than what the mirror applied
        {5000, 5000, false},       // the same state again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        s_sent.clear();
        s_inbound.clear();
        NetResetTransport(false);
        NetSetPeerAddress(kNetHostPeer, Address(4064));
        NetSetPeerAddress(kNetHostPeer + 1, Address(4065));
        NetSetPeerAddress(kNetHostPeer + 2, Address(4066));
        ResetHostEndpointCounters();
        NetSetAmHost(true);
        SetHostEndpointIndex(0);
        SetHostEndpointKind(1, 1);
        SetHostEndpointKind(2, 2);
        NetPlayer& player = GetNetPlayer(kSlot);
        player.assignedEndpoint_ = 2;
        player.lastControlTick_ = c.host - 7;
        player.hostTickHeard_ = c.host - 2;
        player.tableAckMode_ = 1;
        player.tableAckTick_ = static_cast<int32_t>(c.host - 40);
        SetConnectedPlayersMask(0, Bit(kSlot));
        SetPreviousConnectedMask(Bit(kSlot));
        SetNetHostTick(c.host);
        SetTickCodeReference(c.host);
        NetSendEndpointWorld();
        std::vector<FakeDatagram> uploaded;
        for (const FakeDatagram& d : s_sent)
            if (NetAddressGetIpPort(d.address).second == 4065) uploaded.push_back(d);
        ASSERT_FALSE(uploaded.empty());

        // Endpoint 1 as it stood before the state came.
        const uint32_t mirrorHost = c.mirrorHeard + 1;
        NetSetAmHost(false);
        SetHostEndpointIndex(1);
        SetNetHostTick(mirrorHost);
        NetSetLastHostTickHeard(c.mirrorHeard);
        SetTickCodeReference(c.mirrorHeard);
        SetPreviousConnectedMask(0);
        player.lastControlTick_ = 1;
        player.hostTickHeard_ = 1;
        player.tableAckMode_ = 0;
        player.tableAckTick_ = -1;
        for (const FakeDatagram& d : uploaded) s_inbound.push_back({d.bytes, Address(4064)});
        NetReceivePending();
        NetReceiveEndpointWorld();
        if (c.applied) {
            EXPECT_EQ(NetGetLastHostTickHeard(), c.host);
            EXPECT_EQ(GetNetHostTick(), c.host) << "the mirror's host tick follows the world state";
            EXPECT_EQ(GetPreviousConnectedMask(), Bit(kSlot));
            EXPECT_EQ(player.lastControlTick_, c.host - 7);
            EXPECT_EQ(player.hostTickHeard_, c.host - 2);
            EXPECT_EQ(player.tableAckMode_, 1);
            EXPECT_EQ(player.tableAckTick_, static_cast<int32_t>(c.host - 40));
        } else {
            EXPECT_EQ(NetGetLastHostTickHeard(), c.mirrorHeard);
            EXPECT_EQ(GetNetHostTick(), mirrorHost);
            EXPECT_EQ(GetPreviousConnectedMask(), 0u);
            EXPECT_EQ(player.lastControlTick_, 1u) << "no slot part read from a stale state";
            EXPECT_EQ(player.hostTickHeard_, 1u);
            EXPECT_EQ(player.tableAckTick_, -1);
        }
    }
    GetNetPlayer(kSlot) = NetPlayer{};
    SetConnectedPlayersMask(0, 0);
    NetSetLastHostTickHeard(0);
    SetTickCodeReference(0);
}

// A world state without its 32-bit tick is dropped, not read as tick 0 (which
// is newer than a tick just below the wrap).
TEST_F(NetHostEndpointsTest, AWorldStateWithoutItsTickIsDropped) {
    NetSetAmHost(false);
    SetHostEndpointIndex(1);
    SetHostEndpointKind(1, 1);
    NetSetLastHostTickHeard(0xFFFFFFF0u);
    SetNetHostTick(0xFFFFFFF1u);
    BitStream s;
    s.BeginWrite();
    s.EndWrite();
    s.BeginRead();
    SetHostLinkUpdate(true);
    SetNetDestinationPlayer(-1);
    ResetNetCheckCounterReader();
    EXPECT_FALSE(ReadGameUpdate(s));
    SetHostLinkUpdate(false);
    s.FreePackets();
    EXPECT_EQ(NetGetLastHostTickHeard(), 0xFFFFFFF0u);
    EXPECT_EQ(GetNetHostTick(), 0xFFFFFFF1u);
    NetSetLastHostTickHeard(0);
}

// Kind 2 gets the controls; a history reads back into the ring and ends where it must.
TEST_F(NetHostEndpointsTest, AForwardedHistoryEndsAtTheHostTickThirtyTwoRecordsAndTheStreamsEnd) {
    constexpr int kSlot = 3;
    SetNetHostTick(40);
    for (uint32_t t = 36; t < 40; ++t) {
        ControlRecord& r = HostControlsFor(t, kSlot);
        r = NeutralControlRecord();
        r.axes[0] = 0.5f;
        MarkHostControlsDelivered(t, kSlot);
    }
    BitStream s;
    s.BeginWrite();
    WriteInputHistoryForward(s, kSlot, 36);
    s.WriteBits(0x99, 8);
    s.EndWrite();
    ResetHostTickState();
    SetNetHostTick(38);
    s.BeginRead();
    EXPECT_EQ(ReadInputHistoryForward(s, kSlot, 36), 39u);
    EXPECT_EQ(s.ReadBits(8), 0x99u);
    s.FreePackets();
    EXPECT_TRUE(HasHostControls(38, kSlot));
    EXPECT_TRUE(HasHostControls(39, kSlot));
    EXPECT_NEAR(GetHostControls(39, kSlot).axes[0], 0.5f, 0.01f) << "7-bit axis";

    // A stream of zeros (every read past its end) reads as records: the end stops it.
    BitStream empty;
    empty.BeginWrite();
    empty.WriteBits(0, 8);
    empty.EndWrite();
    empty.BeginRead();
    const uint32_t last = ReadInputHistoryForward(empty, kSlot, 200);
    EXPECT_LE(last - 199u, static_cast<uint32_t>(kForwardedHistoryLimit));
    empty.FreePackets();
}

// The launch's endpoint part makes a machine the endpoint it names, of the
// kind its state gives, and tells it where the others of that state are.
TEST_F(NetHostEndpointsTest, TheLaunchAssignsThisMachineItsEndpointAndKind) {
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    NetResetPeer(kNetHostPeer + 2);
    LaunchInfo info;
    info.destination = 5;
    std::strcpy(info.missionName, "tst1");
    info.servesEndpoint = true;
    info.endpoint = 1;
    info.endpointStateTwo = false;
    info.sameStateEndpoints = 0b110;
    info.endpointAddresses[2].hasAddress = 1;
    info.endpointAddresses[2].ip = htonl(0x7F000001u);
    info.endpointAddresses[2].port = 4166;
    ApplyLaunchInfo(info);
    EXPECT_EQ(GetHostEndpointIndex(), 1);
    EXPECT_EQ(GetHostEndpointKind(1), 1);
    EXPECT_EQ(GetHostEndpointKind(2), 1);
    ASSERT_NE(NetGetPeerAddress(kNetHostPeer + 2), nullptr);
    EXPECT_EQ(NetAddressGetIpPort(*NetGetPeerAddress(kNetHostPeer + 2)).second, 4166);
}

}  // namespace
