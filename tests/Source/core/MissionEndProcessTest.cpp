// The game executable on the end test mission "tstend": a timer gives team 2
// the victory; the score log gets one line, the log names the end, every
// character's statistics and the way back to the shell; SIGTERM ends the run
// with 0. A dedicated server idles.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// A working folder of its own holding a copy of the build's sample data.
class WorkFolder {
public:
    WorkFolder() {
        char dir[] = "/tmp/sk-end-XXXXXX";
        if (mkdtemp(dir) != nullptr) path_ = dir;
        std::error_code ignored;
        std::filesystem::copy(std::string(SK_BINARY_DIR) + "/data", path_ + "/data",
                              std::filesystem::copy_options::recursive, ignored);
    }
    ~WorkFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

bool HaveSampleData() {
    struct stat st;
    return stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/mission.lvl").c_str(), &st) == 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// User and system time of the process, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

TEST(MissionEndProcess, ATimersVictoryLogsOneScoreLineTheStatisticsAndReturnsToTheShell) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    WorkFolder work;
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "+nowait", "+logfinalscore", "tstend"}, work.Path(),
                         {"SK_LOG_LEVEL=1"}, work.Path());
        ASSERT_TRUE(game.WaitFor("no next mission: back to the shell", 180s)) << game.Stderr();
        const std::string log = game.Stderr();
        EXPECT_NE(log.find("tstend: team 2 wins"), std::string::npos) << log;
        EXPECT_NE(log.find("mission over: winner mask 0x00000004"), std::string::npos) << log;
        for (int i = 0; i < 5; ++i)
            EXPECT_NE(log.find("statistics of character " + std::to_string(i) + ": "), std::string::npos) << i << log;
        // One line: the date and time, the mission, its seconds, then per team four fields.
        const std::string scores = ReadFile(work.Path() + "/finalscore.log");
        ASSERT_EQ(std::count(scores.begin(), scores.end(), '\n'), 1) << scores;
        std::vector<std::string> fields;
        std::istringstream split(scores.substr(0, scores.size() - 1));
        for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
        ASSERT_EQ(fields.size(), 11u) << "[" << scores << "]";
        EXPECT_EQ(fields[0].size(), 17u) << scores;   // MM/DD/YY HH:MM:SS
        EXPECT_EQ(fields[1], "tstend");
        EXPECT_EQ(fields[2].size(), 5u) << scores;    // "   3s"
        EXPECT_EQ(fields[3], "L=Oru");
        EXPECT_EQ(fields[4].substr(0, 3), "2u@");
        EXPECT_EQ(fields[4].back(), 'P');
        EXPECT_EQ(fields[5], " -1r");
        EXPECT_EQ(fields[6].back(), 'p');
        EXPECT_EQ(fields[7], "W=Ulm");
        EXPECT_EQ(fields[8].substr(0, 3), "3u@");
        EXPECT_EQ(fields[8].back(), ' ');
        EXPECT_EQ(fields[9], " 25r");
        EXPECT_EQ(fields[10].back(), 'p');
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(30s), 0) << game.Stderr();
    }
}

TEST(MissionEndProcess, ADedicatedServerTakesUnderATenthOfACore) {
    if (!HaveSampleData()) GTEST_SKIP() << "no sample data built";
    WorkFolder work;
    GameProcess game({"+nosound", "/autonet", "dedicated", "/gamename", "x", "tst1"}, work.Path(), {"SK_LOG_LEVEL=1"},
                     work.Path());
    // Without a rotation the server waits in the front end; it has started once its fonts are made.
    ASSERT_TRUE(game.WaitFor("Font [gamefont_large]", 180s)) << game.Stderr();
    std::this_thread::sleep_for(5s);
    const long hz = sysconf(_SC_CLK_TCK);
    const long before = CpuTicks(game.Pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(10s);
    const long after = CpuTicks(game.Pid());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_GE(before, 0);
    const double share = static_cast<double>(after - before) / static_cast<double>(hz) / seconds;
    // The aim is a tenth of a core; under the sanitizers the display device's pixel work costs about twice
    // as much, so a sanitized build holds it to a fifth.
#if defined(__SANITIZE_ADDRESS__)
    constexpr double kMostShare = 0.20;
#else
    constexpr double kMostShare = 0.10;
#endif
    EXPECT_LT(share, kMostShare) << "a dedicated server took " << share * 100.0 << " % of a core";
    std::printf("a dedicated server took %.1f %% of a core\n", share * 100.0);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(30s), 0) << game.Stderr();
}

}  // namespace
