// The game executable on the sample mission, headless: every animation bank
// the sample level descriptions build ("animation" directives) loads its
// skeleton and its animations, each named in one log line, and no bank is
// refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// The banks of the `animation "file" "bank" ...` lines of the sample level descriptions.
std::set<std::string> SampleBanks() {
    // A set, since several levels may build the same bank and one check for each name is enough.
    std::set<std::string> banks;
    // The names come from the text descriptions in the source tree, not from the game's log, so a
    // bank the game passes over in silence is still expected.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SK_SOURCE_DIR) + "/data/_lvl_pc")) {
        const std::string name = entry.path().filename().string();
        // The length test comes first because size() - 8 would wrap around for a shorter name.
        // "tst1.lvl.txt" has 12 characters and is compared from position 4.
        if (name.size() < 8 || name.compare(name.size() - 8, 8, ".lvl.txt") != 0) continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            // rfind with position 0 matches only at the start of the line, so an indented
            // directive is not counted.
            if (line.rfind("animation ", 0) != 0) continue;
            std::istringstream words(line.substr(10));
            std::string source, bank;
            words >> source >> bank;
            // Takes off the quotes: a five-character word "abc" with its quotes gives substr(1,
            // 3). A line without a second word leaves the bank empty and is skipped.
            if (bank.size() >= 2 && bank.front() == '"') banks.insert(bank.substr(1, bank.size() - 2));
        }
    }
    return banks;
}

TEST(SampleAnimationBanksProcess, EverySampleBankLoadsItsJointsAndAnimations) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    const std::set<std::string> banks = SampleBanks();
    // With no names the loop below would check nothing and the test would pass.
    ASSERT_FALSE(banks.empty());
    char dir[] = "/tmp/sk-banks-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tst1"}, dir, {"SK_LOG_LEVEL=1"},
                         std::string(SK_BINARY_DIR));
        // The log is copied once, right after this wait, so the bank lines must have been written
        // before the post-load script runs.
        ASSERT_TRUE(game.WaitFor("ScriptPostLoad", 120s)) << game.Stderr();
        const std::string log = game.Stderr();
        for (const std::string& bank : banks) {
            for (const char* part : {" joints", " animations"}) {
                // The colon ends the name, so bank "abc" does not match the line of a bank "abcd".
                const std::string line = "animation bank " + bank + ": ";
                const size_t at = log.find(line);
                ASSERT_NE(at, std::string::npos) << bank << "\n" << log;
                bool found = false;
                // Joints and animations may be reported on different lines of the same bank, so
                // each line that names the bank is tried until one holds the part.
                for (size_t p = at; p != std::string::npos && !found; p = log.find(line, p + 1)) {
                    // If the last line has no newline yet, end is npos and substr stops at the end
                    // of the log.
                    const size_t end = log.find('\n', p);
                    found = log.substr(p, end - p).find(part) != std::string::npos;
                }
                EXPECT_TRUE(found) << bank << part << "\n" << log;
            }
        }
        EXPECT_EQ(log.find("[WARNING]|animation bank"), std::string::npos) << log;
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    const std::string cmd = std::string("rm -rf '") + dir + "'";
    (void)std::system(cmd.c_str());
}

}  // namespace
