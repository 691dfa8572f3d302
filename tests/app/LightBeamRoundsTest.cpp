// The sample mission's light beams over mission -> front end -> mission rounds
// in one process, with the executable's heap-backed operator new: each round
// reads the searchlight's beam class anew, the posts' holograms and the lamp
// draw their beams, and nothing of a level's beams (classes, flares, scene
// objects, the manager's shader) is left in the heaps the next load lays out
// anew. The game runs in a child process, as the shell rounds do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "Source/core/GameState.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/StaticRegistration.h"
#include "Source/effects/LightBeamEffect.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "platform/win32/Win32Files.h"
#include "sound/SoundFileThread.h"
#include "support/ForkedRun.h"

namespace {

constexpr int kMissions = 3;

struct Findings {
    bool inMission[kMissions] = {};
    bool inShell[kMissions] = {};
    int classLines[kMissions] = {};
    int strips[kMissions] = {};
    int heapWarnings = 0;
    char firstHeapWarning[256] = {};
};
Findings s_found;
int s_round = 0;

void OnLogLine(const char* line) {
    if (line == nullptr) return;
    if (std::strstr(line, "MemHeapFree") != nullptr || std::strstr(line, "MemHeap:") != nullptr)
        if (s_found.heapWarnings++ == 0)
            std::snprintf(s_found.firstHeapWarning, sizeof s_found.firstHeapWarning, "%s", line);
    if (std::strstr(line, "light beam class: length 12.00, end radius 1.50") != nullptr) ++s_found.classLines[s_round];
}

bool RunUntil(uint32_t id, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (!GameState::Frame()) return false;
        if (GameState::GetCurrentId() == id) return true;
    }
    return false;
}

Findings PlayRounds() {
    MemHeapSelect(kHeapApplication);
    PlatformFlushPathCache();
    InstallLowerLayerHooks();
    if (!StartSoundFileThread(0x7FFFFFFF)) return s_found;
    g_startupOptions.unseenWindow = true;   // the recording device, paced as headless
    g_startupOptions.soundOff = true;
    g_startupOptions.noPresentPause = true;
    g_startupOptions.fixedFrameRate = 30.0f;
    RegisterStaticObjects();
    LogSetCallback(&OnLogLine);
    LogSetLevels(1u << 3, 0);
    GameState::SetState(GameState::kShellId);
    bool inShell = RunUntil(GameState::kShellId, 10);
    for (int round = 0; round < kMissions && inShell; ++round) {
        s_round = round;
        SetMissionName("tst1");
        GameState::SetState(GameState::kMissionId);
        s_found.inMission[round] = RunUntil(GameState::kMissionId, 10);
        if (!s_found.inMission[round]) break;
        for (int i = 0; i < 60; ++i) GameState::Frame();
        if (const LightBeamEffect* beams = LightBeamEffect::Get()) s_found.strips[round] = beams->GetDrawCount();
        GameState::SetState(GameState::kShellId);
        inShell = s_found.inShell[round] = RunUntil(GameState::kShellId, 10);
    }
    GameState::SetState(0);
    GameState::Frame();
    LogSetCallback(nullptr);
    return s_found;
}

TEST(LightBeamRounds, EveryRoundReadsTheBeamClassDrawsTheBeamsAndLeavesNothingInTheLevelHeaps) {
    const std::string root = SK_BINARY_DIR;
    struct stat st;
    if (stat((root + "/data/_lvl_pc/shell.lvl").c_str(), &st) != 0 ||
        stat((root + "/data/_lvl_pc/tst1.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    Findings f;
    std::string why;
    ASSERT_TRUE(RunForked(root, &PlayRounds, &f, &why)) << why;
    for (int round = 0; round < kMissions; ++round) {
        EXPECT_TRUE(f.inMission[round]) << round;
        EXPECT_TRUE(f.inShell[round]) << round;
        EXPECT_EQ(f.classLines[round], 1) << "the searchlight's class read anew in round " << round;
        EXPECT_GT(f.strips[round], 0) << "beams drawn in round " << round;
    }
    EXPECT_EQ(f.heapWarnings, 0) << f.firstHeapWarning;
}

}  // namespace
