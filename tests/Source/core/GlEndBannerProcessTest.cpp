// The real executable on the end test mission "tstend" in a window of an X
// server of its own (CTest: gl_process_under_xvfb): once the timer decides the
// mission, the result's banner shows in the middle of the view in the victory
// or defeat tint; after the banner time and the fade the end statistics come
// up without it. SIGTERM ends the run. Skipped elsewhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/FocusProcessWindow.h"
#include "support/MissionPixels.h"
#include "support/MissionScreenshots.h"
#include "support/ProcessLogWait.h"
#include "support/ReadTextFile.h"
#include "support/WindowScreenshot.h"
#include "support/WindowedGameProcess.h"

namespace {

TEST(GlWindowedProcess, TheMissionsResultShowsItsBannerUntilTheFadeThenTheStatistics) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    char runtimeDir[] = "/tmp/sk-end-banner-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);
    const std::string log = std::string(SK_BINARY_DIR) + "/gl_end_banner.log";
    const std::string shot = std::string(runtimeDir) + "/window.rgb";
    const pid_t child = StartWindowedProcess(runtimeDir, log, "SK_LOG_LEVEL", "1", "tstend");
    ASSERT_GT(child, 0);
    const std::string window = FocusProcessWindow(child, 120);
    const bool decided = !window.empty() && WaitForLogText(log, "end display: winner mask", child, 180);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    int width = 0, height = 0;
    std::vector<uint8_t> banner, statistics;
    const bool bannerTaken = decided && WindowScreenshot(window, shot, &width, &height, &banner);
    const bool closed = decided && WaitForLogText(log, "ifs_teamstats: Enter", child, 120);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const bool statisticsTaken = closed && WindowScreenshot(window, shot, &width, &height, &statistics);
    kill(child, SIGTERM);
    int status = -1;
    waitpid(child, &status, 0);
    const std::string text = ReadTextFile(log);
    ASSERT_FALSE(window.empty()) << text;
    ASSERT_TRUE(decided) << text;
    ASSERT_TRUE(bannerTaken && statisticsTaken) << "no screenshot of window " << window << "\n" << text;
    EXPECT_GT(EndBannerPixels(banner, width, height), 600) << "the banner's letters in the middle of the view";
    EXPECT_LT(EndBannerPixels(statistics, width, height), 100) << "the statistics without the banner";
    EXPECT_NE(text.find("mission over: winner mask 0x00000004"), std::string::npos);
}

}  // namespace
