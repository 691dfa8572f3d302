// Add-on content through the shell's own entry: the "AddOn" folders' registration
// scripts fill the table (in name order, at most 500 entries), the scan leaves no
// add-on current, a mission or a map choice makes its entry current, and the
// level loader then reads "mission.lvl" from the add-on's data and refuses a
// "dc:" path that leaves the add-on's folder.
#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Source/core/AddOn.h"
#include "Source/core/GameState.h"
#include "Source/core/LevelHooks.h"
#include "Source/core/LevelLoader.h"
#include "Source/core/StartupOptions.h"
#include "Source/net/NetSettings.h"
#include "Source/script/LuaRuntime.h"
#include "Source/script/ScriptChunk.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "platform/win32/Win32Files.h"
#include "sound/SoundFileThread.h"
#include "support/CapturedLog.h"
#include "support/HeadlessShellTest.h"
#include "support/ShellLevel.h"
#include "support/TempFolder.h"

namespace {

// A level file of one script chunk.
bool WriteScriptLevel(const std::string& path, const char* name, const char* body) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("scr_");
    w.StringChunk("NAME", name);
    w.Chunk("BODY", body, std::strlen(body));
    w.End();
    w.End();
    return w.SaveTo(path.c_str());
}

bool LuaGlobalTrue(const char* name) {
    lua_State* L = GetLuaState();
    if (L == nullptr) return false;
    lua_getglobal(L, name);
    const bool value = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return value;
}

class AddOnTest : public HeadlessShellTest {
protected:
    AddOnTest() : HeadlessShellTest("sk_addon") {}
    const char* ShellScript() const override { return "shell_ran = true"; }
    void SetUp() override {
        HeadlessShellTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(WriteScriptLevel("AddOn/zz/addme.script", "addme",
                                     "AddDownloadableContent('zz_map1', 'zz_m1', 1) "
                                     "AddDownloadableContent('zz_map2', 'zz_m2', 1) "
                                     "AddDownloadableContent(nil, 'zz_bad') "
                                     "zz_dofile = dofile ~= nil or loadfile ~= nil or require ~= nil or (debug ~= nil and debug.sethook ~= nil) "
                                     "zz_dofile = zz_dofile or pcall(function() return dofile('AddOn/zz/addme.script') end)"));
        ASSERT_TRUE(WriteScriptLevel("AddOn/zz/Data/_lvl_pc/mission.lvl", "zz_m1", "zz_mission_ran = true"));
        ASSERT_TRUE(WriteScriptLevel("AddOn/zz/Data/_lvl_pc/shell/eng/shell.lvl", "zz_shell", "zz_shell_ran = true"));
        ASSERT_TRUE(WriteScriptLevel("AddOn/zz2/addme.script", "addme", "AddDownloadableContent('zz_map3', 'zz_m1', 2)"));
        ASSERT_TRUE(WriteScriptLevel("AddOn/zzz/addme.script", "addme",
                                     "for i = 1, 600 do AddDownloadableContent('many' .. i, 'many' .. i, 0) end"));
        std::filesystem::create_directories("AddOn/empty");
        std::ofstream("AddOn/plain") << "not a folder";
        ASSERT_TRUE(WriteScriptLevel("AddOn/" + std::string(250, 'x') + "/addme.script", "addme",
                                     "AddDownloadableContent('long', 'long', 0)"));
        PlatformFlushPathCache();
    }
};

TEST_F(AddOnTest, TheShellsEntryRegistersTheAddOnsAndTheirMissionsReadFromTheirOwnData) {
    CapturedLog log;
    GameState::SetState(GameState::kShellId);
    ASSERT_TRUE(GameState::Frame());
    ASSERT_TRUE(LuaGlobalTrue("shell_ran"));

    // zz: two (a registration without texts is refused), zz2: one, zzz: the 497 that still fit.
    EXPECT_EQ(GetAddOnEntryCount(), kMaxAddOnEntries);
    EXPECT_FALSE(HasCurrentAddOn()) << "no add-on is current after the scan";
    EXPECT_EQ(GetCurrentAddOnFolder(), nullptr);
    EXPECT_TRUE(log.Contains("is longer than 259 characters")) << "a path that does not fit is skipped, never cut";
    EXPECT_FALSE(IsAddOnMission(HashName("long")));
    EXPECT_FALSE(LuaGlobalTrue("zz_dofile")) << "registration scripts have no file loaders or debug library";
    EXPECT_TRUE(IsAddOnMission(HashName("many497")));
    EXPECT_FALSE(IsAddOnMission(HashName("many498"))) << "the 501st registration changes nothing";

    // Two add-ons of one mission: the first registered (in name order) is chosen.
    SelectAddOnForMission(HashName("zz_m1"));
    ASSERT_TRUE(HasCurrentAddOn());
    EXPECT_STREQ(GetCurrentAddOnFolder(), "AddOn\\zz");
    SelectAddOnByMap(HashName("zz_map3"));
    EXPECT_STREQ(GetCurrentAddOnFolder(), "AddOn\\zz2");
    SelectAddOnByMap(HashName("no_such_map"));
    EXPECT_FALSE(HasCurrentAddOn());

    // The shell data was read while each add-on registered (the shell keeps its scripts' names).
    bool shellData = false;
    for (uint32_t i = 0; i < GetScriptCount(); ++i) shellData = shellData || GetScriptChunk(i)->name == HashName("zz_shell");
    EXPECT_TRUE(shellData);
    bool addme = false;
    for (uint32_t i = 0; i < GetScriptCount(); ++i) addme = addme || GetScriptChunk(i)->name == HashName("addme");
    EXPECT_FALSE(addme) << "each registration script leaves the list after it ran";

    // The current add-on's "mission.lvl", and "dc:" paths inside its folder only.
    SelectAddOnForMission(HashName("zz_m1"));
    ASSERT_TRUE(ReadLevelFile("mission.lvl", nullptr, 0));
    DoLuaFile("zz_m1");
    EXPECT_TRUE(LuaGlobalTrue("zz_mission_ran"));
    EXPECT_TRUE(ReadLevelFile("dc:mission.lvl", nullptr, 0));
    for (const char* path : {"dc:..\\..\\..\\data\\_lvl_pc\\shell.lvl", "dc:../zz2/addme.script", "dc:\\etc\\passwd",
                             "dc:C:\\x.lvl", "dc:shell\\..\\..\\mission.lvl"}) {
        EXPECT_FALSE(ReadLevelFile(path, nullptr, 0)) << path;
    }
    EXPECT_TRUE(log.Contains("it leads outside the add-on's folder"));
}

TEST_F(AddOnTest, WithoutAnAddOnFolderNothingRegisters) {
    std::filesystem::remove_all("AddOn");
    PlatformFlushPathCache();
    GameState::SetState(GameState::kShellId);
    ASSERT_TRUE(GameState::Frame());
    EXPECT_EQ(GetAddOnEntryCount(), 0);
    EXPECT_FALSE(HasCurrentAddOn());
    EXPECT_FALSE(ReadLevelFile("dc:mission.lvl", nullptr, 0)) << "no add-on is current";
}

}  // namespace
