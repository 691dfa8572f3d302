// The soldier animation tables built from banks read as a level reads them:
// slots resolve by name with the skeleton and weapon bank fallbacks, full-body
// and part-specific modes, root speeds, reference points, pose queries, clip
// lengths and the animator pool's least-recently-used order.
#include <gtest/gtest.h>

#include <cmath>

#include "Graphics/scene/animation/AnimationSet.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/SoldierAnimationNames.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/soldier/SoldierReferencePoints.h"
#include "SoldierWorld.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"

namespace {

using namespace soldier_test;

class SoldierAnimationTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UnloadSoldierAnimations();
        ResetSoldierAnimationBanks();
        ASSERT_TRUE(LoadSoldierSkeleton("human"));
    }
    void TearDown() override {
        UnloadSoldierAnimations();
        ResetSoldierAnimationBanks();
    }
};

TEST_F(SoldierAnimationTablesTest, SlotsResolveByNameWithTheWeaponBankFallbacks) {
    ASSERT_TRUE(LoadSoldierClips("human_rifle", {SoldierClip("human_rifle_stand_idle_emote", 31),
                                                 SoldierClip("human_rifle_stand_walkforward", 31, 1.2f),
                                                 SoldierClip("human_rifle_stand_runforward", 21, 4.0f),
                                                 SoldierClip("human_rifle_stand_shoot_upper", 6),
                                                 SoldierClip("human_rifle_stand_reload_upper", 31),
                                                 SoldierClip("human_rifle_jump", 16)}));
    ASSERT_TRUE(LoadSoldierClips("human_tool", {SoldierClip("human_tool_stand_shoot_upper", 8)}));
    // Only unsuffixed in a derived bank: the upper part; a "_full" run rooted backwards.
    ASSERT_TRUE(LoadSoldierClips("human_bazooka", {SoldierClip("human_bazooka_stand_walkforward", 25),
                                                   SoldierClip("human_bazooka_stand_runforward_full", 21, -2.0f)}));
    BuildSoldierAnimationTables();
    ASSERT_TRUE(SoldierAnimationTablesBuilt());
    EXPECT_FALSE(HasSoldierAnimationNameTable());

    // The topmost pair's unsuffixed clips serve both parts as full body.
    const SoldierAnimation* idle = GetMoveAnimation(kIdleEmote, kStand, 0, false);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(ClipName(idle), HashNameCrc("human_rifle_stand_idle_emote"));
    EXPECT_EQ(idle->mode, SoldierAnimation::kFullBody);
    const SoldierAnimation* idleLower = GetMoveAnimationLower(kIdleEmote, kStand, 0, false);
    ASSERT_NE(idleLower, nullptr);
    EXPECT_EQ(idleLower->animation, idle->animation);
    EXPECT_EQ(idleLower->mode, SoldierAnimation::kFullBody);
    EXPECT_EQ(idleLower->params, GetSoldierAnimationParams(PostureMoveSlot(kStand, kIdleEmote) * 2 + 1));
    EXPECT_EQ(idle->params, GetSoldierAnimationParams(PostureMoveSlot(kStand, kIdleEmote) * 2));
    // Part-specific: the upper only.
    const SoldierAnimation* shoot = GetActionAnimation(kStand, 0, kShoot);
    ASSERT_NE(shoot, nullptr);
    EXPECT_EQ(shoot->mode, SoldierAnimation::kPartSpecific);
    EXPECT_EQ(GetActionAnimationLower(kStand, 0, kShoot), nullptr);

    // Pistol: the tool's, failing that the rifle's.
    EXPECT_EQ(ClipName(GetActionAnimation(kStand, 3, kShoot)), HashNameCrc("human_tool_stand_shoot_upper"));
    EXPECT_EQ(ClipName(GetActionAnimation(kStand, 3, kReload)), HashNameCrc("human_rifle_stand_reload_upper"));
    EXPECT_EQ(GetMoveAnimationLower(kRunForward, kStand, 3, false), GetMoveAnimationLower(kRunForward, kStand, 0, false));

    // The derived bank's unsuffixed walk is its upper part only; the legs come from the rifle.
    const SoldierAnimation* walk = GetMoveAnimation(kWalkForward, kStand, 1, false);
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(ClipName(walk), HashNameCrc("human_bazooka_stand_walkforward"));
    EXPECT_EQ(walk->mode, SoldierAnimation::kPartSpecific);
    EXPECT_EQ(ClipName(GetMoveAnimationLower(kWalkForward, kStand, 1, false)), HashNameCrc("human_rifle_stand_walkforward"));

    // Root speeds: measured, or the default of a run that goes the wrong way.
    EXPECT_NEAR(GetMoveAnimationLower(kRunForward, kStand, 0, false)->ForwardSpeed(), 4.0f, 0.02f);
    EXPECT_NEAR(GetMoveAnimationLower(kWalkForward, kStand, 0, false)->ForwardSpeed(), 1.2f, 0.02f);
    const SoldierAnimation* backwards = GetMoveAnimationLower(kRunForward, kStand, 1, false);
    ASSERT_NE(backwards, nullptr);
    EXPECT_EQ(ClipName(backwards), HashNameCrc("human_bazooka_stand_runforward_full"));
    EXPECT_FLOAT_EQ(backwards->ForwardSpeed(), 3.5f);
    EXPECT_FLOAT_EQ(idle->ForwardSpeed(), 0.0f);   // idles keep no speeds

    // Second-pass copies: the directional jumps take the jump, sprint the run,
    // turns the idle, alert postures the plain ones' idle.
    EXPECT_EQ(GetBasicAnimation(kJumpForward, 0), GetBasicAnimation(kJump, 0));
    EXPECT_EQ(GetBasicAnimationLower(kJetpackHover, 0), GetBasicAnimationLower(kJump, 0));
    EXPECT_EQ(GetBasicAnimationLower(kSprint, 0), GetMoveAnimationLower(kRunForward, kStand, 0, false));
    EXPECT_EQ(GetMoveAnimation(kTurnLeft, kStand, 0, false), idle);
    EXPECT_EQ(GetMoveAnimation(kIdleEmote, kStand, 0, true), idle);
    EXPECT_EQ(GetMoveAnimation(kIdleEmote, kCrouch, 0, false), idle);   // root skeleton: the stand idle
    EXPECT_EQ(GetBasicAnimation(kStandDeathBackward, 0), nullptr);      // nothing to fall back to

    // A clip's length by its slot's name.
    EXPECT_EQ(GetSoldierAnimationFrames(0, HashName("stand_runforward")), 21);
    EXPECT_EQ(GetSoldierAnimationFrames(3, HashName("stand_reload")), 31);
    EXPECT_EQ(GetSoldierAnimationFrames(0, HashName("diveforward")), 0);

    // Bank 0 has parts of its own; the pistol's all come from elsewhere.
    EXPECT_GT(GetSoldierAnimationBankStats(0).own, 0);
    EXPECT_GT(GetSoldierAnimationBankStats(3).parts, 0);
    EXPECT_EQ(GetSoldierAnimationBankStats(3).own, 0);
    EXPECT_EQ(GetSlotAnimation(40, 0), nullptr);
    EXPECT_EQ(GetSlotAnimation(0, 164), nullptr);
}

TEST_F(SoldierAnimationTablesTest, ADerivedSkeletonFallsBackToItsParentsClipsAndExtrasFindTheirNames) {
    const int32_t beast = RegisterSkeletonBank("tst_beast", "human");
    ASSERT_GE(beast, 0);
    const int32_t bank = AddSoldierAnimationBank(beast, 0);
    ASSERT_GE(bank, 5);
    ASSERT_EQ(RegisterAnimationBankName("tst_seat"), 0);
    ASSERT_TRUE(LoadSoldierSkeleton("tst_beast"));
    ASSERT_TRUE(LoadSoldierClips("human_rifle", {SoldierClip("human_rifle_stand_idle_emote", 31),
                                                 SoldierClip("human_rifle_stand_runforward", 21, 4.0f),
                                                 SoldierClip("human_rifle_tst_seat", 5)}));
    ASSERT_TRUE(LoadSoldierClips("tst_beast_rifle", {SoldierClip("tst_beast_rifle_stand_runforward_lower", 11)}));
    BuildSoldierAnimationTables();
    EXPECT_EQ(ClipName(GetMoveAnimationLower(kRunForward, kStand, bank, false)),
              HashNameCrc("tst_beast_rifle_stand_runforward_lower"));
    EXPECT_EQ(GetMoveAnimation(kRunForward, kStand, bank, false), GetMoveAnimation(kRunForward, kStand, 0, false));
    EXPECT_EQ(GetMoveAnimation(kIdleEmote, kStand, bank, false), GetMoveAnimation(kIdleEmote, kStand, 0, false));
    // The extra name's animation: found under the parent skeleton, used by hash.
    EXPECT_EQ(GetExtraAnimation(bank, 0), HashNameCrc("human_rifle_tst_seat"));
    EXPECT_EQ(GetExtraAnimation(0, 0), HashNameCrc("human_rifle_tst_seat"));
    EXPECT_NE(FindDefaultAnimation(GetExtraAnimation(0, 0)), nullptr);
    EXPECT_EQ(GetExtraAnimation(0, 1), 0u);
    EXPECT_EQ(GetSoldierAnimationSkeleton(bank), FindRedAnimation(HashName("tst_beast"))->GetSkeleton());
}

TEST_F(SoldierAnimationTablesTest, ReferencePointsAndPoseQueriesSampleTheBones) {
    ASSERT_TRUE(LoadSoldierClips("human_rifle", {SoldierClip("human_rifle_stand_idle_emote", 31),
                                                 SoldierClip("human_rifle_jump", 16, 0.0f, 0.5f)}));
    BuildSoldierAnimationTables();
    // The fixture's bind pose: head at 1.65, chest ("back") at 1.45, pivot bone at 1.3.
    Vector3 p;
    ASSERT_TRUE(GetSoldierReferencePoint(0, kReferenceHead, 0, &p));
    EXPECT_NEAR(p.x, 0.035f, 1e-4f);
    EXPECT_NEAR(p.y, 1.68f, 1e-4f);
    ASSERT_TRUE(GetSoldierReferencePoint(0, kReferenceTorso, 0, &p));
    EXPECT_NEAR(p.x, -0.12f, 1e-4f);
    EXPECT_NEAR(p.y, 1.57f, 1e-4f);
    ASSERT_TRUE(GetSoldierReferencePoint(0, kReferencePivot, 0, &p));
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);   // the first coordinate cleared
    EXPECT_NEAR(p.y, 1.26f, 1e-4f);
    // Neither walk nor run: the standing default.
    ASSERT_TRUE(GetSoldierReferencePoint(0, kReferenceHead, 1, &p));
    EXPECT_NEAR(p.y, 1.65f, 1e-4f);
    ASSERT_TRUE(GetSoldierReferencePoint(0, kReferenceHead, 17, &p));
    EXPECT_NEAR(p.y, 0.6f, 1e-6f);
    // The end of the jump: the head nodded 0.5 rad about the side axis.
    ASSERT_TRUE(GetSoldierReferencePoint(0, kReferenceHead, 16, &p));
    EXPECT_NEAR(p.y, 1.45f + 0.2f + 0.03f * std::cos(0.5f) + 0.0f * std::sin(0.5f), 2e-3f);
    EXPECT_FALSE(GetSoldierReferencePoint(0, kReferenceHead, 19, &p));   // no extra names

    Matrix4 m;
    ASSERT_TRUE(SampleBasicBone(0, kHead, 0.5f, &m));
    EXPECT_NEAR(m.Row(3).y, 1.65f, 1e-4f);
    EXPECT_NEAR(std::fabs(m.Row(1).z), std::sin(0.5f), 2e-3f);   // the end of the nod
    EXPECT_FALSE(SampleBasicBone(0, HashNameCrc("tst_tail"), 0.5f, &m));
    EXPECT_FALSE(SampleMoveBone(0, kProne, kRunLeft, kHead, 0.0f, &m));
    ASSERT_TRUE(SampleMoveBone(0, kStand, kIdleEmote, kHead, 0.0f, &m));
    // An action without a lower part holds the standing idle's legs.
    EXPECT_FALSE(SampleActionBone(kShoot, kHead, 0.0f, &m));
    EXPECT_TRUE(SampleSlotBone(0, kJump, kHead, 0.0f, &m));
}

TEST_F(SoldierAnimationTablesTest, ReleaseAtUnloadDropsTheTablesAndTheParameters) {
    ASSERT_TRUE(LoadSoldierClips("human_rifle", {SoldierClip("human_rifle_stand_idle_emote", 31)}));
    for (int round = 0; round < 2; ++round) {
        PrepareSoldierAnimator();   // mission start
        ASSERT_NE(GetMoveAnimation(kIdleEmote, kStand, 0, false), nullptr);
        EXPECT_NE(GetSoldierAnimator(49), nullptr);
        EXPECT_TRUE(HasSoldierAnimationParams());
        ReleaseSoldierAnimator();   // unload
        EXPECT_FALSE(HasSoldierAnimationManager());
        EXPECT_FALSE(HasSoldierAnimationParams());
        EXPECT_EQ(GetMoveAnimation(kIdleEmote, kStand, 0, false), nullptr);
        EXPECT_EQ(AcquireSoldierAnimator(), nullptr);
    }
}

class SoldierAnimatorPoolTest : public SoldierWorld {};

TEST_F(SoldierAnimatorPoolTest, TheFiftyFirstDrawnSoldierTakesAnAISoldiersLeastRecentlyUsedAnimator) {
    ASSERT_TRUE(BuildSoldierTables({SoldierClip("human_rifle_stand_idle_emote", 31)}));
    std::vector<EntitySoldier*> drawn;
    for (int i = 0; i < kSoldierAnimators; ++i) {
        EntitySoldier* s = Spawn(Vector3(2.0f * i, 0, 0), i < 2 ? i : -1);   // two players' soldiers first
        ASSERT_NE(s, nullptr);
        SoldierAnimator* a = AcquireSoldierAnimator();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->GetOwner(), nullptr) << i;   // free ones first
        a->SetOwner(s);
        s->SetAnimator(a);
        TouchSoldierAnimator(a);
        drawn.push_back(s);
    }
    ASSERT_EQ(SoldierAnimatorUsageRank(drawn[0]->GetAnimator()), 0);
    EntitySoldier* late = Spawn(Vector3(0, 0, 10));
    SoldierAnimator* taken = AcquireSoldierAnimator();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken, drawn[2]->GetAnimator());   // the players' soldiers keep theirs
    taken->SetOwner(late);
    late->SetAnimator(taken);
    TouchSoldierAnimator(taken);
    EXPECT_EQ(SoldierAnimatorUsageRank(taken), kSoldierAnimators - 1);
    // A player's soldier that no longer refers to its animator gives it up first.
    SoldierAnimator* first = drawn[0]->GetAnimator();
    drawn[0]->SetAnimator(nullptr);
    EXPECT_EQ(AcquireSoldierAnimator(), first);
    first->SetOwner(nullptr);
}

}  // namespace
