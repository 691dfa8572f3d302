// AI soldiers moved by their unit control through the game's frame (the
// controllers' update, then the soldier's update and the collision pass):
// one walks to points on every side of it; one follows another along its trail and keeps its navigator over repeated
// calls; one slides to a point round a barrier and round an object at a
// distance.
#include <gtest/gtest.h>

#include <cmath>

#include "SoldierFrameWorld.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/Navigator.h"
#include "Source/ai/NavigatorFollowTarget.h"
#include "Source/ai/NavigatorSlide.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/UnitController.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/core/MissionSession.h"

namespace {

using namespace soldier_frame;

class SoldierAIMoves : public SoldierFrameWorld {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        SetupAI();
        FlatGround();
        Arm({0});
        SetMissionTimeForTests(100.0f);
    }
    void TearDown() override {
        for (KtlHandleRef<GameObject>& ref : running)
            if (GameObject* o = ref.Get()) static_cast<EntitySoldier*>(o)->ClearController();
        CleanupAI();
        SetMissionTimeForTests(-1.0f);
        SoldierFrameWorld::TearDown();
    }
    // An AI soldier whose agent never thinks: the test makes the agents' calls.
    EntitySoldier* Bot(const Vector3& at) {
        EntitySoldier* s = Spawn(at);
        if (s == nullptr) return nullptr;
        s->CreateController();
        if (Controller* c = s->GetController()) {
            c->SetNextThinkTime(1e9f);
            ControllerRegistry::Requeue(c);
        }
        return s;
    }
    static AIUnitControl& ControlOf(EntitySoldier* s) { return UnitController::Cast(s->GetController())->GetControl(); }
    // One game frame: the controllers, then the scheduler's pass.
    static void Step() {
        SetMissionTimeForTests(GetMissionTime() + kDt);
        UpdateControllers(kDt);
        RunThreadSchedules(false, false, kDt);
    }
    static float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(SoldierAIMoves, ABotWalksToAPointOnEverySide) {
    // Facing +z: ahead, behind, to its right (+x), to its left and ahead-right.
    const Vector3 goals[] = {Vector3(0, 0, 10), Vector3(0, 0, -10), Vector3(10, 0, 0), Vector3(-10, 0, 0),
                             Vector3(7, 0, 7)};
    for (const Vector3& goal : goals) {
        EntitySoldier* s = Bot(Vector3(0, 0, 0));
        ASSERT_NE(s, nullptr);
        ControlOf(s).MoveAlong(goal);
        for (int i = 0; i < 150; ++i) Step();
        EXPECT_LT(Flat(s->GetPosition(), goal), 1.0f) << goal.x << " " << goal.z;
        s->ClearController();
    }
}

TEST_F(SoldierAIMoves, AFollowerWalksTheLeadersTrailAndARepeatedCallKeepsItsNavigator) {
    EntitySoldier* leader = Bot(Vector3(0, 0, 0));
    EntitySoldier* follower = Bot(Vector3(0, 0, -4));
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(follower, nullptr);
    AIUnitControl& lead = ControlOf(leader);
    AIUnitControl& follow = ControlOf(follower);
    const Vector3 offset(0, 0, -3);
    lead.MoveAlong(Vector3(0, 0, 30));
    follow.FollowTarget(leader, offset);
    Navigator* navigator = follow.GetNavigator();
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(navigator->IsKindOf(NavigatorFollowTarget::kTypeId));
    const uint32_t requests = follow.GetMoveRequestCount();
    float farthest = 0.0f;
    for (int i = 0; i < 300; ++i) {
        Step();
        follow.FollowTarget(leader, offset);   // an agent's think repeats its call
        ASSERT_EQ(follow.GetNavigator(), navigator) << "frame " << i;
        if (i > 60) farthest = std::max(farthest, Flat(follower->GetPosition(), leader->GetPosition()));
    }
    EXPECT_EQ(follow.GetMoveRequestCount(), requests) << "no new navigator for the same object and offset";
    EXPECT_GT(leader->GetPosition().z, 25.0f) << "the leader walked its way";
    EXPECT_LT(Flat(follower->GetPosition(), leader->GetPosition()), 5.0f) << "the follower kept up";
    EXPECT_LT(farthest, 12.0f) << "and never fell far behind";
    EXPECT_LT(follower->GetPosition().z, leader->GetPosition().z) << "behind the leader by its offset";

    // Another offset or another object replaces the navigator; an object that goes ends it.
    follow.FollowTarget(leader, Vector3(2, 0, -3));
    EXPECT_NE(follow.GetNavigator(), nullptr);
    EXPECT_EQ(follow.GetMoveRequestCount(), requests + 1);
    EntitySoldier* other = Bot(Vector3(10, 0, 0));
    follow.FollowTarget(other, offset);
    EXPECT_EQ(follow.GetMoveRequestCount(), requests + 2);
    other->ClearController();
    delete other;
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_TRUE(follow.IsNavigationDone()) << "the object it followed is gone";
}

TEST_F(SoldierAIMoves, ASoldierSlidesRoundABarrierToItsPointAndKeepsItsDistanceFromAnObject) {
    // A wall across the way; the slide stops short of it and takes detours off it.
    Matrix4 wall = Matrix4::Identity();
    wall.Row(3) = Vector3(0, 0, 8);
    CreateBarrierObstacle(wall, Vector4(3.0f, 1.0f, 0.5f, 3.2f), 0x1F, HashName("wall"));
    EntitySoldier* s = Bot(Vector3(0, 0, 0));
    ASSERT_NE(s, nullptr);
    AIUnitControl& c = ControlOf(s);
    const Vector3 point(0, 0, 16);
    c.SlideTo(point);
    Navigator* navigator = c.GetNavigator();
    ASSERT_NE(navigator, nullptr);
    EXPECT_TRUE(navigator->IsKindOf(NavigatorSlide::kTypeId));
    bool enteredWall = false;
    for (int i = 0; i < 900; ++i) {
        Step();
        const Vector3 p = s->GetPosition();
        if (std::fabs(p.x) < 3.0f && std::fabs(p.z - 8.0f) < 0.5f) enteredWall = true;
        if (c.IsNavigationDone()) break;
        c.SlideTo(point);
        ASSERT_EQ(c.GetNavigator(), navigator);
    }
    EXPECT_TRUE(c.IsNavigationDone());
    EXPECT_FALSE(enteredWall);
    EXPECT_LT(static_cast<NavigatorSlide*>(navigator)->GetTries(), NavigatorSlide::kMaxTries);
    EXPECT_LT(Flat(s->GetPosition(), point), 1.5f) << "it got round the wall to the point";

    // Round an object at 4 m: it keeps that distance on the way towards it as the object moves.
    EntitySoldier* leader = Bot(Vector3(12, 0, 16));
    ControlOf(leader).MoveAlong(Vector3(24, 0, 16));
    c.SlideAround(4.0f, leader, false);
    navigator = c.GetNavigator();
    ASSERT_NE(navigator, nullptr);
    for (int i = 0; i < 450; ++i) {
        Step();
        c.SlideAround(4.0f, leader, false);
        ASSERT_EQ(c.GetNavigator(), navigator);
    }
    EXPECT_GT(leader->GetPosition().x, 20.0f);
    EXPECT_NEAR(Flat(s->GetPosition(), leader->GetPosition()), 4.0f, 1.5f);
    const uint32_t requests = c.GetMoveRequestCount();
    c.SlideAround(6.0f, leader, false);
    EXPECT_EQ(c.GetMoveRequestCount(), requests + 1) << "another distance: a new slide";
}

}  // namespace
