// SK_CONSOLE: its lines set console variables; a line naming nothing is
// reported and the others still run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/CapturedLog.h"
#include "Source/core/ConsoleEnvironment.h"
#include "base/ConsoleEntry.h"

namespace {

// Registers two variables, feeds one environment string of three entries through
// RunEnvironmentConsoleLines, then checks the stored values, the returned count and the log.
uint8_t s_first = 1;
int32_t s_second = 0;

TEST(ConsoleEnvironment, LinesSetVariablesAndAnUnknownNameIsReported) {
    // The static initialiser runs once per process, so repeating the test does not register the
    // names again.
    static const bool s_registered = [] {
        ConsoleRegisterVariable("envtest.First", {ConsoleTypeWord(kConsoleBool, 1), &s_first});
        ConsoleRegisterVariable("envtest.Second", {ConsoleTypeWord(kConsoleInt32, 4), &s_second});
        return true;
    }();
    (void)s_registered;
    CapturedLog log;
    setenv("SK_CONSOLE", "envtest.First 0;  envtest.Nothing 1;envtest.Second 7", 1);
    // Three entries, one unknown: only the two that resolve are counted.
    EXPECT_EQ(RunEnvironmentConsoleLines(), 2);
    unsetenv("SK_CONSOLE");
    EXPECT_EQ(s_first, 0);
    EXPECT_EQ(s_second, 7);
    EXPECT_TRUE(log.Contains("SK_CONSOLE: no console entry for \"envtest.Nothing 1\""));
    // With the variable unset, nothing runs.
    EXPECT_EQ(RunEnvironmentConsoleLines(), 0);
}

}  // namespace
