// Animated props through their class reader and their task: the idle loop,
// a reaction started by a unit near its trigger bone, one of two soldiers
// near the grab bone seized, carried and killed with the kill sound when the
// reaction ends; the seized soldier's own frame and physics step leave it on
// the prop's hold until its death or until the holds stop; a class without an
// idle animation never reacts.
#include <gtest/gtest.h>

#include <string>

#include "Source/objects/EntityPropAnimated.h"
#include "Source/objects/EntityPropAnimatedClass.h"
#include "Source/soldier/SoldierUpdateServices.h"
#include "tests/Source/objects/PropWorld.h"

namespace {

using prop_test::kDt;
using C = EntityPropAnimatedClass;

class EntityPropAnimatedTest : public prop_test::PropWorld {
protected:
    void SetUp() override {
        PropWorld::SetUp();
        AddModel("tst_claw", LoadTestRedModel("tst_claw", Vector3(-1, 0, -1), Vector3(1, 2, 1),
                                              {{"root", "", Matrix4::Identity()}, {"tip", "root", At(Vector3(0, 1, 2))}}));
        using J = AnimationChunkWriter::Joint;
        const uint32_t root = HashNameCrc("root"), jaw = HashNameCrc("jaw");
        ASSERT_TRUE(LoadTestSkeletonBank("tst_claw", {J{root, 0, Quaternion(), Vector3()},
                                                      J{jaw, root, Quaternion(), Vector3(0, 0, 2)}}));
        ASSERT_TRUE(LoadTestAnimationBank("tst_claw", {StillAnimation("idle", 61, {root, jaw}),
                                                       StillAnimation("grab", 31, {root, jaw})}));
        sound.Define({{"tst_snap"}, {"tst_crunch"}});
    }
    C* ClawClass(bool idle) {
        C* c = Class<C>("animatedprop", "tst_claw");
        c->SetProperty(C::kPropAnimation, "idle");   // before the bank: ignored
        c->SetProperty(C::kPropBank, "tst_claw");
        if (idle) c->SetProperty(C::kPropAnimation, "idle");
        c->SetProperty(C::kPropAnimation, "grab");
        // Trigger k plays the sound of slot k, whatever animation it starts.
        c->SetProperty(C::kPropAnimationSound, "idle tst_snap");
        c->SetProperty(C::kPropTrigger, "grab tip 1.0");
        c->SetProperty(C::kPropGrab, "jaw 2.0 grab held_pose 0.5 unused unused");
        c->SetProperty(C::kPropKillSound, "tst_crunch");
        return c;
    }
};

TEST_F(EntityPropAnimatedTest, TheClassReadsItsSlotsTriggersAndGrabsAndSkipsLongWords) {
    C* c = ClawClass(true);
    EXPECT_NE(c->animations[0], nullptr);
    EXPECT_NE(c->animations[1], nullptr);
    EXPECT_EQ(c->animations[2], nullptr);
    EXPECT_TRUE(c->sounds[0].IsSet());
    EXPECT_FALSE(c->sounds[1].IsSet());
    EXPECT_EQ(c->triggers[0].bone, HashNameCrc("tip"));
    EXPECT_EQ(c->triggers[0].slot, 1);
    EXPECT_EQ(c->grabs[0].bone, HashNameCrc("jaw"));
    EXPECT_FLOAT_EQ(c->grabs[0].latestTime, 0.5f);
    EXPECT_GE(c->grabs[0].soldierAnimation, 0);
    const std::string longWord(64, 'w');
    c->SetProperty(C::kPropTrigger, ("grab " + longWord + " 1").c_str());
    c->SetProperty(C::kPropGrab, (longWord + " 2 grab held 0.5 a b").c_str());
    EXPECT_EQ(c->triggers[1].bone, 0u);
    EXPECT_EQ(c->grabs[1].bone, 0u);
    for (int i = 0; i < 4; ++i) c->SetProperty(C::kPropGrab, "jaw 1 grab held 0.5 a b");
    EXPECT_NE(c->grabs[2].bone, 0u);   // three entries, a fourth line ignored
    c->SetProperty(C::kPropEndPause, "0.25");
    EXPECT_FLOAT_EQ(c->endPauseLimit, 0.25f);
    std::unique_ptr<C> derived(static_cast<C*>(c->CreateDerivedClass(HashName("tst_claw_2"))));
    EXPECT_EQ(derived->grabs[2].bone, HashNameCrc("jaw"));
    EXPECT_EQ(derived->animations[1], c->animations[1]);
}

TEST_F(EntityPropAnimatedTest, OfTwoSoldiersNearTheGrabBoneOneIsSeizedCarriedAndKilledWhenTheReactionEnds) {
    ArmWithFakeWeapon();   // an active soldier holds a weapon
    auto* claw = Place<EntityPropAnimated>(ClawClass(true), "claw1");
    ASSERT_NE(claw, nullptr);
    EXPECT_TRUE(claw->IsRunning());
    claw->Run(kDt);
    EXPECT_EQ(claw->GetCurrentAnimation(), 0);
    EXPECT_TRUE(claw->IsLooping());

    EntitySoldier* a = Spawn(Vector3(0, 0, 2));
    EntitySoldier* b = Spawn(Vector3(0.4f, 0, 2));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const uint32_t plays = SoundRef::GetPlayCount();
    claw->Run(kDt);
    EXPECT_EQ(claw->GetCurrentAnimation(), 1) << "the trigger started the reaction";
    EXPECT_FALSE(claw->IsLooping());
    EXPECT_TRUE(PlayedSince(plays, "tst_snap"));
    GameObject* held = claw->GetHeldSoldier();
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held == a || held == b);
    EntitySoldier* other = held == a ? b : a;
    for (int i = 0; i < 10; ++i) claw->Run(kDt);
    EXPECT_EQ(claw->GetHeldSoldier(), held) << "one soldier only";
    EXPECT_TRUE(other->IsAlive());
    EXPECT_TRUE(held->IsAlive());

    // The reaction ends: the held soldier dies with the kill sound and the prop idles again.
    int steps = 0;
    while (claw->GetCurrentAnimation() != 0 && steps < 100) {
        claw->Run(kDt);
        ++steps;
    }
    EXPECT_LT(steps, 100);
    EXPECT_FALSE(held->IsAlive());
    EXPECT_TRUE(other->IsAlive());
    EXPECT_EQ(claw->GetHeldSoldier(), nullptr);
}

TEST_F(EntityPropAnimatedTest, TheHeldSoldierStaysOnTheHoldUntilItDiesOrTheHoldsStop) {
    ArmWithFakeWeapon();
    auto* claw = Place<EntityPropAnimated>(ClawClass(true), "claw1");
    ASSERT_NE(claw, nullptr);
    claw->Run(kDt);
    EntitySoldier* soldier = Spawn(Vector3(0, 0, 2));
    ASSERT_NE(soldier, nullptr);
    claw->Run(kDt);
    ASSERT_EQ(claw->GetHeldSoldier(), soldier);
    EXPECT_TRUE(soldier->IsHeldByProp());
    EXPECT_EQ(soldier->GetCollisionClass(), static_cast<uint32_t>(COLLISION_CLASS_ANIMATED)) << "the animated list";
    for (int i = 0; i < 5; ++i) {
        claw->Run(kDt);
        const Vector3 held = soldier->GetPosition();
        soldier->SetMoveAxes(0.0f, 1.0f);   // the stick pushed forward
        soldier->Update(kDt);
        soldier->PostCollisionStep(kDt);
        const Vector3 moved = soldier->GetPosition() - held;
        EXPECT_NEAR(D3DXVec3Length(&moved), 0.0f, 1e-5f) << "frame " << i;
        EXPECT_TRUE(soldier->IsHeldByProp());
    }

    // The holds stop (the prop no longer runs): past the timeout the soldier is a unit again.
    for (float t = 0.0f; t <= EntitySoldier::kPropHoldTimeout + kDt; t += kDt) soldier->Update(kDt);
    EXPECT_FALSE(soldier->IsHeldByProp());
    EXPECT_TRUE(soldier->IsAlive());
    EXPECT_EQ(soldier->GetCollisionClass(), static_cast<uint32_t>(COLLISION_CLASS_UNIT));
    EXPECT_FALSE(SeizeSoldierForProp(nullptr, false));

    // Seized again and killed by the prop's reaction end: the hold ends with the death.
    EXPECT_TRUE(SeizeSoldierForProp(soldier, false));
    EXPECT_FALSE(soldier->BeginPropHold(false)) << "held once";
    soldier->Kill(nullptr, true);
    soldier->Update(kDt);
    EXPECT_FALSE(soldier->IsHeldByProp());
}

TEST_F(EntityPropAnimatedTest, AClassWithoutAnIdleAnimationStartsAtZeroAndNeverReacts) {
    C* c = ClawClass(false);   // "grab" takes slot 0
    c->animations[0] = nullptr;
    auto* claw = Place<EntityPropAnimated>(c);
    EXPECT_EQ(claw->GetTime(), 0.0f);
    Spawn(Vector3(0, 0, 2));
    for (int i = 0; i < 10; ++i) claw->Run(kDt);
    EXPECT_EQ(claw->GetHeldSoldier(), nullptr);
    EXPECT_NE(claw->GetCurrentAnimation(), 1);
}

}  // namespace
