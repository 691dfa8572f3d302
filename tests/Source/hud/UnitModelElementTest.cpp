// The unit model elements of the spawn screen: scale, the soldier's weapon
// bank and idle action, the Rollgard's fold states, the model's world matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Source/hud/RollgardElement.h"
#include "Source/hud/SoldierElement.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

TEST(UnitModelElement, TheRollgardKeepsNineTenthsOfItsScale) {
    SoldierElement soldier;
    RollgardElement rollgard;
    soldier.SetScale(1.0f);
    rollgard.SetScale(1.0f);
    EXPECT_FLOAT_EQ(soldier.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(rollgard.GetScale(), 0.9f);
    EXPECT_FALSE(soldier.IsVisible()) << "a soldier element starts hidden";
}

TEST(UnitModelElement, RollgardStatesFoldAndUnfoldOnlyFromTheirOwnStates) {
    RollgardElement rollgard;
    EntitySoldierClass cls(HashName("unit_model_rollgard_stand_in"));   // any class binds
    rollgard.SetClass(&cls);
    ASSERT_TRUE(rollgard.Bind());
    EXPECT_EQ(rollgard.GetAnimationState(), RollgardElement::kUnfolded);
    rollgard.SetActive(false);   // 12 stays
    EXPECT_EQ(rollgard.GetAnimationState(), RollgardElement::kUnfolded);
    rollgard.SetActive(true);
    EXPECT_EQ(rollgard.GetAnimationState(), RollgardElement::kUnfolding);
    rollgard.SetActive(true);   // 13 stays
    EXPECT_EQ(rollgard.GetAnimationState(), RollgardElement::kUnfolding);
    rollgard.SetActive(false);
    EXPECT_EQ(rollgard.GetAnimationState(), RollgardElement::kFolding);
    RollgardElement unbound;
    EXPECT_FALSE(unbound.Bind());
}

TEST(UnitModelElement, ASoldierWithoutWeaponsUsesBankZeroAndIdlesEveryThreeToEightSeconds) {
    EntitySoldierClass cls(HashName("unit_model_unarmed"));
    SoldierElement soldier;
    EXPECT_FALSE(soldier.Bind()) << "no class";
    soldier.SetClass(&cls);
    ASSERT_TRUE(soldier.Bind());
    EXPECT_EQ(soldier.GetShownWeapon(), nullptr);
    EXPECT_EQ(soldier.GetAnimationBank(), 0);
    SoldierElement::SetFrameStep(0.1f);
    g_GameRandom.Seed(7);
    soldier.SetActive(true);   // the timer starts at 0: the first idle comes at once
    EXPECT_EQ(soldier.GetIdleActionCount(), 1u);
    for (int gap = 0; gap < 5; ++gap) {
        const uint32_t before = soldier.GetIdleActionCount();
        int frames = 0;
        while (soldier.GetIdleActionCount() == before && frames < 200) {
            soldier.SetActive(true);
            ++frames;
        }
        EXPECT_GE(frames, 30) << "gap " << gap;
        EXPECT_LE(frames, 81) << "gap " << gap;
    }
    EXPECT_TRUE(soldier.IsActive());
    soldier.SetActive(false);
    EXPECT_FALSE(soldier.IsActive());
    EXPECT_FLOAT_EQ(soldier.GetIdleTimer(), 0.0f);
    SoldierElement::SetFrameStep(1.0f / 30.0f);
}

TEST(UnitModelElement, TheWorldMatrixFlipsTheSecondRowAndScalesTheTranslationToWorldUnits) {
    SoldierElement soldier;
    soldier.SetPixelSize(0.006f);
    soldier.SetScale(2.0f);
    Matrix4 w = Matrix4::Identity();
    w.m[3][0] = 400.0f;
    w.m[3][1] = 300.0f;
    Matrix4 m;
    ASSERT_TRUE(soldier.ComputeWorld(w, 0.75f, &m));
    EXPECT_FLOAT_EQ(m.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(m.m[1][1], -2.0f);
    EXPECT_FLOAT_EQ(m.m[3][0], 400.0f * 0.006f);
    EXPECT_FLOAT_EQ(m.m[3][1], 300.0f * 0.006f);
    // Not finite: nothing is drawn.
    soldier.SetScale(NAN);
    EXPECT_FALSE(soldier.ComputeWorld(w, 0.75f, &m));
    soldier.SetScale(1.0f);
    soldier.SetPixelSize(INFINITY);
    EXPECT_FALSE(soldier.ComputeWorld(w, 0.75f, &m));
}

}  // namespace
