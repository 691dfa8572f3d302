// Game processes on loopback (CTest: spectator_process_under_xvfb): a
// dedicated host of the sample mission, a headless autonet client whose
// player "tst_scout" plays, and a windowed autonet client in an X server of
// its own whose player, on the side choice, clicks "Watch" once the other
// plays: the spawn screen gives way to the spectator's screen, the host has
// it watch "tst_scout", and the spectator line naming that player shows in
// its yellow on its bar a quarter down the view. All end with 0 at SIGTERM.
// Skipped elsewhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/FocusProcessWindow.h"
#include "support/OwnDiscoveryPort.h"
#include "support/MissionScreenshots.h"
#include "support/SpawnScreenInput.h"
#include "support/WindowScreenshot.h"
#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// Pixels of the line's yellow (223, 223, 32, over the bar and the scene behind it) in the upper middle
// of the view.
int LinePixels(const std::vector<uint8_t>& rgb, int width, int height) {
    int n = 0;
    for (int y = height * 18 / 100; y < height * 32 / 100; ++y)
        for (int x = width * 25 / 100; x < width * 75 / 100; ++x) {
            const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            if (p[0] > 150 && p[1] > 150 && p[2] < 130 && std::abs(p[0] - p[1]) < 40) ++n;
        }
    return n;
}

TEST(SpectatorProcess, AClientWhoChoosesToWatchSeesTheSpectatorLine) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    char hostDir[] = "/tmp/sk-spectator-host-XXXXXX";
    char playerDir[] = "/tmp/sk-spectator-player-XXXXXX";
    char clientDir[] = "/tmp/sk-spectator-client-XXXXXX";
    ASSERT_NE(mkdtemp(hostDir), nullptr);
    ASSERT_NE(mkdtemp(playerDir), nullptr);
    ASSERT_NE(mkdtemp(clientDir), nullptr);
    // A name of this run's own: other test trees on the machine may host a LAN game at the same time.
    const std::string name = "tstspec" + std::to_string(getpid() % 100000);
    // And a discovery port of its own: only this run's sessions are listed.
    const OwnDiscoveryPort lan;
    GameProcess host({"+norender", "+nosound", "/autonet", "dedicated", "/lan", "/gamename", name, "/playercount", "2",
                      "tst1"},
                     hostDir, {"SK_LOG_LEVEL=1"}, SK_BINARY_DIR);
    ASSERT_TRUE(host.WaitFor(("lobby: hosting \"" + name + "\"").c_str(), 180s)) << host.Stderr();
    // The player of slot 0 plays: its spawn screen confirms by itself (no input devices).
    GameProcess player({"+norender", "+nosound", "/autonet", "client", "/lan", "/gamename", name, "/name", "tst_scout"},
                       playerDir, {"SK_LOG_LEVEL=1"}, SK_BINARY_DIR);
    ASSERT_TRUE(host.WaitFor("joined: tst_scout", 180s)) << host.Stderr() << player.Stderr();
    // The watcher chooses on the screens ("spawn.Auto 0").
    GameProcess client({"+win", "+nosound", "/autonet", "client", "/lan", "/gamename", name, "/name", "tst_watcher"},
                       clientDir, {"SK_LOG_LEVEL=1", "SDL_VIDEODRIVER=x11", "SK_CONSOLE=spawn.Auto 0"}, SK_BINARY_DIR);
    const std::string window = FocusProcessWindow(client.Pid(), 120);
    const bool choosing = !window.empty() && client.WaitFor("spawn display open: local player 0", 240s);
    // The host names a player to watch only when one is in play.
    const bool playing = choosing && host.WaitFor("character 0 spawned", 120s);
    // "Watch", the fourth line below "team1", clicked until the spectator's screen answers.
    int x = 0, y = 0;
    const bool placed = playing && ReadLoggedPosition(client.Stderr(), "ifs_sideselect1: team1 at", &x, &y);
    bool watching = false;
    for (int i = 0; placed && i < 6 && !watching; ++i) {
        std::this_thread::sleep_for(1s);
        ClickAt(x, y + 120);
        watching = client.WaitFor("ifs_pc_Spectator: shown", 8s);
    }
    const bool named = watching && client.WaitFor("spectator line: Watching tst_scout", 60s);
    int best = 0, width = 0, height = 0;
    std::vector<uint8_t> rgb, seen;
    const auto until = std::chrono::steady_clock::now() + 40s;
    while (watching && best < 150 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(500ms);
        if (!WindowScreenshot(window, std::string(clientDir) + "/window.rgb", &width, &height, &rgb)) continue;
        if (const int n = LinePixels(rgb, width, height); n > best) {
            best = n;
            seen = rgb;
        }
    }
    if (std::FILE* f = seen.empty() ? nullptr : std::fopen((std::string(SK_BINARY_DIR) + "/spectator_window.rgb").c_str(), "wb")) {
        std::fwrite(seen.data(), 1, seen.size(), f);
        std::fclose(f);
    }
    client.Signal(SIGTERM);
    const int clientExit = client.WaitExit(60s);
    player.Signal(SIGTERM);
    const int playerExit = player.WaitExit(60s);
    host.Signal(SIGTERM);
    const int hostExit = host.WaitExit(60s);
    const std::string text = client.Stderr();
    const std::string tail = text.size() > 6000 ? text.substr(text.size() - 6000) : text;
    ASSERT_FALSE(window.empty()) << tail;
    ASSERT_TRUE(choosing) << tail << "\nhost:\n" << host.Stderr();
    ASSERT_TRUE(playing) << host.Stderr();
    ASSERT_TRUE(placed) << tail;
    ASSERT_TRUE(watching) << tail;
    EXPECT_TRUE(named) << tail;
    EXPECT_GE(best, 150) << "the line's pixels in a " << width << " x " << height << " window";
    EXPECT_EQ(clientExit, 0);
    EXPECT_EQ(playerExit, 0);
    EXPECT_EQ(hostExit, 0);
    std::error_code ignored;
    std::filesystem::remove_all(hostDir, ignored);
    std::filesystem::remove_all(playerDir, ignored);
    std::filesystem::remove_all(clientDir, ignored);
}

}  // namespace
