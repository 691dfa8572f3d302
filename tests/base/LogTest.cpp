#include "base/Log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Win32Files.h"

namespace {

std::mutex s_linesMutex;
std::vector<std::string> s_lines;

void Collect(const char* line) {
    std::lock_guard<std::mutex> lock(s_linesMutex);
    s_lines.emplace_back(line);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test runs in its own empty working directory with a freshly
// initialised log whose callback collects the lines.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/sk_logtest_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        PlatformFlushPathCache();
        s_lines.clear();
        LogSetSingleFileMode(true);
        LogInit();
        LogSetCallback(&Collect);
    }
    void TearDown() override {
        LogSetSingleFileMode(true);
        LogInit();
        std::filesystem::current_path(oldCwd_);
        PlatformFlushPathCache();
        std::filesystem::remove_all(dir_);
    }
    void Touch(const char* name) { std::ofstream(name) << "x"; }

    std::string dir_;
    std::filesystem::path oldCwd_;
};

TEST_F(LogTest, FileNameForms) {
    EXPECT_STREQ(LogGetFileName(), "Skirmo2.log");

    Touch("Skirmo2_0.log");
    Touch("Skirmo2_1.log");
    LogSetSingleFileMode(false);
    LogInit();
    EXPECT_STREQ(LogGetFileName(), "Skirmo2_2.log");

    // All ten taken: no name, and enabling the file slot creates nothing.
    for (int n = 2; n < 10; ++n) Touch(("Skirmo2_" + std::to_string(n) + ".log").c_str());
    LogInit();
    EXPECT_STREQ(LogGetFileName(), "");
    LogSetLevels(1u << 2, 0);
    SK_LOG(LOG_ERROR, "lost");
    EXPECT_FALSE(std::filesystem::exists("Skirmo2_.log"));
    EXPECT_FALSE(std::filesystem::exists("Skirmo2.log"));
}

TEST_F(LogTest, DefaultsAfterInit) {
    const int levels[6] = {1, 0, 6, 6, 3, 2};
    for (int slot = 0; slot < 6; ++slot) EXPECT_EQ(LogGetLevel(slot), levels[slot]) << slot;
    EXPECT_EQ(LogGetFormat(0), 0x4Eu);
    EXPECT_EQ(LogGetFormat(2), 0x1004Eu);
    EXPECT_EQ(LogGetFormat(4), 0x4Eu);
    // Silent by default: nothing reaches the callback or a file.
    SK_LOG(LOG_FATAL, "quiet");
    EXPECT_TRUE(s_lines.empty());
    EXPECT_FALSE(std::filesystem::exists("Skirmo2.log"));
}

TEST_F(LogTest, SingleLineLayouts) {
    LogSetLevels(1u << 3, 0);
    struct Case {
        uint32_t flags;
        const char* file;
        int line;
        int severity;
        const char* expected;
    } cases[] = {
        // Default layout: file padded to 16, "(%d) :" padded to 9, long name.
        {0x4E, "a.cpp", 12, LOG_WARNING, "a.cpp           (12) :   [WARNING]|msg 7\n"},
        // Longer texts are not cut.
        {0x4E, "a_very_long_name.cpp", 123456, LOG_BUG, "a_very_long_name.cpp(123456) :[BUG]|msg 7\n"},
        {0x41, "a.cpp", 1, LOG_ERROR, "[$]|msg 7\n"},
        {0x43, "a.cpp", 1, LOG_ERROR, "[ERROR]|msg 7\n"},
        {0x70, "a.cpp", 1, LOG_INFORM, "|TIME|DATE|msg 7\n"},
        {0x00, "a.cpp", 1, LOG_INFORM, "\n"},
    };
    for (const Case& c : cases) {
        s_lines.clear();
        LogSetFormat(3, c.flags);
        LogSetContext(c.severity, c.file, c.line, "DATE", "TIME");
        LogMessage("msg %d", 7);
        ASSERT_EQ(s_lines.size(), 1u) << c.flags;
        EXPECT_EQ(s_lines[0], c.expected) << std::hex << c.flags;
    }
}

TEST_F(LogTest, ContextResetAndOverlongLine) {
    LogSetLevels(1u << 3, 0);
    LogSetContext(LOG_ERROR, nullptr, 99, "d", "t");
    LogMessage("x");
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_EQ(s_lines[0], "[NULL]          (0) :    [ERROR]|x\n");

    // A line longer than its buffer is cut so that the final "\n" still fits.
    s_lines.clear();
    const std::string big(900, 'm');
    SK_LOG(LOG_ERROR, "%s", big.c_str());
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_EQ(s_lines[0].size(), 511u);
    EXPECT_EQ(s_lines[0].back(), '\n');
}

TEST_F(LogTest, BareMessagesAndPercentText) {
    LogSetLevels(1u << 3, 0);
    LogSetSeverity(LOG_INFORM);
    LogMessage("bare %d", 1);
    // A text holding "%s" passes through unchanged, never used as a format.
    LogSetSeverity(LOG_INFORM);
    LogMessage("%s", "100%s %d done");
    ASSERT_EQ(s_lines.size(), 2u);
    EXPECT_EQ(s_lines[0], "bare 1");
    EXPECT_EQ(s_lines[1], "100%s %d done");
}

TEST_F(LogTest, SourceFileReadsFromTheTreeTop) {
    // The build maps the source folder away: the line names the file as it
    // lies in the tree, not by the build machine's path.
    LogSetLevels(1u << 3, LOG_INFORM);
    LogSetFormat(3, 0x4 | 0x8);
    const int line = __LINE__ + 1;
    SK_LOG(LOG_ERROR, "where");
    ASSERT_EQ(s_lines.size(), 1u);
    EXPECT_EQ(s_lines[0].rfind("tests/base/LogTest.cpp(" + std::to_string(line) + ")", 0), 0u) << s_lines[0];
}

TEST_F(LogTest, SeverityBelowEveryLevelIsDropped) {
    LogSetLevels(0x3F, 1);
    LogSetSeverity(LOG_VERBOSE);
    LogMessage("dropped");
    EXPECT_TRUE(s_lines.empty());
    LogSetSeverity(LOG_INFORM);
    LogMessage("kept");
    EXPECT_EQ(s_lines.size(), 1u);

    // A slot above the severity gets nothing while another slot may.
    s_lines.clear();
    LogSetLevels(1u << 3, LOG_ERROR);
    LogSetLevels(1u << 1, 0);
    SK_LOG(LOG_WARNING, "below the callback's level");
    EXPECT_TRUE(s_lines.empty());
}

TEST_F(LogTest, LogFileCarriesTheMultiLineForm) {
    LogSetLevels(1u << 2, 0);
    LogSetContext(LOG_ERROR, "f.cpp", 7, "DATE", "TIME");
    LogMessage("boom %s", "100%s");
    LogSetSeverity(LOG_WARNING);
    LogMessage("bare");

    const std::string text = ReadAll("Skirmo2.log");
    const std::string head = "Opened logfile Skirmo2.log  ";
    ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
    // " %Y-%m-%d %H%M" after the name's separator blank.
    const size_t eol = text.find('\n');
    ASSERT_NE(eol, std::string::npos);
    EXPECT_EQ(eol, head.size() + 15) << text;
    EXPECT_EQ(text.substr(eol + 1), "\nMessage Severity: 3\nf.cpp(7)\nboom 100%s\nbare");
}

TEST_F(LogTest, MultiLineFlagsOnTheCallback) {
    LogSetLevels(1u << 3, 0);
    struct Case {
        uint32_t flags;
        const char* expected;
    } cases[] = {
        {0x1004E, "\nMessage Severity: 4\nm.cpp(3)\nhi\n"},
        {0x10041, "\nMessage Severity: BUG\nhi\n"},
        {0x10030, "\nTIME DATE\n"},
        {0x10044, "\nm.cpp\nhi\n"},
    };
    for (const Case& c : cases) {
        s_lines.clear();
        LogSetFormat(3, c.flags);
        LogSetContext(LOG_BUG, "m.cpp", 3, "DATE", "TIME");
        LogMessage("hi");
        ASSERT_EQ(s_lines.size(), 1u);
        EXPECT_EQ(s_lines[0], c.expected) << std::hex << c.flags;
    }
}

TEST_F(LogTest, ConcurrentMessagesKeepTheirContext) {
    LogSetLevels(1u << 3, 0);
    LogSetFormat(3, 0x4C);   // file, line, message
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            const std::string file = "thread" + std::to_string(t);
            for (int i = 0; i < 200; ++i)
                LogMessageWithContext(LOG_ERROR, file.c_str(), t, "d", "t", "from %d", t);
        });
    }
    for (std::thread& th : threads) th.join();
    ASSERT_EQ(s_lines.size(), 800u);
    for (const std::string& line : s_lines) {
        const int t = line[6] - '0';
        const std::string expected =
            "thread" + std::to_string(t) + std::string(9, ' ') + "(" + std::to_string(t) + ") :    |from " +
            std::to_string(t) + "\n";
        ASSERT_EQ(line, expected);
    }
}

TEST_F(LogTest, DebugPrintOnlyWithTheVariable) {
    unsetenv("SK_DEBUGPRINT");
    testing::internal::CaptureStderr();
    DebugPrint("hidden %d\n", 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    setenv("SK_DEBUGPRINT", "1", 1);
    testing::internal::CaptureStderr();
    DebugPrint("shown %d\n", 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown 2\n");
    unsetenv("SK_DEBUGPRINT");
}

TEST_F(LogTest, FatalErrorExitsNonZeroWithTheText) {
    // "fast" death tests fork: the child shares this working directory.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(SK_FATAL("Could not open %s", "mission.lvl"), ::testing::ExitedWithCode(1),
                "FATAL: Could not open mission\\.lvl");
    // The log receives the same text with severity FATAL first.
    LogSetLevels(1u << 2, 0);
    EXPECT_EXIT(SK_FATAL("Could not initialize sound engine!"), ::testing::ExitedWithCode(1), "sound engine");
    // The child wrote the file in this directory (shared with the parent).
    const std::string text = ReadAll("Skirmo2.log");
    EXPECT_NE(text.find("Message Severity: 5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Could not initialize sound engine!\n"), std::string::npos) << text;
}

}  // namespace
