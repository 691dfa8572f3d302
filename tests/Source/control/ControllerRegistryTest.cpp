// The controller registry: think budgets and order, broadcasts, radius
// gathers and the aim-error floor.
#include "support/ObjectWorldTest.h"

#include "Source/ai/AIVehicleRegistry.h"
#include "Source/ai/AIVision.h"
#include "Source/ai/AiLevelServices.h"
#include "Source/ai/ControllerAIServices.h"
#include "Source/ai/AIDifficulty.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/ai/PathPlanner.h"
#include "Source/ai/UnitController.h"
#include "Source/control/ControllerRegistry.h"
#include "Source/control/PlayerController.h"
#include "Source/gamesound/UnitChatter.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/TestControllable.h"
#include "base/MemHeap.h"

#include <memory>
#include <vector>

namespace {

// Checks how the frame update spreads work over the registered controllers. The fixture builds
// stub units and gives them an AI or player controller; the test bodies then call
// UpdateControllers, or a broadcast, gather or probe directly. s_thinkLog points at the running
// fixture's thinks_, so think order is read from that log, while messages land in the CountingAI
// that got them. Expected figures build on registration order and on earlier frames of the same
// test, so a controller or update added in the middle shifts the numbers after it.
std::vector<int>* s_thinkLog = nullptr;

UnitMessage Message(int32_t kind) {
    UnitMessage m;
    UnitMessage::Init(m, kind);
    return m;
}

// The enemy side's difficulty factor 0 (level 1) or 1 (level 20).
void SetEnemyFactor(bool high) {
    // The override is handed over as a distance from the base level, so the base is taken off
    // first. With a base of 8 the high setting passes 12 and the low one -7.
    const int32_t base = AIDifficulty::kEnemyBase[AIDifficulty::GetIndex()];
    AIDifficulty::SetOverride(0, (high ? 20 : 1) - base, AIDifficulty::GetIndex());
}

struct CountingAI : UnitController {
    CountingAI(Controllable* c, int id, int accepts = 0) : UnitController(c), id(id), accepts(accepts) {}
    void Think(float now) override {
        // Logged before the base class thinks, so the order in the log is the order in which the
        // registry started the thinks.
        if (s_thinkLog) s_thinkLog->push_back(id);
        UnitController::Think(now);
    }
    // Replaces the base handling altogether: the message is only noted, and the fixed answer
    // decides whether a broadcast counts this AI as accepting.
    int HandleMessage(UnitMessage& message) override {
        messages.push_back(message.kind);
        return accepts;
    }
    int id;
    int accepts;
    std::vector<int32_t> messages;
};

// A player controller on the ordinary heap (pooled ones go with the level heaps, and these tests keep reading).
struct HeapPlayer : PlayerController {
    using PlayerController::PlayerController;
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* memory) { ::operator delete(memory); }
};

class Registry : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        s_thinkLog = &thinks_;
        SetupObstacles();
        SetupPathRequests();
    }
    void TearDown() override {
        // thinks_ dies with the fixture, so the global pointer to it is dropped before anything
        // else is taken down.
        s_thinkLog = nullptr;
        SetUberMode(false);
        AIDifficulty::Reset();
        ResetControllerAIServices();
        ResetUnitChatter();
        // Controllers are detached first, while their units still exist. The units go before
        // objects_, because a unit's entity is a raw pointer into that vector.
        for (auto& c : controllables_) c->ClearController();
        controllables_.clear();
        objects_.clear();
        CleanupPathRequests();
        CleanupObstacles();
        ObjectWorldTest::TearDown();
    }
    // An AI-controlled controllable, optionally with an object at x on the ground.
    CountingAI* AddAI(int id, int accepts = 0, int team = -1, float x = 0.0f) {
        auto c = std::make_unique<TestControllable>();
        // With the default team of -1 the unit gets no object and so no position, which is enough
        // for think and broadcast tests but not for radius tests.
        if (team >= 0) {
            objects_.push_back(Make(team));
            Matrix4 m = Matrix4::Identity();
            // Row 3 of the matrix holds the translation, so this moves the object along x only.
            m.m[3][0] = x;
            objects_.back()->SetMatrix(m);
            c->entity = objects_.back().get();
        }
        auto* ai = new CountingAI(c.get(), id, accepts);
        // From here on the controller is listed in the registry; the counts in the tests rely on
        // it without a separate Register call.
        c->SetController(ai, true);
        controllables_.push_back(std::move(c));
        return ai;
    }
    // Returns the object rather than the controller, because the gathers fill their output with
    // objects and the test compares against those.
    GameObject* AddPlayer(int team, float x) {
        auto c = std::make_unique<TestControllable>(nullptr, 0);
        objects_.push_back(Make(team));
        Matrix4 m = Matrix4::Identity();
        m.m[3][0] = x;
        objects_.back()->SetMatrix(m);
        c->entity = objects_.back().get();
        c->SetController(new HeapPlayer(c.get()), false);
        controllables_.push_back(std::move(c));
        return objects_.back().get();
    }
    std::vector<int> thinks_;
    std::vector<std::unique_ptr<TestControllable>> controllables_;
    std::vector<std::unique_ptr<PlainObject>> objects_;
};

TEST_F(Registry, DueThinksRunWithinTheBudgetInRegistrationOrder) {
    for (int i = 0; i < 11; ++i) AddAI(i);
    UpdateControllers(1.0f / 30.0f);
    // The normal budget is ten thinks a frame, so of eleven due controllers the last has to wait.
    EXPECT_EQ(thinks_, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    thinks_.clear();
    UpdateControllers(1.0f / 30.0f);
    // The first ten have just thought and are not due again, which leaves the frame to the one
    // held over.
    EXPECT_EQ(thinks_, std::vector<int>{10});

    thinks_.clear();
    for (int i = 11; i < 150; ++i) AddAI(i);
    SetUberMode(true);
    UpdateControllers(1.0f / 30.0f);
    // 139 new controllers are due (11 to 149) and uber mode raises the budget to 100, so the frame
    // ends with id 110.
    ASSERT_EQ(thinks_.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(thinks_[static_cast<size_t>(i)], 11 + i);
}

TEST_F(Registry, RegisteringTwiceOrUnregisteringAnUnlistedControllerDoesNothing) {
    CountingAI* ai = AddAI(1);
    const uint32_t count = ControllerRegistry::GetCount();
    ControllerRegistry::Register(ai);
    EXPECT_EQ(ControllerRegistry::GetCount(), count);
    // Without a unit the controller never enters the list, so the Unregister below meets one that
    // has no listing.
    CountingAI loose(nullptr, 2);
    ControllerRegistry::Unregister(&loose);
    EXPECT_EQ(ControllerRegistry::GetCount(), count);
    ControllerRegistry::Unregister(ai);
    ControllerRegistry::Unregister(ai);
    EXPECT_EQ(ControllerRegistry::GetCount(), count - 1);
    // Listed again, so that TearDown detaches it in the state the other controllers are in.
    ControllerRegistry::Register(ai);
}

TEST_F(Registry, ALevelsHeapsGoingEmptyBothListsAndVoidTheirListings) {
    SetupLevelHeaps(false);   // level heaps exist, so the next lay-out discards them
    AddAI(1);
    AddPlayer(1, 0.0f);
    ASSERT_EQ(ControllerRegistry::GetCount(), 2u);
    SetupLevelHeaps(false);
    EXPECT_EQ(ControllerRegistry::GetCount(), 0u);
    EXPECT_EQ(ControllerRegistry::FirstAI(), nullptr);
    EXPECT_EQ(ControllerRegistry::FirstPlayer(), nullptr);
    // The player controller lives on the ordinary heap and outlasts the level heaps, so it can
    // still be asked; its old listing must no longer count.
    for (auto& c : controllables_) EXPECT_FALSE(ControllerRegistry::IsRegistered(c->GetController()));
    // The next level's lists start clean; a dropped listing neither counts nor unlinks anything.
    ControllerRegistry::Create();
    CountingAI* fresh = AddAI(2);
    EXPECT_EQ(ControllerRegistry::GetCount(), 1u);
    // The first AI's listing belonged to the discarded lists. Detaching it now must not lower the
    // count of 1 that belongs to the fresh AI.
    controllables_[0]->ClearController();
    EXPECT_EQ(ControllerRegistry::GetCount(), 1u);
    EXPECT_EQ(ControllerRegistry::FirstAI(), fresh);
    UpdateControllers(1.0f / 30.0f);
    EXPECT_EQ(thinks_, std::vector<int>{2});
}

TEST_F(Registry, BroadcastStopsAtTheFirstAcceptanceUnlessMoreAreAsked) {
    CountingAI* a = AddAI(1, 0);
    CountingAI* b = AddAI(2, 1);
    CountingAI* c = AddAI(3, 1);
    // With 0 asked, the first AI refuses and the walk goes on, the second accepts and ends it, and
    // the third hears nothing.
    EXPECT_EQ(BroadcastToAIControllers(Message(7), 0), 1);
    EXPECT_EQ(a->messages.size(), 1u);
    EXPECT_EQ(b->messages.size(), 1u);
    EXPECT_EQ(c->messages.size(), 0u);
    // With 2 asked, one acceptance is not enough: the second AI gives the first, the third gives
    // the other, and the result is 2.
    EXPECT_EQ(BroadcastToAIControllers(Message(8), 2), 2);
    EXPECT_EQ(c->messages.size(), 1u);
}

TEST_F(Registry, RadiusBroadcastsAndGathersUseAStrictRadiusAndRelationBits) {
    // Relations are stored per direction, so both are set. In the masks below, relation r is bit r
    // + 1: -1 is bit 0, 0 is bit 1 and 1 is bit 2.
    GameObject::SetTeamRelation(1, 2, -1);
    GameObject::SetTeamRelation(2, 1, -1);
    GameObject::SetTeamRelation(1, 1, 1);
    CountingAI* near = AddAI(1, 0, 2, 3.0f);
    CountingAI* edge = AddAI(2, 0, 2, 5.0f);    // exactly on the radius: outside
    CountingAI* friendAI = AddAI(3, 0, 1, 1.0f);
    GameObject* player = AddPlayer(1, 2.0f);
    // Enemies of team 1 only (relation -1: bit 0).
    BroadcastToAIControllersInRadius(Message(5), Vector3(0, 0, 0), 5.0f, nullptr, 1, 1u << 0);
    EXPECT_EQ(near->messages, std::vector<int32_t>{5});
    EXPECT_TRUE(edge->messages.empty());
    // It stands closer than the enemy that was reached, but its relation of 1 is bit 2, which the
    // mask leaves out.
    EXPECT_TRUE(friendAI->messages.empty());

    GameObject* out[8] = {};
    // Friends and enemies of team 1, players first.
    const int n = GatherControlledInRadius(Vector3(0, 0, 0), out, 5.0f, 8, 1, (1u << 0) | (1u << 2));
    // The player at 2, the friend at 1 and the enemy at 3 count; the AI at exactly 5 does not.
    ASSERT_EQ(n, 3);
    // The friendly AI is nearer than the player, so this shows that players come first and not the
    // nearest unit.
    EXPECT_EQ(out[0], player);
    EXPECT_EQ(GatherControlledInRadius(Vector3(0, 0, 0), out, 5.0f, 2, 1, 7u), 2) << "at most count";
    // Only the two AIs inside the radius are counted; the player is within it too but is left out
    // of this gather.
    EXPECT_EQ(GatherAIControlledInRadius(Vector3(0, 0, 0), out, 5.0f, 8, -1, 1u << 1), 2)
        << "no team: relation 0 for everyone";
}

TEST_F(Registry, AimErrorStaysBetweenItsFloorAndTwo) {
    TestControllable c;
    Controller controller(&c);
    SetEnemyFactor(false);
    controller.AccumulateAimError(0.0f);
    EXPECT_FLOAT_EQ(controller.GetAimError(), 1.6f) << "an amount of 0 raises the error to the floor";
    SetEnemyFactor(true);
    EXPECT_FLOAT_EQ(controller.GetAimErrorFloor(), 0.4f);
    // 1.6 - 5 would be -3.4, so the result is held at the new floor of 0.4.
    controller.AccumulateAimError(-5.0f);
    EXPECT_FLOAT_EQ(controller.GetAimError(), 0.4f);
    controller.AddAimError(3);   // +5, limited to the budget, then to 2.0
    EXPECT_FLOAT_EQ(controller.GetAimError(), 2.0f);
    // The whole budget is spent, although the error could rise by only 1.6, from 0.4 to the limit
    // of 2.0.
    EXPECT_FLOAT_EQ(controller.GetAimBudget(), 0.0f);
    SetEnemyFactor(false);
    Controller loose(nullptr);
    loose.AccumulateAimError(0.0f);
    // A controller without a unit has a floor of its own: 1.5, where the same difficulty factor
    // gave 1.6 above.
    EXPECT_FLOAT_EQ(loose.GetAimError(), 1.5f);
}

TEST_F(Registry, EveryFrameStepsAndTheBudgetsOfPlanningAndVision) {
    // A wall across the way keeps a request queued: the planner has work.
    Matrix4 wall = Matrix4::Identity();
    // The first three values are half extents and the fourth is the radius round them: the root of
    // 400 + 1 + 1 is 20.05. The wall thus lies across the path from z -10 to z 10.
    ASSERT_NE(CreateBarrierObstacle(wall, Vector4(20.0f, 1.0f, 1.0f, 20.05f), 0x1F, 1), nullptr);
    CountingAI* asker = AddAI(50);
    struct Case {
        const char* what;
        bool uber, work;
        uint32_t slices;
        int visionBudget;
    } cases[] = {
        {"planner busy: a slice, vision 10, then a slice as vision did nothing", false, true, 2, 10},
        {"uber mode: vision 50", true, true, 2, 50},
        {"planner idle: vision twice the budget, then a slice", false, false, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The records are cleared for each case, so that the single voice-over step expected below
        // is the one of this frame.
        ResetControllerAIServices();
        ResetUnitChatter();
        SetupAIVision();   // the recent checks' history at its start: the budget asked holds
        SetUberMode(c.uber);
        // Drops a request left by the case before; otherwise the idle case would start with a busy
        // planner.
        CancelPathRequests(asker);
        if (c.work) {
            ASSERT_TRUE(RequestPath(asker, Vector3(0, 0, -10), 0.5f, Vector3(0, 0, 10), 0x1, 0, ObstacleExclusion()));
        }
        ASSERT_EQ(IsPlannerIdle(), !c.work);
        // The slice count and the phase run on from case to case, so both are read before the
        // update and compared as a change.
        const uint32_t before = GetPlannerSliceCount();
        const int32_t phase = AIVehicleRegistry::GetPhase();
        UpdateControllers(1.0f / 30.0f);
        EXPECT_EQ(GetPlannerSliceCount() - before, c.slices);
        EXPECT_EQ(GetAIVisionStats().lastBudget, c.visionBudget);
        EXPECT_EQ(AIVehicleRegistry::GetPhase(), (phase + 1) % AIVehicleRegistry::kPhases) << "one registry sweep";
        EXPECT_EQ(GetUnitChatterRecord().voiceOverSteps, 1u);
    }
}

TEST_F(Registry, HousekeepingEveryFifteenFrames) {
    // Declared before the unit that points to it, so it is destroyed after that unit.
    ControllableClass selfDriven;
    selfDriven.controlKind = Controllable::kControlSelf;
    // An idle self-driven unit without a character, and one in a seat.
    auto walker = std::make_unique<TestControllable>(&selfDriven);
    auto* idle = new CountingAI(walker.get(), 100);
    walker->SetController(idle, true);
    CountingAI* seated = AddAI(101);
    AddPlayer(1, 0.0f);
    CountingAI* friendNear = AddAI(1, 0, 1, 30.0f);
    CountingAI* enemyNear = AddAI(2, 0, 2, 30.0f);
    CountingAI* friendFar = AddAI(3, 0, 1, 80.0f);
    // The step is not taken in updates 1 to 15 but in the 16th, and then again in the 31st, which
    // the second run of 15 reaches.
    for (int i = 0; i < 15; ++i) UpdateControllers(1.0f / 30.0f);
    EXPECT_EQ(GetControllerAIRecord().agentSteps, 0u);
    UpdateControllers(1.0f / 30.0f);
    const ControllerAIRecord& r = GetControllerAIRecord();
    EXPECT_EQ(r.agentSteps, 1u);
    ASSERT_EQ(idle->GetCommandCount(), 1);
    EXPECT_EQ(idle->GetQueuedCommand(0).kind, 10);
    EXPECT_EQ(seated->GetCommandCount(), 0);
    // Both friends share the player's team; the one 30 m away notes the player and the one 80 m
    // away does not.
    EXPECT_EQ(friendNear->GetPlayersNoted(), 1u);
    EXPECT_EQ(enemyNear->GetPlayersNoted(), 0u);
    EXPECT_EQ(friendFar->GetPlayersNoted(), 0u);
    for (int i = 0; i < 15; ++i) UpdateControllers(1.0f / 30.0f);
    EXPECT_EQ(GetControllerAIRecord().agentSteps, 2u);
    EXPECT_EQ(idle->GetCommandCount(), 1) << "a unit with a command gets no second one";
    // This unit is not in controllables_, so TearDown would miss it; it has to be detached before
    // it goes out of scope.
    walker->ClearController();
}

TEST_F(Registry, FreeSpaceProbeBisectsThreeTimesAgainstThePlannerObstacles) {
    AddPlayer(1, 0.0f);   // at the origin, planning radius 0.5
    // Query radii 10.5, then 15.5 or 5.5, then ... : free raises the estimate, blocked lowers it, so it
    // ends within 1.25 m of the free radius round the unit.
    struct Case {
        const char* what;
        float wallX;   // a 1 m thick wall's near face; 0: no wall
        float clearance;
    } cases[] = {{"no obstacle", 0.0f, 18.75f}, {"a wall 4 m away", 4.0f, 3.75f}, {"a wall 12 m away", 12.0f, 11.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts an empty obstacle set, so that the wall of the case before does not block this
        // probe.
        SetupObstacles();
        if (c.wallX > 0.0f) {
            Matrix4 m = Matrix4::Identity();
            // The wall's centre lies half its thickness behind the near face: for 4 it is at 4.5
            // and the wall spans 4 to 5.
            m.m[3][0] = c.wallX + 0.5f;
            CreateBarrierObstacle(m, Vector4(0.5f, 1.0f, 50.0f, 50.0f), 0x1F, 1);
        }
        PlayerController probe(controllables_.back().get());
        probe.ProbeClearance();
        // The estimate starts at 10 and moves by 5, 2.5 and 1.25. With no wall it is 10 + 5 + 2.5
        // + 1.25 = 18.75. A wall at 4 blocks radii 10.5 and 5.5 but not 3, giving 10 - 5 - 2.5 +
        // 1.25 = 3.75. A wall at 12 lets 10.5 through and blocks 15.5 and 13, giving 11.25.
        EXPECT_FLOAT_EQ(probe.GetClearance(), c.clearance);
    }
    PlayerController alone(nullptr);
    alone.ProbeClearance();
    // Without a unit there is no position to probe from, and the clearance reads 0.
    EXPECT_FLOAT_EQ(alone.GetClearance(), 0.0f);
}

}  // namespace
