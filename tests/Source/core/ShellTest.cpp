// The shell through the game state: its entry sets the shell's globals, marks
// the legal screen seen after a command-line join and publishes the team
// names, clears the object id table and the campaign flag, and holds the
// network's shell session; each frame steps the shell music and the shell
// movie; a deferred message (also the network's way back with an error)
// opens once the front end stays on one screen; the script shows the model of
// a class's first weapon; the sample's start screen names its Start key.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>

#include "Graphics/PC/RedModel.h"
#include "Graphics/interface/Red3DModelElement.h"
#include "Graphics/interface/RedInterfaceElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Source/control/InputDevices.h"
#include "Source/control/OvInputManager.h"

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
#include "Source/objects/EntityClass.h"
#include "Source/objects/ObjectIdTable.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ShellMusic.h"
#include "Source/shell/GuiManager.h"
#include "Source/shell/ShellLevelServices.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponClasses.h"
#include "base/NameHash.h"
#include "sound/SoundFileThread.h"
#include "support/HeadlessShellTest.h"
#include "support/ShellLevel.h"
#include "support/TestRedModels.h"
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

class ShellTest : public HeadlessShellTest {
protected:
    ShellTest() : HeadlessShellTest("sk_shell") {}
    const char* ShellScript() const override { return kShellScript; }
    void EnterShell() {
        GameState::SetState(GameState::kShellId);
        ASSERT_TRUE(GameState::Frame());
        ASSERT_EQ(GameState::GetCurrentId(), GameState::kShellId);
        ASSERT_TRUE(LuaTrue("shell_ran", nullptr));
    }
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

namespace {

void ClassChunk(ChunkWriter& w, const char (&tag)[5], const char* base, const char* type,
                std::initializer_list<std::pair<const char*, const char*>> props) {
    w.Begin(tag);
    w.StringChunk("BASE", base);
    w.StringChunk("TYPE", type);
    for (const auto& [key, value] : props) w.HashTextChunk("PROP", HashName(key), value);
    w.End();
}

const void* LuaGlobalPointer(const char* name) {
    lua_State* L = GetLuaState();
    lua_getglobal(L, name);
    const void* p = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
    lua_pop(L, 1);
    return p;
}

}  // namespace

// The front end's model elements: the shell level's classes, their weapons
// and models read by the level load; the script asks for the model of a
// class's first weapon and shows it.
TEST_F(ShellTest, TheScriptGetsTheModelOfASoldierClasssFirstWeapon) {
    ASSERT_TRUE(WriteShellLevel(R"lua(
        ifs_legal = {} shell_ran = true
        rifle = ScriptCB_GetEntityWeaponMesh("tst_trooper")
        others = {}
        for _, c in ipairs({"tst_unarmed", "tst_bare_trooper", "tst_late_trooper", "tst_crate", "tst_noclass"}) do
            others[#others + 1] = tostring(ScriptCB_GetEntityWeaponMesh(c))
        end
        others = table.concat(others, ",")
        ScriptCB_AddIFScreen("tst_screen")
        ScriptCB_AddIFModel("tst_screen.weapon")
        ScriptCB_IFModel_SetModel(ScriptCB_IFObj_GetCPointer(), rifle)
        ScriptCB_EndIFObj("weapon")
        ScriptCB_EndIFScreen("tst_screen")
    )lua", [](ChunkWriter& w) {
        WriteTestModelChunk(w, "tst_rifle", Vector3(-0.1f, -0.1f, 0.0f), Vector3(0.1f, 0.1f, 1.0f));
        WriteTestModelChunk(w, "tst_crate", Vector3(-1, 0, -1), Vector3(1, 1, 1));
        ClassChunk(w, "wpnc", "cannon", "tst_rifle", {{"GeometryName", "tst_rifle"}});
        ClassChunk(w, "wpnc", "cannon", "tst_bare_rifle", {});
        ClassChunk(w, "entc", "soldier", "tst_trooper", {{"WeaponName1", "tst_rifle"}, {"WeaponName2", "tst_bare_rifle"}});
        ClassChunk(w, "entc", "soldier", "tst_unarmed", {});
        ClassChunk(w, "entc", "soldier", "tst_bare_trooper", {{"WeaponName1", "tst_bare_rifle"}});
        ClassChunk(w, "entc", "soldier", "tst_late_trooper", {{"WeaponName2", "tst_rifle"}});   // slot 1 only
        ClassChunk(w, "entc", "prop", "tst_crate", {{"GeometryName", "tst_crate"}});
    }));
    EnterShell();
    const WeaponClass* rifle = FindWeaponClass(HashName("tst_rifle"));
    ASSERT_NE(rifle, nullptr);
    ASSERT_NE(rifle->model, nullptr);
    EXPECT_EQ(rifle->model, RedModel::Find(HashName("tst_rifle")));
    EXPECT_EQ(LuaGlobalPointer("rifle"), rifle->model);
    lua_State* L = GetLuaState();
    lua_getglobal(L, "others");
    EXPECT_STREQ(lua_tostring(L, -1), "nil,nil,nil,nil,nil");
    lua_pop(L, 1);
    const auto* shown = static_cast<const Red3DModelElement*>(RedInterfaceElement::FindByName("tst_screen.weapon"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetModel(), rifle->model);
    // The game drops the level's classes with its heaps; what the test's allocator gave is freed here
    // (the prop's class lives in the level heap).
    for (const char* name : {"tst_late_trooper", "tst_bare_trooper", "tst_unarmed", "tst_trooper"})
        delete FindEntityClass(HashName(name));
    for (const char* name : {"tst_bare_rifle", "tst_rifle"}) delete FindWeaponClass(HashName(name));
}

// The sample's front end (its core and shell levels): the start screen names
// the key of its Start input, the way on to the multiplayer screens, in the
// localized prompt.
TEST_F(ShellTest, TheSampleStartScreenNamesTheKeyOfItsStartInput) {
    const std::string data = std::string(SK_BINARY_DIR) + "/data/_lvl_pc/";
    if (!std::filesystem::exists(data + "shell.lvl")) GTEST_SKIP() << "no sample data built";
    for (const char* level : {"core.lvl", "shell.lvl"})
        std::filesystem::copy_file(data + level, std::string("data/_lvl_pc/") + level,
                                   std::filesystem::copy_options::overwrite_existing);
    // The system's keyboard in place of the headless one, as a windowed run
    // has it (a headless run has no key names).
    GameState::Init();
    ShutdownInputDevices();
    g_startupOptions.headless = false;
    InitInputDevices();
    g_startupOptions.headless = true;
    GameState::SetState(GameState::kShellId);
    ASSERT_TRUE(GameState::Frame());
    ASSERT_EQ(GameState::GetCurrentId(), GameState::kShellId);
    char16_t key[128] = {};
    EXPECT_TRUE(OvInputManager::GetInterfaceKeyName(2, key, 128)) << "the keyboard names the start control's key";
    EXPECT_EQ(std::u16string(key), u"Escape");
    const auto* prompt = static_cast<const RedTextElement*>(RedInterfaceElement::FindByName("ifs_start.multiplayer"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->GetText() != nullptr ? std::u16string(prompt->GetText()) : u"", u"Multiplayer - Escape");
    GameState::SetState(0);
    GameState::Frame();
    ShutdownInputDevices();
    InitInputDevices();
}

// The sample's start screen offers the skirmish first and test mission 1 second:
// accept starts the marked line, down and up move the mark round the two (the
// launch functions are the test's, so no mission loads).
TEST_F(ShellTest, TheSampleStartScreenStartsTheMarkedMissionTheSkirmishFirst) {
    const std::string data = std::string(SK_BINARY_DIR) + "/data/_lvl_pc/";
    if (!std::filesystem::exists(data + "shell.lvl")) GTEST_SKIP() << "no sample data built";
    for (const char* level : {"core.lvl", "shell.lvl"})
        std::filesystem::copy_file(data + level, std::string("data/_lvl_pc/") + level,
                                   std::filesystem::copy_options::overwrite_existing);
    GameState::Init();
    GameState::SetState(GameState::kShellId);
    ASSERT_TRUE(GameState::Frame());
    ASSERT_EQ(GameState::GetCurrentId(), GameState::kShellId);
    for (const char* line : {"ifs_start.start", "ifs_start.tst1", "ifs_start.tstctf"})
        EXPECT_NE(RedInterfaceElement::FindByName(line), nullptr) << line;
    const struct {
        const char* inputs;
        const char* mission;
    } cases[] = {{"", "tstskirmish"},
                 {"ifs_start:Input_GeneralDown()", "tst1"},
                 {"ifs_start:Input_GeneralDown()", "tstctf"},
                 // past the options, profile and mission-list lines, round to the first
                 {"for i = 1, 4 do ifs_start:Input_GeneralDown() end", "tstskirmish"},
                 {"for i = 1, 4 do ifs_start:Input_GeneralUp() end", "tstctf"},   // and back
                 {"ifs_start:Input_GeneralUp()", "tst1"}};
    lua_State* L = GetLuaState();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mission);
        SetMissionName(nullptr);
        const std::string chunk = std::string(c.inputs) + " ScriptCB_SetMissionNames = function(name) "
                                  "gTestStarted = name end ScriptCB_EnterMission = function() end ifs_start:Input_Accept()";
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
        lua_getglobal(L, "gTestStarted");
        EXPECT_STREQ(lua_tostring(L, -1), c.mission);
        lua_pop(L, 1);
    }
    GameState::SetState(0);
    GameState::Frame();
}

// The sample start screen's "Options" line opens the options menu; its first
// row the game options, where Right raises the difficulty and Left lowers it
// no further than "easy"; the controls list every bindable action and a reset
// row; Back returns to the menu.
TEST_F(ShellTest, TheSampleStartScreensOptionsLineOpensTheOptionScreens) {
    const std::string data = std::string(SK_BINARY_DIR) + "/data/_lvl_pc/";
    if (!std::filesystem::exists(data + "shell.lvl")) GTEST_SKIP() << "no sample data built";
    for (const char* level : {"core.lvl", "shell.lvl"})
        std::filesystem::copy_file(data + level, std::string("data/_lvl_pc/") + level,
                                   std::filesystem::copy_options::overwrite_existing);
    GameState::Init();
    GameState::SetState(GameState::kShellId);
    ASSERT_TRUE(GameState::Frame());
    lua_State* L = GetLuaState();
    auto run = [L](const char* chunk) {
        ASSERT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1);
        for (int i = 0; i < 3; ++i) GameState::Frame();
    };
    auto number = [L](const char* global) {
        lua_getglobal(L, global);
        const double v = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return v;
    };
    run("for i = 1, 3 do ifs_start:Input_GeneralDown() end ifs_start:Input_Accept()");
    EXPECT_STREQ(GuiManager::Instance().GetTopScreenName(), "ifs_opt");
    run("ifs_opt:Input_Accept()");
    EXPECT_STREQ(GuiManager::Instance().GetTopScreenName(), "ifs_opt_general");
    run("ScriptCB_SetDifficulty(2) ifs_opt_general:Input_GeneralRight() gTestHard = ScriptCB_GetDifficulty() "
        "for i = 1, 4 do ifs_opt_general:Input_GeneralLeft() end gTestEasy = ScriptCB_GetDifficulty()");
    EXPECT_EQ(number("gTestHard"), 3);
    EXPECT_EQ(number("gTestEasy"), 1);
    run("ifs_opt_general:Input_Back()");
    EXPECT_STREQ(GuiManager::Instance().GetTopScreenName(), "ifs_opt");
    run("ifs_opt:Input_GeneralDown() ifs_opt:Input_Accept()");
    EXPECT_STREQ(GuiManager::Instance().GetTopScreenName(), "ifs_opt_controls");
    run("gTestRows = #ifs_opt_controls.rows gTestListed = #ifs_opt_pckeyboard_listbox_contents");
    EXPECT_GT(number("gTestListed"), 20);
    EXPECT_EQ(number("gTestRows"), number("gTestListed") + 1) << "every action and the reset row";
    run("ifs_opt_controls:Input_Start()");
    EXPECT_STREQ(GuiManager::Instance().GetTopScreenName(), "ifs_opt");
    GameState::SetState(0);
    GameState::Frame();
}

// The start screen's "Missions" line lists the sample missions and starts the
// marked one; its "Profile" line lists the current profile (marked) and the
// row that makes a new one on the on-screen keyboard.
TEST_F(ShellTest, TheSampleMissionListStartsTheMarkedMissionAndTheProfilesListTheCurrentOne) {
    const std::string data = std::string(SK_BINARY_DIR) + "/data/_lvl_pc/";
    if (!std::filesystem::exists(data + "shell.lvl")) GTEST_SKIP() << "no sample data built";
    // The saves in the test's own folder: only the start-up's profile is listed.
    setenv("XDG_DATA_HOME", folder_.Path().c_str(), 1);
    for (const char* level : {"core.lvl", "shell.lvl"})
        std::filesystem::copy_file(data + level, std::string("data/_lvl_pc/") + level,
                                   std::filesystem::copy_options::overwrite_existing);
    GameState::Init();
    GameState::SetState(GameState::kShellId);
    ASSERT_TRUE(GameState::Frame());
    lua_State* L = GetLuaState();
    auto run = [L](const char* chunk) {
        ASSERT_EQ(luaL_dostring(L, chunk), 0) << lua_tostring(L, -1);
        for (int i = 0; i < 3; ++i) GameState::Frame();
    };
    auto text = [L](const char* global) {
        lua_getglobal(L, global);
        const std::string v = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return v;
    };
    run("for i = 1, 5 do ifs_start:Input_GeneralDown() end ifs_start:Input_Accept()");
    ASSERT_STREQ(GuiManager::Instance().GetTopScreenName(), "ifs_missionselect");
    run("gTestCount = tostring(#ifs_missionselect.rows) "
        "ScriptCB_SetMissionNames = function(name) gTestStarted = name end ScriptCB_EnterMission = function() end "
        "for i = 1, 4 do ifs_missionselect:Input_GeneralDown() end ifs_missionselect:Input_Accept()");
    EXPECT_EQ(text("gTestCount"), "20");
    EXPECT_EQ(text("gTestStarted"), "tstfloor");
    run("ifs_missionselect:Input_Back() ifs_start:Input_GeneralUp() ifs_start:Input_Accept()");
    ASSERT_STREQ(GuiManager::Instance().GetTopScreenName(), "ifs_profile");
    run("local t = {} for i, r in ipairs(ifs_profile.rows) do t[i] = r.text() end gTestRows = table.concat(t, '|') "
        "ifs_profile.sel = #ifs_profile.rows ifs_profile:Input_Accept()");
    EXPECT_EQ(text("gTestRows"), "* Player|New profile");
    EXPECT_STREQ(GuiManager::Instance().GetTopScreenName(), "ifs_vkeyboard");
    GameState::SetState(0);
    GameState::Frame();
    unsetenv("XDG_DATA_HOME");
}
