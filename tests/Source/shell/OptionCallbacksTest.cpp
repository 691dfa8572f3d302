// The shell's option callbacks as the shell scripts call them.
#include <gtest/gtest.h>

#include "Source/net/NetPlayerTable.h"
#include "Source/shell/ShellScriptFixture.h"
#include "Source/shell/ShellServices.h"

namespace {

class OptionCallbacks : public ShellScriptTest {
protected:
    void TearDown() override {
        for (int player : {0, 1}) SetShellSpectatorChoice(player, false);
        for (int slot : {0, 1, 3}) SetSpectatedSlot(slot, -1);
        NetSetLocalSlot(0, 0);
        NetSetLocalSlot(1, -1);
        ShellScriptTest::TearDown();
    }
};

// A local player's spectator flag: its slot watches slot 0 while it is on;
// players other than 0 and 1 are ignored (and read 0).
TEST_F(OptionCallbacks, SpectatorModeSetsThePlayersFlagAndItsSlot) {
    NetSetLocalSlot(0, 3);
    NetSetLocalSlot(1, 1);
    ASSERT_EQ(Run("ScriptCB_SetSpectatorMode(0, true) ScriptCB_SetSpectatorMode(1, 1)"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetSpectatorMode(0) .. ',' .. ScriptCB_GetSpectatorMode(1)"), "1,1");
    EXPECT_TRUE(GetShellSpectatorChoice(0)) << "what the level load reads";
    EXPECT_EQ(GetSpectatedSlot(3), 0);
    EXPECT_EQ(GetSpectatedSlot(1), 0);
    ASSERT_EQ(Run("ScriptCB_SetSpectatorMode(0, false) ScriptCB_SetSpectatorMode(1, 0)"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetSpectatorMode(0) .. ',' .. ScriptCB_GetSpectatorMode(1)"), "0,0");
    EXPECT_EQ(GetSpectatedSlot(3), -1);
    EXPECT_EQ(GetSpectatedSlot(1), -1);
    ASSERT_EQ(Run("ScriptCB_SetSpectatorMode(2, true) ScriptCB_SetSpectatorMode('x', true) ScriptCB_SetSpectatorMode()"), 0);
    EXPECT_EQ(Eval("ScriptCB_GetSpectatorMode(2) .. ',' .. ScriptCB_GetSpectatorMode()"), "0,0");
    EXPECT_EQ(GetSpectatedSlot(0), -1);
}

}  // namespace
