// The interface rows over the console group "debugmenu" and the texture table.
#include <gtest/gtest.h>

#include <cstdint>

#include "Source/net/NetSessionFlow.h"
#include "Source/shell/ShellScriptFixture.h"
#include "base/ConsoleEntry.h"

namespace {

uint8_t s_menuFlag = 0;
int32_t s_menuLevel = 0;

class InterfaceConsoleCallbacks : public ShellScriptTest {
protected:
    void SetUp() override {
        ShellScriptTest::SetUp();
        // The console tree lives for the process: the second registration is refused.
        ConsoleRegisterVariable("debugmenu.tst_flag", {ConsoleTypeWord(kConsoleBool, 1), &s_menuFlag});
        ConsoleRegisterVariable("debugmenu.tst_level", {ConsoleTypeWord(kConsoleInt32, 4), &s_menuLevel});
        s_menuFlag = 0;
        s_menuLevel = 0;
    }
    void TearDown() override {
        SetInNetGame(false);
        ShellScriptTest::TearDown();
    }
};

TEST_F(InterfaceConsoleCallbacks, TheMenuGroupsEntriesAreListedInOrder) {
    ASSERT_EQ(Run("ScriptCB_GetConsoleCmds()"), 0);
    EXPECT_EQ(Eval("type(gConsoleCmdList)"), "table");
    ASSERT_EQ(Run("names = {} for i, row in ipairs(gConsoleCmdList) do names[#names + 1] = row.ShowStr end"), 0);
    EXPECT_EQ(Eval("table.concat(names, ',')"), "tst_flag,tst_level");
}

// Exactly one string, outside a network game; the line is "debugmenu." and the
// command, cut to 61 characters.
TEST_F(InterfaceConsoleCallbacks, ACommandRunsInTheMenuGroupOutsideANetworkGame) {
    ASSERT_EQ(Run("ScriptCB_DoConsoleCmd('tst_flag 1') ScriptCB_DoConsoleCmd('tst_level 42')"), 0);
    EXPECT_EQ(s_menuFlag, 1);
    EXPECT_EQ(s_menuLevel, 42);
    ASSERT_EQ(Run("ScriptCB_DoConsoleCmd('tst_level 7', 'x') ScriptCB_DoConsoleCmd(7) ScriptCB_DoConsoleCmd() "
                  "ScriptCB_DoConsoleCmd('nosuch 1')"),
              0);
    EXPECT_EQ(s_menuLevel, 42);
    // 10 + 10 + 41 characters: the last digit is cut.
    ASSERT_EQ(Run("ScriptCB_DoConsoleCmd('tst_level ' .. string.rep(' ', 39) .. '123')"), 0);
    EXPECT_EQ(s_menuLevel, 12);
    SetInNetGame(true);
    ASSERT_EQ(Run("ScriptCB_DoConsoleCmd('tst_level 5')"), 0);
    EXPECT_EQ(s_menuLevel, 12) << "ignored in a network game";
}

TEST_F(InterfaceConsoleCallbacks, RemovingATextureNeedsAName) {
    EXPECT_EQ(Run("ScriptCB_RemoveTexture('tst_no_texture')"), 0) << "nothing when there is none";
    EXPECT_NE(Run("ScriptCB_RemoveTexture()"), 0);
    EXPECT_NE(Run("ScriptCB_RemoveTexture({})"), 0);
}

// Without input devices or a chosen profile the controls list and the row
// lookup still answer.
TEST_F(InterfaceConsoleCallbacks, TheControlsListAnswersHeadless) {
    ASSERT_EQ(Run("ScriptCB_GetKeyBoardCmds()"), 0);
    EXPECT_EQ(Eval("#ifs_opt_pckeyboard_listbox_contents"), "40");
    EXPECT_EQ(Eval("ScriptCB_GetActionFromIdx(1)"), "0");
    EXPECT_EQ(Eval("ScriptCB_GetActionFromIdx(40)"), "28");
}

}  // namespace
