// Soldier locomotion: speeds on flat ground and slopes, the air and hover
// integrators, the movement of the states with their automatic changes,
// stamina, jet fuel, the soft ceiling, riding moving objects and falls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SoldierWorld.h"
#include "support/CapturedLog.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/MissionRules.h"
#include "Source/script/WorldSettingFunctions.h"
#include "Source/weapons/Ordnance.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/soldier/SoldierAnimator.h"
#include "tests/Source/soldier/SoldierAnimationFixture.h"
#include "Source/world/EntityTerrain.h"

namespace {

using namespace soldier_test;

// Adds nothing to the shared world. Some tests run whole frames through Frame, where contact with
// the terrain settles the soldier. Others set flags, velocity and state time by hand and call one
// step such as MoveByState or RunAutomaticTransitions, so that a single rule shows without the
// rest of the frame.
class LocomotionTest : public SoldierWorld {};


TEST_F(LocomotionTest, FullForwardStickOnFlatGroundReachesMaxSpeedIn4FramesAndGoes8567In30) {
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    EntitySoldier* s = Spawn(Vector3(1, 0, 1));
    for (int i = 0; i < 5; ++i) Frame(s);   // settles on the ground
    ASSERT_TRUE(s->IsOnGround());
    const Vector3 start = s->GetPosition();
    // The speed grows by 70 m/s² x 1/30 s = 2.333 m/s a frame, and the fourth step is cut short at
    // 9 because 4 x 2.333 = 9.333 would pass the maximum.
    const float expected[4] = {2.333333f, 4.666667f, 7.0f, 9.0f};
    for (int frame = 0; frame < 30; ++frame) {
        Frame(s, 1.0f);
        const float speed = s->GetVelocity().z;
        if (frame < 4) {
            EXPECT_NEAR(speed, expected[frame], 1e-3f) << frame;
        }
        if (frame >= 3) {
            EXPECT_NEAR(speed, 9.0f, 1e-3f) << frame;
        }
        EXPECT_NEAR(s->GetVelocity().x, 0.0f, 1e-4f);
    }
    // Each frame moves by the speed it has just reached: (2.333 + 4.667 + 7 + 27 x 9) / 30 = 257 /
    // 30 = 8.567 m. Moving by the speed of the frame before would give only 8.267 m, so this also
    // guards the order of the two steps.
    EXPECT_NEAR(s->GetPosition().z - start.z, 8.567f, 0.01f);
    EXPECT_NEAR(s->GetPosition().y, start.y, 0.01f);   // no jitter, no sinking
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
}

// A level whose block table asks a shift past the height range: that block
// is refused (read with shift 0 and base 0, here flat at 0) and soldiers
// stand on it and on the rest alike.
TEST_F(LocomotionTest, SoldiersStandOnATerrainWithARefusedBlockShift) {
    // With 64 points a side and 4 points to a block there are 16 blocks in a row, so index 7 * 16
    // + 8 below is row 7, column 8. The heights are 3 everywhere, which makes the refused block,
    // read as 0, a pit 3 m deep.
    TerrainChunkWriter::Grid g;
    g.gridSize = 64;
    g.patchEdge = 4;
    g.blockEdge = 4;
    g.cellSize = 2.0f;
    g.heightScale = 1.0f / 64.0f;
    TerrainChunkWriter::Encoded e = TerrainChunkWriter::Encode(g, std::vector<float>(64 * 64, 3.0f));
    // Grid points i 32..35, j 28..31: world x 0..6, z -6..0.
    e.blocks[7 * 16 + 8].shift = 71;
    ChunkWriter w;
    TerrainChunkWriter t(w);
    t.Begin(g);
    t.Heights(e.bytes);
    t.Blocks(e.blocks);
    t.End();
    CapturedLog log;
    ASSERT_TRUE(ReadTerrainBytes(w));
    EXPECT_TRUE(log.Contains("HEXP: 1 block(s) refused (shift up to 71, at most 8)")) << log.All();
    EntityTerrain terrain;
    // Both soldiers start 1 m above the ground expected under them, 0 in the refused block and 3
    // elsewhere. At 18 m/s² that drop takes about 0.33 s, or 10 frames, so 20 frames leave time to
    // settle.
    EntitySoldier* onRefused = Spawn(Vector3(3, 1, -3));
    EntitySoldier* onTheRest = Spawn(Vector3(20, 4, 20));
    for (int i = 0; i < 20; ++i) {
        Frame(onRefused);
        Frame(onTheRest);
    }
    EXPECT_TRUE(onRefused->IsOnGround());
    EXPECT_TRUE(onTheRest->IsOnGround());
    EXPECT_NEAR(onRefused->GetPosition().y, 0.0f, 0.2f);
    EXPECT_NEAR(onTheRest->GetPosition().y, 3.0f, 0.2f);
}

TEST_F(LocomotionTest, UpAThirtyDegreeHillTheSoldierClimbsAtThreeQuartersOfItsSpeed) {
    // The tangent of 30 degrees, 0.577 m up for each metre along z. The soldier starts at z = -20,
    // where the ground is at 20 - 11.55 = 8.45, and so walks uphill when it goes forward.
    const float rise = std::tan(0.5235988f);
    ASSERT_TRUE(LoadTerrainFromHeights(64, 2.0f, [rise](float, float z) { return 20.0f + z * rise; }));
    EntityTerrain terrain;
    EntitySoldier* s = Spawn(Vector3(0, 20.0f - 20.0f * rise, -20));
    for (int i = 0; i < 10; ++i) Frame(s);
    ASSERT_TRUE(s->IsOnGround());
    EXPECT_NEAR(s->GetGroundNormal().y, std::cos(0.5235988f), 1e-3f);
    for (int i = 0; i < 45; ++i) Frame(s, 1.0f);
    const Vector3 v = s->GetVelocity();
    // The speed is measured along the slope, from y and z together; z alone would read lower by
    // the cosine of 30 degrees. The expected value is 9 x cos² 30 = 9 x 0.75 = 6.75.
    EXPECT_NEAR(std::sqrt(v.y * v.y + v.z * v.z), 6.75f, 0.05f);
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    const Vector3 p = s->GetPosition();
    EXPECT_TRUE(s->IsOnGround());   // on the slope all the way: the feet sphere rests a little above the origin's point
    EXPECT_NEAR(p.y, GetTerrainHeight(p.x, p.z), 0.2f);
}

TEST_F(LocomotionTest, OnTerrainSteeperThanTheGripLimitTheSoldierSlidesDown) {
    struct Case {
        float rise;   // per metre along z
        bool slides;
    };
    for (const Case& c : {Case{0.5f, false}, Case{1.3f, true}}) {   // normal y 0.894 and 0.610
        ASSERT_TRUE(LoadTerrainFromHeights(64, 2.0f, [&c](float, float z) { return 40.0f + z * c.rise; }));
        EntityTerrain terrain;
        EntitySoldier* s = Spawn(Vector3(0, 40.0f + 1.0f, 0));
        // Half a second covers the 1 m drop, so the position taken next is that of a soldier
        // already on the slope, and the fall does not count as sliding. The ground rises with z,
        // so a slide shows as a negative change.
        for (int i = 0; i < 15; ++i) Frame(s);
        const float z = s->GetPosition().z;
        for (int i = 0; i < 30; ++i) Frame(s);
        if (c.slides)
            EXPECT_LT(s->GetPosition().z - z, -0.5f) << c.rise;
        else
            EXPECT_NEAR(s->GetPosition().z - z, 0.0f, 0.03f) << c.rise;   // holds (the push-out creeps ~1 cm/s)
        // The soldier and the heights go before the next pass loads a slope of its own, so each
        // case is measured with one soldier on one terrain.
        soldiers.clear();
        UnloadTerrainData();
    }
}

// The ground integrator against a given ground normal, soldier facing +z.
float SteadyForwardSpeed(EntitySoldier* s, const Vector3& normal, float forward, int frames) {
    // Starting from rest keeps a result independent of the call before it, as the tests reuse one
    // soldier for several slopes.
    s->SetVelocity(Vector3(0, 0, 0));
    Vector3 g;
    const Vector3 right = s->GetMatrix().Row(0);
    // The soldier's right crossed with the normal gives its forward direction laid along the
    // slope. For right (1, 0, 0) and normal (0, c, -s) it is (0, s, c), which is uphill. The
    // returned speed is therefore signed: negative means sliding back down such a slope.
    D3DXVec3Cross(&g, &right, &normal);
    D3DXVec3Normalize(&g, &g);
    for (int i = 0; i < frames; ++i) {
        // Flag and normal are set again before each step, so every step runs on the same ground
        // whatever the one before left in them.
        s->SetMoveFlags(EntitySoldier::kMoveOnGround);
        s->SetGroundNormal(normal);
        s->MoveByState(kDt, forward, 0.0f, 0.0f);
    }
    return Dot(s->GetVelocity(), g);
}

TEST_F(LocomotionTest, SlopesScaleTheClimbAndSteepGroundSlides) {
    EntitySoldier* s = Spawn(Vector3(0, 50, 0));
    // The sign of the normal's z chooses the direction: a normal leaning back toward -z means that
    // +z, where the soldier faces, goes uphill, and one leaning toward +z means downhill.
    const float c30 = std::cos(0.5235988f), s30 = std::sin(0.5235988f);
    // Straight uphill on 30 degrees: the target is scaled by cos^2 30.
    EXPECT_NEAR(SteadyForwardSpeed(s, Vector3(0, c30, -s30), 1.0f, 60), 6.75f, 1e-3f);
    // Downhill the target holds.
    EXPECT_NEAR(SteadyForwardSpeed(s, Vector3(0, c30, s30), 1.0f, 60), 9.0f, 1e-3f);
    // Without input: a walkable slope holds the soldier, a steep one (normal y below 0.7) lets it slide down.
    struct Case {
        float normalY;
        bool slides;
    };
    // 0.75 and 0.69 lie close on either side of the 0.7 limit. The normal leans toward -z, so
    // forward is uphill and a slide gives a negative speed.
    for (const Case& c : {Case{0.75f, false}, Case{0.69f, true}, Case{0.5f, true}}) {
        const float side = std::sqrt(1.0f - c.normalY * c.normalY);
        const float v = SteadyForwardSpeed(s, Vector3(0, c.normalY, -side), 0.0f, 10);
        if (c.slides)
            EXPECT_LT(v, -0.5f) << c.normalY;
        else
            EXPECT_NEAR(v, 0.0f, 1e-4f) << c.normalY;
    }
}

TEST_F(LocomotionTest, AirDragHoverDampingAndSprintRamp) {
    EntitySoldier* s = Spawn(Vector3(0, 50, 0));
    // Jump without input: the horizontal speed decays only through the drag.
    ASSERT_TRUE(s->SetState(SoldierState::Jump));
    s->SetVelocity(Vector3(10, 0, 0));
    s->MoveByState(kDt, 0, 0, 0);
    // Drag scales the velocity by exp(-0.012 x speed x dt), here exp(-0.004), which leaves 9.960.
    // Gravity is added after it: the vertical speed below is exactly 18 / 30 = 0.6 downward, and
    // with drag applied last it would be about 0.598.
    EXPECT_NEAR(s->GetVelocity().x, 10.0f * std::exp(-0.012f * 10.0f * kDt), 1e-4f);
    EXPECT_NEAR(s->GetVelocity().y, -18.0f * kDt, 1e-4f);
    // Hover: no gravity, the speed halves in about 0.35 s (no steering without jet acceleration).
    s->GetSoldierClass()->JetAcceleration = 0.0f;
    ASSERT_TRUE(s->SetState(SoldierState::JetHover));
    s->SetJetFuel(1.0f);
    s->SetVelocity(Vector3(10, 0, 0));
    // Ten steps of 0.035 s make up the 0.35 s in which the speed halves. The fuel set above keeps
    // the hover going through all of them.
    for (int i = 0; i < 10; ++i) s->MoveByState(0.035f, 0, 0, 0);
    EXPECT_NEAR(s->GetVelocity().x, 5.0f, 0.05f);
    EXPECT_NEAR(s->GetVelocity().y, 0.0f, 1e-5f);
    // Sprint: from MaxSpeed to 1.5 x MaxSpeed over the ramp time.
    ASSERT_TRUE(s->SetState(SoldierState::Sprint));
    // Halfway up a ramp of 0.5 s, the target is halfway between 9 and 13.5. The soldier already
    // has that speed, so the step must leave it unchanged. This also shows that MoveByState does
    // not advance the state time before using it.
    s->SetStateTime(0.25f);
    s->SetVelocity(Vector3(0, 0, 11.25f));
    s->SetMoveFlags(EntitySoldier::kMoveOnGround);
    s->MoveByState(kDt, 1.0f, 0, 0);
    EXPECT_NEAR(s->GetVelocity().z, 11.25f, 1e-3f);   // (0.5 x 9 + 0.5 x 13.5) held
    // Past the end of the ramp the target stays at 13.5. The missing 2.25 m/s fits in a single
    // step, since a frame can add 2.333 m/s at the acceleration seen on flat ground.
    s->SetStateTime(0.6f);
    s->SetMoveFlags(EntitySoldier::kMoveOnGround);
    s->MoveByState(kDt, 1.0f, 0, 0);
    EXPECT_NEAR(s->GetVelocity().z, 13.5f, 1e-3f);   // the full sprint speed after the ramp
}

TEST_F(LocomotionTest, TurningFollowsTheRateRuleAndAirTumbleFacesTheFlight) {
    EntitySoldier* s = Spawn(Vector3(0, 50, 0));   // AI: 4 x MaxTurnRate
    // The rate has the opposite sign to the input. Here 0.5 x 4 x 2 rad/s gives 4, which puts
    // MaxTurnRate at 2. For a player the rate goes from TurnRate 1 toward that 2 with the blend,
    // so 0.5 gives 1.5, and player input mode gives the full 2 although the blend is still 0.5.
    EXPECT_FLOAT_EQ(s->GetTurnSpeed(0.5f), -4.0f);
    EntitySoldier* p = Spawn(Vector3(5, 50, 0), 0);
    EXPECT_FLOAT_EQ(p->GetTurnSpeed(1.0f), -1.0f);   // TurnRate with no turn blend
    p->SetTurnBlend(0.5f);
    EXPECT_FLOAT_EQ(p->GetTurnSpeed(1.0f), -1.5f);
    p->SetPlayerInputMode(true);
    EXPECT_FLOAT_EQ(p->GetTurnSpeed(1.0f), -2.0f);

    // A yaw input turns the soldier about its own up axis by rate x dt.
    s->SetMoveFlags(EntitySoldier::kMoveOnGround);
    s->MoveByState(0.1f, 0, 0, -0.5f);   // rate +4 rad/s, turned by 0.4 rad toward its right
    EXPECT_NEAR(s->GetMatrix().m[2][0], std::sin(0.4f), 2e-3f);
    EXPECT_NEAR(s->GetMatrix().m[2][2], std::cos(0.4f), 2e-3f);

    // AirTumble turns to face the direction of flight, limited to 6 pi rad/s; none without a time step.
    ASSERT_TRUE(s->SetState(SoldierState::Thrown));
    ASSERT_TRUE(s->SetState(SoldierState::AirTumble));
    s->SetMoveFlags(0);
    const Matrix4 before = s->GetMatrix();
    // The flight is set along the soldier's own right side, so the turn wanted is exactly a
    // quarter circle whatever the yaw from the step above. With dt = 0 the rate needed for it
    // cannot be computed as angle / dt, and the facing has to stay as it was.
    s->SetVelocity(before.Row(0) * 5.0f);
    s->MoveByState(0.0f, 0, 0, 0);
    EXPECT_EQ(s->GetMatrix().Row(2), before.Row(2));
    // The limit of 6 pi is 18.85 rad/s, so one step can complete the turn.
    s->MoveByState(0.1f, 0, 0, 0);   // wanted pi/2 in 0.1 s: 15.7 rad/s, within the limit
    Vector3 flight = before.Row(0);
    EXPECT_NEAR(Dot(s->GetMatrix().Row(2), flight), 1.0f, 2e-3f);
}

TEST_F(LocomotionTest, NonFiniteInputsReadAsZero) {
    EntitySoldier* s = Spawn(Vector3(0, 50, 0));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf}) {
        s->SetMoveFlags(EntitySoldier::kMoveOnGround);
        s->SetVelocity(Vector3(0, 0, 0));
        const Matrix4 before = s->GetMatrix();
        // All three axes get the bad value at once. The comparisons are exact because a single NaN
        // reaching the velocity or the matrix would spread through every later step, and NaN never
        // compares equal.
        s->MoveByState(kDt, bad, bad, bad);
        EXPECT_EQ(s->GetVelocity(), Vector3(0, 0, 0));
        EXPECT_EQ(s->GetMatrix(), before);
    }
}

TEST_F(LocomotionTest, StaminaAndJetFuelBookkeeping) {
    trooper->JetFuelRecharge = 0.5f;
    EntitySoldier* s = Spawn(Vector3(0, 50, 0));
    EnergyBar* e = s->GetEnergyBar();
    ASSERT_NE(e, nullptr);
    // The energy changes by the state and the speed, per second: 15 gained at rest, 10 gained
    // while moving in Stand, 20 spent in Sprint and nothing in Jump. The checks run on from one
    // another: 50, 65, 75, 55, 55.
    e->SetValue(50.0f);
    s->UpdateStamina(1.0f);   // standing still
    EXPECT_NEAR(e->GetValue(), 65.0f, 1e-3f);
    s->SetVelocity(Vector3(3, 0, 0));
    s->UpdateStamina(1.0f);   // walking
    EXPECT_NEAR(e->GetValue(), 75.0f, 1e-3f);
    ASSERT_TRUE(s->SetState(SoldierState::Sprint));
    s->UpdateStamina(1.0f);
    EXPECT_NEAR(e->GetValue(), 55.0f, 1e-3f);
    ASSERT_TRUE(s->SetState(SoldierState::Jump));
    s->UpdateStamina(1.0f);
    EXPECT_NEAR(e->GetValue(), 55.0f, 1e-3f);

    // Jet fuel: regained outside the jets, spent in them; the jet stops at 0.
    s->SetJetFuel(0.1f);
    // Regained fuel is the class's recharge x dt: 0.5 x 0.1 adds 0.05. The next case would reach
    // 0.95 + 0.5 = 1.45 and is held at the full tank of 1.
    s->RegainJetFuel(0.1f);
    EXPECT_NEAR(s->GetJetFuel(), 0.15f, 1e-5f);
    s->SetJetFuel(0.95f);
    s->RegainJetFuel(1.0f);
    EXPECT_FLOAT_EQ(s->GetJetFuel(), 1.0f);
    ASSERT_TRUE(s->SetState(SoldierState::JetJump));
    // Too little fuel for a step of 0.1 s: the tank stops at 0 instead of going below it, and the
    // state changes before the movement is worked out. The step is then an ordinary fall of 18 x
    // 0.1 = 1.8 m/s.
    s->SetJetFuel(0.01f);
    s->SetVelocity(Vector3(0, 0, 0));
    s->MoveByState(0.1f, 0, 0, 0);
    EXPECT_FLOAT_EQ(s->GetJetFuel(), 0.0f);
    EXPECT_EQ(s->GetState(), SoldierState::Fall);             // the jet stopped before it moved
    EXPECT_NEAR(s->GetVelocity().y, -1.8f, 1e-4f);             // gravity only, no thrust
}

TEST_F(LocomotionTest, TheTeamsEnergyBoostTriplesTheRechargeButNotTheDrain) {
    CreateBonusManager();
    EntitySoldier* s = Spawn(Vector3(0, 50, 0));
    s->SetTeam(1);
    EnergyBar* e = s->GetEnergyBar();
    ASSERT_NE(e, nullptr);
    struct Case {
        int32_t team;
        uint32_t bonus;
        float gain;   // standing still for 1 s
    };
    // The soldier is on team 1. Only that team's energy boost turns the 15 a second into 45; the
    // same bonus on team 2, or another bonus on team 1, leaves it at 15.
    const Case cases[] = {
        {1, BonusManager::kEnergyBoost, 45.0f},
        {2, BonusManager::kEnergyBoost, 15.0f},
        {1, BonusManager::kSupplies, 15.0f},
    };
    for (const Case& c : cases) {
        BonusManager::Get()->ClearTeamBonuses();
        BonusManager::SetBonus(c.team, c.bonus, true);
        e->SetValue(10.0f);
        s->UpdateStamina(1.0f);
        EXPECT_NEAR(e->GetValue(), 10.0f + c.gain, 1e-3f) << c.team << " " << c.bonus;
    }
    // The last row cleared the boost, so it is set again. The sprint still costs 20 a second, 50
    // down to 30, where a tripled drain would leave nothing.
    BonusManager::SetBonus(1, BonusManager::kEnergyBoost, true);
    ASSERT_TRUE(s->SetState(SoldierState::Sprint));
    e->SetValue(50.0f);
    s->UpdateStamina(1.0f);
    EXPECT_NEAR(e->GetValue(), 30.0f, 1e-3f);
    DestroyBonusManager();
}

TEST_F(LocomotionTest, TheSoftCeilingPushesDownWithin5mOfTheMaximumFlyHeight) {
    EXPECT_FLOAT_EQ(GetMaxPlayerFlyHeight(), 200.0f);
    lua_pushcfunction(L, ScriptSetMaxPlayerFlyHeight);
    lua_setglobal(L, "SetMaxPlayerFlyHeight");
    EXPECT_EQ(Run("SetMaxPlayerFlyHeight(100)"), "");
    EXPECT_FLOAT_EQ(GetMaxPlayerFlyHeight(), 100.0f);
    EntitySoldier* s = Spawn(Vector3(0, 97, 0));
    ASSERT_TRUE(s->SetState(SoldierState::Jump));
    s->SetVelocity(Vector3(0, 0, 0));
    // 97 is 3 m below the limit of 100, so the push is (5 - 3) x 10 x 0.1 = 2 m/s downward. The
    // drag acts on that speed and gravity comes last; another order would miss the tolerance. At
    // 80, outside the 5 m band, gravity alone remains.
    s->MoveByState(0.1f, 0, 0, 0);
    // (5 - 3) x -10 x 0.1 from the ceiling, then gravity.
    EXPECT_NEAR(s->GetVelocity().y, -2.0f * std::exp(-0.012f * 2.0f * 0.1f) - 1.8f, 1e-4f);
    s->SetPosition(Vector3(0, 80, 0));
    s->SetVelocity(Vector3(0, 0, 0));
    s->MoveByState(0.1f, 0, 0, 0);
    EXPECT_NEAR(s->GetVelocity().y, -1.8f, 1e-4f);
}

TEST_F(LocomotionTest, TheAirborneTimerFallsStandAfterASecondAndCrouchStandsAfter03) {
    EntitySoldier* s = Spawn(Vector3(0, 500, 0));
    // Thirty frames add up to one second, which does not yet pass the limit. Two more frames are
    // allowed before Fall is checked, so rounding in the sum of thirtieths does not decide the
    // result.
    for (int i = 0; i < 30; ++i) Frame(s);
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    Frame(s);
    Frame(s);
    EXPECT_EQ(s->GetState(), SoldierState::Fall);

    EntitySoldier* c = Spawn(Vector3(10, 500, 0));
    ASSERT_TRUE(c->TryCrouch());
    for (int i = 0; i < 11; ++i) Frame(c);
    EXPECT_EQ(c->GetState(), SoldierState::Stand);
    EXPECT_NEAR(c->GetStateTime(), 0.3f, 1e-5f);
    // Standing up out of the crouch keeps the 0.3 s in the state time: 0.3 + 22 / 30 = 1.03 s
    // passes the one-second limit. Counted from 0, the 22 frames would reach only 0.73 s and the
    // soldier would still be in Stand.
    for (int i = 0; i < 22; ++i) Frame(c);
    EXPECT_EQ(c->GetState(), SoldierState::Fall);
}

TEST_F(LocomotionTest, DropsLandUnhurtFromFourMetresAndWithTheLandingLockFromTwenty) {
    ASSERT_TRUE(LoadFlatTerrain(0.0f));
    EntityTerrain terrain;
    // At 18 m/s² a drop of 4 m lasts about 0.67 s, less than the second after which Stand turns
    // into Fall, while 20 m takes about 1.5 s. The two heights thus fall on either side of the
    // airborne timer.
    EntitySoldier* low = Spawn(Vector3(0, 4, 0));
    EntitySoldier* high = Spawn(Vector3(20, 20, 0));
    bool highFell = false;
    for (int i = 0; i < 150; ++i) {
        Frame(low);
        Frame(high);
        if (high->GetState() == SoldierState::Fall) highFell = true;
        // The high soldier also begins in Stand, so highFell is needed to tell its landing from
        // its start. Leaving the loop at once matters too: the stagger time checked below would
        // otherwise run down.
        if (highFell && high->GetState() == SoldierState::Stand) break;
    }
    EXPECT_EQ(low->GetState(), SoldierState::Stand);
    EXPECT_EQ(low->GetPreviousState(), SoldierState::Stand);   // never left Stand
    EXPECT_FLOAT_EQ(low->GetHealth(), 300.0f);
    EXPECT_NEAR(low->GetPosition().y, 0.0f, 0.05f);
    EXPECT_TRUE(highFell);
    EXPECT_EQ(high->GetState(), SoldierState::Stand);
    EXPECT_EQ(high->GetPreviousState(), SoldierState::Fall);
    EXPECT_GT(high->GetStaggerTime(), 0.0f);   // the landing lock
    EXPECT_NE(high->GetControlFlags() & 0x08, 0);
    EXPECT_LT(high->GetHealth(), 300.0f);   // a hard landing hurts
    EXPECT_NEAR(high->GetPosition().y, 0.0f, 0.05f);
}

TEST_F(LocomotionTest, StateTransitionsOnLandingAndTime) {
    trooper->SoldierFlags |= EntitySoldierClass::kFlagAirTumble;
    EntitySoldier* s = Spawn(Vector3(0, 50, 0));
    struct Case {
        SoldierState from;
        float stateTime;
        bool onGround;
        Vector3 velocity;
        SoldierState to;
    };
    // Several rows differ in one value only and so enclose a limit. Tumble at 0.6 s, for example,
    // ends in GetUp at 3 m/s but goes on at 5, and at 0.8 s it ends even at 5.
    const Case cases[] = {
        {SoldierState::Thrown, 0.4f, true, {7, 0, 0}, SoldierState::Tumble},
        {SoldierState::Thrown, 0.4f, true, {2, 0, 0}, SoldierState::GetUp},
        {SoldierState::Thrown, 0.2f, true, {7, 0, 0}, SoldierState::Thrown},
        {SoldierState::Thrown, 0.6f, false, {7, 0, 0}, SoldierState::AirTumble},
        {SoldierState::Tumble, 0.6f, true, {3, 0, 0}, SoldierState::GetUp},
        {SoldierState::Tumble, 0.6f, true, {5, 0, 0}, SoldierState::Tumble},
        {SoldierState::Tumble, 0.8f, true, {5, 0, 0}, SoldierState::GetUp},
        {SoldierState::GetUp, 0.1f, true, {0.5f, 0, 0}, SoldierState::Stand},
        {SoldierState::GetUp, 0.1f, true, {1, 0, 0}, SoldierState::GetUp},
        {SoldierState::Jump, 0.4f, true, {0, 0, 0}, SoldierState::Stand},
        {SoldierState::Jump, 0.2f, true, {0, 0, 0}, SoldierState::Jump},
        {SoldierState::JetJump, 0.1f, true, {0, 0, 0}, SoldierState::Stand},
        {SoldierState::AirTumble, 0.1f, true, {0, 0, 9}, SoldierState::Tumble},
        {SoldierState::AirTumble, 0.1f, true, {0, 0, 2}, SoldierState::Stand},
        {SoldierState::AirTumble, 0.6f, false, {0, 0, 2}, SoldierState::Fall},
        {SoldierState::Combo, 0.6f, true, {0, 0, 0}, SoldierState::Stand},
    };
    for (const Case& c : cases) {
        // Passing through Thrown gives each row the same state to start from, not the one the row
        // before ended in. Time, stagger, flags and velocity come after both changes, so nothing a
        // state change does to them can alter the row's values.
        s->SetState(SoldierState::Thrown);
        s->SetState(c.from);
        s->SetStateTime(c.stateTime);
        s->SetStaggerTime(0.0f);
        s->SetMoveFlags(c.onGround ? EntitySoldier::kMoveOnGround : 0);
        s->SetVelocity(c.velocity);
        s->RunAutomaticTransitions();
        EXPECT_EQ(s->GetState(), c.to) << static_cast<int>(c.from) << " " << c.stateTime;
    }
    // AirTumble that goes on falling restarts as a long fall.
    s->SetState(SoldierState::AirTumble);
    s->SetStateTime(0.6f);
    s->SetMoveFlags(0);
    s->RunAutomaticTransitions();
    EXPECT_FLOAT_EQ(s->GetStateTime(), 2.0f);

    // A roll ends 0.75 s into a 31-frame "diveforward".
    ASSERT_TRUE(soldier_test::BuildSoldierTables({soldier_test::SoldierClip("human_rifle_diveforward", 31)}));
    s->SetState(SoldierState::Roll);
    s->SetMoveFlags(EntitySoldier::kMoveOnGround);
    // 0.74 and 0.76 lie 0.01 s before and after the end of the roll, so a small shift in that
    // moment fails one of the two checks.
    s->SetStateTime(0.74f);
    s->RunAutomaticTransitions();
    EXPECT_EQ(s->GetState(), SoldierState::Roll);
    s->SetStateTime(0.76f);
    s->RunAutomaticTransitions();
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
}

TEST_F(LocomotionTest, WeaponOverrideReplacesOrBlendsTheTargets) {
    ArmWithFakeWeapon();
    EntitySoldier* s = Spawn(Vector3(0, 50, 0));
    FakeWeapon* w = FakeWeaponOf(s);
    ASSERT_NE(w, nullptr);
    w->overrideFactor = 1.0f;
    w->overrideForward = 2.0f;
    s->SetMoveFlags(EntitySoldier::kMoveOnGround);
    s->SetVelocity(Vector3(0, 0, 0));
    // A step of a whole second leaves the acceleration ample time to reach the target, so the
    // speed read afterwards is the target itself. With factor 0.5 that is 0.5 x 9 + 0.5 x 2 = 5.5.
    s->MoveByState(1.0f, 1.0f, 0, 0);   // converges within the window
    EXPECT_NEAR(s->GetVelocity().z, 2.0f, 1e-4f);
    w->overrideFactor = 0.5f;   // halfway between 9 and 2
    s->SetMoveFlags(EntitySoldier::kMoveOnGround);
    s->MoveByState(1.0f, 1.0f, 0, 0);
    EXPECT_NEAR(s->GetVelocity().z, 5.5f, 1e-4f);
    // The weapon may set the vertical speed (a lunge up).
    w->overrideFactor = 0.0f;
    w->overrideVertical = true;
    w->vertical = 3.0f;
    ASSERT_TRUE(s->SetState(SoldierState::Jump));
    s->SetMoveFlags(0);
    s->MoveByState(0.1f, 0, 0, 0);
    // The weapon's 3 m/s replaces the vertical speed first. Drag then uses the whole speed,
    // including the 5.5 m/s left from the blend above: sqrt(9 + 30.25) = 6.26, a factor of 0.9925.
    // Gravity comes last, so the result is about 2.98 - 1.8 = 1.18.
    EXPECT_NEAR(s->GetVelocity().y, 3.0f * std::exp(-0.012f * std::sqrt(9.0f + 5.5f * 5.5f) * 0.1f) - 1.8f, 0.01f);
}

// A moving box that soldiers can stand on.
class MovingBox : public GameObject {
public:
    explicit MovingBox(GameObjectClass* cls) : GameObject(cls, EntityDesc(), 0, nullptr) {
        CollisionPrimitive box;
        // The top lies 0.5 above the box's position, which is why the riders in these tests are
        // placed at 10.5 over a box at 10. The model has this one body, number 0.
        box.SetBox(3, 0.5f, 3, -1.0f);
        model_.AddBody(new CollisionBodyPrimitive(1, Matrix4::Identity(), 0, box));
        model_.SetWalkable(true);
        SetModel(&model_);
    }
    const Vector3& GetVelocity() const override { return velocity; }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    // Moving is separate from the reported velocity, so a test can stop the box for its rider, or
    // teleport it, without a step of its own.
    void Step(float dt) { SetPosition(GetPosition() + velocity * dt); }
    Vector3 velocity;

private:
    CollisionModel model_;
};

// The feet land on body `body` of the box: it becomes the object stood on.
bool LandOn(EntitySoldier* s, MovingBox& box, uint8_t body) {
    // Builds by hand the contact a landing would give: the soldier moving down, the normal
    // pointing up, and its own lower body touching. The result is that of OnCollision, so a caller
    // can check that the landing was accepted.
    s->SetVelocity(Vector3(0, -1, 0));
    CollisionContact contact;
    contact.normal = Vector3(0, 1, 0);
    contact.depth = 0.01f;
    contact.body = static_cast<uint8_t>(s->GetSoldierClass()->LowerBodyIndex[0]);
    contact.otherBody = body;
    return s->OnCollision(contact, &box, nullptr);
}

TEST_F(LocomotionTest, AMovingBoxCarriesItsRiderAndThrowsItWhenItStopsFromAbove82) {
    struct Case {
        float speed;
        SoldierState after;
    };
    for (const Case& c : {Case{12.0f, SoldierState::Thrown}, Case{8.0f, SoldierState::Stand}}) {
        MovingBox box(cls.get());
        box.SetPosition(Vector3(0, 10, 0));
        box.velocity = Vector3(c.speed, 0, 0);
        EntitySoldier* s = Spawn(Vector3(0, 10.5f, 0));
        ASSERT_TRUE(LandOn(s, box, 0));
        ASSERT_EQ(s->GetStandingOn(), &box);
        const Vector3 offset = s->GetPosition() - box.GetPosition();
        for (int i = 0; i < 10; ++i) {
            box.Step(kDt);
            s->UpdateRidingAndTilt(kDt);
            EXPECT_NEAR(Length(s->GetPosition() - box.GetPosition() - offset), 0.0f, 1e-4f) << c.speed;
        }
        // The velocity drops to zero between two updates, so the rider sees the full 12 or 8 m/s
        // vanish in one step. The two speeds enclose the limit above which it is thrown.
        box.velocity = Vector3(0, 0, 0);   // brakes hard
        s->UpdateRidingAndTilt(kDt);
        EXPECT_EQ(s->GetState(), c.after) << c.speed;
        if (c.after == SoldierState::Thrown) {
            EXPECT_GT(s->GetVelocity().x, 10.0f);   // forward
            EXPECT_GT(s->GetVelocity().y, 3.0f);    // and slightly up
            EXPECT_EQ(s->GetStandingOn(), nullptr);
        } else {
            EXPECT_EQ(s->GetStandingOn(), &box);
        }
        // The box ends with this pass of the loop, and the soldier may still be standing on it, so
        // the soldier goes first.
        soldiers.clear();
    }
}

TEST_F(LocomotionTest, TheAnimatorIsCarriedByEveryRideSoTheRideLeavesItsDisplacement) {
    MovingBox box(cls.get());
    box.SetPosition(Vector3(0, 10, 0));
    box.velocity = Vector3(3, 0, 0);
    EntitySoldier* s = Spawn(Vector3(0, 10.5f, 0));
    SoldierAnimator animator;
    s->SetAnimator(&animator);
    ASSERT_TRUE(LandOn(s, box, 0));
    for (int i = 1; i <= 3; ++i) {
        const Vector3 before = box.GetPosition();
        const Vector3 carried = animator.GetWorld().Row(3);
        box.Step(kDt);
        s->UpdateRidingAndTilt(kDt);
        EXPECT_NEAR(Length(animator.GetWorld().Row(3) - carried - (box.GetPosition() - before)), 0.0f, 1e-5f) << i;
    }
    const Vector3 carried = animator.GetWorld().Row(3);
    // The box jumps up by 20 m, so an animator still carried by it would move visibly. The timer
    // flag and the 0.5 s end the ride before that displacement is applied.
    box.SetPosition(Vector3(0, 30, 0));
    s->SetMoveFlags(static_cast<uint8_t>(s->GetMoveFlags() | EntitySoldier::kMoveAirborneTimer));
    s->AdvanceStateTime(0.5f);   // airborne long enough: the ride ends untold
    s->UpdateRidingAndTilt(kDt);
    EXPECT_EQ(s->GetStandingOn(), nullptr);
    EXPECT_NEAR(Length(animator.GetWorld().Row(3) - carried), 0.0f, 1e-6f);
    soldiers.clear();   // before the animator goes
}

TEST_F(LocomotionTest, ARideOnABodyBeyondTheModelIsDropped) {
    MovingBox box(cls.get());
    box.SetPosition(Vector3(0, 10, 0));
    EntitySoldier* s = Spawn(Vector3(0, 10.5f, 0));
    LandOn(s, box, 7);   // the model has one body
    ASSERT_EQ(s->GetStandingOn(), &box);
    const Vector3 before = s->GetPosition();
    // Moving the box by 3 m makes a wrongly continued ride show up in the soldier's position,
    // which must stay exactly the same.
    box.SetPosition(Vector3(3, 10, 0));
    s->UpdateRidingAndTilt(kDt);
    EXPECT_EQ(s->GetStandingOn(), nullptr);
    EXPECT_EQ(s->GetPosition(), before);
}

TEST_F(LocomotionTest, AWreckIsRiddenLikeALivePlatform) {
    // The soldier rode a live box, then lands on a destroyed one: the ride
    // starts from the wreck's own body, not from the last platform's.
    MovingBox live(cls.get()), wreck(cls.get());
    // The two boxes stand 40 m apart, so a ride that still measured from the live box would throw
    // the rider's position off by that distance and not by a rounding error.
    live.SetPosition(Vector3(40, 10, 0));
    wreck.SetPosition(Vector3(0, 10, 0));
    wreck.SetHealth(0.0f, false);
    ASSERT_FALSE(wreck.IsAlive());
    EntitySoldier* s = Spawn(Vector3(40, 10.5f, 0));
    ASSERT_TRUE(LandOn(s, live, 0));
    s->UpdateRidingAndTilt(kDt);
    s->SetPosition(Vector3(0, 10.5f, 0));
    s->SetMoveFlags(static_cast<uint8_t>(s->GetMoveFlags() & ~EntitySoldier::kMoveOnGround));   // a new frame
    ASSERT_TRUE(LandOn(s, wreck, 0));
    ASSERT_EQ(s->GetStandingOn(), &wreck);
    wreck.velocity = Vector3(2, 0, 0);
    for (int i = 0; i < 3; ++i) {
        wreck.Step(kDt);
        s->UpdateRidingAndTilt(kDt);
        EXPECT_NEAR(Length(s->GetPosition() - wreck.GetPosition() - Vector3(0, 0.5f, 0)), 0.0f, 1e-4f) << i;
    }
}

}  // namespace

namespace {

// A grappling hook's stand-in: it sets the soldier's velocity when asked.
class Hook : public Ordnance {
public:
    bool Run(float) override { return true; }
    void PullOwner(float, EntitySoldier* soldier) override {
        ++calls;
        // Upward at 5 m/s is a movement that gravity cannot produce, so the tests can tell at once
        // which of the two moved the soldier.
        soldier->SetVelocity(Vector3(0, 5, 0));
    }
    int calls = 0;
};

TEST_F(LocomotionTest, ATetherMovesTheSoldierInPlaceOfGravity) {
    EntitySoldier* s = Spawn(Vector3(0, 50, 0));
    Hook hook;
    s->SetTether(&hook);
    ASSERT_TRUE(s->SetState(SoldierState::Fall));
    s->MoveByState(kDt, 0, 0, 0);
    EXPECT_EQ(hook.calls, 1);
    // The hook's speed arrives unchanged: gravity would take off 0.6 m/s, and even drag alone
    // would take off about 0.005, far more than the tolerance. The position then moves by 5 / 30 =
    // 0.167 m in the same step.
    EXPECT_NEAR(s->GetVelocity().y, 5.0f, 1e-5f);
    EXPECT_NEAR(s->GetPosition().y, 50.0f + 5.0f * kDt, 1e-4f);
    ASSERT_TRUE(s->SetState(SoldierState::JetHover));   // hovering ignores the tether
    s->SetJetFuel(1.0f);                                 // (with no fuel the jet would stop at once)
    s->MoveByState(kDt, 0, 0, 0);
    // The count is still 1, so the hover step did not ask the hook at all.
    EXPECT_EQ(hook.calls, 1);
    s->SetTether(nullptr);
    ASSERT_TRUE(s->SetState(SoldierState::Fall));
    s->SetVelocity(Vector3(0, 0, 0));
    s->MoveByState(kDt, 0, 0, 0);
    EXPECT_NEAR(s->GetVelocity().y, -18.0f * kDt, 1e-5f);
}

}  // namespace
