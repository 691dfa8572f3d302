// Fixture of the profile and save callback tests: the real shell state runs a
// test "shell_interface" script (from a shell level of the test's own, with the
// default profile names in its locale) and steps the save machine once a
// frame, with the user's data folder in a scratch XDG_DATA_HOME.
//
//   TEST_F(ProfileShellTest, X) {
//       RunShell(R"(function ifs_saveop_SaveProfileDone(ok) Note("save", ok) end ...)");
//       EXPECT_EQ(Eval("ScriptCB_ununicode(ScriptCB_GetCurrentProfileName())"), "Ann");
//       EXPECT_EQ(Events(), "save true");
//   }
#pragma once

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Source/core/GameState.h"
#include "Source/core/PlayerProfile.h"
#include "Source/core/StartupOptions.h"
#include "Source/script/LuaRuntime.h"
#include "base/ChunkWriter.h"
#include "sound/SoundFileThread.h"
#include "support/TempFolder.h"

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// The script's global "events" list, joined by ", ".
inline std::string Events() {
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

// A Lua expression's value as text ("nil" for nil, "?" for another value that is no text).
inline std::string Eval(const char* expression) {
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
inline std::string Eval(const std::string& expression) { return Eval(expression.c_str()); }

// Runs Lua statements; "" when they ran, else the error.
inline std::string RunLua(const std::string& statements) {
    lua_State* L = GetLuaState();
    if (luaL_dostring(L, statements.c_str()) == 0) return "";
    std::string error = lua_tostring(L, -1);
    lua_pop(L, 1);
    return error;
}

// The shell level: the script as "shell_interface" and a locale with "Player" and "Player %d".
inline bool WriteProfileShellLevel(const std::string& script) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("Locl");
    w.StringChunk("NAME", "english");
    w.Begin("BODY").LocaleRecord(kDefaultProfileNameKey, u"Player").LocaleRecord(kDefaultProfileNamePatternKey,
                                                                                 u"Player %d");
    w.End();
    w.End();
    w.Begin("scr_");
    w.StringChunk("NAME", "shell_interface");
    w.Chunk("BODY", script.data(), script.size());
    w.End();
    w.End();
    return w.SaveTo("data/_lvl_pc/shell.lvl");
}

// Completion functions that note "<what> <success>" in the global "events".
constexpr const char* kNoteCompletions = R"(
events = {}
function Note(what, ok) table.insert(events, what .. " " .. tostring(ok)) end
function ifs_saveop_LoadProfileDone(ok) Note("load", ok) end
function ifs_saveop_SaveProfileDone(ok) Note("save", ok) end
function ifs_saveop_DeleteProfileDone(ok) Note("delete", ok) end
function ifs_saveop_InitialMemcardCheckDone(ok) Note("check", ok) end
function ifs_saveop_PreOpDone(ok) Note("preop", ok) end
function ifs_saveop_LoadMetagameDone(ok) Note("loadmeta", ok) end
function ifs_saveop_SaveMetagameDone(ok) Note("savemeta", ok) end
function ifs_saveop_DeleteMetagameDone(ok) Note("deletemeta", ok) end
function ifs_saveop_LoadCampaignDone(ok) Note("loadcamp", ok) end
function ifs_saveop_SaveCampaignDone(ok) Note("savecamp", ok) end
function ifs_saveop_DeleteCampaignDone(ok) Note("deletecamp", ok) end
)";

class ProfileShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.Entered());
        ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
        setenv("XDG_DATA_HOME", data_.Path().c_str(), 1);
        g_startupOptions.headless = true;
        g_startupOptions.soundOff = true;
        g_startupOptions.fixedFrameRate = 10.0f;
        g_startupOptions.noPresentPause = true;
        ResetProfiles();
    }
    void TearDown() override {
        LeaveShell();
        StopSoundFileThread();
        unsetenv("XDG_DATA_HOME");
        g_startupOptions = StartupOptions{};
        ResetProfiles();
    }
    // Enters the shell running `script` (after the completion notes) and runs a few frames.
    void RunShell(const std::string& script) {
        ASSERT_TRUE(WriteProfileShellLevel(std::string(kNoteCompletions) + script));
        RunShell();
    }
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
    // Runs n frames (the save machine steps once in each).
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(GameState::Frame());
    }
    std::string SaveFolder() const { return data_.Path() + "/skirmora2/SaveGames"; }

    TempFolder folder_{"sk_profiles", TempFolder::kEnterAsLevelRoot};
    TempFolder data_{"sk_profile_data"};
};
