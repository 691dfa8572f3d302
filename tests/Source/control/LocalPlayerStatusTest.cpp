// What the keyboard LCD reads of local player 0, from the character table
// and the object the player's character controls.
#include <gtest/gtest.h>

#include "Source/control/LocalPlayerStatus.h"
#include "Source/net/NetPlayerTable.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {

using LocalPlayerStatusTest = MissionRulesTest;

TEST_F(LocalPlayerStatusTest, FollowsThePlayersUnitThroughSpawnAndDeath) {
    BeginMission(0, 0);
    Character* player = GetCharacter(0);
    ASSERT_EQ(player->GetPlayerIndex(), GetLocalPlayerSlot(0));
    LocalPlayerStatus s;
    ASSERT_TRUE(QueryLocalPlayerStatus(&s));
    EXPECT_FALSE(s.controlled) << "waiting to spawn";
    EXPECT_EQ(s.team, player->GetTeamIndex());

    player->SetClass(0);
    player->Spawn(Matrix4::Identity());
    ASSERT_NE(player->GetUnit(), nullptr);
    player->GetUnit()->GetEntity()->SetHealth(40.0f, false);
    ASSERT_TRUE(QueryLocalPlayerStatus(&s));
    EXPECT_TRUE(s.controlled);
    EXPECT_TRUE(s.isGameObject);
    EXPECT_FLOAT_EQ(s.health, 40.0f);
    EXPECT_FLOAT_EQ(s.maxHealth, 100.0f);
    EXPECT_FALSE(s.weapons[0].present) << "the sample class carries no weapon";

    KillUnitOf(0, nullptr);
    ASSERT_TRUE(QueryLocalPlayerStatus(&s));
    EXPECT_FALSE(s.controlled);

    // Without a slot there is no player.
    const int slot = GetLocalPlayerSlot(0);
    NetSetLocalSlot(0, -1);
    EXPECT_FALSE(QueryLocalPlayerStatus(&s));
    NetSetLocalSlot(0, slot);
}

}  // namespace
