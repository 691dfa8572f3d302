// Closing the real executable windowed on the GL device (CTest:
// windowed_close_under_xvfb): twenty start-and-close rounds, each closed by
// SIGTERM at another moment: during the load, on the spawn display, in play
// ("tst1"), on the end display, on the front end after the mission, and in a
// second mission started from that front end ("tstend" ends after 3 s; a
// press of Return leaves its statistics, another starts the front end's
// mission). Every round ends with 0, never logs a heap warning and never
// reports a crash. Rounds run four at a time, each in a window of its own.
// Skipped elsewhere.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FocusProcessWindow.h"
#include "support/ReadTextFile.h"
#include "support/WindowedGameProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Moment { Load, SpawnDisplay, Play, EndDisplay, FrontEnd, SecondMission };

struct Plan {
    Moment moment;
    const char* mission;
    int delayMs;   // after the moment's log text
};

// Five moments of the first mission and one of the second, at growing delays.
std::vector<Plan> Rounds() {
    std::vector<Plan> plans;
    const int delays[] = {0, 250, 600, 1000};
    for (int d : delays) {
        plans.push_back({Moment::Load, "tst1", d});
        plans.push_back({Moment::SpawnDisplay, "tst1", d});
        plans.push_back({Moment::Play, "tst1", d});
        plans.push_back({Moment::EndDisplay, "tstend", d});
        plans.push_back({Moment::FrontEnd, "tstend", d});
    }
    plans[19] = {Moment::SecondMission, "tstend", 3000};
    plans[14] = {Moment::SecondMission, "tstend", 0};
    return plans;
}

const char* Name(Moment m) {
    switch (m) {
        case Moment::Load: return "load";
        case Moment::SpawnDisplay: return "spawn display";
        case Moment::Play: return "play";
        case Moment::EndDisplay: return "end display";
        case Moment::FrontEnd: return "front end";
        case Moment::SecondMission: return "second mission";
    }
    return "?";
}

// Return pressed in the round's own window, given the focus first (the input
// is read once a frame: held a while).
void PressReturn(pid_t child) {
    const std::string id = FocusProcessWindow(child, 5);
    if (id.empty()) return;
    const std::string key = "timeout 5 xdotool keydown --window " + id + " Return; sleep 0.3; timeout 5 xdotool keyup --window " + id + " Return";
    [[maybe_unused]] const int ignored = std::system(key.c_str());
}

struct Round {
    Plan plan;
    std::string folder;
    std::string log;
    pid_t child = -1;
    int step = 0;          // texts of the moment reached so far
    size_t from = 0;       // where the log is searched for the next one
    Clock::time_point at;  // when the last text showed
    Clock::time_point pressed;
    Clock::time_point started;
    bool signalled = false;
    int status = -1;
    bool done = false;
};

// The texts a round waits for, in order; the close follows the last.
std::vector<std::string> Texts(Moment m) {
    switch (m) {
        case Moment::Load: return {"ScriptPreInit"};
        case Moment::SpawnDisplay: return {"spawn display open"};
        case Moment::Play: return {"character 0 spawned"};
        case Moment::EndDisplay: return {"end display: winner mask"};
        case Moment::FrontEnd: return {"statistics of character 4", "ifs_start: Enter"};
        case Moment::SecondMission: return {"statistics of character 4", "ifs_start: Enter", "ifs_start: starting",
                                            "character 0 spawned"};
    }
    return {};
}

// One step of a running round: a text seen, a key pressed, the signal sent.
void Step(Round& r) {
    if (r.done) return;
    int status = 0;
    if (waitpid(r.child, &status, WNOHANG) == r.child) {
        r.done = true;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return;
    }
    if (r.signalled) return;
    if (Clock::now() - r.started > std::chrono::seconds(150)) {   // stuck short of its moment
        kill(r.child, SIGKILL);
        return;
    }
    const std::vector<std::string> texts = Texts(r.plan.moment);
    const std::string text = ReadTextFile(r.log);
    // Each text is looked for after the one before it (the second mission repeats the first one's lines).
    while (r.step < static_cast<int>(texts.size())) {
        const size_t found = text.find(texts[r.step], r.from);
        if (found == std::string::npos) break;
        r.from = found + texts[r.step].size();
        ++r.step;
        r.at = Clock::now();
    }
    const auto now = Clock::now();
    if (r.step < static_cast<int>(texts.size())) {
        // The statistics wait for a press; so does the front end of a second mission.
        const std::string& next = texts[r.step];
        const bool wantsPress = next == "ifs_start: Enter" || next == "ifs_start: starting";
        if (r.step > 0 && wantsPress && now - r.pressed > std::chrono::seconds(3) &&
            now - r.at > std::chrono::milliseconds(1000)) {
            PressReturn(r.child);
            r.pressed = Clock::now();
        }
        return;
    }
    if (now - r.at >= std::chrono::milliseconds(r.plan.delayMs)) {
        kill(r.child, SIGTERM);
        r.signalled = true;
    }
}

TEST(GlWindowedClose, TwentyClosesAtEveryMomentEndCleanlyWithoutAHeapWarning) {
    if (std::getenv("SK_XVFB_TEST") == nullptr || std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run (CTest: windowed_close_under_xvfb)";
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "no xdotool";
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char runtimeDir[] = "/tmp/sk-close-XXXXXX";
    ASSERT_NE(mkdtemp(runtimeDir), nullptr);

    setenv("SK_LOG_LEVEL", "1", 1);   // the children log what the rounds wait for
    const std::vector<Plan> plans = Rounds();
    ASSERT_EQ(plans.size(), 20u);
    std::vector<Round> rounds;
    for (size_t i = 0; i < plans.size(); ++i) {
        Round r;
        r.plan = plans[i];
        // A folder of its own: one instance runs per runtime folder.
        r.folder = std::string(runtimeDir) + "/round-" + std::to_string(i);
        r.log = r.folder + ".log";
        ASSERT_EQ(mkdir(r.folder.c_str(), 0700), 0) << r.folder;
        rounds.push_back(r);
    }
    constexpr size_t kAtOnce = 4;
    size_t next = 0;
    const auto deadline = Clock::now() + std::chrono::minutes(6);
    while (Clock::now() < deadline) {
        size_t running = 0;
        for (Round& r : rounds)
            if (r.child > 0 && !r.done) ++running;
        while (running < kAtOnce && next < rounds.size()) {
            Round& r = rounds[next++];
            // Four windows share the display: the one given the focus for a key press takes it from the others.
            r.child = StartWindowedGame(r.folder.c_str(), r.log, nullptr, r.plan.mission, nullptr, "+nofocuspause");
            r.at = r.pressed = r.started = Clock::now();
            if (r.child > 0) ++running;
            else r.done = true;
        }
        if (running == 0 && next == rounds.size()) break;
        for (Round& r : rounds)
            if (r.child > 0) Step(r);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (size_t i = 0; i < rounds.size(); ++i) {
        Round& r = rounds[i];
        if (!r.done && r.child > 0) {
            kill(r.child, SIGKILL);
            waitpid(r.child, nullptr, 0);
        }
        const std::string text = ReadTextFile(r.log);
        const std::string tail = text.size() > 3000 ? text.substr(text.size() - 3000) : text;
        SCOPED_TRACE("round " + std::to_string(i) + " (" + Name(r.plan.moment) + ", " + r.plan.mission + ", " +
                     std::to_string(r.plan.delayMs) + " ms)");
        EXPECT_TRUE(r.done) << "still running, " << r.step << " texts seen\n" << tail;
        EXPECT_TRUE(r.signalled) << r.step << " texts seen\n" << tail;
        EXPECT_EQ(r.status, 0) << tail;
        EXPECT_EQ(text.find("MemHeap"), std::string::npos) << tail;
        EXPECT_EQ(text.find("crash:"), std::string::npos) << tail;
        EXPECT_EQ(text.find("Sanitizer"), std::string::npos) << tail;
    }
    unsetenv("SK_LOG_LEVEL");
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir, ignored);
}

}  // namespace
