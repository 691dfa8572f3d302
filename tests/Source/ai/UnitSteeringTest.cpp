// The AI's steering on real soldiers: throttle and strafe towards the move
// point with the arrival easing, walkers that turn before they walk, the
// vehicle turn response, a bot that walks to its point and stops, one that
// turns onto an enemy beside it and fires once its aim holds, the aim error
// of AI gunners and the flyer's throttle curve.
#include <gtest/gtest.h>

#include <cmath>

#include "AICombatWorld.h"
#include "Source/ai/AIWeaponChecks.h"
#include "Source/ai/AiFireServices.h"
#include "Source/ai/AimSolution.h"
#include "Source/ai/UnitSteeringServices.h"
#include "Source/soldier/EntitySoldierClass.h"

namespace {

using namespace ai_combat;

constexpr float kDeg = 3.14159265f / 180.0f;

class UnitSteering : public AICombatWorld {
protected:
    void SetUp() override {
        AICombatWorld::SetUp();
        Carry({rifle.get()});
    }
    // One steering call for the soldier with its class's speeds and rates.
    static void Steer(EntitySoldier* s, const SteerMoveRequest& move, const SteerAimRequest& aim, float* throttle,
                      float* strafe, float* turn = nullptr, float* pitch = nullptr) {
        const EntitySoldierClass& c = *static_cast<const EntitySoldierClass*>(s->GetControllableClass());
        SteerTowardsPoint(s, move, kDt, aim, c.MaxSpeed, c.MaxStrafeSpeed, s->GetMaxTurnRate(), c.TurnRate, throttle,
                          strafe, turn, pitch);
    }
    static float Heading(const GameObject* o) {
        const Vector3 f = o->GetMatrix().Row(2);
        return std::atan2(f.x, f.z);
    }
};

TEST_F(UnitSteering, ThrottleAndStrafeGoStraightAtThePointAndEaseInsideTheArrivalRadius) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    ASSERT_NE(bot, nullptr);
    const EntitySoldierClass& c = *trooper;
    struct Case {
        Vector3 point;
        float throttle, strafe;
    };
    // A point at 45 degrees: the input of the slower axis is full, the other at the ratio of the speeds.
    const float b = c.MaxSpeed, sc = c.MaxStrafeSpeed;
    const Case cases[] = {
        {Vector3(0, 0, 0.3f), 0.6f, 0.0f},    // 0.3 m from the last point, arrival 0.5 m
        {Vector3(0, 0, 10), 1.0f, 0.0f},
        {Vector3(-10, 0, 0), 0.0f, 1.0f},     // facing +z, the point along -x
        {Vector3(10, 0, 0), 0.0f, -1.0f},
        {Vector3(0, 0, -10), -1.0f, 0.0f},
        {Vector3(-10, 0, 10), sc < b ? sc / b : 1.0f, sc < b ? 1.0f : b / sc},
    };
    for (const Case& k : cases) {
        float throttle = 9.0f, strafe = 9.0f;
        Steer(bot, SteerMoveRequest{true, k.point}, SteerAimRequest{}, &throttle, &strafe);
        EXPECT_NEAR(throttle, k.throttle, 1e-4f) << k.point.x << " " << k.point.z;
        EXPECT_NEAR(strafe, k.strafe, 1e-4f) << k.point.x << " " << k.point.z;
    }
    // Without a move point the axes are left as they are; on the point itself nothing moves.
    float throttle = 0.25f, strafe = -0.5f;
    Steer(bot, SteerMoveRequest{}, SteerAimRequest{}, &throttle, &strafe);
    EXPECT_EQ(throttle, 0.25f);
    EXPECT_EQ(strafe, -0.5f);
    Steer(bot, SteerMoveRequest{true, bot->GetMatrix().Row(3)}, SteerAimRequest{}, &throttle, &strafe);
    EXPECT_EQ(throttle, 0.0f);
    EXPECT_EQ(strafe, 0.0f);
}

TEST_F(UnitSteering, AWalkerTurnsBeforeItWalksAndVehiclesTurnWithTheSquaredResponse) {
    ArmedUnit* walker = Unit(Object("EntityWalker", Vector3(0, 0, 0), 1), nullptr);
    const float a = 10.0f * kDeg;
    const SteerMoveRequest off{true, Vector3(20 * std::sin(a), 0, 20 * std::cos(a))};
    float throttle = 9.0f, strafe = 9.0f, turn = 0.0f;
    SteerTowardsPoint(walker, off, kDt, SteerAimRequest{}, 5.0f, 0.0f, 1.0f, 1.0f, &throttle, &strafe, &turn, nullptr);
    EXPECT_EQ(throttle, 0.0f) << "10 degrees off: it only turns";
    EXPECT_EQ(strafe, 0.0f);
    EXPECT_LT(turn, 0.0f) << "towards +x";
    const SteerMoveRequest ahead{true, Vector3(20 * std::sin(3 * kDeg), 0, 20 * std::cos(3 * kDeg))};
    SteerTowardsPoint(walker, ahead, kDt, SteerAimRequest{}, 5.0f, 0.0f, 1.0f, 1.0f, &throttle, &strafe, &turn, nullptr);
    EXPECT_GT(throttle, 0.99f);
    // A flyer aiming straight behind turns at the full rate; a little off, by the square of k x s.
    struct Case {
        Vector3 point;
        float turn;
    };
    const float s = std::sin(5 * kDeg) * 100.0f;
    const Case cases[] = {{Vector3(-1, 0, -100), 1.0f}, {Vector3(1, 0, -100), -1.0f},
                          {Vector3(-s, 0, 100), std::pow(3.5f * std::sin(5 * kDeg) / 1.0f, 2.0f)}};
    ArmedUnit* flyer = Unit(Object("EntityFlyer", Vector3(0, 0, 0), 1), nullptr);
    for (const Case& c : cases) {
        float t = 0.0f;
        SteerAimAtPoint(flyer, c.point, 1.0f, kDt, 1.0f, &t, nullptr, false);
        EXPECT_NEAR(t, c.turn, 2e-3f) << c.point.x << " " << c.point.z;
    }
}

TEST_F(UnitSteering, ABotWalksToItsPointAndStopsOnIt) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    ASSERT_NE(bot, nullptr);
    UnitController* ai = AI(bot);
    const Vector3 goal(-4, 0, 6);
    float nearest = 1e9f;
    for (int i = 0; i < 120; ++i) {
        ai->GetControl().SetSteeringTarget(goal);
        Frame();
        const Vector3 d = bot->GetMatrix().Row(3) - goal;
        nearest = std::min(nearest, std::sqrt(d.x * d.x + d.z * d.z));
    }
    const Vector3 d = bot->GetMatrix().Row(3) - goal;
    EXPECT_LT(std::sqrt(d.x * d.x + d.z * d.z), 0.5f) << "at (" << bot->GetMatrix().Row(3).x << ", "
                                                       << bot->GetMatrix().Row(3).z << ")";
    EXPECT_LT(D3DXVec3Length(&bot->GetVelocity()), 0.5f) << "it stopped";
    // Looking along its way, it turned towards where it went.
    EXPECT_LT(Heading(bot), -10.0f * kDeg);
}

TEST_F(UnitSteering, ABotTurnsOntoAnEnemyBesideItAndFiresOnceItsAimHoldsIt) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(20, 0, 0), 2, 2);
    ASSERT_NE(enemy, nullptr);
    for (int i = 0; i < 3; ++i) Frame();
    AIUnitControl& control = AI(bot)->GetControl();
    Weapon* gun = bot->GetWeapon(0);
    ASSERT_NE(gun, nullptr);
    int firstShot = -1;
    float headingAtShot = 0.0f;
    for (int i = 0; i < 60; ++i) {
        control.SetTarget(enemy);
        control.LookAtObject(enemy);
        control.SetFireRequest(false, true);
        Frame();
        if (firstShot < 0 && gun->GetShotsMarked() > 0) {
            firstShot = i;
            headingAtShot = Heading(bot);
        }
    }
    ASSERT_GE(firstShot, 1) << "not at once: it first turns";
    EXPECT_NEAR(headingAtShot, 90.0f * kDeg, 22.5f * kDeg);
    EXPECT_NEAR(Heading(bot), 90.0f * kDeg, 3.0f * kDeg) << "facing the enemy";
    EXPECT_TRUE(CanHitTarget(AI(bot), enemy));
    EXPECT_GT(GetAimSolutionRecord().calls, 0u);
}

TEST_F(UnitSteering, AnAIGunnersErrorIsZeroAgainstAnUnledTargetAndSmallerAgainstAIOnly) {
    EntitySoldier* bot = Bot(Vector3(0, 0, 0), 1, 1);
    EntitySoldier* enemy = Bot(Vector3(0, 0, 30), 2, 2);
    ASSERT_NE(enemy, nullptr);
    for (int i = 0; i < 30; ++i) Frame();
    GameObject* still = Object("EntitySoldier", Vector3(0, 0, 30), 2);   // no controller
    Vector3 e(9, 9, 9);
    GetAimError(&e, bot, Vector3(0, 1, 30), still, rifle.get());
    EXPECT_EQ(D3DXVec3LengthSq(&e), 0.0f);
    GetAimError(&e, bot, Vector3(0, 1, 30), enemy, rifle.get());
    EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
    EXPECT_GE(e.y, 0.0f) << "never under the target";
    const float aiOnly = D3DXVec3Length(&e);
    const float m = bot->GetController()->GetAimErrorMagnitude();
    EXPECT_LE(aiOnly, 0.3f * m + 1e-4f) << "an AI target: three tenths of the error";
    EXPECT_EQ(GetAimErrorRecord().lastTarget, enemy);
}

TEST(FlyerThrottle, TheNeutralLevelSplitsTheInputRange) {
    struct Case {
        float a, b, c, d, out;
    };
    const Case cases[] = {
        {0.5f, 1.0f, 0.0f, 0.0f, 0.0f},    // b > 0: neutral -1, so 0.5 maps to 0
        {0.0f, 1.0f, 0.0f, 0.0f, -1.0f},
        {1.0f, 0.0f, 4.0f, 0.0f, 1.0f},    // neutral 0
        {-1.0f, 0.0f, 4.0f, 0.0f, -2.0f},
        {0.0f, -2.0f, -1.0f, 3.0f, 0.25f}, // neutral (0 - c) / (d - c)
        {0.0f, -1.0f, -1.0f, -1.0f, 1.0f}, // neutral 1
    };
    for (const Case& c : cases) EXPECT_NEAR(MapFlyerThrottle(c.a, c.b, c.c, c.d), c.out, 1e-6f) << c.a << " " << c.b;
}

}  // namespace
