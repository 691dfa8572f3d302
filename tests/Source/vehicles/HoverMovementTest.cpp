// Hover movement at 1/30 s over flat ground: the ray hover's balance height,
// a sphere-spring hover settling level, the drive (top speed, strafing off,
// no drive upside down or in the air), the jump's length, boost on the
// energy bar, texture scrolls, and inputs and forces that are not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "HoverBalance.h"
#include "HoverWorld.h"
#include "Source/objects/EnergyBar.h"

namespace {

using namespace hover_test;

// The tests set fields on the shared hoverClass, make a hover from it and step it, then compare
// its position, velocity and axes with values worked out from those fields. HoverFrame steps it
// where only inputs matter; Move is called directly where the test needs its own time step or the
// boost flag that Move writes back. A live hover reads its class at each step, so several tests
// change a field halfway through and expect the next frames to follow it.
class HoverMovement : public HoverWorld {};

// Projects the velocity on the hover's own forward axis, matrix row 2, so driving in reverse gives
// a negative speed whichever way the hover faces.
float ForwardSpeed(const EntityHover* h) { return Dot(h->GetVelocity(), h->GetMatrix().Row(2)); }
float SideSpeed(const EntityHover* h) { return Dot(h->GetVelocity(), h->GetMatrix().Row(0)); }

float BalanceHeight(float h, float k, float d, float s) {
    return HoverBalanceHeight(h, k, d, s, EntityHover::kGravity, kDt);
}

TEST_F(HoverMovement, ARayHoverSettlesWhereItsSpringBalancesGravity) {
    struct Case {
        const char* what;
        float height, stiffness, gravityScale;
    } cases[] = {
        {"the defaults", 1.0f, 5.0f, 1.0f},
        {"a high stiff hover", 2.5f, 12.0f, 1.0f},
        {"a heavier hover on the ground", 1.5f, 8.0f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hoverClass->hoverHeight = c.height;
        hoverClass->hoverStiffness = c.stiffness;
        hoverClass->groundGravityScale = c.gravityScale;
        EntityHover* h = MakeHover(Vector3(0, 4, 0));
        ASSERT_NE(h, nullptr);
        // 300 frames are 10 s, time for the drop from 4 m to die out before the height is
        // compared.
        for (int i = 0; i < 300; ++i) HoverFrame(h);
        const float expected = BalanceHeight(c.height, c.stiffness, hoverClass->hoverDamping, c.gravityScale);
        EXPECT_NEAR(h->GetPosition().y, expected, 0.02f);
        EXPECT_NEAR(h->GetVelocity().y, 0.0f, 0.01f);
        delete h;
        // The list is emptied along with the delete, so each case runs with its own hover alone.
        hovers.clear();
    }
}

TEST_F(HoverMovement, TheGroundFactorFallsFromOneAtTheHoverHeightToZeroAtTenTimesIt) {
    hoverClass->hoverHeight = 1.0f;
    EntityHover* h = MakeHover(Vector3(0, 5.5f, 0));
    bool dummy = false;
    h->Move(0.0f, 0.0f, 0.0f, 0.0f, dummy);   // a step of no time measures only
    // The factor falls over the 9 m between 1 m and 10 m. At 5.5 m the hover is 4.5 m into that
    // span, which gives 0.5.
    EXPECT_NEAR(h->GetGroundFactor(), 1.0f - 4.5f / 9.0f, 1e-4f);
    Matrix4 m = h->GetMatrix();
    m.Row(3) = Vector3(0, 10.5f, 0);
    h->SetMatrix(m);
    h->Move(0.0f, 0.0f, 0.0f, 0.0f, dummy);
    EXPECT_EQ(h->GetGroundFactor(), 0.0f) << "beyond the ray's reach";
}

TEST_F(HoverMovement, ASphereSpringHoverOnTwoSpringsSettlesLevel) {
    // Setting this property again appends a spring instead of replacing the first. The two sit 1.5
    // ahead of and behind the origin, so uneven support would show as pitch, which Row(2).y
    // measures below.
    hoverClass->SetProperty(EntityHoverClass::kPropSpringSphere, "0 0 1.5 0.6");
    hoverClass->SetProperty(EntityHoverClass::kPropSpringSphere, "0 0 -1.5 0.6");
    ASSERT_EQ(hoverClass->springCount, 2);
    EntityHover* h = MakeHover(Vector3(0, 1.0f, 0));
    ASSERT_NE(h, nullptr);
    float highest = 0.0f;
    for (int i = 0; i < 240; ++i) {
        HoverFrame(h);
        highest = std::max(highest, h->GetPosition().y);
    }
    EXPECT_GT(h->GetPosition().y, -0.6f) << "held up by its springs";
    // The hover starts at 1 m, so this bound catches springs that throw it upward before it comes
    // to rest.
    EXPECT_LT(highest, 3.0f);
    EXPECT_NEAR(h->GetMatrix().Row(1).y, 1.0f, 0.01f) << "level";
    EXPECT_NEAR(h->GetMatrix().Row(2).y, 0.0f, 0.05f);
    EXPECT_LT(std::fabs(h->GetVelocity().y), 1.0f);
}

TEST_F(HoverMovement, FullThrottleReachesTopSpeedAndReverseItsOwn) {
    hoverClass->maxSpeed = 12.0f;
    hoverClass->maxReverseSpeed = 5.0f;
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    for (int i = 0; i < 90; ++i) HoverFrame(h, 1.0f);
    EXPECT_NEAR(ForwardSpeed(h), 12.0f, 0.05f);
    EXPECT_GT(h->GetPosition().z, 10.0f);
    // Reverse gets 4 s instead of 3 because the hover must first lose its 12 forward before it can
    // build up 5 backward.
    for (int i = 0; i < 120; ++i) HoverFrame(h, -1.0f);
    EXPECT_NEAR(ForwardSpeed(h), -5.0f, 0.05f);
    EXPECT_NEAR(h->GetMatrix().Row(1).y, 1.0f, 0.01f) << "no tilt by default";
    // A display tilt settles at its target and never builds up frame on frame.
    hoverClass->throttleTilt = 0.1f;
    for (int i = 0; i < 150; ++i) HoverFrame(h, 1.0f);
    // The forward row has unit length, so a pitch of 0.1 rad gives it a y of sin(0.1), about
    // 0.0998. A tilt added again each frame would be far past that after 150 frames. The absolute
    // value leaves the direction of the tilt open.
    EXPECT_NEAR(std::fabs(h->GetMatrix().Row(2).y), std::sin(0.1f), 0.01f);
    EXPECT_NEAR(ForwardSpeed(h), 12.0f, 0.1f);
}

TEST_F(HoverMovement, StrafingOffIgnoresTheStrafeInputAndBleedsSideSpeed) {
    hoverClass->maxStrafeSpeed = 0.0f;
    hoverClass->strafeAcceleration = 6.0f;
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    for (int i = 0; i < 60; ++i) HoverFrame(h);   // settled
    h->SetVelocity(h->GetMatrix().Row(0) * 4.0f);
    HoverFrame(h, 0.0f, 1.0f);
    // One frame takes 6 / 30 = 0.2 off the side speed, so 4 becomes 3.8.
    EXPECT_NEAR(SideSpeed(h), 4.0f - 6.0f * kDt, 0.02f);
    // The remaining 3.8 needs about 0.63 s at 6 per second; 30 frames leave room to show that the
    // speed stops at zero and does not swing to the other side.
    for (int i = 0; i < 30; ++i) HoverFrame(h, 0.0f, 1.0f);
    EXPECT_NEAR(SideSpeed(h), 0.0f, 0.02f) << "stopped within a second, the strafe input ignored";
    // With strafing on, the input drives the side speed (positive input: along -side).
    hoverClass->maxStrafeSpeed = 7.0f;
    for (int i = 0; i < 90; ++i) HoverFrame(h, 0.0f, 1.0f);
    EXPECT_NEAR(SideSpeed(h), -7.0f, 0.05f);
}

TEST_F(HoverMovement, UpsideDownOrAirborneItCannotAccelerate) {
    EntityHover* h = MakeHover(Vector3(0, 40, 0));   // far above the ray's reach
    bool boosting = false;
    h->Move(kDt, 1.0f, 0.0f, 0.0f, boosting);
    EXPECT_EQ(h->GetGroundFactor(), 0.0f);
    EXPECT_EQ(ForwardSpeed(h), 0.0f);
    EXPECT_NEAR(h->GetVelocity().y, -EntityHover::kGravity * kDt, 1e-4f) << "only gravity";
    // Half a turn about z points the up axis down but leaves the forward axis on world +z, so any
    // thrust would appear in the z speed checked below. The rotation call fills the whole matrix,
    // so the position is written after it, and the fall left from the first step is cleared.
    Matrix4 flipped;
    D3DXMatrixRotationZ(&flipped, 3.14159265f);
    flipped.Row(3) = Vector3(0, 1, 0);
    h->SetMatrix(flipped);
    h->SetVelocity(Vector3(0, 0, 0));
    h->Move(kDt, 1.0f, 0.0f, 0.0f, boosting);
    EXPECT_EQ(Dot(h->GetVelocity(), Vector3(0, 0, 1)), 0.0f) << "upside down on the ground";
}

TEST_F(HoverMovement, AJumpAtTheThresholdSpeedLastsItsMinimumTime) {
    hoverClass->jumpAcceleration = 20.0f;
    hoverClass->jumpMinTime = 0.5f;
    hoverClass->jumpMaxTime = 1.5f;
    hoverClass->jumpSpeedFraction = 0.25f;
    hoverClass->maxSpeed = 20.0f;
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    for (int i = 0; i < 60; ++i) HoverFrame(h);
    // Just over 0.25 x 20, held there by the throttle (the drive runs before the jump).
    const float throttle = 5.05f / 20.0f;
    h->SetVelocity(Vector3(0, 0, 5.05f));
    HoldHover(Controllable::kInputJump);
    HoverFrame(h, throttle);
    // The button is down for one frame only. Held longer, the jump could run on toward jumpMaxTime
    // and the minimum would not be what is measured.
    HoldHover(Controllable::kInputJump, false);
    ASSERT_TRUE(h->IsJumping());
    // Counting starts at 1 because the frame that started the jump has already run.
    int frames = 1;
    float highest = 0.0f;
    while (h->IsJumping() && frames < 200) {
        HoverFrame(h, throttle);
        highest = std::max(highest, h->GetPosition().y);
        ++frames;
    }
    // 0.5 s is 15 frames; the tolerance accepts 13 to 17.
    EXPECT_NEAR(frames * kDt, 0.5f, 2.5f * kDt) << "the button released: the minimum time";
    EXPECT_GT(highest, 1.5f);
    // Below the threshold speed no jump starts.
    for (int i = 0; i < 90; ++i) HoverFrame(h);
    // 4 is under the threshold of 5 while the button is held, so speed alone refuses the jump.
    h->SetVelocity(Vector3(0, 0, 4.0f));
    HoldHover(Controllable::kInputJump);
    HoverFrame(h);
    EXPECT_FALSE(h->IsJumping());
}

TEST_F(HoverMovement, BoostBurnsEnergyAndEndsInTheFrameItRunsOut) {
    hoverClass->boostSpeed = 30.0f;
    hoverClass->boostAcceleration = 20.0f;
    hoverClass->boostEnergyRate = 30.0f;   // 100 energy: 3.3 s
    hoverClass->energyRate = 10.0f;
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    EnergyBar* energy = h->GetEnergyBar();
    ASSERT_NE(energy, nullptr);
    // Move takes the flag by reference: it goes in as the request and comes back false in the step
    // where the boost ends, which is what stops the loop.
    bool boosting = true;
    int frames = 0;
    while (boosting && frames < 400) {
        h->Move(kDt, 1.0f, 0.0f, 0.0f, boosting);
        ++frames;
    }
    EXPECT_FALSE(boosting);
    // 100 energy at 30 per second lasts 3.33 s, or 100 frames. If the bar also recharged at 10 per
    // second during the boost, it would last 5 s and fail here.
    EXPECT_NEAR(frames * kDt, 100.0f / 30.0f, 3 * kDt);
    EXPECT_GT(ForwardSpeed(h), 20.0f) << "past the top speed while boosting";
    const float before = energy->GetValue();
    h->Move(kDt, 1.0f, 0.0f, 0.0f, boosting);
    EXPECT_GT(energy->GetValue(), before) << "recharging once the boost is off";
    // Without a boost speed there is no boost.
    hoverClass->boostSpeed = 0.0f;
    boosting = true;
    h->Move(kDt, 1.0f, 0.0f, 0.0f, boosting);
    EXPECT_FALSE(boosting);
}

TEST_F(HoverMovement, TextureOffsetsStayWithinZeroAndOne) {
    hoverClass->scrollCount = 2;
    hoverClass->scrolls[0].uPerSpeed = 1.0f;
    // The negative rate makes this offset run below zero, so wrapping is tested at both ends of
    // the range.
    hoverClass->scrolls[1].vPerTurn = -0.7f;
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    for (int i = 0; i < 200; ++i) {
        HoverFrame(h, 1.0f, 0.0f, 1.0f);
        for (int s = 0; s < 2; ++s) {
            ASSERT_GE(h->GetScrollU(s), 0.0f);
            ASSERT_LE(h->GetScrollU(s), 1.0f);
            ASSERT_GE(h->GetScrollV(s), 0.0f);
            ASSERT_LE(h->GetScrollV(s), 1.0f);
        }
    }
    // Offsets that never moved would also pass the range checks, so these two lines show that
    // scrolling took place.
    EXPECT_NE(h->GetScrollU(0), 0.0f);
    EXPECT_NE(h->GetScrollV(1), 0.0f);
    EXPECT_EQ(h->GetAimYaw(), 0.0f) << "the default yaw limits keep the weapons straight ahead";
}

TEST_F(HoverMovement, NonFiniteInputsAndVelocitiesLeaveTheHoverWhereItWas) {
    EntityHover* h = MakeHover(Vector3(0, 1, 0));
    for (int i = 0; i < 60; ++i) HoverFrame(h);
    const Vector3 before = h->GetPosition();
    const float inf = std::numeric_limits<float>::infinity();
    h->SetVelocity(Vector3(std::nanf(""), 0, inf));
    bool boosting = false;
    h->Move(kDt, 1.0f, 0.0f, 0.0f, boosting);
    // The comparison is exact: a step with a velocity that is not finite must not move the hover
    // at all, not even along the axis that was still finite.
    EXPECT_EQ(h->GetPosition(), before);
    for (int i = 0; i < 10; ++i) HoverFrame(h, std::nanf(""), inf, -inf);
    const Vector3 p = h->GetPosition();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_TRUE(std::isfinite(h->GetBoundCenter().x));
}

}  // namespace
