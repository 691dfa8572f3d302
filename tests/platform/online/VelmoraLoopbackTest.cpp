// The loopback channel's hub and links in one process: greetings, the
// sender check, junk datagrams and the lobby requests.
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <utility>
#include <thread>
#include <vector>

#include "platform/online/VelmoraLoopbackLinkLocal.h"
#include "platform/online/VelmoraLoopbackSocketLocal.h"
#include "platform/online/VelmoraLoopbackWireLocal.h"

namespace {

using velmora::local::LoopbackLink;
namespace wire = velmora::local::wire;

struct Inbox {
    std::vector<std::vector<uint8_t>> kinds;   // kind, then the first field's low byte
    void Take(wire::Reader& r) { kinds.push_back({r.GetKind(), static_cast<uint8_t>(r.U64())}); }
};

// Polls both links (the first holds the hub) a few times.
void Exchange(LoopbackLink& a, Inbox& ia, LoopbackLink& b, Inbox& ib) {
    for (int i = 0; i < 20; ++i) {
        a.Poll([&](wire::Reader& r) { ia.Take(r); });
        b.Poll([&](wire::Reader& r) { ib.Take(r); });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST(VelmoraLoopback, TheHubTakesOnlyGreetedSendersAndDropsJunk) {
    LoopbackLink hubSide;
    ASSERT_TRUE(hubSide.Start(0));
    ASSERT_TRUE(hubSide.HostsHub());
    LoopbackLink other;
    ASSERT_TRUE(other.Start(hubSide.ServicePort()));
    EXPECT_FALSE(other.HostsHub()) << "the port is taken: the first instance serves";
    Inbox a, b;

    // Junk, a cut datagram and a request from a user nobody greeted: all dropped.
    const uint16_t port = hubSide.ServicePort();
    int raw = velmora::local::OpenLoopbackSocket(0, nullptr);
    ASSERT_GE(raw, 0);
    velmora::local::SendLoopback(raw, port, {1, 2, 3});
    const std::vector<uint8_t> hello = wire::Writer(wire::kHello).U64(7).Text("tst_trooper").Bytes();
    const std::vector<uint8_t> cut(hello.begin(), hello.end() - 3);
    velmora::local::SendLoopback(raw, port, cut);
    velmora::local::SendLoopback(raw, port, wire::Writer(wire::kLobbyCreate).U64(0).U64(7).U64(8).Bytes());
    velmora::local::CloseLoopbackSocket(raw);
    Exchange(hubSide, a, other, b);
    EXPECT_TRUE(a.kinds.empty());
    EXPECT_TRUE(b.kinds.empty());

    // Greeted users: a lobby of the second, then a join request from the first, and a forged sender.
    hubSide.SetUser(0x11, "tst_pilot");
    other.SetUser(0x22, "tst_scout");
    other.Send(wire::Writer(wire::kLobbyCreate).U64(0).U64(0x22).U64(8).Bytes());
    hubSide.Send(wire::Writer(wire::kJoinRequest).U64(0x22).U64(0x11).U8(1).Text("tst").Bytes());
    other.Send(wire::Writer(wire::kJoinRequest).U64(0x11).U64(0x33).U8(1).Text("forged").Bytes());
    Exchange(hubSide, a, other, b);
    EXPECT_TRUE(hubSide.IsWelcomed());
    EXPECT_TRUE(other.IsWelcomed());
    ASSERT_EQ(b.kinds.size(), 3u);
    EXPECT_EQ(b.kinds[0][0], wire::kLobbyCreated);
    EXPECT_EQ(b.kinds[1][0], wire::kLobbyEntered);
    EXPECT_EQ(b.kinds[2][0], wire::kJoinRequest);
    EXPECT_TRUE(a.kinds.empty()) << "the forged sender's request goes nowhere";
}

}  // namespace

namespace {

struct PacketInbox {
    struct Packet {
        uint64_t from;
        uint8_t side;
        uint8_t channel;
        std::vector<uint8_t> bytes;
    };
    std::vector<Packet> packets;
    // Probes taken: kind, sender, target.
    std::vector<std::vector<uint64_t>> probes;
    uint64_t lobby = 0;
    void Take(wire::Reader& r) {
        const uint8_t kind = r.GetKind();
        r.U64();
        if (kind == wire::kLobbyCreated) lobby = r.U64();
        if (kind == wire::kPing || kind == wire::kPong) {
            const uint64_t from = r.U64();
            r.U64();
            const uint64_t target = r.U64();
            if (r.Ok()) probes.push_back({kind, from, target});
        }
        if (kind != wire::kPacket) return;
        Packet p;
        p.from = r.U64();
        p.side = r.U8();
        p.channel = r.U8();
        p.bytes = r.Block();
        if (r.Ok()) packets.push_back(std::move(p));
    }
};

void Exchange(std::initializer_list<std::pair<LoopbackLink*, PacketInbox*>> links) {
    for (int i = 0; i < 20; ++i) {
        for (auto [link, inbox] : links) link->Poll([inbox](wire::Reader& r) { inbox->Take(r); });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::vector<uint8_t> Packet(uint64_t to, uint64_t from, uint8_t side, std::vector<uint8_t> bytes) {
    return wire::Writer(wire::kPacket).U64(to).U64(from).U8(side).U8(0).Block(bytes.data(), bytes.size()).Bytes();
}

}  // namespace

TEST(VelmoraLoopback, PacketsAndProbesGoToALobbysOwnerFromMembersAndBetweenUsersOfOneLobby) {
    LoopbackLink owner, member, stranger;
    ASSERT_TRUE(owner.Start(0));
    ASSERT_TRUE(member.Start(owner.ServicePort()));
    ASSERT_TRUE(stranger.Start(owner.ServicePort()));
    owner.SetUser(0x11, "tst_pilot");
    member.SetUser(0x22, "tst_scout");
    stranger.SetUser(0x33, "tst_gunner");
    PacketInbox a, b, c;
    owner.Send(wire::Writer(wire::kLobbyCreate).U64(0).U64(0x11).U64(8).Bytes());
    Exchange({{&owner, &a}, {&member, &b}, {&stranger, &c}});
    ASSERT_NE(a.lobby, 0u);
    owner.Send(wire::Writer(wire::kLobbySetJoinable).U64(0).U64(0x11).U64(a.lobby).U8(1).Bytes());
    member.Send(wire::Writer(wire::kLobbyJoin).U64(0).U64(0x22).U64(a.lobby).Bytes());
    Exchange({{&owner, &a}, {&member, &b}, {&stranger, &c}});

    // A member's packet to the lobby reaches the owner's host side, whatever side it claimed.
    member.Send(Packet(a.lobby, 0x22, 0, {4, 1, 2, 3}));
    member.Send(Packet(a.lobby, 0x22, 0, std::vector<uint8_t>(wire::kMaxPacket, 9)));
    // The owner answers the member on its player side.
    owner.Send(Packet(0x22, 0x11, 1, {6, 7}));
    // Not routed: a stranger to the lobby or to a member, a forged sender, the owner to its own lobby.
    stranger.Send(Packet(a.lobby, 0x33, 0, {4}));
    stranger.Send(Packet(0x22, 0x33, 0, {5}));
    stranger.Send(Packet(0x11, 0x22, 0, {5}));
    owner.Send(Packet(a.lobby, 0x11, 0, {8}));
    // A block longer than its datagram, and one past the channel's limit.
    std::vector<uint8_t> cut = Packet(a.lobby, 0x22, 0, {1, 2, 3, 4});
    cut.pop_back();
    member.Send(cut);
    std::vector<uint8_t> over = Packet(a.lobby, 0x22, 0, {});
    over[over.size() - 2] = static_cast<uint8_t>((wire::kMaxPacket + 1) & 0xFF);
    over[over.size() - 1] = static_cast<uint8_t>((wire::kMaxPacket + 1) >> 8);
    over.resize(over.size() + wire::kMaxPacket + 1, 0);
    member.Send(over);
    Exchange({{&owner, &a}, {&member, &b}, {&stranger, &c}});

    ASSERT_EQ(a.packets.size(), 2u);
    EXPECT_EQ(a.packets[0].from, 0x22u);
    EXPECT_EQ(a.packets[0].side, 1);
    EXPECT_EQ(a.packets[0].bytes, (std::vector<uint8_t>{4, 1, 2, 3}));
    EXPECT_EQ(a.packets[1].bytes.size(), wire::kMaxPacket);
    ASSERT_EQ(b.packets.size(), 1u);
    EXPECT_EQ(b.packets[0].from, 0x11u);
    EXPECT_EQ(b.packets[0].side, 0);
    EXPECT_EQ(b.packets[0].bytes, (std::vector<uint8_t>{6, 7}));
    EXPECT_TRUE(c.packets.empty());

    // Probes go the packets' ways: the hub names the lobby a probe went to; a stranger's goes nowhere.
    member.Send(wire::Writer(wire::kPing).U64(a.lobby).U64(0x22).U64(7).U64(0).Bytes());
    owner.Send(wire::Writer(wire::kPong).U64(0x22).U64(0x11).U64(7).U64(a.lobby).Bytes());
    stranger.Send(wire::Writer(wire::kPing).U64(a.lobby).U64(0x33).U64(7).U64(0).Bytes());
    Exchange({{&owner, &a}, {&member, &b}, {&stranger, &c}});
    ASSERT_EQ(a.probes.size(), 1u);
    EXPECT_EQ(a.probes[0], (std::vector<uint64_t>{wire::kPing, 0x22, a.lobby}));
    ASSERT_EQ(b.probes.size(), 1u);
    EXPECT_EQ(b.probes[0], (std::vector<uint64_t>{wire::kPong, 0x11, a.lobby}));
    EXPECT_TRUE(c.probes.empty());

    // Once the member left, the owner's packets to it go nowhere.
    member.Send(wire::Writer(wire::kLobbyLeave).U64(0).U64(0x22).U64(a.lobby).Bytes());
    Exchange({{&owner, &a}, {&member, &b}, {&stranger, &c}});
    owner.Send(Packet(0x22, 0x11, 0, {6}));
    Exchange({{&owner, &a}, {&member, &b}, {&stranger, &c}});
    EXPECT_EQ(b.packets.size(), 1u);
}
