// The administration interpreter run as its sources run it: console lines
// into the capture buffer, player lines answered as chat to that player alone.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "support/CapturedLog.h"
#include "support/ReadTextFile.h"
#include "support/TempFolder.h"
#include "Source/core/MissionSession.h"
#include "Source/core/MissionListServices.h"
#include "Source/net/AdminCommands.h"
#include "Source/net/DedicatedServerConfig.h"
#include "Source/net/NetAddress.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetChat.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetLatency.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerRequests.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSessionGlue.h"
#include "Source/net/NetSessionServices.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetTickLoop.h"
#include "Source/net/NetTransport.h"
#include "Source/net/ServerBans.h"
#include "Source/objects/MissionRules.h"
#include "base/Digest.h"

namespace {

// Widens byte by byte without decoding, so it suits ASCII text alone.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The clock the log-in lock-out runs on, in seconds. It moves only when a test adds to it, and
// SetUp puts it back to 1000.
double s_now = 1000.0;
double FakeClock() { return s_now; }

NetAddress Address(uint32_t ip, uint16_t port) {
    NetAddress a{};
    NetAddressSetIpPort(a, htonl(ip), port);
    return a;
}

// The interpreter and the session it steers live in globals, so the fixture resets them both
// before and after a test. Nothing carries over through the fixture object except the temporary
// folder.
class AdminCommandsTest : public ::testing::Test {
protected:
    // Some tests also call this by hand in mid-test to get a fresh state, so it has to be a full
    // reset that can run any number of times, not just a first-time set-up.
    void SetUp() override {
        // The rotation test enters a mission, and commands answer differently there, so a test
        // must begin back in the shell.
        if (!IsInShell()) NetLevelLoad(false);
        ResetAdminCommands();
        ResetNetSettings();
        ResetNetPlayerTable();
        NetResetTransport(false);
        ResetKickState();
        MissionList::Clear();
        ClearAutoNetMissions();
        ClearServerBans();
        SetNetWaitForLateMoves(true);
        s_now = 1000.0;
        SetAdminClock(FakeClock);
        ResetNetSessionFlow();
        ClearChatQueues();
        SetNetTeamDamage(false);
        SetHeroesEnabled(false);
        SetLagVersion(0);
        SetDropLagJumps(true);
        SetMissionName(nullptr);
        SetServerConfigFolder(folder_.Path().c_str());
    }
    // Does not simply repeat SetUp: waiting for late moves and dropping lag jumps are left off
    // here, while SetUp turns both on.
    void TearDown() override {
        for (int slot = 0; slot < kNetPlayerSlots; ++slot) GetNetPlayer(slot).Clear(slot);
        SetAdminClock(nullptr);
        ResetAdminCommands();
        ResetNetSettings();
        ResetNetPlayerTable();
        NetResetTransport(false);
        NetSetSlotCount(1);
        MissionList::Clear();
        ClearServerBans();
        SetNetWaitForLateMoves(false);
        SetWinnerMask(0);
        if (!IsInShell()) NetLevelLoad(false);
        SetNetGamePending(false);
        SetServerConfigFolder("settings");
        SetLagVersion(0);
        SetDropLagJumps(false);
    }
    // A console run with the log-in state given; the capture buffer's text.
    static std::string Console(const std::string& line, bool loggedIn = true, bool needsPrefix = true) {
        SetAdminConsoleLoggedIn(loggedIn);
        const std::u16string text = Wide(line);
        // Requester -1 is the console. The result says whether the text was a command line at all,
        // not whether its commands worked, so it is also true for a line answered "not logged in".
        EXPECT_TRUE(ExecuteAdminCommand(-1, text.c_str(), false, needsPrefix)) << line;
        // Logs the console out again, so a /login inside one line does not carry into the next
        // call. The log-in state a line leaves behind has to be read around ExecuteAdminCommand
        // directly, as the lock-out test does.
        SetAdminConsoleLoggedIn(false);
        return GetAdminCaptureBuffer();
    }
    // Seats a player as if it had joined: peer, address, name, slot and team. Slots count from 0
    // but the commands' player numbers from 1, so slot 2 is "player 3" in /kick, /warn and /ban.
    static void Player(int slot, const char* name, uint32_t ip, uint16_t port, int team = 1) {
        // The count only grows, so seating a low slot after a high one does not cut the high one
        // off. Slots skipped in between are within the count but not in use.
        if (NetGetSlotCount() < slot + 1) NetSetSlotCount(slot + 1);
        NetGetPeer(slot)->active = true;
        NetSetPeerAddress(slot, Address(ip, port));
        SetNetPlayerName(slot, name);
        SetPlayerSlotInUse(slot, true);
        SetNetPlayerTeam(slot, team);
    }
    // SetUp points the server's settings folder here, which keeps files written by commands such
    // as /ban out of the real "settings" folder.
    TempFolder folder_{"sk_admin"};
};

// Runs a table of whole console lines and compares the whole buffer, so an extra or missing reply
// fails too. The second half checks the state that the silent commands change.
TEST_F(AdminCommandsTest, LinesAreReadAsTheirWordsAndEachCommandRepliesIntoTheCaptureBuffer) {
    struct Case {
        const char* line;
        const char* reply;
    };
    // Many commands are silent when they set a value and answer only when given no argument, so
    // rows set and then read back in one line. Values out of range show either as a refusal, as
    // with /windowsize 6, or as the value kept instead: /playerlimit 100 reads back 64,
    // /ctfscorelimit 0 reads back 5 and /teamdamage 5 reads back 1.
    const Case cases[] = {
        {"/admin /nowaitlate", "host will not wait for late moves\n"},
        {"/admin /NOwaitlate", "host will not wait for late moves\n"},
        {"/admin /WaitLate", "host will wait for late moves\n"},
        {"/administrator /version", "1.1\n"},
        {"/ADMIN /paused /version", "0\n1.1\n"},
        {"/admin /bogus /version", "command not found\n1.1\n"},
        {"/admin version", "command not found\n"},
        {"/admin /idlemap", "command not handled\n"},
        {"/admin /nosplitupdate /settings", "host will not split update\nwaitlate(1) lagversion(0) splitupdate(0)\n"},
        {"/admin /lagversion 3", "host will use lag version 3\n"},
        {"/admin /netregion", "NA\n"},
        {"/admin /netregion eu /version", "1.1\n"},
        {"/admin /windowsize 6 /windowsize 4 /windowsize", "window size not set\nsetting window size to 4\nwindow size 4\n"},
        {"/admin /ctfscorelimit 0 /ctfscorelimit", "5\n"},
        {"/admin /huntscorelimit 0 /huntscorelimit", "50\n"},
        {"/admin /assscorelimit 0 /assscorelimit", "180\n"},
        {"/admin /autoannounceperiod", "60\n"},
        {"/admin /forgivetks 3 /forgivetks", "3\n"},
        {"/admin /voicemode 2 /voicemode", "2\n"},
        {"/admin /elitimelimit /eliaiperteam 7 /version", "0\n1.1\n"},
        {"/admin /conaiperteam 9 /bots", "9\n"},
        {"/admin /teamdamage 5 /teamdamage", "1\n"},
        {"/admin /password abc /password", "***\n"},
        {"/admin /videostd \"PAL 60\" /videostd", "PAL 60\n"},
        {"/admin /gamename \"tst server\" /gamename", "tst server\n"},
        {"/admin /playerlimit 100 /playerlimit", "64\n"},
        {"/admin /setnextmap tst1 /version", "1.1\n"},
        {"/admin /login", ""},
    };
    for (const Case& c : cases) {
        // The test framework calls SetUp once per test, not per row. Without this call a row would
        // start with the settings of the rows before it.
        SetUp();
        EXPECT_EQ(Console(c.line), c.reply) << c.line;
    }
    // SetUp has turned on both late-move waiting and lag-jump dropping, so the false values below
    // can come only from the commands.
    SetUp();
    Console("/admin /nowaitlate");
    EXPECT_FALSE(GetNetWaitForLateMoves());
    Console("/admin /nodroplagjumps /lagversion 2");
    EXPECT_FALSE(GetDropLagJumps());
    EXPECT_EQ(GetLagVersion(), 2);
    // Setting values gives no reply, hence the empty text; the getters below show that each of the
    // four took effect.
    EXPECT_EQ(Console("/admin /playercount 6 /tps 30 /gameport 4000 /lan 1"), "");
    EXPECT_EQ(NetGetBasePort(), 4000);
    // A number that is no port is refused and the port kept.
    for (const char* line : {"/admin /gameport 70000", "/admin /gameport -1", "/admin /gameport 0"})
        EXPECT_EQ(Console(line), "game port not set\n") << line;
    EXPECT_EQ(Console("/admin /gameport"), "4000\n");
    EXPECT_EQ(GetNetSettings().playerCount, 6);
    EXPECT_EQ(GetNetTicksPerSecond(), 30);
    EXPECT_TRUE(GetNetSettings().lanMode);
    EXPECT_STREQ(GetNetSessionName(), "HXSK2");
    Console("/admin /gamename tstgame /teamdamage 1 /heroes 1");
    EXPECT_STREQ(GetNetSessionName(), "tstgame");
    EXPECT_TRUE(GetNetTeamDamage());
    // Undoes the /tps 30 above, as the fixture makes no call of its own to set the tick rate.
    NetSetTickRate(20, 1);
}

// Words of at most 32 characters; a longer one is read on as the next word, a quoted one may hold blanks.
TEST_F(AdminCommandsTest, AFortyCharacterWordIsTwoWordsAndAQuotedMapNameIsOne) {
    // The word has 40 characters. The first 32, up to the digit 5, go to /videostd, which keeps
    // "ABCDEFGHIJKLMNO"; the remaining "6789abcd" is then looked up as a command.
    EXPECT_EQ(Console("/admin /videostd ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd /videostd"),
              "command not found\nABCDEFGHIJKLMNO\n")
        << "32 characters taken (15 kept), the other 8 read as a command word";
    // Each call moves the pointer past the word it read. An opening quote with no partner runs to
    // the end of the text, after which the next call returns false.
    const std::u16string text = u"x \"two words\" \"open quote";
    const char16_t* p = text.c_str();
    // Room for the 32 characters passed as the limit and the terminator.
    char word[33];
    ASSERT_TRUE(ReadAdminToken(&p, word, 32));
    EXPECT_STREQ(word, "x");
    ASSERT_TRUE(ReadAdminToken(&p, word, 32));
    EXPECT_STREQ(word, "two words");
    ASSERT_TRUE(ReadAdminToken(&p, word, 32));
    EXPECT_STREQ(word, "open quote");
    EXPECT_FALSE(ReadAdminToken(&p, word, 32));

    // In the shell /addmap fills the automatic mission list checked here; in a mission it works on
    // the running rotation instead, as the rotation test shows.
    ASSERT_TRUE(IsInShell());
    Console("/admin /addmap \"tst map\" /addmap tst2");
    ASSERT_EQ(GetAutoNetMissionCount(), 2);
    const char* name = nullptr;
    GetAutoNetMission(0, &name, nullptr, nullptr);
    EXPECT_STREQ(name, "tst map");
    // Leading blanks are skipped. Eight digits still count as a number, nine do not, nor does a
    // word with a letter in it.
    EXPECT_TRUE(IsNumberToken(u" 12345678"));
    EXPECT_FALSE(IsNumberToken(u" 123456789"));
    EXPECT_FALSE(IsNumberToken(u"12x"));
    // A word starting with a slash is the next command, not an argument. This is what lets
    // "/windowsize /version" read as two commands without values.
    EXPECT_FALSE(HasArgumentToken(u"  /players"));
    // Only the start of the word has to match, in any case, which is why /administrator works as
    // well as /admin. The slash itself is required.
    EXPECT_TRUE(MatchLinePrefix(u"  /AdMiNistrator", "ADMIN"));
    EXPECT_FALSE(MatchLinePrefix(u"admin", "ADMIN"));
}

TEST_F(AdminCommandsTest, OnlyALoggedInRequesterRunsCommandsAndThePasswordIsNeverShown) {
    // Each command in the line is refused separately, so two commands give two replies.
    EXPECT_EQ(Console("/admin /endgame /version", false), "not logged in\nnot logged in\n");
    EXPECT_EQ(GetWinnerMask(), 0u) << "nothing ends";
    EXPECT_EQ(Console("/admin /login anything /version", false), "not logged in\n") << "no password: nobody logs in";

    CapturedLog log;
    // The stored password is cut to 15 characters, yet the reply shows eight stars.
    EXPECT_EQ(Console("/admin /adminpw Sesame-Open-Wide-Now /adminpw"), "********\n")
        << "both rows of the word: the second reads the masked password";
    EXPECT_TRUE(HasAdminPassword());
    EXPECT_FALSE(log.Contains("Sesame"));
    EXPECT_EQ(Console("/admin /login wrong /version", false), "not logged in\n") << "a wrong word gets no reply";
    EXPECT_FALSE(GetAdminConsoleLoggedIn());
    // "Sesame-Open-Wid" is exactly the first 15 characters of the password set above. The log-in
    // takes effect within the line, so the /version after it is answered.
    EXPECT_EQ(Console("/admin /login SESAME-OPEN-WID /version", false), "logged in\n1.1\n")
        << "cut to 15 characters and compared without regard to case";
    EXPECT_EQ(Console("/admin /LOGIN sesame-open-wide /endgame", false), "logged in\nended\n");
    // Bit n stands for team n: (1 << 1) | (1 << 2) is 6.
    EXPECT_EQ(GetWinnerMask(), 6u) << "a draw: teams 1 and 2";
    EXPECT_FALSE(log.Contains("esame"));
    EXPECT_FALSE(ExecuteAdminCommand(-1, u"hello /admin", false, true)) << "chat, not a command line";
    // True even though the console is logged out here, because the result only tells that the line
    // was taken as commands.
    EXPECT_TRUE(ExecuteAdminCommand(-1, u"/version", false, false)) << "a file line needs no prefix";
}

// Five wrong words within a minute shut an address (any port) or a slot out for a minute.
TEST_F(AdminCommandsTest, FiveWrongLoginsShutTheSourceOutForAMinute) {
    Console("/admin /adminpw right");
    // One source per row: slot -1 is the console reached from the given address, while a slot of 0
    // or more is a player, with the request address left at 0. The address is in host order.
    struct Case {
        const char* what;
        uint32_t ip;
        int slot;
    };
    for (const Case& c : {Case{"an address", 0x7F000001u, -1}, Case{"a slot", 0, 3}}) {
        SetUp();
        Console("/admin /adminpw right");
        if (c.slot >= 0) Player(c.slot, "tst_trooper", 0x0A000003u, 3659);
        // Tries one word and returns whether the source is logged in afterwards. The console is
        // logged out first, so a true result comes from this try, and the request address is
        // cleared so that it does not stick to later lines.
        auto login = [&](const char* word) {
            const std::u16string text = Wide(std::string("/admin /login ") + word + " /version");
            SetAdminRequestSourceIp(htonl(c.ip));
            SetAdminConsoleLoggedIn(false);
            ExecuteAdminCommand(c.slot, text.c_str(), false, true);
            SetAdminRequestSourceIp(0);
            return c.slot < 0 ? GetAdminConsoleLoggedIn() : IsAdminSlotLoggedIn(c.slot);
        };
        // Four wrong words come at 1000 and the fifth at 1030, still inside one minute, so the
        // lock-out begins at 1030.
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(login("wrong")) << c.what;
        s_now += 30.0;
        EXPECT_FALSE(login("wrong")) << c.what;
        EXPECT_FALSE(login("right")) << c.what << ": refused unchecked after five";
        if (c.slot < 0) EXPECT_EQ(std::string(GetAdminCaptureBuffer()), "not logged in\n") << "no reply to the /login";
        // 1089 is 59 seconds after the fifth wrong word: still shut out. At 1091 the minute is
        // over and the right word works, so the refused tries at 1030 and 1089 did not start it
        // anew.
        s_now += 59.0;
        EXPECT_FALSE(login("right")) << c.what;
        s_now += 2.0;
        EXPECT_TRUE(login("right")) << c.what << ": a minute later";
        ClearAdminSlotLogin(c.slot);
    }
    SetUp();
    Console("/admin /adminpw right");
    for (int i = 0; i < 5; ++i) {
        // Console does not touch the request address, so it stays set until changed; the test
        // clears it at the end for the same reason.
        SetAdminRequestSourceIp(htonl(0x7F000001u));
        Console("/admin /login wrong", false);
    }
    SetAdminRequestSourceIp(htonl(0x7F000002u));
    EXPECT_EQ(Console("/admin /login right", false), "logged in\n") << "another address is not shut out";
    SetAdminRequestSourceIp(0);
}

TEST_F(AdminCommandsTest, APlayersRepliesGoToThatPlayerAloneAndOnlyLocalSlotsStartLoggedIn) {
    SetNetGamePending(true);
    Player(0, "remote0", 0x0A000001u, 3659);
    Player(2, "tst_trooper", 0x0A000002u, 3659);
    // ResetAdminLogins works out anew who starts logged in from the local slot, so the local slot
    // has to be set before each call.
    NetSetLocalSlot(0, -1);
    ResetAdminLogins();
    EXPECT_FALSE(IsAdminSlotLoggedIn(0)) << "a remote slot 0 logs in like any other";
    NetSetLocalSlot(0, 1);
    ResetAdminLogins();
    EXPECT_TRUE(IsAdminSlotLoggedIn(1)) << "the host's own player";
    EXPECT_FALSE(IsAdminSlotLoggedIn(0));

    const int before = GetChatQueueCount(true);
    // Slot 2 is not logged in yet, so the refusal is the one chat record added.
    EXPECT_TRUE(ExecuteAdminCommand(2, u"/admin /players", false, true));
    ASSERT_EQ(GetChatQueueCount(true), before + 1);
    Console("/admin /adminpw pw");
    // Four replies on top of the earlier one: the log-in, the kick and one line for each of the
    // two players, giving before + 5.
    EXPECT_TRUE(ExecuteAdminCommand(2, u"/admin /login pw /kick 3 now /players", false, true));
    EXPECT_EQ(std::string(GetAdminCaptureBuffer()), "") << "a player's replies are chat";
    EXPECT_EQ(GetChatQueueCount(true), before + 5) << "logged in, booted, two players: 'now' was kick's word";
    const ChatRecord* head = GetChatQueueHead(true);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->slot, 2);
    EXPECT_EQ(head->preset, -1);
    // One bit per slot, set when there is nothing left to deliver. ~(1u << 2) is 0xFFFFFFFB, so
    // just slot 2 still has the record coming.
    EXPECT_EQ(head->deliveredLo, ~(1u << 2)) << "every slot but the requester's marked delivered";
    EXPECT_EQ(head->deliveredHi, ~0u);
    // The kick shows in kickPending_ once the kick vote has been updated, so this call has to come
    // before the check.
    UpdateKickVote();
    EXPECT_TRUE(GetNetPlayer(2).kickPending_) << "player 3 is slot 2";

    // Slot 2 is still listed because its kick is pending and has not emptied the slot. Number 9
    // matches no player, and its "x" is taken as the kick's word, not as a command.
    EXPECT_EQ(Console("/admin /players /kick 9 x /boot 1"), "1 - 'remote0'\n3 - 'tst_trooper'\ncan't boot player 9\nbooted player 1 (remote0)\n");
    // The first /warn finds a command where its player number should be. The second swallows
    // everything after the 7, so its /version gives no reply.
    EXPECT_EQ(Console("/admin /warn /warn 7 hi /version"), "no player id\ninvalid player\n")
        << "warn takes the rest of the line";
    EXPECT_EQ(Console("/admin /warn 3   behave now"), "done\n");
    EXPECT_EQ(Console("/admin /say hello all /version"), "done\n");
    ASSERT_GE(GetChatQueueCount(true), 2);
    // The unknown /other does not make the line fail; only the /option prefix decides the result,
    // as the /admin line below shows.
    EXPECT_TRUE(ExecuteOptionCommand(u"/option /droplateupdate /other", true));
    EXPECT_TRUE(GetClientDropLateUpdates());
    EXPECT_FALSE(ExecuteOptionCommand(u"/admin /droplateupdate", true));
}

TEST_F(AdminCommandsTest, TheRotationCommandsWorkOnTheMissionListInAMission) {
    for (int i = 0; i < 20; ++i) MissionList::Add(("tst" + std::to_string(i)).c_str(), 1, nullptr, nullptr, 0, 0);
    // The first Advance lands on entry 0 and the second on entry 1, so tst1 is current and tst2 is
    // next.
    MissionList::Advance();
    MissionList::Advance();
    ASSERT_EQ(MissionList::GetCurrentIndex(), 1);
    // The list begins at the current map and wraps round past the last, nine names to a line: 9 +
    // 9 + 2 for the 20 maps.
    EXPECT_EQ(Console("/admin /maps"),
              "tst1, tst2, tst3, tst4, tst5, tst6, tst7, tst8, tst9\n"
              "tst10, tst11, tst12, tst13, tst14, tst15, tst16, tst17, tst18\n"
              "tst19, tst0\n");
    EXPECT_EQ(Console("/admin /nextmap tst5 /mapnext /nextmap nothere"), "tst2\n") << "in the shell the rotation is not steered";
    NetLevelLoad(true);
    ASSERT_FALSE(IsInShell());
    EXPECT_EQ(Console("/admin /nextmap tst5 /mapnext /nextmap nothere"), "next map set\ntst5\nmap not found\n");
    // The new map goes in as the next one rather than at the end, so /mapnext names it at once.
    EXPECT_EQ(Console("/admin /addmap \"tst new\" 12 34 /mapnext"), "map added\ntst new\n");
    EXPECT_EQ(Console("/admin /dropmap tst7 /dropmap nothere"), "map dropped\nmap dropped\n")
        << "an unknown name drops the current entry";
    EXPECT_EQ(Console("/admin /bandwidth 32 /bandwidth 3071"), "bandwidth not set\nsetting bandwidth to 3071 kbps\n");
    int bandwidth = 0, window = 0;
    NetGetPeerBandwidth(kNetHostPeer, &bandwidth, &window);
    // The command takes kbps, while the peer's figure is that number times 1024.
    EXPECT_EQ(bandwidth, 3071 * 1024);
    EXPECT_EQ(Console("/admin /playerlimit 10 /playerlimit"), "16\n") << "in a mission the limit stays";
    // Sets the next map and ends the mission in one step, with the same draw mask of 6 that
    // /endgame gives.
    EXPECT_EQ(Console("/admin /changemap tst3"), "next map set\n");
    EXPECT_EQ(GetWinnerMask(), 6u);
}

TEST_F(AdminCommandsTest, StatusRepliesThirteenLinesWithThePasswordMasked) {
    SetNetGamePending(true);
    // One player on team 1 and two on team 2 give the "1/2/3" below: team 1, team 2, total.
    Player(0, "a", 0x0A000001u, 3659, 1);
    Player(1, "b", 0x0A000002u, 3659, 2);
    Player(2, "c", 0x0A000003u, 3659, 2);
    // The flag has to start out false for the check after /status to mean anything.
    EXPECT_FALSE(IsAdminStatusAsked());
    const std::string reply = Console("/admin /password hush /gamename tstsrv /status");
    EXPECT_TRUE(IsAdminStatusAsked());
    EXPECT_EQ(reply,
              "Server name : tstsrv\n"
              "Server IP   : \n"
              "Version     : 1.00\n"
              "Max players : 16\n"
              "Password    : ****\n"
              "Current map : \n"
              "Next map    : \n"
              "Game mode   : CON\n"
              "Players     : 1/2/3\n"
              "Scores      : 0/0/0\n"
              "Tickets     : 0/0\n"
              "FF enabled  : no\n"
              "Heroes      : no\n");
}

TEST_F(AdminCommandsTest, TheCaptureBufferKeepsWhatFitsAndStaysTerminated) {
    std::string line = "/admin";
    // Each status reply has 13 lines of at least 15 bytes, so 800 of them come to at least 156,000
    // bytes. The total must exceed the buffer for this test to hold; a larger kAdminCaptureBytes
    // may need a larger count.
    for (int i = 0; i < 800; ++i) line += " /status";
    const std::string reply = Console(line);
    EXPECT_EQ(reply.size(), static_cast<size_t>(kAdminCaptureBytes - 1));
}

// Bans keep the player's key (the MD5 of its whole address) in the list and the file.
TEST_F(AdminCommandsTest, BanAndBankeyKeepTheKeyOfTheWholeAddress) {
    SetNetGamePending(true);
    Player(0, "a", 0x0A000001u, 3659);
    // Same IP as slot 0 and a different port, which must give a different key.
    Player(1, "b", 0x0A000001u, 3660);
    char keyA[kAdminPlayerKeyBytes], keyB[kAdminPlayerKeyBytes];
    MakeAdminPlayerKey(*NetGetPeerAddress(0), keyA);
    MakeAdminPlayerKey(*NetGetPeerAddress(1), keyB);
    char expected[kMd5HexSize];
    Md5HexDigest("10.0.0.1:3659", 13, expected);
    EXPECT_STREQ(keyA, expected);
    EXPECT_STRNE(keyA, keyB) << "two clients of one machine";
    NetAddress online{};
    // With an online id set, the key is the digest of its 17 decimal digits, with no IP or port in
    // the text.
    online.onlineId = 76561197960265728ull;
    char keyOnline[kAdminPlayerKeyBytes];
    MakeAdminPlayerKey(online, keyOnline);
    Md5HexDigest("76561197960265728", 17, expected);
    EXPECT_STREQ(keyOnline, expected);

    Console(std::string("/admin /bankey ") + keyB);
    EXPECT_TRUE(IsServerBanned(keyB));
    EXPECT_FALSE(IsServerBanned(keyA));
    UpdateKickVote();
    EXPECT_TRUE(GetNetPlayer(1).kickPending_);
    EXPECT_FALSE(GetNetPlayer(0).kickPending_) << "only that player";
    // Player 1 is slot 0, so this bans keyA; together with the /bankey above that makes two
    // entries.
    Console("/admin /ban 1 x y");
    EXPECT_TRUE(IsServerBanned(keyA));
    EXPECT_EQ(GetServerBanCount(), 2);
    // /banip and /unbanip come without an address here, and the line must still carry out the
    // /unbankey before them.
    Console(std::string("/admin /unbankey ") + keyA + " /banip /unbanip");
    EXPECT_FALSE(IsServerBanned(keyA));
    Console("/admin /unbanall");
    EXPECT_EQ(GetServerBanCount(), 0);
}

}  // namespace
