// The loopback channel's hub and links in one process: greetings, the
// sender check, junk datagrams and the lobby requests.
#include <gtest/gtest.h>

#include <chrono>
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
