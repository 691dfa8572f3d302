// A flyer's energy, boost and manoeuvres (the costs of a spin and a loop, a
// half loop turning it round, boost needing throttle, a refused manoeuvre),
// its contacts and end (touch-down damage by the safe-speed formula, two
// flyers meeting in the air, an empty flyer crashing into a wreck that is
// removed, the kill height, a remote drone's ram), its seats (an AI pilot's
// controller, leaving on foot, bailing out) and the pilot's services (the
// tracker, weapon cycling against seat switching, the boost level without a
// boost).
#include <gtest/gtest.h>

#include <cmath>

#include "FlyerWorld.h"
#include "Source/ai/UnitFlyController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/hud/TargetTracker.h"
#include "Source/objects/EnergyBar.h"
#include "Source/vehicles/MountedTurret.h"
#include "Source/vehicles/MountedTurretClass.h"

namespace {

using namespace flyer_test;

class FlyerLife : public FlyerWorld {
protected:
    void SetUp() override {
        FlyerWorld::SetUp();
        ResetPlayerHudServices();
        trooper->SetProperty(ControllableClass::kPropAnimationBankD, "tst_bank");   // CanUseVehicles
        // The manoeuvre costs through their keys (which let a manoeuvre overdraw the bar).
        flyerClass->SetProperty(0x4CD7E18Fu, "15");
        flyerClass->SetProperty(0x89C72EE4u, "50");
    }
    static float Energy(EntityFlyer* f) { return f->GetEnergyBar()->GetValue(); }
    // Runs frames until no manoeuvre runs (at most `seconds`).
    void UntilDone(EntityFlyer* f, float seconds = 30.0f) {
        for (int i = 0; i < static_cast<int>(seconds / kDt) && f->IsManoeuvring(); ++i) FlyerFrame(f);
    }
    // A contact of the terrain with normal n (pointing at the flyer), through the flyer's OnCollision.
    void TouchGround(EntityFlyer* f, const Vector3& n) {
        CollisionContact c;
        c.normal = n;
        c.depth = 0.01f;
        f->OnCollision(c, terrain.get(), nullptr);
    }
};

TEST_F(FlyerLife, ASpinCosts15AndALoop50OfTheBarsHundredWhichNeverRefills) {
    flyerClass->loopManoeuvreRate = 2.0f;
    flyerClass->rollManoeuvreRate = 6.0f;
    EntityFlyer* f = MakeFlying(Vector3(0, 200, 0));
    ASSERT_EQ(Energy(f), 100.0f);
    f->StartManoeuvre(6);
    EXPECT_EQ(Energy(f), 85.0f);
    EXPECT_TRUE(f->IsManoeuvring());
    UntilDone(f);
    EXPECT_FALSE(f->IsManoeuvring());
    EXPECT_EQ(Energy(f), 85.0f) << "energyRate 0: no recharge";
    f->StartManoeuvre(0);
    EXPECT_EQ(Energy(f), 35.0f);
    f->StartManoeuvre(6);
    EXPECT_EQ(Energy(f), 35.0f) << "nothing while one runs";
    UntilDone(f);
    f->StartManoeuvre(1);   // 35 pays for a loop by overdrawing: the bar is then depleted
    EXPECT_EQ(Energy(f), -15.0f);
    UntilDone(f);
    // Refused: the window closes, the spin direction clears and a player's tip 26 is asked.
    f->SetSpinDirection(Vector3(1, 0, 0));
    f->StartManoeuvre(6);
    EXPECT_FALSE(f->IsManoeuvring());
    EXPECT_EQ(f->GetManoeuvreWindowTime(), -1.0f);
    EXPECT_EQ(f->GetSpinDirection(), Vector3(0, 0, 0));
}

TEST_F(FlyerLife, AHalfLoopTurnsTheFlyerRound) {
    flyerClass->loopManoeuvreRate = 2.0f;
    flyerClass->rollManoeuvreRate = 6.0f;
    for (const int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        EntityFlyer* f = MakeFlying(Vector3(0, 100, 0));
        Frames(f, 30);
        ASSERT_GT(f->GetMatrix().Row(2).z, 0.99f);
        f->StartManoeuvre(kind);
        EXPECT_NE(f->GetSpin(), Vector3(0, 0, 0)) << "a loop reports its spin";
        UntilDone(f);
        Frames(f, 30);
        EXPECT_LT(f->GetMatrix().Row(2).z, -0.99f) << "flying the other way";
        EXPECT_LT(f->GetVelocity().z, 0.0f);
        EXPECT_NEAR(f->GetMatrix().Row(2).y, 0.0f, 0.02f) << "level";
        EXPECT_FALSE(f->IsManoeuvring());
        delete f;
        flyers.clear();
    }
}

TEST_F(FlyerLife, BoostNeedsAFifthOfTheThrottleAndStopsWhenItsButtonIsReleased) {
    flyerClass->boostSpeed = 60.0f;
    flyerClass->boostAcceleration = 20.0f;
    EntityFlyer* f = MakeFlying(Vector3(0, 200, 0));
    Hold(EntityFlyer::kInputBoost);
    Frames(f, 40, Stick{0.1f, 0, 0, 0});
    EXPECT_FALSE(f->IsBoosting()) << "throttle 0.1";
    Frames(f, 60, Stick{1.0f, 0, 0, 0});
    EXPECT_TRUE(f->IsBoosting());
    EXPECT_LT(Energy(f), 100.0f) << "boosting spends the bar";
    EXPECT_GT(f->GetForwardSpeed(), flyerClass->maxSpeed);
    Hold(EntityFlyer::kInputBoost, false);
    Frames(f, 2, Stick{1.0f, 0, 0, 0});
    EXPECT_FALSE(f->IsBoosting()) << "released after holding";
}

// Safe speed = impactThreshold[0] + [1] (up . n) + [2] (forward . n): 10 on level ground with the defaults;
// beyond it the damage is impactDamage x excess^2.
TEST_F(FlyerLife, ATouchDownHurtsByTheSquareOfItsSpeedBeyondTheSafeSpeed) {
    struct Case {
        float down, damage;
    } cases[] = {{9.0f, 0.0f}, {10.0f, 0.0f}, {12.0f, 4.0f}, {20.0f, 100.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.down);
        EntityFlyer* f = MakeFlying(Vector3(0, 3, 0));
        f->Land();
        f->SetVelocity(Vector3(0, -c.down, 0));
        TouchGround(f, Vector3(0, 1, 0));
        EXPECT_NEAR(f->GetHealth(), 1000.0f - c.damage, 1e-3f);
        EXPECT_GT(f->GetVelocity().y, 0.0f) << "it bounces";
        delete f;
        flyers.clear();
    }
}

TEST_F(FlyerLife, TwoFlyersMeetingInTheAirEachTakeAFifthOfTheirHealth) {
    // Flying flyers are units: the collision pass hands each its contact with the other, head-on at 40 m/s.
    for (const bool firstTold : {true, false}) {
        SCOPED_TRACE(firstTold);
        EntityFlyer* a = MakeFlying(Vector3(0, 100, 0));
        EntityFlyer* b = MakeFlying(Vector3(0, 100, 6));
        b->SetVelocity(Vector3(0, 0, -20));
        EntityFlyer* told = firstTold ? a : b;
        CollisionContact contact;
        contact.normal = Vector3(0, 0, firstTold ? -1.0f : 1.0f);
        told->OnCollision(contact, firstTold ? b : a, nullptr);
        EXPECT_EQ(told->GetHealth(), 800.0f) << "a fifth of 1000, not the head-on damage";
        EXPECT_EQ((firstTold ? b : a)->GetHealth(), 1000.0f);
        EXPECT_GT(Dot(told->GetVelocity(), contact.normal), 0.0f) << "bounced off";
        delete a;
        delete b;
        flyers.clear();
    }
}

TEST_F(FlyerLife, AnEmptyFlyerCrashesIntoAWreckThatIsRemovedUnlessItMayFlyEmpty) {
    flyerClass->SetProperty(EntityFlyerClass::kPropMayFlyEmpty, "0");
    KtlHandleRef<GameObject> ref(MakeFlying(Vector3(0, 40, 0)));
    auto* f = static_cast<EntityFlyer*>(ref.Get());
    FlyerFrame(f);
    EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightCrashing);
    EXPECT_FALSE(f->IsAlive());
    bool wrecked = false;
    for (int i = 0; i < 600 && Exists(ref); ++i) {
        wrecked = wrecked || f->GetFlightState() == EntityFlyer::kFlightWrecked;
        FlyerFrame(f);
    }
    EXPECT_TRUE(wrecked);
    EXPECT_FALSE(Exists(ref)) << "the wreck is removed";
    // One that may fly empty flies on.
    flyerClass->SetProperty(EntityFlyerClass::kPropMayFlyEmpty, "1");
    EntityFlyer* g = MakeFlying(Vector3(0, 40, 0));
    Frames(g, 30);
    EXPECT_EQ(g->GetFlightState(), EntityFlyer::kFlightFlying);
    EXPECT_TRUE(g->IsAlive());
}

TEST_F(FlyerLife, BelowMinus5000ItIsDestroyed) {
    KtlHandleRef<GameObject> ref(MakeFlying(Vector3(0, -5001, 0)));
    FlyerFrame(static_cast<EntityFlyer*>(ref.Get()));
    EXPECT_FALSE(Exists(ref));
}

TEST_F(FlyerLife, ARemoteDroneRammingAtBoostSpeedDealsItsMostDamage) {
    flyerClass->SetProperty(EntityFlyerClass::kPropRemoteDrone, "1");
    flyerClass->boostSpeed = 60.0f;
    flyerClass->SetProperty(0x376B238Au, "50");    // at maxSpeed or less
    flyerClass->SetProperty(0x487B2329u, "250");   // at boostSpeed
    struct Case {
        float speed, damage;
    } cases[] = {{20.0f, 50.0f}, {30.0f, 50.0f}, {45.0f, 150.0f}, {60.0f, 250.0f}, {90.0f, 250.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EntityFlyer* target = MakeFlyer(Vector3(40, 0, 40));
        EntityFlyer* drone = MakeFlyer(Vector3(0, 20, 0));
        ASSERT_EQ(drone->GetFlightState(), EntityFlyer::kFlightFlying) << "a drone starts in the air";
        drone->SetForwardSpeed(c.speed);
        CollisionContact contact;
        contact.normal = Vector3(0, 0, -1);
        drone->OnCollision(contact, target, nullptr);
        EXPECT_NEAR(target->GetHealth(), 1000.0f - c.damage, 1e-3f);
        EXPECT_EQ(drone->GetEnergyBar()->GetValue(), 0.0f) << "it blows up next";
        delete drone;
        delete target;
        flyers.clear();
    }
}

TEST_F(FlyerLife, AnAIPilotGetsAFlyControllerAndAPlayerLeavesOnFootOrBailsOut) {
    EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));
    EntitySoldier* bot = Rider(Vector3(3, 0, 0), false, 1);
    ASSERT_TRUE(bot->BoardVehicle(f));
    ASSERT_EQ(f->GetPilot(), static_cast<Controllable*>(bot));
    EXPECT_NE(dynamic_cast<UnitFlyController*>(f->GetController()), nullptr);
    bot->LeaveVehicle(false, false);
    EntitySoldier* player = Rider(Vector3(-3, 0, 0), true, 0);
    ASSERT_TRUE(player->BoardVehicle(f));
    ASSERT_EQ(f->GetPlayerIndex(), 0);
    FlyerFrame(f);   // boarding leaves the words consumed
    Press(f, Controllable::kInputUse);
    EXPECT_EQ(f->GetPilot(), nullptr) << "left on foot";
    ASSERT_TRUE(player->BoardVehicle(f));
    f->InitAsFlying();
    FlyerFrame(f);
    Press(f, Controllable::kInputUse);
    EXPECT_EQ(f->GetPilot(), nullptr) << "bailed out";
}

TEST_F(FlyerLife, APilotsTrackerWithoutWeaponsHasRanges2000And2500) {
    EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));
    EntitySoldier* player = Rider(Vector3(3, 0, 0), true, 0);
    ASSERT_TRUE(player->BoardVehicle(f));
    ASSERT_GE(f->GetLocalViewSlot(), 0);
    SetTargetTrackerPresent(0, true);
    FlyerFrame(f);
    const TargetTracker* tracker = GetTargetTracker(0);
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->GetSettings().searchRange, 2000.0f);
    EXPECT_EQ(tracker->GetSettings().lockKeepRangeSq, 2500.0f * 2500.0f);
    EXPECT_NE(GetPlayerHudRecord().tipsRequested & (1u << EntityFlyer::kTipLanded), 0u) << "the take-off tip";
    SetTargetTrackerPresent(0, false);
    player->LeaveVehicle(false, false);
}

TEST_F(FlyerLife, WithOneSeatTheCycleAxisCyclesWeaponsWithTurretsItSwitchesSeats) {
    for (int i = 0; i < 3; ++i) flyerClass->weaponClasses[i] = frameWeapons.get();
    flyerClass->fireButton[2] = 0;   // weapons 0 and 2 fire on channel 0, weapon 1 on channel 1
    flyerClass->weaponCount = 3;
    EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));
    ASSERT_EQ(f->GetWeaponIndex(0), 0);
    FlyerFrame(f);
    Hold(Controllable::kInputWeaponCycle0);
    Cycle(1.0f);
    FlyerFrame(f);
    EXPECT_EQ(f->GetWeaponIndex(0), 2) << "skipping channel 1's weapon";
    FlyerFrame(f);
    EXPECT_EQ(f->GetWeaponIndex(0), 2) << "one step a press";
    Hold(Controllable::kInputWeaponCycle0, false);
    FlyerFrame(f);
    Hold(Controllable::kInputWeaponCycle0);
    FlyerFrame(f);
    EXPECT_EQ(f->GetWeaponIndex(0), 0) << "wrapped";
    EXPECT_EQ(f->GetWeaponIndex(1), 1);
    Hold(Controllable::kInputWeaponCycle0, false);
    Cycle(0.0f);
    // With a turret aboard the axis moves the pilot to the next seat.
    flyerClass->SetProperty(EntityFlyerClass::kPropTurretSection, "Turret1");
    flyerClass->SetProperty(EntityFlyerClass::kPropTurretSection, "BODY");
    EntityFlyer* g = MakeFlyer(Vector3(20, 0, 0));
    ASSERT_EQ(g->GetTurretCount(), 1);
    EntitySoldier* pilot = Rider(Vector3(23, 0, 0), false, 1);
    ASSERT_TRUE(pilot->BoardVehicle(g));
    FlyerFrame(g);   // boarding leaves the words consumed
    Hold(Controllable::kInputWeaponCycle0);
    Cycle(1.0f);
    FlyerFrame(g);
    Hold(Controllable::kInputWeaponCycle0, false);
    Cycle(0.0f);
    EXPECT_EQ(g->GetPilot(), nullptr) << "the pilot moved to the turret";
    EXPECT_EQ(g->GetTurret(0)->GetOccupant(), static_cast<Controllable*>(pilot));
    pilot->LeaveVehicle(false, false);
}

TEST_F(FlyerLife, WithoutABoostTheBoostLevelRisesFrom09To135TimesMaxSpeed) {
    struct Case {
        float speed, level;
    } cases[] = {{20.0f, 0.0f}, {27.0f, 0.0f}, {33.75f, 0.5f}, {40.5f, 1.0f}, {60.0f, 1.0f}};
    flyerClass->maxSpeed = 30.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        EntityFlyer* f = MakeFlying(Vector3(0, 100, 0));
        // A dive's speed: the velocity along the nose at the case's speed.
        f->SetVelocity(f->GetMatrix().Row(2) * c.speed);
        FlyerFrame(f, 1.0f);
        EXPECT_NEAR(f->GetBoostLevel(), c.level, 0.03f);
        delete f;
        flyers.clear();
    }
}

}  // namespace
