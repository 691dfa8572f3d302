// The pause menus through their frame (Start on controller 0's analog record),
// the GUI's screens and the cheat words of ScriptCB_MrMrsEval.
#include <gtest/gtest.h>

#include <string>

#include "ShellScriptFixture.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/Mission.h"
#include "Source/core/MissionSession.h"
#include "Source/core/PauseBlock.h"
#include "Source/hud/PausedDisplays.h"
#include "Source/net/NetEntry.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/DamageRules.h"
#include "Source/shell/PauseMenu.h"
#include "Source/shell/PauseReverbSwitch.h"
#include "sound/Listener.h"
#include "sound/ReverbPreset.h"
#include "sound/Space.h"

namespace {

// Steps one pause menu by hand, with no game loop. A test writes Start into controller 0's record,
// runs the menu for a chosen time and then updates the GUI, so the screen it asks for can be
// checked at once. The results are read from the pause state, the top screen, the record of show
// and hide calls, the reverb and the answers to cheat words. These are shared by the whole
// process, so set-up builds fresh screens and records and teardown puts the game back. Time passes
// for the menu only through the frame length a test gives, which decides whether a press falls in
// the lock-out.
class PauseMenuTest : public ShellScriptTest {
protected:
    void SetUp() override {
        ShellScriptTest::SetUp();
        ASSERT_EQ(RunShellScript(R"lua(
            ScriptCB_AddIFScreen("ifs_pausemenu") ScriptCB_EndIFScreen("ifs_pausemenu")
            ifs_pausemenu = {Enter = function() entered = (entered or 0) + 1 end}
            ScriptCB_AddIFContainer("Popup_Error") ScriptCB_EndIFObj("Popup_Error")
            Popup_Error = {}
        )lua"), 0);
        // Cleared before the menus start, because a test expects exactly one hide call for the
        // reticule.
        ResetPausedDisplaysRecord();
        PauseMenu::InitAll();
        menu = PauseMenu::Get(0);
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override {
        PauseMenu::ResetAll();
        // Several tests end with the menu still open, so the pause may still be on here. The cheat
        // flag and the time scale below are reset for the same reason: an assertion that stops a
        // test halfway would leave them changed.
        if (IsGamePaused()) ResumeGame();
        NetCloseShell(1);
        DamageRules::SetInvincibilityCheat(false);
        SetGameTimeScale(1.0f);
        ShellScriptTest::TearDown();
    }
    // One frame of the menu (and the GUI), Start pressed or not.
    void Frame(bool start, float dt = 0.05f) {
        InterfaceControlRecord* r = OvInputManager::GetControllerAnalog(0);
        ASSERT_NE(r, nullptr);
        r->output[2] = start ? 1.0f : 0.0f;
        // Cleared before the menu runs, so that a press consumed in an earlier frame does not hide
        // this one.
        r->startConsumed = 0.0f;
        menu->Run(dt);
        GuiManager::Instance().Update(0.0f);
        // The press lasts for this call alone. Code that reads the record between two frames finds
        // Start released.
        r->output[2] = 0.0f;
    }
    // The word is pasted between single quotes in a Lua call, so it must hold no quote or
    // backslash. A word that matches nothing comes back as the text "nil".
    std::string Cheat(const char* word) {
        return Eval((std::string("ScriptCB_MrMrsEval('") + word + "')").c_str());
    }

    // Fetched again by SetUp for each test, after the menus are initialised. The fixture does not
    // delete it.
    PauseMenu* menu = nullptr;
};

TEST_F(PauseMenuTest, StartTwiceWithinAQuarterSecondChangesThePauseOnce) {
    Frame(true);
    ASSERT_TRUE(PauseMenu::IsPlayerPaused(0));
    EXPECT_TRUE(IsGamePaused());
    EXPECT_EQ(std::string(GuiManager::Instance().GetTopScreenName()), "ifs_pausemenu");
    EXPECT_EQ(Eval("entered"), "1");
    EXPECT_EQ(PauseMenu::GetPausingPlayer(), 0);
    // The displays were told to hide.
    EXPECT_EQ(GetPausedDisplaysRecord().calls[PausedDisplaysRecord::kReticule], 1u);
    EXPECT_FALSE(GetPausedDisplaysRecord().lastShow[PausedDisplaysRecord::kStatus]);
    Frame(true, 0.1f);   // within the lock-out
    EXPECT_TRUE(PauseMenu::IsPlayerPaused(0));
    // With the 0.1 s frame before it, this makes 0.3 s since the opening press. That is past the
    // quarter second, so the next press counts.
    Frame(false, 0.2f);
    Frame(true);
    EXPECT_FALSE(PauseMenu::IsPlayerPaused(0));
    EXPECT_FALSE(IsGamePaused());
    EXPECT_TRUE(GetPausedDisplaysRecord().lastShow[PausedDisplaysRecord::kMessage]);
    EXPECT_EQ(PauseMenu::GetPausingPlayer(), -1);
}

TEST_F(PauseMenuTest, StartClosesTheMenuOnlyWhileItIsTheActiveTarget) {
    Frame(true);
    ASSERT_TRUE(PauseMenu::IsPlayerPaused(0));
    // Waits out the lock-out first, so that the refusal below can come only from the error box and
    // not from the timing.
    Frame(false, 0.3f);
    ASSERT_TRUE(GuiManager::Instance().OpenErrorBox(7, u"over the menu", nullptr, nullptr));
    Frame(true);
    EXPECT_TRUE(PauseMenu::IsPlayerPaused(0)) << "the error box is the active target";
    GuiManager::Instance().CloseErrorBox(false);
    // Gives the GUI an update after the box is closed, before the next press asks which target is
    // active. That press comes 0.05 s after the refused one and still works, so a refused press
    // starts no lock-out.
    GuiManager::Instance().Update(0.0f);
    Frame(true);
    EXPECT_FALSE(PauseMenu::IsPlayerPaused(0));
}

TEST_F(PauseMenuTest, APressTheSpawnDisplayTookIsFollowedByOneThatOnlyReArms) {
    PauseMenu::ClearArmed();
    Frame(true);
    EXPECT_FALSE(PauseMenu::IsPlayerPaused(0));
    EXPECT_TRUE(PauseMenu::IsArmed());
    Frame(false);
    Frame(true);
    // This press follows the re-arming one by only 0.1 s, two frames of 0.05 s. It opens the menu
    // because re-arming does not start the quarter-second lock-out.
    EXPECT_TRUE(PauseMenu::IsPlayerPaused(0));
}

TEST_F(PauseMenuTest, NothingOpensWhilePausingIsBlocked) {
    PauseBlocked() = true;
    Frame(true);
    EXPECT_FALSE(PauseMenu::IsPlayerPaused(0));
    // The accessor returns a reference, so assigning to it changes the flag itself. It must be
    // cleared here, as the teardown does not do it.
    PauseBlocked() = false;
    Frame(false);
    Frame(true);
    EXPECT_TRUE(PauseMenu::IsPlayerPaused(0));
}

// While paused the listeners do not drive the reverb; with the debug switch the pause reverb stands in.
TEST_F(PauseMenuTest, ThePauseTakesTheReverbFromTheListenersAndTheSwitchSwapsIt) {
    for (uint8_t sw : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(sw);
        PauseReverbSwitch() = sw;
        Snd::ReverbPreset level;
        level.room = -1000.0f;
        Snd::SetReverb(&level);
        Frame(true);
        ASSERT_TRUE(PauseMenu::IsPlayerPaused(0));
        for (const Snd::Listener& l : Snd::g_listeners) EXPECT_EQ(l.flags_ & Snd::Listener::kDrivesEnvironment, 0u);
        const Snd::ReverbPreset* paused = Snd::GetCurrentReverb();
        ASSERT_NE(paused, nullptr);
        if (sw != 0) {
            EXPECT_NE(paused, &level);
            EXPECT_EQ(paused->room, Snd::ReverbPreset().room) << "the defaults";
        } else {
            EXPECT_EQ(paused, &level) << "the switch off leaves the reverb";
        }
        Frame(false, 0.3f);
        Frame(true);
        ASSERT_FALSE(PauseMenu::IsPlayerPaused(0));
        for (const Snd::Listener& l : Snd::g_listeners) EXPECT_NE(l.flags_ & Snd::Listener::kDrivesEnvironment, 0u);
        EXPECT_EQ(Snd::GetCurrentReverb(), &level);
        Frame(false, 0.3f);
        // The sound code holds the address of level, as the comparison above shows, and level dies
        // at the end of this round. The pointer has to be dropped first.
        Snd::ClearCurrentReverb();
    }
    PauseReverbSwitch() = 0;
}

TEST_F(PauseMenuTest, ANetworkGameKeepsItsClockRunning) {
    SetAmHost(true);
    ASSERT_TRUE(IsNetworkGame());
    Frame(true);
    EXPECT_TRUE(PauseMenu::IsPlayerPaused(0));
    // The menu opens for the player, but the game-wide pause stays off because the other machines
    // go on playing.
    EXPECT_FALSE(IsGamePaused());
}

TEST_F(PauseMenuTest, CheatWordsToggleTheirRowsAndAnswerTheKeyText) {
    EXPECT_EQ(Cheat("tst_ironhide"), "cheats.invincible_on");
    EXPECT_TRUE(DamageRules::IsInvincibilityCheat());
    EXPECT_EQ(Cheat("tst_ironhide"), "cheats.invincible_off");
    EXPECT_EQ(Cheat("no such word"), "nil");
    // Slow motion alternates the game's time scale.
    EXPECT_EQ(Cheat("tst_treacle"), "cheats.slowmo_on");
    EXPECT_FLOAT_EQ(GetGameTimeScale(), 0.3f);
    EXPECT_EQ(Cheat("tst_treacle"), "cheats.slowmo_off");
    EXPECT_FLOAT_EQ(GetGameTimeScale(), 1.0f);
    // A network game refuses invincibility, ammunition, low detail, melee power and slow motion.
    SetAmHost(true);
    // Two toggles before this left invincibility off, so an ordinary third one would answer "on".
    // The "off" answer shows the refusal, and the flag read next confirms it.
    EXPECT_EQ(Cheat("tst_ironhide"), "cheats.invincible_off");
    EXPECT_FALSE(DamageRules::IsInvincibilityCheat());
    EXPECT_EQ(Cheat("tst_hardhit"), "cheats.pow_off");
    EXPECT_EQ(Cheat("tst_treacle"), "cheats.slowmo_off");
    EXPECT_FLOAT_EQ(GetGameTimeScale(), 1.0f);
}

TEST_F(PauseMenuTest, WithTheHudHiddenClosingTheMenuLeavesTheDisplaysHidden) {
    Frame(true);
    ASSERT_TRUE(PauseMenu::IsPlayerPaused(0));
    EXPECT_EQ(Cheat("tst_nohud"), "cheats.nohud_on");
    Frame(false, 0.3f);
    Frame(true);
    ASSERT_FALSE(PauseMenu::IsPlayerPaused(0));
    EXPECT_FALSE(GetPausedDisplaysRecord().lastShow[PausedDisplaysRecord::kStatus]);
    // Passes the lock-out so that the menu can open again. The second word is given while paused,
    // and the displays return when the menu closes.
    Frame(false, 0.3f);
    Frame(true);
    EXPECT_EQ(Cheat("tst_nohud"), "cheats.nohud_off");
    Frame(false, 0.3f);
    Frame(true);
    EXPECT_TRUE(GetPausedDisplaysRecord().lastShow[PausedDisplaysRecord::kStatus]);
}

}  // namespace
