// Conquest goals over a connectivity graph the level builder wrote: a
// soldier is never sent to a post its graph has no way to.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Source/ai/AIGoalWorld.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/ConquestGoal.h"
#include "Source/core/LevelLoader.h"
#include "base/FileStream.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

class ConquestGraph : public goal_test::GoalWorld {};

TEST_F(ConquestGraph, ASoldierIsNeverSentToAPostItsGraphHasNoWayTo) {
    MakePost(2, Vector3(40, 0, 0));
    CommandPost* cut = MakePost(2, Vector3(0, 0, 80));
    Character* bot = Member(1);
    auto picks = [&] {
        int n = 0;
        for (int i = 0; i < 300; ++i) n += AI::ConquestGoal::ChoosePost(bot, nullptr) == cut ? 1 : 0;
        return n;
    };
    EXPECT_GT(picks(), 50) << "without a graph either post";
    // The level's graph: the bot's hub joins the first post's; the second post's hub has an arc for hovers only.
    TempFolder dir("sk_goal_graph");
    dir.Write("g.graph",
              "hub home 0 0 0 8\n"
              "hub east 40 0 0 8\n"
              "hub north 0 0 80 8\n"
              "arc home east SOLDIER|HOVER 0\n"
              "arc home north HOVER 0\n");
    LevelBuilder builder(dir.Path());
    ASSERT_TRUE(builder.BuildText("graph \"g.graph\"\n", "t.lvl.txt")) << builder.Log().Text();
    std::vector<uint8_t> bytes = builder.Output().Bytes();
    FileStream level;
    level.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(ReadLevelStream(level));
    EXPECT_FALSE(IsReachable(Unit(bot), GetCommandPostPosition(cut)));
    EXPECT_EQ(picks(), 0) << "the post no soldier's way leads to";
}

}  // namespace
