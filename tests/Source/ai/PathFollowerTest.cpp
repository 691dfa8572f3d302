// The unit control's movement through the navigator and the path follower:
// a stub unit steps to the move goal the follower hands out each update.
// Node actions, stuck reports, spliced paths, the flyer's exceptions and the
// choice of navigator.
#include "Source/ai/AIObjectWorldTest.h"

#include <cfloat>

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "Source/ai/AIPath.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/NavigatorPathFollower.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/PathPlanner.h"
#include "Source/ai/UnitController.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/TestControllable.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "support/CollisionTestWorld.h"

namespace {

using Walker = RecordingUnit<0>;

// Tests hand a walker a path or a goal and then call Step over and over, which lets time pass and
// moves the unit towards the current move goal at the given speed; a speed of 0 keeps it standing
// while the follower still runs. What the follower reports is read from the recording controller
// by message number: 11 for the normal finish, 8 for a node reached, 7 for being stuck, with its
// level. The later tests work on the unit control alone: leans, weapons, fire buttons and resets.
class Follow : public AIObjectWorldTest {
protected:
    // The newest unit is the last in units_, which is how the table tests find the one to detach
    // at the end of a case.
    Walker* Add(const char* kind = "EntitySoldier", const Vector3& at = Vector3(0, 0, 0)) {
        auto c = std::make_unique<TestControllable>();
        c->entity = AddKindObject(kind, at);
        auto* ai = new (std::nothrow) Walker(c.get());
        c->SetController(ai, true);
        units_.push_back(std::move(c));
        return ai;
    }
    void Step(Walker* w, float dt, float speed) { StepTowardsMoveGoal(w, dt, speed); }
    // The caller gets the path with a reference of its own and has to release it once the path is
    // handed over.
    static AIPath* Path(std::initializer_list<std::pair<Vector3, uint16_t>> nodes) {
        AIPath* p = new AIPath;
        for (const auto& n : nodes) p->AddBack(n.first, n.second);
        return p;
    }
};

TEST_F(Follow, AStubSoldierWalksThreeNodesAndTheNavigatorFinishes) {
    Walker* w = Add();
    AIPath* p = Path({{Vector3(10, 0, 0), 0}, {Vector3(10, 0, 10), 0}, {Vector3(0, 0, 10), 0}});
    w->GetControl().FollowPath(p);
    // The follower holds its own reference, so the test may drop its one before the walk begins.
    p->Release();
    ASSERT_TRUE(w->GetControl().IsNavigating());
    // The path was built without flags, so it is FollowPath that marks the last node.
    EXPECT_EQ(w->GetControl().CountSegmentEnds(), 1) << "the last node is the segment end";
    int steps = 0;
    // The way is 30 m, about 50 steps at 0.6 m each; the bound of 400 only ends a walk that got
    // lost.
    while (w->GetControl().IsNavigating() && steps < 400) {
        Step(w, 0.1f, 6.0f);
        ++steps;
    }
    EXPECT_LT(steps, 400);
    EXPECT_EQ(w->Count(11), 1) << "the normal finish is told";
    EXPECT_EQ(w->Count(8), 3) << "each node reached is reported (patrol waits hang on it)";
    const Vector3 at = Position(w->GetControlledObject());
    EXPECT_LT(std::hypot(at.x - 0.0f, at.z - 10.0f), 0.5f) << "within the last node's arrival radius";
    EXPECT_EQ(w->Count(7), 0) << "a walking unit is not stuck";
    // The hold comes with the update after the finish, hence one more step before it is checked.
    Step(w, 0.1f, 6.0f);
    EXPECT_TRUE(w->GetControl().IsHolding()) << "a finished navigator holds the unit";
}

TEST_F(Follow, NodeActionsHoldTheUnitForTheirTime) {
    // Waits are in seconds. Either lean bit alone leans the unit for its 2 s, while both together
    // cancel the lean but keep the wait.
    struct Case {
        const char* what;
        uint16_t flags;
        float wait;
        int32_t lean;
    } cases[] = {
        {"long wait", AIPathNode::kLongWait, 9.0f, AIUnitControl::kLeanNone},
        {"lean one way", AIPathNode::kLeanOneWay, 2.0f, AIUnitControl::kLeanTiltOneWay},
        {"both lean bits: a wait without a lean", AIPathNode::kLeanOneWay | AIPathNode::kLeanOtherWay, 2.0f,
         AIUnitControl::kLeanNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker* w = Add();
        AIPath* p = Path({{Vector3(0, 0, 0), c.flags}, {Vector3(0, 0, 20), 0}});
        w->GetControl().FollowPath(p);
        p->Release();
        // The first node lies under the unit, so it is reached in this step without moving.
        Step(w, 0.1f, 0.0f);   // at the first node: the action starts
        EXPECT_EQ(w->GetControl().GetLeanMode(), c.lean);
        const float start = GetMissionTime();
        // The loop stops a little early, since steps of 0.1 s cannot hit the end of the wait
        // exactly. For the 9 s wait it runs while less than 8.85 s have passed, so its last step
        // still falls within the wait.
        while (GetMissionTime() - start < c.wait - 0.15f) {
            Step(w, 0.1f, 5.0f);
            ASSERT_LT(Position(w->GetControlledObject()).z, 0.01f) << "held at " << GetMissionTime() - start;
        }
        // Half a second more carries the clock past the end of the wait. At 5 m/s there is time
        // for up to 2.5 m, of which the check asks for 0.5 m.
        for (int i = 0; i < 5; ++i) Step(w, 0.1f, 5.0f);
        EXPECT_GT(Position(w->GetControlledObject()).z, 0.5f) << "walking again after the wait";
        units_.back()->ClearController();
    }
}

TEST_F(Follow, StuckReportsAndAFlyerRunsNoCheck) {
    // The times lie just past each limit. At 3.3 s the standing soldier has passed the 3 s limit
    // but not the 5 s one, so only one of the two reports can be due.
    struct Case {
        const char* what;
        const char* kind;
        bool pace;   // moves 6 m sideways each update, never nearer
        float seconds;
        int level;
    } cases[] = {
        {"standing still past 3 s: level 2", "EntitySoldier", false, 3.3f, 2},
        {"pacing without progress past 5 s: level 1", "EntitySoldier", true, 5.3f, 1},
        {"a flyer standing still: no check", "EntityFlyer", false, 8.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker* w = Add(c.kind);
        AIPath* p = Path({{Vector3(0, 0, 0), 0}, {Vector3(0, 0, 40), 0}});
        w->GetControl().FollowPath(p);
        p->Release();
        GameObject* o = w->GetControlledObject();
        float t = 0.0f;
        bool left = false;
        while (t < c.seconds) {
            // Both spots are equally far from each node: about 3.2 m from the first and 39.1 m
            // from the second. The unit covers 6 m an update and still gains nothing, which sets
            // it apart from one that stands still.
            if (c.pace) Place(o, Vector3(left ? -3.0f : 3.0f, 0, 1.0f));
            left = !left;
            Step(w, 0.1f, 0.0f);
            t += 0.1f;
        }
        if (c.level == 0) {
            EXPECT_EQ(w->Count(7), 0);
        } else {
            EXPECT_GT(w->Count(7, c.level), 0);
            // 3 - level is the other level, 1 for 2 and 2 for 1: each kind of trouble must be
            // reported as itself only.
            EXPECT_EQ(w->Count(7, 3 - c.level), 0);
        }
        units_.back()->ClearController();
    }
}

TEST_F(Follow, AHoverArrivesWithinHalfItsClassLength) {
    // A hover 12 m long: its last node counts as reached within 6 m.
    EntityHoverClass hoverClass(HashName("tst_hover"));
    hoverClass.footprint[0] = 5.0f;
    // The second footprint value is the length; half of it, 6 m, is the arrival radius tested
    // here.
    hoverClass.footprint[1] = 12.0f;
    EntityHover hover(&hoverClass, EntityDesc{});
    // The hover is a local object and not one of objects_, so the controllable is put together by
    // hand instead of through Add.
    Place(&hover, Vector3(0, 0, 0));
    auto c = std::make_unique<TestControllable>();
    c->entity = &hover;
    auto* w = new (std::nothrow) Walker(c.get());
    c->SetController(w, true);
    units_.push_back(std::move(c));
    AIPath* p = Path({{Vector3(0, 0, 20), 0}, {Vector3(0, 0, 40), 0}});
    w->GetControl().FollowPath(p);
    p->Release();
    int steps = 0;
    while (w->GetControl().IsNavigating() && steps < 400) {
        Step(w, 0.1f, 3.0f);
        ++steps;
    }
    ASSERT_LT(steps, 400);
    const Vector3 at = Position(&hover);
    const float left = std::hypot(at.x, at.z - 40.0f);
    EXPECT_LT(left, 6.0f);
    // Steps are 0.3 m, so the first position inside the 6 m radius is still more than 5.7 m from
    // the node. A smaller radius would let the hover come closer than 5 m.
    EXPECT_GT(left, 5.0f) << "it stops as soon as it is within 6 m, not at the 4 m of a vehicle of unknown length";
    EXPECT_EQ(w->Count(11), 1) << "the normal finish is told";
    // The hover ends with this function while units_ lives on in the fixture, so the controller is
    // taken off while its object still exists.
    units_.back()->ClearController();
}

TEST_F(Follow, SplicedPathsLoseTheirOldestNodesNeverTheCurrent) {
    Walker* w = Add();
    AIPath* p = new AIPath;
    // Thirty nodes, 10 m apart, from z 10 to z 300.
    for (int i = 0; i < 30; ++i) p->AddBack(Vector3(0, 0, 10.0f * float(i + 1)), 0);
    w->GetControl().FollowPath(p);
    p->Release();
    PathFollower* f = w->GetControl().GetPathFollower();
    ASSERT_NE(f, nullptr);
    // Walks until the third node is the target. The bound is generous: the 20 m to the second node
    // take about 34 steps.
    for (int i = 0; i < 200 && f->GetTarget().z < 30.0f; ++i) Step(w, 0.1f, 6.0f);
    ASSERT_FLOAT_EQ(f->GetTarget().z, 30.0f);
    // Of 30 nodes only the one at z 10 has gone. The one at z 20 stays as the start of the stretch
    // being walked.
    ASSERT_EQ(f->GetPath()->GetCount(), 29) << "passed nodes go, the one before the current stays";
    AIPath* more = new AIPath;
    for (int i = 0; i < 8; ++i) more->AddBack(Vector3(5.0f, 0, 400.0f + 10.0f * float(i)), 0);
    f->AppendPath(more);
    more->Release();
    // 29 + 8 makes 37, and dropping the node at z 20 leaves 36. The next oldest is the current
    // target, which may not be removed even to make the path shorter.
    EXPECT_EQ(f->GetPath()->GetCount(), 36) << "the oldest node went; the current one stops the removal";
    EXPECT_EQ(f->GetPath()->First(), f->GetCurrentNode());
    EXPECT_FLOAT_EQ(f->GetTarget().z, 30.0f);
    // The old end at z 300 keeps its flag when nodes are added behind it, and the new last node
    // gets one as well.
    EXPECT_EQ(f->GetPath()->CountFlagged(AIPathNode::kSegmentEnd), 2) << "each spliced path ends in a segment end";
    EXPECT_EQ(w->GetControl().CountSegmentEnds(), 2);
}

TEST_F(Follow, MoveToPlansDirectlyRoundObstaclesAndAFlyerNeverUsesTheGraph) {
    struct Case {
        const char* what;
        const char* kind;
        Vector3 goal;
    } cases[] = {
        {"49 m away: a path follower", "EntitySoldier", {49, 0, 0}},
        {"a flyer 80 m away: a path follower", "EntityFlyer", {80, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walker* w = Add(c.kind);
        w->GetControl().MoveTo(c.goal);
        Navigator* n = w->GetControl().GetNavigator();
        ASSERT_NE(n, nullptr);
        EXPECT_TRUE(n->IsKindOf(NavigatorPathFollower::kTypeId));
        // The follower is there right after MoveTo, without a planner call or an update in
        // between.
        EXPECT_TRUE(w->GetControl().HasPathFollower()) << "a clear way is answered at once";
        EXPECT_FLOAT_EQ(w->GetControl().GetMoveTarget().x, c.goal.x);
        units_.back()->ClearController();
    }
    // Round a wall: the planner's path goes to the follower, which walks it to the goal.
    const Vector3 size(10.0f, 1.0f, 1.0f);
    // Half sizes again: the wall covers x -10 to 10 and z 9 to 11, right across the way from z 0
    // to z 20.
    Matrix4 m = Matrix4::Identity();
    m.m[3][2] = 10.0f;
    // The fourth value is the length of the half size vector, the distance from the centre to a
    // corner.
    ASSERT_NE(CreateBarrierObstacle(m, Vector4(size, D3DXVec3Length(&size)), 0x1F, 1), nullptr);
    Walker* w = Add();
    w->GetControl().MoveTo(Vector3(0, 0, 20));
    EXPECT_FALSE(w->GetControl().HasPathFollower()) << "waiting for the planner";
    for (int i = 0; i < 600 && w->GetControl().IsNavigating(); ++i) {
        // The planner works only when it is given time, so it gets a slice before each step; the
        // path it finds is what creates the follower.
        PlanPathsTimeSliced(1.0f);
        Step(w, 0.1f, 6.0f);
        const Vector3 at = Position(w->GetControlledObject());
        // Checked at each step, since a unit that cut through the wall would reach the goal just
        // as well.
        ASSERT_FALSE(std::fabs(at.x) < 10.0f && std::fabs(at.z - 10.0f) < 1.0f) << "walked into the wall";
    }
    EXPECT_LT(std::hypot(Position(w->GetControlledObject()).x, Position(w->GetControlledObject()).z - 20.0f), 0.6f);
    // A goal inside the wall moves out of it first.
    w->GetControl().MoveTo(Vector3(0, 0, 10.2f));
    // The goal at z 10.2 lies 0.8 m inside the far face at z 11, and it has to come out on that
    // side.
    EXPECT_GT(w->GetControl().GetMoveTarget().z, 11.0f);
}

TEST_F(Follow, LeansTiltOnceAndLookBackWithoutAJump) {
    Walker* w = Add();
    AIUnitControl& c = w->GetControl();
    // The times are ease-in, hold and ease-out, in seconds; the flag picks the side.
    c.Lean(0.2f, 1.0f, true, 0.2f);
    c.Lean(0.2f, 1.0f, false, 0.2f);
    EXPECT_EQ(c.GetLeanMode(), AIUnitControl::kLeanTiltOneWay) << "a running tilt ignores another";
    // Three updates of 2 s, each longer than the longest phase, bring the tilt through ease-in,
    // hold and ease-out to its end.
    c.UpdateLean(2.0f);
    c.UpdateLean(2.0f);
    c.UpdateLean(2.0f);
    EXPECT_EQ(c.GetLeanMode(), AIUnitControl::kLeanNone);
    // Looking towards an object needs level 3, as the last check of this test shows from the other
    // side.
    w->SetAILevel(3);
    GameObject* o = w->GetControlledObject();
    c.LeanTowards(0.4f, 1.0f, o, 0.4f);
    c.UpdateLean(0.5f);   // into the hold
    c.UpdateLean(1.1f);   // into the ease-out
    c.UpdateLean(0.1f);
    // Phase 2 is the ease-out and phase 0 the ease-in. The lean has to be partly eased out here,
    // or the weight compared below would prove nothing.
    ASSERT_EQ(c.GetLeanPhase(), 2);
    const float before = c.GetLeanWeight();
    c.LeanTowards(0.4f, 1.0f, o, 0.4f);
    EXPECT_EQ(c.GetLeanPhase(), 0) << "back into the ease-in";
    // A renewed lean starts its ease-in at the point with the same weight, not at 0; otherwise the
    // pose would snap back before leaning again.
    EXPECT_NEAR(c.GetLeanWeight(), before, 1e-5f) << "from the matching point";
    c.UpdateLean(1.0f);
    c.UpdateLean(1.1f);
    c.LeanTowards(0.4f, 1.0f, o, 0.0f);   // an ease-out of no length
    c.UpdateLean(0.01f);
    c.LeanTowards(0.4f, 1.0f, o, 0.0f);
    // Matching the weight means relating the time left to the length of the ease-out. With a
    // length of 0 such a ratio has no finite value, so this case must be handled apart.
    EXPECT_TRUE(std::isfinite(c.GetLeanTimeLeft()));
    w->SetAILevel(2);
    // The running lean has to end first, so that no lean afterwards means the new one was refused.
    c.UpdateLean(5.0f);
    c.UpdateLean(5.0f);
    c.UpdateLean(5.0f);
    c.LeanTowards(0.4f, 1.0f, o, 0.4f);
    EXPECT_EQ(c.GetLeanMode(), AIUnitControl::kLeanNone) << "no look-lean at AI level 2";
}

// A unit with weapon slots per channel that records the switches.
struct ArmedUnit : TestControllable {
    // Only channel 0 has a weapon; -1 stands for none.
    int32_t GetWeaponIndex(int32_t channel) const override { return channel == 0 ? slot0 : -1; }
    void SetWeaponIndex(int32_t slot, int32_t channel) override {
        if (channel == 0) slot0 = slot;
        // Counts calls for whichever channel, so a count of 0 proves that no switch was asked for
        // at all.
        ++switches;
    }
    // Slot 2 is in hand from the start, which makes selecting weapon 2 a switch to the same
    // weapon.
    int32_t slot0 = 2;
    int switches = 0;
};

TEST_F(Follow, WeaponSwitchesAndTheFireButton) {
    // Add would make a plain controllable without weapon slots, so object and unit are set up by
    // hand here.
    objects_.push_back(std::make_unique<KindObject>(cls.get(), HashName("EntitySoldier")));
    GameObject* self = objects_.back().get();
    self->SetTeam(1);
    auto armed = std::make_unique<ArmedUnit>();
    // Taken before the pointer moves into units_; the unit stays at the same address, and its slot
    // and count are read through this.
    ArmedUnit* unit = armed.get();
    unit->entity = self;
    auto* ai = new (std::nothrow) Walker(unit);
    unit->SetController(ai, true);
    units_.push_back(std::move(armed));
    AIUnitControl& c = ai->GetControl();
    // A switch to the weapon already in the channel only clears the pending index.
    c.SelectWeapon(2);
    EXPECT_TRUE(c.ApplyPendingActions());
    EXPECT_EQ(c.GetPendingWeapon(), -1);
    EXPECT_EQ(unit->switches, 0);
    c.SelectWeapon(4);
    // SelectWeapon only notes the wish. The unit's slot changes when the pending actions are
    // applied.
    c.ApplyPendingActions();
    EXPECT_EQ(unit->slot0, 4);
    EXPECT_EQ(unit->switches, 1);
    // The fire request holds the channel's button down; the other channel's stays up.
    unit->SetAim(Vector3(0, 1, 0), Vector3(0, 0, 1));
    c.SetFireRequest(true, false);
    // The request likewise reaches the unit's input only through this update, so each change below
    // is followed by one before the button is read.
    c.UpdateFireButtons(0.1f);
    EXPECT_TRUE(ButtonDown(unit->GetInput(Controllable::kInputFire0)));
    EXPECT_FALSE(ButtonDown(unit->GetInput(Controllable::kInputFire1)));
    // A friend standing in the line of fire keeps the button up; an enemy does not.
    Walker* other = Add("EntitySoldier", Vector3(0, 1, 10));
    GameObject* friendObject = other->GetControlledObject();
    // The aim runs from (0, 1, 0) along z. A sphere of 0.6 m centred on that line at z 10 stands
    // squarely in it.
    friendObject->SetBoundCenter(Vector3(0, 1, 10));
    friendObject->SetBoundRadius(0.6f);
    struct Case {
        int32_t team;
        bool down;
    } cases[] = {{1, false}, {2, true}};
    // Only the team changes between the two rows, so position and size cannot be what frees the
    // button.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.team);
        friendObject->SetTeam(k.team);
        c.UpdateFireButtons(0.1f);
        EXPECT_EQ(ButtonDown(unit->GetInput(Controllable::kInputFire0)), k.down);
    }
    // Aiming at an enemy, the friend 10 m out blocks only when the enemy stands beyond it.
    friendObject->SetTeam(1);
    GameObject* enemy = Add("EntitySoldier", Vector3(0, 1, 20))->GetControlledObject();
    enemy->SetTeam(2);
    enemy->SetBoundRadius(0.6f);
    // With a target set, distance along the line counts as well, not just whether a friend is on
    // it.
    c.SetTarget(enemy);
    // The friend stays at z 10. With the enemy at 20 he stands in between and blocks; with the
    // enemy at 6 he is behind it and the shot may go.
    const struct {
        float enemyZ;
        bool down;
    } aims[] = {{20.0f, false}, {6.0f, true}};
    for (const auto& a : aims) {
        SCOPED_TRACE(a.enemyZ);
        enemy->SetBoundCenter(Vector3(0, 1, a.enemyZ));
        c.UpdateFireButtons(0.1f);
        EXPECT_EQ(ButtonDown(unit->GetInput(Controllable::kInputFire0)), a.down);
    }
    c.SetTarget(nullptr);
    c.SetFireRequest(false, false);
    c.UpdateFireButtons(0.1f);
    EXPECT_FALSE(ButtonDown(unit->GetInput(Controllable::kInputFire0)));
}

}  // namespace

namespace {

// Three resets are compared: the full one, one for requests and one for movement. Each starts from
// the same filled state, so whatever survives shows which reset it belongs to.
TEST_F(Follow, ResetsClearWhatEachOneOwnsAndKeepAnEnterRequest) {
    Walker* w = Add("EntitySoldier", Vector3(0, 0, 0));
    AIUnitControl& c = w->GetControl();
    EXPECT_EQ(c.GetModeValue(), 2);
    EXPECT_TRUE(c.MayJump()) << "soldiers may jump";
    EXPECT_EQ(c.GetPendingWeapon(), -1);
    EXPECT_EQ(c.GetLastChargeEnd(), -1.0f);
    GameObject* self = w->GetControlledObject();
    // Everything set, then each reset.
    auto setAll = [&] {
        c.MoveTo(Vector3(0, 0, 20));
        // The unit serves as its own target and vehicle; the test only needs an object that is not
        // null.
        c.SetTarget(self);
        c.SelectWeapon(3);
        c.SetFireRequest(true, true);
        c.RequestFace(Vector3(1, 0, 0));
        c.RequestJump();
        c.RequestEnterVehicle(self);
        c.RequestExitVehicle(7);
        c.SetPostureRequest(2);
        c.SetPostureMode(4);
        c.LookAtPoint(Vector3(5, 0, 5));
        c.Lean(0.2f, 1.0f, true, 0.2f);
        c.SetBestDistance(12.0f);
    };
    setAll();
    // The full reset clears movement and requests alike, with two exceptions checked below: the
    // enter request and the posture mode.
    c.Reset();
    EXPECT_FALSE(c.IsNavigating());
    EXPECT_FALSE(c.HasMoveGoal());
    EXPECT_EQ(c.GetTarget(), nullptr);
    EXPECT_EQ(c.GetPendingWeapon(), -1);
    EXPECT_FALSE(c.WantsFire());
    EXPECT_FALSE(c.WantsAlternateFire());
    EXPECT_TRUE(c.IsEnterRequested()) << "the one request a reset keeps";
    EXPECT_FALSE(c.IsExitRequested());
    EXPECT_EQ(c.GetFaceDirection(), Vector3(0, 0, 0));
    EXPECT_EQ(c.GetLeanMode(), AIUnitControl::kLeanNone);
    EXPECT_EQ(c.GetLookKind(), AIUnitControl::kLookAlongMove);
    EXPECT_EQ(c.GetBestDistance(), FLT_MAX);
    EXPECT_EQ(c.GetLastChargeEnd(), -1.0f);
    EXPECT_EQ(c.GetPostureMode(), 4) << "the posture mode is the movement reset's";

    // Filled again because the reset before emptied nearly everything; without this the checks for
    // cleared values would pass by themselves.
    setAll();
    c.ClearRequests();
    EXPECT_TRUE(c.IsNavigating()) << "the request reset leaves the movement";
    EXPECT_FALSE(c.HasAction(AIUnitControl::kFaceRequest));
    EXPECT_FALSE(c.WantsJump());
    EXPECT_FALSE(c.WantsFire());
    EXPECT_EQ(c.GetTarget(), nullptr);
    EXPECT_EQ(c.GetPendingWeapon(), -1);
    EXPECT_EQ(c.GetPostureRequest(), -1);
    // The look point counts as movement: it survives here and falls back to looking along the move
    // only in the movement reset below.
    EXPECT_EQ(c.GetLookKind(), AIUnitControl::kLookAtPoint);

    setAll();
    c.ClearMovement();
    EXPECT_FALSE(c.IsNavigating());
    EXPECT_FALSE(c.HasMoveGoal());
    EXPECT_EQ(c.GetPostureMode(), 0);
    EXPECT_EQ(c.GetLeanMode(), AIUnitControl::kLeanNone);
    // The exit request was made with 7, and 0 means none is pending.
    EXPECT_EQ(c.GetPendingExit(), 0);
    EXPECT_EQ(c.GetLookKind(), AIUnitControl::kLookAlongMove);
    EXPECT_TRUE(c.WantsFire()) << "the movement reset leaves the requests";
    EXPECT_EQ(c.GetTarget(), self);
    // A flyer may not jump.
    EXPECT_FALSE(Add("EntityFlyer", Vector3(50, 0, 0))->GetControl().MayJump());
}

TEST_F(Follow, TheLeanPoseTiltsTheAimFrameOrTurnsItTowardsTheObject) {
    Walker* w = Add("EntitySoldier", Vector3(0, 0, 0));
    w->SetAILevel(3);
    AIUnitControl& c = w->GetControl();
    Matrix4 aim = Matrix4::Identity();
    aim.Row(3) = Vector3(0, 1.5f, 0);
    // The pose is applied to the matrix in place, so each check starts from a fresh copy of the
    // aim frame.
    Matrix4 m = aim;
    c.ApplyLeanPose(&m);
    EXPECT_EQ(m.Row(2), aim.Row(2)) << "no lean, no pose";
    // A held tilt turns the frame 1 radian about its x axis, each way.
    for (const bool oneWay : {true, false}) {
        // A running tilt ignores another, so without this reset the second turn would still lean
        // the first way.
        c.Reset();
        c.Lean(0.1f, 5.0f, oneWay, 0.1f);
        // 0.2 s outlasts the 0.1 s ease-in and falls into the 5 s hold, where the weight is
        // exactly 1 and the full angle applies.
        c.UpdateLean(0.2f);
        ASSERT_EQ(c.GetLeanWeight(), 1.0f);
        m = aim;
        c.ApplyLeanPose(&m);
        // The forward axis starts as (0, 0, 1); turned 1 radian about x, its y becomes plus or
        // minus sin 1, about 0.84.
        EXPECT_NEAR(m.Row(2).y, oneWay ? std::sin(1.0f) : -std::sin(1.0f), 1e-4f);
        EXPECT_EQ(m.Row(3), aim.Row(3));
    }
    // A look-lean turns the forward axis towards the object, as far as acos 0.2 past 78 degrees; none behind.
    struct Case {
        // The heights equal the aim's 1.5 m, so the turn is level. (5, 5) lies at 45 degrees and
        // is met exactly. (10, -1) lies at about 96 degrees and is cut to the limit of about 78.5,
        // whose cosine is 0.2. (1, -10) is nearly straight behind, so the frame stays as it was.
        Vector3 at;
        float forwardX;   // x of the turned forward axis
    } cases[] = {{Vector3(5, 1.5f, 5), std::sin(0.78539816f)},
                 {Vector3(10, 1.5f, -1), std::sin(1.3694384f)},
                 {Vector3(1, 1.5f, -10), 0.0f}};
    auto body = collision_test::BoxModel({0.5f, 0.5f, 0.5f});
    for (const Case& k : cases) {
        objects_.push_back(std::make_unique<KindObject>(cls.get(), HashName("EntitySoldier")));
        GameObject* o = objects_.back().get();
        Place(o, k.at);
        o->SetModel(body.get());
        o->SetBoundCenter(k.at);
        c.Reset();
        c.LeanTowards(0.1f, 5.0f, o, 0.1f);
        c.UpdateLean(0.2f);
        m = aim;
        c.ApplyLeanPose(&m);
        EXPECT_NEAR(m.Row(2).x, k.forwardX, 1e-4f) << k.at.x;
        // The side axis has to turn along with the forward axis; a frame with only one of them
        // changed would be skewed.
        EXPECT_NEAR(D3DXVec3Dot(&m.Row(0), &m.Row(2)), 0.0f, 1e-5f);
        // The model belongs to this test while the object stays in objects_ after it, so the
        // object must let go of the model first.
        o->SetModel(nullptr);
    }
}

}  // namespace
