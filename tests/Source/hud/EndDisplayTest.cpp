// The end display's sequence without a local character: an undecided end
// fades at once, the music handles of each side, the movie texts' bounds, and
// the campaign's end movie only for team 1's win after the views are black.
#include <gtest/gtest.h>

#include <string>

#include "Graphics/scene/RenderViews.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/ScreenTransition.h"
#include "Source/hud/EndDisplay.h"
#include "Source/objects/MissionRules.h"
#include "support/ObjectWorldTest.h"

namespace {

// The display and the screen transition are global objects made anew for each test. The campaign
// flag and the winner mask are global too, and TearDown clears them so that one test's outcome
// does not reach the next.
class EndDisplayTest : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        CreateScreenTransition();
        CreateEndDisplay();
        ASSERT_NE(GetEndDisplay(), nullptr);
    }
    void TearDown() override {
        DestroyEndDisplay();
        DestroyScreenTransition();
        SetCampaignFlag(false);
        SetWinnerMask(0);
        ObjectWorldTest::TearDown();
    }
    // Steps the display and the transition as the mission update does; yields the steps until `done`.
    int StepUntil(bool (*done)(const EndDisplay&), int limit = 400) {
        // The display is fetched on each call because a test may have created a new one. The
        // transition is updated before the display, so the display sees the fade as it stands in
        // the same step. The result counts from 1, and -1 means that 400 steps, or 20 seconds,
        // passed without success.
        EndDisplay* d = GetEndDisplay();
        for (int i = 1; i <= limit; ++i) {
            ScreenTransition::Update(0.05f);
            d->Run(0.05f);
            if (done(*d)) return i;
        }
        return -1;
    }
};

TEST_F(EndDisplayTest, AnUndecidedEndFadesAtOnceAndClosesOnceBlack) {
    EndDisplay* d = GetEndDisplay();
    EXPECT_FALSE(d->IsDone());
    d->OnMissionOver(0, 5.0f);
    EXPECT_TRUE(d->IsEnded());
    EXPECT_FALSE(d->IsBannerVisible(0));
    EXPECT_FALSE(d->IsDoneAndBannersHidden()) << "the views are not black yet";
    // A fade of 1 s takes 20 steps of 0.05 s, plus the step that begins it, which gives 21; the
    // tolerance of 2 absorbs rounding.
    const int black = StepUntil([](const EndDisplay& e) { return (e.GetFlags() & EndDisplay::kBlack) != 0; });
    EXPECT_NEAR(black, 21, 2) << "the fade begins on the first step and covers in 1 s";
    EXPECT_TRUE(d->IsDoneAndBannersHidden());
    EXPECT_EQ(GetViewOverlay(0)->overlayColor, 0u) << "finished: the black is taken off";
}

TEST_F(EndDisplayTest, MusicHandlesAndMovieTextsAreBounded) {
    EndDisplay* d = GetEndDisplay();
    d->SetVictoryMusic(1, "tst_no_such_track");
    d->SetDefeatMusic(2, "x");   // no team index 2: ignored
    d->SetVictoryMusic(-1, "x");
    EXPECT_FALSE(d->GetVictoryMusic(1).IsOpen()) << "an unknown track leaves the handle empty";
    EXPECT_TRUE(d->IsMusicDone());
    // 100 characters are cut to 63, and a null second text reads back as an empty string, not as
    // null.
    const std::string longName(100, 'm');
    d->SetMissionEndMovie(longName.c_str(), nullptr);
    EXPECT_EQ(std::string(d->GetMissionEndMovieFile()), std::string(63, 'm'));
    EXPECT_STREQ(d->GetMissionEndMovie(), "");
}

TEST_F(EndDisplayTest, TheEndMovieNeedsTheCampaignTeamOnesWinAndBothTexts) {
    // The mask has one bit per team index: 2 is team 1's win and 4 is team 2's. Each row after the
    // first changes one condition of the row that plays, so a failure points to that condition.
    struct Case {
        bool campaign;
        uint32_t mask;
        const char* movie;
        bool plays;
    } cases[] = {{true, 2u, "tst_end", true},  {false, 2u, "tst_end", false},
                 {true, 4u, "tst_end", false}, {true, 2u, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.campaign) + " " + std::to_string(c.mask) + " " + c.movie);
        // A new display per case drops the ended, black and movie flags of the case before; the
        // pointer is therefore fetched after it.
        CreateEndDisplay();
        EndDisplay* d = GetEndDisplay();
        SetCampaignFlag(c.campaign);
        SetWinnerMask(c.mask);
        d->SetMissionEndMovie("ingame.mvs", c.movie);
        d->OnMissionOver(c.mask, 5.0f);
        EXPECT_EQ(GetLastBattleVictory(), c.mask == 2u ? 1 : 2);
        ASSERT_GT(StepUntil([](const EndDisplay& e) { return (e.GetFlags() & EndDisplay::kBlack) != 0; }), 0);
        // The movie flag is read one run after black, which gives the display a step to act on the
        // black views.
        d->Run(0.05f);
        EXPECT_EQ((d->GetFlags() & EndDisplay::kMovieStarted) != 0, c.plays);
    }
}

}  // namespace
