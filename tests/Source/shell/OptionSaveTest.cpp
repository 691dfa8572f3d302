// Options changed through the option rows of the shell mark the profile
// dirty, and a save and a load through the save machine bring them back.
#include <gtest/gtest.h>

#include <string>

#include "ProfileShellFixture.h"
#include "Source/core/PlayerProfile.h"

namespace {

using OptionSaveTest = ProfileShellTest;

TEST_F(OptionSaveTest, AChangedOptionMarksTheProfileDirtyAndSurvivesASaveAndALoad) {
    RunShell("ScriptCB_AddProfile(ScriptCB_tounicode('tst_trooper')) ScriptCB_StartSaveProfile(1)");
    Frames();
    ASSERT_EQ(Events(), "save true");
    PlayerProfile* p = GetProfile(0);
    ASSERT_EQ(p->dirty, 0);
    ASSERT_EQ(RunLua("ScriptCB_SetDifficulty(3, true) ScriptCB_SetToolTipState(1) "
                     "ScriptCB_SetOnlineOpts({ iVoicePlayVol = 4, bAllRegions = true })"),
              "");
    EXPECT_EQ(p->dirty, 1);
    ASSERT_EQ(Eval("ScriptCB_StartSaveProfile(1)"), "nil");
    Frames();
    ASSERT_EQ(Events(), "save true, save true");
    LeaveShell();

    ResetProfiles();
    RunShell("ScriptCB_StartLoadProfile(ScriptCB_tounicode('tst_trooper'))");
    Frames();
    ASSERT_EQ(Events(), "load true");
    EXPECT_EQ(Eval("ScriptCB_GetDifficulty()"), "3");
    EXPECT_EQ(Eval("tostring(ScriptCB_GetGeneralOptions().bAimAssist)"), "false");
    EXPECT_EQ(Eval("ScriptCB_GetOnlineOpts().iVoicePlayVol"), "4");
    EXPECT_EQ(GetProfile(0)->toolTipsOff, 1);
}

}  // namespace
