/*
 * Checks the network layer's global session state from the outside: roles, chat logs, frame
 * pacing, options, level load resets, bit-coded ticks, the player table with its spectators, and
 * who presents the world. That state lives in the network library and outlasts a test, so the two
 * fixtures set a known starting point and undo it afterwards; the tests without a fixture set what
 * they need themselves. NetRolesTest starts as a non-host with the shell closed,
 * NetPlayerTableTest as a host with eight slots. Tests replace the clock, the sleep and the
 * character queries with lambdas that capture nothing, which is why the values these read are
 * static. Messages travel through a BitStream written and read back within one test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Source/core/CommandLine.h"
#include "Source/net/BitStream.h"
#include "Source/net/NetCharacterServices.h"
#include "Source/net/NetCommandLine.h"
#include "Source/net/NetPlayer.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetChatLog.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetSimulator.h"
#include "Source/net/NetTickCode.h"
#include "Source/net/NetTransport.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionServices.h"
#include "Source/shell/ShellServices.h"
#include "Source/net/PlayerInput.h"
#include "Source/control/ControlRecord.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/objects/PlayerView.h"
#include "Source/objects/Trackable.h"
#include "base/AllocationHooks.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "sound/SoundFileThread.h"

namespace {

// Runs the test inside a fresh temporary folder (the chat logs go to the working folder).
class InTempFolder {
public:
    // mkdtemp writes the chosen name into its argument, so the pattern has to be a writable array
    // and not a literal. The old working folder is stored before the change, as the destructor
    // needs it to get back.
    InTempFolder() {
        char pattern[] = "/tmp/sk-net-XXXXXX";
        dir_ = mkdtemp(pattern);
        getcwd(previous_, sizeof previous_);
        chdir(dir_.c_str());
    }
    // Goes back to the previous folder before deleting, so that the process is not left in a
    // working folder that no longer exists, where later relative paths would fail.
    ~InTempFolder() {
        chdir(previous_);
        std::system(("rm -rf " + dir_).c_str());
    }

private:
    std::string dir_;
    char previous_[4096] = {};
};

// Gives an empty string both for an empty file and for one that can't be opened, so a comparison
// with expected text fails on a missing log and doesn't crash.
std::string ReadFile(const char* name) {
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts from a closed shell, no host role, no host endpoint and one local player; tests that need
// another role set it after this.
class NetRolesTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetCloseShell(1);
        NetSetAmHost(false);
        SetHostEndpointIndex(-1);
        SetLocalPlayerCount(1);
    }
    // Runs after a failed ASSERT too, so it ends a mission the test may have left loaded. The
    // shell load puts the host endpoint records back, and the null sleep function drops a test's
    // lambda.
    void TearDown() override {
        NetShutdown();
        NetLevelLoad(false);
        NetCloseShell(1);
        NetSetPacingSleep(nullptr);
        SetNetFrameLock(false);
    }
};

// Slot 1 belongs to this machine only when two local players are set; with one player the second
// lookup gives -1.
TEST_F(NetRolesTest, AnOfflineMissionIsItsOwnHost) {
    InTempFolder folder;
    for (int players : {1, 2}) {
        SetLocalPlayerCount(players);
        // Passes through the shell and out again before the mission load, so the second round,
        // with two players, doesn't build on the mission state of the first.
        NetLevelLoad(false);
        NetShutdown();
        NetLevelLoad(true);
        EXPECT_FALSE(IsNetworkGame());
        EXPECT_TRUE(GetAmHost());
        EXPECT_TRUE(IsNetParticipant());
        EXPECT_FALSE(IsMultiplayerClient());
        EXPECT_EQ(GetLocalPlayerSlot(0), 0);
        EXPECT_EQ(GetLocalPlayerSlot(1), players == 2 ? 1 : -1);
        EXPECT_FALSE(IsNetFramePacingEnabled());
        EXPECT_TRUE(IsNetChatLogOpen()) << "an offline mission keeps a chat log too";
        NetShutdown();
        EXPECT_FALSE(IsNetChatLogOpen());
    }
}

TEST_F(NetRolesTest, RolesFollowTheSessionFlags) {
    // Unlike the NetSetAmHost call in the fixture, SetAmHost also leaves a network game pending,
    // which is why IsNetworkGame holds here without any level load.
    SetAmHost(false);
    EXPECT_TRUE(IsNetworkGame()) << "pending in the shell";
    EXPECT_TRUE(IsMultiplayerClient());
    // A host endpoint index of 0 is enough to stop this machine counting as a client, although the
    // host role itself is still false.
    SetHostEndpointIndex(0);
    EXPECT_TRUE(IsNetParticipant());
    EXPECT_FALSE(IsMultiplayerClient());
    SetHostEndpointIndex(-1);
    NetSetConnectionType(1);
    NetSetConnectionType(5);
    EXPECT_EQ(NetGetConnectionType(), 1) << "an unknown type changes nothing";
    NetSetConnectionType(2);
    EXPECT_FALSE(NetUsesDirectSockets());
    NetSetConnectionType(0);
    EXPECT_TRUE(NetUsesDirectSockets());
    NetCloseShell(1);
    EXPECT_FALSE(IsNetworkGame());
}

// The client side is a client of an active game (never the shell's pending one), or a host inside its client view.
TEST_F(NetRolesTest, TheClientSideIsAnActiveGamesClientOrAHostsClientView) {
    // The columns are the four flags set, then the expected answer. Rows three and four differ
    // only in the client view: a host is no client (false) until the view is on (true).
    struct Case {
        bool pending, active, host, clientView, client;
    } cases[] = {{true, false, false, false, false}, {false, true, false, false, true},
                 {false, true, true, false, false}, {false, true, true, true, true},
                 {false, false, false, false, false}};
    for (const Case& c : cases) {
        SetNetGamePending(c.pending);
        SetNetGameActive(c.active);
        NetSetAmHost(c.host);
        SetNetClientViewActive(c.clientView);
        EXPECT_EQ(NetIsClient(), c.client) << c.pending << c.active << c.host << c.clientView;
    }
    SetNetClientViewActive(false);
    SetNetGameActive(false);
    SetNetGamePending(false);
    NetSetAmHost(false);
}

TEST_F(NetRolesTest, ChatLogsTakeTheFirstFreeOrEmptyNumber) {
    InTempFolder folder;
    // Puts four bytes in each of chat1.txt to chat20.txt, so none of these numbers is free or
    // empty.
    for (int n = 1; n <= 20; ++n) {
        FILE* f = std::fopen(("chat" + std::to_string(n) + ".txt").c_str(), "w");
        std::fputs("old\n", f);
        std::fclose(f);
    }
    NetOpenChatLog();
    EXPECT_FALSE(IsNetChatLogOpen()) << "twenty full logs: none this mission";
    // Opening with "w" cuts chat3.txt to zero bytes, which makes 3 the only number that can be
    // taken.
    std::fclose(std::fopen("chat3.txt", "w"));
    NetOpenChatLog();
    ASSERT_TRUE(IsNetChatLogOpen());
    // The literal is split because a hex escape takes all hex digits that follow: "\x01b" would be
    // the single character 0x1B. The control character comes out as a space in the log, giving "Bo
    // b".
    SetNetPlayerName(2, "Bo\x01" "b");
    // The log is UTF-8 with one line per message: the line break inside the text becomes a space,
    // the accented letter takes two bytes, and the surrogate pair of the last character becomes
    // one four-byte sequence.
    LogChatLine(2, u"h\u00e9llo\n\U0001F600");
    // 64 is one past the last player slot and is logged under the name ADMIN.
    LogChatLine(64, u"kick");
    NetCloseChatLog();
    EXPECT_EQ(ReadFile("chat3.txt"), "Bo b: h\xC3\xA9llo \xF0\x9F\x98\x80\nADMIN: kick\n");
    EXPECT_EQ(ReadFile("chat4.txt"), "old\n");
}

// Two games in one folder: the second passes over the first's still-empty log
// (it used to delete it and write its lines where the first game's went), and
// each log ends with its own game's line.
TEST_F(NetRolesTest, GamesSharingAFolderEachKeepTheirOwnChatLog) {
    InTempFolder folder;
    // The ready pipe tells the parent that the child's log is open; the go pipe holds the child
    // back from writing. Between the two, chat1.txt is open but still empty, which is the state
    // under test.
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    // The child leaves by _exit on both paths. A normal return would run the folder's destructor,
    // deleting the folder under the parent, and carry on with the remaining tests in a second
    // process.
    if (first == 0) {
        NetOpenChatLog();
        char c = IsNetChatLogOpen() ? 'y' : 'n';
        // Blocks until the parent has written and closed its own log. Exit code 2 marks a broken
        // pipe exchange and fails the parent's status check.
        if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(2);
        LogChatLine(64, u"from the first game");
        NetCloseChatLog();
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    NetOpenChatLog();
    ASSERT_TRUE(IsNetChatLogOpen());
    LogChatLine(64, u"from the second game");
    NetCloseChatLog();
    // Sent only after the second log is closed, so the first game writes last and would show up in
    // chat2.txt if the two shared a file.
    ASSERT_EQ(write(go[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
    EXPECT_EQ(ReadFile("chat1.txt"), "ADMIN: from the first game\n");
    EXPECT_EQ(ReadFile("chat2.txt"), "ADMIN: from the second game\n");
    // A log left empty by a game that has ended is taken again.
    std::fclose(std::fopen("chat1.txt", "w"));
    NetOpenChatLog();
    LogChatLine(64, u"again");
    NetCloseChatLog();
    EXPECT_EQ(ReadFile("chat1.txt"), "ADMIN: again\n");
}

TEST_F(NetRolesTest, FrameLockPacesANetworkMissionToTheTick) {
    InTempFolder folder;
    static std::vector<uint32_t> s_sleeps;
    s_sleeps.clear();
    // Records the requested time and then really sleeps, since the test measures elapsed time on
    // the steady clock.
    NetSetPacingSleep([](uint32_t ms) {
        s_sleeps.push_back(ms);
        usleep(ms * 1000);
    });
    SetNetFrameLock(true);
    NetSetTickRate(20, 1);
    NetLevelLoad(false);
    // Makes a network game pending between the shell load and the mission load; without it the
    // mission would load as an offline one, which has no pacing.
    SetAmHost(false);
    NetLevelLoad(true);
    ASSERT_TRUE(IsNetworkGame());
    EXPECT_TRUE(IsNetFramePacingEnabled());
    // The first call only gives the second a frame to be paced against; the time is measured
    // around the second.
    NetFramePacing();
    const auto start = std::chrono::steady_clock::now();
    NetFramePacing();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The millisecond of slack allows for clock rounding around the 50 ms tick.
    EXPECT_GE(seconds, 0.05 - 1e-3) << "one tick of 1/20 s";
    ASSERT_FALSE(s_sleeps.empty());
    // With a tick of 50 ms and 15 ms kept back, the last sleep can ask for 35 ms at most.
    EXPECT_LE(s_sleeps.back(), 35u) << "sleeps all but the last 15 ms";
    NetShutdown();
    EXPECT_FALSE(IsNetFramePacingEnabled());
}

TEST_F(NetRolesTest, CommandLineSetsTheNetworkOptions) {
    NetGetSimulatorSettings() = NetSimulatorSettings{};
    const char* args[] = {"", "+tps", "0", "-0", "bandwidth", "64"};
    (void)args;
    // The options are applied by name hash, some computed here and some given as numbers. The
    // arguments 200, 10, 5 and 64 are distinct so that a value landing in the wrong simulator
    // field shows up.
    struct Case {
        uint32_t hash;
        const char* argument;
    } cases[] = {
        {HashName("tps"), "0"}, {0xF2FB8359u, "200"}, {0x02049853u, "10"},
        {0xE7347B1Au, "5"}, {HashName("bandwidth"), "64"}, {0xE3D8AB51u, ""}, {0x26D94B4Eu, ""},
    };
    for (const Case& c : cases) {
        ASSERT_NE(NetOptionArgumentCount(c.hash), 0);
        ApplyNetOption(c.hash, c.argument);
    }
    EXPECT_EQ(GetNetTicksPerSecond(), 20) << "tps 0 keeps the rate";
    // A reference to the live settings, not a copy.
    const NetSimulatorSettings& sim = NetGetSimulatorSettings();
    EXPECT_TRUE(sim.enabled);
    EXPECT_EQ(sim.latencyMs, 200);
    EXPECT_EQ(sim.jitterPercent, 10);
    EXPECT_EQ(sim.lossPercent, 5);
    EXPECT_EQ(sim.bitRateKbit, 64);
    EXPECT_TRUE(GetNetFrameLock());
    EXPECT_TRUE(IsSingleWorldNet());
    ApplyNetOption(0x718E7AD4u, "");
    EXPECT_FALSE(NetGetSimulatorSettings().enabled);
    ApplyNetOption(0x2264B8EDu, "");
    EXPECT_FALSE(IsSingleWorldNet());
    ApplyNetOption(0x26D94B4Eu, "");
    ApplyNetOption(HashName("tps"), "30");
    EXPECT_EQ(GetNetTicksPerSecond(), 30);
    ApplyNetOption(HashName("tps"), "20");
    NetGetSimulatorSettings() = NetSimulatorSettings{};

    // The same option through the full command line: the rate is taken from the middle of other
    // options, and the 30 given to fixedrate doesn't replace the 15.
    CommandLineSplit("+norender +tps 15 +fixedrate 30 tst1");
    EXPECT_EQ(GetNetTicksPerSecond(), 15);
    // The tick rate is global and the fixture doesn't restore it, so the 20 other tests count on
    // is set here.
    NetSetTickRate(20, 1);
}

TEST_F(NetRolesTest, LevelLoadsAndUnloadsResetTheSessionRecords) {
    InTempFolder folder;
    // Host-endpoint records: reset by a shell load only.
    SetHostEndpointKind(0, 0);
    // The mission load leaves kind 0 as it was set, while the shell load below turns it into 3.
    NetLevelLoad(true);
    EXPECT_EQ(GetHostEndpointKind(0), 0) << "a mission load keeps the endpoints";
    NetShutdown();
    NetLevelLoad(false);
    EXPECT_EQ(GetHostEndpointKind(0), 3);
    NetShutdown();

    // The shell's spectator choice: local player 0's slot starts spectating slot 0.
    SetShellSpectatorChoice(0, true);
    // The load is what turns the shell's choice into a spectated slot, so the choice has to be
    // made before it.
    NetLevelLoad(true);
    EXPECT_EQ(GetSpectatedSlot(GetLocalPlayerSlot(0)), 0);
    EXPECT_TRUE(GetPlayerView(0)->IsSpectating()) << "the view's flag follows";
    SetShellSpectatorChoice(0, false);
    SetSpectatedSlot(0, -1);
    EXPECT_FALSE(GetPlayerView(0)->IsSpectating());

    // Unload gives the team auto-assignment its configured value back.
    SetAutoAssignTeams(false);
    // The value in use is false and the configured one true at this point; unloading copies the
    // configured one over. The second half swaps the two, so an unload that simply set true would
    // fail there.
    NetShutdown();
    EXPECT_TRUE(GetAutoAssignTeams());
    SetConfiguredAutoAssignTeams(false);
    SetAutoAssignTeams(true);
    NetShutdown();
    EXPECT_FALSE(GetAutoAssignTeams());
    SetConfiguredAutoAssignTeams(true);
    // Copies the configured true back into the value in use, which the last unload left false.
    RestoreTeamAutoAssign();
}

TEST_F(NetRolesTest, ASessionWithTwoWorldsLaysOutItsClientPoolsAndDebrisManager) {
    InTempFolder folder;
    // The world records are registered at program start.
    MemoryPool* hostRecord = MemoryPool::Find("HostRemoteTerminal");
    MemoryPool* clientRecord = MemoryPool::Find("ClientRemoteTerminal");
    ASSERT_NE(hostRecord, nullptr);
    ASSERT_NE(clientRecord, nullptr);
    MemoryPool& client = *clientRecord;
    const uint32_t clientSize = client.GetElementSize();
    // The host pool takes the game pool's count: the registered one once a level has loaded.
    std::optional<MemoryPool> ownGame;
    MemoryPool* game = MemoryPool::Find("EntityRemoteTerminal");
    // When no level has registered the game pool, a pool of 64 elements owned by this test stands
    // in and lives until the test returns.
    if (game == nullptr) game = &ownGame.emplace("EntityRemoteTerminal", 64);
    const uint32_t gameCapacity = game->GetCapacity();
    // 37 differs from the fallback's 64, so finding it in the client pool shows the count came
    // from the game pool as set here.
    game->SetCapacity(37);
    CreateChunkClusterManager();
    for (bool single : {true, false}) {
        SetSingleWorldNet(single);
        NetLevelLoad(true);
        NetBeginSession();
        // Starts false so that it stays false in the single-world pass, where there is no second
        // manager to report on.
        bool offline = false;
        EXPECT_EQ(HasSecondaryChunkClusterManager(&offline), !single);
        EXPECT_EQ(offline, !single) << "a local game's copy is the offline form";
        EXPECT_EQ(client.GetCapacity(), single ? 0u : 37u);
        EXPECT_EQ(client.GetElementSize(), clientSize) << "only the count comes from the host pool";
        NetEndSession();
        NetShutdown();
        DestroySecondaryChunkClusterManager();
    }
    SetSingleWorldNet(true);
    DestroyChunkClusterManager();
    // The pools are registered for the whole program, so the capacities changed here are put back
    // for later tests.
    game->SetCapacity(gameCapacity);
    client.SetCapacity(0);
}

TEST_F(NetRolesTest, StartUpPointsTheBaseAllocatorsAtTheHeaps) {
    NetInit();
    const AllocationPair first = GetAllocationHooks(0);
    const AllocationPair second = GetAllocationHooks(1);
    void* a = BaseAllocate(0, 48);
    void* b = BaseAllocate(1, 48);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(first.allocate, second.allocate);
    // Each block goes back through the heap index it came from, and before the hooks are replaced
    // below; afterwards the free would reach a different allocator from the one that made the
    // block.
    BaseFree(0, a);
    BaseFree(1, b);
    SetAllocationHooks({}, {});
    EXPECT_NE(GetAllocationHooks(0).allocate, first.allocate) << "null pairs go back to the platform's";
    StopSoundFileThread();   // started once by the network's start-up
}

TEST_F(NetRolesTest, ErrorsArePendingOnlyInAnActiveNetworkGame) {
    // The error is stored even while offline: it isn't reported yet, but it is pending as soon as
    // the game becomes active, without being set again.
    SetNetError("tst.errors.lost", 0);
    EXPECT_FALSE(HasNetErrorPending()) << "offline";
    SetNetGameActive(true);
    EXPECT_TRUE(HasNetErrorPending()) << "a key without a severity is pending too";
    ClearNetError();
    SetJoinError("tst.errors.refused", 3);
    EXPECT_TRUE(HasNetErrorPending());
    ClearJoinError();
    EXPECT_FALSE(HasNetErrorPending());
    SetNetGameActive(false);

    // The near-objects display's command-line modes set the file layer's flag.
    EXPECT_FALSE(IsFileHeapOptionSet());
    for (uint32_t option : {0x593058CCu, 0xCF8A43ECu}) {
        ASSERT_EQ(NetOptionArgumentCount(option), 1);
        ApplyNetOption(option, "");
        EXPECT_TRUE(IsFileHeapOptionSet());
        EXPECT_TRUE(NetNearObjectsDebug());
        // Back to mode 0, so the second option has to switch the display on itself to pass.
        SetNetNearObjectsMode(0);
    }
    EXPECT_EQ(GetNetNearObjectsMode(), 0);
}

// Eleven bits repeat after 2048 ticks, so the reader picks the tick nearest its reference. Code 10
// read near 2040 gives 2058, 18 ticks away, and not 10, which is 2030 away.
TEST(NetTickCode, TicksTravelAsElevenBitCodes) {
    NetResetTransport(false);
    struct Case {
        int32_t tick;
        uint32_t reference;
        int32_t read;
        int bits;
    } cases[] = {
        {4094, 4000, 4094, 12}, {4095, 4000, 4095, 12}, {-1, 4000, -1, 11},
        {2058, 2040, 2058, 11}, {2040, 2058, 2040, 11}, {10, 2040, 2058, 11},
    };
    for (const Case& c : cases) {
        BitStream s;
        s.BeginWrite();
        WriteTickCode(s, c.tick);
        // A marker behind the code: it reads back as 5 only if the reader took exactly as many
        // bits as the writer wrote. The bits column appears only in the failure text.
        s.WriteBits(0x5, 3);
        s.EndWrite();
        s.BeginRead();
        // Must come before the read, because the same eleven bits mean different ticks for
        // different references.
        SetTickCodeReference(c.reference);
        EXPECT_EQ(ReadTickCode(s), c.read) << c.tick;
        EXPECT_EQ(s.ReadBits(3), 0x5u) << "the code took " << c.bits << " bits";
        s.FreePackets();
    }
    BitStream s;
    s.BeginWrite();
    WriteTickCode(s, 4094);
    s.EndWrite();
    s.BeginRead();
    // 4094 modulo 2048 is 2046, and here one more bit follows, which makes the 12 bits listed in
    // the table above.
    EXPECT_EQ(s.ReadBits(11), 2046u);
    EXPECT_EQ(s.ReadBits(1), 1u);
    s.FreePackets();

    s.BeginWrite();
    Write64(s, 0x0123456789ABCDEFull);
    s.EndWrite();
    s.BeginRead();
    EXPECT_EQ(s.ReadBits(32), 0x89ABCDEFu) << "low word first";
    // Starting the read again goes back to the first bit, so the whole value can be read after the
    // check of its low half.
    s.BeginRead();
    EXPECT_EQ(Read64(s), 0x0123456789ABCDEFull);
    s.FreePackets();
}

// The starting point is a host with eight slots, nobody connected and empty character hooks; tests
// that need living players or teams install their own hooks.
class NetPlayerTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        NetResetTransport(false);
        NetCloseShell(1);
        SetAmHost(true);
        NetSetSlotCount(8);
        SetConnectedPlayersMask(0, 0);
        SetPreviousConnectedMask(0);
        NetResetPlayerTable(false);
        SetNetCharacterHooks({});
    }
    void TearDown() override {
        NetCloseShell(1);
        RestoreNetCharacterHooks();   // the game's, which the unit release at the countdown's end uses
        SetConnectedPlayersMask(0, 0);
        SetPreviousConnectedMask(0);
    }
    // Builds one bit per slot, so {0, 2, 5, 6} gives 1 + 4 + 32 + 64 = 101. The 64-bit one matters
    // for slots above 31. The previous mask gets the same value, so no slot looks as if it had
    // just joined or left.
    static void Connect(std::initializer_list<int> slots) {
        uint64_t m = 0;
        for (int s : slots) m |= uint64_t{1} << s;
        SetConnectedPlayersMask(m, m);
        SetPreviousConnectedMask(m);
    }
};

// The order numbers stay without gaps: they are given as 0, 1, 2 to slots 0, 2, 1, and removing
// slot 2 moves slot 1 down from 2 to 1 while slot 2 itself reads -1.
TEST_F(NetPlayerTableTest, TeamOrderCloses) {
    Connect({0, 1, 2, 3});
    for (int s : {0, 2, 1, 3}) GetNetPlayer(s).onTeam1_ = 1;
    for (int s : {0, 2, 1}) AddToTeamOrder(s);
    EXPECT_EQ(GetTeamOrder(0), 0);
    EXPECT_EQ(GetTeamOrder(2), 1);
    EXPECT_EQ(GetTeamOrder(1), 2);
    RemoveFromTeamOrder(2);
    EXPECT_EQ(GetTeamOrder(0), 0);
    EXPECT_EQ(GetTeamOrder(1), 1);
    EXPECT_EQ(GetTeamOrder(2), -1);
    EXPECT_EQ(GetTeamOrder(9), -1) << "beyond the slot count";
}

TEST_F(NetPlayerTableTest, SpectatorsMoveToTheNextLiveSlot) {
    static uint64_t s_alive = 0;
    NetCharacterHooks hooks;
    // The shift binds tighter than the &, so this tests the slot's own bit.
    hooks.hasControlledUnit = [](int slot) { return (s_alive >> slot & 1u) != 0; };
    // Even slots are on team 1 and odd ones on team 2, so slot 5 is the only connected player of
    // team 2.
    hooks.characterTeam = [](int slot) { return slot % 2 == 0 ? 1 : 2; };
    SetNetCharacterHooks(hooks);
    Connect({0, 2, 5, 6});
    s_alive = (1u << 2) | (1u << 5) | (1u << 6);
    SetSpectatedSlot(0, 5);
    EXPECT_EQ(NextSpectateTarget(0), 6);
    s_alive = (1u << 2) | (1u << 6);
    UpdateSpectators();
    EXPECT_EQ(GetSpectatedSlot(0), 6) << "the watched slot died";
    UpdateSpectators();   // the new target lives: the pending mark clears
    s_alive = 1u << 2;
    UpdateSpectators();
    // From 6 the search passes the unconnected 7, wraps to 0, which has no unit, and stops at 2.
    EXPECT_EQ(GetSpectatedSlot(0), 2) << "wrapping at the slot count";
    // Slot 5 is dead, so team 2 has no candidate; the team search answers -1 where the general one
    // below keeps the current target.
    EXPECT_EQ(NextSpectateTargetOnTeam(0, 2), -1);
    s_alive = 0;
    EXPECT_EQ(NextSpectateTarget(0), 2) << "nobody alive: the current target stays";

    BitStream s;
    s.BeginWrite();
    WriteSpectatorTable(s);
    s.EndWrite();
    // Clears the local value after writing, so the 2 checked below can only come from the stream.
    SetSpectatedSlot(0, -1);
    s.BeginRead();
    ReadSpectatorTable(s);
    EXPECT_EQ(GetSpectatedSlot(0), 2);
    EXPECT_EQ(GetSpectatedSlot(1), -1);
    s.FreePackets();
}

TEST_F(NetPlayerTableTest, HostTicksMoveSpectatorsOnTheirButtonAndReadyPlayersSkipTheCountdown) {
    static uint64_t s_alive = 0;
    NetCharacterHooks hooks;
    hooks.hasControlledUnit = [](int slot) { return (s_alive >> slot & 1u) != 0; };
    hooks.characterTeam = [](int slot) { return slot < 4 ? 1 : 2; };
    SetNetCharacterHooks(hooks);
    Connect({0, 1, 2, 5});
    s_alive = (1u << 1) | (1u << 2) | (1u << 5);
    SetSpectatedSlot(0, 1);
    NetHostPerPlayerUpdates();
    EXPECT_EQ(GetSpectatedSlot(0), 1) << "the watched slot lives and no button is down";
    GetPlayerInput(0)->bits |= 1u;
    NetHostPerPlayerUpdates();
    EXPECT_EQ(GetSpectatedSlot(0), 2) << "bit 0 of the spectator's input moves him on";
    NetHostPerPlayerUpdates();
    EXPECT_EQ(GetSpectatedSlot(0), 2) << "one move per press: the new target is pending";
    GetPlayerInput(0)->bits &= ~1u;
    // An update with the button released, which ends the press.
    NetHostPerPlayerUpdates();

    // Host side: the next live slot of the spectator's own team.
    SetSpectatedSlot(0, -1);
    // Slot 5 lives but is on the other team. Slot 0 gets 1, and slot 1 gets 2 and never itself,
    // although it is alive too.
    SpectateNextOnTeam(0);
    EXPECT_EQ(GetSpectatedSlot(0), 1);
    SpectateNextOnTeam(1);
    EXPECT_EQ(GetSpectatedSlot(1), 2);
    SetSpectatedSlot(1, -1);

    // Bit 3 of local player 0's input ends the countdown at the next update.
    static uint64_t s_counter = 0;
    // The counter runs at 1000 per second and stays at 0 here, so the 45 seconds can't run out and
    // only the button can end the countdown.
    NetSetClockCounter([] { return s_counter; }, 1000);
    SetPreGameTime(45);
    SetPreGameCountdown(true);
    // One round without the button first, to show that the updates alone leave the countdown
    // running.
    NetHostPerPlayerUpdates();
    NetHostCheckTiming();
    EXPECT_TRUE(IsPreGameCountdownActive());
    GetPlayerInput(0)->bits |= 8u;
    NetHostPerPlayerUpdates();
    NetHostCheckTiming();
    EXPECT_FALSE(IsPreGameCountdownActive());
    GetPlayerInput(0)->bits &= ~8u;
    NetSetClockCounter(nullptr, 0);
}

TEST_F(NetPlayerTableTest, ASelectionMovesOwnTeamSpectatorsOffAPlayerNowOnTheOtherTeam) {
    static int s_team[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    NetCharacterHooks hooks;
    hooks.hasControlledUnit = [](int) { return true; };
    // The mask keeps the index inside the eight entries whatever slot is asked for.
    hooks.characterTeam = [](int slot) { return s_team[slot & 7]; };
    SetNetCharacterHooks(hooks);
    Connect({0, 1, 2, 3, 4});
    SetSpectatedSlot(0, 1);
    SetSpectateOwnTeam(0, true);
    SetSpectatedSlot(3, 1);   // follows everybody
    SetSpectatedSlot(4, 2);
    SetSpectateOwnTeam(4, true);
    // The argument is the player whose selection changed, not the spectator; those watching that
    // player are looked at.
    NetRefreshSpectatorTarget(1);
    EXPECT_EQ(GetSpectatedSlot(0), 1) << "the watched player stays on the spectator's team";
    s_team[1] = 2;
    NetRefreshSpectatorTarget(1);
    EXPECT_EQ(GetSpectatedSlot(0), 2) << "the next live player of team 1 after slot 1";
    EXPECT_EQ(GetSpectatedSlot(3), 1) << "a spectator of every team keeps its target";
    EXPECT_EQ(GetSpectatedSlot(4), 2) << "a spectator of another player";
    s_team[2] = 2;
    NetRefreshSpectatorTarget(2);
    // Slots 3 and 4 are on team 1 and have a unit according to the hook, yet they aren't chosen;
    // both are spectating themselves.
    EXPECT_EQ(GetSpectatedSlot(0), 2) << "no other live player of team 1: the target stays";
    for (int slot : {0, 3, 4}) SetSpectatedSlot(slot, -1);
    SetSpectateOwnTeam(0, false);
    SetSpectateOwnTeam(4, false);
    // The team table is static and would carry these changes into a repeated run of the test.
    s_team[1] = s_team[2] = 1;
}

TEST_F(NetPlayerTableTest, TheSlotRecordKeepsTheSpawnStateAndAHostGatesLeavingAndKickedPlayers) {
    Connect({0, 1, 2, 3});
    NetSetPlayerAwaitingSpawn(2, true);
    // Being ready and awaiting a spawn are separate states: readiness leaves the selection in
    // place, spawning clears the selection, and only the not-ready call clears readiness.
    NetOnPlayerReady(2);
    EXPECT_TRUE(NetIsPlayerAwaitingSpawn(2));
    EXPECT_TRUE(NetIsPlayerReadyToSpawn(2));
    EXPECT_FALSE(NetIsPlayerAwaitingSpawn(1));
    NetOnPlayerSpawned(1, 2);
    EXPECT_FALSE(NetIsPlayerAwaitingSpawn(2)) << "the selection is spent";
    NetOnPlayerNotReady(2);
    EXPECT_FALSE(NetIsPlayerReadyToSpawn(2));
    NetSetPlayerAwaitingSpawn(70, true);   // outside the table: ignored
    EXPECT_FALSE(NetIsPlayerAwaitingSpawn(70));

    SetNetGameActive(true);
    GetNetPlayer(1).leaving_ = 1;
    GetNetPlayer(3).kickPending_ = true;
    const struct {
        // Slot 5 is within the slot count but not connected, and -1, 8 and 64 are outside it; all
        // of these count as blocked, just like the leaving and the kicked player.
        int slot;
        bool blocked;
    } cases[] = {{0, false}, {1, true}, {2, false}, {3, true}, {5, true}, {-1, true}, {8, true}, {64, true}};
    for (const auto& c : cases) EXPECT_EQ(NetIsSpawnBlocked(c.slot), c.blocked) << "slot " << c.slot;
    NetSetPlayerAwaitingSpawn(2, true);
    ResetNetCharacterServices();
    EXPECT_FALSE(NetIsPlayerAwaitingSpawn(2));
    SetNetGameActive(false);
    // The fixture's SetAmHost leaves a game pending, so clearing the active flag alone would still
    // count as a network game.
    SetNetGamePending(false);
    for (int slot : {1, 3, 64}) EXPECT_FALSE(NetIsSpawnBlocked(slot)) << "outside a network game nothing is gated";
    GetNetPlayer(1).leaving_ = 0;
    GetNetPlayer(3).kickPending_ = false;
}

TEST_F(NetPlayerTableTest, ViewsFollowTheRetargetedSlot) {
    Trackable a;
    Trackable b;
    // View 3 holds a, while views 4 and 5 hold b, so a retarget that takes effect is visible as a
    // change from a to b.
    SetPlayerViewTarget(&a, 3);
    SetPlayerViewTarget(&b, 4);
    SetPlayerViewTarget(&b, 5);
    EXPECT_EQ(GetPlayerView(3)->GetTarget(), &a);
    RetargetView(3, 4);
    EXPECT_EQ(GetPlayerView(3)->GetTarget(), &a) << "slot 3 watches nobody";
    SetSpectatedSlot(3, 5);
    RetargetView(3, 5);
    EXPECT_EQ(GetPlayerView(3)->GetTarget(), &a) << "the target is the slot already watched";
    RetargetView(3, 70);
    EXPECT_EQ(GetPlayerView(3)->GetTarget(), &a);
    // Slot 3 watches slot 5 and the new target 4 is in range and different, so this time view 3
    // takes over what view 4 holds.
    RetargetView(3, 4);
    EXPECT_EQ(GetPlayerView(3)->GetTarget(), &b);
    SetSpectatedSlot(3, -1);
    // The views point at a and b, which are destroyed when the test returns.
    ClearPlayerViewTargets();
}

TEST_F(NetPlayerTableTest, CountdownEndsAfterThePreGameTime) {
    static uint64_t s_counter = 0;
    // At 1000 counts per second, 10000 is 10 seconds, leaving 45 - 10 = 35, and 46000 is one
    // second past the end.
    NetSetClockCounter([] { return s_counter; }, 1000);
    Connect({0, 1});
    SetPreGameTime(45);
    ASSERT_TRUE(MayGameStart());
    EXPECT_TRUE(IsPreGameCountdownActive());
    s_counter = 10000;
    NetAdvanceClock(false);
    UpdatePreGameCountdown();
    EXPECT_EQ(GetPreGameRemaining(), 35);
    // Set before the update that ends the countdown, because the end is remembered by host tick:
    // it counts as recent up to 510, ten ticks later, and no longer at 511.
    SetNetHostTick(500);
    s_counter = 46000;
    NetAdvanceClock(false);
    UpdatePreGameCountdown();
    EXPECT_FALSE(IsPreGameCountdownActive());
    EXPECT_TRUE(HasPreGameJustEnded());
    SetNetHostTick(510);
    EXPECT_TRUE(HasPreGameJustEnded());
    SetNetHostTick(511);
    EXPECT_FALSE(HasPreGameJustEnded());
    NetSetClockCounter(nullptr, 0);
}

TEST_F(NetPlayerTableTest, OptionalTicksAndNames) {
    BitStream s;
    s.BeginWrite();
    WriteOptionalTick(s, 1, 700);
    WriteOptionalTick(s, 0, 700);
    WriteOptionalTick(s, 2, 701);
    s.EndWrite();
    s.BeginRead();
    SetTickCodeReference(700);
    // Neither starting value is one the first read should give, so a read that leaves them
    // untouched fails.
    int mode = -5;
    int32_t tick = 0;
    ReadOptionalTick(s, &mode, &tick);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(tick, 700);
    ReadOptionalTick(s, &mode, &tick);
    EXPECT_EQ(mode, 0);
    // In mode 0 the tick handed to the writer is dropped, and the reader gets -1 in place of 700.
    EXPECT_EQ(tick, -1);
    // Matching gives the mode when the tick in the stream equals the one asked for.
    EXPECT_EQ(MatchOptionalTick(s, 701), 2);
    s.FreePackets();

    // 26 letters and 5 digits make 31 bytes and the accented letter needs two more; the stored
    // name stops at 31 and keeps no half of that letter.
    SetNetPlayerName(4, "abcdefghijklmnopqrstuvwxyz01234\xC3\xA9");
    EXPECT_EQ(std::string(GetNetPlayerName(4)).size(), 31u) << "cut before the split character";
    EXPECT_STREQ(GetNetPlayerName(70), "");
    EXPECT_EQ(GetLocalPlayerIndex(-1), -1);
}

}  // namespace

namespace {

TEST(NetPresentation, TheWorldIsPresentedOutsideNetworkGamesAndByRoleInside) {
    // The first row is halted and suppressed and still presents, as neither counts outside a
    // network game. Rows four and five differ only in the number of worlds.
    const struct {
        bool network, host, singleWorld, halted, clientPresents, suppressed, presenting;
    } cases[] = {
        {false, false, true, true, false, true, true},     // no network game: always
        {true, false, true, false, true, false, true},     // a client that presents
        {true, false, true, false, false, false, false},   // a client that does not
        {true, true, true, false, true, false, false},     // a host with one world
        {true, true, false, false, true, false, true},     // a host with two worlds
        {true, true, false, false, true, true, false},     // its presentation suppressed
        {true, true, false, true, true, false, false},     // halted
    };
    // There is no fixture here, so each row sets all the flags; none is carried over from the row
    // before.
    for (const auto& c : cases) {
        SetNetGamePending(c.network);   // whichever of the two answers
        SetNetGameActive(c.network);
        NetSetAmHost(c.host);
        SetSingleWorldNet(c.singleWorld);
        SetNetGameHalted(c.halted);
        SetClientPresentation(c.clientPresents);
        SetPresentationSuppressed(c.suppressed);
        EXPECT_EQ(IsPresentingWorld(), c.presenting) << c.network << c.host << c.singleWorld << c.halted
                                                     << c.clientPresents << c.suppressed;
    }
    SetNetGamePending(false);
    SetNetGameActive(false);
    NetSetAmHost(false);
    // One world and a presenting client are the resting state, so these two go back to true and
    // the other flags to false.
    SetSingleWorldNet(true);
    SetNetGameHalted(false);
    SetClientPresentation(true);
    SetPresentationSuppressed(false);
}

}  // namespace
