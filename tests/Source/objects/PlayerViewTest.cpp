/*
 * Checks how player views bind to controllable units and pick first or third person. Binding a
 * unit to a view links both ways and, for a local player, also informs the camera manager, so
 * rebinding or destroying a unit has to undo each link. There are two view tables, host and
 * client, and SetPlayerViewTarget works on the one selected last. The first-person choice comes
 * from the player's profile unless the unit's class forces a mode.
 */
#include <gtest/gtest.h>

#include "Source/soldier/SoldierAnimationServices.h"
#include "TestControllable.h"
#include "support/ObjectWorldTest.h"

namespace {

using PlayerViewTest = ObjectWorldTest;

TEST_F(PlayerViewTest, ForcedClassModesWinOverThePlayersChoice) {
    GetProfile(0)->Reset(u"tst_trooper");
    // The profile asks for first person, so mode 1 can show that the class overrides it. Mode 2
    // proves itself further down, when switching off has no effect.
    GetProfile(0)->SetFirstPerson(true);
    struct Case {
        int32_t mode;
        bool firstPerson;
    } cases[] = {{0, true}, {1, false}, {2, true}};
    for (const Case& k : cases) {
        ControllableClass cls;
        cls.firstPersonMode = k.mode;
        TestControllable unit(&cls, 0);
        SetPlayerViewTarget(&unit, 0);
        unit.Run(0.1f);
        EXPECT_EQ(GetPlayerView(0)->IsFirstPerson(), k.firstPerson) << k.mode;
        EXPECT_EQ(IsFirstPersonModelShown(0), k.firstPerson) << k.mode;
        // A forced mode cannot be switched off.
        GetPlayerView(0)->SetFirstPerson(0, false);
        EXPECT_EQ(GetPlayerView(0)->IsFirstPerson(), k.mode == 2) << k.mode;
        // The unit lives only for this pass, so it is unbound first. A view with no target is not
        // in first person, even after a forced mode.
        SetPlayerViewTarget(nullptr, 0);
        EXPECT_FALSE(GetPlayerView(0)->IsFirstPerson());
    }
}

TEST_F(PlayerViewTest, OnlyLocalPlayersTellTheCamera) {
    TestControllable a, b;
    SetPlayerViewTarget(&a, 0);
    SetPlayerViewTarget(&b, 3);   // not local
    EXPECT_EQ(GetPlayerView(3)->GetTarget(), &b);
    EXPECT_EQ(b.GetView(), GetPlayerView(3));
    EXPECT_EQ(GetCameraManager()->GetChaseTarget(0), &a);
    EXPECT_EQ(GetPlayerView(-1), nullptr);
    EXPECT_EQ(GetPlayerView(64), nullptr);
    SetPlayerViewTarget(&a, 64);   // out of range: nothing
    SetPlayerViewTargetBlended(&b, 0, 0.5f);
    // The blended call sets the camera's death target, whereas the plain call above set the chase
    // target.
    EXPECT_EQ(GetCameraManager()->GetDeathTarget(0), &b);
    EXPECT_EQ(a.GetView(), nullptr);   // rebinding view 0 released the old target
}

TEST_F(PlayerViewTest, ADestroyedTrackableLeavesNothingPointingAtIt) {
    SetSingleWorldNet(false);
    auto unit = std::make_unique<TestControllable>();
    SetPlayerViewTarget(unit.get(), 0);
    SetPlayerViewTarget(unit.get(), 3);   // above the local player count
    SelectClientViewPlayerViews();
    // The unit is now the target of three views in two tables, though it was bound to view 5 last.
    // Its destruction must clear all of them, which is why the loop below walks both tables in
    // full.
    SetPlayerViewTarget(unit.get(), 5);   // in the other table
    SelectHostPlayerViews();
    unit.reset();
    for (int32_t i = 0; i < PlayerView::kCount; ++i) {
        EXPECT_EQ(GetHostPlayerView(i)->GetTarget(), nullptr) << i;
        EXPECT_EQ(GetClientViewPlayerView(i)->GetTarget(), nullptr) << i;
    }
    EXPECT_EQ(GetCameraManager()->GetChaseTarget(0), nullptr);
}

TEST_F(PlayerViewTest, ToggleChangesTheFlyerOrTheGeneralFlag) {
    GetProfile(0)->Reset(u"tst_trooper");
    // Declared before the flyer so that the class outlives the object made from it.
    auto flyerClass = std::make_unique<GameObjectClass>(HashName("view_test_flyer"));
    struct Flyer : PlainObject {
        using PlainObject::PlainObject;
        // Answering to the "EntityFlyer" id is enough to make the toggle treat this plain object
        // as a flyer.
        bool IsKindOf(uint32_t id) const override { return id == HashName("EntityFlyer") || PlainObject::IsKindOf(id); }
    } flyer(flyerClass.get(), EntityDesc());
    TestControllable inFlyer, onFoot;
    inFlyer.entity = &flyer;
    // The toggle picks its flag from the unit's entity: a flyer changes only the flyer flag, while
    // a unit without one changes the general flag.
    EXPECT_TRUE(inFlyer.ToggleFirstPerson(0));
    EXPECT_TRUE(GetProfile(0)->GetFlyerFirstPerson());
    EXPECT_FALSE(GetProfile(0)->GetFirstPerson());
    EXPECT_TRUE(onFoot.ToggleFirstPerson(0));
    EXPECT_TRUE(GetProfile(0)->GetFirstPerson());
    EXPECT_FALSE(onFoot.ToggleFirstPerson(1));   // not local player 0
}

}  // namespace
