// The game executable on the sample mission, headless: the mission start
// builds the soldier animation tables from the sample banks and logs each
// bank's parts and the animator pool.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// The counts of a bank's line "soldier animation bank <i> (<skeleton>, <weapons>): <n> of 328 parts, <m> own".
bool BankLine(const std::string& log, const std::string& head, int* parts, int* own) {
    const size_t at = log.find(head);
    if (at == std::string::npos) return false;
    return std::sscanf(log.c_str() + at + head.size(), "%d of 328 parts, %d own", parts, own) == 2;
}

TEST(SoldierAnimationTablesProcess, TheSampleMissionResolvesTheRifleBankAndThePistolFromIt) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-soldier-anim-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tst1"}, dir, {"SK_LOG_LEVEL=1"},
                         std::string(SK_BINARY_DIR));
        ASSERT_TRUE(game.WaitFor("soldier animators: 50", 120s)) << game.Stderr();
        const std::string log = game.Stderr();
        int parts = 0, own = 0;
        ASSERT_TRUE(BankLine(log, "soldier animation bank 0 (human, rifle): ", &parts, &own)) << log;
        EXPECT_GT(parts, 0);
        EXPECT_GT(own, 0);
        ASSERT_TRUE(BankLine(log, "soldier animation bank 3 (human, pistol): ", &parts, &own)) << log;
        EXPECT_GT(parts, 0);
        EXPECT_EQ(own, 0);
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
