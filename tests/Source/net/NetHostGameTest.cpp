// The host lobby on its game socket, driven by plain UDP sockets on
// 127.0.0.1 that play the joiners.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LobbyWire.h"
#include "support/CapturedLog.h"
#include "support/ReadTextFile.h"
#include "support/TempFolder.h"
#include "Source/net/NetHostGame.h"
#include "Source/net/NetPlayerSlots.h"
#include "base/KtlString.h"

namespace {

// Gives a peer address with no socket behind it, so tests can mark slots as taken without a joiner
// that talks. The IP goes in through htonl, in network byte order, while the port is passed as it
// is.
NetAddress Fake(uint16_t port) {
    NetAddress a{};
    NetAddressSetIpPort(a, htonl(0x0A000001u), port);
    return a;
}

// Fixture that owns one host lobby and pumps it by hand. Nothing reaches the lobby until a test
// calls Update, so the usual order is: send from a LobbyWire, advance the clock if time matters,
// call Update, then read what came back on the wire. Answers and States take messages off the
// wire, so a later call sees new ones alone.
class NetHostGameTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        SetAmHost(true);
        SetNetLoginName(0, "hostp");
        SetSessionPlayerLimit(64);
    }
    void TearDown() override {
        // The lobby begins its leave and is destroyed before the base fixture goes down. The null
        // check matters because the table tests reset lobby_ and call TearDown themselves, after
        // which gtest calls it once more.
        if (lobby_) lobby_->BeginLeave();
        lobby_.reset();
        LobbyTest::TearDown();
    }
    CNetHostGame& Open() {
        // The new lobby is built before the assignment destroys an old one, so a test that opens
        // several must reset lobby_ in between or two exist at once. The returned reference is
        // good until that reset.
        lobby_ = std::make_unique<CNetHostGame>();
        return *lobby_;
    }
    static void Request(LobbyWire& wire, const char* name, uint32_t key = 0, int extra = 0, int version = 1) {
        SendJoinRequest(wire, name, key, extra, version);
    }
    // Collects the codes of the refusals waiting on the wire. An empty result means that no
    // refusal came, which is how an admission looks here, since the admitted joiner is sent a
    // session state instead.
    static std::vector<int> Answers(LobbyWire& wire) {
        std::vector<int> codes;
        for (const auto& payload : wire.Take(5)) {
            BitStream in;
            LoadPayload(in, payload);
            codes.push_back(ReadJoinAnswer(in));
            in.FreePackets();
        }
        return codes;
    }
    static std::vector<SessionStateMessage> States(LobbyWire& wire, int waitMs = 50) {
        std::vector<SessionStateMessage> states;
        // One session state can be split over several datagrams, so whole messages are taken as
        // lists of parts and joined in the stream before reading.
        for (const auto& parts : wire.TakeMessages(6, waitMs)) {
            BitStream in;
            LoadParts(in, parts);
            SessionStateMessage m;
            // Being a non-fatal check, a state that fails to parse still lands in the result and
            // counts towards its size.
            EXPECT_TRUE(ReadSessionState(in, &m));
            in.FreePackets();
            states.push_back(m);
        }
        return states;
    }
    static void Confirm(LobbyWire& wire, int slot, const char* name, bool leaving = false) {
        SendJoinerInfo(wire, slot, name, leaving);
    }
    // A joiner admitted and confirmed; its slot.
    int Join(LobbyWire& wire, const char* name) {
        // Runs the whole handshake: the request, an update that admits, the state that names the
        // slot, the joiner info that confirms it, and a second update that reads the info. It
        // moves the clock by 0.05 s, which tests with tight timing have to subtract.
        Request(wire, name);
        lobby_->Update();
        const auto states = States(wire);
        // No state means the joiner was not admitted; -1 lets the caller's slot comparison fail
        // instead of back() being called on an empty vector.
        if (states.empty()) return -1;
        Confirm(wire, states.back().slot, name);
        Advance(0.05f);
        lobby_->Update();
        return states.back().slot;
    }
    std::unique_ptr<CNetHostGame> lobby_;
};

TEST_F(NetHostGameTest, AJoinerIsAdmittedConfirmedAndToldItsState) {
    CapturedLog log;
    CNetHostGame& lobby = Open();
    EXPECT_TRUE(log.Contains("lobby: hosting \"HXSK2\""));
    Advance(0.05f);
    lobby.Update();
    lobby.Update();
    EXPECT_EQ(lobby.GetConfirmedCount(), 1) << "the host's own player confirms itself";
    LobbyWire wire;
    Request(wire, "alice");
    // One update both admits and reports: the state read below was sent without a further update.
    lobby.Update();
    EXPECT_TRUE(log.Contains("lobby: slot 1 joined: alice"));
    const auto states = States(wire);
    // Fatal on purpose, because the next line indexes the vector.
    ASSERT_EQ(states.size(), 1u);
    const SessionStateMessage& m = states[0];
    EXPECT_EQ(m.slot, 1);
    EXPECT_TRUE(m.hostHasPlayer);
    EXPECT_EQ(m.hostPlayerSlot, 0);
    EXPECT_STREQ(m.slots[0].name, "hostp");
    EXPECT_STREQ(m.slots[1].name, "alice");
    EXPECT_EQ(m.slots[1].address.port, wire.Port()) << "the joiner's address is its datagrams' source";
    EXPECT_NE(m.key, 0u);
    EXPECT_EQ(m.tickRate, 20);
    // Admission alone does not make the lobby launchable; the joiner info sent next is what
    // confirms the slot and turns CanLaunch true.
    EXPECT_FALSE(lobby.CanLaunch()) << "slot 1 is not confirmed yet";
    Confirm(wire, 1, "alice");
    Advance(0.2f);
    lobby.Update();
    EXPECT_TRUE(log.Contains("lobby: slot 1 confirmed"));
    EXPECT_EQ(lobby.GetConfirmedCount(), 2);
    EXPECT_EQ(lobby.GetConfirmedSlot(1), 1);
    EXPECT_STREQ(lobby.GetPlayerName(1), "alice");
    EXPECT_TRUE(lobby.CanLaunch());
    EXPECT_FALSE(lobby.IsLeaveDone()) << "no leave was begun";
}

// Each row fills some slots, sends one request and checks either the slots given or the refusal
// code. The rows also fix the order of the checks: with a wrong key and no free slot the answer is
// 1, not 2, so room is tested before the key.
TEST_F(NetHostGameTest, SlotsAreSearchedUpToTwoPastThePlayerCountAndRefusalsComeInOrder) {
    struct Case {
        const char* what;
        int limit;
        int active;     // slots 0..active-1 in use
        int count;      // the player count
        int extra;
        uint32_t key;
        int version;
        int slot;       // admitted slot, -1 refused
        int extraSlot;
        int answer;
    };
    // With a player count of 3 the search ends at slot 4. Slots 0-2 in use leave 3 and 4 for a
    // joiner and its extra player; slots 0-3 in use leave just 4, so a request for two is refused
    // although the limit is 64. In the third row the limit of 3 leaves slot 2 alone, again one too
    // few.
    const Case cases[] = {
        {"count 3, slots 0-2: the joiner gets 3, its extra 4", 64, 3, 3, 1, 0, 1, 3, 4, -1},
        {"count 3, slots 0-3: no slot above 4 is searched", 64, 4, 3, 1, 0, 1, -1, -1, 1},
        {"one extra asked with one slot free", 3, 2, 2, 1, 0, 1, -1, -1, 1},
        {"more than one extra player", 64, 1, 1, 2, 0, 1, -1, -1, 1},
        {"a wrong key without a free slot", 2, 2, 2, 0, 77, 1, -1, -1, 1},
        {"a wrong key", 64, 1, 1, 0, 77, 1, -1, -1, 2},
        {"a wrong version", 64, 1, 1, 0, 0, 2, -1, -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is set up anew for each row so that no slot or setting leaks into the next.
        // gtest has already run SetUp once, so it must bear being run twice in a row.
        SetUp();
        // Has to follow SetUp, which puts the limit back to 64.
        SetSessionPlayerLimit(c.limit);
        CNetHostGame& lobby = Open();
        // Slot 0 belongs to the host's own player, so the loop starts at 1: three active slots
        // mean fake peers in slots 1 and 2, with ports 101 and 102.
        for (int slot = 1; slot < c.active; ++slot) NetSetPeerAddress(slot, Fake(static_cast<uint16_t>(100 + slot)));
        // The player count is set apart from the slots in use, because the second row needs them
        // to disagree: four slots taken, count 3.
        NetSetSlotCount(c.count);
        LobbyWire wire;
        Request(wire, "alice", c.key, c.extra, c.version);
        lobby.Update();
        const std::vector<int> answers = Answers(wire);
        if (c.slot >= 0) {
            EXPECT_TRUE(answers.empty());
            EXPECT_TRUE(NetIsPeerActive(c.slot));
            EXPECT_STREQ(GetNetPlayerName(c.slot), "alice");
            // The extra player holds a slot of its own that points back to the slot of the joiner
            // who brought it.
            EXPECT_EQ(GetPrimarySlot(c.extraSlot), c.slot);
            EXPECT_STREQ(GetNetPlayerName(c.extraSlot), "second");
            const auto states = States(wire);
            ASSERT_EQ(states.size(), 1u);
            EXPECT_EQ(states[0].extraCount, 1);
            EXPECT_EQ(states[0].extraSlot, c.extraSlot);
        } else {
            ASSERT_EQ(answers.size(), 1u);
            EXPECT_EQ(answers[0], c.answer);
            // A refusal must leave nothing behind, so the slots from the first unused one up to 63
            // are checked, not just the next free one.
            for (int slot = c.active; slot < 64; ++slot) EXPECT_FALSE(NetIsPeerActive(slot)) << slot;
        }
        lobby_->BeginLeave();
        lobby_.reset();
        TearDown();
    }
}

// Both requests are queued before the update, so the second is handled right after the first
// admission. The lobby has to look the endpoint up among the slots already given, or the same
// joiner would hold slots 1 and 2.
TEST_F(NetHostGameTest, TwoRequestsOfOneEndpointInOneUpdateAdmitItOnce) {
    CNetHostGame& lobby = Open();
    LobbyWire wire;
    Request(wire, "alice");
    Request(wire, "alice");
    lobby.Update();
    EXPECT_TRUE(NetIsPeerActive(1));
    EXPECT_FALSE(NetIsPeerActive(2)) << "the second request found the endpoint in slot 1";
    // This also empties the wire, so the count after the later request is for that request alone.
    EXPECT_EQ(States(wire).size(), 1u);
    // A later request arrives from slot 1 and only earns another state.
    Request(wire, "alice");
    Advance(0.5f);
    lobby.Update();
    EXPECT_FALSE(NetIsPeerActive(2));
    EXPECT_EQ(States(wire).size(), 1u);
}

TEST_F(NetHostGameTest, WrongKeysFromOneAddressAreAnsweredFiveTimesAMinute) {
    SetSessionPassword("right");
    CapturedLog log;
    CNetHostGame& lobby = Open();
    LobbyWire wire;
    std::vector<int> answers;
    // Seven tries, two more than are answered: the first five earn code 2 and the last two earn
    // silence.
    for (int i = 0; i < 7; ++i) {
        Request(wire, "mallory", 1234);
        Advance(0.5f);
        lobby.Update();
        for (int code : Answers(wire)) answers.push_back(code);
    }
    // With parentheses this is five elements of value 2. Braces would make it the two elements 5
    // and 2.
    EXPECT_EQ(answers, std::vector<int>(5, 2));
    const std::string all = log.All();
    const std::string line = "lobby: 127.0.0.1 gave 5 wrong passwords and is ignored for 60 s";
    EXPECT_NE(all.find(line), std::string::npos) << all;
    // Equal first and last positions prove that the line was logged once, though two more wrong
    // keys came in after the limit was reached.
    EXPECT_EQ(all.find(line), all.rfind(line)) << "one line";
    // Silenced, even with the right key.
    Request(wire, "mallory", GetSessionJoinKey());
    Advance(0.5f);
    lobby.Update();
    EXPECT_FALSE(NetIsPeerActive(1));
    // One second past the 60 s of silence, with the lobby updated on the way.
    Advance(61.0f, [&] { lobby.Update(); });
    Request(wire, "mallory", 1234);
    Advance(0.1f);
    lobby.Update();
    EXPECT_EQ(Answers(wire), std::vector<int>{2}) << "a minute later the address is answered again";
    // Another address was never silenced.
    LobbyWire other;
    Request(other, "bob", GetSessionJoinKey());
    lobby.Update();
    EXPECT_TRUE(NetIsPeerActive(1));
}

// 40 ports of one address resend join requests every 0.5 s and never confirm: they hold at most
// four slots at a time, each for 10 s, and a joiner of another address gets a slot.
TEST_F(NetHostGameTest, OneAddressThatNeverConfirmsHoldsFourSlotsForTenSeconds) {
    // A limit of 32 leaves 31 slots beside the host, so a peak of four can come from the rule for
    // one address but not from a full lobby.
    SetSessionPlayerLimit(32);
    CapturedLog log;
    CNetHostGame& lobby = Open();
    std::vector<std::unique_ptr<LobbyWire>> squatters;
    for (int i = 0; i < 40; ++i) squatters.push_back(std::make_unique<LobbyWire>());
    // Counts from slot 1, leaving out the host's own player.
    auto activeSlots = [] {
        int n = 0;
        for (int slot = 1; slot < 64; ++slot) n += NetIsPeerActive(slot) ? 1 : 0;
        return n;
    };
    int most = 0;
    // Six rounds of 0.5 s stay well under the 10 s hold, so no slot is freed in this part and the
    // cap is seen on its own.
    for (int round = 0; round < 6; ++round) {   // 3 s
        for (auto& w : squatters) Request(*w, "squat");
        Advance(0.5f);
        lobby.Update();
        // The peak is kept rather than the last value, because slots are freed and taken again
        // later and a short excess would otherwise go unseen.
        most = std::max(most, activeSlots());
    }
    EXPECT_EQ(most, 4) << "the further requests of the address wait";
    LobbyWire other(0x7F000002u);   // 127.0.0.2: another machine
    Request(other, "bob");
    lobby.Update();
    const auto states = States(other);
    ASSERT_EQ(states.size(), 1u) << "another address is admitted";
    Confirm(other, states[0].slot, "bob");
    // Together with the first 3 s this makes 13 s. The first slots were given after about 0.5 s,
    // so their 10 s run out inside this loop and the waiting ports take them over.
    for (int round = 0; round < 20; ++round) {   // 10 s more
        for (auto& w : squatters) Request(*w, "squat");
        Confirm(other, states[0].slot, "bob");
        Advance(0.5f);
        lobby.Update();
        most = std::max(most, activeSlots());
    }
    EXPECT_EQ(most, 5) << "four of the address and bob";
    EXPECT_TRUE(lobby.IsSlotConfirmed(states[0].slot));
    EXPECT_TRUE(log.Contains("lobby: slot 1 dropped")) << "freed 10 s after its admission";
    // The host's player and bob; the squatters held slots but never sent a joiner info.
    EXPECT_EQ(lobby.GetConfirmedCount(), 2);
}

// Legit joiners of one address confirm at once: 31 of them fill the 32-slot lobby.
TEST_F(NetHostGameTest, ThirtyOneConfirmingJoinersOfOneAddressFillTheLobby) {
    SetSessionPlayerLimit(32);
    CapturedLog log;
    CNetHostGame& lobby = Open();
    std::vector<std::unique_ptr<LobbyWire>> wires;
    // -1 marks a wire that has not been given a slot yet, and such wires keep asking.
    std::vector<int> slots(31, -1);
    for (int i = 0; i < 31; ++i) wires.push_back(std::make_unique<LobbyWire>());
    // Four session states go out an update, to every player at each change: a few updates a round.
    for (int round = 0; round < 60 && lobby.GetConfirmedCount() < 32; ++round) {
        for (int i = 0; i < 31; ++i)
            if (slots[static_cast<size_t>(i)] < 0) Request(*wires[static_cast<size_t>(i)], "tst_trooper");
        // Eight updates at four states each allow 32 states a round, enough for one to each of the
        // 31 joiners.
        for (int u = 0; u < 8; ++u) lobby.Update();
        for (int i = 0; i < 31; ++i) {
            LobbyWire& w = *wires[static_cast<size_t>(i)];
            // A wait of 0 takes what has already arrived, which keeps 31 wires a round from adding
            // up to long waits. If a wire has several states, the last one sets the slot.
            for (const SessionStateMessage& m : States(w, 0)) slots[static_cast<size_t>(i)] = m.slot;
            // Confirming at once is what lets the next joiners in: one address may hold four
            // unconfirmed slots, so 31 get through in batches.
            if (slots[static_cast<size_t>(i)] >= 0) Confirm(w, slots[static_cast<size_t>(i)], "tst_trooper");
        }
        Advance(0.1f);
        lobby.Update();
    }
    EXPECT_EQ(std::count(slots.begin(), slots.end(), -1), 0) << log.All();
    EXPECT_EQ(lobby.GetConfirmedCount(), 32);
}

// A name that strips to nothing shows a numbered default; bytes that are not UTF-8 reach the log as '?'.
TEST_F(NetHostGameTest, EmptyNamesTakeANumberAndBadBytesAreNotLoggedRaw) {
    CapturedLog log;
    CNetHostGame& lobby = Open();
    LobbyWire a;
    LobbyWire b;
    Request(a, "\x01\x02\x1B");
    lobby.Update();
    // The default number is the slot plus one, so slot 1 reads as player 2.
    EXPECT_STREQ(lobby.GetPlayerName(1), "Player 2");
    EXPECT_TRUE(log.Contains("lobby: slot 1 joined: Player 2")) << log.All();
    Confirm(a, 1, "\x7F");
    Advance(0.05f);
    lobby.Update();
    EXPECT_STREQ(lobby.GetPlayerName(1), "Player 2") << "an empty name in a joiner info renames nobody";
    // Each byte that is no part of a valid sequence becomes one '?'. Here 0xFF can never occur in
    // UTF-8, 0xC3 lacks its second byte, and 0xE2 0x82 lacks its third, which gives two marks in
    // each place. The 'n' also ends the hex escape before it, which a hex digit would not.
    Request(b, "bad\xFF\xC3name\xE2\x82");
    lobby.Update();
    EXPECT_TRUE(log.Contains("lobby: slot 2 joined: bad??name??")) << log.All();
    char shown[8];
    MakeLoggableName(shown, sizeof shown, "ab\xC3\xA9\xC3\xA9");
    EXPECT_STREQ(shown, "ab\xC3\xA9\xC3\xA9");
    // Six bytes leave room for five of text. "ab" and the first two-byte character take four, and
    // the second character would need two more, so it is dropped whole rather than cut in half.
    MakeLoggableName(shown, 6, "ab\xC3\xA9\xC3\xA9");
    EXPECT_STREQ(shown, "ab\xC3\xA9") << "cut at a character";
}

// Covers a fresh dedicated host, with a spell of 0.1 s, and one that follows an earlier session,
// with 5 s. The false and true checks sit on either side of the spell, counted from the last
// admission.
TEST_F(NetHostGameTest, ADedicatedHostLaunchesOnlyAfterAQuietSpellWithoutAdmissions) {
    struct Case {
        bool previousSession;
        float quiet;
    };
    for (const Case c : {Case{false, 0.1f}, Case{true, 5.0f}}) {
        SCOPED_TRACE(c.quiet);
        SetUp();
        SetDedicated(true);
        if (c.previousSession) {
            const uint8_t id[8] = {1};
            SetPreviousSessionId(id);
            SetInNetGame(true);
        }
        CNetHostGame& lobby = Open();
        EXPECT_EQ(GetLocalPlayerSlot(0), -1) << "a dedicated host has no player";
        // In the 0.1 s case this is longer than the whole spell, so the false CanLaunch after the
        // join shows that the admission started it again.
        Advance(1.0f, [&] { lobby.Update(); });
        LobbyWire a;
        // With no host player, slot 0 is free and the first joiner gets it.
        EXPECT_EQ(Join(a, "alice"), 0);
        EXPECT_EQ(lobby.GetConfirmedCount(), 1);
        EXPECT_FALSE(lobby.CanLaunch()) << "the admission restarted the quiet spell";
        // Join took 0.05 s from the admission.
        Advance(c.quiet * 0.8f - 0.05f, [&] { lobby.Update(); });
        // At this point 80% of the spell has passed since the admission: 0.05 + 0.03 = 0.08 s of
        // 0.1, or 0.05 + 3.95 = 4 s of 5.
        EXPECT_FALSE(lobby.CanLaunch());
        // Carries the time 0.05 s past the end of the spell, to 0.15 s and 5.05 s.
        Advance(c.quiet * 0.2f + 0.05f, [&] { lobby.Update(); });
        EXPECT_TRUE(lobby.CanLaunch());
        lobby_->BeginLeave();
        lobby_.reset();
        TearDown();
    }
}

TEST_F(NetHostGameTest, BootingAndSilenceDropPlayers) {
    CapturedLog log;
    CNetHostGame& lobby = Open();
    LobbyWire a;
    LobbyWire b;
    ASSERT_EQ(Join(a, "alice"), 1);
    ASSERT_EQ(Join(b, "bob"), 2);
    // Throws away the states from the two joins, so that the booted flag is looked for in later
    // ones.
    States(a);
    lobby.BootPlayer(9);
    EXPECT_EQ(lobby.GetKickMask(), 0u) << "an unknown player: nothing";
    lobby.BootPlayer(1);
    // The mask holds one bit per slot, at the slot's own number.
    EXPECT_EQ(lobby.GetKickMask(), uint64_t{1} << 1);
    // Both keep talking; alice is told she is booted and dropped 5 s later.
    bool toldBooted = false;
    // Stops half a second short of the 5 s. Alice goes on sending infos, so when she is dropped it
    // is the boot that does it and not silence.
    Advance(4.5f, [&] {
        Confirm(a, 1, "alice");
        Confirm(b, 2, "bob");
        lobby.Update();
        // Each call empties the wire, so the flag has to be gathered over the steps; a state seen
        // in one step is gone in the next.
        for (const SessionStateMessage& m : States(a)) toldBooted = toldBooted || m.booted;
    });
    EXPECT_TRUE(toldBooted);
    EXPECT_TRUE(NetIsPeerActive(1));
    Advance(1.0f, [&] {
        Confirm(b, 2, "bob");
        lobby.Update();
    });
    EXPECT_FALSE(NetIsPeerActive(1));
    EXPECT_TRUE(log.Contains("lobby: slot 1 dropped"));
    // bob goes silent: dropped once 15 s passed.
    Advance(14.5f, [&] { lobby.Update(); });
    EXPECT_TRUE(NetIsPeerActive(2));
    // Takes bob's silence from 14.5 s to 15.5 s, across the 15 s limit.
    Advance(1.0f, [&] { lobby.Update(); });
    EXPECT_FALSE(NetIsPeerActive(2));
    EXPECT_EQ(lobby.GetConfirmedCount(), 1);
}

TEST_F(NetHostGameTest, ALeavingPlayerIsAcknowledgedAndTheLobbyLeavesWhenAllAre) {
    CNetHostGame& lobby = Open();
    LobbyWire a;
    ASSERT_EQ(Join(a, "alice"), 1);
    // From here the lobby waits for its players: alice still holds a slot and has not said that
    // she is leaving, so the leave is not done.
    lobby.BeginLeave();
    EXPECT_FALSE(lobby.IsLeaveDone());
    Confirm(a, 1, "alice", true);
    Advance(0.1f);
    lobby.Update();
    bool acknowledged = false;
    // Two separate flags: one says that the state carries leave data, the other that the host has
    // taken note of this player's leaving.
    for (const SessionStateMessage& m : States(a)) acknowledged = acknowledged || (m.leavePresent && m.leaveAcknowledged);
    EXPECT_TRUE(acknowledged);
    EXPECT_TRUE(lobby.IsLeaveDone());
}


TEST_F(NetHostGameTest, ReportedCrashesAreAppendedToCrashesTxtAndTheLobbyFileGoesToEachJoiner) {
    // Entering the folder as level root makes the lobby file and crashes.txt, both named without a
    // path, land there instead of in the working directory.
    TempFolder dir("sk_lobbyfiles", TempFolder::kEnterAsLevelRoot);
    ASSERT_TRUE(dir.Entered());
    dir.Write("tst_orders.bin", std::string(5000, 'o'));   // 3 blocks
    SetLobbyFileToSend("tst_orders.bin");
    CNetHostGame& lobby = Open();
    LobbyWire wires[2];
    // The line break in the first name must not reach crashes.txt, where it would split one report
    // over two lines; the file is expected to say "alice".
    const char* names[] = {"al\nice", "bob"};
    const uint32_t crashes[] = {0x1234, 0xdeadbeef};
    for (int i = 0; i < 2; ++i) {
        JoinRequest r;
        StringCopy(r.name, names[i], sizeof r.name);
        r.crashPresent = true;
        r.crashAddress = crashes[i];
        r.ownAddress = wires[i].Address();
        wires[i].Send(NetGetGamePort(), 4, [&](BitStream& s) { WriteJoinRequest(s, r); });
        // Updating after each request fixes the order: the first wire gets slot 1, the second slot
        // 2, and the crash lines follow suit.
        lobby.Update();
    }
    // Clears the global setting once both joiners are in. Their senders already hold the file, as
    // the block counts checked below still come to 3.
    SetLobbyFileToSend(nullptr);
    EXPECT_EQ(ReadTextFile("crashes.txt"), "player alice had crash at 0x1234\nplayer bob had crash at 0xdeadbeef\n");

    // The first state carries the file's three blocks (block 0 with its name), each admitted joiner its own.
    for (LobbyWire& wire : wires) {
        const auto states = States(wire);
        ASSERT_EQ(states.size(), 1u);
        EXPECT_FALSE(states[0].fileDone);
        EXPECT_EQ(states[0].fileBlocks, 8) << "eight blocks a state, the window's three in turn";
        EXPECT_EQ(lobby.GetFileSender(states[0].slot).GetBlockCount(), 3);
    }
    // Blocks 0-2 acknowledged by slot 1: its next state says "nothing to send"; slot 2's still sends.
    JoinerInfo j;
    StringCopy(j.name, "alice", sizeof j.name);
    j.slotCount = 1;
    j.slots[0] = 1;
    j.ackComplete = false;
    // Everything below block 3 has arrived. As the file has blocks 0 to 2, this finishes it even
    // with ackComplete false.
    j.ackBase = 3;
    wires[0].Send(NetGetGamePort(), 7, [&](BitStream& s) { WriteJoinerInfo(s, j); });
    Advance(0.05f);
    lobby.Update();
    const auto after = States(wires[0]);
    ASSERT_FALSE(after.empty());
    EXPECT_TRUE(after.back().fileDone);
    // Senders are kept per slot, so an acknowledgement from slot 1 leaves slot 2's transfer as it
    // was.
    EXPECT_TRUE(lobby.GetFileSender(1).IsEmpty());
    EXPECT_FALSE(lobby.GetFileSender(2).IsEmpty());
}

}  // namespace
