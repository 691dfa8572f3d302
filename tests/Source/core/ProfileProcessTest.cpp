// The game executable keeps the player's profile in its data folder: the first
// run of the sample shell makes and saves "Player", the next loads it; a run
// whose data folder is missing says so and goes on.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;
// Upper bound for each log wait and for each exit that must happen; only the check that the shell
// keeps running waits a shorter time.
constexpr std::chrono::milliseconds kDeadline{60000};

// Looks for the built shell level in the build tree. A tree without sample data makes the tests
// skip, not fail.
bool HaveSampleShell() {
    struct stat st;
    return stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/shell.lvl").c_str(), &st) == 0;
}

class ProfileProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's final name over the six X, so the template has to be a
        // writable array and not a pointer to a literal.
        char tmpl[] = "/tmp/sk-profile-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir_ + "'";
        (void)system(cmd.c_str());
    }
    std::string dir_;
};

}  // namespace

TEST_F(ProfileProcessTest, TheSampleShellSavesItsProfileOnceAndLoadsItOnTheNextRun) {
    if (!HaveSampleShell()) GTEST_SKIP() << "no sample data";
    const std::vector<std::string> args = {"+norender", "+nosound", "+fixedrate", "30"};
    const std::vector<std::string> env = {"SK_LOG_LEVEL=1", "XDG_DATA_HOME=" + dir_};
    // The expected line holds the full path, so seeing it also proves that the game took its
    // folder from XDG_DATA_HOME and not from the user's home.
    const std::string saved = "profile Player saved to " + dir_ + "/skirmora2/SaveGames/Player.profile";
    {
        GameProcess game(args, dir_, env, SK_BINARY_DIR);
        EXPECT_TRUE(game.WaitFor(saved.c_str(), kDeadline)) << game.Stderr();
        EXPECT_TRUE(game.WaitFor("campaign saved    true", kDeadline)) << game.Stderr();
        EXPECT_NE(game.Stderr().find("campaign: visit 1"), std::string::npos) << game.Stderr();
        // The game has to catch SIGTERM and leave by its normal way out: a process killed by the
        // signal would have no exit code 0.
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(kDeadline), 0) << game.Stderr();
    }
    struct stat st;
    ASSERT_EQ(stat((dir_ + "/skirmora2/SaveGames/Player.profile").c_str(), &st), 0);
    // Four checksum bytes and the 4352 bytes of the profile record make 4356.
    EXPECT_EQ(st.st_size, 4356);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Arguments, environment and folder are those of the first run, so what differs in this log
    // comes from the files that run left behind.
    GameProcess again(args, dir_, env, SK_BINARY_DIR);
    EXPECT_TRUE(again.WaitFor("profile Player loaded", kDeadline)) << again.Stderr();
    EXPECT_TRUE(again.WaitFor("campaign saved    true", kDeadline)) << again.Stderr();
    EXPECT_NE(again.Stderr().find("campaign: visit 2"), std::string::npos) << "the progress came back";
    again.Signal(SIGTERM);
    EXPECT_EQ(again.WaitExit(kDeadline), 0) << again.Stderr();
    // Searched after the exit, when the log can no longer grow. "campaign saved    true" does not
    // match, because "saved" is followed there by several blanks and not by " to".
    EXPECT_EQ(again.Stderr().find("saved to"), std::string::npos) << "a clean profile is not saved again";
    // The visit's save replaced the one it was loaded from.
    int campaigns = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_ + "/skirmora2/SaveGames"))
        campaigns += e.path().extension() == ".rote" ? 1 : 0;
    EXPECT_EQ(campaigns, 1);
}

TEST_F(ProfileProcessTest, WithoutADataFolderOneLineSaysNothingCanBeSavedAndTheShellRunsOn) {
    if (!HaveSampleShell()) GTEST_SKIP() << "no sample data";
    // Neither variable is given a value here, unlike XDG_DATA_HOME in the test above, so the game
    // finds no folder to save in.
    GameProcess game({"+norender", "+nosound", "+fixedrate", "30"}, dir_, {"SK_LOG_LEVEL=2", "XDG_DATA_HOME", "HOME"},
                     SK_BINARY_DIR);
    EXPECT_TRUE(game.WaitFor("nothing can be saved", kDeadline)) << game.Stderr();
    // The wait is meant to run out: -1 says the process was still alive after a second, and the 0
    // below comes only after the signal.
    EXPECT_EQ(game.WaitExit(1000ms), -1) << game.Stderr();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitExit(kDeadline), 0) << game.Stderr();
    const std::string err = game.Stderr();
    // The first and the last match are at the same position only if the text occurs once. That it
    // occurs at all was settled by the wait above.
    EXPECT_EQ(err.find("nothing can be saved"), err.rfind("nothing can be saved")) << "once: " << err;
}
