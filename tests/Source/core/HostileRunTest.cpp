// The executable against hostile input: mission scripts a modder could ship
// (bytecode, endless loops, patterns that backtrack for minutes, memory and
// event floods, paths and symlinks out of the data folder), files that are
// not files, a frame rate that would sleep for ever, a keyboard-LCD daemon
// that never answers, runtime folders it must not touch or use or cannot
// write, a log pipe that closes, resolutions and arguments no display or
// command line holds, and fatal errors that must name their cause.
#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "base/ChunkWriter.h"
#include "tests/Source/core/GameProcess.h"
#include "tests/Source/script/LuaBytecode.h"
#include "tests/support/FakeLcdDaemon.h"

namespace {

using namespace std::chrono_literals;

// How long a sanitized start may take on a loaded machine; waits end at the event.
constexpr std::chrono::milliseconds kStart{60000};
// What a close request may take, whatever the game is doing.
constexpr std::chrono::milliseconds kClose{2000};
// What a close request may take when the main loop cannot take it up: the watchdog's 2 s and its exit.
constexpr std::chrono::milliseconds kCloseWatchdog{3000};
// After a memory flood the sanitizers' exit-time leak scan walks every heap the
// run filled; that scan, not the game, may take longer than kClose on a loaded machine.
constexpr std::chrono::milliseconds kCloseAfterFlood{15000};

const std::vector<std::string> kMission = {"+norender", "+nosound", "+fixedrate", "30", "tst1"};

// Bytes as a Lua string literal of decimal escapes.
std::string Literal(const std::string& bytes) {
    std::string literal = "'";
    for (unsigned char c : bytes) literal += "\\" + std::to_string(c);
    return literal + "'";
}

class HostileRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sk-hostile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        mkdir((dir_ + "/data").c_str(), 0755);
        mkdir((dir_ + "/data/_lvl_pc").c_str(), 0755);
    }
    void TearDown() override {
        const std::string cmd = "rm -rf '" + dir_ + "'";
        (void)system(cmd.c_str());
    }
    // data/_lvl_pc/mission.lvl with section "tst1" holding the mission script.
    void WriteMission(const std::string& script, const char* file = "mission.lvl") {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("lvl_");
        w.BeginSection("tst1");
        w.Begin("scr_");
        w.StringChunk("NAME", "tst1");
        w.Chunk("BODY", script.data(), script.size());
        w.End();
        w.End();
        w.End();
        w.End();
        ASSERT_TRUE(w.SaveTo((dir_ + "/data/_lvl_pc/" + file).c_str()));
    }
    std::string dir_;
};

TEST_F(HostileRunTest, BinaryChunksAreRefusedInEveryForm) {
    const std::string bytecode = LuaBytecode("print('bytecode ran')");
    // A held script of bytecode, run by ReadDataFile("ingame.lvl").
    {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("scr_");
        w.StringChunk("NAME", "game_interface");
        w.Chunk("BODY", bytecode.data(), bytecode.size());
        w.End();
        w.End();
        ASSERT_TRUE(w.SaveTo((dir_ + "/data/_lvl_pc/ingame.lvl").c_str()));
    }
    WriteMission("ReadDataFile('ingame.lvl')\nlocal code = " + Literal(bytecode) +
                 "\n"
                 "print('loadstring', loadstring(code))\n"
                 "local done print('load', load(function() if done then return nil end done = true return code end))\n"
                 "print('dump', string.dump)\n"
                 "function ScriptPostLoad() print('post load') end\n");
    GameProcess game(kMission, dir_, {"SK_LOG_LEVEL=1"});
    ASSERT_TRUE(game.WaitFor("post load", kStart)) << game.Stderr();
    const std::string log = game.Stderr();
    EXPECT_NE(log.find("loadstring    nil    binary chunks are not loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("load    nil    binary chunks are not loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("dump    nil"), std::string::npos) << log;
    EXPECT_NE(log.find("game_interface.lua: a precompiled chunk, skipped"), std::string::npos) << log;
    EXPECT_EQ(log.find("bytecode ran"), std::string::npos) << log;
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kClose), 0) << game.Stderr();
}

TEST_F(HostileRunTest, ScriptsThatNeverReturnEndOnSigterm) {
    struct Case {
        const char* where;
        const char* script;
    } const cases[] = {
        {"main chunk", "print('spinning') while true do end"},
        {"ScriptPreInit", "function ScriptPreInit() print('spinning') while true do end end"},
        {"ScriptInit", "function ScriptInit() print('spinning') while true do end end"},
        {"ScriptPostLoad", "function ScriptPostLoad() print('spinning') while true do end end"},
        {"handler",
         "function ScriptPostLoad() CreateUserEvent('Spin') "
         "OnSpin(function() print('spinning') while true do end end) TriggerSpin() end"},
        {"loop catching errors",
         "function ScriptPostLoad() print('spinning') "
         "while true do pcall(function() while true do end end) end end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        WriteMission(c.script);
        GameProcess game(kMission, dir_, {"SK_LOG_LEVEL=1"});
        ASSERT_TRUE(game.WaitFor("spinning", kStart)) << game.Stderr();
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(game.Alive());
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(kClose), 0) << game.Stderr();
    }
}

TEST_F(HostileRunTest, FloodsOfMemoryAndEventsFailInsideTheScript) {
    WriteMission(
        "function ScriptInit()\n"
        "  print('rep', pcall(string.rep, 'x', 2^26))\n"
        "  local made = 0\n"
        "  for i = 1, 3000000 do local ok, err = pcall(CreateUserEvent, 'U' .. i) "
        "  if not ok then print('stopped: ' .. tostring(err)) break end made = made + 1 end\n"
        "  print('made ' .. made)\n"
        "end\n"
        "function ScriptPostLoad() print('post load') end\n");
    GameProcess game(kMission, dir_, {"SK_LOG_LEVEL=1"});
    ASSERT_TRUE(game.WaitFor("post load", kStart)) << game.Stderr();
    const std::string log = game.Stderr();
    EXPECT_NE(log.find("rep    false    not enough memory"), std::string::npos) << log;
    const size_t at = log.find("made ");
    ASSERT_NE(at, std::string::npos) << log;
    const long made = std::atol(log.c_str() + at + 5);
    EXPECT_GT(made, 0) << log;
    EXPECT_LT(made, 3000000);
    // Bounded by the fixed heaps: far below what three million events took outside them.
    const long peakKb = game.PeakRssKb();
    EXPECT_LT(peakKb, 400 * 1024) << made << " events made";
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(game.Alive()) << game.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kCloseAfterFlood), 0) << game.Stderr();
}

TEST_F(HostileRunTest, DataPathsStayInsideTheGameFolderAndFifosAreNoFiles) {
    ASSERT_EQ(mkfifo((dir_ + "/data/_lvl_pc/pipe.lvl").c_str(), 0600), 0);
    WriteMission("ReadDataFile('raw:/etc/passwd')\n"
                 "ReadDataFile('..\\\\..\\\\x')\n"
                 "ReadDataFile('raw:" + dir_ + "/data/_lvl_pc/mission.lvl')\n"
                 "ReadDataFile('pipe.lvl')\n"
                 "ReadDataFile('raw:data/_lvl_pc/pipe.lvl')\n"
                 "function ScriptPostLoad() print('post load') end\n");
    GameProcess game(kMission, dir_, {"SK_LOG_LEVEL=1"});
    ASSERT_TRUE(game.WaitFor("post load", kStart)) << game.Stderr();
    const std::string log = game.Stderr();
    for (const char* path : {"raw:/etc/passwd", "..\\..\\x", "raw:/tmp/sk-hostile-"}) {
        SCOPED_TRACE(path);
        EXPECT_NE(log.find(std::string("level path '") + path), std::string::npos) << log;
    }
    size_t refused = 0;
    for (size_t at = log.find("leads outside the game's folder"); at != std::string::npos;
         at = log.find("leads outside the game's folder", at + 1))
        ++refused;
    EXPECT_EQ(refused, 3u) << log;
    EXPECT_EQ(log.find("chunk 'root'"), std::string::npos) << log;
    EXPECT_NE(log.find("could not read pipe.lvl"), std::string::npos) << log;
    EXPECT_NE(log.find("could not read raw:data/_lvl_pc/pipe.lvl"), std::string::npos) << log;
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kClose), 0) << game.Stderr();
}

TEST_F(HostileRunTest, AFifoAsTheMissionFileEndsTheRunWithItsCause) {
    ASSERT_EQ(mkfifo((dir_ + "/data/_lvl_pc/mission.lvl").c_str(), 0600), 0);
    GameProcess game(kMission, dir_);
    EXPECT_EQ(game.WaitExit(kStart), 1) << game.Stderr();
    EXPECT_NE(game.Stderr().find("Could not open mission.lvl: not a regular file"), std::string::npos)
        << game.Stderr();
}

TEST_F(HostileRunTest, ASlowFixedRateStillClosesAtOnce) {
    WriteMission("function ScriptPostLoad() print('post load') end\n");
    GameProcess game({"+norender", "+nosound", "+fixedrate", "0.001", "tst1"}, dir_, {"SK_LOG_LEVEL=1"});
    ASSERT_TRUE(game.WaitFor("post load", kStart)) << game.Stderr();
    std::this_thread::sleep_for(300ms);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kClose), 0) << game.Stderr();
}

// Any local user can listen on the LCD daemon's port: the start-up waits on it
// for at most its connect deadline, and the run closes as usual.
TEST_F(HostileRunTest, LcdDaemonThatFailsItsHelloHoldsNeitherTheStartNorTheClose) {
    WriteMission("function ScriptPostLoad() print('post load') end\n");
    struct Case {
        const char* what;
        FakeLcdDaemon::Mode mode;
        const char* warning;
    } const cases[] = {
        {"silent", FakeLcdDaemon::Mode::kSilent, "did not answer within a second"},
        {"garbage", FakeLcdDaemon::Mode::kGarbage, "sent no hello"},
        {"closes", FakeLcdDaemon::Mode::kClose, "sent no hello"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeLcdDaemon daemon(c.mode);
        ASSERT_TRUE(daemon.Listening());
        GameProcess game(kMission, dir_, {"SK_LOG_LEVEL=1", daemon.PortSetting()});
        ASSERT_TRUE(game.WaitFor("post load", kStart)) << game.Stderr();
        EXPECT_EQ(daemon.Accepted(), 1);
        EXPECT_NE(game.Stderr().find(std::string("keyboard LCD: the daemon ") + c.warning), std::string::npos)
            << game.Stderr();
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(kClose), 0) << game.Stderr();
    }
}

TEST_F(HostileRunTest, ALogPipeWhoseReaderLeftDoesNotEndTheGame) {
    WriteMission("print('first')\n"
                 "function ScriptPostLoad() for i = 1, 200 do print('line ' .. i) end print('post load') end\n");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], 2);
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SK_LOG_LEVEL", "1", 1);
        if (chdir(dir_.c_str()) != 0) _exit(126);
        execl(SK_EXE_PATH, SK_EXE_PATH, "+norender", "+nosound", "+fixedrate", "30", "tst1", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    // Like `| head -1`: one line, then the reader is gone.
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') {
    }
    close(fds[0]);
    std::this_thread::sleep_for(3000ms);
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    kill(child, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + kClose;
    pid_t r = 0;
    while ((r = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(10ms);
    if (r == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        ADD_FAILURE() << "still running after the close request";
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

// A pattern that backtracks for minutes runs inside the Lua library, where the
// close hook cannot reach; a controller mapping that is a FIFO keeps the
// start-up in SDL's open. The close watchdog ends both within its deadline,
// with the exit a close has, and a second signal ends the run at once.
TEST_F(HostileRunTest, ACloseRequestEndsEveryWait) {
    const std::string pattern =
        "function ScriptPostLoad() print('spinning') "
        "string.rep('a', 20000):find('.-.-.-.-.-.-.-.-b') print('pattern done') end\n";
    for (int signals : {1, 2}) {
        SCOPED_TRACE(signals);
        WriteMission(pattern);
        GameProcess game(kMission, dir_, {"SK_LOG_LEVEL=1"});
        ASSERT_TRUE(game.WaitFor("spinning", kStart)) << game.Stderr();
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(game.Alive());
        game.Signal(SIGTERM);
        if (signals == 2) {
            // Apart, so that the first one is taken before the second comes.
            std::this_thread::sleep_for(100ms);
            game.Signal(SIGTERM);
        }
        EXPECT_EQ(game.WaitExit(signals == 1 ? kCloseWatchdog : kClose), 0) << game.Stderr();
        EXPECT_EQ(game.Stderr().find("pattern done"), std::string::npos);
    }
    const std::string fifo = dir_ + "/controllers.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    WriteMission("function ScriptPostLoad() print('post load') end\n");
    GameProcess game({"+win", "+nosound", "+fixedrate", "30", "tst1"}, dir_,
                     {"SK_LOG_LEVEL=1", "SDL_GAMECONTROLLERCONFIG_FILE=" + fifo});
    // Without a writer the game waits in the FIFO's open: a thread of it sleeps in wait_for_partner.
    auto waitsForAWriter = [&game] {
        const std::string tasks = "/proc/" + std::to_string(game.Pid()) + "/task";
        DIR* d = opendir(tasks.c_str());
        if (d == nullptr) return false;
        bool waiting = false;
        while (dirent* e = readdir(d)) {
            std::ifstream wchan(tasks + "/" + e->d_name + "/wchan");
            std::string where;
            wchan >> where;
            waiting = waiting || where == "wait_for_partner";
        }
        closedir(d);
        return waiting;
    };
    bool waiting = false;
    for (auto end = std::chrono::steady_clock::now() + kStart; !waiting && std::chrono::steady_clock::now() < end;) {
        ASSERT_TRUE(game.Alive()) << game.Stderr();
        waiting = waitsForAWriter();
        if (!waiting) std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(waiting) << "the game never opened the mapping file\n" << game.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kCloseWatchdog), 0) << game.Stderr();
    EXPECT_EQ(game.Stderr().find("post load"), std::string::npos);
}

// A link in the data folder may point anywhere: a level file or a folder
// whose link leads out is refused with the warning ".." gets; a link that
// stays inside is read.
TEST_F(HostileRunTest, SymlinksLeadingOutOfTheGameFolderAreRefused) {
    const std::string outside = dir_ + "-outside";
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("scr_");
        w.StringChunk("NAME", "held");
        const std::string body = "print('held script ran')";
        w.Chunk("BODY", body.data(), body.size());
        w.End();
        w.End();
        ASSERT_TRUE(w.SaveTo((outside + "/x.lvl").c_str()));
        ASSERT_TRUE(w.SaveTo((dir_ + "/data/_lvl_pc/inside.lvl").c_str()));
    }
    const std::string levels = dir_ + "/data/_lvl_pc";
    ASSERT_EQ(symlink("/etc/passwd", (levels + "/evil.lvl").c_str()), 0);
    ASSERT_EQ(symlink(outside.c_str(), (levels + "/escape").c_str()), 0);
    const std::string outsideName = outside.substr(outside.rfind('/') + 1);
    ASSERT_EQ(symlink(("../../../" + outsideName + "/x.lvl").c_str(), (levels + "/far.lvl").c_str()), 0);
    ASSERT_EQ(symlink("inside.lvl", (levels + "/alias.lvl").c_str()), 0);
    WriteMission("ReadDataFile('evil.lvl')\n"
                 "ReadDataFile('escape\\\\x.lvl')\n"
                 "ReadDataFile('raw:data/_lvl_pc/escape/x.lvl')\n"
                 "ReadDataFile('far.lvl')\n"
                 "ScriptCB_DoFile('held')\n"
                 "ReadDataFile('alias.lvl')\n"
                 "print('after alias') ScriptCB_DoFile('held')\n"
                 "function ScriptPostLoad() print('post load') end\n");
    GameProcess game(kMission, dir_, {"SK_LOG_LEVEL=1"});
    ASSERT_TRUE(game.WaitFor("post load", kStart)) << game.Stderr();
    const std::string log = game.Stderr();
    for (const char* path : {"evil.lvl", "escape\\x.lvl", "raw:data/_lvl_pc/escape/x.lvl", "far.lvl"}) {
        SCOPED_TRACE(path);
        EXPECT_NE(log.find(std::string("level path '") + path + "' refused: it leads outside the game's folder"),
                  std::string::npos)
            << log;
    }
    EXPECT_EQ(log.find("no root chunk"), std::string::npos) << "/etc/passwd was read\n" << log;
    const size_t after = log.find("after alias");
    ASSERT_NE(after, std::string::npos) << log;
    EXPECT_EQ(log.rfind("held script ran", after), std::string::npos) << "read through a link leading out\n" << log;
    EXPECT_NE(log.find("held script ran", after), std::string::npos) << "the link inside was not read\n" << log;
    EXPECT_EQ(log.find("level path 'alias.lvl' refused"), std::string::npos) << log;
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kClose), 0) << game.Stderr();
    (void)system(("rm -rf '" + outside + "'").c_str());
}

// The single-instance lock in a runtime folder on a full file system: the
// cause on stderr and a failing exit, not the silent exit of a second instance.
TEST_F(HostileRunTest, ALockThatCannotBeMadeSaysWhyAndFails) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to mount a file system";
    const std::string mount = dir_ + "/full";
    ASSERT_EQ(mkdir(mount.c_str(), 0700), 0);
    if (system(("mount -t tmpfs -o size=64k,nr_inodes=64 tmpfs '" + mount + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "tmpfs cannot be mounted here";
    ASSERT_EQ(mkdir((mount + "/skirmora2").c_str(), 0700), 0);
    // Every inode taken: no lock file can be made.
    for (int i = 0; i < 100; ++i) std::ofstream(mount + "/fill" + std::to_string(i));
    WriteMission("function ScriptPostLoad() print('post load') end\n");
    // The runtime folder on the full file system; the test's own files stay beside it.
    GameProcess game(kMission, dir_, {"XDG_RUNTIME_DIR=" + mount});
    const int status = game.WaitExit(kStart);
    const std::string err = game.Stderr();
    (void)system(("umount '" + mount + "'").c_str());
    EXPECT_NE(status, 0) << err;
    EXPECT_NE(status, -1) << "still running";
    EXPECT_NE(err.find("cannot start: its single-instance lock could not be made in " + mount +
                       "/skirmora2: No space left on device"),
              std::string::npos)
        << err;
}

// What a player sees when the run cannot go on names the real cause.
TEST_F(HostileRunTest, FatalTextsNameTheirCause) {
    WriteMission("function ScriptPostLoad() print('post load') end\n");
    {
        GameProcess game({"+norender", "+nosound", "..\\x"}, dir_);
        EXPECT_EQ(game.WaitExit(kStart), 1) << game.Stderr();
        EXPECT_NE(game.Stderr().find("mission name refused: it leads outside the game's folder"), std::string::npos)
            << game.Stderr();
    }
    {
        // The 64 MB arena cannot be had, as under "ulimit -v 60000" (the
        // sanitizers' allocator refuses it instead: their shadow needs more).
#ifdef SK_SANITIZE
        const char* asan = getenv("ASAN_OPTIONS");
        GameProcess game(kMission, dir_,
                         {std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                          ":max_allocation_size_mb=48:allocator_may_return_null=1"});
#else
        GameProcess game(kMission, dir_, {}, "", 60000);
#endif
        EXPECT_EQ(game.WaitExit(kStart), 1) << game.Stderr();
        EXPECT_NE(game.Stderr().find("out of memory: the Lua arena could not be reserved"), std::string::npos)
            << game.Stderr();
    }
    {
        GameProcess game({"+norender", "tst1", "x \"y"}, dir_);
        EXPECT_EQ(game.WaitExit(kStart), 2) << game.Stderr();
        EXPECT_NE(game.Stderr().find("cannot start: argument 3 ('x \"y') refused: a double quote cannot pass"),
                  std::string::npos)
            << game.Stderr();
    }
}

// A resolution no display holds is clamped before any window or back buffer is made.
TEST_F(HostileRunTest, AResolutionBeyondEveryDisplayIsClamped) {
    WriteMission("function ScriptPostLoad() print('post load') end\n");
    GameProcess game({"+win", "+nosound", "+fixedrate", "30", "+resolution", "2147483647", "2147483647", "tst1"}, dir_,
                     {"SK_LOG_LEVEL=1"});
    ASSERT_TRUE(game.WaitFor("post load", kStart)) << game.Stderr();
    EXPECT_LT(game.PeakRssKb(), 1024 * 1024) << "a back buffer beyond the display";
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kClose), 0) << game.Stderr();
}

// Runtime folders: a shared one keeps its mode; folders others own are never used.
class RuntimeFolderTest : public HostileRunTest {
protected:
    static mode_t ModeOf(const std::string& path) {
        struct stat st;
        return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
    }
    // A folder owned by another user.
    void Squat(const std::string& path) {
        ASSERT_EQ(mkdir(path.c_str(), 0777), 0) << path;
        ASSERT_EQ(chmod(path.c_str(), 0777), 0) << path;
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0) << path;
    }
};

TEST_F(RuntimeFolderTest, ASharedRuntimeFolderKeepsItsMode) {
    const std::string shared = dir_ + "/shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    WriteMission("function ScriptPostLoad() print('post load') end\n");
    GameProcess game(kMission, shared, {"SK_LOG_LEVEL=1"}, dir_);
    ASSERT_TRUE(game.WaitFor("post load", kStart)) << game.Stderr();
    EXPECT_EQ(ModeOf(shared), 01777u);
    EXPECT_EQ(ModeOf(shared + "/skirmora2"), 0700u);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kClose), 0) << game.Stderr();
}

TEST_F(RuntimeFolderTest, RecordsOfAKilledProcessAreSwept) {
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string folder = dir_ + "/skirmora2";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string stem = folder + "/w" + std::to_string(dead);
    const std::vector<std::string> left = {stem + "-1.win", stem + "-1.sock", stem + "-3.sock",
                                           folder + "/.w" + std::to_string(dead) + "-2.tmp"};
    for (const std::string& f : left) std::ofstream(f) << "skirmora2-window 1\n";
    const std::string other = folder + "/notes.txt";
    std::ofstream(other) << "kept";
    WriteMission("function ScriptPostLoad() print('post load') end\n");
    GameProcess game(kMission, dir_, {"SK_LOG_LEVEL=1"});
    ASSERT_TRUE(game.WaitFor("post load", kStart)) << game.Stderr();
    for (const std::string& f : left) EXPECT_EQ(access(f.c_str(), F_OK), -1) << f;
    EXPECT_EQ(access(other.c_str(), F_OK), 0);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kClose), 0) << game.Stderr();
}

TEST_F(RuntimeFolderTest, SquattedFoldersGiveThePrivateFallbackOrAClearFailure) {
    if (geteuid() != 0) GTEST_SKIP() << "needs to give folders to another user";
    const std::string xdg = dir_ + "/xdg", temp = dir_ + "/tmp", home = dir_ + "/home";
    for (const std::string& d : {xdg, temp, home}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
    Squat(xdg + "/skirmora2");
    ASSERT_EQ(symlink(home.c_str(), (temp + "/skirmora2-0").c_str()), 0);
    WriteMission("function ScriptPostLoad() print('post load') end\n");
    {
        GameProcess game(kMission, xdg, {"SK_LOG_LEVEL=1", "TMPDIR=" + temp, "HOME=" + home}, dir_);
        ASSERT_TRUE(game.WaitFor("post load", kStart)) << game.Stderr();
        EXPECT_EQ(ModeOf(home + "/.skirmora2"), 0700u);
        EXPECT_EQ(ModeOf(xdg + "/skirmora2"), 0777u);
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(kClose), 0) << game.Stderr();
    }
    // Every folder taken, and no temporary folder can be made: a clear refusal.
    Squat(home + "/.skirmora2.taken");
    ASSERT_EQ(rename((home + "/.skirmora2.taken").c_str(), (home + "/.skirmora2x").c_str()), 0);
    const std::string cmd = "rm -rf '" + home + "/.skirmora2' && mv '" + home + "/.skirmora2x' '" + home + "/.skirmora2'";
    ASSERT_EQ(system(cmd.c_str()), 0);
    GameProcess game(kMission, xdg, {"TMPDIR=" + dir_ + "/none", "HOME=" + home}, dir_);
    EXPECT_NE(game.WaitExit(kStart), 0);
    EXPECT_NE(game.Stderr().find("no usable runtime folder"), std::string::npos) << game.Stderr();
}

}  // namespace
