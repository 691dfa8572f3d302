/*
 * Drives the datagram transport through fake receive and send functions and a counter the tests
 * move by hand; the last test opens real UDP sockets instead. A test queues raw bytes with
 * Deliver, lets NetReceivePending sort them into the received queue, then takes single packets
 * with TakePeer or whole messages with NetReceiveMessage. The other way round it fills a BitStream
 * between BeginWrite and EndWrite, hands it to NetSendMessage and inspects what reached s_sent.
 * The transport's state is program-wide, so the fixture resets it before a test and withdraws its
 * fakes afterwards.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <vector>

#include "Source/net/BitStream.h"
#include "Source/net/NetPacket.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "FakeSocketIo.h"
#include "platform/online/VelmoraLocalService.h"
#include "platform/net/Winsock.h"

namespace {

// Ticks of the fake clock. SetUp registers it with 1000 ticks a second, so one tick is a
// millisecond and time stands still until a test changes it.
uint64_t s_counter = 0;

NetAddress Address(uint16_t port) {
    NetAddress a{};
    NetAddressSetIpPort(a, htonl(0x7F000001u), port);
    return a;
}

// A game datagram: header (type, sequence, part index, part count) and payload.
std::vector<uint8_t> Game(int type, uint16_t sequence = 0, int index = 0, int count = 1, int payload = 4) {
    // The sequence goes low byte first: 300 (0x012C) becomes 0x2C, 0x01.
    std::vector<uint8_t> d = {static_cast<uint8_t>(type), static_cast<uint8_t>(sequence),
                              static_cast<uint8_t>(sequence >> 8), static_cast<uint8_t>(index),
                              static_cast<uint8_t>(count)};
    for (int i = 0; i < payload; ++i) d.push_back(static_cast<uint8_t>(i));
    return d;
}

class NetTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_inbound.clear();
        s_sent.clear();
        s_counter = 0;
        NetCloseShell(1);
        NetSetConnectionType(0);
        NetSetSocketIo({FakeReceive, FakeSend});
        NetSetClockCounter([] { return s_counter; }, 1000);
        NetGetSimulatorSettings() = NetSimulatorSettings{};
        NetResetSimulator();
        NetResetTransport(false);
        NetSetLocalSlot(1, -1);
        NetSetSlotCount(8);
    }
    void TearDown() override {
        stream.FreePackets();
        NetSetSocketIo({});
        NetSetClockCounter(nullptr, 0);
        NetSetConnectionType(0);
        NetGetSimulatorSettings() = NetSimulatorSettings{};
        velmora::local::Clear();
        velmora::api::VelmoraFactory::ResetInstance();
    }

    // Only queues the datagram; the transport sees it at the next NetReceivePending.
    void Deliver(std::vector<uint8_t> bytes, const NetAddress& from) {
        s_inbound.push_back({std::move(bytes), from});
    }

    // The peer of the first waiting packet of a type, -1 when none; the packet is freed.
    int TakePeer(int type) {
        NetPacket* p = NetTakePacket(type);
        if (p == nullptr) return -1;
        const int peer = p->peer_;
        FreeNetPacket(p);
        return peer;
    }

    BitStream stream;
};

// Strangers that are accepted get temporary peers with rising numbers: 69 for the join request, 70
// for the details request, 71 in the loop at the end. The expected numbers therefore depend on the
// order of the rows.
TEST_F(NetTransportTest, DatagramsAreSortedByTypeLengthAndSender) {
    NetSetPeerAddress(3, Address(4003));
    NetSetPeerAddress(64, Address(4064));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint16_t fromPort;
        int type;
        int peer;   // -1: dropped
    } cases[] = {
        {"player type from slot 3", Game(11), 4003, 11, 3},
        {"host type from the host", Game(12), 4064, 12, 64},
        {"host type from a player's address", Game(12), 4003, 12, -1},
        {"join request from a stranger", Game(4), 5000, 4, 69},
        {"client update from a stranger", Game(11), 5001, 11, -1},
        {"details request from a stranger, direct mode", Game(2), 5002, 2, 70},
        {"shorter than its header", {11, 0, 0}, 4003, 11, -1},
        {"113-byte game datagram", Game(11, 0, 0, 1, 108), 4003, 11, 3},
        {"1009-byte game datagram", Game(11, 0, 0, 1, 1004), 4003, 11, 3},
        {"1010-byte game datagram", Game(11, 0, 0, 1, 1005), 4003, 11, -1},
    };
    for (const Case& c : cases) {
        Deliver(c.bytes, Address(c.fromPort));
        NetReceivePending();
        EXPECT_EQ(TakePeer(c.type), c.peer) << c.what;
        // A count of 0 shows that a dropped datagram was not filed under another type either, and
        // that nothing is left over for the next row.
        EXPECT_EQ(NetReceivedCount(), 0) << c.what;
    }
    // Foreign first bytes never reach the received queue.
    for (int t : {30, 59, 92, 200, 253, 254}) Deliver({static_cast<uint8_t>(t), 1, 2, 3, 4, 5}, Address(4003));
    NetReceivePending();
    EXPECT_EQ(NetReceivedCount(), 0);
    // From a player's address every player type is taken and every host type dropped.
    for (int t = 2; t < 30; ++t) {
        if (t == 28) continue;
        Deliver(Game(t), Address(4003));
        NetReceivePending();
        // A details reply from an unmatched sender still gets a temporary peer in direct mode.
        const int expected = !NetIsHostToClientType(t) ? 3 : t == 3 ? 71 : -1;
        EXPECT_EQ(TakePeer(t), expected) << t;
    }
}

TEST_F(NetTransportTest, SmallAndLargePacketsByLength) {
    NetSetPeerAddress(3, Address(4003));
    // With the five header bytes these are 113 and 114 bytes, the two sides of the limit for a
    // small packet.
    for (auto [payload, small] : {std::pair{108, true}, std::pair{109, false}}) {
        Deliver(Game(11, 0, 0, 1, payload), Address(4003));
        NetReceivePending();
        NetPacket* p = NetTakePacket(11);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->IsSmall(), small) << payload + 5;
        FreeNetPacket(p);
    }
}

TEST_F(NetTransportTest, APollTakesEightyDatagramsAndDiscardsTheRest) {
    NetSetPeerAddress(3, Address(4003));
    for (int i = 0; i < 100; ++i) Deliver(Game(11, static_cast<uint16_t>(i)), Address(4003));
    NetReceivePending();
    EXPECT_EQ(NetReceivedCount(), 80);
    EXPECT_TRUE(s_inbound.empty()) << "the rest of a flood is read and dropped";
}

TEST_F(NetTransportTest, PartsAreReassembledInOrderAndBadPartsDropped) {
    NetSetPeerAddress(5, Address(4005));
    // Parts 2, 0, 1 of one message; part 0 twice: the newer copy wins.
    for (int index : {2, 0, 0, 1}) {
        // The payload is added by hand so that its bytes name their part: part 1 carries 10 to 13
        // (0x0A to 0x0D), and a wrong order would show in the words read back.
        std::vector<uint8_t> d = Game(11, 7, index, 3, 0);
        for (int i = 0; i < 4; ++i) d.push_back(static_cast<uint8_t>(index * 10 + i));
        Deliver(d, Address(4005));
    }
    NetReceivePending();
    ASSERT_TRUE(NetReceiveMessage(stream, 11));
    EXPECT_EQ(stream.Count(), 3);
    stream.BeginRead();
    EXPECT_EQ(stream.ReadBits(32), 0x03020100u);
    EXPECT_EQ(stream.ReadBits(32), 0x0D0C0B0Au);
    EXPECT_EQ(stream.ReadBits(32), 0x17161514u);
    EXPECT_FALSE(NetReceiveMessage(stream, 11)) << "delivered once";
    stream.FreePackets();
    EXPECT_EQ(NetReassemblySlotsInUse(), 0);

    // A part whose count disagrees with its message, and one whose index is not below its count.
    Deliver(Game(11, 9, 0, 3), Address(4005));
    Deliver(Game(11, 9, 1, 2), Address(4005));
    Deliver(Game(11, 9, 4, 3), Address(4005));
    NetReceivePending();
    EXPECT_FALSE(NetReceiveMessage(stream, 11));
    // Part 0 of 3 opened the slot for sequence 9. The other two were dropped without opening one
    // of their own or closing this one.
    EXPECT_EQ(NetReassemblySlotsInUse(), 1);

    // One sender holds at most eight slots.
    for (int q = 20; q < 40; ++q) Deliver(Game(11, static_cast<uint16_t>(q), 0, 2), Address(4005));
    NetReceivePending();
    EXPECT_FALSE(NetReceiveMessage(stream, 11));
    // Twenty messages sent only part 0 of 2 and sequence 9 is still unfinished, so 21 partial
    // messages compete for the eight slots.
    EXPECT_EQ(NetReassemblySlotsInUse(), 8);
}

TEST_F(NetTransportTest, OldPartialMessagesExpireBySequence) {
    NetSetPeerAddress(5, Address(4005));
    NetSetPeerAddress(6, Address(4006));
    // Counted back from 100 modulo 65536, these lie 16, 15, 272 and 273 behind. What expires is 16
    // to 272 behind, a range that reaches across the wrap of the 16-bit sequence: 100 - 65364 +
    // 65536 = 272.
    for (uint16_t q : {uint16_t{84}, uint16_t{85}, uint16_t{65364}, uint16_t{65363}})
        Deliver(Game(11, q, 0, 2), Address(4005));
    Deliver(Game(11, 80, 0, 2), Address(4006));
    NetReceivePending();
    EXPECT_FALSE(NetReceiveMessage(stream, 11));
    EXPECT_EQ(NetReassemblySlotsInUse(), 5);
    // The second argument is the peer. Sequence 80 of peer 6 is 20 behind and inside the range,
    // but stays because it came from another sender.
    NetExpireReassembly(100, 5);
    // 84 and 65364 go; 85, 65363 (outside the range) and the other peer's stay.
    EXPECT_EQ(NetReassemblySlotsInUse(), 3);
}

TEST_F(NetTransportTest, MessagesAreSplitNumberedAndSentToActivePeers) {
    NetSetPeerAddress(3, Address(4003));
    stream.BeginWrite();
    // 600 words are 2400 bytes, too much for two datagrams of at most 1004 payload bytes, so the
    // stream needs three packets.
    for (int i = 0; i < 600; ++i) stream.WriteBits(static_cast<uint32_t>(i), 32);
    stream.EndWrite();
    ASSERT_EQ(stream.Count(), 3);
    EXPECT_TRUE(NetSendMessage(3, 12, stream));
    ASSERT_EQ(s_sent.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s_sent[i].bytes[0], 12);
        EXPECT_EQ(s_sent[i].bytes[1] | (s_sent[i].bytes[2] << 8), 0) << "first sequence";
        EXPECT_EQ(s_sent[i].bytes[3], i);
        EXPECT_EQ(s_sent[i].bytes[4], 3);
    }
    uint32_t received = 0, sent = 0;
    NetGetTrafficTotals(&received, &sent);
    // The total includes the headers: 15 bytes of them and 2400 of payload make 2415.
    EXPECT_EQ(sent, 3u * 5u + 600u * 4u);

    // A message longer than 127 packets is refused whole.
    stream.SetSmallPackets(true);
    stream.BeginWrite();
    // 25 words go into a small packet here, so this fills 128 packets, one more than a message may
    // have. The stream accepts that; the refusal comes from NetSendMessage, before any part goes
    // out.
    for (int i = 0; i < 25 * 128; ++i) stream.WriteBits(1, 32);
    stream.EndWrite();
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(stream.Count(), 128);
    EXPECT_FALSE(NetSendMessage(3, 12, stream));
    EXPECT_EQ(s_sent.size(), 3u);
    EXPECT_EQ(GetFreeNetPacketCount(true), 256);
}

// With connection type 2 a peer is matched by its onlineId, not by IP and port, and datagrams come
// in through Inject, not through the fake socket.
TEST_F(NetTransportTest, TheOnlineServiceTransport) {
    NetSetConnectionType(2);
    velmora::api::VelmoraFactory::CreateInstance();
    NetPeer* host = NetGetPeer(64);
    NetAddress a{};
    a.onlineId = 0x1234;
    NetSetPeerAddress(64, a);
    EXPECT_EQ(NetSendDatagram(64, reinterpret_cast<const uint8_t*>("x"), 1), 0) << "wrapper not initialised";
    // Nine bytes are the header and the default payload of four. The temporary vector lives to the
    // end of this statement, so its bytes are valid only during the call.
    velmora::local::Inject(false, 0x1234, Game(12).data(), 9);
    NetReceivePending();
    EXPECT_EQ(TakePeer(12), 64);
    EXPECT_EQ(host->lastHeard, GetNetTime());
}

TEST_F(NetTransportTest, ClockCapsJumpsAndTheSimulatorDelaysOrDrops) {
    s_counter = 5;
    NetAdvanceClock(true);
    EXPECT_EQ(GetNetTime(), 0.0f) << "under 0.01 s nothing moves";
    s_counter = 1500;
    NetAdvanceClock(true);
    EXPECT_FLOAT_EQ(GetNetTime(), 0.05f) << "a 1.5 s jump counts 0.05 s";
    // The argument false lifts the cap, so 500 ticks add a full 0.5 s. The 1.45 s cut from the
    // step before is not made up later.
    s_counter = 2000;
    NetAdvanceClock(false);
    EXPECT_FLOAT_EQ(GetNetTime(), 0.55f);

    NetSetPeerAddress(3, Address(4003));
    NetSimulatorSettings& sim = NetGetSimulatorSettings();
    sim.enabled = true;
    sim.latencyMs = 200;
    // A rate this high makes the transmission time negligible, so the latency of 200 ms is what
    // holds a datagram back.
    sim.bitRateKbit = 1000000;
    for (int i = 0; i < 5; ++i) {
        stream.BeginWrite();
        stream.WriteBits(static_cast<uint32_t>(i), 32);
        stream.EndWrite();
        NetSendMessage(3, 12, stream);
    }
    EXPECT_TRUE(s_sent.empty());
    const float sentAt = GetNetTime();
    // Held datagrams leave as the clock advances. The bound of 400 ms ends the loop if some never
    // come out, and the count after it then fails.
    for (int ms = 10; ms <= 400 && s_sent.size() < 5; ms += 10) {
        s_counter += 10;
        NetAdvanceClock(false);
        if (!s_sent.empty()) {
            EXPECT_GE(GetNetTime() - sentAt, 0.2f - 1e-4f) << "never early";
        }
    }
    EXPECT_EQ(s_sent.size(), 5u);

    s_sent.clear();
    sim.latencyMs = 0;
    sim.lossPercent = 100;
    for (int i = 0; i < 5; ++i) {
        stream.BeginWrite();
        stream.WriteBits(1, 32);
        stream.EndWrite();
        NetSendMessage(3, 12, stream);
        // With the latency at 0 the time that passes here would release a datagram, so an empty
        // s_sent means loss and not delay.
        s_counter += 20;
        NetAdvanceClock(false);
    }
    EXPECT_TRUE(s_sent.empty()) << "loss 100 drops all";
    EXPECT_EQ(NetSimulatorHeldCount(), 0);

    NetResetTransport(true);
    EXPECT_EQ(GetNetTime(), 0.0f) << "a load restarts the clock";
}

TEST_F(NetTransportTest, LocalAckFifosHoldThree) {
    EXPECT_TRUE(NetPushLocalAck(1, 0));
    EXPECT_TRUE(NetPushLocalAck(2, 0));
    EXPECT_TRUE(NetPushLocalAck(3, 0));
    EXPECT_FALSE(NetPushLocalAck(4, 0)) << "full";
    EXPECT_FALSE(NetPushLocalAck(4, 2)) << "no third local player";
    EXPECT_TRUE(NetLocalAckFrontIs(1, 0));
    NetPopLocalAck(0);
    EXPECT_TRUE(NetLocalAckFrontIs(2, 0));
    // Player 1's FIFO is empty here; popping it leaves the count at 0.
    NetPopLocalAck(1);
    EXPECT_EQ(NetLocalAckCount(1), 0);
}

TEST_F(NetTransportTest, LoopbackReachesTheOwnReceivedQueue) {
    NetSetPeerAddress(0, Address(4000));
    stream.BeginWrite();
    stream.WriteBits(42, 8);
    stream.EndWrite();
    EXPECT_TRUE(NetSendMessage(0, 11, stream));
    EXPECT_TRUE(s_sent.empty()) << "slot 0 is this machine";
    // No NetReceivePending is needed: the send put the message straight into the received queue.
    ASSERT_TRUE(NetReceiveMessage(stream, 11));
    stream.BeginRead();
    EXPECT_EQ(stream.ReadBits(8), 42u);
}

}  // namespace

namespace {

// A UDP socket of this test bound to a port of any address; -1 when the port is taken.
int BindUdp(uint16_t port) {
    // Port 0 lets the system choose a free port. On success the caller owns the descriptor and has
    // to close it.
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    at.sin_port = htons(port);
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) return s;
    if (s >= 0) ::close(s);
    return -1;
}

// A base port the system has free at the moment, with room for the search above it.
uint16_t FreeBasePort() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int probe = BindUdp(0);
        sockaddr_in at{};
        socklen_t length = sizeof at;
        getsockname(probe, reinterpret_cast<sockaddr*>(&at), &length);
        ::close(probe);
        const uint16_t port = ntohs(at.sin_port);
        // The search covers 64 ports from the base, so a base too near 65535 would run past the
        // end of the 16-bit range.
        if (port > 1024 && port < 65535 - kNetBindAttempts) return port;
    }
    return 45000;
}

TEST(NetGameSocket, BindsTheFirstFreeOfSixtyFourPortsWithAQuarterMegabyteReceiveBuffer) {
    NetStartup();
    const uint16_t base = FreeBasePort();
    NetSetBasePort(base);
    // The first three ports are taken: the game socket takes a later one.
    std::vector<int> held;
    // A port that another program holds gives -1 here, which serves as well: it is taken either
    // way.
    for (int i = 0; i < 3; ++i) held.push_back(BindUdp(static_cast<uint16_t>(base + i)));
    const uint16_t port = OpenGameSocket(true);
    EXPECT_GE(port, base + 3);
    EXPECT_LT(port, base + kNetBindAttempts);
    EXPECT_EQ(NetGetGamePort(), port);
    // Compared with "at least" because the system may report more than was asked for; Linux
    // doubles the requested size.
    EXPECT_GE(NetGetGameSocketBufferBytes(true), kNetReceiveBufferBytes)
        << "the system's default (about 208 KiB) drops bursts of small datagrams";
    EXPECT_GE(NetGetGameSocketBufferBytes(false), kNetSendBufferBytes);

    CloseGameSocket();
    EXPECT_FALSE(IsGameSocketOpen());
    EXPECT_EQ(NetGetGameSocketBufferBytes(true), 0);

    // With every one of the 64 ports taken there is no game socket.
    for (int i = 3; i < kNetBindAttempts; ++i) held.push_back(BindUdp(static_cast<uint16_t>(base + i)));
    // A port of 0 means failure. The first three ports are still held from above, which is why the
    // loop could start at 3.
    EXPECT_EQ(OpenGameSocket(true), 0);
    EXPECT_FALSE(IsGameSocketOpen());
    for (int s : held)
        if (s >= 0) ::close(s);
    NetSetBasePort(kNetDefaultBasePort);
}

}  // namespace
