// The game's own frames on the recording device, with the executable's heap-
// backed operator new: the end test mission "tstend" from the front end, back
// to the front end when it ends, three times in one process. Whatever the
// renderer and the scene keep across a level must not live in the heaps the
// next load lays out anew (the address sanitizer sees a write into a freed
// level block; the heap warns of a block it never made), every mission
// draws its troopers' capes and builds the same scenery props.
//
// The game runs in a child process, so that gtest's own records never lie in
// a heap the game lays out anew; its findings come back as plain values.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "base/MemHeap.h"
#include "platform/win32/Win32Files.h"
#include "Source/core/GameState.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/StaticRegistration.h"
#include "Source/shell/ShellServices.h"
#include "sound/SoundFileThread.h"
#include "support/ForkedRun.h"

namespace {

constexpr int kMissions = 3;
constexpr int kFrameLimit = 1500;   // 50 s of mission time: "tstend" ends after 3

// What the log told, kept without allocating.
struct LogFindings {
    int heapWarnings = 0;
    char firstHeapWarning[256] = {};
    int missionEnds = 0;
    long clothSteps[kMissions] = {};
    char drawn[kMissions][160] = {};
    int propLines = 0;
    char props[kMissions][128] = {};
};
LogFindings s_log;

void OnLogLine(const char* line) {
    if (line == nullptr) return;
    if (std::strstr(line, "MemHeapFree") != nullptr || std::strstr(line, "MemHeap:") != nullptr) {
        if (s_log.heapWarnings++ == 0) std::snprintf(s_log.firstHeapWarning, sizeof s_log.firstHeapWarning, "%s", line);
    }
    if (const char* at = std::strstr(line, "props: "); at != nullptr && std::strstr(at, " clusters") != nullptr) {
        if (s_log.propLines < kMissions) std::snprintf(s_log.props[s_log.propLines], sizeof s_log.props[0], "%s", at);
        ++s_log.propLines;
    }
    if (const char* at = std::strstr(line, "full-detail poses, ")) {
        const char* steps = std::strstr(at, "low-detail, ");
        if (steps != nullptr && s_log.missionEnds < kMissions) {
            std::snprintf(s_log.drawn[s_log.missionEnds], sizeof s_log.drawn[0], "%s", line);
            s_log.clothSteps[s_log.missionEnds++] = std::strtol(steps + std::strlen("low-detail, "), nullptr, 10);
        }
    }
}

// Runs frames until the state is `id` (true) or the limit (false). The end
// statistics are left as their screen's accept leaves them.
bool RunUntil(uint32_t id, int limit, int* frames) {
    for (int i = 0; i < limit; ++i) {
        if (!GameState::Frame()) return false;
        ++*frames;
        if (GameState::GetCurrentId() == id) return true;
        if (IsEndScreenShown()) RequestPauseMenuQuitFromStats();
    }
    return false;
}

// What a child process found, sent whole through a pipe.
struct Findings {
    bool inShell[kMissions + 1] = {};
    bool inMission[kMissions] = {};
    bool ended[kMissions] = {};
    LogFindings log;
};

// The game's part, in a process of its own (the game lays its heaps out anew).
Findings PlayRounds() {
    Findings f;
    MemHeapSelect(kHeapApplication);   // as the executable starts: what start-up makes outlives every level
    PlatformFlushPathCache();
    InstallLowerLayerHooks();
    if (!StartSoundFileThread(0x7FFFFFFF)) return f;
    g_startupOptions.unseenWindow = true;   // no window: the recording device, paced as headless
    g_startupOptions.soundOff = true;
    g_startupOptions.noPresentPause = true;
    g_startupOptions.fixedFrameRate = 30.0f;
    RegisterStaticObjects();
    LogSetCallback(&OnLogLine);
    LogSetLevels(1u << 3, 0);
    int frames = 0;
    GameState::SetState(GameState::kShellId);
    f.inShell[0] = RunUntil(GameState::kShellId, 10, &frames);
    for (int round = 0; round < kMissions && f.inShell[round]; ++round) {
        for (int i = 0; i < 30; ++i) GameState::Frame();   // the front end draws for a second
        SetMissionName("tstend");
        GameState::SetState(GameState::kMissionId);
        f.inMission[round] = RunUntil(GameState::kMissionId, 10, &frames);
        if (!f.inMission[round]) break;
        f.ended[round] = RunUntil(GameState::kShellId, kFrameLimit, &frames);
        f.inShell[round + 1] = f.ended[round];
    }
    for (int i = 0; i < 30 && f.inShell[kMissions]; ++i) GameState::Frame();
    GameState::SetState(0);
    GameState::Frame();
    LogSetCallback(nullptr);
    f.log = s_log;
    return f;
}

TEST(ShellMissionRounds, ThreeMissionsFromTheFrontEndLeaveNothingInTheHeapsTheNextLoadLaysOut) {
    const std::string root = SK_BINARY_DIR;
    struct stat st;
    if (stat((root + "/data/_lvl_pc/shell.lvl").c_str(), &st) != 0 ||
        stat((root + "/data/_lvl_pc/mission.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    Findings f;
    std::string why;
    ASSERT_TRUE(RunForked(root, &PlayRounds, &f, &why)) << why;

    EXPECT_TRUE(f.inShell[0]) << "the front end did not load";
    for (int round = 0; round < kMissions; ++round) {
        EXPECT_TRUE(f.inMission[round]) << "mission " << round;
        EXPECT_TRUE(f.ended[round]) << "mission " << round << " did not end back in the front end";
        EXPECT_GT(f.log.clothSteps[round], 0) << "mission " << round << " drew no cape: " << f.log.drawn[round];
    }
    EXPECT_EQ(f.log.missionEnds, kMissions);
    // Every mission builds the world's props anew, the same each time.
    EXPECT_EQ(f.log.propLines, kMissions);
    EXPECT_NE(std::strstr(f.log.props[0], " collision objects, "), nullptr) << f.log.props[0];
    for (int round = 1; round < kMissions; ++round) EXPECT_STREQ(f.log.props[round], f.log.props[0]) << round;
    EXPECT_EQ(f.log.heapWarnings, 0) << f.log.firstHeapWarning;
}

}  // namespace
