/*
 * Drives online hosting, searching, joining and packet traffic against a matchmaking service that
 * runs in the same process, so one machine plays both host and searcher. Session settings go out
 * as lobby key and value texts when the session's upkeep runs, and come back through a search into
 * the finder's entries and the lobby details. Requests to the service take effect only when it is
 * pumped or polled, so the tests step it by hand and check the state between steps. Peer datagrams
 * are injected into the service, polled into the transport and then handled by the host lobby or
 * the running game. Nearly all of this state is global, so the fixture cleans it before and after
 * a test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LobbyWire.h"
#include "support/CapturedLog.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetHostGame.h"
#include "Source/net/NetPostLoadGame.h"
#include "Source/net/LobbySessionState.h"
#include "Source/net/NetFindGame.h"
#include "Source/net/NetJoinGame.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionService.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTransport.h"
#include "online/SteamAuthProvider.h"
#include "online/TzOnline.h"
#include "platform/online/VelmoraLocalService.h"
#include "platform/signin/SignInLocalProvider.h"

namespace {

using velmora::api::VelmoraFactory;

// One signed-in user of the in-process service hosts and searches.
class NetOnlineLobbyTest : public ::testing::Test {
protected:
    // Cleaning comes first because a test that failed half way, or another suite, may have left
    // global session state behind. The persona must be set before the sign-in provider starts. The
    // player limit of 8 and slot 0 in use are what the published lobby later shows as its limit of
    // "8" and its player count of "1".
    void SetUp() override {
        Clean();
        signin::local::Current().persona = "tst_trooper";
        ASSERT_TRUE(tz::SteamAuthProvider::Init(0));
        NetSetConnectionType(2);
        StartOnlineSignIn(0);
        // The body is empty on purpose: the sign-in gets at most four polls through the condition
        // itself, and the assertion after the loop fails if it has not finished by then.
        for (int i = 0; i < 4 && !IsOnlineSignInIdle(); ++i) {
        }
        ASSERT_TRUE(IsOnlineSignedIn());
        SetAmHost(true);
        SetNetGameName("tstonline");
        SetMissionName("tst1");
        SetSessionPlayerLimit(8);
        SetPlayerSlotInUse(0, true);
    }
    void TearDown() override { Clean(); }
    // Hosting and searching are stopped while the service still exists; only then are the online
    // module, the sign-in and the service instance taken down. Used on both sides of a test, so it
    // has to work when nothing was started. It frees player slot 0 only: a test that marks other
    // slots must free them itself.
    static void Clean() {
        StopSessionHosting();
        StopSessionSearch(false);
        ResetOnlineModule();
        tz::deinitialize();
        tz::DestroySap();
        signin::local::Reset();
        velmora::local::Clear();
        VelmoraFactory::ResetInstance();
        ResetNetSessionFlow();
        ResetNetSettings();
        SetPlayerSlotInUse(0, false);
        SetMissionName(nullptr);
        NetSetConnectionType(0);
        NetCloseShell(1);
        NetSetAmHost(false);
    }
    // A join request of user `id` on the host side of the service, read by the transport half a
    // second later.
    static void InjectJoinRequest(uint64_t id, const char* name, uint32_t key) {
        // Lives across calls and tests, so successive requests carry different sequence numbers,
        // whoever sends them.
        static uint16_t sequence = 0;
        JoinRequest r;
        r.key = key;
        StringCopy(r.name, name, sizeof r.name);
        BitStream s;
        s.BeginWrite();
        WriteJoinRequest(s, r);
        s.EndWrite();
        // The five bytes before the message hold the number 4, the sequence with its low byte
        // first, then 0 and 1. Sequence 258 would be written as 2, 1.
        std::vector<uint8_t> d = {4, static_cast<uint8_t>(sequence), static_cast<uint8_t>(sequence >> 8), 0, 1};
        ++sequence;
        const NetPacket* p = s.Front();
        // Only the written payload is copied, starting where the packet's own header space ends.
        // The copy has to be made before FreePackets, since the pointer refers to the stream's
        // packet.
        d.insert(d.end(), p->Buffer() + p->payloadStart_, p->Buffer() + p->payloadStart_ + s.GetWrittenBytes());
        s.FreePackets();
        // True picks the host side's queue. The datagram waits there until NetPollSdkPackets, and
        // the caller must still run the lobby's or the game's Update to have the request answered.
        velmora::local::Inject(true, id, d.data(), static_cast<uint32_t>(d.size()));
        AdvanceLobbyClock(0.5f);
        NetAdvanceClock(false);
        NetPollSdkPackets();
    }
    // The network clock by hand and a fresh transport, the host's own player in slot 0.
    static void BeginHostClock() {
        s_lobbyClockMicros = 1000000;
        NetSetClockCounter(LobbyClock, 1000000);
        NetResetTransport(false);
        ResetLobbySessionState();
        NetSetLocalSlot(0, 0);
        SetNetLoginName(0, "host");
    }
    // Undoes the local slot and the clock function, which Clean leaves alone. A test that calls
    // BeginHostClock must end with this, or later tests would run on the hand-driven clock.
    static void EndHostClock() {
        NetSetLocalSlot(0, -1);
        NetSetClockCounter(nullptr, 0);
    }
    // Asks the factory anew at each use, because Clean resets the instance and a stored pointer
    // would not outlive it.
    static velmora::api::IMatchmaking* M() { return VelmoraFactory::GetInstance()->GetMatchmaking(); }
    // Hosts through the session service until the lobby is entered.
    static uint64_t Host() {
        // Entering a lobby takes several service steps, so up to four pumps are allowed. The
        // checks are EXPECT and not ASSERT because gtest's fatal assertions need a function that
        // returns void; on failure the caller still gets an id and must judge it.
        EXPECT_TRUE(StartSessionHosting());
        for (int i = 0; i < 4 && !IsInLobby(); ++i) PumpOnlineService();
        EXPECT_TRUE(IsInLobby());
        EXPECT_EQ(GetCurrentLobbyId(), GetCreatedLobbyId());
        return GetCreatedLobbyId();
    }
    static std::string Data(uint64_t lobby, const char* key) {
        char k[512];
        char v[512];
        for (uint32_t i = 0; i < M()->GetLobbyDataCount(lobby); ++i)
            if (M()->GetLobbyDataByIndex(lobby, i, k, sizeof k, v, sizeof v) && std::string(k) == key) return v;
        return "<none>";
    }
    // The requested data arrives with the pump; call this before Data when the values have just
    // been published.
    static void ReadBack(uint64_t lobby) {
        M()->RequestLobbyData(lobby);
        PumpOnlineService();
    }
};

// Upkeep calls 1 and 6 publish, calls 2 to 5 do not: the write count rises by 21, stays at 21,
// then reaches 42. Turning heroes off keeps the six hero rule keys out, and no password is set, so
// those keys must be absent and not merely empty.
TEST_F(NetOnlineLobbyTest, AHostedLobbyCarriesTheSessionAndIsPublishedEveryFifthUpkeep) {
    GetNetSettings().heroes = false;
    const uint64_t lobby = Host();
    ASSERT_NE(lobby, 0u);
    // The service's write counter is a running total that already includes what creating the lobby
    // wrote, so the test compares differences.
    const size_t before = velmora::local::LobbyDataWriteCount();
    ServeSessionRequests();
    const size_t first = velmora::local::LobbyDataWriteCount() - before;
    EXPECT_EQ(first, 21u) << "every key but the six hero rules and the password";
    for (int i = 0; i < 4; ++i) ServeSessionRequests();
    EXPECT_EQ(velmora::local::LobbyDataWriteCount() - before, first) << "the next four publish nothing";
    ServeSessionRequests();
    EXPECT_EQ(velmora::local::LobbyDataWriteCount() - before, 2 * first);
    ReadBack(lobby);
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {{"kwd_str_host_name", "tstonline"}, {"kwd_str_map_name", "tst1"}, {"kwd_int_numPlayers", "1"},
                 {"kwd_int_netPlayerLimit", "8"},    {"kwd_int_serverType", "1"},  {"kwr_int_netHeroesEnabled", "0"},
                 {"velmora_revision", "1"},          {"velmora_lobby_cancelled", "0"},
                 {"kwr_uint_netHeroRuleUnlock", "<none>"}, {"velmora_lobby_password", "<none>"}};
    for (const Case& c : cases) EXPECT_EQ(Data(lobby, c.key), c.value) << c.key;

    // Stopping cancels the created lobby and leaves it; no lost-connection error.
    StopSessionHosting();
    // Leaving is seen only after the pump. The join error is checked afterwards, because a
    // departure the host asked for must not be taken for a lost connection.
    PumpOnlineService();
    EXPECT_FALSE(IsInLobby());
    EXPECT_EQ(GetPendingJoinError(nullptr), nullptr);
}

// Four lobbies exist and three are listed, since the cancelled one is filtered by the search
// itself. The one with the short digest is listed but dropped when its data is read, so two
// entries remain: the hosted lobby at 0 and the plain one at 1.
TEST_F(NetOnlineLobbyTest, TheSearchListsLiveLobbiesAndDropsCancelledOrMalformedOnes) {
    const uint64_t lobby = Host();
    ServeSessionRequests();   // published and open
    // Three more lobbies of the same user: one cancelled, one with a 63-byte digest, one plain.
    const std::string digest63(84, 'A');   // 84 Base64 characters: 63 bytes
    for (int i = 0; i < 3; ++i) M()->CreateLobby(2, 8, false, 2);
    PumpOnlineService();
    // Relies on the in-process service giving out consecutive ids, in the order of creation.
    const uint64_t others[3] = {lobby + 1, lobby + 2, lobby + 3};
    for (uint64_t other : others) {
        M()->SetLobbyData(other, "kwd_str_host_name", "tstother");
        M()->SetLobbyData(other, "kwd_int_numPlayers", "1");
        M()->SetLobbyJoinable(other, true);
    }
    M()->SetLobbyData(others[0], "velmora_lobby_cancelled", "1");
    M()->SetLobbyData(others[1], "velmora_lobby_password", digest63.c_str());

    {
        CNetFindGame finder(0, nullptr);   // starts the search
        EXPECT_EQ(GetSessionSearchProgress(), 0);
        PollSessionSearch();   // the list: three lobbies (the cancelled one is filtered out)
        EXPECT_EQ(GetSessionSearchProgress(), 101) << "the list is complete while the data still comes";
        PollSessionSearch();   // their data
        EXPECT_EQ(GetSessionSearchProgress(), 101);
        ASSERT_NE(finder.GetValidEntry(1), nullptr);
        EXPECT_EQ(finder.GetValidEntry(2), nullptr) << "the 63-byte digest dropped its lobby";
        EXPECT_EQ(finder.GetValidEntry(0)->address.onlineId, lobby);
        EXPECT_EQ(finder.GetValidEntry(1)->address.onlineId, others[2]);
        EXPECT_STREQ(finder.GetValidEntry(0)->version, "1.1");
        const OnlineLobbyDetails* read = GetOnlineLobbyDetails(lobby);
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->details.gameName, "tstonline");
        EXPECT_STREQ(read->details.missionName, "tst1");
        EXPECT_EQ(read->details.players, 1);
        EXPECT_EQ(read->details.playerLimit, 8);
        EXPECT_TRUE(read->revisionIsOne);
        EXPECT_EQ(GetOnlineLobbyDetails(others[1]), nullptr);
        StopSessionSearch(false);
        EXPECT_EQ(GetSessionSearchProgress(), 99) << "three lobbies, 33 each: shown once the search stops";
    }

    // A 64-byte digest is kept.
    const std::string digest64 = std::string(84, 'A') + "AA==";
    // Base64 turns 4 characters into 3 bytes: 84 give 63, and the last group with its two padding
    // signs gives one more, 64 in all. The lobby that was dropped before now becomes the third
    // valid entry.
    M()->SetLobbyData(others[1], "velmora_lobby_password", digest64.c_str());
    PumpOnlineService();
    CNetFindGame again(0, nullptr);
    PollSessionSearch();
    PollSessionSearch();
    EXPECT_NE(again.GetValidEntry(2), nullptr);
    ASSERT_NE(GetOnlineLobbyDetails(others[1]), nullptr);
    EXPECT_EQ(GetOnlineLobbyDetails(others[1])->passwordDigest[63], 0);
    StopSessionSearch(false);
}

// Numbers are read from the front of the text: "12abc" gives 12, a leading blank is skipped, and a
// value outside the int range gives 0, as 2147483648 does by one. The lowest int still fits. The
// switch is true for the value 1 alone, so 12, 7 and 11 leave it false.
TEST_F(NetOnlineLobbyTest, LongEmptyOrNonNumericValuesReadAsTheirDefaultsAndTextsAreCut) {
    const uint64_t lobby = Host();
    ServeSessionRequests();
    M()->CreateLobby(2, 8, false, 2);
    PumpOnlineService();
    const uint64_t other = lobby + 1;
    M()->SetLobbyData(other, "kwd_int_numPlayers", "1");
    M()->SetLobbyJoinable(other, true);
    const std::string digits(511, '9');
    const std::string letters(600, 'g');
    struct Case {
        std::string value;
        // The lowest int is written as -2147483647 - 1 in the table below because 2147483648 does
        // not fit an int literal.
        int bots;
        bool autoAim;
    } cases[] = {
        {"", 0, false},          {"abc", 0, false},     {"12abc", 12, false},     {" 7", 7, false},
        {digits, 0, false},      {"2147483648", 0, false}, {"-2147483648", -2147483647 - 1, false},
        {"1", 1, true},          {"11", 11, false},
    };
    // The same lobby is rewritten for each case and searched with a new finder, so the result
    // comes from this case's texts. The 600-letter name must come back as 63 letters, which leaves
    // room for the terminator.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.substr(0, 16));
        M()->SetLobbyData(other, "kwr_int_netNumBots", c.value.c_str());
        M()->SetLobbyData(other, "kwr_bool_netAutoAim", c.value.c_str());
        M()->SetLobbyData(other, "kwd_str_host_name", letters.c_str());
        PumpOnlineService();
        CNetFindGame finder(0, nullptr);
        PollSessionSearch();
        PollSessionSearch();
        const OnlineLobbyDetails* read = GetOnlineLobbyDetails(other);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->details.bots, c.bots);
        EXPECT_EQ(read->details.autoAim, c.autoAim);
        EXPECT_EQ(std::string(read->details.gameName), std::string(63, 'g'));
        StopSessionSearch(false);
    }
}

// The order of the cases matters: the unknown lobby fails first with code 11, and the real one
// ends with code 13 and stays entered, which the lost-lobby part below needs.
TEST_F(NetOnlineLobbyTest, JoiningReportsTheEntryAndALostLobbyEndsWithConnectLost) {
    const uint64_t lobby = Host();
    ServeSessionRequests();
    struct Case {
        uint64_t target;
        int code;
        bool going;
    } cases[] = {{lobby + 100, 11, false}, {lobby, 13, true}};
    for (const Case& c : cases) {
        ClearOnlineLobbyState();
        SessionAddress target;
        target.onlineId = c.target;
        JoinSession(target);
        EXPECT_FALSE(IsInLobby());
        int code = 0;
        bool going = true;
        // Code 13 is reached while the status still reports a join under way, so the loop has to
        // stop on the code as well as on the end of the join. Four polls are the limit for both
        // cases.
        for (int i = 0; i < 4 && going && code != 13; ++i) going = GetJoinSessionStatus(&code);
        EXPECT_EQ(going, c.going);
        EXPECT_EQ(code, c.code) << c.target;
    }
    // The lobby goes without this machine asking: lost, code 6.
    ASSERT_TRUE(IsInLobby());
    // Puts the game outside the shell for the check on the pending quit; the matching call at the
    // end puts it back.
    NetLevelLoad(true);
    // Leaves through the matchmaking interface directly, past the session code, so that code sees
    // a departure it did not ask for.
    M()->LeaveLobby(lobby);
    PumpOnlineService();
    EXPECT_FALSE(IsInLobby());
    EXPECT_TRUE(IsErrorBoxSuppressed());
    EXPECT_TRUE(IsNetQuitPending()) << "outside the shell the join error ends the game";
    NetLevelLoad(false);
}

TEST_F(NetOnlineLobbyTest, ThePeerChannelIsReadWithinItsLimitsAndSentToOnlyFromALobby) {
    NetAddress player{};
    player.onlineId = 0x77;
    NetSetPeerAddress(3, player);
    const std::vector<uint8_t> datagram = {12, 0, 0, 0, 1, 0, 1, 2, 3};
    EXPECT_EQ(NetSendDatagram(3, datagram.data(), 9), -1) << "no lobby yet";
    Host();
    EXPECT_EQ(NetSendDatagram(3, datagram.data(), 9), 9);
    // Slot 65 is refused although a lobby is now entered, so this -1 comes from the slot and not
    // from the missing lobby.
    EXPECT_EQ(NetSendDatagram(65, datagram.data(), 9), -1) << "only the player slots and the host";
    velmora::local::SentPacket sent;
    ASSERT_TRUE(velmora::local::TakeSent(&sent));
    EXPECT_EQ(sent.peer, 0x77u);
    EXPECT_EQ(sent.sendKind, 2);
    EXPECT_EQ(sent.bytes, datagram);
    // The queue held one packet only, which shows that neither refused send reached the service.
    EXPECT_FALSE(velmora::local::TakeSent(nullptr));

    // The totals keep growing, so each check below takes a value before the poll and subtracts it.
    auto received = [] {
        uint32_t in = 0, out = 0;
        NetGetTrafficTotals(&in, &out);
        return in;
    };
    // 100 waiting on the player side: 79 are read a poll, the rest dropped unread.
    uint32_t before = received();
    // 79 datagrams of 9 bytes make 711 bytes received. The empty queue afterwards shows that the
    // other 21 were thrown away and do not wait for the next poll.
    for (int i = 0; i < 100; ++i) velmora::local::Inject(false, 0x77, datagram.data(), 9);
    NetPollSdkPackets();
    EXPECT_EQ(received() - before, 79u * 9u);
    EXPECT_EQ(velmora::local::PendingCount(false), 0u);
    // Past 2,048 bytes unread; a game datagram past 1,009 dropped; another kind up to 1,012 kept.
    std::vector<uint8_t> big(2049, 12), game(1010, 12), other(1010, 200);
    before = received();
    for (const std::vector<uint8_t>* p : {&big, &game, &other})
        velmora::local::Inject(false, 0x77, p->data(), static_cast<uint32_t>(p->size()));
    NetPollSdkPackets();
    EXPECT_EQ(received() - before, 1010u);
    // The host side: 63 a poll, every one a game datagram (1,009 at most).
    before = received();
    // With the one below, 71 datagrams wait; 63 of 9 bytes are counted, 567 bytes, and the
    // remaining eight are gone after the poll.
    for (int i = 0; i < 70; ++i) velmora::local::Inject(true, 0x77, datagram.data(), 9);
    velmora::local::Inject(true, 0x77, other.data(), 1010);
    NetPollSdkPackets();
    EXPECT_EQ(received() - before, 63u * 9u);
    EXPECT_EQ(velmora::local::PendingCount(true), 0u);
}

TEST_F(NetOnlineLobbyTest, APasswordedLobbyPublishesItsDigestAndAJoinRefusesAnotherPassword) {
    // Set before hosting, so that the first upkeep already publishes the digest and the password
    // flag.
    SetSessionPassword("abc");
    const uint64_t lobby = Host();
    ServeSessionRequests();
    ReadBack(lobby);
    // The SHA-512 digest of "abc" in Base64.
    const char* kDigest = "3a81oZNherrMQXNJriBBMRLm+k6JqX6iCp7u5ktV05ohkpkqJ0/BqDa6PCOj/uu9RU1EI2Q86A4qmslPpUyknw==";
    EXPECT_EQ(Data(lobby, "velmora_lobby_password"), kDigest);
    EXPECT_EQ(Data(lobby, "kwd_bool_has_password"), "1");

    // Made with new because a successful join takes it over. The refused joins below return null
    // and leave it with the test, which is why the same finder can be tried again.
    auto* finder = new CNetFindGame(0, nullptr);
    PollSessionSearch();
    PollSessionSearch();
    const FinderEntry* entry = finder->Current();
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->address.onlineId, lobby);
    EXPECT_TRUE(entry->hasPassword);
    EXPECT_EQ(entry->lobbyId, lobby);
    EXPECT_STREQ(entry->mapName, "tst1");
    uint8_t expected[64];
    MakePasswordDigest("abc", expected);
    ASSERT_NE(finder->GetPasswordDigest(), nullptr);
    EXPECT_EQ(std::memcmp(finder->GetPasswordDigest(), expected, 64), 0);

    // A wrong password is refused before the host is asked; the right one starts the join.
    EXPECT_EQ(BeginSessionJoin(finder, "abd"), nullptr);
    int code = 0;
    EXPECT_STREQ(GetPendingJoinError(&code), "ifs.mp.joinerrors.password");
    EXPECT_EQ(code, 6);
    // The join key is set from the given word even though the join was refused, so it holds the
    // value for "abd" until the next attempt replaces it.
    EXPECT_EQ(GetSessionJoinKey(), GetPasswordCheckValue("abd"));
    // Cleared so that the next error seen can only come from the next attempt.
    ClearJoinError();
    // None given: the command line's word, which the join key is made of, is checked.
    SetNetJoinPassword("abd");
    EXPECT_EQ(BeginSessionJoin(finder, nullptr), nullptr);
    EXPECT_STREQ(GetPendingJoinError(nullptr), "ifs.mp.joinerrors.password");
    SetNetJoinPassword(nullptr);
    ClearJoinError();
    NetJoinGame* join = BeginSessionJoin(finder, "abc");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(GetPendingJoinError(nullptr), nullptr);
    EXPECT_EQ(GetSessionJoinKey(), GetPasswordCheckValue("abc"));
    join->BeginLeave();
    delete join;   // takes the finder along

    // No password: no digest published, and nothing to compare on a join.
    SetSessionPassword(nullptr);
    EXPECT_STREQ(GetSessionPasswordDigest(), "");
}

// Every joiner's socket address reads 0.0.0.0 on the online service: the host lobby tells
// joiners apart by online id. One user's wrong passwords silence that user only, and a second
// user joins beside the first.
TEST_F(NetOnlineLobbyTest, TheHostLobbyTellsJoinersApartByTheirOnlineIds) {
    BeginHostClock();
    SetSessionPassword("right");
    Host();
    CapturedLog log;
    auto lobby = std::make_unique<CNetHostGame>();
    // Each request is followed by one Update, so the lobby handles the joiners one at a time and
    // in this order, which decides their slots.
    auto request = [&](uint64_t id, const char* name, uint32_t key) {
        InjectJoinRequest(id, name, key);
        lobby->Update();
    };
    const uint64_t mallory = 0x77, bob = 0x88, carol = 0x99;
    // (A refused online joiner hears no answer: the service carries packets to lobby members only.)
    for (int i = 0; i < 7; ++i) request(mallory, "mallory", 1234);
    // Id 119 is 0x77 in decimal. The fifth wrong key starts the silence, so the sixth and seventh
    // requests already fall into it.
    EXPECT_NE(log.All().find("lobby: online id 119 gave 5 wrong passwords and is ignored for 60 s"), std::string::npos)
        << log.All();
    request(mallory, "mallory", GetSessionJoinKey());
    EXPECT_FALSE(NetIsPeerActive(1)) << "silenced, even with the right key";
    request(bob, "bob", GetSessionJoinKey());
    request(carol, "carol", GetSessionJoinKey());
    // Bob gets slot 1 and carol slot 2, so the silenced user took no slot. Their addresses differ
    // in the online id, which is what is compared here.
    for (int slot : {1, 2}) {
        ASSERT_TRUE(NetIsPeerActive(slot)) << "slot " << slot << "\n" << log.All();
        EXPECT_EQ(NetGetPeerAddress(slot)->onlineId, slot == 1 ? bob : carol);
    }
    EXPECT_NE(log.All().find("lobby: slot 2 joined: carol"), std::string::npos) << log.All();
    // The lobby is left and destroyed while the hand-driven clock and the local slot are still in
    // place.
    lobby->BeginLeave();
    lobby.reset();
    EndHostClock();
}

// The same in a running game: a player already in it does not hide a newcomer whose socket
// address reads the same 0.0.0.0.
TEST_F(NetOnlineLobbyTest, ARunningGameAdmitsASecondOnlinePlayer) {
    BeginHostClock();
    Host();
    NetAddress playing{};
    playing.onlineId = 0x88;
    // The first player is entered by hand: address, slot flag and a slot count of 2 together stand
    // for a game with the host in slot 0 and one client in slot 1. The newcomer must therefore get
    // slot 2.
    NetSetPeerAddress(1, playing);
    SetPlayerSlotInUse(1, true);
    NetSetSlotCount(2);
    CapturedLog log;
    {
        // The scope ends the game object before the slots it works on are released below.
        CNetPostLoadHostGame game;
        InjectJoinRequest(0x99, "carol", GetSessionJoinKey());
        game.Update();
        ASSERT_TRUE(NetIsPeerActive(2)) << log.All();
        EXPECT_EQ(NetGetPeerAddress(2)->onlineId, 0x99u);
        game.Quit();
    }
    // Clean does not free slot 1, so the test does it here, or the next one would start with a
    // second player.
    SetPlayerSlotInUse(1, false);
    NetSetSlotCount(0);
    EndHostClock();
}

}  // namespace
