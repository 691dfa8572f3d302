// The rolling robot unit's class: the animation table from a set of the
// fourteen state names (lengths, root travel, a full "turnl" segment turning
// the legs by 30 degrees, animations of 0 and 1 frames), the rates Finish
// derives, the ball model, the energy minimum, the keys whose values depend
// on each other, leg bodies, camera sections, and a derived class's copy.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Graphics/scene/SceneLevelServices.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/objects/EntityDesc.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "base/NameHash.h"
#include "support/AnimationBankFixture.h"
#include "support/CapturedLog.h"

namespace {

constexpr uint32_t kRoot = 0x48FAD19Fu;
using A = EntityRollgardClass;

// An animation whose root moves `travel` along z over `frames` frames.
AnimationChunkWriter::Animation Travel(const char* name, uint16_t frames, float travel) {
    AnimationChunkWriter::Animation a = StillAnimation(name, frames, {kRoot});
    for (int f = 0; f < frames; ++f)
        a.channels[0].positions.push_back(Vector3(0, 0.8f, frames > 1 ? travel * f / (frames - 1) : 0.0f));
    return a;
}

class RollgardClass : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadTestSkeletonBank("tst_rollgard_set", {{kRoot, 0, Quaternion(), Vector3(0, 0.8f, 0)},
                                                              {0x6008D6E4u, kRoot, Quaternion(), Vector3(0, 0.2f, 0)}}));
        // Walks of 16 frames (0.5 s) going 1.5 m, a "turnl" of 11 frames, a "fold" of one frame and a "roll" of none.
        ASSERT_TRUE(LoadTestAnimationBank(
            "tst_rollgard_set",
            {Travel("idle", 31, 0.0f), Travel("idle_to_leftfoot", 16, 0.75f), Travel("walk_leftfoot_rightfoot", 16, 1.5f),
             Travel("walk_rightfoot_leftfoot", 16, 1.5f), Travel("leftfoot_to_idle", 16, 0.75f),
             Travel("rightfoot_to_idle", 16, 0.75f), Travel("turnl", 11, 0.0f), Travel("turnr", 11, 0.0f),
             Travel("death01", 31, 0.0f), Travel("fold", 1, 0.0f), Travel("unfold", 31, 0.0f)}));
        root = std::make_unique<EntityRollgardClass>(HashName("walkerautomek"));
        cls.reset(static_cast<EntityRollgardClass*>(root->CreateDerivedClass(HashName("tst_rollgard"))));
    }
    void TearDown() override {
        cls.reset();
        root.reset();
        ClearAnimationTable();
    }
    bool Set(uint32_t key, const char* value) { return cls->SetProperty(key, value); }

    std::unique_ptr<EntityRollgardClass> root, cls;
};

TEST_F(RollgardClass, TheAnimationTableTakesLengthsRootTravelAndRatesFromTheSet) {
    ASSERT_TRUE(Set(A::kPropLoadAnimations, "tst_rollgard_set"));
    EXPECT_NE(cls->GetSkeleton(), nullptr);
    EXPECT_GE(cls->GetRootBone(), 0);
    EXPECT_GE(cls->GetBone(A::kBoneTilt0), 0);
    EXPECT_EQ(cls->GetBone(A::kBoneCounter1), -1) << "not in the skeleton";
    struct Case {
        int32_t state;
        float duration, distance;
    } cases[] = {
        {0, 1.0f, 0.0f},   {5, 0.5f, 1.5f},    {7, 0.5f, 3.0f},     {8, 0.5f, 3.0f},  {9, 0.5f, 1.5f},
        {11, 0.0f, 0.0f},  // one frame: no segment
        {12, 0.0f, 0.0f},  // missing
        {4, 0.0f, 0.0f},   {6, 0.0f, 0.0f},    {13, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_NEAR(cls->GetStateDuration(c.state), c.duration, 1e-5f);
        EXPECT_NEAR(cls->GetStateDistance(c.state), c.distance, 1e-4f);
        EXPECT_TRUE(std::isfinite(cls->GetStateRate(c.state)));
    }
    EXPECT_EQ(cls->GetStateAnimation(12), nullptr);
    EXPECT_NE(cls->GetStateAnimation(11), nullptr);
    // A full "turnl" segment at rate 1 turns the legs by 30 degrees, "turnr" the other way.
    EXPECT_NEAR(cls->GetStateDistance(1) * cls->GetStateDuration(1) * 6.0f, 0.5235988f, 1e-5f);
    EXPECT_NEAR(cls->GetStateDistance(2), -cls->GetStateDistance(1), 1e-6f);

    Set(A::kPropWalkSpeed, "6");
    Set(A::kPropTurnRate, "3");
    Set(A::kPropUnfoldTime, "2");
    Set(A::kPropFoldTime, "0");   // no time: the rate stays
    cls->Finish();
    for (int32_t s : {5, 7, 8, 9, 10}) EXPECT_NEAR(cls->GetStateRate(s), 6.0f / 3.0f, 1e-4f) << s;
    for (int32_t s : {1, 2}) EXPECT_NEAR(cls->GetStateRate(s), 3.0f * 0.51f / cls->GetStateDistance(1), 1e-3f) << s;
    EXPECT_NEAR(cls->GetStateRate(13), 1.0f / 2.0f, 1e-5f);
    EXPECT_EQ(cls->GetStateRate(11), 1.0f);
    EXPECT_EQ(cls->GetStateRate(0), 1.0f);

    // An unknown set leaves the tables and says so once.
    CapturedLog log;
    EXPECT_FALSE(cls->LoadAnimations("tst_no_such_set"));
    EXPECT_TRUE(Set(A::kPropLoadAnimations, ""));
    EXPECT_NEAR(cls->GetStateDuration(7), 0.5f, 1e-5f);
    EXPECT_TRUE(log.Contains("tst_no_such_set")) << log.All();
}

TEST_F(RollgardClass, FinishBuildsTheBallAndLowersTheEnergyMinimumBelowTheCosts) {
    Set(A::kPropBallRadius, "0.7");
    Set(0x0B4A7FD4u, "45");   // jump cost
    Set(0x2431E118u, "25");   // push cost
    cls->Finish();
    const CollisionModel& ball = cls->GetBallCollision();
    ASSERT_EQ(ball.GetBodyCount(), 1);
    EXPECT_EQ(ball.FindBodyByName(HashName("coll_ball")), 0);
    EXPECT_NEAR(ball.GetBodyLocalMatrixRef(0).Row(3).y, 0.8f, 1e-5f);
    EXPECT_NEAR(ball.GetBodyLocalMatrixRef(0).Row(3).z, 0.2f, 1e-5f);
    for (uint32_t kind : {0x80u, 0x10u, 0x8u, 0x2u, 0x400u}) EXPECT_TRUE(ball.GetKindMask(kind).TestBit(0)) << kind;
    EXPECT_EQ(cls->energyLimits.minimum, -45.0f);
    EXPECT_EQ(cls->GetRootHeight(), 0.7f);
    cls->Finish();
    EXPECT_EQ(cls->GetBallCollision().GetBodyCount(), 1) << "one ball";
}

TEST_F(RollgardClass, KeysThatDependOnEachOtherAndValuesInDegrees) {
    Set(A::kPropJumpHeight, "1.275");
    EXPECT_NEAR(cls->jumpSpeed, 5.0f, 1e-3f);
    Set(A::kPropJumpHeight, "-3");
    EXPECT_EQ(cls->jumpSpeed, 0.0f);
    // rechargeIdle stays at or above rechargeMoving whichever comes last.
    Set(A::kPropRechargeIdle, "4");
    EXPECT_EQ(cls->rechargeIdle, 10.0f);
    Set(A::kPropRechargeMoving, "20");
    EXPECT_EQ(cls->rechargeIdle, 20.0f);
    Set(A::kPropRechargeMoving, "-5");
    EXPECT_EQ(cls->rechargeMoving, 0.0f);
    // turnRateCap ends at or above the turn rate read before it; a later turn rate leaves it.
    Set(A::kPropTurnRate, "3");
    Set(A::kPropTurnRateCap, "1");
    EXPECT_EQ(cls->turnRateCap, 3.0f);
    Set(A::kPropTurnRate, "5");
    EXPECT_EQ(cls->turnRateCap, 3.0f);
    Set(0xD2DA8F5Eu, "45");   // lean
    EXPECT_NEAR(cls->leanAngle, 0.7853982f, 1e-5f);
    Set(0xE6F7BEFBu, "60");   // steepest slope
    EXPECT_NEAR(cls->slopeCosine, 0.5f, 1e-5f);
    Set(0x134361B9u, "-3");   // boost drain
    EXPECT_EQ(cls->boostDrain, 0.0f);
    for (const char* bad : {"nan", "inf", "fast", ""}) {
        SCOPED_TRACE(bad);
        Set(A::kPropWalkSpeed, bad);
        EXPECT_EQ(cls->walkSpeed, 5.0f);
        Set(A::kPropJumpHeight, bad);
        EXPECT_EQ(cls->jumpSpeed, 0.0f);
    }
    Set(0x060C07E2u, "");
    EXPECT_EQ(cls->deathEffectOffset.x, 0.0f);
    Set(0x060C07E2u, "1 2 3");
    EXPECT_EQ(cls->deathEffectOffset.z, 3.0f);
    // The weapon index keeps to 1..4.
    for (const char* n : {"3", "0", "5", "-2147483648"}) Set(A::kPropWeaponIndex, n);
    EXPECT_EQ(cls->GetCurrentWeapon(), 2);
}

TEST_F(RollgardClass, LegBodiesAreTheModelsFirstThreeNamedBodiesAndADerivedClassCopiesAll) {
    for (const char* name : {"leg_a", "leg_b", "leg_c", "leg_d"}) {
        CollisionPrimitive sphere;
        sphere.SetSphere(0.2f);
        cls->collisionModel.AddBody(new CollisionBodyPrimitive(HashName(name), Matrix4::Identity(), 0, sphere));
    }
    for (const char* name : {"leg_a", "no_such_leg", "leg_b", "leg_c", "leg_d"}) Set(A::kPropLegBody, name);
    EXPECT_EQ(cls->legCount, 3) << "a fourth leg is ignored";
    EXPECT_EQ(cls->legBodies[0], 0);
    EXPECT_EQ(cls->legBodies[2], 2);
    // Camera sections: a restricted one applies only with two views.
    Set(A::kPropCameraSelector, "Folded");
    EXPECT_EQ(cls->GetCameraSelector(), 0) << "an unknown name selects the walking camera";
    Set(0xFD3D9507u, "0 1 9");
    EXPECT_EQ(cls->aimSettings[0].trackOffset.z, 9.0f);
    ASSERT_TRUE(Set(A::kPropLoadAnimations, "tst_rollgard_set"));
    Set(A::kPropWalkSpeed, "7");
    std::unique_ptr<EntityRollgardClass> derived(static_cast<EntityRollgardClass*>(cls->CreateDerivedClass(HashName("tst_rollgard_b"))));
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->walkSpeed, 7.0f);
    EXPECT_EQ(derived->legCount, 3);
    EXPECT_EQ(derived->aimSettings[0].trackOffset.z, 9.0f);
    EXPECT_NEAR(derived->GetStateDuration(7), 0.5f, 1e-5f);
    EXPECT_EQ(derived->GetCurrentWeapon(), 0);
    EXPECT_EQ(derived->controlKind, 1) << "an independent unit";
    derived->Finish();
    EXPECT_EQ(derived->GetBallCollision().GetBodyCount(), 1) << "its own ball";
    EXPECT_EQ(cls->GetBallCollision().GetBodyCount(), 0);
}

}  // namespace
