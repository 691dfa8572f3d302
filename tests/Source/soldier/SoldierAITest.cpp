// The soldier's AI bridge: frame skipping far from the cameras, the unit
// control's jump, roll, stop-jet, posture and hover requests, the arrival
// scaling of the steering, and the controllers a soldier is given.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "SoldierFrameWorld.h"
#include "Source/ai/UnitMobileController.h"
#include "Source/control/CameraManager.h"
#include "Source/control/PlayerController.h"
#include "Source/net/NetHostServices.h"
#include "Source/net/NetRoles.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "base/MemoryPool.h"

namespace {

using namespace soldier_frame;

// Requests go into the soldier's AIUnitControl, one AI update or whole frames run, and the tests
// read back the soldier's state, axes, velocity and which requests are still pending. Calling
// UpdateAI directly runs the AI step by itself, so its effect shows before a frame moves the
// soldier on; Frame is used where time has to pass, as in a landing or the end of a roll. Several
// tests change fields of the class behind trooper, so those values matter to every soldier spawned
// from it and to the order of steps inside a test.
class SoldierAI : public SoldierFrameWorld {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        FlatGround();
        Arm({0});
    }
    // Runs even when an ASSERT has left the test body early, so the sprint scale, top speed and
    // net flags are put back here and not at the end of the tests that change them.
    void TearDown() override {
        trooper->StateSpeedScale[3] = 1.5f;
        trooper->MaxSpeed = 9.0f;
        SetNetGamePending(false);
        SetNetGameActive(false);
        SoldierFrameWorld::TearDown();
    }
    // An AI soldier with its unit controller.
    EntitySoldier* Bot(const Vector3& at) {
        // The result may be a soldier without a controller: the pool test relies on Bot returning
        // one when no controller could be made.
        EntitySoldier* s = Spawn(at);
        if (s != nullptr) s->CreateController();
        return s;
    }
    // Call this only on a soldier that has a unit controller. The expectation records a failure
    // but does not stop the test, and the return dereferences the pointer.
    static AIUnitControl& ControlOf(EntitySoldier* s) {
        UnitController* unit = UnitController::Cast(s->GetController());
        EXPECT_NE(unit, nullptr);
        return unit->GetControl();
    }
    // One camera at the origin looking along -z.
    static void CameraAtOrigin() {
        // With this view along -z, soldiers placed at positive z are behind the camera. The view
        // and its render camera get the same matrix so that both agree on the position.
        CameraManager* cameras = CreateCameraManager(1);
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = Vector3(0.0f, 1.5f, 0.0f);
        ViewCamera* view = cameras->GetViewCamera(0);
        view->matrix = m;
        view->renderCamera.SetProjection(0.5f, 500.0f, 1.2f, 0.75f);
        view->renderCamera.SetMatrix(m);
    }
};

TEST_F(SoldierAI, AStillSoldierFarBehindTheCameraSkipsEveryOtherFrameAndCatchesUp) {
    CameraAtOrigin();
    struct Case {
        Vector3 at;
        float speed;
        bool skips;
    };
    // The first two cases differ only in distance, 50 m against 40 m. The third is farther away
    // than the first, about 58 m, so its speed of 10 is what keeps it from skipping.
    const Case cases[] = {{Vector3(0, 0, 50), 0.0f, true}, {Vector3(0, 0, 40), 0.0f, false},
                          {Vector3(30, 0, 50), 10.0f, false}};
    for (const Case& c : cases) {
        EntitySoldier* s = Bot(c.at);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->IsAIThreadActive());
        // The stagger timer serves as a clock: it counts down by the time the soldier's updates
        // really ran, so time dropped by skipping would show up in it.
        s->SetStaggerTime(2.0f);
        int skipped = 0;
        for (int i = 0; i < 10; ++i) {
            // Set again before each frame, so the soldier still has its speed whatever the
            // previous frame did to it.
            if (c.speed > 0.0f) s->SetVelocity(Vector3(0, 0, c.speed));
            Frame();
            if (s->IsSkipFrame()) {
                ++skipped;
                EXPECT_FLOAT_EQ(s->GetAISpareTime(), kDt);
                EXPECT_TRUE(WeaponOf(s, 0)->IsSkipFrame());
                EXPECT_TRUE(s->GetAimer(0)->IsPaused());
            } else {
                EXPECT_EQ(s->GetAISpareTime(), 0.0f);
                EXPECT_FALSE(WeaponOf(s, 0)->IsSkipFrame());
            }
        }
        EXPECT_EQ(skipped, c.skips ? 5 : 0) << c.at.z;
        // Every full frame runs the time of the skipped one too: nothing is lost.
        const float lost = 2.0f - 10 * kDt - s->GetStaggerTime();
        EXPECT_NEAR(lost, 0.0f, c.skips ? kDt + 1e-4f : 1e-4f) << c.at.z;
        // Stopping the AI clears the skip everywhere.
        s->ClearController();
        EXPECT_FALSE(s->IsSkipFrame());
        EXPECT_EQ(s->GetAISpareTime(), 0.0f);
        EXPECT_EQ(WeaponOf(s, 0)->GetPendingDt(), 0.0f);
        EXPECT_FALSE(s->GetAimer(0)->IsPaused());
    }
}

TEST_F(SoldierAI, AStaggeredSoldierDropsRollAndJumpButStillStopsItsJet) {
    trooper->JetFuelRecharge = 0.1f;
    EntitySoldier* s = Bot(Vector3(0, 0, 0));
    AIUnitControl& r = ControlOf(s);
    Frame();
    s->SetStaggerTime(1.0f);
    r.RequestRoll(Vector3(1, 0, 0));
    r.RequestJump();
    r.RequestStopJet();
    // Refused requests are also used up: all three flags are clear after one update, so the roll
    // and jump cannot fire later when the stagger ends.
    s->UpdateAI(kDt);
    EXPECT_FALSE(r.WantsRoll());
    EXPECT_FALSE(r.WantsJump());
    EXPECT_FALSE(r.WantsStopJet());
    EXPECT_FALSE(r.IsJumpSequence());
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    // A stop-jet request ends a jet jump even while staggered.
    ASSERT_TRUE(s->SetState(SoldierState::Jump));
    s->SetJetFuel(1.0f);
    ASSERT_TRUE(s->TryJetJump());
    r.RequestJump();
    r.RequestStopJet();
    s->UpdateAI(kDt);
    EXPECT_EQ(s->GetState(), SoldierState::Fall);
}

TEST_F(SoldierAI, AJumpRequestJumpsThenJetsOnTheNextFrameInJump) {
    trooper->JetFuelRecharge = 0.1f;
    trooper->JetJumpFuelCost = 0.2f;
    EntitySoldier* s = Bot(Vector3(0, 0, 0));
    AIUnitControl& r = ControlOf(s);
    Frame();
    s->SetJetFuel(1.0f);
    r.RequestJump();
    s->UpdateAI(kDt);
    EXPECT_EQ(s->GetState(), SoldierState::Jump);
    EXPECT_TRUE(r.IsJumpSequence());
    EXPECT_FALSE(r.WantsJump());
    // No new request is made here. The first update used up the jump request but left the sequence
    // flag set, and that flag alone turns Jump into JetJump.
    s->UpdateAI(kDt);
    EXPECT_EQ(s->GetState(), SoldierState::JetJump);
    // Jetting, the sequence holds; back on its feet it ends.
    s->UpdateAI(kDt);
    EXPECT_TRUE(r.IsJumpSequence());
    ASSERT_TRUE(s->StopJet());
    // Gives the soldier up to 90 frames, 3 seconds, to come down. The update after the loop lets
    // the AI see it standing, which is what ends the sequence.
    for (int i = 0; i < 90 && s->GetState() != SoldierState::Stand; ++i) Frame();
    s->UpdateAI(kDt);
    EXPECT_FALSE(r.IsJumpSequence());
    // A directed jump hands its direction to the jump and waits for the landing.
    r.RequestDirectedJump(Vector3(0, 0, 1));
    s->UpdateAI(kDt);
    EXPECT_EQ(s->GetState(), SoldierState::Jump);
    EXPECT_GT(s->GetVelocity().z, 1.0f);
    EXPECT_TRUE(r.IsLandingDirectedJump());
    EXPECT_EQ(r.GetJumpDirection(), Vector3(0, 0, 0));
}

TEST_F(SoldierAI, AZeroRollDirectionRollsForwardAndTheSoldierThenCrouches) {
    EntitySoldier* s = Bot(Vector3(0, 0, 0));
    AIUnitControl& r = ControlOf(s);
    Frame();
    r.RequestRoll(Vector3(0, 0, 0));
    s->UpdateAI(kDt);
    ASSERT_EQ(s->GetState(), SoldierState::Roll);
    EXPECT_TRUE(r.IsRolling());
    EXPECT_FALSE(r.WantsRoll());
    // The soldier faces +z, so a forward roll shows as positive z velocity with no x part.
    EXPECT_GT(s->GetVelocity().z, 0.0f);
    EXPECT_NEAR(s->GetVelocity().x, 0.0f, 1e-5f);
    for (int i = 0; i < 120 && s->GetState() == SoldierState::Roll; ++i) Frame();
    ASSERT_NE(s->GetState(), SoldierState::Roll);
    // The roll need not lead straight into Crouch, so the posture gets up to 60 more frames. The
    // test never asks for one: the request value 1 comes from the roll itself.
    for (int i = 0; i < 60 && s->GetState() != SoldierState::Crouch; ++i) Frame();
    EXPECT_FALSE(r.IsRolling());
    EXPECT_EQ(r.GetPostureRequest(), 1);
    EXPECT_EQ(s->GetState(), SoldierState::Crouch) << s->GetStaggerTime() << " " << s->GetStateTime();
}

TEST_F(SoldierAI, PostureRequestsAreReassertedAndARefusedSprintStands) {
    trooper->StateSpeedScale[3] = trooper->StateSpeedScale[0];   // a sprint no faster than the run
    EntitySoldier* s = Bot(Vector3(0, 0, 0));
    AIUnitControl& r = ControlOf(s);
    Frame();
    r.SetPostureRequest(2);
    Frame();
    EXPECT_EQ(s->GetState(), SoldierState::Crouch);
    r.SetPostureRequest(3);
    Frame();
    EXPECT_EQ(s->GetState(), SoldierState::Stand);
    // The request stays at 3 from before. Raising the scale is enough for the next frame to
    // sprint, which shows that the posture is asked for again each frame.
    trooper->StateSpeedScale[3] = 1.5f;
    Frame();
    EXPECT_EQ(s->GetState(), SoldierState::Sprint);
    // The seated marker puts the soldier in its seated state and nothing else is asked.
    s->SetSeatedMarker(true, 0x1234u);
    r.RequestJump();
    s->UpdateAI(kDt);
    EXPECT_EQ(s->GetState(), SoldierState::Seated);
    EXPECT_EQ(s->GetComboAnimation(), 0x1234u);
    EXPECT_EQ(s->GetComboIndex(), -1);
    // The jump request is still pending because the seated branch leaves it untouched.
    EXPECT_TRUE(r.WantsJump());
    s->SetSeatedMarker(false, 0);
}

TEST_F(SoldierAI, ArrivalScalesTheAxesSoTheSoldierDoesNotRunPastItsTarget) {
    trooper->MaxSpeed = 7.0f;
    EntitySoldier* s = Bot(Vector3(0, 0, 0));
    AIUnitControl& r = ControlOf(s);
    Frame();
    // Without a target the axes stay as they are.
    s->SetMoveAxes(0.25f, 0.5f);
    s->UpdateAI(kDt);
    EXPECT_FLOAT_EQ(s->GetForwardAxis(), 0.5f);
    EXPECT_FLOAT_EQ(s->GetStrafeAxis(), 0.25f);
    // 0.1 m ahead: eased to 0.1 / 0.5 inside the arrival radius, then 0.1 / (7 / 30) of a full step (0.43).
    r.SetSteeringTarget(s->GetPosition() + Vector3(0, 0, 0.1f));
    s->UpdateAI(kDt);
    // With kDt at 1/30 s a full step is 7 / 30 = 0.233 m, so the axis is 0.2 * 0.1 / 0.233 =
    // 0.086.
    EXPECT_NEAR(s->GetForwardAxis(), 0.2f * 0.1f / (7.0f * kDt), 1e-4f);
    EXPECT_NEAR(s->GetForwardAxis(), 0.2f * 0.43f, 0.005f);
    EXPECT_NEAR(s->GetStrafeAxis(), 0.0f, 1e-5f);
    // Far away: full speed, unscaled; a class that cannot move divides by nothing.
    r.SetSteeringTarget(s->GetPosition() + Vector3(0, 0, 20.0f));
    s->UpdateAI(kDt);
    EXPECT_FLOAT_EQ(s->GetForwardAxis(), 1.0f);
    // At zero speed the full step is 0 m, so the step scaling has to be left out. What remains is
    // the easing, 0.3 / 0.5 = 0.6.
    trooper->MaxSpeed = 0.0f;
    r.SetSteeringTarget(s->GetPosition() + Vector3(0, 0, 0.3f));
    s->UpdateAI(kDt);
    EXPECT_FLOAT_EQ(s->GetForwardAxis(), 0.6f) << "only the arrival easing";
    EXPECT_TRUE(std::isfinite(s->GetStrafeAxis()));
}

TEST_F(SoldierAI, AHoveringSoldierClimbsToItsHoverHeightAtMost30MetresASecond) {
    trooper->JetFuelRecharge = 0.1f;
    trooper->SoldierFlags |= EntitySoldierClass::kFlagJetHover;
    EntitySoldier* s = Bot(Vector3(0, 20, 0));
    AIUnitControl& r = ControlOf(s);
    ASSERT_TRUE(s->SetState(SoldierState::Fall));
    s->SetJetFuel(1.0f);
    // The result is kept and checked only after the hover flag is cleared. An ASSERT placed
    // directly here could leave the test with the flag still set on the class.
    const bool hovers = s->TryJetJump();
    trooper->SoldierFlags &= ~EntitySoldierClass::kFlagJetHover;
    ASSERT_TRUE(hovers);
    ASSERT_EQ(s->GetState(), SoldierState::JetHover);
    const float y = s->GetPosition().y;
    r.SetHoverHeight(y + 10.0f);
    s->UpdateAI(kDt);
    // The target is 10 m up, but one update is capped at 30 * 1/30 = 1 m. With only 1 m to go, the
    // next step is 0.35 m and stays below the cap.
    EXPECT_NEAR(s->GetPosition().y - y, 1.0f, 1e-4f);
    r.SetHoverHeight(s->GetPosition().y + 1.0f);
    const float y2 = s->GetPosition().y;
    s->UpdateAI(kDt);
    EXPECT_NEAR(s->GetPosition().y - y2, 0.35f, 1e-4f);
    r.SetHoverHeight(AIUnitControl::kNoHoverHeight);
    const float y3 = s->GetPosition().y;
    s->UpdateAI(kDt);
    EXPECT_EQ(s->GetPosition().y, y3);
}

TEST_F(SoldierAI, ControllersComeFromTheirPoolsAndNoneOnAClient) {
    EntitySoldier* player = Spawn(Vector3(0, 0, 0), 0);
    player->CreateController();
    ASSERT_NE(player->GetController(), nullptr);
    EXPECT_TRUE(player->GetController()->IsKindOf(PlayerController::kTypeId));
    EXPECT_EQ(PlayerController::GetPoolInUse(), 1u);
    EXPECT_FALSE(player->IsAIThreadActive());
    EntitySoldier* bot = Bot(Vector3(5, 0, 0));
    ASSERT_NE(bot->GetController(), nullptr);
    EXPECT_TRUE(bot->GetController()->IsKindOf(UnitMobileController::kTypeId));
    EXPECT_TRUE(bot->IsAIThreadActive());
    const uint32_t inUse = UnitMobileController::GetPoolInUse();
    EXPECT_GE(inUse, 1u);
    // A full pool: the soldier is left without a controller.
    bot->ClearController();
    MemoryPool* pool = MemoryPool::Find("UnitController");
    ASSERT_NE(pool, nullptr);
    // The pool is released and resized only once nothing is in use, which is why the bot gives up
    // its controller first. With a capacity of 1, the bot takes the only slot and the second
    // soldier gets null.
    ASSERT_EQ(pool->GetInUse(), 0u);
    pool->Release();
    pool->SetCapacity(1);
    bot->CreateController();
    EXPECT_NE(bot->GetController(), nullptr);
    EntitySoldier* second = Bot(Vector3(10, 0, 0));
    EXPECT_EQ(second->GetController(), nullptr);
    EXPECT_FALSE(second->IsAIThreadActive());
    // A multiplayer client makes no AI controller: the host runs the AI.
    second->ClearController();
    bot->ClearController();
    pool->Release();
    SetNetGamePending(true);
    SetNetGameActive(true);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    // Confirms the client role first. Nothing is in use in the pool by now, so the missing
    // controller below comes from that role and not from a full pool.
    ASSERT_TRUE(IsMultiplayerClient());
    second->CreateController();
    EXPECT_EQ(second->GetController(), nullptr);
}

}  // namespace

