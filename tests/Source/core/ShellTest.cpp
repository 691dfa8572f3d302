// The shell through the game state: its entry sets the shell's globals, marks
// the legal screen seen after a command-line join and publishes the team
// names, clears the object id table and the campaign flag, and holds the
// network's shell session; each frame steps the shell music and the shell
// movie; a deferred message (also the network's way back with an error)
// opens once the front end stays on one screen.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <cstring>
#include <string>

#include "Source/core/GameState.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/LowerLayerHooks.h"
#include "Source/core/MissionSession.h"
#include "Source/core/MissionListServices.h"
#include "Source/core/Shell.h"
#include "Source/core/StartupOptions.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetOnlineLobby.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetSessionFlow.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/NetSettings.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ShellMusic.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/ShellLevelServices.h"
#include "base/NameHash.h"
#include "sound/SoundFileThread.h"
#include "support/ShellLevel.h"
#include "support/TempFolder.h"

namespace {

// The shell level: its script makes the legal screen's table.
const char* const kShellScript = "ifs_legal = {} shell_ran = true campaign_at_entry = IsCampaign()\n";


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

TEST_F(ShellTest, TheShellHoldsItsScriptObjectAndTheNetworksShellSessionAndClearsTheCampaignFlag) {
    SetCampaignFlag(true);
    EnterShell();
    EXPECT_FALSE(LuaTrue("campaign_at_entry", nullptr)) << "the shell's script sees no campaign";
    EXPECT_FALSE(GetCampaignFlag());
    EXPECT_TRUE(HasShellScriptObject());
    EXPECT_TRUE(IsNetSessionBegun());
    EXPECT_TRUE(IsInShell());
    // A campaign chosen in the shell is what the mission's "IsCampaign" answers.
    SetCampaignFlag(true);
    lua_State* L = GetLuaState();
    ASSERT_EQ(luaL_dostring(L, "campaign_now = IsCampaign()"), 0);
    EXPECT_TRUE(LuaTrue("campaign_now", nullptr));
    SetCampaignFlag(false);
    GameState::SetState(0);
    GameState::Frame();
    EXPECT_FALSE(HasShellScriptObject());
    EXPECT_FALSE(IsNetSessionBegun());
}

// A fixed rate of 10: each frame steps by 0.1 s. A shell music whose stream
// stopped waits its interval, then starts again; the movie takes every step.
TEST_F(ShellTest, EachFrameStepsTheShellMovieAndRestartsAStoppedShellMusicAfterItsInterval) {
    EnterShell();
    ScriptSoundState& sound = GetLuaRuntime().sound;
    const uint32_t restarts = GetShellMusicRestarts();
    const float movie = GameMovie::GetUpdatedSeconds();
    for (int frame = 0; frame < 10; ++frame) ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(GetShellMusicRestarts(), restarts) << "no shell music is set";
    EXPECT_NEAR(GameMovie::GetUpdatedSeconds() - movie, 1.0f, 1e-3f);

    sound.shellMusic = HashName("tst_shell_music");
    sound.shellMusicInterval = 0.45f;
    sound.shellMusicTimer = 0.0f;
    for (int frame = 0; frame < 10; ++frame) ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(GetShellMusicRestarts() - restarts, 2u) << "after 0.5 s and after 1.0 s";
    sound.soundEnabled = false;
    for (int frame = 0; frame < 10; ++frame) ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(GetShellMusicRestarts() - restarts, 2u) << "sound off: the music waits";
    sound.soundEnabled = true;
    sound.shellMusic = 0;
}

// A join error in a mission quits to the shell with the error's message,
// which opens once the front end settles; above 7 the online state is reset too.
TEST_F(ShellTest, ANetworkErrorInAMissionComesBackAsTheShellsDeferredMessage) {
    InstallLowerLayerHooks();
    struct Case {
        int code;
        bool onlineReset;
    } cases[] = {{6, false}, {9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        NetLevelLoad(true);   // a mission runs
        SetNetError("ifs.mp.error.earlier", 2);
        SetJoinError("ifs.mp.joinerrors.connectlost", c.code);
        EXPECT_TRUE(IsShellMessagePending());
        EXPECT_EQ(GetPendingJoinError(nullptr), nullptr) << "the message is the shell's";
        EXPECT_EQ(GetNetErrorState(nullptr) == nullptr, c.onlineReset);
        ClearNetError();
        EnterShell();
        EXPECT_TRUE(IsShellMessagePending()) << "the mission's message waits for the front end";
        for (int frame = 0; frame < 6 && IsShellMessagePending(); ++frame) ASSERT_TRUE(GameState::Frame());
        EXPECT_FALSE(IsShellMessagePending());
        GameState::SetState(0);
        GameState::Frame();
        GameState::ResetStateMachine();
        ResetNetSessionFlow();
    }
}
