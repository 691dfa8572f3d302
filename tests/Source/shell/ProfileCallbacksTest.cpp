// The profile callbacks through the shell: a shell script that makes and saves
// its profile on the first run and loads it on the next, into a scratch data
// folder; the stored copy leaves the account password out; a damaged save is
// repaired on loading.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Graphics/PC/RenderDevice.h"
#include "Source/core/GameState.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/SaveFsm.h"
#include "Source/core/StartupOptions.h"
#include "Source/script/LuaRuntime.h"
#include "sound/SoundFileThread.h"
#include "support/CapturedLog.h"
#include "support/ShellLevel.h"
#include "support/TempFolder.h"

namespace {

// Loads the profile when a save carries its name, else makes and saves it.
const char* const kShellScript = R"(
profileName = ScriptCB_tounicode("Ann")
events = {}
function ifs_saveop_LoadProfileDone(ok) table.insert(events, "load " .. tostring(ok)) end
function ifs_saveop_SaveProfileDone(ok) table.insert(events, "save " .. tostring(ok)) end
if ScriptCB_IsUniqueLoginName(profileName) then
    table.insert(events, "add " .. tostring(ScriptCB_AddProfile(profileName)))
    ScriptCB_StartSaveProfile(1)
else
    ScriptCB_StartLoadProfile(profileName)
end
)";

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Events() {
    lua_State* L = GetLuaState();
    std::string out;
    lua_getglobal(L, "events");
    for (int i = 1; lua_istable(L, -1); ++i) {
        lua_rawgeti(L, -1, i);
        if (!lua_isstring(L, -1)) {
            lua_pop(L, 1);
            break;
        }
        out += std::string(out.empty() ? "" : ", ") + lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return out;
}

// A Lua expression's value as text.
std::string Eval(const char* expression) {
    lua_State* L = GetLuaState();
    const std::string chunk = std::string("return ") + expression;
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        std::string error = lua_tostring(L, -1);
        lua_pop(L, 1);
        return "error: " + error;
    }
    const char* v = lua_tostring(L, -1);
    std::string out = v != nullptr ? std::string(v, lua_objlen(L, -1)) : (lua_isnil(L, -1) ? "nil" : "?");
    lua_pop(L, 1);
    return out;
}

class ProfileCallbacksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Entered());
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
        setenv("XDG_DATA_HOME", data_.Path().c_str(), 1);
        g_startupOptions.headless = true;
        g_startupOptions.soundOff = true;
        g_startupOptions.fixedFrameRate = 10.0f;
        g_startupOptions.noPresentPause = true;
        ASSERT_TRUE(WriteShellLevel(kShellScript));
        ResetProfiles();
    }
    void TearDown() override {
        LeaveShell();
        StopSoundFileThread();
        unsetenv("XDG_DATA_HOME");
        g_startupOptions = StartupOptions{};
        ResetProfiles();
    }
    // Enters the shell and runs a few frames.
    void RunShell() {
        GameState::SetState(GameState::kShellId);
        for (int i = 0; i < 4; ++i) ASSERT_TRUE(GameState::Frame());
        ASSERT_EQ(GameState::GetCurrentId(), GameState::kShellId);
    }
    void LeaveShell() {
        GameState::SetState(0);
        GameState::Frame();
        GameState::ResetStateMachine();
    }
    std::string SavePath() const { return data_.Path() + "/skirmora2/SaveGames/Ann.profile"; }

    TempFolder folder_{"sk_profiles", TempFolder::kEnterAsLevelRoot};
    TempFolder data_{"sk_profile_data"};
};

}  // namespace

TEST_F(ProfileCallbacksTest, TheFirstRunMakesAndSavesTheProfileTheNextLoadsIt) {
    {
        CapturedLog log;
        RunShell();
        EXPECT_EQ(Events(), "add 1, save true");
        EXPECT_TRUE(log.Contains("profile Ann saved to " + SavePath())) << "an INFORM line names the file";
    }
    EXPECT_EQ(Eval("ScriptCB_ununicode(ScriptCB_GetCurrentProfileName())"), "Ann");
    EXPECT_EQ(GetProfile(0)->dirty, 0) << "a saved profile is clean";
    EXPECT_EQ(Eval("tostring(ScriptCB_IsUniqueLoginName(ScriptCB_tounicode('ANN')))"), "false");
    EXPECT_EQ(Eval("tostring(ScriptCB_IsUniqueLoginName(ScriptCB_tounicode('Bea')))"), "true");
    EXPECT_EQ(Eval("tostring(ScriptCB_IsUniqueLoginName())"), "nil");
    EXPECT_EQ(ReadFile(SavePath()).size(), 4356u);
    // A clean profile is not saved again: no completion comes.
    EXPECT_EQ(Eval("ScriptCB_StartSaveProfile(1)"), "nil");
    ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(Events(), "add 1, save true");
    LeaveShell();

    // The next run finds the save and loads it.
    ResetProfiles();
    CapturedLog log;
    RunShell();
    EXPECT_EQ(Events(), "load true");
    EXPECT_TRUE(log.Contains("profile Ann loaded"));
    EXPECT_EQ(std::u16string(GetProfile(0)->name), u"Ann");
    EXPECT_EQ(GetProfile(0)->musicVolume, 7);
    EXPECT_EQ(GetCurrentProfile(), GetProfile(0));
}

TEST_F(ProfileCallbacksTest, TheSavedCopyHoldsNoPasswordAndADamagedSaveIsRepaired) {
    RunShell();
    ASSERT_EQ(Events(), "add 1, save true");
    PlayerProfile* p = GetProfile(0);
    std::strcpy(p->accountText3, "hunter2");
    p->volumeB = 3;
    p->UpdateChecksum();
    ASSERT_EQ(Eval("ScriptCB_StartSaveProfile(1)"), "nil");
    ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(Events(), "add 1, save true, save true");
    EXPECT_STREQ(p->accountText3, "hunter2") << "memory keeps it";
    std::vector<uint8_t> file = ReadFile(SavePath());
    ASSERT_EQ(file.size(), 4356u);
    const std::string text(file.begin(), file.end());
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    LeaveShell();

    // A music volume of 11 and a broken sound byte in the stored record.
    file[4 + offsetof(PlayerProfile, musicVolume)] = 11;
    file[4 + offsetof(PlayerProfile, voicePlayVolume)] = 200;
    std::ofstream(SavePath(), std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    ResetProfiles();
    CapturedLog log;
    RunShell();
    EXPECT_EQ(Events(), "load true");
    EXPECT_TRUE(log.Contains("profile Ann was damaged and is repaired"));
    EXPECT_EQ(p->musicVolume, 7);
    EXPECT_EQ(p->voicePlayVolume, 0);
    EXPECT_EQ(p->volumeB, 3);
    EXPECT_TRUE(p->IsChecksumIntact());
}

TEST_F(ProfileCallbacksTest, PopupAnswersOutsideOneToThreeAreIgnored) {
    RunShell();
    PlayerProfile loaded;
    SaveFsm::ClearQueue();
    SaveFsm::QueueLoad(u"Nobody", kSaveKindProfile, &loaded, sizeof(loaded));
    SaveFsm::SetDoneCallback(nullptr);
    ASSERT_TRUE(GameState::Frame());
    ASSERT_EQ(SaveFsm::GetMachineState(), 28);
    for (const char* call : {"ScriptCB_LoadSavePopupResult(0)", "ScriptCB_LoadSavePopupResult(4)",
                             "ScriptCB_LoadSavePopupResult()", "ScriptCB_LoadSavePopupResult(1, 2)"}) {
        Eval(call);
        ASSERT_TRUE(GameState::Frame());
        EXPECT_EQ(SaveFsm::GetMachineState(), 28) << call;
    }
    Eval("ScriptCB_LoadSavePopupResult(1)");
    ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(SaveFsm::GetMachineState(), 4);
}

// Each level load takes the display mode from the profile unless the command line gives a size;
// the shell ignores the profile's own size.
TEST_F(ProfileCallbacksTest, TheCommandLinesWindowWinsOverTheProfilesDisplayMode) {
    RunShell();   // the game systems start (the profiles are made once)
    LeaveShell();
    struct Case {
        bool commandLineWindow;
        int32_t width, height;
        uint8_t profileWindowed;
        UINT wantWidth, wantHeight;
        BOOL windowed;
    } cases[] = {{true, 1024, 768, 0, 1024, 768, TRUE}, {false, 0, 0, 1, 800, 600, TRUE}};
    for (const Case& c : cases) {
        g_startupOptions.windowed = c.commandLineWindow;
        g_startupOptions.windowWidth = c.width;
        g_startupOptions.windowHeight = c.height;
        PlayerProfile* p = GetProfile(0);
        p->screenWidth = 1280;
        p->screenHeight = 1024;
        p->windowed = c.profileWindowed;
        p->UpdateChecksum();
        RunShell();
        const D3DPRESENT_PARAMETERS& pp = GetPresentParameters();
        EXPECT_EQ(pp.BackBufferWidth, c.wantWidth) << c.commandLineWindow;
        EXPECT_EQ(pp.BackBufferHeight, c.wantHeight) << c.commandLineWindow;
        EXPECT_EQ(pp.Windowed, c.windowed) << c.commandLineWindow;
        LeaveShell();
    }
}
