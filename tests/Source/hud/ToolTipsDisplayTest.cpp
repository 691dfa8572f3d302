// The tool-tip display of a view driven the way the game drives it (requests
// through ToolTipsDisplay, one step a frame): tip 1 after ten seconds of
// requests and never past its limit, the counts through a profile save and
// load, the profile's tip modes, pre-emption of a lingering tip, dismissals,
// turning tips off, and no step while the game is paused.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "Source/core/MissionSession.h"
#include "Source/core/PlayerProfile.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/ToolTipsDisplay.h"
#include "Source/objects/ToolTips.h"
#include "tests/Source/hud/HudTestFixture.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;

class ToolTipsView : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        ResetProfiles();
        ResumeGame();
        ASSERT_TRUE(show.Attach("player1.tooltips"));
        ASSERT_TRUE(hide.Attach("player1.tooltips.disable"));
    }
    void TearDown() override {
        DestroyToolTipsDisplayArray();
        ResumeGame();
        ResetProfiles();
        HudFixture::TearDown();
    }
    // Frames for `seconds`, requesting the tips each frame.
    static void Frames(float seconds, std::initializer_list<int> tips = {}) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kDt)); i < n; ++i) {
            for (int tip : tips) ToolTipsDisplay::RequestTip(tip);
            UpdateToolTipsDisplays(kDt);
        }
    }
    static int State(int tip) { return GetToolTipsDisplayTip(0, tip)->GetState(); }
    static int Count(int tip) { return GetToolTipsDisplayTip(0, tip)->GetShownCount(); }
    HudProbe show, hide;
};

TEST_F(ToolTipsView, TipOneShowsAfterTenSecondsOfRequestsAndNeverPastItsLimit) {
    CreateToolTipsDisplayArray(1);
    Frames(3.0f, {1});
    Frames(1.0f);   // the window closes: the delay stops running
    Frames(6.0f, {1});
    EXPECT_EQ(show.calls, 0) << "9.5 s with the window open";
    Frames(0.6f, {1});
    ASSERT_EQ(show.calls, 1);
    EXPECT_EQ(static_cast<uint32_t>(show.last.AsInt()), GetToolTipDef(1)->textId);

    // Requested all the time but for the pauses that let its window close; four shows at most.
    for (int round = 0; round < 12; ++round) {
        Frames(80.0f, {1});
        Frames(1.0f);
    }
    EXPECT_EQ(show.calls, 4);
    EXPECT_EQ(hide.calls, 4);
    EXPECT_EQ(Count(1), 4);
    EXPECT_EQ(State(1), ToolTipState::kFinished);
    EXPECT_FALSE(ToolTipsDisplay::CanShowTip(1));
    EXPECT_TRUE(ToolTipsDisplay::CanShowTip(2));

    // The count is the profile's; a done tip marked done stays at its limit.
    ToolTipsDisplay::MarkTipDone(1);
    EXPECT_EQ(Count(1), 4);
    EXPECT_EQ(GetProfile(0)->toolTipFlags[1], 4);
    EXPECT_TRUE(GetProfile(0)->IsChecksumIntact());
}

TEST_F(ToolTipsView, CountsSurviveAProfileSaveAndLoadHeldToEachTipsLimit) {
    PlayerProfile* p = GetProfile(0);
    ASSERT_TRUE(p->Reset(u"tst_trooper"));
    p->dirty = 0;   // as saved
    CreateToolTipsDisplayArray(1);
    Frames(3.0f, {3});   // delay 2, show 10, linger 6, limit 1
    ToolTipsDisplay::MarkTipDone(3);
    Frames(7.0f);
    ASSERT_EQ(State(3), ToolTipState::kFinished);
    EXPECT_EQ(p->toolTipFlags[3], 1);
    EXPECT_NE(p->dirty, 0) << "a changed count is saved";

    PlayerProfile stored;
    MakeStoredProfileCopy(*p, &stored);
    stored.toolTipFlags[1] = 2;     // limit 4
    stored.toolTipFlags[2] = 200;   // limit 2
    stored.UpdateChecksum();
    DestroyToolTipsDisplayArray();
    p->Clear();
    *p = stored;   // the load
    p->Validate();
    CreateToolTipsDisplayArray(1);
    EXPECT_EQ(State(3), ToolTipState::kFinished);
    EXPECT_FALSE(ToolTipsDisplay::CanShowTip(3));
    EXPECT_EQ(Count(1), 2);
    EXPECT_EQ(State(1), ToolTipState::kWaiting);
    EXPECT_EQ(Count(2), 2) << "held to the limit";
    EXPECT_EQ(State(2), ToolTipState::kFinished);
}

TEST_F(ToolTipsView, TheProfilesModesAndTurningTipsOff) {
    PlayerProfile* p = GetProfile(0);
    p->toolTipFlags[1] = 4;
    p->toolTipsOn = 1;
    CreateToolTipsDisplayArray(1);
    EXPECT_TRUE(ToolTipsDisplay::CanShowTip(1)) << "always on";
    EXPECT_EQ(Count(1), 0);
    Frames(3.0f, {3});
    EXPECT_EQ(show.calls, 1);
    Frames(20.0f, {3});
    EXPECT_EQ(Count(3), 1);
    EXPECT_EQ(p->toolTipFlags[3], 0) << "the always-on mode leaves the profile's counts alone";

    ToolTipsDisplay::TurnOff();
    EXPECT_EQ(hide.calls, 2) << "the shown tip's end and the withdrawal";
    EXPECT_FALSE(ToolTipsDisplay::CanShowTip(7));
    Frames(2.0f, {7});
    EXPECT_EQ(State(7), ToolTipState::kWaiting) << "nothing steps while off";
    EXPECT_EQ(show.calls, 1);
    ToolTipsDisplay::TurnOn(false);
    Frames(0.1f, {7});
    EXPECT_EQ(show.calls, 2);

    DestroyToolTipsDisplayArray();
    p->toolTipsOn = 0;
    p->toolTipsOff = 1;
    CreateToolTipsDisplayArray(1);
    Frames(1.0f, {7});
    EXPECT_EQ(show.calls, 2);
    EXPECT_FALSE(ToolTipsDisplay::CanShowTip(7));
}

TEST_F(ToolTipsView, ALingeringTipGivesWayToAHigherPriorityTipUncounted) {
    CreateToolTipsDisplayArray(1);
    Frames(12.5f, {3});   // 2 s delay, 10 s on screen: lingering
    ASSERT_EQ(State(3), ToolTipState::kPausing);
    Frames(kDt, {30});    // priority 129, delay 0
    EXPECT_EQ(State(30), ToolTipState::kShowing);
    EXPECT_EQ(static_cast<uint32_t>(show.last.AsInt()), GetToolTipDef(30)->textId);
    EXPECT_EQ(Count(3), 0) << "the pre-empted show is not counted";

    // A tip of the same priority waits: it is blocked and rests.
    Frames(9.0f);
    Frames(kDt, {7});
    EXPECT_EQ(State(30), ToolTipState::kPausing);
    EXPECT_EQ(State(7), ToolTipState::kResting);
}

TEST_F(ToolTipsView, DismissalsPausesAndTipNumbersOutOfRange) {
    CreateToolTipsDisplayArray(1);
    ToolTipsDisplay::MarkTipDone(10);   // armed
    EXPECT_EQ(State(10), ToolTipState::kPausing);
    EXPECT_EQ(hide.calls, 0) << "no disable event for a tip that was not showing";
    Frames(2.1f);
    EXPECT_EQ(Count(10), 1) << "counted as shown once it lingered";

    PauseGame();
    Frames(1.0f, {7});
    EXPECT_EQ(State(7), ToolTipState::kWaiting) << "no step while paused";
    ResumeGame();
    Frames(kDt, {7});
    ASSERT_EQ(State(7), ToolTipState::kShowing);
    ToolTipsDisplay::ResetAllTips();
    EXPECT_EQ(hide.calls, 1);
    EXPECT_EQ(Count(7), 1) << "ended tips are counted";

    for (int tip : {0, -1, 32, INT_MAX, INT_MIN}) {
        ToolTipsDisplay::RequestTip(tip);
        ToolTipsDisplay::MarkTipDone(tip);
        ShowToolTip(0, tip);
        MarkToolTipDone(0, tip);
        EXPECT_FALSE(ToolTipsDisplay::CanShowTip(tip)) << tip;
    }
    EXPECT_EQ(State(0), ToolTipState::kFinished);
    EXPECT_EQ(Count(0), 0);

    SetToolTipsDefaultMouseTable(0, false);   // changed bindings: no requests
    Frames(1.0f, {12});
    EXPECT_EQ(State(12), ToolTipState::kWaiting);
    EXPECT_LE(GetToolTipsDisplayTip(0, 12)->GetSituationTime(), 0.0f);
}

}  // namespace
