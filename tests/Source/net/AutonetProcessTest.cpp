// The executable with the dedicated server's command line logs its autonet
// settings; a single-player mission opens no UDP socket.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// The limit for the game to start and log the awaited line, not a fixed delay.
constexpr std::chrono::milliseconds kStart{60000};

// Socket inodes of the process's descriptors.
std::set<std::string> SocketInodes(pid_t pid) {
    std::set<std::string> inodes;
    const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
    DIR* d = opendir(dir.c_str());
    // A process that has gone gives an empty set, which looks the same as one without sockets, so
    // callers first make sure the game is running.
    if (d == nullptr) return inodes;
    while (dirent* e = readdir(d)) {
        char target[256] = {};
        // readlink adds no terminator and returns the length, or -1 on failure, which becomes an
        // empty string below.
        const ssize_t n = readlink((dir + "/" + e->d_name).c_str(), target, sizeof target - 1);
        const std::string t(target, n > 0 ? static_cast<size_t>(n) : 0);
        // "socket:[12345]" has 14 characters: skipping 8 and taking 14 - 9 = 5 leaves "12345".
        if (t.rfind("socket:[", 0) == 0) inodes.insert(t.substr(8, t.size() - 9));
    }
    closedir(d);
    return inodes;
}

// How many of the inodes are UDP sockets.
int UdpSockets(const std::set<std::string>& inodes) {
    int count = 0;
    std::ifstream in("/proc/net/udp");
    std::string line;
    // The first line of the table holds the column titles.
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string f;
        // The inode is the tenth column, so after ten reads f holds it.
        for (int i = 0; i < 10 && fields >> f; ++i) {
        }
        if (inodes.count(f) != 0) ++count;
    }
    return count;
}

class AutonetProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it cannot be a string literal.
        char tmpl[] = "/tmp/sk-autonet-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        const std::string cmd = "rm -rf '" + dir_ + "'";
        (void)system(cmd.c_str());
    }
    std::string dir_;
};

TEST_F(AutonetProcessTest, TheDedicatedCommandLineFillsTheAutonetSettings) {
    GameProcess game({"+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", "tstlan", "/playercount", "2",
                      "tst1"},
                     dir_, {"SK_LOG_LEVEL=1"}, SK_BINARY_DIR);
    EXPECT_TRUE(game.WaitFor("autonet: mode 2, game \"tstlan\", 2 players, missions: tst1", kStart)) << game.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(10s), 0);
}

TEST_F(AutonetProcessTest, ASinglePlayerMissionOpensNoUdpSocket) {
    GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tst1"}, dir_, {"SK_LOG_LEVEL=1"}, SK_BINARY_DIR);
    // The sockets are counted only once the mission's scripts are loaded; a count taken earlier
    // would be zero whatever the mission opens later.
    ASSERT_TRUE(game.WaitFor("ScriptPostLoad", kStart)) << game.Stderr();
    EXPECT_EQ(UdpSockets(SocketInodes(game.Pid())), 0);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(10s), 0);
}

}  // namespace
