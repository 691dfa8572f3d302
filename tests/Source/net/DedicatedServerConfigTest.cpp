// The dedicated server's configuration folder read as the main function reads
// it at start-up, with the start-up wait on a fake millisecond clock.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "support/CapturedLog.h"
#include "support/ReadTextFile.h"
#include "support/TempFolder.h"
#include "Source/net/AdminCommands.h"
#include "Source/net/DedicatedServerConfig.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSettings.h"
#include "Source/net/ServerBans.h"
#include "base/Log.h"

namespace {

// The fake clock stands still until FakeSleep adds the requested milliseconds, so a long wait
// costs no real time and its length can be checked exactly.
uint32_t s_ms = 0;
int s_sleeps = 0;
uint32_t FakeTick() { return s_ms; }
void FakeSleep(uint32_t ms) {
    s_ms += ms;
    ++s_sleeps;
}

class DedicatedServerConfigTest : public ::testing::Test {
protected:
    // One test also calls this by hand to start over midway. The clock starts at 5000 rather than
    // 0, so a wait measured from zero instead of as a difference would give a wrong figure.
    void SetUp() override {
        ResetAdminCommands();
        ResetNetSettings();
        ResetNetSessionFlow();
        ClearServerBans();
        s_ms = 5000;
        s_sleeps = 0;
        SetServerConfigSleep(FakeSleep, FakeTick);
    }
    // The settings, bans, tick rate and sleep hooks outlive the fixture object; without this the
    // next test in the process would start with this one's values.
    void TearDown() override {
        SetServerConfigSleep(nullptr, nullptr);
        SetServerConfigFolder("settings");
        NetSetTickRate(20, 1);   // a file's /tps changed it
        ResetAdminCommands();
        ResetNetSettings();
        ResetNetSessionFlow();
        ClearServerBans();
    }
    void Load(const std::string& options) {
        const std::string line = "skirmora2 /autonet dedicated " + options;
        LoadDedicatedServerConfig(line.c_str());
    }
    TempFolder dir_{"sk_servercfg"};
};

TEST_F(DedicatedServerConfigTest, WithNoConfigurationFileTheStartUpDoesNotWait) {
    Load("/configdir " + dir_.Path());
    EXPECT_EQ(s_sleeps, 0);
    EXPECT_EQ(GetServerConfigWaitMs(), 0u);
    EXPECT_STREQ(GetServerConfigFolder(), dir_.Path().c_str());
}

TEST_F(DedicatedServerConfigTest, TheSettingsRunAsALoggedInConsoleAndTheStatusCommandEndsTheWait) {
    CapturedLog log;
    // One text covers both line endings, empty lines, two commands on one line, and /adminpw
    // without an argument, whose reply is the row of stars checked at the end.
    dir_.Write("cfg dir/ServerSettings.cfg", "/gamename tstcfg\r\n/adminpw Secret\n\n/tps 30 /lan 1\r\n/adminpw\n/status\n");
    // The mode is set explicitly because that of a freshly written file depends on the umask, and
    // the check for the warning would then depend on it too.
    chmod((dir_.Path() + "/cfg dir/ServerSettings.cfg").c_str(), 0600);
    dir_.Write("cfg dir/ServerRotation.cfg", "/addmap tst1\n/addmap \"tst 2\"\n");
    // The folder name holds a blank, so the quotes must be honoured, and /other after the closing
    // quote must not be taken into the path.
    Load("/configdir \"" + dir_.Path() + "/cfg dir\" /other");
    EXPECT_EQ(s_sleeps, 0) << "the status command ran";
    EXPECT_STREQ(GetNetSettings().gameName, "tstcfg");
    EXPECT_STREQ(GetNetSessionName(), "tstcfg");
    EXPECT_TRUE(GetNetSettings().lanMode);
    EXPECT_TRUE(AdminPasswordMatches("secret"));
    EXPECT_FALSE(GetAdminConsoleLoggedIn()) << "the console is not left logged in";
    ASSERT_EQ(GetAutoNetMissionCount(), 2);
    const char* name = nullptr;
    GetAutoNetMission(1, &name, nullptr, nullptr);
    EXPECT_STREQ(name, "tst 2");
    EXPECT_FALSE(log.Contains("Secret"));
    EXPECT_FALSE(log.Contains("other users may read it")) << "the folder's files are the owner's alone";
    // Each reply line is logged with its file: the status, and the password only as stars.
    EXPECT_TRUE(log.Contains("server configuration: ServerSettings: Server name : tstcfg"));
    EXPECT_TRUE(log.Contains("server configuration: ServerSettings: ********"));
}

TEST_F(DedicatedServerConfigTest, APasswordFileOthersMayReadGetsOneWarning) {
    // Two password lines, the second in capitals, would give two warnings if they were counted by
    // line; the rotation file is just as readable but holds no password.
    dir_.Write("ServerSettings.cfg", "/adminpw tstpw\n/ADMINPW tstpw2\n/status\n");
    dir_.Write("ServerRotation.cfg", "/addmap tst1\n");
    chmod((dir_.Path() + "/ServerSettings.cfg").c_str(), 0644);
    chmod((dir_.Path() + "/ServerRotation.cfg").c_str(), 0644);
    CapturedLog log;
    Load("/configdir " + dir_.Path());
    const std::string all = log.All();
    int warnings = 0;
    for (size_t at = all.find("other users may read it"); at != std::string::npos;
         at = all.find("other users may read it", at + 1))
        ++warnings;
    EXPECT_EQ(warnings, 1) << "the settings file only, once";
    // "tstpw" is also the start of "tstpw2", so one search covers both passwords.
    EXPECT_FALSE(log.Contains("tstpw"));
}

TEST_F(DedicatedServerConfigTest, WithoutTheStatusCommandTheWaitRunsTwentySecondsAndAGameNameReadsNothing) {
    dir_.Write("ServerSettings.cfg", "/gamename tstwait\n");
    CapturedLog log;
    Load("/configdir " + dir_.Path());
    // 20000 ms in 200 sleeps makes 100 ms a sleep.
    EXPECT_EQ(s_sleeps, 200);
    EXPECT_EQ(GetServerConfigWaitMs(), 20000u);
    EXPECT_TRUE(log.Contains("server configuration: the start-up waited 20000 ms")) << "an admin sees the wait";
    EXPECT_STREQ(GetNetSettings().gameName, "tstwait");

    // Clears the name and the sleep count left by the first load, so the empty names and the zero
    // below belong to the later loads.
    SetUp();
    dir_.Write("ServerSettings.cfg", "/gamename other\n/status\n");
    Load("/gamename cmdline /configdir " + dir_.Path());
    EXPECT_STREQ(GetNetSettings().gameName, "") << "a game name on the command line: no configuration";
    LoadDedicatedServerConfig(("skirmora2 /configdir " + dir_.Path()).c_str());
    EXPECT_STREQ(GetNetSettings().gameName, "") << "no autonet: no configuration";
    EXPECT_EQ(s_sleeps, 0);
}

TEST_F(DedicatedServerConfigTest, ALongLineIsReadAsSeveralLines) {
    // The command's 11 characters and 1100 blanks put /lan 1 at offset 1111, so a cut anywhere
    // among the blanks leaves both commands whole.
    std::string longLine = "/gamename a";
    longLine += std::string(1100, ' ');
    longLine += "/lan 1\n/status\n";
    dir_.Write("ServerSettings.cfg", longLine);
    Load("/configdir " + dir_.Path());
    EXPECT_STREQ(GetNetSettings().gameName, "a");
    EXPECT_TRUE(GetNetSettings().lanMode) << "the rest of a long line runs as its own line";
}

// Bans persist: the reader takes the key field, a ban rewrites the whole file.
TEST_F(DedicatedServerConfigTest, BansAreReadFromTheFileAndEveryChangeRewritesIt) {
    // Only the first and last lines have a key of exactly 32 characters; the others have 3, 33 and
    // 0 and are skipped. The carriage return on the last line must not spoil it.
    dir_.Write("ServerBans.cfg",
               "old,0123456789abcdef0123456789abcdef,10.0.0.9:3659,1700000000\n"
               "short,key,line\n"
               "toolong,0123456789abcdef0123456789abcdef0,x,1\n"
               "e,,x,1\n"
               "second,fedcba9876543210fedcba9876543210,1.2.3.4:5,17\r\n");
    dir_.Write("ServerSettings.cfg", "/status\n");
    Load("/configdir " + dir_.Path());
    EXPECT_EQ(GetServerBanCount(), 2);
    EXPECT_TRUE(IsServerBanned("0123456789abcdef0123456789abcdef"));
    EXPECT_TRUE(IsServerBanned("fedcba9876543210fedcba9876543210"));
    EXPECT_FALSE(IsServerBanned("key"));

    // A comma would split the name into two fields, so it is dropped along with the control byte,
    // and the file gets badname.
    EXPECT_TRUE(AddServerBan("bad,na\x01me", "00000000000000000000000000000000", "127.0.0.1:3659"));
    // Name and address differ from the entry just added, so the key alone decides what counts as a
    // duplicate.
    EXPECT_FALSE(AddServerBan("again", "00000000000000000000000000000000", "x")) << "listed once";
    const std::string text = ReadTextFile(dir_.Path() + "/ServerBans.cfg");
    EXPECT_NE(text.find("old,0123456789abcdef0123456789abcdef,10.0.0.9:3659,1700000000\n"), std::string::npos);
    EXPECT_NE(text.find("\nbadname,00000000000000000000000000000000,127.0.0.1:3659,"), std::string::npos) << text;
    EXPECT_EQ(text.find(".tmp"), std::string::npos);
    EXPECT_TRUE(RemoveServerBan("0123456789abcdef0123456789abcdef"));
    // Empties the list in memory but not the file, so the next count comes from disk: two read,
    // one added and one removed leave two.
    ClearServerBans();
    ASSERT_TRUE(ReadServerBans());
    EXPECT_EQ(GetServerBanCount(), 2) << "what a restart reads back";
    EXPECT_FALSE(IsServerBanned("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(RemoveAllServerBans(), 2);
    EXPECT_EQ(ReadTextFile(dir_.Path() + "/ServerBans.cfg"), "");
}

}  // namespace
