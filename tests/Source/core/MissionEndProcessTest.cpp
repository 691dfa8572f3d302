// The game executable as a dedicated server: it idles.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
