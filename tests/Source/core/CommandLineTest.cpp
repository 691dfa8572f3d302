// Command-line splitting and option application.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CapturedLog.h"
#include "Source/core/CommandLine.h"
#include "Source/core/Mission.h"
#include "Source/core/StartupOptions.h"
#include "Source/net/NetServices.h"

namespace {

std::vector<std::string> Split(const char* line) {
    const int n = CommandLineTokenize(line);
    std::vector<std::string> out;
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
    EXPECT_EQ(CommandLineTokenize(line.c_str()), 256);
    EXPECT_STREQ(CommandLineArgument(255), "a254");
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
            EXPECT_EQ(problem.rfind(c.refused, 0), 0u) << problem;
            EXPECT_TRUE(line.empty());
            continue;
        }
        Args expected;
        for (const std::string& a : c.argv)
            if (!a.empty()) expected.push_back(a);
        EXPECT_EQ(Split(line.c_str()), expected) << line;
    }
}

class CommandLineApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_startupOptions = StartupOptions{};
        SetMissionName(nullptr);
        ClearRotation();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(CommandLineApplyTest, PrefixesAndCaseSelectTheSameOption) {
    for (const char* line : {"+win", "-win", "/win", "/WIN", "+Win"}) {
        SCOPED_TRACE(line);
        g_startupOptions = StartupOptions{};
        CommandLineSplit(line);
        EXPECT_TRUE(g_startupOptions.windowed);
        EXPECT_STREQ(GetMissionName(), "");
    }
}

TEST_F(CommandLineApplyTest, OptionsWithArguments) {
    CommandLineSplit("+resolution 1024 768 -FIXEDRATE 29.5 +norender /nosound +nowait mymission");
    EXPECT_EQ(g_startupOptions.windowWidth, 1024);
    EXPECT_EQ(g_startupOptions.windowHeight, 768);
    EXPECT_FLOAT_EQ(g_startupOptions.fixedFrameRate, 29.5f);
    EXPECT_TRUE(g_startupOptions.headless);
    EXPECT_TRUE(g_startupOptions.moviesOff);
    EXPECT_TRUE(g_startupOptions.soundOff);
    EXPECT_TRUE(g_startupOptions.noPresentPause);
    EXPECT_STREQ(GetMissionName(), "mymission");
    EXPECT_TRUE(g_startupOptions.missionFromCommandLine);
}

TEST_F(CommandLineApplyTest, NumbersBeyondInt32AreHeldAndRatesThatAreNotFiniteReadAsMeasured) {
    CommandLineSplit("+resolution 99999999999 -99999999999");
    EXPECT_EQ(g_startupOptions.windowWidth, INT32_MAX);
    EXPECT_EQ(g_startupOptions.windowHeight, INT32_MIN);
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

TEST_F(CommandLineApplyTest, AutonetRotationEntries) {
    CommandLineSplit("/autonet dedicated_mode abc1a_con 3 4 xyz2 0 last");
    EXPECT_TRUE(g_startupOptions.autoNet);
    EXPECT_STREQ(g_startupOptions.autoNetMode, "dedicated_mode");
    EXPECT_STREQ(GetMissionName(), "");
    ASSERT_EQ(GetRotationEntryCount(), 4);
    struct Entry {
        const char* name;
        int first, second;
    };
    const Entry expected[] = {{"abc1a_con", 3, 4}, {"xyz2", 0, 0}, {"0", 0, 0}, {"last", 0, 0}};
    for (int i = 0; i < 4; ++i) {
        const char* name;
        int32_t a, b;
        ASSERT_TRUE(GetRotationEntry(i, &name, &a, &b));
        EXPECT_STREQ(name, expected[i].name);
        EXPECT_EQ(a, expected[i].first);
        EXPECT_EQ(b, expected[i].second);
    }
}

TEST_F(CommandLineApplyTest, JoinOptionsSetCommandLineModeOneUnlessTwo) {
    CommandLineSplit("+connect 10.0.0.1");
    EXPECT_EQ(g_startupOptions.commandLineMode, 1);
    g_startupOptions = StartupOptions{};
    g_startupOptions.commandLineMode = 2;
    CommandLineSplit("+name Player");
    EXPECT_EQ(g_startupOptions.commandLineMode, 2);
}

}  // namespace
