// The session finder on its game socket: hosts are plain UDP sockets on
// 127.0.0.1 that answer its discovery query and, when a test wants, its
// details requests.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "LobbyWire.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetSessionGlue.h"

namespace {

class NetFindGameTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        SetAmHost(false);
    }
    void TearDown() override {
        // The finder goes first, while what LobbyTest set up is still in place.
        finder_.reset();
        // The slots outlive a test, and the details test marks all 64 as used, so they are cleared
        // here for the next one.
        for (int slot = 0; slot < 64; ++slot) SetPlayerSlotInUse(slot, false);
        LobbyTest::TearDown();
    }
    CNetFindGame& Open(int mode) {
        // The new finder is built before the assignment destroys the old one. A test that opens a
        // second finder therefore resets finder_ first, and references returned earlier are dead
        // from then on.
        finder_ = std::make_unique<CNetFindGame>(mode, nullptr);
        return *finder_;
    }
    // A discovery reply of `host` to the running search.
    static void Announce(LobbyWire& host, const char* game, int limit, int count) {
        host.Send(NetGetGamePort(), 1, [&](BitStream& s) {
            // The reply carries the nonce of the current search, so a finder has to be open before
            // a host announces itself.
            WriteSessionQuery(s, GetSessionSearchNonce(), kSessionProtocol, kSessionBuildKind);
            WriteNetString(s, game, 64);
            WriteNetString(s, "hostname", 64);
            s.WriteBits(0, 32);
            s.WriteBits(0, 32);
            s.WriteBits(host.Port(), 16);
            // Six bits hold 0 to 63: a limit of 8 goes out as 8, while 64 & 63 goes out as 0.
            s.WriteBits(static_cast<uint32_t>(limit) & 63u, 6);
            s.WriteBits(static_cast<uint32_t>(count) & 63u, 6);
        });
    }
    // The details requests that reached `host`: their nonces and attempts.
    static std::vector<std::pair<uint32_t, int>> Requests(LobbyWire& host) {
        std::vector<std::pair<uint32_t, int>> out;
        for (const auto& payload : host.Take(2, 0)) {
            BitStream in;
            LoadPayload(in, payload);
            // The leading bit is read only to get past it; the nonce and the 4-bit attempt follow
            // in this order.
            in.ReadBool();
            const uint32_t nonce = in.ReadBits(32);
            out.emplace_back(nonce, static_cast<int>(in.ReadBits(4)));
            in.FreePackets();
        }
        return out;
    }
    std::unique_ptr<CNetFindGame> finder_;
};

TEST_F(NetFindGameTest, DetailsQueriesRetryOnTheirScheduleAndStopAfterEight) {
    CNetFindGame& finder = Open(0);
    LobbyWire host;
    Announce(host, "tstlan", 8, 1);
    finder.Update();
    ASSERT_EQ(finder.GetSessionCount(), 1);
    std::vector<float> sent;
    const float start = GetNetTime();
    // The first query already left during the Update above, so it is collected before the clock
    // moves and counts as time 0.
    for (const auto& r : Requests(host)) sent.push_back(GetNetTime() - start), (void)r;
    Advance(12.0f, [&] {
        finder.Update();
        for (const auto& r : Requests(host)) {
            (void)r;
            sent.push_back(GetNetTime() - start);
        }
    });
    // The times follow 0.2 * n * n for n from 0 to 7: n = 3 gives 1.8 and n = 7 gives 9.8, so each
    // pause is 0.4 s longer than the one before.
    const float expected[] = {0.0f, 0.2f, 0.8f, 1.8f, 3.2f, 5.0f, 7.2f, 9.8f};
    ASSERT_EQ(sent.size(), 8u);
    // The clock moves in 0.25 s steps: each query leaves on the first step past its time.
    for (size_t i = 0; i < 8; ++i) {
        // A query due at 0.8 s, for example, leaves on the step at 1.0 s. The 1e-4 absorbs float
        // rounding in the clock differences.
        EXPECT_GE(sent[i] + 1e-4f, expected[i]) << i;
        EXPECT_LT(sent[i], expected[i] + 0.25f + 1e-4f) << i;
    }
    EXPECT_FALSE(finder.GetValidEntry(0)->hasDetails) << "the entry stays listed without details";
}

TEST_F(NetFindGameTest, ADetailsReplyFillsItsEntryAndOneOfUnknownNonceIsIgnored) {
    CNetFindGame& finder = Open(0);
    LobbyWire host;
    // 64 players: the discovery reply's 6-bit counts wrap to 0.
    Announce(host, "tstlan", 64, 64);
    finder.Update();
    const auto requests = Requests(host);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(finder.GetValidEntry(0)->playerCount, 0);

    // This process also plays the host: the details reply is written from its own session name,
    // player limit and slots, so these are set before WriteDetailsReply runs.
    SetNetGameName("tstlan");
    SetSessionPlayerLimit(64);
    for (int slot = 0; slot < 64; ++slot) SetPlayerSlotInUse(slot, true);
    host.Send(NetGetGamePort(), 3, [&](BitStream& s) { WriteDetailsReply(s, requests[0].first + 1, 0); });
    // The two advances add up to 0.1 s, less than the 0.2 s after which the query is repeated. The
    // reply thus still answers the first request, and the ping stays below 0.2.
    Advance(0.05f);
    finder.Update();
    EXPECT_FALSE(finder.GetRepliesRead());
    EXPECT_FALSE(finder.GetValidEntry(0)->hasDetails) << "an unknown nonce is ignored";

    host.Send(NetGetGamePort(), 3, [&](BitStream& s) { WriteDetailsReply(s, requests[0].first, 0); });
    Advance(0.05f);
    finder.Update();
    EXPECT_TRUE(finder.GetRepliesRead());
    const FinderEntry* e = finder.GetValidEntry(0);
    EXPECT_TRUE(e->hasDetails);
    EXPECT_TRUE(e->detailsOk) << "the session's 20 ticks per second are within this machine's 30";
    EXPECT_EQ(e->playerCount, 64);
    EXPECT_EQ(e->playerLimit, 64);
    EXPECT_LT(e->ping, 0.2f);
    // This reply again carries 64 & 63 = 0 for both counts, which must not overwrite the 64 read
    // from the details.
    Announce(host, "tstlan", 64, 64);
    finder.Update();
    EXPECT_EQ(finder.GetValidEntry(0)->playerCount, 64) << "the 7-bit counts stand once read";
}

TEST_F(NetFindGameTest, ReadinessByModeAndTheCursorWrapping) {
    {
        CNetFindGame& quick = Open(1);
        LobbyWire a;
        LobbyWire b;
        Announce(a, "full1", 4, 4);
        Announce(b, "full2", 2, 2);
        quick.Update();
        ASSERT_EQ(quick.GetSessionCount(), 2);
        EXPECT_FALSE(quick.IsReady()) << "every session is full";
        LobbyWire c;
        // One free place makes the finder ready, and the cursor already stands on that session
        // although it came third.
        Announce(c, "room", 4, 1);
        quick.Update();
        EXPECT_TRUE(quick.IsReady());
        EXPECT_STREQ(quick.GetSessionName(), "room");
        ASSERT_TRUE(quick.SelectFirst());
        EXPECT_STREQ(quick.GetSessionName(), "full1");
        quick.Step(-1);
        EXPECT_STREQ(quick.GetSessionName(), "room") << "back from the first wraps to the last";
        quick.Step(1);
        EXPECT_STREQ(quick.GetSessionName(), "full1") << "on from the last wraps to the first";
        // The list is full1, full2, room, in order of arrival. Four steps on from index 0 give 4
        // modulo 3 = 1, which is full2.
        quick.Step(4);
        EXPECT_STREQ(quick.GetSessionName(), "full2");
    }
    // Destroyed here so that the next Open does not build its finder while this one is still
    // alive.
    finder_.reset();
    {
        CNetFindGame& rejoin = Open(3);
        LobbyWire a;
        Announce(a, "again", 4, 1);
        rejoin.Update();
        ASSERT_EQ(rejoin.GetSessionCount(), 1);
        // The session is listed and has room, so only the wait can hold readiness back: 1.75 s is
        // still short of 2 s, and the next 0.5 s brings it to 2.25 s.
        Advance(1.75f, [&] { rejoin.Update(); });
        EXPECT_FALSE(rejoin.IsReady()) << "mode 3 waits 2 s";
        Advance(0.5f, [&] { rejoin.Update(); });
        EXPECT_TRUE(rejoin.IsReady());
    }
}

TEST_F(NetFindGameTest, The2001stSessionIsNotListed) {
    Open(0);
    SessionAddress a;
    a.hasAddress = 1;
    for (int i = 0; i < CNetFindGame::kMaxSessions; ++i) {
        // The port stays the same, so the changing IP alone makes each session a new one. htonl
        // puts it into network byte order.
        a.ip = htonl(0x0A000000u + static_cast<uint32_t>(i));
        a.port = 3658;
        ASSERT_TRUE(FinderAddSession(a)) << i;
    }
    // After the loop the address still equals the last one added.
    EXPECT_FALSE(FinderAddSession(a)) << "a session listed already";
    // An address not seen before, so this time the full list is the only reason to refuse it.
    a.ip = htonl(0x0B000000u);
    EXPECT_FALSE(FinderAddSession(a)) << "the 2001st";
    finder_.reset();
    EXPECT_FALSE(FinderAddSession(a)) << "no finder runs";
}

}  // namespace
