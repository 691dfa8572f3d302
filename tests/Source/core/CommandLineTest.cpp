// Command-line splitting and option application.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "support/CapturedLog.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/control/InputDevices.h"
#include "Source/control/SurroundOption.h"
#include "Source/core/CommandLine.h"
#include "Source/core/Mission.h"
#include "Source/net/AdminCommands.h"
#include "Source/core/StartupOptions.h"
#include "Source/gamesound/GameSoundLevelServices.h"
#include "Source/core/ProfileServices.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerSlots.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetSettings.h"
#include "Source/net/NetSocket.h"
#include "Source/net/NetTickLoop.h"
#include "Source/objects/DamageServices.h"
#include "Source/objects/SpawnManager.h"
#include "Source/objects/Team.h"
#include "Source/shell/NetGameSettingsServices.h"
#include "base/NameHash.h"

namespace {

// Checks the path of a command line from text to settings: CommandLineTokenize cuts it into
// arguments, CommandLineJoin builds a line that cuts back into the same ones, and CommandLineSplit
// applies the options. The tokenizer keeps its result in shared storage that CommandLineArgument
// reads, so Split copies the arguments out before another line replaces them. Applied options land
// in process-wide settings of many modules, which CommandLineApplyTest resets around each of its
// tests.
std::vector<std::string> Split(const char* line) {
    const int n = CommandLineTokenize(line);
    std::vector<std::string> out;
    // Slot 0 is an empty string and counts toward n, so the real arguments are 1 to n - 1: two
    // words give n = 3.
    EXPECT_STREQ(CommandLineArgument(0), "");
    for (int i = 1; i < n; ++i) out.push_back(CommandLineArgument(i));
    return out;
}

using Args = std::vector<std::string>;

TEST(CommandLineSplit, Table) {
    struct Case {
        const char* line;
        Args args;
    };
    // Blanks and commas both separate, and a run of them yields no empty argument. A closing quote
    // ends its argument even without a separator, so a quoted ab followed by cd gives two. Inside
    // quotes a backslash and the quote after it become two underscores, which keeps the text's
    // length. A pair of quotes with nothing between them does give an empty argument.
    const Case cases[] = {
        {"", {}},
        {"  ,, ", {}},
        {"+win -nosound /lan", {"+win", "-nosound", "/lan"}},
        {"a,b , c", {"a", "b", "c"}},
        {"\"two words\" next", {"two words", "next"}},
        {"\"say \\\"hi\\\" there\" x", {"say __hi__ there", "x"}},
        {"\"unterminated quote", {"unterminated quote"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"\"\" x", {"", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Split(c.line), c.args);
    }
}

TEST(CommandLineSplit, KeepsAtMost255ArgumentsAnd2047Characters) {
    std::string line;
    for (int i = 0; i < 300; ++i) line += "a" + std::to_string(i) + " ";
    // Of the 300 arguments 255 are kept, and the empty slot 0 makes 256. Names start at a0, so the
    // last one kept, at index 255, is a254.
    EXPECT_EQ(CommandLineTokenize(line.c_str()), 256);
    EXPECT_STREQ(CommandLineArgument(255), "a254");
    // An index past the last argument reads as an empty string, which lets callers look ahead
    // without a bounds check.
    EXPECT_STREQ(CommandLineArgument(256), "");

    std::string longArg(3000, 'x');
    EXPECT_EQ(CommandLineTokenize(longArg.c_str()), 2);
    EXPECT_EQ(std::string(CommandLineArgument(1)).size(), 2047u);
}

TEST(CommandLineSplit, ACutLineIsReportedOnce) {
    struct Case {
        std::string line;
        const char* reported;   // null: nothing cut
    };
    // The 300 short arguments take 10 * 3 + 90 * 4 + 200 * 5 = 1390 characters with their blanks,
    // below 2047, so the argument limit is the one that cuts. The string of 255 sits exactly on
    // that limit and must not be reported.
    std::string many, exact;
    for (int i = 0; i < 300; ++i) many += "a" + std::to_string(i) + " ";
    for (int i = 0; i < 255; ++i) exact += "a" + std::to_string(i) + " ";
    const Case cases[] = {
        {many, "command line cut at 255 arguments"},
        {std::string(2047, 'x'), nullptr},
        {std::string(2048, 'x'), "command line cut at 2047 characters"},
        {exact, nullptr},
        {"+win tst1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 20));
        CapturedLog log;
        CommandLineTokenize(c.line.c_str());
        EXPECT_EQ(ReportCommandLineCut(), c.reported != nullptr);
        if (c.reported != nullptr) {
            EXPECT_TRUE(log.Contains(c.reported)) << log.All();
        }
    }
}

// The entry's join: what splitting gives back is what the process was given,
// or the argument that cannot pass is refused by number.
TEST(CommandLineJoin, ArgumentsComeBackUnchangedOrAreRefused) {
    struct Case {
        Args argv;
        const char* refused;   // null: joined
    };
    // An element with a blank or comma needs quotes to survive splitting, and a backslash at its
    // end would then merge with the closing quote, hence the refusal. Without blanks or commas a
    // backslash passes unchanged. The escape in the sixth case is a real tab character, which must
    // come back inside its argument.
    const Case cases[] = {
        {{"+win", "+resolution", "1024", "768", "tst1"}, nullptr},
        {{"+gamename", "My server, east", "tst1"}, nullptr},
        {{"+gamename", "a,b", "tst1"}, nullptr},
        {{"MISSION\\x", "back\\slash"}, nullptr},
        {{"", "tst1", ""}, nullptr},
        {{"tab\there"}, nullptr},
        {{"tst1", "x \"y"}, "argument 2 ('x \"y') refused: a double quote cannot pass the command line"},
        {{"\"quoted\""}, "argument 1 ('\"quoted\"') refused"},
        {{"ends in\\"}, "argument 1 ('ends in\\') refused: an argument with blanks or commas cannot end in '\\'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.empty() ? "" : c.argv.back());
        std::vector<const char*> argv;
        for (const std::string& a : c.argv) argv.push_back(a.c_str());
        std::string line, problem;
        const bool joined = CommandLineJoin(static_cast<int>(argv.size()), argv.data(), line, problem);
        EXPECT_EQ(joined, c.refused == nullptr) << problem;
        if (!joined) {
            // rfind from position 0 tests for a prefix, so a case may give just the start of the
            // message.
            EXPECT_EQ(problem.rfind(c.refused, 0), 0u) << problem;
            // A refusal leaves no half-built line that a caller could go on to split.
            EXPECT_TRUE(line.empty());
            continue;
        }
        // Joining drops empty elements, so the case with an empty string on either side of tst1
        // comes back as tst1 alone.
        Args expected;
        for (const std::string& a : c.argv)
            if (!a.empty()) expected.push_back(a);
        EXPECT_EQ(Split(line.c_str()), expected) << line;
    }
}

// Gives each test the same starting settings. A setting that a new option writes needs its reset
// in SetUp too, or one test's line changes what the next one sees.
class CommandLineApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_startupOptions = StartupOptions{};
        SetMissionName(nullptr);
        ClearAutoNetMissions();
        SetAutoNetModeText(nullptr);
        ResetNetSettings();
        ResetNetGameSettings();
        SetProfileSkillSetting(2);
        SetProfileTeamSetting(1);
        SpawnManager::SetNoBotSpawn(false);
        AIDifficulty::SetBalanceEnabled(true);
        SetSessionFriendlyFire(true);
        SetReinforcementDivisor(1.0f);
        SetPreGameTime(45);
        SetNoCountdown(false);
        SetNetWaitForLateMoves(false);
        NetSetTickRate(20, 1);
        NetSetBasePort(kNetDefaultBasePort);
        // Applying a line also takes passwords from these two variables, so values in the
        // environment of whoever runs the tests would otherwise reach the settings.
        unsetenv("SKIRMORA2_ADMINPW");
        unsetenv("SKIRMORA2_PASSWORD");
    }
    // Resets once more afterwards, so other suites in the same process do not inherit the last
    // line's settings.
    void TearDown() override { SetUp(); }
    // Applies a line; its standard-error text.
    std::string Apply(const char* line) {
        // GoogleTest allows one stderr capture at a time, so Apply must not be called while
        // another capture is open.
        testing::internal::CaptureStderr();
        CommandLineSplit(line);
        return testing::internal::GetCapturedStderr();
    }
};

TEST_F(CommandLineApplyTest, PrefixesAndCaseSelectTheSameOption) {
    for (const char* line : {"+win", "-win", "/win", "/WIN", "+Win"}) {
        SCOPED_TRACE(line);
        // Cleared for each spelling, or the first one's result would let the remaining spellings
        // pass unread.
        g_startupOptions = StartupOptions{};
        CommandLineSplit(line);
        EXPECT_TRUE(g_startupOptions.windowed);
        EXPECT_STREQ(GetMissionName(), "");
    }
}

TEST_F(CommandLineApplyTest, OptionsWithArguments) {
    EXPECT_FALSE(g_startupOptions.noFocusPause);
    CommandLineSplit("+resolution 1024 768 -FIXEDRATE 29.5 +norender /nosound +nowait +nofocuspause mymission");
    EXPECT_EQ(g_startupOptions.windowWidth, 1024);
    EXPECT_EQ(g_startupOptions.windowHeight, 768);
    EXPECT_FLOAT_EQ(g_startupOptions.fixedFrameRate, 29.5f);
    EXPECT_TRUE(g_startupOptions.headless);
    EXPECT_TRUE(g_startupOptions.moviesOff);
    EXPECT_TRUE(g_startupOptions.soundOff);
    EXPECT_TRUE(g_startupOptions.noPresentPause);
    EXPECT_TRUE(g_startupOptions.noFocusPause);
    EXPECT_STREQ(GetMissionName(), "mymission");
    EXPECT_TRUE(g_startupOptions.missionFromCommandLine);
    EXPECT_EQ(NetGetBasePort(), kNetDefaultBasePort);
    // 1 and 65535 are the ends of the accepted range; 0 and 65536 are refused in the test of wrong
    // arguments.
    for (const char* port : {"4100", "1", "65535"}) {
        CommandLineSplit((std::string("/gameport ") + port + " m2").c_str());
        EXPECT_EQ(NetGetBasePort(), std::atoi(port));
        EXPECT_STREQ(GetMissionName(), "m2") << "the number is the option's";
    }
}

TEST_F(CommandLineApplyTest, NumbersBeyondInt32AreHeldAndRatesThatAreNotFiniteReadAsMeasured) {
    // Both numbers lie outside the range of int32, -2147483648 to 2147483647, and stop at its
    // nearest end instead of wrapping.
    CommandLineSplit("+resolution 99999999999 -99999999999");
    EXPECT_EQ(g_startupOptions.windowWidth, INT32_MAX);
    EXPECT_EQ(g_startupOptions.windowHeight, INT32_MIN);
    // 1e40 is finite as a double but beyond the largest float, about 3.4e38, so it has to be
    // treated like the infinities.
    for (const char* rate : {"nan", "inf", "-inf", "1e40"}) {
        SCOPED_TRACE(rate);
        g_startupOptions = StartupOptions{};
        CommandLineSplit((std::string("+fixedrate ") + rate).c_str());
        EXPECT_EQ(g_startupOptions.fixedFrameRate, 0.0f);
    }
}

TEST_F(CommandLineApplyTest, ArgumentsPastTheEndReadAsZero) {
    CommandLineSplit("+resolution 640");
    EXPECT_EQ(g_startupOptions.windowWidth, 640);
    EXPECT_EQ(g_startupOptions.windowHeight, 0);
    CommandLineSplit("+fixedrate");
    EXPECT_EQ(g_startupOptions.fixedFrameRate, 0.0f);
    // The word is consumed as the option's argument even though it is no number, so it must not
    // turn up as the mission name checked below.
    CommandLineSplit("+fixedrate abc");
    EXPECT_EQ(g_startupOptions.fixedFrameRate, 0.0f);
    EXPECT_STREQ(GetMissionName(), "");
}

TEST_F(CommandLineApplyTest, UnknownOptionsConsumeNothingKnownOnesTheirArguments) {
    // "+unknownopt" is skipped; "+gamename" consumes its text, so only "m1" names the mission.
    CommandLineSplit("+unknownopt +gamename \"My Server\" m1");
    EXPECT_STREQ(GetMissionName(), "m1");
    SetMissionName(nullptr);
    CommandLineSplit("+unknownopt m2");
    EXPECT_STREQ(GetMissionName(), "m2");
}

// Options known only by their name hash, spelled here by texts of the same
// hash: the keyboard LCD stays closed, the music bus goes unused at the next
// level load, the surround option is off; none consumes an argument.
TEST_F(CommandLineApplyTest, HashOnlyOptionsReachTheLcdTheMusicAndTheSurroundOption) {
    // Stops the build if a spelling no longer hashes to its option; the line below would otherwise
    // apply unknown options.
    static_assert(HashName("ru2wa0u") == 0xC01E4E25u && HashName("r3gzfi0") == 0x31694A02u &&
                  HashName("t7ega2o") == 0x3C3F5C38u);
    ASSERT_TRUE(GetSurroundOption());
    // Empty error text shows that all three were recognised, since an unknown option prints a
    // line.
    EXPECT_EQ(Apply("+ru2wa0u +r3gzfi0 /T7EGA2O m1"), "");
    EXPECT_TRUE(IsKeyboardLcdDisabled());
    EXPECT_EQ(GetKeyboardLcd(0), nullptr);
    EXPECT_FALSE(GetSurroundOption());
    EXPECT_STREQ(GetMissionName(), "m1");
    // The fixture does not reset these settings, so the test puts them back itself.
    SetKeyboardLcdDisabled(false);
    SetSurroundOption(true);
    InitSoundVolumes();   // the level load takes the music mute
}

TEST_F(CommandLineApplyTest, AutonetRotationEntries) {
    // The first word after the option is the mode, and the rest of the line is the rotation.
    // abc1a_con takes the two numbers behind it. The 0 after xyz2 is followed by a word, not a
    // second number, so it becomes an entry of its own, which makes four.
    CommandLineSplit("/autonet dedicated_mode abc1a_con 3 4 xyz2 0 last");
    EXPECT_TRUE(g_startupOptions.autoNet);
    EXPECT_STREQ(g_startupOptions.autoNetMode, "dedicated_mode");
    EXPECT_TRUE(IsAutoNetEnabled());
    EXPECT_STREQ(GetAutoNetScript(), "dedicated_mode");
    // The rotation used up every word, so none is left to name the mission.
    EXPECT_STREQ(GetMissionName(), "");
    ASSERT_EQ(GetAutoNetMissionCount(), 4);
    struct Entry {
        const char* name;
        int first, second;
    };
    const Entry expected[] = {{"abc1a_con", 3, 4}, {"xyz2", 0, 0}, {"0", 0, 0}, {"last", 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const char* name;
        int32_t a, b;
        ASSERT_TRUE(GetAutoNetMission(i, &name, &a, &b));
        EXPECT_STREQ(name, expected[i].name);
        EXPECT_EQ(a, expected[i].first);
        EXPECT_EQ(b, expected[i].second);
    }
}

TEST_F(CommandLineApplyTest, JoinOptionsSetCommandLineModeOneUnlessTwo) {
    CommandLineSplit("+connect 10.0.0.1");
    EXPECT_EQ(g_startupOptions.commandLineMode, 1);
    g_startupOptions = StartupOptions{};
    // A mode of 2 set beforehand has to survive a join option, which would otherwise write 1.
    g_startupOptions.commandLineMode = 2;
    CommandLineSplit("+name Player");
    EXPECT_EQ(g_startupOptions.commandLineMode, 2);
}

// Every option writes its owner's setting.
TEST_F(CommandLineApplyTest, OptionsWriteTheSessionsTheProfilesAndTheRulesSettings) {
    // Everything goes in one line, so an option that consumed one argument too many or too few
    // would upset those after it.
    const std::string err = Apply(
        "+gamename \"My Server\" +connect 10.0.0.7 +name Ann -lan /difficulty 3 +heroes 1 +hrplayer 2 +hrrespawn 3 "
        "+hrteam 4 +hrunlock 5 +hrunlockvalue 40 +playercount 8 +playerlimit 32 +pregametime 0 +randomize "
        "+spawn 1 +voicemode 2 +skill 7 +Team 2 +noai +DisableAIAutoBalance +noteamdamage +throttle 12 +safemode");
    EXPECT_EQ(err, "");
    const NetSettings& net = GetNetSettings();
    EXPECT_STREQ(net.gameName, "My Server");
    EXPECT_STREQ(net.connectAddress, "10.0.0.7");
    EXPECT_STREQ(net.loginName, "Ann");
    EXPECT_TRUE(net.lanMode);
    EXPECT_EQ(net.difficulty, 3);
    EXPECT_TRUE(net.heroes);
    // Each hero option is written twice, to the session's settings and to the game rules, and the
    // two copies have to agree.
    struct Rule {
        int32_t session;
        NetGameSetting rule;
        int32_t value;
    } rules[] = {{net.heroPlayer, NetGameSetting::HeroPlayer, 2},   {net.heroRespawn, NetGameSetting::HeroRespawn, 3},
                 {net.heroTeam, NetGameSetting::HeroTeam, 4},       {net.heroUnlock, NetGameSetting::HeroUnlock, 5},
                 {net.heroUnlockValue, NetGameSetting::HeroUnlockValue, 40}};
    for (const Rule& r : rules) {
        EXPECT_EQ(r.session, r.value);
        EXPECT_EQ(GetNetGameSetting(r.rule), r.value);
    }
    EXPECT_EQ(net.playerCount, 8);
    EXPECT_EQ(net.playerLimit, 32);
    EXPECT_EQ(GetPreGameTime(), 0);
    EXPECT_TRUE(net.randomizeRotation);
    EXPECT_EQ(net.spawn, 1);
    EXPECT_EQ(net.voiceMode, 2);
    // Set by +throttle, whose name differs from the field's.
    EXPECT_EQ(net.localBandwidth, 12);
    EXPECT_EQ(GetProfileSkillSetting(), 3) << "clamped to 1..3";
    EXPECT_EQ(GetProfileTeamSetting(), 2);
    // Set by +noai; +noteamdamage likewise appears below as friendly fire turned off.
    EXPECT_TRUE(SpawnManager::IsNoBotSpawn());
    EXPECT_FALSE(AIDifficulty::IsBalanceEnabled());
    EXPECT_FALSE(IsSessionFriendlyFireOn());
    EXPECT_TRUE(g_startupOptions.safeStartup);
    EXPECT_TRUE(g_startupOptions.moviesOff);
    EXPECT_EQ(g_startupOptions.commandLineMode, 1) << "connect and name join";
}

// A wrong argument or option gets one clear line; the run goes on with 0 or "" or the default.
TEST_F(CommandLineApplyTest, WrongArgumentsAndUnknownOptionsGetALineAndTheRunGoesOn) {
    // The whole error text is compared, newline included, so an extra line fails as well. The
    // control character in the third case must be printed as a question mark.
    struct Case {
        const char* line;
        const char* said;   // the standard-error line
    } cases[] = {
        {"+bots x", "skirmora2: option +bots: 'x' is not a number\n"},
        {"+bogus", "skirmora2: unknown option '+bogus' ignored\n"},
        {"-Foo\x01 m1", "skirmora2: unknown option '-Foo?' ignored\n"},
        {"+gamename", "skirmora2: option +gamename: no argument, \"\" taken\n"},
        {"+difficulty", "skirmora2: option +difficulty: no number, 0 taken\n"},
        {"+tps 0", "skirmora2: option +tps: 0 is not a tick rate, 20 kept\n"},
        {"+gameport 0", "skirmora2: option +gameport: 0 is not a port, 3658 kept\n"},
        {"+gameport 65536", "skirmora2: option +gameport: 65536 is not a port, 3658 kept\n"},
        {"+gameport -4100", "skirmora2: option +gameport: -4100 is not a port, 3658 kept\n"},
        {"+fixedrate nan", "skirmora2: option +fixedrate: 'nan' is not a finite number\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Apply(c.line), c.said);
    }
    // Settings are not reset between the cases, so these checks see what the whole series left
    // behind: refused values changed neither the tick rate nor the port.
    EXPECT_EQ(GetNetTicksPerSecond(), 20);
    EXPECT_EQ(NetGetBasePort(), kNetDefaultBasePort);
    EXPECT_STREQ(GetMissionName(), "m1") << "an unknown option consumes nothing";
    EXPECT_EQ(GetNetSettings().difficulty, 0);
}

// Passwords come from the line or the environment and never reach a log or stderr.
TEST_F(CommandLineApplyTest, PasswordsAreKeptButNeverShown) {
    // Created before the first password is set, so it covers those from the environment as well as
    // those from the line.
    CapturedLog log;
    setenv("SKIRMORA2_ADMINPW", "envadmin", 1);
    setenv("SKIRMORA2_PASSWORD", "envjoin", 1);
    // The line holds no password option, yet both variables are taken: they are read whatever the
    // options are.
    EXPECT_EQ(Apply("+unknownopt"), "skirmora2: unknown option '+unknownopt' ignored\n");
    EXPECT_TRUE(AdminPasswordMatches("envadmin"));
    EXPECT_STREQ(GetNetSettings().joinPassword, "envjoin");
    EXPECT_EQ(GetNetSettings().joinPasswordCheck[0], Crc32Block("envjoin", 7, 0));
    const std::string err = Apply("+adminpw a-very-long-admin-secret +password s3cret");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(AdminPasswordMatches("a-very-long-adm")) << "15 characters kept";
    // One character short of the 15 kept must fail, so the comparison covers the full kept length
    // and not just a prefix.
    EXPECT_FALSE(AdminPasswordMatches("a-very-long-ad"));
    // The option replaces the password taken from the environment; the old one stops matching.
    EXPECT_FALSE(AdminPasswordMatches("envadmin"));
    EXPECT_STREQ(GetNetSettings().joinPassword, "s3cret");
    EXPECT_EQ(GetNetSettings().joinPasswordCheck[0], Crc32Block("s3cret", 6, 0));
    EXPECT_EQ(GetNetSettings().joinPasswordCheck[1], GetNetSettings().joinPasswordCheck[0]);
    Apply("+password \"\"");
    EXPECT_EQ(GetNetSettings().joinPasswordCheck[0], 0u);
    EXPECT_FALSE(log.Contains("s3cret"));
    EXPECT_FALSE(log.Contains("envjoin"));
    // The join password is spelled with a digit and cannot match this word, so the check covers
    // the end of the admin password, which lies past the 15 characters kept.
    EXPECT_FALSE(log.Contains("secret"));
}

}  // namespace
