// The skirmish's grass, motes, cloud bank and god rays over mission -> front end ->
// mission rounds in one process, with the executable's heap-backed operator
// new: every round's classes make their blade and particle sets anew, and
// nothing of a level's patches (their class lists, tasks, renderables and
// volumes) is left in the heaps the next load lays out anew (the address
// sanitizer sees a write into a freed level block; the heap warns of a block
// it never made). The game runs in a child process, as the shell rounds do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "base/Log.h"
#include "base/MemHeap.h"
#include "platform/win32/Win32Files.h"
#include "Source/core/GameState.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/core/MissionSession.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/StaticRegistration.h"
#include "sound/SoundFileThread.h"
#include "support/ForkedRun.h"

namespace {

constexpr int kMissions = 3;

struct Findings {
    bool inMission[kMissions] = {};
    bool inShell[kMissions] = {};
    int grassLines = 0;
    int moteLines = 0;
    int godrayPools = 0;
    bool rayLit[kMissions] = {};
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
    if (std::strstr(line, "grass patch class 0x") != nullptr && std::strstr(line, ": 600 blades") != nullptr)
        ++s_found.grassLines;
    if (std::strstr(line, "dust class 0x") != nullptr && std::strstr(line, ": 60 particles") != nullptr)
        ++s_found.moteLines;
    if (std::strstr(line, "god rays: room for 16 sources and 5 rays") != nullptr) ++s_found.godrayPools;
    if (std::strstr(line, "god rays: a ray of ") != nullptr) s_found.rayLit[s_round] = true;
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
        SetMissionName("tstskirmish");
        GameState::SetState(GameState::kMissionId);
        s_found.inMission[round] = RunUntil(GameState::kMissionId, 10);
        if (!s_found.inMission[round]) break;
        for (int i = 0; i < 90; ++i) GameState::Frame();   // the patches' tasks and draws run; a god ray lights
        GameState::SetState(GameState::kShellId);
        inShell = s_found.inShell[round] = RunUntil(GameState::kShellId, 10);
    }
    GameState::SetState(0);
    GameState::Frame();
    LogSetCallback(nullptr);
    return s_found;
}

TEST(EnvironmentPatchRounds, EveryRoundMakesTheSkirmishsGrassMotesAndGodRaysAndLeavesNothingInTheLevelHeaps) {
    const std::string root = SK_BINARY_DIR;
    struct stat st;
    if (stat((root + "/data/_lvl_pc/shell.lvl").c_str(), &st) != 0 ||
        stat((root + "/data/_lvl_pc/tstskirmish.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    Findings f;
    std::string why;
    ASSERT_TRUE(RunForked(root, &PlayRounds, &f, &why)) << why;
    for (int round = 0; round < kMissions; ++round) {
        EXPECT_TRUE(f.inMission[round]) << round;
        EXPECT_TRUE(f.inShell[round]) << round;
    }
    EXPECT_EQ(f.grassLines, kMissions) << "one blade set a round, for six patches";
    EXPECT_EQ(f.moteLines, kMissions);
    EXPECT_EQ(f.godrayPools, kMissions) << "the god rays' pools made anew each round";
    for (int round = 0; round < kMissions; ++round) EXPECT_TRUE(f.rayLit[round]) << "a god ray in round " << round;
    EXPECT_EQ(f.heapWarnings, 0) << f.firstHeapWarning;
}

}  // namespace
