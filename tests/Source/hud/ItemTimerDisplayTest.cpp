// The item timer labels' fade with the distance from the camera: full up to
// the near limit (a label 20.5 units off still reads int 20), gone from 84.
#include <gtest/gtest.h>

#include <cmath>

#include "Source/hud/ItemTimerServices.h"
#include "Source/hud/SceneLabel.h"

namespace {

TEST(ItemTimerLabels, TheAlphaFallsByFourAUnitPastTheNearLimitAndTheLabelGoesFrom84) {
    struct Case {
        float d, nearLimit;
        int alpha;
    };
    const Case cases[] = {{0.0f, 20.0f, 255},   {20.0f, 20.0f, 255},  {20.5f, 20.0f, 255}, {21.0f, 20.0f, 251},
                          {83.9f, 20.0f, 3},    {84.0f, 20.0f, -1},   {350.0f, 350.0f, 255}, {351.0f, 350.0f, -1069},
                          {NAN, 20.0f, -1},     {INFINITY, 20.0f, -1}};
    for (const Case& c : cases) EXPECT_EQ(LabelAlphaAtDistance(c.d, c.nearLimit), c.alpha) << c.d;
}

TEST(ItemTimerLabels, NoViewsMeansNothingListedAndClearingTwiceIsHarmless) {
    ItemTimerDisplay::Clear();
    EXPECT_EQ(ItemTimerDisplay::GetCount(), 0);
    EXPECT_FALSE(ItemTimerDisplay::IsLabelShown(0, 0));
    EXPECT_FALSE(ItemTimerDisplay::IsLabelShown(5, 0));
    EXPECT_EQ(ItemTimerDisplay::GetLabelText(0, 9), nullptr);
    ItemTimerDisplay::HideAll();
    ItemTimerDisplay::Clear();
}

}  // namespace
