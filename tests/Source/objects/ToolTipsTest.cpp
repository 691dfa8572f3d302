// Tool-tip sequencing: each tip's states stepped at 1/30 s (delay only while
// the situation lasts, blocked rests, the pause before counting, the career
// limit, tip 5's refresh, cancel and acknowledge), and the mission's tool-tip
// displays: one per camera view, stepped through the frame's update, firing
// the view's HUD events.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "Source/core/LevelLoader.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/ToolTips.h"
#include "base/Localize.h"
#include "platform/win32/Win32Files.h"
#include "sound/SoundFileThread.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

// Steps for `seconds`; requests the situation every frame when asked; counts the steps that showed it.
int Steps(ToolTipState& t, float seconds, bool request, bool mayShow = true) {
    // Counts the steps in which a showing begins, not those in which the tip stays visible: a tip
    // that comes up and remains on screen adds 1.
    int shown = 0;
    // Rounded, not cut off, because the float division can land just below a whole number: 1.1 s
    // must give 33 steps, not 32.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) {
        if (request) t.Request();
        shown += t.Step(kDt, mayShow) ? 1 : 0;
    }
    return shown;
}

ToolTipState Tip(int tip, int count = 0) {
    ToolTipState t;
    // Init must come first, since it supplies the limit the count is compared with: a count that
    // has reached it finishes the tip at once.
    t.Init(0, GetToolTipDef(tip));
    t.SetShownCount(count);
    return t;
}

using ToolTipSteps = HudFixture;

TEST_F(ToolTipSteps, TheTableHoldsThirtyOneTipsAfterAnEmptyRow) {
    EXPECT_EQ(GetToolTipDef(0)->textId, 0u);
    EXPECT_EQ(GetToolTipDef(1)->textId, 0xF25A2919u);
    EXPECT_EQ(GetToolTipDef(5)->limit, kToolTipUnlimited);
    EXPECT_EQ(GetToolTipDef(26)->hold, 5.0f);
    EXPECT_EQ(GetToolTipDef(30)->priority, 129);
    EXPECT_EQ(GetToolTipDef(31)->textId, 0xDD8201FFu);
    // Rows 0 to 31 exist; an index outside them on either side gives null.
    EXPECT_EQ(GetToolTipDef(32), nullptr);
    EXPECT_EQ(GetToolTipDef(-1), nullptr);
}

TEST_F(ToolTipSteps, ADelayRunsOnlyWhileTheSituationLasts) {
    ToolTipState once = Tip(1);   // hold 0.5, delay 10
    once.Request();
    EXPECT_EQ(Steps(once, 30.0f, false), 0) << "one request keeps the situation for half a second";
    EXPECT_EQ(once.GetState(), ToolTipState::kWaiting);
    // The single request lasts 0.5 s, so the delay runs from 10 down to about 9.5 and then stands
    // still for the rest of the 30 s. Two steps of tolerance cover the rounding at the lapse.
    EXPECT_NEAR(once.GetTimer(), 9.5f, 2 * kDt);
    ToolTipState kept = Tip(1);
    // 303 steps: the delay takes about 300, and the rest are spare for rounding.
    EXPECT_EQ(Steps(kept, 10.1f, true), 1);
    EXPECT_EQ(kept.GetState(), ToolTipState::kShowing);

    ToolTipState now = Tip(7);   // delay 0
    now.Request();
    EXPECT_TRUE(now.Step(kDt, true)) << "shows in the first live step";
    // The step that starts the showing takes nothing from it: the whole 8 s are still left.
    EXPECT_NEAR(now.GetTimer(), 8.0f, 1e-6f);
}

TEST_F(ToolTipSteps, ABlockedTipRestsThenWaitsItsWholeDelay) {
    ToolTipState t = Tip(10);   // delay 1, rest when blocked 5
    // The delay runs out after about 1 s while showing is not allowed, so the tip starts its 5 s
    // rest instead.
    EXPECT_EQ(Steps(t, 1.1f, true, false), 0);
    EXPECT_EQ(t.GetState(), ToolTipState::kResting);
    // 5.9 s have passed and the rest began at about 1.0, so it still has about 0.1 s to go,
    // although showing is allowed again.
    EXPECT_EQ(Steps(t, 4.8f, true, true), 0);
    EXPECT_EQ(t.GetState(), ToolTipState::kResting);
    // At 6.2 s the rest is over by about 0.2 s, which leaves roughly 0.8 of the new 1 s delay.
    Steps(t, 0.3f, true, true);
    EXPECT_EQ(t.GetState(), ToolTipState::kWaiting);
    EXPECT_GT(t.GetTimer(), 0.7f) << "the full delay again";
    EXPECT_EQ(Steps(t, 1.1f, true), 1);
}

TEST_F(ToolTipSteps, AShowingIsCountedAfterItsPauseAndTheLimitFinishesTheTip) {
    ToolTipState t = Tip(3);   // delay 2, show 10, pause 6, limit 1
    EXPECT_EQ(Steps(t, 2.1f, true), 1);
    // Shown from about 2 s to 12 s, so at 12.1 s the pause has begun. The count is raised only
    // when the pause ends, at about 18 s.
    Steps(t, 10.0f, true);
    EXPECT_EQ(t.GetState(), ToolTipState::kPausing);
    EXPECT_EQ(t.GetShownCount(), 0);
    Steps(t, 6.1f, true);
    EXPECT_EQ(t.GetState(), ToolTipState::kFinished);
    EXPECT_EQ(t.GetShownCount(), 1);
    EXPECT_EQ(Steps(t, 120.0f, true), 0) << "final for the mission";
    EXPECT_EQ(Tip(3, 1).GetState(), ToolTipState::kFinished) << "the profile's count reached the limit";
    EXPECT_EQ(Tip(3, 999).GetShownCount(), 255) << "held to a byte";

    // Limit 4: after a showing it waits for the situation to lapse, then rests.
    ToolTipState again = Tip(7);   // show 8, pause 2, rest after lapse 40
    // 8 s of showing and 2 s of pause make 10 s, so 10.1 s ends just past both.
    EXPECT_EQ(Steps(again, 10.1f, true), 1);
    EXPECT_EQ(again.GetState(), ToolTipState::kWaitingForLapse);
    EXPECT_EQ(Steps(again, 60.0f, true), 0) << "not again while the situation keeps being requested";
    // 0.6 s without a request outlasts the half second the last one holds, so the situation lapses
    // and the 40 s rest starts.
    Steps(again, 0.6f, false);
    EXPECT_EQ(again.GetState(), ToolTipState::kResting);
    EXPECT_EQ(Steps(again, 40.1f, true), 1);
}

TEST_F(ToolTipSteps, TipFiveNeverFinishesAndRefreshKeepsItShown) {
    ToolTipState t = Tip(5);   // show 2, pause 0, unlimited
    t.Request();
    ASSERT_TRUE(t.Step(kDt, true));
    // 200 steps are about 6.7 s, more than three times the 2 s showing, so the tip stays up only
    // because Refresh renews its time.
    for (int i = 0; i < 200; ++i) {
        t.Refresh();
        t.Step(kDt, true);
    }
    EXPECT_EQ(t.GetState(), ToolTipState::kShowing);
    int showings = 0;
    // Five seconds with requests alternate with five without, so the situation lapses between
    // showings and the tip can come up again.
    for (int i = 0; i < 100; ++i) showings += Steps(t, 5.0f, i % 2 == 0);
    EXPECT_GT(showings, 10);
    EXPECT_EQ(t.GetShownCount(), 0) << "an unlimited tip is never counted";
    EXPECT_NE(t.GetState(), ToolTipState::kFinished);
}

TEST_F(ToolTipSteps, CancelAndAcknowledgeEndTheTurnAndFireTheHideOnlyForAShowingTip) {
    HudProbe show, hide;
    ASSERT_TRUE(show.Attach("player1.tooltips"));
    ASSERT_TRUE(hide.Attach("player1.tooltips.disable"));
    ToolTipState t = Tip(7);   // limit 4
    EXPECT_EQ(Steps(t, 0.1f, true), 1);
    EXPECT_EQ(show.calls, 1);
    // The event carries a 32-bit id as a signed number, so the expected value is cast the same
    // way.
    EXPECT_EQ(show.last.AsInt(), static_cast<int32_t>(0xFA611CDAu));
    // The argument says whether the showing counts. With a limit of 4 not reached, the tip goes on
    // to wait for the lapse.
    t.Cancel(false);
    EXPECT_EQ(hide.calls, 1);
    EXPECT_EQ(t.GetState(), ToolTipState::kWaitingForLapse);
    EXPECT_EQ(t.GetShownCount(), 0) << "not counted";
    t.Cancel(true);
    EXPECT_EQ(t.GetState(), ToolTipState::kWaitingForLapse) << "only while showing or pausing";

    ToolTipState u = Tip(12);   // limit 4, rest after lapse 2
    Steps(u, 0.1f, true);
    u.Cancel(true);
    EXPECT_EQ(u.GetShownCount(), 1);
    ToolTipState limited = Tip(18, 0);   // limit 1
    Steps(limited, 5.1f, true);
    ASSERT_EQ(limited.GetState(), ToolTipState::kShowing);
    // The count is raised to 1 to choose the next state, which meets the limit of 1, so the tip
    // finishes even though the showing is not kept in the count.
    limited.Cancel(false);
    EXPECT_EQ(limited.GetState(), ToolTipState::kFinished) << "chosen with the raised count";
    EXPECT_EQ(limited.GetShownCount(), 0) << "then put back";

    hide.calls = 0;
    ToolTipState waiting = Tip(1);
    // Acknowledging a tip that has not come up yet skips the showing and goes straight to the
    // pause.
    waiting.Acknowledge();
    EXPECT_EQ(waiting.GetState(), ToolTipState::kPausing);
    EXPECT_EQ(hide.calls, 0) << "it was not showing";
    ToolTipState showing = Tip(7);
    Steps(showing, 0.1f, true);
    showing.Acknowledge();
    EXPECT_EQ(hide.calls, 1);
    // The last request set 0.5 s, the step after it took one kDt and Acknowledge took a further
    // second. The result is about -0.53, so the situation counts as over until it is requested
    // again.
    EXPECT_NEAR(showing.GetSituationTime(), 0.5f - kDt - 1.0f, 1e-5f);

    ToolTipState none;   // never set up: nothing
    none.Request();
    EXPECT_FALSE(none.Step(kDt, true));
    none.Cancel(true);
    none.Refresh();
    EXPECT_EQ(none.GetState(), ToolTipState::kNotSetUp);
}

// The mission's displays: one per view; requests reach every view; a tip
// shows only while no other of its view is on screen; out-of-range tips do nothing.
class ToolTipDisplays : public HudFixture {
protected:
    void SetUp() override { StartHud(2); }
    void TearDown() override {
        // The displays go before the base fixture takes down the HUD they fire events into.
        DestroyToolTipsDisplayArray();
        HudFixture::TearDown();
    }
};

TEST_F(ToolTipDisplays, OnePerViewSteppedEachFrameOneTipOnScreenAtATime) {
    HudProbe show;
    ASSERT_TRUE(show.Attach("player1.tooltips"));
    CreateToolTipsDisplays();
    ASSERT_EQ(GetToolTipsDisplayCount(), 2);
    EXPECT_EQ(GetToolTipsDisplayTip(1, 7)->GetState(), ToolTipState::kWaiting);
    EXPECT_EQ(GetToolTipsDisplayTip(2, 7), nullptr);
    // Tip 7 has no delay and takes the screen first; within the three frames tip 9 comes due and
    // is turned away. Tips 0 and 32 are requested to show that they have no effect.
    for (int i = 0; i < 3; ++i) {
        ToolTipsDisplay::RequestTip(7);
        ToolTipsDisplay::RequestTip(9);
        ToolTipsDisplay::RequestTip(0);
        ToolTipsDisplay::RequestTip(32);
        UpdateToolTipsDisplays(kDt);
    }
    for (int view = 0; view < 2; ++view) {
        EXPECT_EQ(GetToolTipsDisplayTip(view, 7)->GetState(), ToolTipState::kShowing);
        EXPECT_EQ(GetToolTipsDisplayTip(view, 9)->GetState(), ToolTipState::kResting) << "blocked by tip 7";
        // Its limit of 0 is already met by a count of 0, so it is finished from the start.
        EXPECT_EQ(GetToolTipsDisplayTip(view, 0)->GetState(), ToolTipState::kFinished) << "row 0: limit 0";
    }
    EXPECT_EQ(show.calls, 1) << "only view 0 has HUD events";
    ToolTipsDisplay::MarkTipDone(7);
    EXPECT_EQ(GetToolTipsDisplayTip(0, 7)->GetState(), ToolTipState::kPausing) << "a followed tip leaves the screen";
    ToolTipsDisplay::ResetAllTips();
    // The pausing tip is ended as Cancel(true) would end it: its showing is counted and it waits
    // for the lapse.
    EXPECT_EQ(GetToolTipsDisplayTip(0, 7)->GetState(), ToolTipState::kWaitingForLapse);
    EXPECT_EQ(GetToolTipsDisplayTip(0, 7)->GetShownCount(), 1) << "clearing counts";
}

TEST_F(ToolTipDisplays, TheBootDisplayAndTheInterfaceHeightOfTheMission) {
    EXPECT_EQ(GetInterfaceScreenHeight(), 480);
    CreateBootDisplay();
    EXPECT_TRUE(HasBootDisplayInstance());
    DestroyBootDisplay();
    EXPECT_FALSE(HasBootDisplayInstance());
    // Destroying again when there is no display must do nothing.
    DestroyBootDisplay();
    OpenTextPopup(1);
    ResetTextPopup();
    EXPECT_FALSE(IsTextPopupOpen());
}

// A tip with no text shows the placeholder in the tool-tip line: every row of the table has one in the
// sample's English and French.
TEST(ToolTipTexts, EveryTipHasASampleTextInBothLanguages) {
    const std::string root = SK_BINARY_DIR;
    struct stat st;
    if (stat((root + "/data/_lvl_pc/core.lvl").c_str(), &st) != 0) GTEST_SKIP() << "no sample data built";
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    PlatformFlushPathCache();
    ASSERT_TRUE(StartSoundFileThread(0x7FFFFFFF));
    for (const int language : {LANGUAGE_ENGLISH, LANGUAGE_FRENCH}) {
        // The earlier language choice and its texts are cleared in each round, so English strings
        // cannot answer for missing French ones.
        ResetLanguageSelection();
        SetLanguageOverride(language);
        ClearLocale();
        ASSERT_TRUE(ReadLevelFile("core.lvl", nullptr, 0));
        // Starts at 1 because row 0 is the empty row and has no text.
        for (int tip = 1; tip < kToolTipRows; ++tip)
            EXPECT_NE(std::u16string(Localize(GetToolTipDef(tip)->textId)), u"[NULL]") << "tip " << tip << ", language " << language;
    }
    // Language, texts, sound thread and directory are shared by the whole process, so they are put
    // back for the tests that follow.
    ResetLanguageSelection();
    ClearLocale();
    StopSoundFileThread();
    ASSERT_EQ(chdir(cwd), 0);
    PlatformFlushPathCache();
}

}  // namespace
