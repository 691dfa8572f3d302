// The sample add-on from the front end, on the game's own frames: the shell's
// entry registers "tst_addon1" and its start screen lists it after the game's own missions;
// accepting that line loads the mission from the add-on's own data, its script
// runs, and the add-on is current while it plays.
//
// The game runs in a child process (it lays its heaps out anew); its findings
// come back as plain values.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstring>

#include "Source/core/AddOn.h"
#include "Source/core/GameState.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/core/StartupOptions.h"
#include "Source/core/StaticRegistration.h"
#include "Source/script/LuaRuntime.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "platform/win32/Win32Files.h"
#include "sound/SoundFileThread.h"
#include "support/ForkedRun.h"

namespace {

struct Findings {
    bool inShell = false;
    int entries = 0;
    int startLines = 0;   // the add-on mission's line on the start screen (0: not listed)
    bool inMission = false;
    bool scriptRan = false;
    bool listedLine = false;
    char folder[64] = {};
};

bool s_scriptRan = false;
bool s_listedLine = false;

void OnLogLine(const char* line) {
    if (line == nullptr) return;
    if (std::strstr(line, "tst_addon1: the add-on's mission script runs") != nullptr) s_scriptRan = true;
    if (std::strstr(line, "ifs_start: the add-on mission tst_addon1 is listed") != nullptr) s_listedLine = true;
}

bool RunUntil(uint32_t id, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (!GameState::Frame()) return false;
        if (GameState::GetCurrentId() == id) return true;
    }
    return false;
}

Findings Play() {
    Findings f;
    MemHeapSelect(kHeapApplication);
    PlatformFlushPathCache();
    InstallLowerLayerHooks();
    if (!StartSoundFileThread(0x7FFFFFFF)) return f;
    g_startupOptions.unseenWindow = true;
    g_startupOptions.soundOff = true;
    g_startupOptions.noPresentPause = true;
    g_startupOptions.fixedFrameRate = 30.0f;
    RegisterStaticObjects();
    LogSetCallback(&OnLogLine);
    LogSetLevels(1u << 3, 0);
    GameState::SetState(GameState::kShellId);
    f.inShell = RunUntil(GameState::kShellId, 10);
    if (!f.inShell) return f;
    for (int i = 0; i < 5; ++i) GameState::Frame();
    f.entries = GetAddOnEntryCount();
    lua_State* L = GetLuaState();
    if (L == nullptr || luaL_dostring(L, "gTestLines = 0 for i, m in ipairs(ifs_start.missions) do "
                                         "if m.name == 'tst_addon1' then gTestLines = i end end") != 0)
        return f;
    lua_getglobal(L, "gTestLines");
    f.startLines = static_cast<int>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    // The add-on's line marked with the down key and accepted, as a player does it.
    if (f.startLines < 2) return f;
    for (int i = 1; i < f.startLines; ++i)
        if (luaL_dostring(L, "ifs_start:Input_GeneralDown()") != 0) return f;
    if (luaL_dostring(L, "ifs_start:Input_Accept()") != 0) return f;
    f.inMission = RunUntil(GameState::kMissionId, 10);
    for (int i = 0; i < 90 && f.inMission && !s_scriptRan; ++i) GameState::Frame();
    if (const char* folder = GetCurrentAddOnFolder()) std::snprintf(f.folder, sizeof f.folder, "%s", folder);
    GameState::SetState(0);
    GameState::Frame();
    LogSetCallback(nullptr);
    f.scriptRan = s_scriptRan;
    f.listedLine = s_listedLine;
    return f;
}

TEST(AddOnMission, TheStartScreenListsTheSampleAddOnAndItsMissionLoadsFromTheAddOnsData) {
    const std::string root = SK_BINARY_DIR;
    struct stat st;
    if (stat((root + "/data/_lvl_pc/shell.lvl").c_str(), &st) != 0 ||
        stat((root + "/AddOn/tst_addon/addme.script").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    Findings f;
    std::string why;
    ASSERT_TRUE(RunForked(root, &Play, &f, &why)) << why;
    ASSERT_TRUE(f.inShell);
    EXPECT_EQ(f.entries, 1) << "the sample add-on registers one mission";
    EXPECT_EQ(f.startLines, 4) << "after the skirmish, test mission 1 and capture the flag";
    EXPECT_TRUE(f.listedLine);
    EXPECT_TRUE(f.inMission);
    EXPECT_TRUE(f.scriptRan) << "the add-on's mission script printed nothing";
    EXPECT_STREQ(f.folder, "AddOn\\tst_addon");
}

}  // namespace
