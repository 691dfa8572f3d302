// Low-resolution soldier animators over a "humanlz" set read from fixture
// banks: the shared runners taken in turn, the dying members taken over by
// age, the crouch poses turned toward the motion, seat poses, and the members
// let go when their soldier goes.
#include <gtest/gtest.h>

#include <cmath>

#include "Source/soldier/SoldierAnimatorLowRes.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "Source/soldier/SoldierState.h"
#include "SoldierWorld.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"

namespace {

using namespace soldier_test;

class SoldierAnimatorLowResTest : public SoldierWorld {
protected:
    void SetUp() override {
        SoldierWorld::SetUp();
        ASSERT_TRUE(LoadSoldierSkeleton("humanlz"));
        ASSERT_TRUE(LoadSoldierClips("humanlz", {SoldierClip("humanlz_rifle_stand_idle_emote", 31),
                                                 SoldierClip("humanlz_rifle_crouch_idle_emote", 31),
                                                 SoldierClip("humanlz_rifle_crouch_idle_takeknee_full", 31),
                                                 SoldierClip("humanlz_rifle_stand_runforward", 30),
                                                 SoldierClip("humanlz_rifle_stand_death_backward", 31)}));
        CreateDefaultLowResSet();   // as reading "ingame.lvl" does
        BuildSoldierAnimatorPools();
        ASSERT_EQ(GetLowResSetCount(), 1);
    }
    void TearDown() override {
        soldiers.clear();
        ClearLowResSets();
        SoldierWorld::TearDown();
    }
    EntitySoldier* In(SoldierState state, const Vector3& velocity, float stateTime = 0.0f) {
        EntitySoldier* s = Spawn(Vector3(3.0f * soldiers.size(), 0, 0));
        if (s == nullptr) return nullptr;
        s->SetState(state);
        s->SetVelocity(velocity);
        s->SetStateTime(stateTime);
        return s;
    }
};

TEST_F(SoldierAnimatorLowResTest, SixRunnersShareTheThreeRunMembersInTurn) {
    for (int i = 0; i < 6; ++i) {
        EntitySoldier* s = In(SoldierState::Stand, Vector3(0, 0, 4));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(GetLowResAnimator(s), GetLowResRunMember(0, i % 3)) << i;
        // A runner keeps its member; just above 0.2 m/s it still runs.
        s->SetVelocity(Vector3(0, 0, 0.25f));
        EXPECT_EQ(GetLowResAnimator(s), GetLowResRunMember(0, i % 3)) << i;
    }
    // The members start spread over the animation.
    EXPECT_NEAR(GetLowResRunMember(0, 1)->GetPosition() - GetLowResRunMember(0, 0)->GetPosition(), 1.0f / 3, 1e-4f);
    // 0.25 m/s from standing is no run.
    EXPECT_EQ(GetLowResAnimator(In(SoldierState::Stand, Vector3(0, 0, 0.25f))), GetLowResStatic(0, 0));
}

TEST_F(SoldierAnimatorLowResTest, ANinthDyingSoldierTakesTheMemberFurthestThrough) {
    std::vector<EntitySoldier*> dying;
    for (int i = 0; i < 8; ++i) {
        EntitySoldier* s = In(SoldierState::Dead, Vector3(0, 0, 0), 0.1f * (i == 5 ? 9 : i));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(GetLowResAnimator(s), GetLowResDeathMember(0, i)) << i;
        dying.push_back(s);
    }
    EXPECT_EQ(GetLowResAnimator(dying[3]), GetLowResDeathMember(0, 3));   // each keeps its own
    EntitySoldier* ninth = In(SoldierState::Dead, Vector3(0, 0, 0));
    SoldierAnimatorLowRes* taken = GetLowResAnimator(ninth);
    EXPECT_EQ(taken, GetLowResDeathMember(0, 5));   // 0.9 s into its death
    EXPECT_EQ(GetLowResDeathMember(0, 5)->GetOwner(), ninth);
    EXPECT_NEAR(GetLowResDeathMember(0, 5)->GetPosition(), 0.0f, 1e-6f);   // restarted
    // The soldier that lost it takes another (here the one furthest through now).
    EXPECT_NE(GetLowResAnimator(dying[5]), taken);
    // A soldier that goes lets its member go.
    SoldierAnimatorLowRes_UnsharedPool* held = GetLowResDeathMember(0, 0);
    ASSERT_EQ(held->GetOwner(), dying[0]);
    for (auto it = soldiers.begin(); it != soldiers.end(); ++it)
        if (it->get() == dying[0]) {
            soldiers.erase(it);
            break;
        }
    EXPECT_EQ(held->GetOwner(), nullptr);
}

TEST_F(SoldierAnimatorLowResTest, ACrouchingSoldierShowsTheEmoteTurnedToItsMotionAndStillTheTakeknee) {
    EntitySoldier* s = In(SoldierState::Crouch, Vector3(0.4f, 0, 0));
    ASSERT_NE(s, nullptr);
    SoldierAnimatorLowRes* moving = GetLowResAnimator(s);
    EXPECT_EQ(moving, GetLowResStatic(0, 1));
    Matrix4 turn;
    ASSERT_TRUE(moving->GetRootTransform(s, &turn));
    // Moving along the side axis: the model's forward turns onto it.
    EXPECT_NEAR(turn.Row(2).x, 1.0f, 1e-4f);
    EXPECT_NEAR(turn.Row(2).z, 0.0f, 1e-4f);
    // Backwards: mirrored to face forward.
    s->SetVelocity(Vector3(0, 0, -0.4f));
    ASSERT_TRUE(GetLowResAnimator(s)->GetRootTransform(s, &turn));
    EXPECT_NEAR(turn.Row(2).z, 1.0f, 1e-4f);
    s->SetVelocity(Vector3(0, 0, 0));
    SoldierAnimatorLowRes* still = GetLowResAnimator(s);
    EXPECT_EQ(still, GetLowResStatic(0, 2));
    EXPECT_EQ(still->GetAnimation()->name, HashNameCrc("humanlz_rifle_crouch_idle_takeknee_full"));
    EXPECT_FALSE(still->GetRootTransform(s, &turn));
    // The hover has no clip: the standing idle stands in.
    EXPECT_EQ(GetLowResStatic(0, 3)->GetAnimation(), GetLowResStatic(0, 0)->GetAnimation());
}

TEST_F(SoldierAnimatorLowResTest, ASeatPoseIndexBelowZeroGivesNoAnimator) {
    EntitySoldier* s = In(SoldierState::Seated, Vector3(0, 0, 0));
    ASSERT_NE(s, nullptr);
    for (int32_t seat : {-1, -7}) {
        s->SetComboIndex(seat);
        EXPECT_EQ(GetLowResAnimator(s), nullptr) << seat;
    }
}

}  // namespace
