// Space assault: scores for destroyed systems (negative for one's own, a
// bot's negative score kept from the team), the 32-system table, chains shown
// through their first system with the summed health, the white flash of a
// falling health, the status shown once (its HUD event) and the AI's target
// pick; and the task's record of each system's life.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Graphics/interface/RedGroupElement.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/SpaceAssaultPlayerDisplay.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/MissionRules.h"
#include "Source/objects/SpaceAssault.h"
#include "tests/Source/hud/HudTestFixture.h"
#include "tests/Source/objects/MissionRulesFixture.h"

namespace {

// Steps the one shared SpaceAssault object by hand and checks the scores, colours, HUD events and
// display positions it produces. System makes plain objects that serve as critical systems and
// keeps them alive for the test, while SpaceAssault is given raw pointers to them. Changes in
// health or mode are read back after a call to Run, which advances the flash and the status. The
// object outlives a single test, so the fixture resets it both before and after each one.
class SpaceAssaultRules : public MissionRulesTest {
protected:
    void SetUp() override {
        MissionRulesTest::SetUp();
        SpaceAssault::Get().Reset();
    }
    // The reset comes before systems is cleared, so the table lets go of the objects before they
    // are freed; the objects in turn go before the base fixture, whose class they were made with.
    void TearDown() override {
        SpaceAssault::Get().Reset();
        systems.clear();
        MissionRulesTest::TearDown();
    }
    // The id is the hash of the name, which is what ScoreForDestroy is given to find the system.
    // The maximum is fixed at 100, so a health of 20 reads as a fifth. The pointer stays valid
    // until TearDown even as the vector grows, because growth moves the owners and not the
    // objects.
    GameObject* System(const char* name, int32_t team, float health = 100.0f) {
        EntityDesc desc;
        desc.objectId = HashName(name);
        systems.push_back(std::make_unique<PlainObject>(cls.get(), desc));
        PlainObject* o = systems.back().get();
        o->SetTeam(team);
        o->SetMaxHealth(100.0f);
        o->SetHealth(health, false);
        return o;
    }
    std::vector<std::unique_ptr<PlainObject>> systems;
};

TEST_F(SpaceAssaultRules, DestroyingAnOwnSystemSubtractsItsPointsAndABotsLossStaysOffTheTeam) {
    BeginMission(1, 1);
    SpaceAssault& sa = SpaceAssault::Get();
    sa.Enable(true);
    ASSERT_TRUE(sa.AddCriticalSystem(System("tst_engine", 1), 12, 0.5f, 0.5f, true));
    ASSERT_TRUE(sa.AddCriticalSystem(System("tst_bridge", 2), 7, 0.5f, 0.5f, true));
    Character* human = GetCharacter(0);   // the local player, team 1
    Character* bot = GetCharacter(1);     // team 1
    ASSERT_EQ(human->GetTeamIndex(), 1);
    ASSERT_EQ(bot->GetTeamIndex(), 1);
    const uint32_t engine = HashName("tst_engine"), bridge = HashName("tst_bridge"), nothing = HashName("tst_none");
    EXPECT_EQ(sa.ScoreForDestroy(bridge, human), 7);
    EXPECT_EQ(sa.ScoreForDestroy(engine, human), -12);
    EXPECT_EQ(sa.ScoreForDestroy(nothing, human), 0);
    EXPECT_EQ(sa.ScoreForDestroy(engine, nullptr), 0);
    Team* team1 = Team::GetByIndex(1);
    const int32_t teamBefore = team1->GetPoints();
    human->GetStats()->AddPoints(32, &engine);
    EXPECT_EQ(team1->GetPoints(), teamBefore - 12) << "a human's loss reaches the team";
    bot->GetStats()->AddPoints(32, &engine);
    EXPECT_EQ(team1->GetPoints(), teamBefore - 12) << "a bot's does not";
    bot->GetStats()->AddPoints(32, &bridge);
    // A bot's gain does count for the team: -12 + 7 = -5.
    EXPECT_EQ(team1->GetPoints(), teamBefore - 5);
    sa.Enable(false);
    human->GetStats()->AddPoints(32, &bridge);
    EXPECT_EQ(team1->GetPoints(), teamBefore - 5) << "outside space assault no team points";
}

TEST_F(SpaceAssaultRules, ATableOfThirtyTwoChainsShownThroughTheirFirstSystemAndFlashingWhenHit) {
    SpaceAssault& sa = SpaceAssault::Get();
    GameObject* head = System("tst_s0", 2, 100.0f);
    GameObject* tail = System("tst_s1", 2, 20.0f);
    ASSERT_TRUE(sa.AddCriticalSystem(head, 5, 0.1f, 0.1f, true));
    ASSERT_TRUE(sa.AddCriticalSystem(tail, 5, 0.2f, 0.2f, true));
    // Starts at 2 because the chain's two systems are in already. The fillers are on team 1, which
    // leaves the chain as the whole of team 2 for the target checks at the end.
    for (int i = 2; i < SpaceAssault::kMaxSystems; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "tst_s%d", i);
        ASSERT_TRUE(sa.AddCriticalSystem(System(name, 1), 1, 0.0f, 0.0f, true));
    }
    EXPECT_FALSE(sa.AddCriticalSystem(System("tst_s32", 1), 1, 0.0f, 0.0f, true)) << "a 33rd is ignored";
    EXPECT_EQ(sa.GetSystemCount(), 32);
    GameObject* chain[] = {head, tail};
    sa.LinkCriticalSystems(chain, 2);
    EXPECT_FALSE(sa.GetSystem(1)->shown);
    // Health 100 + 20 out of a maximum of 100 + 100 is 0.6.
    EXPECT_FLOAT_EQ(sa.ChainHealth(0), 0.6f);
    sa.Enable(true);
    ASSERT_NE(sa.GetViewportData(), nullptr);
    sa.Run(0.1f);
    // Fetched once and read after later calls too: Run writes its results into the same array.
    const uint32_t* colours = sa.GetViewportData()->colours;
    // Half health is the yellow 0xFFDFDF20 and (0.6 - 0.5) / 0.5 = 0.2, so red has dropped from
    // 223 to 185 (0xB9) while green stays.
    EXPECT_EQ(colours[SpaceAssault::kTeamElements + 0], 0xFFB9DF20u) << "0.6: a fifth of the way to green";
    EXPECT_EQ(colours[SpaceAssault::kTeamElements + 1], SpaceAssault::kBlack) << "linked behind: not shown";
    tail->SetHealth(0.0f, false);   // the chain's health falls to 0.5
    sa.Run(0.25f);
    EXPECT_EQ(colours[SpaceAssault::kTeamElements + 0], 0xFFFFFFFFu) << "a drop flashes white";
    sa.Run(0.5f);
    // Midway through the fade the colour lies between white and yellow, so the checks rule out
    // both ends without pinning a value.
    const uint32_t fading = colours[SpaceAssault::kTeamElements + 0];
    EXPECT_NE(fading, 0xFFFFFFFFu);
    EXPECT_NE(fading, 0xFFDFDF20u);
    sa.Run(0.5f);
    // Since the white was seen, 0.5 + 0.5 + 0.1 = 1.1 s have passed, just over the flash's one
    // second.
    sa.Run(0.1f);
    EXPECT_EQ(colours[SpaceAssault::kTeamElements + 0], 0xFFDFDF20u) << "after a second: yellow at half health";
    head->SetHealth(0.0f, false);
    sa.Run(0.1f);
    EXPECT_EQ(colours[SpaceAssault::kTeamElements + 0], SpaceAssault::kBlack) << "a dead system draws black";
    EXPECT_FALSE(sa.GetSystem(0)->alive);
    // Both systems of team 2 are at 0 health by now.
    EXPECT_EQ(sa.PickTargetSystem(2), nullptr) << "no live shown system of team 2";
    GameObject* picked = sa.PickTargetSystem(1);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->GetTeam(), 1);
}

TEST_F(SpaceAssaultRules, TheStatusShowsOnceWhileTheMapIsNotInItsMode) {
    RedInterface::Screen().SetScreenSize(640, 480);
    HUD::Manager::Setup();
    BeginMission(0, 0);
    {
        // The inner block ends the probes' lives before Manager::Teardown takes the HUD down.
        HudProbe shown, hidden;
        ASSERT_TRUE(shown.Attach("player1.spaceAssaultStatus"));
        ASSERT_TRUE(hidden.Attach("player1.spaceAssaultStatus.disable"));
        SpaceAssault& sa = SpaceAssault::Get();
        sa.Enable(true);
        // Three frames but one event: the status is announced when it changes, not per frame.
        for (int i = 0; i < 3; ++i) sa.Run(0.05f);
        EXPECT_EQ(shown.calls, 1);
        SetHudHintState(0, true);
        for (int i = 0; i < 3; ++i) sa.Run(0.05f);
        EXPECT_EQ(hidden.calls, 1);
        SetHudHintState(0, false);
        sa.Run(0.05f);
        EXPECT_EQ(shown.calls, 2);
        // Laid out in the player's group: own systems on the right half, the other side's on the left.
        HudLayout layout;
        layout.Item("FileInfo", "tst").End();
        layout.Item("Group", "player1spaceassaultgroup").Prop("Rect", {0.5f, 0.25f}).End();
        ASSERT_TRUE(LoadHudBytes(layout.Bytes()));
        float w = 0.0f, h = 0.0f;
        EXPECT_FALSE(GetSpaceAssaultGroupSize(0, &w, &h)) << "hidden: nothing is laid out";
        HUD::Element* group = HUD::Element::FindByHash(HashName("player1spaceassaultgroup"));
        ASSERT_NE(group, nullptr);
        group->Show(true);   // as a layout binding the status event shows it
        ASSERT_TRUE(GetSpaceAssaultGroupSize(0, &w, &h));
        ASSERT_GT(w, 0.0f);
        ASSERT_TRUE(sa.AddCriticalSystem(System("tst_own", 1), 3, 0.5f, 0.5f, true));
        ASSERT_TRUE(sa.AddCriticalSystem(System("tst_other", 2), 3, 0.5f, 0.5f, true));
        const uint32_t bitmaps[SpaceAssault::kBitmaps] = {1, 2, 3, 4, 5, 6};
        sa.SetupBitmaps(bitmaps);
        sa.Enable(true);
        sa.Run(0.05f);
        SpaceAssaultPlayerDisplay* d = SpaceAssaultPlayerDisplay::Get(0);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->icons[0].GetParent(), nullptr);
        float l = 0, t = 0, r = 0, b = 0;
        d->icons[0].GetRect(&l, &t, &r, &b);
        EXPECT_FLOAT_EQ(r - l, 0.15f * w);
        // A system at 0.5 across is squeezed into its side's half: 0.5 + 0.5 / 2 = 0.75 of the
        // width on the right, 0.5 / 2 = 0.25 on the left. The height is not halved.
        EXPECT_FLOAT_EQ(d->icons[0].GetMatrix().Row(3).x, w * 0.75f) << "the player's own side: the right half";
        EXPECT_FLOAT_EQ(d->icons[1].GetMatrix().Row(3).x, w * 0.25f);
        EXPECT_FLOAT_EQ(d->icons[1].GetMatrix().Row(3).y, h * 0.5f);
        EXPECT_FLOAT_EQ(d->teamBitmaps[0].GetMatrix().Row(3).x, w * 0.5f) << "the first side's pair on the right";
        EXPECT_FLOAT_EQ(d->teamBitmaps[2].GetMatrix().Row(3).x, 0.0f);
        EXPECT_EQ(d->icons[0].GetPriority(), 48u);
        EXPECT_EQ(d->teamBitmaps[1].GetPriority(), 49u);
        // Reset does away with the display, so d must not be used afterwards; it runs while the
        // HUD is still set up.
        sa.Reset();
        EXPECT_EQ(SpaceAssaultPlayerDisplay::Get(0), nullptr);
    }
    HUD::Manager::Teardown();
    RedInterface::Screen().SetScreenSize(0, 0);
}

}  // namespace
