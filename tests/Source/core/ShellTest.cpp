// The shell through the game state: its entry sets the shell's globals, marks
// the legal screen seen after a command-line join and publishes the team
// names, clears the object id table; a deferred message opens once the front
// end stays on one screen.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <cstring>
#include <string>

#include "Source/core/GameState.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/Shell.h"
#include "Source/core/StartupOptions.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSettings.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/script/LuaRuntime.h"
#include "Source/shell/GuiManager.h"
#include "sound/SoundFileThread.h"
#include "support/ShellLevel.h"
#include "support/TempFolder.h"

namespace {

// The shell level: its script makes the legal screen's table.
const char* const kShellScript = "ifs_legal = {} shell_ran = true\n";


bool LuaTrue(const char* table, const char* field) {
    lua_State* L = GetLuaState();
    if (L == nullptr) return false;
    lua_getglobal(L, table);
    bool value = false;
    if (field == nullptr) {
        value = lua_toboolean(L, -1) != 0;
    } else if (lua_istable(L, -1)) {
        lua_getfield(L, -1, field);
        value = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return value;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Entered());
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
        g_startupOptions.headless = true;
        g_startupOptions.soundOff = true;
        g_startupOptions.fixedFrameRate = 10.0f;
        g_startupOptions.noPresentPause = true;
        ASSERT_TRUE(WriteShellLevel(kShellScript));
    }
    void TearDown() override {
        GameState::SetState(0);
        GameState::Frame();
        GameState::ResetStateMachine();
        StopSoundFileThread();
        g_startupOptions = StartupOptions{};
        ResetNetSettings();
        MissionList::SetTeamNames(0, 0);
    }
    void EnterShell() {
        GameState::SetState(GameState::kShellId);
        ASSERT_TRUE(GameState::Frame());
        ASSERT_EQ(GameState::GetCurrentId(), GameState::kShellId);
        ASSERT_TRUE(LuaTrue("shell_ran", nullptr));
    }
    TempFolder folder_{"sk_shell", TempFolder::kEnterAsLevelRoot};
};

TEST_F(ShellTest, EntrySetsTheShellsGlobalsAndAJoinMarksTheLegalScreenSeen) {
    struct Case {
        int32_t mode;
        bool skipped;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_startupOptions.commandLineMode = c.mode;
        SetLocalPlayerCount(2);
        MissionList::SetTeamNames(0x11u, 0x22u);
        static int s_named;
        ObjectIdTable::Insert(0x1234u, reinterpret_cast<Entity*>(&s_named));
        EnterShell();
        EXPECT_EQ(ObjectIdTable::Count(), 0u) << "the object id table is cleared";
        EXPECT_TRUE(LuaTrue("gFinalBuild", nullptr));
        EXPECT_TRUE(LuaTrue("gMovieAttractMode", nullptr));
        EXPECT_EQ(LuaTrue("ifs_legal", "bEverSkipped"), c.skipped);
        EXPECT_TRUE(LuaTrue("ifs_missionselect", "Team1Name")) << "team names published";
        EXPECT_EQ(GetLocalPlayerCount(), 1) << "no second controller: one view";
        GameState::SetState(0);
        GameState::Frame();
        GameState::ResetStateMachine();
    }
}

TEST_F(ShellTest, ADeferredMessageOpensInTheSixthFrameOnOneScreenAndLeavingDropsIt) {
    EnterShell();
    ShowShellMessageWhenSettled(7, "shell.error.title");
    ASSERT_TRUE(IsShellMessagePending());
    // The front end stays on one screen: five frames count, the sixth opens the message.
    for (int frame = 1; frame <= 5; ++frame) {
        ASSERT_TRUE(GameState::Frame());
        EXPECT_TRUE(IsShellMessagePending()) << frame;
    }
    ASSERT_TRUE(GameState::Frame());
    EXPECT_FALSE(IsShellMessagePending());

    // Leaving the shell drops a pending message; a command-line join is tried once.
    ShowShellMessageWhenSettled(3, nullptr);
    std::strcpy(GetNetSettings().connectAddress, "10.0.0.1");
    GameState::SetState(0);
    GameState::Frame();
    EXPECT_FALSE(IsShellMessagePending());
    EXPECT_STREQ(GetNetSettings().connectAddress, "");
}

}  // namespace
