// Flyer flight at 1/30 s over flat ground: the throttle's three speeds and the
// caps and quicker slowing inside a landing region, take-off and landing with
// the gear, landing only inside landing regions where a level has them, the
// flight band's floor, the wings levelling after 14 s, a landed flyer that
// stays put, the roll dead zone, and a state that is not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "FlyerWorld.h"
#include "Source/world/RedRegion.h"
#include "Source/world/TriggerRegionManager.h"
#include "base/VectorMath.h"

namespace {

using namespace flyer_test;

class FlyerFlight : public FlyerWorld {
protected:
    void TearDown() override {
        TriggerRegionManager::Clear();
        region_.reset();
        FlyerWorld::TearDown();
    }
    // A landing region on the level (the trigger-region manager's slot), far from where the flyers fly.
    void LandingRegionOnTheLevel() {
        RegionRecord r;
        r.matrix.Row(3) = Vector3(500, 0, 500);
        r.size = Vector3(10, 10, 10);
        r.id = HashName("tst_landing");
        r.shape = REGION_SHAPE_BOX;
        region_ = std::make_unique<RedRegion>();
        region_->ConstructFromRecord(r);
        ASSERT_TRUE(TriggerRegionManager::AddRegion(HashName("tst_landing"), TriggerRegionManager::kLanding));
    }
    static float Forward(const EntityFlyer* f) { return Dot(f->GetVelocity(), f->GetMatrix().Row(2)); }

    std::unique_ptr<RedRegion> region_;
};

TEST_F(FlyerFlight, TheThrottleGivesMinCruiseAndMaxSpeedAndALandingRegionCapsThem) {
    flyerClass->minSpeed = 30.0f;
    flyerClass->cruiseSpeed = 40.0f;
    flyerClass->maxSpeed = 100.0f;
    flyerClass->acceleration = 30.0f;
    struct Case {
        const char* what;
        float throttle, weight, expected;
    } cases[] = {
        {"full reverse: minSpeed", -1.0f, 0.0f, 30.0f},
        {"neutral: cruiseSpeed", 0.0f, 0.0f, 40.0f},
        {"half throttle", 0.5f, 0.0f, 70.0f},
        {"full throttle: maxSpeed", 1.0f, 0.0f, 100.0f},
        {"in a landing region, full throttle: 60", 1.0f, 1.0f, 60.0f},
        {"in a landing region, neutral: 20", 0.0f, 1.0f, 20.0f},
        {"in a landing region, reverse: 0.2 x minSpeed", -1.0f, 0.5f, 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InLandingRegion(c.weight);
        EntityFlyer* f = MakeFlying(Vector3(0, 80, 0));
        ASSERT_NE(f, nullptr);
        Stick s;
        s.throttle = c.throttle;
        Frames(f, 240, s);
        EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightFlying);
        EXPECT_NEAR(Forward(f), c.expected, 0.05f);
        EXPECT_NEAR(f->GetMatrix().Row(2).y, 0.0f, 1e-3f) << "level flight";
        delete f;
        flyers.clear();
    }
    // minSpeed inside a region is never more than 10.
    flyerClass->minSpeed = 80.0f;
    EntityFlyer* f = MakeFlying(Vector3(0, 80, 0));
    f->SetLandingRegionWeight(1.0f);
    EXPECT_EQ(f->MinSpeed(), 10.0f);
}

TEST_F(FlyerFlight, InALandingRegionItSlowsThreeTimesFasterThanItSpeedsUp) {
    flyerClass->acceleration = 6.0f;
    const float step = 6.0f * kDt;
    for (const float weight : {0.0f, 1.0f}) {
        SCOPED_TRACE(weight);
        InLandingRegion(weight);
        EntityFlyer* f = MakeFlying(Vector3(0, 80, 0));
        Frames(f, 200, Stick{0.0f, 0, 0, 0});   // cruise: 20
        const float cruise = f->GetCommandedSpeed();
        ASSERT_NEAR(cruise, 20.0f, 1e-3f);
        FlyerFrame(f, 1.0f);
        EXPECT_NEAR(f->GetCommandedSpeed() - cruise, step, 1e-4f) << "speeding up";
        Frames(f, 100, Stick{0.0f, 0, 0, 0});
        FlyerFrame(f, -1.0f);
        EXPECT_NEAR(cruise - f->GetCommandedSpeed(), weight > 0.0f ? 3.0f * step : step, 1e-4f) << "slowing";
        delete f;
        flyers.clear();
    }
}

TEST_F(FlyerFlight, ItTakesOffOnTheKeyAndTheKeyBelowGearThreeQuartersDoesNothing) {
    EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightLanded);
    EXPECT_NEAR(f->GetPosition().y, 1.0f, 1e-5f) << "standing on its landing height";
    Frames(f, 10);
    Press(f, EntityFlyer::kInputTakeOff);
    EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightTakingOff);
    EXPECT_EQ(f->GetCollisionClass(), COLLISION_CLASS_UNIT);
    // It climbs at its climb rate to its take-off height over its landing height, then the gear comes up.
    int frames = 0;
    while (f->GetGear() == 0.0f && frames < 600) {
        FlyerFrame(f);
        ++frames;
    }
    EXPECT_GT(f->GetPosition().y, flyerClass->takeoffHeight + 1.0f);
    // dh/dt = (0.875 h / 5 + 0.125) x 3 from h = 1 to 6: (1 / 0.525) ln(3.525 / 0.9) = 2.6 s.
    EXPECT_NEAR(frames * kDt, 2.6f, 0.15f) << "slow near the ground, at its climb rate 5 m up";
    while (f->GetGear() < 0.5f) FlyerFrame(f);
    Press(f, EntityFlyer::kInputTakeOff);
    EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightTakingOff) << "gear 0.5: the key does nothing";
    while (f->GetGear() < 0.8f) FlyerFrame(f);
    Press(f, EntityFlyer::kInputTakeOff);
    EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightLanding) << "gear 0.8: it lands again";
    // Taken off once more it flies once the gear is up: its take-off time after the take-off height.
    f->TakeOff();
    for (int i = 0; i < 400 && f->GetFlightState() != EntityFlyer::kFlightFlying; ++i) FlyerFrame(f);
    EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightFlying);
    EXPECT_EQ(f->GetGear(), 1.0f);
    Frames(f, 240);
    EXPECT_NEAR(Forward(f), f->CruiseSpeed(), 0.5f);
}

TEST_F(FlyerFlight, WithLandingRegionsOnTheLevelItLandsOnlyInsideOne) {
    struct Case {
        const char* what;
        bool regions;
        float weight;
        bool lands;
    } cases[] = {
        {"a level without landing regions: anywhere", false, 0.0f, true},
        {"a level with them, outside", true, 0.0f, false},
        {"a level with them, at a region's edge", true, 0.5f, false},
        {"a level with them, inside", true, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.regions && region_ == nullptr) LandingRegionOnTheLevel();
        InLandingRegion(c.weight);
        EntityFlyer* f = MakeFlying(Vector3(0, 12, 0));
        Frames(f, 5);
        Press(f, EntityFlyer::kInputTakeOff);
        EXPECT_EQ(f->GetFlightState(), c.lands ? EntityFlyer::kFlightLanding : EntityFlyer::kFlightFlying);
        if (c.lands) {
            for (int i = 0; i < 900 && f->GetFlightState() != EntityFlyer::kFlightLanded; ++i) FlyerFrame(f);
            EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightLanded);
            EXPECT_LT(f->GetPosition().y, 1.1f) << "down on its landing height";
            EXPECT_EQ(f->GetDustCount(), 1) << "the landing dust once, as the gear touched";
            Frames(f, 30);
            EXPECT_EQ(f->GetDustCount(), 1);
            EXPECT_EQ(f->GetCollisionClass(), COLLISION_CLASS_VEHICLE);
        }
        delete f;
        flyers.clear();
    }
}

TEST_F(FlyerFlight, BelowTheFlightBandsFloorItPullsUp) {
    SetFlyHeightLimit(FlyHeightLimit::PlayerMin, 50.0f);
    EntityFlyer* f = MakeFlying(Vector3(0, 70, 0));
    // Nose 45 degrees down.
    Matrix4 m;
    MakeFrameFromForward(&m, Normalized(Vector3(0, -1, 1)), Vector3(0, 1, 0), Vector3(0, 70, 0));
    f->SetMatrix(m);
    f->SetVelocity(m.Row(2) * 20.0f);
    float lowest = 70.0f;
    for (int i = 0; i < 150; ++i) {
        FlyerFrame(f);
        lowest = std::min(lowest, f->GetPosition().y);
        EXPECT_EQ(f->GetStateFlags() & EntityFlyer::kStateOutOfBounds, 0u);
    }
    EXPECT_GE(lowest, 50.0f) << "pulled up before the floor";
    EXPECT_GT(f->GetMatrix().Row(2).y, -0.05f) << "the nose came up";
    // Below the floor it is marked out of bounds, held within 0.2 of the floor and pulled up fully.
    m.Row(3) = Vector3(0, 45, 0);
    f->SetMatrix(m);
    f->SetVelocity(m.Row(2) * 20.0f);
    FlyerFrame(f);
    EXPECT_NE(f->GetStateFlags() & EntityFlyer::kStateOutOfBounds, 0u);
    EXPECT_NEAR(f->GetPosition().y, 49.8f, 1e-3f);
    EXPECT_LT(f->GetAngularRate().x, 0.0f) << "the nose going up";
}

TEST_F(FlyerFlight, WithoutStickInputFor14SecondsTheWingsLevel) {
    EntityFlyer* f = MakeFlying(Vector3(0, 100, 0));
    Stick rollRight;
    rollRight.roll = 1.0f;
    Frames(f, 12, rollRight);
    EXPECT_EQ(f->GetLevelTimer(), 0.0f) << "a roll input stops the timer";
    Frames(f, 60);   // the smoothed roll dies away
    const float banked = f->GetMatrix().Row(0).y;
    ASSERT_GT(std::fabs(banked), 0.3f);
    Frames(f, 60);
    EXPECT_NEAR(f->GetMatrix().Row(0).y, banked, 0.02f) << "stopped: the bank stays";
    Stick yaw;
    yaw.yaw = 0.5f;
    FlyerFrame(f, yaw);   // a yaw input beyond 0.3 starts it again
    Frames(f, static_cast<int>(13.0f / kDt));
    EXPECT_GT(std::fabs(f->GetMatrix().Row(0).y), 0.2f) << "13 s: not yet";
    Frames(f, static_cast<int>(3.0f / kDt));
    EXPECT_NEAR(f->GetMatrix().Row(0).y, 0.0f, 0.02f) << "levelled";
}

TEST_F(FlyerFlight, ALandedFlyerStaysPutWhateverItsInputs) {
    EntityFlyer* f = MakeFlyer(Vector3(3, 0, 4));
    const Matrix4 start = f->GetMatrix();
    const Stick sticks[] = {{1.0f, 1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, -0.5f, 0.7f}};
    for (const Stick& s : sticks) {
        Hold(EntityFlyer::kInputBoost);
        Frames(f, 30, s);
        EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightLanded);
        EXPECT_EQ(f->GetVelocity(), Vector3(0, 0, 0));
        EXPECT_EQ(f->GetAngularRate(), Vector3(0, 0, 0));
        EXPECT_EQ(f->GetMatrix().Row(3), start.Row(3));
        EXPECT_EQ(f->GetMatrix().Row(2), start.Row(2));
    }
}

TEST(FlyerRollDeadZone, ThreeTenthsGiveNothingAndSixtyFiveHundredthsAHalf) {
    const struct {
        float in, out;
    } cases[] = {{0.0f, 0.0f}, {0.3f, 0.0f}, {-0.29f, 0.0f}, {0.65f, 0.5f}, {-0.65f, -0.5f}, {1.0f, 1.0f},
                 {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(EntityFlyer::RollDeadZone(c.in), c.out, 1e-6f) << c.in;
}

TEST_F(FlyerFlight, AStateThatIsNotFiniteLeavesTheFlyerWhereItWas) {
    EntityFlyer* f = MakeFlying(Vector3(0, 50, 0));
    Frames(f, 10);
    flyerClass->turnVisualFactor = std::numeric_limits<float>::infinity();
    Stick s;
    s.yaw = 1.0f;
    Frames(f, 3, s);   // the turn's shown angles become infinite
    const Matrix4 before = f->GetMatrix();
    FlyerFrame(f, s);
    EXPECT_EQ(f->GetMatrix().Row(3), before.Row(3));
    EXPECT_TRUE(std::isfinite(f->GetVisualPitch()) && std::isfinite(f->GetVisualBank()));
    flyerClass->turnVisualFactor = 0.5f;
    Frames(f, 10);
    EXPECT_NE(f->GetMatrix().Row(3), before.Row(3)) << "flies on once the values are finite";
}

// Drawn between updates the gear trails the stepped value by the rest of that update's step: below it while the
// gear comes up, above it while it goes down, and the stepped value itself once the update is reached.
TEST_F(FlyerFlight, TheDrawnGearTrailsTheSteppedGearByTheRestOfTheFrame) {
    flyerClass->takeoffTime = 2.0f;
    flyerClass->landingTime = 4.0f;
    EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));
    f->TakeOff();
    for (int i = 0; i < 600 && f->GetGear() < 0.5f; ++i) FlyerFrame(f);
    ASSERT_EQ(f->GetFlightState(), EntityFlyer::kFlightTakingOff);
    const float g = f->GetGear();
    EXPECT_NEAR(f->GetRenderedGear(0.0f), g - kDt / 2.0f, 1e-5f);
    EXPECT_NEAR(f->GetRenderedGear(0.5f), g - 0.5f * kDt / 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(f->GetRenderedGear(1.0f), g);
    EXPECT_FLOAT_EQ(f->GetRenderedGear(std::numeric_limits<float>::quiet_NaN()), g);
    f->Land();
    FlyerFrame(f);
    ASSERT_EQ(f->GetFlightState(), EntityFlyer::kFlightLanding);
    EXPECT_NEAR(f->GetRenderedGear(0.0f), f->GetGear() + kDt / 4.0f, 1e-5f);
    EXPECT_LE(f->GetRenderedGear(-3.0f), 1.0f);
}

// A player's yaw turns up to yawRampMax times faster as the gamepad turn ramp goes from 0.5 to 1; no amplification
// below 0.5, and the ramp is dropped while boosting past maxSpeed.
TEST_F(FlyerFlight, TheGamepadTurnRampSpeedsUpAPlayersTurns) {
    flyerClass->SetProperty(0x482C5704u, "3");   // yawRampMax
    EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));
    EntitySoldier* player = Rider(Vector3(3, 0, 0), true, 0);
    ASSERT_TRUE(player->BoardVehicle(f));
    // The yaw rate the stick holds it at (reached well within the frames).
    auto turned = [&](float ramp) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = Vector3(0, 300, 0);
        f->SetMatrix(m);
        f->InitAsFlying();
        Frames(f, 60);
        Stick s;
        s.yaw = 1.0f;
        for (int i = 0; i < 30; ++i) {
            f->GetLookHoldTimers()[0] = ramp;
            FlyerFrame(f, s);
        }
        return std::fabs(f->GetAngularRate().y);
    };
    const float plain = turned(0.0f);
    ASSERT_GT(plain, 0.01f);
    EXPECT_NEAR(turned(0.5f), plain, plain * 0.02f) << "a ramp of 0.5 adds nothing";
    EXPECT_NEAR(turned(1.0f), plain * 3.0f, plain * 0.05f) << "three times the rate at a full ramp";
    EXPECT_NEAR(turned(0.75f), plain * 2.0f, plain * 0.05f);
    player->LeaveVehicle(false, false);
}

// Taking off by hand stops a flyer's path following and leaves the follower at MinSpeed / CruiseSpeed.
TEST_F(FlyerFlight, TakingOffFromAPathLeavesTheFollowerAtTheLeastSpeedsShare) {
    flyerClass->SetProperty(EntityFlyerClass::kPropMinSpeed, "15");
    flyerClass->SetProperty(EntityFlyerClass::kPropCruiseSpeed, "30");
    EntityFlyer* f = MakeFlyer(Vector3(0, 0, 0));
    EntityPathFollower& path = f->GetPathFollower();
    path.SetFlags(path.GetFlags() | FlyerPathFollower::kEnabled);
    f->TakeOff();
    EXPECT_EQ(f->GetFlightState(), EntityFlyer::kFlightTakingOff);
    EXPECT_FLOAT_EQ(path.GetSpeedFraction(), 0.5f);
}

}  // namespace
