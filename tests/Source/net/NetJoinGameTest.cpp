// The joiner on its game socket against a plain UDP socket on 127.0.0.1
// that plays the host: the resend schedule, the answers and states it reads.
#include <gtest/gtest.h>

#include <memory>

#include "LobbyWire.h"
#include "support/CapturedLog.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetJoinGame.h"
#include "Source/shell/GameRuleSets.h"
#include "base/KtlString.h"

namespace {

// Fixture with the real joiner on one side and a scripted host on the other. Its members are
// public because the case table below reaches them through a NetJoinGameTest reference, which
// protected access would not allow from a test's derived class.
class NetJoinGameTest : public LobbyTest {
public:
    void SetUp() override {
        LobbyTest::SetUp();
        SetAmHost(false);
        SetNetLoginName(0, "alice");
    }
    void TearDown() override {
        if (joiner_) joiner_->BeginLeave();
        joiner_.reset();
        LobbyTest::TearDown();
    }
    // A finder that lists `host`, handed to a new joiner.
    CNetJoinGame& Open() {
        joiner_ = std::make_unique<CNetJoinGame>(FinderListing(host_));
        // Discards the kind 2 messages that are waiting on the host's wire once the joiner exists,
        // so later reads start without them.
        host_.Take(2, 0);
        return *joiner_;
    }
    // Counting also empties the wire, so a second call reports what came since the first. Infos
    // works the same way.
    int Requests() { return static_cast<int>(host_.Take(4, 0).size()); }
    int Infos() { return static_cast<int>(host_.Take(7, 0).size()); }
    // Sends a state with the host in slot 0 and the joiner in the given slot. The slot must be
    // above 0, or the joiner's entry would overwrite the host's.
    void State(int slot, bool booted = false, bool leavePresent = false, bool leaveAcknowledged = false) {
        SessionStateMessage m;
        m.slot = slot;
        m.booted = booted;
        m.leavePresent = leavePresent;
        m.leaveAcknowledged = leaveAcknowledged;
        m.slots[0].inUse = true;
        StringCopy(m.slots[0].name, "hostp", sizeof m.slots[0].name);
        m.slots[slot].inUse = true;
        StringCopy(m.slots[slot].name, "alice", sizeof m.slots[slot].name);
        m.slots[slot].address.hasAddress = 1;
        m.slots[slot].address.ip = htonl(0x08080808u);   // stored, never sent to
        m.slots[slot].address.port = 9;
        m.hostHasPlayer = true;
        m.key = 0x5151u;
        host_.Send(NetGetGamePort(), 6, [&](BitStream& s) { WriteSessionState(s, m); });
    }
    void Answer(int code) {
        host_.Send(NetGetGamePort(), 5, [&](BitStream& s) { WriteJoinAnswer(s, code); });
    }
    LobbyWire host_;
    std::unique_ptr<CNetJoinGame> joiner_;
};

TEST_F(NetJoinGameTest, JoinRequestsFollowTheirResendSchedule) {
    // Set beforehand so that its clearing by Open can be seen.
    SetMetagameRulesFlag(true);
    CNetJoinGame& joiner = Open();
    EXPECT_FALSE(GetMetagameRulesFlag()) << "the chosen session is no metagame: its flag passes to the shell";
    // Without a slot there is nobody who would have to acknowledge a leave, so it counts as done
    // from the start.
    EXPECT_TRUE(joiner.IsLeaveDone()) << "still connecting";
    joiner.Update();
    EXPECT_EQ(Requests(), 1) << "the first request leaves in the first update";
    std::vector<float> times = {GetNetTime()};
    Advance(25.0f, [&] {
        joiner.Update();
        for (int n = Requests(); n > 0; --n) times.push_back(GetNetTime());
    });
    ASSERT_GE(times.size(), 15u);
    // Request n is at times[n - 1]. Requests 2 to 6 follow at 0.5 s, 7 to 12 at 1 s and 13 to 15
    // at 3 s, which adds up to 2.5 + 6 + 9 = 17.5 s and fits in the 25 s above.
    for (size_t n = 2; n <= 15; ++n) {
        const float gap = times[n - 1] - times[n - 2];
        const float expected = n <= 6 ? 0.5f : (n <= 12 ? 1.0f : 3.0f);
        EXPECT_NEAR(gap, expected, 0.26f) << "request " << n;
    }
    EXPECT_FALSE(joiner.HasFailed());
}

TEST_F(NetJoinGameTest, ASessionStateGivesTheSlotAndAChangeRestartsTheSchedule) {
    CapturedLog log;
    CNetJoinGame& joiner = Open();
    joiner.Update();
    // Removes the first request, so the later check for none counts from here.
    Requests();
    State(2);
    Advance(0.05f);
    joiner.Update();
    EXPECT_TRUE(joiner.IsJoined());
    EXPECT_EQ(GetLocalPlayerSlot(0), 2);
    EXPECT_TRUE(log.Contains("join: joined as slot 2"));
    EXPECT_EQ(GetSessionHostSlot(), 0);
    EXPECT_STREQ(joiner.GetPlayerName(0), "hostp");
    // Slots 0 and 2 are in use and slot 1 is empty: the count is of players, not of the highest
    // slot.
    EXPECT_EQ(joiner.GetPlayerCount(), 2);
    EXPECT_EQ(GetPlayerSessionAddress(2).port, 9u) << "the address is stored";
    Advance(0.05f);
    joiner.Update();
    EXPECT_EQ(Infos(), 1) << "a joiner info at once";
    // Shorter than the gap to the next scheduled info, so any info seen here would be one too
    // many.
    Advance(0.3f, [&] { joiner.Update(); });
    EXPECT_EQ(Infos(), 0);
    State(3);
    Advance(0.05f);
    joiner.Update();
    // Two updates with a step between them: the first can read the new state, the second gives the
    // restarted schedule its turn to send.
    Advance(0.05f);
    joiner.Update();
    EXPECT_EQ(GetLocalPlayerSlot(0), 3);
    EXPECT_EQ(Infos(), 1) << "the slot changed: the schedule restarts with an immediate info";
    EXPECT_EQ(Requests(), 0) << "with a slot, only joiner infos";
    joiner.SetReady();
    joiner.SetReady();
    joiner.Update();
    EXPECT_EQ(Infos(), 1) << "SetReady twice: one early info";
}

TEST_F(NetJoinGameTest, AnswersBootsAndSilenceEndTheJoinWithTheirCodes) {
    struct Case {
        const char* what;
        // Plays the host's part after the first request has gone out. Its last message is left
        // unread for the update that follows the call.
        std::function<void(NetJoinGameTest&)> host;
        int code;
    };
    // Code 0 stands for no failure. Answer 6 is not an end: the joiner goes on, and a state after
    // 0.6 s still admits it. The booted and silent rows first let the joiner get a slot, then end
    // the join with a booted state or with 15.1 s of nothing.
    const Case cases[] = {
        {"try again, then admitted", [](NetJoinGameTest& t) { t.Answer(6); Advance(0.6f, [&] { t.joiner_->Update(); }); t.State(1); }, 0},
        {"a wrong password", [](NetJoinGameTest& t) { t.Answer(2); }, 2},
        {"full", [](NetJoinGameTest& t) { t.Answer(1); }, 1},
        {"booted", [](NetJoinGameTest& t) { t.State(1); Advance(0.1f, [&] { t.joiner_->Update(); }); t.State(1, true); }, 5},
        {"a silent host", [](NetJoinGameTest& t) { t.State(1); Advance(0.1f, [&] { t.joiner_->Update(); }); Advance(15.1f, [&] { t.joiner_->Update(); }); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Run per row, on top of gtest's own call, so that a pending error from one row cannot
        // pass for the result of the next.
        SetUp();
        CNetJoinGame& joiner = Open();
        joiner.Update();
        c.host(*this);
        Advance(0.05f);
        joiner.Update();
        EXPECT_EQ(joiner.HasFailed(), c.code != 0);
        EXPECT_EQ(joiner.GetFailCode(), c.code);
        int severity = 0;
        const char* key = GetPendingJoinError(&severity);
        if (c.code == 0) {
            EXPECT_TRUE(joiner.IsJoined());
            EXPECT_EQ(key, nullptr) << "answer 6 shows no error";
        } else {
            ASSERT_NE(key, nullptr);
            // The shell is handed a text key, so the code is mapped through the same lookup to
            // compare them.
            EXPECT_STREQ(key, GetJoinErrorKey(c.code, nullptr));
        }
        joiner_->BeginLeave();
        joiner_.reset();
        TearDown();
    }
}

TEST_F(NetJoinGameTest, AHostThatLeavesTakesTheJoinerAlongUntilItAcknowledges) {
    CNetJoinGame& joiner = Open();
    joiner.Update();
    State(1);
    Advance(0.05f);
    joiner.Update();
    ASSERT_TRUE(joiner.IsJoined());
    EXPECT_FALSE(joiner.IsLeaveDone()) << "holding a slot, nothing acknowledged";
    // Drops the infos sent before the host began to leave, so the leaving flag is looked for in
    // later ones.
    host_.Take(7, 0);
    // The host leaves: the joiner begins leaving and says so in its infos.
    State(1, false, true, false);
    Advance(0.05f);
    joiner.Update();
    Advance(0.25f, [&] { joiner.Update(); });
    bool leaving = false;
    for (const auto& payload : host_.Take(7, 0)) {
        BitStream in;
        LoadPayload(in, payload);
        JoinerInfo j;
        ASSERT_TRUE(ReadJoinerInfo(in, &j));
        in.FreePackets();
        leaving = leaving || j.leaving;
    }
    EXPECT_TRUE(leaving);
    // Saying that it leaves is not enough for a joiner with a slot; it has to wait for the state
    // that carries the acknowledgement.
    EXPECT_FALSE(joiner.IsLeaveDone());
    State(1, false, true, true);
    Advance(0.05f);
    joiner.Update();
    EXPECT_TRUE(joiner.IsLeaveDone()) << "the host acknowledged the leave";
    // Following the host out is an orderly end and sets no failure code.
    EXPECT_FALSE(joiner.HasFailed());
}

}  // namespace
