// Rolling robot units at 1/30 s over flat ground, made through their class:
// the state changes of the commands (backward walking, folding, death), a
// "turnl" segment turning the legs by 30 degrees, walking by the segments'
// root travel, a sharp direction change stopping at the step's end, folding
// and rolling and unfolding only with room, the jump, the bounce effect's
// cooldown, pushing soldiers, and death to removal; the timed channels of
// supplies with their effects, the sampled ground and the rolled-up pose.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Source/ai/AIUnitControl.h"
#include "Source/ai/UnitController.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/posts/GiveHealth.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/collision/CollisionPrimitive.h"
#include "Source/collision/ContactPlanes.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/EnergyBar.h"
#include "Source/vehicles/EntityRollgard.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "Source/weapons/ExplosionClass.h"
#include "base/KtlHandleRef.h"
#include "base/MemoryPool.h"
#include "base/ThreadScheduler.h"
#include "base/VectorMath.h"
#include "support/AnimationBankFixture.h"
#include "tests/Source/soldier/SoldierFrameWorld.h"
#include "tests/Source/vehicles/NetRoundTrip.h"

namespace {

using R = EntityRollgard;
constexpr float kDt = soldier_frame::kDt;
// Bone id shared by the test skeletons, the root channel of the clips and the lookup in the bone
// matrix table. The three have to agree, or the clips would move a bone the skeleton does not
// have.
constexpr uint32_t kRoot = 0x48FAD19Fu;
constexpr float kThirtyDegrees = 0.5235988f;

// An animation whose root moves `travel` along z over `frames` frames.
AnimationChunkWriter::Animation Travel(const char* name, uint16_t frames, float travel) {
    // The still animation supplies channel 0 for the root; the loop below fills in that channel's
    // positions.
    AnimationChunkWriter::Animation a = StillAnimation(name, frames, {kRoot});
    // Dividing by frames - 1 puts the whole travel on the last key: 16 frames over 1.5 m give keys
    // 0.1 m apart, from 0 to 1.5. A clip of one frame has no interval to divide by, so its single
    // key stays at z = 0.
    for (int f = 0; f < frames; ++f)
        a.channels[0].positions.push_back(Vector3(0, 0.8f, frames > 1 ? travel * f / (frames - 1) : 0.0f));
    return a;
}

// A still object of the static class with one sphere body, in the collision world.
class Block : public GameObject {
public:
    // The matrix is set before the registration, so the block enters the collision world at its
    // place and not at the origin.
    Block(GameObjectClass* cls, const Vector3& at) : GameObject(cls, EntityDesc(), COLLISION_CLASS_STATIC, nullptr) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        SetMatrix(m);
        RegisterAsStatic();
    }
    // Taking the block out of the collision world here is what lets a test free room simply by
    // clearing `blocks`.
    ~Block() override {
        if (IsRegistered()) Unregister();
    }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
};

// Fixture with one unit class derived from a root class, a class for blocks, and helpers that
// drive units frame by frame. Units are tracked by handle because they may delete themselves
// during a frame; a handle then reads null while a raw pointer dangles.
class Rollgard : public soldier_frame::SoldierFrameWorld {
protected:
    void SetUp() override {
        SoldierFrameWorld::SetUp();
        SetNetGameActive(false);
        FlatGround();
        // Blocks are reset only while none is in use, since a live object still occupies its
        // block.
        for (const char* name : {"EntityRollgard", "Aimer"})
            if (MemoryPool* p = MemoryPool::Find(name); p != nullptr && p->GetInUse() == 0) p->ResetBlocks();
        // One root bone at 0.8 m, the same height the clips made by Travel keep.
        ASSERT_TRUE(LoadTestSkeletonBank("tst_rollgard_walk", {{kRoot, 0, Quaternion(), Vector3(0, 0.8f, 0)}}));
        // Steps of 16 frames (0.5 s) going 1.5 m, turns of 11 frames, a fold and an unfold of 0.5 s.
        ASSERT_TRUE(LoadTestAnimationBank(
            "tst_rollgard_walk",
            {Travel("idle", 31, 0.0f), Travel("idle_to_leftfoot", 16, 0.75f), Travel("walk_leftfoot_rightfoot", 16, 1.5f),
             Travel("walk_rightfoot_leftfoot", 16, 1.5f), Travel("leftfoot_to_idle", 16, 0.75f),
             Travel("rightfoot_to_idle", 16, 0.75f), Travel("turnl", 11, 0.0f), Travel("turnr", 11, 0.0f),
             Travel("death01", 16, 0.0f), Travel("fold", 16, 0.0f), Travel("roll", 31, 0.0f), Travel("unfold", 16, 0.0f)}));
        // The tested class is derived from this root class, so the root has to exist first and is
        // released after it in TearDown.
        root = std::make_unique<EntityRollgardClass>(HashName("walkerautomek"));
        cls.reset(static_cast<EntityRollgardClass*>(root->CreateDerivedClass(HashName("tst_rollgard"))));
        ASSERT_TRUE(cls->SetProperty(EntityRollgardClass::kPropLoadAnimations, "tst_rollgard_walk"));
        cls->SetProperty(GameObjectClass::kPropMaxHealth, "200");
        cls->SetProperty(EntityRollgardClass::kPropJumpHeight, "1.275");
        CollisionPrimitive sphere;
        sphere.SetSphere(0.5f);
        // A sphere of radius 0.5 centred 0.5 m up touches the ground exactly at the unit's origin.
        cls->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("main_body"), At(Vector3(0, 0.5f, 0)), 0, sphere));
        cls->boundRadius = 1.0f;
        // Finish comes after the properties, the collision body and the bounding radius, so that
        // it sees the complete class.
        cls->Finish();
        blockClass = std::make_unique<GameObjectClass>(HashName("tst_rollgard_block"));
        CollisionPrimitive box;
        // Despite its name this primitive is a sphere too; its radius equals the bounding radius
        // set below.
        box.SetSphere(0.4f);
        blockClass->collisionModel.AddBody(new CollisionBodyPrimitive(HashName("block"), Matrix4::Identity(), 0, box));
        blockClass->boundRadius = 0.4f;
    }
    // Order matters: blocks and units go while the world and their classes still exist, then the
    // world, and the classes last. The derived class goes before its root.
    void TearDown() override {
        blocks.clear();
        // Units that a test deleted, or that removed themselves, read as null here and are
        // skipped, so none is deleted twice.
        for (KtlHandleRef<GameObject>& ref : units)
            if (GameObject* u = ref.Get()) delete static_cast<R*>(u);
        units.clear();
        SoldierFrameWorld::TearDown();
        cls.reset();
        root.reset();
        blockClass.reset();
        ClearAnimationTable();
    }

    // An AI unit without a controller (the test's axes steer it), made through the class.
    R* MakeUnit(const Vector3& at, bool keepController = false) {
        EntityDesc desc;
        desc.placement = Matrix4::Identity();
        desc.placement.Row(3) = at;
        desc.characterIndex = -1;
        Entity* e = cls->CreateObject(desc);
        // CreateObject hands back a plain Entity; the cast relies on the class making this unit
        // type. A null result is passed on, and callers check it or go straight to using it.
        auto* u = static_cast<R*>(e);
        if (u == nullptr) return nullptr;
        u->Initialize();
        // With its controller left in place the AI could overwrite the axes and buttons a test
        // sets. Rolling keeps it, because there the posture request has to come from the
        // controller.
        if (!keepController) u->ClearController();
        units.emplace_back(u);
        return u;
    }
    // One frame: the buttons held, the axes, then the scheduler's pass.
    void UnitFrame(R* u, float forward = 0.0f, float strafe = 0.0f, float turn = 0.0f) {
        // A null unit still gets the scheduler's pass, so time goes on for everything else.
        if (u != nullptr) {
            // Buttons that are not held are updated too, which is how a release reaches the unit.
            // An input without a word is skipped.
            for (int n = 0; n < Controllable::kInputCount; ++n)
                if (uint32_t* w = u->GetInputWord(n)) UpdateButtonState(w, kDt, held[n]);
            u->SetMoveAxes(strafe, forward);
            u->SetLookInput(turn, 0.0f);
        }
        // Inputs are written before this pass so that they count in the same frame. The pass runs
        // the threads of the other live objects as well, not just those of `u`.
        RunThreadSchedules(false, false, kDt);
    }
    // Frames until the unit is in `state` (at most `limit`); false when it never gets there.
    bool FramesUntil(R* u, int32_t state, int limit, float forward = 0.0f) {
        // No frame is run when the unit is already in the state. The limit is in frames, so 30
        // means one second. The unit is read after every frame, so it must not be one that can be
        // removed meanwhile.
        for (int i = 0; i < limit && u->GetState() != state; ++i) UnitFrame(u, forward);
        return u->GetState() == state;
    }
    // A unit whose AI controller asks for rolling, folded and rolling.
    R* Rolling(const Vector3& at) {
        // The controller is kept, since its standing posture request holds the unit in the roll; a
        // unit without one unfolds as soon as it has room, as the fold test shows.
        R* u = MakeUnit(at, true);
        auto* ai = u != nullptr ? UnitController::Cast(u->GetController()) : nullptr;
        if (ai == nullptr) return nullptr;
        ai->GetControl().SetPostureRequest(2);
        UnitFrame(u);
        // Folding takes about 15 frames with the 0.5 s clip, so 30 leave a margin. Null tells the
        // caller that the roll was never reached.
        return FramesUntil(u, R::kRoll, 30) ? u : nullptr;
    }
    void AddBlock(const Vector3& at) { blocks.push_back(std::make_unique<Block>(blockClass.get(), at)); }

    std::unique_ptr<EntityRollgardClass> root, cls;
    std::unique_ptr<GameObjectClass> blockClass;
    std::vector<std::unique_ptr<Block>> blocks;
    std::vector<KtlHandleRef<GameObject>> units;
    // Buttons stay held from frame to frame until the test clears them, so a single press means
    // setting one, running a frame and clearing it.
    bool held[Controllable::kInputCount] = {};
};

TEST_F(Rollgard, ItsClassMakesAStandingUnitAndCommandsMoveItThroughTheStateTable) {
    R* u = MakeUnit(Vector3(0, 0, 0));
    ASSERT_NE(u, nullptr);
    // Exactly one block in use shows that no unit was left over when this test began.
    EXPECT_EQ(R::GetPoolInUse(), 1u);
    EXPECT_EQ(u->GetObjectKind(), 4);
    EXPECT_STREQ(u->GetTypeName(), "EntityRollgard");
    EXPECT_EQ(u->GetState(), R::kIdle);
    EXPECT_EQ(u->GetMaxSpeed(), cls->walkSpeed);
    EXPECT_EQ(u->GetHeight(), cls->ballRadius);
    delete u;
    units.clear();

    // Each case sends its commands back to back without running a frame, so the result comes from
    // the command table alone and not from elapsed time. Fold, stop, stop goes through kFold, then
    // kRoll, and ends in kUnfold, because in the folded state even a stop leads on to the roll.
    struct Case {
        const char* what;
        std::vector<int32_t> commands;
        int32_t state, direction;
        bool backwards;
    } cases[] = {
        {"forwards from idle starts a walk", {R::kCommandForwards}, R::kStartWalk, R::kForwards, false},
        {"backwards from idle plays a stop backwards", {R::kCommandBackwards}, R::kStopLeft, R::kBackwards, true},
        {"a stop while backing up", {R::kCommandBackwards, R::kCommandStop}, R::kStartWalk, R::kBackwards, true},
        {"fold from a walk step", {R::kCommandForwards, R::kCommandForwards, R::kCommandFold}, R::kFold, R::kNoDirection, false},
        {"folded, any command rolls", {R::kCommandFold, R::kCommandTurnLeft}, R::kRoll, R::kNoDirection, false},
        {"stop while rolling unfolds", {R::kCommandFold, R::kCommandStop, R::kCommandStop}, R::kUnfold, R::kNoDirection, false},
        {"death while rolling is dead at once", {R::kCommandFold, R::kCommandStop, R::kCommandDie}, R::kDead, R::kNoDirection, false},
        {"a dying unit does not fold", {R::kCommandDie, R::kCommandFold}, R::kDying, R::kNoDirection, false},
        {"nor does a dead one", {R::kCommandDie, R::kCommandDie, R::kCommandFold}, R::kDead, R::kNoDirection, false},
        {"a command outside the table changes nothing", {R::kCommandForwards, 8, -1}, R::kStartWalk, R::kForwards, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        R* v = MakeUnit(Vector3(0, 0, 0));
        ASSERT_NE(v, nullptr);
        for (int32_t command : c.commands) v->SetMoveCommand(command);
        EXPECT_EQ(v->GetState(), c.state);
        EXPECT_EQ(v->GetDirection(), c.direction);
        EXPECT_EQ(v->PlaysBackwards(), c.backwards);
        // States without a clip have no segment time to compare. A segment played backwards starts
        // at its end: the 16-frame stop clip begins at 0.5 s and runs down to 0.
        if (cls->GetStateAnimation(c.state) != nullptr) {
            EXPECT_NEAR(v->GetSegmentTime(), c.backwards ? cls->GetStateDuration(c.state) : 0.0f, 1e-6f);
        }
        // The ball's collision model exactly while rolling.
        EXPECT_EQ(v->GetModel() == &cls->GetBallCollision(), c.state == R::kRoll);
        // Every case starts at the origin, so the unit has to go before the next one is made in
        // the same spot.
        delete v;
        units.clear();
    }
}

TEST_F(Rollgard, ATurnSegmentTurnsTheLegsByThirtyDegreesAndTheBodyKeepsItsHeading) {
    struct Case {
        float strafe;
        int32_t state;
        float angle;
    } cases[] = {{-1.0f, R::kTurnLeft, kThirtyDegrees}, {1.0f, R::kTurnRight, -kThirtyDegrees}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        R* u = MakeUnit(Vector3(0, 0, 0));
        // One frame of sideways input starts the segment. The following frames have zero axes, so
        // the turn has to finish by itself and end in idle.
        UnitFrame(u, 0.0f, c.strafe);
        EXPECT_EQ(u->GetState(), c.state);
        int frames = 0;
        while (u->GetState() == c.state && frames < 60) {
            UnitFrame(u);
            ++frames;
        }
        EXPECT_EQ(u->GetState(), R::kIdle);
        // An 11-frame clip has 10 intervals, a third of a second at rate 1; the class's rate for
        // the state shortens or stretches that. Two frames of slack cover the starting and the
        // ending frame.
        EXPECT_NEAR(frames * kDt, cls->GetStateDuration(c.state) / cls->GetStateRate(c.state), 2 * kDt);
        EXPECT_NEAR(u->GetLegAngle(), c.angle, 1e-4f) << "one full segment";
        EXPECT_NEAR(u->GetMatrix().Row(2).z, 1.0f, 1e-6f) << "legs turn in place";
        EXPECT_NEAR(u->GetPosition().x, 0.0f, 1e-6f);
        delete u;
        units.clear();
    }
    // A body turn is undone in the legs' angle: they keep their world direction.
    R* u = MakeUnit(Vector3(0, 0, 0));
    // Leg angles are relative to the body. Turning the body by 0.3 moves its forward row to x =
    // -sin 0.3, about -0.296, and the leg angle takes up the 0.3.
    u->Turn(0.3f);
    EXPECT_NEAR(u->GetLegAngle(), 0.3f, 1e-5f);
    EXPECT_NEAR(u->GetMatrix().Row(2).x, -std::sin(0.3f), 1e-5f);
}

TEST_F(Rollgard, WalkingMovesByTheSegmentsRootTravelForwardsAndBackwards) {
    struct Case {
        float forward;
        // Expected order of the first states. Backing up plays the walking clips in reverse, so it
        // enters through the stop clip and meets the two steps in the opposite order.
        std::vector<int32_t> states;
    } cases[] = {
        {1.0f, {R::kStartWalk, R::kStepLeftRight, R::kStepRightLeft}},
        {-1.0f, {R::kStopLeft, R::kStepRightLeft, R::kStepLeftRight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forward);
        R* u = MakeUnit(Vector3(0, 0, 0));
        std::vector<int32_t> seen;
        for (int i = 0; i < 60; ++i) {
            UnitFrame(u, c.forward);
            // Only changes are recorded, so a state lasting many frames appears once.
            if (seen.empty() || seen.back() != u->GetState()) seen.push_back(u->GetState());
        }
        // Stops the test before the loop below could index past the end of `seen`.
        ASSERT_GE(seen.size(), c.states.size());
        for (size_t i = 0; i < c.states.size(); ++i) EXPECT_EQ(seen[i], c.states[i]) << i;
        // 2 s at the class's walking speed, the first half step at half of it.
        const float z = u->GetPosition().z * c.forward;
        EXPECT_GT(z, cls->walkSpeed * 2.0f - 1.5f);
        EXPECT_LT(z, cls->walkSpeed * 2.0f + 0.1f);
        EXPECT_NEAR(u->GetPosition().x, 0.0f, 1e-4f);
        EXPECT_NEAR(u->GetVelocity().z * c.forward, cls->walkSpeed, 0.5f);
        EXPECT_NEAR(u->GetPosition().y, 0.0f, 0.05f) << "stands on the ground";
        delete u;
        units.clear();
    }
}

TEST_F(Rollgard, ADirectionChangeOverItsLimitStopsAtTheStepsEnd) {
    R* u = MakeUnit(Vector3(0, 0, 0));
    // The direction has to change in the middle of a step, so the test first waits until the
    // start-up segment has passed into the first full step.
    ASSERT_TRUE(FramesUntil(u, R::kStepLeftRight, 30, 1.0f));
    const int32_t step = u->GetState();
    // Sideways is 90 degrees off the legs: no turn on the spot, the step ends and the unit stops.
    const float legs = u->GetLegAngle();
    for (int i = 0; i < 30 && u->GetState() == step; ++i) UnitFrame(u, 0.0f, 1.0f);
    // The step from left to right ends on the right foot, so the matching stop is the right one.
    EXPECT_EQ(u->GetState(), R::kStopRight);
    EXPECT_NEAR(u->GetLegAngle(), legs, 1e-5f);
    // A small change of direction turns the legs toward it at the turn rate.
    R* v = MakeUnit(Vector3(5, 0, 0));
    ASSERT_TRUE(FramesUntil(v, R::kStepLeftRight, 30, 1.0f));
    // Half strafe against full forward is about 27 degrees off the legs, which is under the limit.
    // One frame may close that gap only by the turn rate times the frame time.
    UnitFrame(v, 1.0f, -0.5f);
    EXPECT_NEAR(v->GetLegAngle(), cls->turnRate * kDt, 1e-4f);
}

TEST_F(Rollgard, AFoldedUnitRollsAndUnfoldsOnlyWithRoom) {
    R* u = MakeUnit(Vector3(0, 0, 0));
    // With its radius of 0.4 the block spans 1.1 to 1.9 m in height: clear of the rolling ball,
    // but in the way of the standing unit.
    AddBlock(Vector3(1.0f, 1.5f, 0.0f));   // beside the unit at standing height
    u->SetMoveCommand(R::kCommandFold);
    ASSERT_TRUE(FramesUntil(u, R::kRoll, 30));
    for (int i = 0; i < 30; ++i) UnitFrame(u);
    EXPECT_EQ(u->GetState(), R::kRoll) << "no room to stand up";
    // Small hops on contact are allowed for, so a short time in the air passes too.
    EXPECT_TRUE(u->IsOnGround() || u->GetAirTime() < 0.1f);
    EXPECT_FALSE(u->CanUnfold());
    // While rolled up the unit offers no aimer.
    EXPECT_EQ(u->GetAimer(0), nullptr);
    blocks.clear();
    EXPECT_TRUE(FramesUntil(u, R::kUnfold, 5));
    // Counting starts once the unfold state is reached. The clip lasts 0.5 s, but the time
    // measured has to be the class's own unfold time; the cap of 90 frames only keeps a stuck unit
    // from hanging the test.
    int frames = 0;
    for (; frames < 90 && u->GetState() == R::kUnfold; ++frames) UnitFrame(u);
    EXPECT_EQ(u->GetState(), R::kIdle);
    EXPECT_NEAR(frames * kDt, cls->unfoldTime, 2 * kDt) << "unfolding takes the class's unfold time";
    EXPECT_EQ(u->GetModel(), &cls->collisionModel);
}

TEST_F(Rollgard, ItJumpsOnTheJumpButtonAndPlacesItsBounceEffectAtMostOnceIn15Frames) {
    R* u = Rolling(Vector3(0, 0, 0));
    ASSERT_NE(u, nullptr);
    // Ten frames let the ball settle on the ground before the jump.
    for (int i = 0; i < 10; ++i) UnitFrame(u);
    ASSERT_EQ(u->GetState(), R::kRoll);
    // Read just before the press. The tolerance of 1 in the check below leaves room for what else
    // changes the bar during that frame.
    const float energy = u->GetEnergyBar()->GetValue();
    held[Controllable::kInputJump] = true;
    UnitFrame(u);
    held[Controllable::kInputJump] = false;
    EXPECT_NEAR(u->GetEnergyBar()->GetValue(), energy - cls->jumpCost, 1.0f);
    // The margin covers the speed lost within the frame of the jump; one frame of ordinary gravity
    // takes about 0.33 m/s.
    EXPECT_GT(u->GetVelocity().y, cls->jumpSpeed - 1.0f);
    EXPECT_EQ(u->GetBounceEffectCount(), 1);
    // Hard contacts every frame: one effect per 15 frames (after the jump's, at frames 15 and 30).
    CollisionContact hit;
    hit.normal = Vector3(0, 1, 0);
    hit.depth = 0.01f;
    ContactPlanes planes;
    for (int i = 0; i < 45; ++i) {
        // The downward speed is renewed before every contact, as otherwise the first bounce would
        // use it up and the later contacts would be too soft to count.
        u->SetVelocity(Vector3(0, -10, 0));
        u->OnCollision(hit, terrain.get(), &planes);
        UnitFrame(u);
    }
    // One from the jump and two from the contacts; the 45 frames end before a further one is due.
    EXPECT_EQ(u->GetBounceEffectCount(), 3);
}

TEST_F(Rollgard, ASoldierIsPushedOnlyAfterTheUnitHasRolledFastForPushMinTime) {
    R* u = Rolling(Vector3(0, 0, 0));
    ASSERT_NE(u, nullptr);
    // Far off the unit's path along z, so the soldier is never really touched. The contacts are
    // handed to OnCollision directly, at the moments the test picks.
    EntitySoldier* s = Spawn(Vector3(20, 0, 0));
    ASSERT_NE(s, nullptr);
    held[Controllable::kInputSprint] = true;   // boost
    CollisionContact touch;
    touch.normal = Vector3(0, 0, -1);
    touch.depth = 0.05f;
    struct Step {
        float seconds;
        bool pushed;
    } steps[] = {{cls->pushMinTime * 0.5f, false}, {cls->pushMinTime * 0.6f, true}, {0.0f, false}, {cls->pushMinTime * 0.6f, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.seconds);
        for (float t = 0.0f; t < step.seconds; t += kDt) UnitFrame(u, 1.0f);
        ASSERT_EQ(u->GetState(), R::kRoll);
        EXPECT_TRUE(u->IsBoosting());
        // Speed is checked only at the pushing steps, when the unit has had time to get going.
        if (step.pushed) {
            const Vector3 v = u->GetVelocity();
            EXPECT_GT(std::sqrt(v.x * v.x + v.z * v.z), 1.1f * cls->rollSpeedMax) << "rolls faster than unboosted";
            EXPECT_GT(v.z, 0.0f) << "forwards";
        }
        // Clearing the soldier's velocity first means that whatever it has afterwards came from
        // this contact.
        s->SetVelocity(Vector3(0, 0, 0));
        u->OnCollision(touch, s, nullptr);
        EXPECT_EQ(Dot(s->GetVelocity(), s->GetVelocity()) > 0.0f, step.pushed);
    }
}

TEST_F(Rollgard, AKilledUnitPlaysItsDeathBlastsOnceAndIsRemoved) {
    ExplosionClass blast(HashName("tst_rollgard_blast"));
    // Inner and outer radius are equal, so the bystander 4 m away gets the full 40 without
    // falloff. A second blast would show as 80.
    blast.damage.amount = 40.0f;
    blast.damageInnerRadius = 10.0f;
    blast.damageRadius = 10.0f;
    cls->deathExplosion = &blast;
    R* u = MakeUnit(Vector3(0, 0, 0));
    KtlHandleRef<GameObject> ref(u);
    EntitySoldier* bystander = Spawn(Vector3(0, 0, 4));
    ASSERT_NE(bystander, nullptr);
    const float health = bystander->GetHealth();
    u->Kill(nullptr, true);
    // Kill by itself is not enough for the checks below: a frame has to pass for the unit to take
    // up its dying state.
    UnitFrame(u);
    EXPECT_TRUE(u->IsDead());
    EXPECT_EQ(u->GetState(), R::kDying);
    u->SetMoveCommand(R::kCommandFold);
    EXPECT_EQ(u->GetState(), R::kDying) << "no fold while dying";
    // The unit deletes itself, so the handle is asked before each frame and `u` is not touched
    // once it reads null.
    for (int i = 0; i < 60 && ref.Get() != nullptr; ++i) UnitFrame(u);
    EXPECT_EQ(ref.Get(), nullptr) << "removed after its death";
    EXPECT_NEAR(bystander->GetHealth(), health - 40.0f, 0.01f) << "one blast, sparing nobody near it";
    // The class outlives this local explosion, so its pointer is cleared before the explosion goes
    // out of scope.
    cls->deathExplosion = nullptr;
}

TEST_F(Rollgard, BelowTheWorldItIsRemovedAndANonFiniteStepLeavesItWhereItWas) {
    // One metre above the removal height and far under the flat ground, so the unit simply falls
    // the rest.
    R* u = MakeUnit(Vector3(0, -499.0f, 0));
    KtlHandleRef<GameObject> ref(u);
    for (int i = 0; i < 60 && ref.Get() != nullptr; ++i) UnitFrame(u);
    EXPECT_EQ(ref.Get(), nullptr) << "gone once below y = -500";
    R* v = MakeUnit(Vector3(3, 0, 0));
    UnitFrame(v);
    // Taken after one normal frame, as the reference for the frame with bad input.
    const Vector3 at = v->GetPosition();
    v->SetVelocity(Vector3(0, NAN, 0));
    EXPECT_TRUE(std::isfinite(v->GetVelocity().y)) << "a non-finite velocity is refused";
    // Each way in gets its own bad value: the turn, the step time and the three axes. One NaN
    // reaching the matrix would spread to every later position, hence the checks on both position
    // and forward row.
    v->Turn(INFINITY);
    v->Step(NAN);
    UnitFrame(v, NAN, INFINITY, NAN);
    EXPECT_TRUE(IsFinite(v->GetPosition()));
    EXPECT_NEAR(v->GetPosition().x, at.x, 1e-4f);
    EXPECT_NEAR(v->GetPosition().z, at.z, 1e-4f);
    EXPECT_TRUE(IsFinite(v->GetMatrix().Row(2)));
}

// Effect classes under the class's timed-effect names, emptied with the units that hold their effects.
class RollgardEffects : public Rollgard {
protected:
    void SetUp() override {
        Rollgard::SetUp();
        // A hash may already have its class, for instance when two names are the same; it is then
        // not entered a second time.
        for (uint32_t hash : {cls->hitEffect, cls->ammoEffect, cls->healEffect, cls->boostEffectA, cls->boostEffectB,
                              cls->damageOverTimeEffect})
            if (OvEffectClass::Find(hash) == nullptr) ASSERT_TRUE(OvEffectClass::Enter(new OvEffectClass, hash));
    }
    void TearDown() override {
        // Units go first because they hold effect objects, then the objects, then their classes.
        // The base TearDown finds the list empty and goes on with the world.
        for (KtlHandleRef<GameObject>& ref : units)
            if (GameObject* u = ref.Get()) delete static_cast<R*>(u);
        units.clear();
        OvEffectObject::DestroyAll();
        OvEffectClass::DestroyAll();
        Rollgard::TearDown();
    }
    void Frames(R* u, int n) {
        for (int i = 0; i < n; ++i) UnitFrame(u);
    }
};

TEST_F(RollgardEffects, SuppliedChannelsScaleHealAndBurnWhileTheirEffectsShow) {
    R* u = MakeUnit(Vector3(0, 0, 0));
    ASSERT_NE(u, nullptr);
    // Half of the class's 200 health leaves room for the healing to show.
    u->SetHealth(100.0f, false);
    // Pairs of duration and value, in order: bonus scale, damage factor, healing per second and
    // burn per second. An empty pair leaves its channel alone.
    ASSERT_TRUE(ApplyTimedEffects(u, {10.0f, 2.0f}, {5.0f, 0.5f}, {1.0f, 30.0f}, {}));
    // A shorter offer changes nothing, even with a larger multiplier.
    ASSERT_TRUE(ApplyTimedEffects(u, {3.0f, 9.0f}, {}, {}, {}));
    // Asks the base class directly, so this is the factor without the timed channel that the
    // override applies.
    const float base = u->GameObject::GetDamageMultiplier(0);
    Frames(u, 15);
    EXPECT_FLOAT_EQ(u->GetBonusScale(), 2.0f);
    EXPECT_FLOAT_EQ(u->GetDamageMultiplier(0), base * 0.5f);
    EXPECT_NEAR(u->GetHealth(), 115.0f, 0.6f) << "30 a second for half a second";
    for (int slot : {R::kEffectA, R::kEffectB, R::kEffectHeal}) EXPECT_TRUE(u->HasEffect(slot)) << slot;
    EXPECT_FALSE(u->HasEffect(R::kEffectBurn));
    // Healing hides the hit effect; once it ran out a loss shows it.
    DamageDesc hit(DamageOwner(), 10.0f);
    // Half a second of healing is left at this point, which is what keeps the hit effect hidden.
    u->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
    EXPECT_FALSE(u->HasEffect(R::kEffectHit)) << "healed over time";
    Frames(u, 30);
    EXPECT_FALSE(u->HasEffect(R::kEffectHeal)) << "the heal ran out";
    const float healed = u->GetHealth();
    u->ApplyDamage(&hit, Damageable::kDamageShieldAndHealth);
    EXPECT_TRUE(u->HasEffect(R::kEffectHit));
    ASSERT_TRUE(ApplyTimedEffects(u, {}, {}, {}, {1.0f, 20.0f}));
    Frames(u, 15);
    EXPECT_TRUE(u->HasEffect(R::kEffectBurn));
    // The hit of 10 is halved to 5, and 20 a second over half a second makes 10, halved to 5 as
    // well. The damage factor was given for 5 s and only 2 s have passed.
    EXPECT_NEAR(u->GetHealth(), healed - 5.0f - 5.0f, 0.6f) << "the hit, then 20 a second for half a second, halved by B";
    // An energy supply shows its effect.
    ASSERT_NE(u->GetEnergyBar(), nullptr);
    // Nearly emptied first, so that the supply has something to fill.
    u->GetEnergyBar()->SetValue(1.0f);
    EXPECT_TRUE(GiveEnergy(u, 50.0f));
    EXPECT_TRUE(u->HasEffect(R::kEffectEnergy));
}

TEST_F(RollgardEffects, DeathEndsEveryChannelAndEffectOnTheSameFrame) {
    R* u = MakeUnit(Vector3(0, 0, 0));
    ASSERT_NE(u, nullptr);
    // Ten seconds for each channel, so none can run out by itself before the death two frames
    // later. The burn is only 0.1 a second and cannot be what kills the unit.
    ASSERT_TRUE(ApplyTimedEffects(u, {10.0f, 2.0f}, {10.0f, 0.5f}, {10.0f, 1.0f}, {10.0f, 0.1f}));
    UnitFrame(u);
    for (int slot : {R::kEffectA, R::kEffectB, R::kEffectHeal, R::kEffectBurn}) ASSERT_TRUE(u->HasEffect(slot)) << slot;
    u->Kill(nullptr, true);
    UnitFrame(u);
    for (int c = 0; c < TimedChannels::kCount; ++c) EXPECT_EQ(u->GetTimedChannels().At(c).time, 0.0f) << c;
    for (int slot = 0; slot < R::kEffectSlots; ++slot) EXPECT_FALSE(u->HasEffect(slot)) << slot;
    EXPECT_FLOAT_EQ(u->GetBonusScale(), 1.0f);
}

TEST_F(Rollgard, FlatGroundKeepsTheNormalUpAndTheRolledUpRootTurnsAboutTheBall) {
    R* u = MakeUnit(Vector3(0, 0, 0));
    ASSERT_NE(u, nullptr);
    ASSERT_TRUE(u->IsPosed());
    for (int i = 0; i < 10; ++i) {
        UnitFrame(u, 1.0f);
        u->MarkGroundContact();
        u->Render(0, 1.0f, 0);
    }
    EXPECT_NEAR(u->GetGroundNormal().y, 1.0f, 1e-5f);
    EXPECT_NEAR(u->GetGroundNormal().x, 0.0f, 1e-5f);
    EXPECT_NEAR(u->GetGroundNormal().z, 0.0f, 1e-5f);
    R* ball = Rolling(Vector3(6, 0, 0));
    ASSERT_NE(ball, nullptr);
    // Rolls until the ball is clearly off the vertical, as a nearly upright pose would pass the
    // last check without showing any turn. The pose turns by twice the value of GetRollAngle: at
    // 0.3 the sine is that of 0.6, about 0.565.
    for (int i = 0; i < 60 && std::fabs(std::sin(2.0f * ball->GetRollAngle())) < 0.2f; ++i) UnitFrame(ball, 1.0f);
    const float turned = std::fabs(std::sin(2.0f * ball->GetRollAngle()));
    ASSERT_GE(turned, 0.2f) << "it rolls";
    // The pose is brought up to the latest roll angle before the bone table is read.
    ball->UpdatePose();
    const Matrix4* root = ball->GetBoneMatrixTable().Find(kRoot);
    ASSERT_NE(root, nullptr);
    const Vector3 centre(0, cls->GetBallRadius(), 0);
    const Vector3 d = root->Row(3) - centre;
    EXPECT_NEAR(std::sqrt(Dot(d, d)), 0.5f, 1e-4f) << "the root at the unit's origin stays a radius from the centre";
    // The root circles the centre at 0.5 m, so its z offset is 0.5 times that sine, 0.28 in the
    // example of 0.3. Absolute values leave the direction of the roll open.
    EXPECT_NEAR(std::fabs(root->Row(3).z), 0.5f * turned, 1e-3f) << "turned off the vertical by the roll";
}

// Feet on a root that tips forward through each step: every foot rises past the lift height and comes down
// through 0.48 once a step.
TEST_F(Rollgard, EachStepLiftsTheFeetAndSetsThemDownOnce) {
    // The position in this array is also the foot's bit number in GetFootBits, as the counting
    // loop below uses it.
    constexpr uint32_t kFeet[3] = {0xF63B8713u, 0xC3CA09F4u, 0x758BC3C3u};
    ASSERT_TRUE(LoadTestSkeletonBank("tst_rollgard_feet", {{kRoot, 0, Quaternion(), Vector3(0, 0, 0)},
                                                           {kFeet[0], kRoot, Quaternion(), Vector3(0, 0.7f, 0)},
                                                           {kFeet[1], kRoot, Quaternion(), Vector3(0.1f, 0.7f, 0)},
                                                           {kFeet[2], kRoot, Quaternion(), Vector3(-0.1f, 0.7f, 0)}}));
    std::vector<AnimationChunkWriter::Animation> clips;
    for (const char* name : {"idle", "idle_to_leftfoot", "walk_leftfoot_rightfoot", "walk_rightfoot_leftfoot",
                             "leftfoot_to_idle", "rightfoot_to_idle", "turnl", "turnr", "death01", "fold", "roll",
                             "unfold"}) {
        // The clips whose names start with w are the two full steps and travel 1.5 m; all the
        // others, idle included, get 0.75 m.
        AnimationChunkWriter::Animation a = Travel(name, 16, name[0] == 'w' ? 1.5f : 0.75f);
        // The still clip's rotations are dropped so that the channel has exactly one key per
        // frame, the tilted ones added below.
        a.channels[0].rotations.clear();
        for (int f = 0; f < 16; ++f) {
            Quaternion q;
            const Vector3 axis(1, 0, 0);
            // Measured above the root, a foot is at 0.7 times the cosine of the angle. It sinks
            // under 0.6 near frame 7 and under 0.48 just after frame 10; the next clip starts at
            // 0.7 again, which is the lift.
            D3DXQuaternionRotationAxis(&q, &axis, 1.2f * f / 15.0f);   // the feet's height 0.7 down to 0.25
            a.channels[0].rotations.push_back(q);
        }
        clips.push_back(a);
    }
    ASSERT_TRUE(LoadTestAnimationBank("tst_rollgard_feet", clips));
    // Loaded before the unit is made, so that the unit is posed on the skeleton that has feet.
    ASSERT_TRUE(cls->SetProperty(EntityRollgardClass::kPropLoadAnimations, "tst_rollgard_feet"));
    cls->stepLiftHeight = 0.6f;
    R* u = MakeUnit(Vector3(0, 0, 0));
    ASSERT_NE(u, nullptr);
    ASSERT_TRUE(u->IsPosed());
    int touchdowns[3] = {}, lifts = 0;
    uint32_t before = 0;
    for (int i = 0; i < 90; ++i) {
        UnitFrame(u, 1.0f);
        const uint32_t bits = u->GetFootBits();
        // Bits 0 to 2 mark the feet that came down in this frame, so they are summed as they are.
        for (int k = 0; k < 3; ++k) touchdowns[k] += (bits >> k) & 1u;
        // Bit 8 can stay set over several frames, so only its change from 0 to 1 counts as a lift.
        if ((bits & 0x100u) != 0 && (before & 0x100u) == 0) ++lifts;
        before = bits;
    }
    ASSERT_GT(u->GetPosition().z, 3.0f) << "it walked";
    // One of each a step: 90 frames of 15-frame steps, the first lift as it sets off.
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(touchdowns[k], 3) << k;
        EXPECT_LE(touchdowns[k], 7) << k;
    }
    EXPECT_GE(lifts, 3);
    EXPECT_LE(lifts, 7);
}

// A client's unit follows the host's entries: entering the rolling state
// takes the ball's collision model once (a repeated state does not switch
// again) and leaving it the walking model; a timed channel that ran out costs
// one bit and leaves the client's rate; a state past the class's table (15)
// keeps the client's state while the rest of the entry is read in step.
TEST_F(Rollgard, AClientUnitSwitchesItsCollisionModelWithTheRollingStateAndKeepsAStatePastTheTable) {
    R* host = MakeUnit(Vector3(0, 0, 0));
    R* client = MakeUnit(Vector3(8, 0, 0));
    ASSERT_NE(host, nullptr);
    ASSERT_NE(client, nullptr);
    client->StopThreads();   // a mirror: only the host's entries move it
    host->SetMoveCommand(R::kCommandFold);
    ASSERT_TRUE(FramesUntil(host, R::kRoll, 30));
    // Delivering runs no frame. The host has no controller and would unfold in the next frames, so
    // it stays in the rolling state through all the deliveries up to the wait for idle.
    auto deliver = [&] {
        return RoundTrip([&](BitStream& s) { host->WriteNetUpdate(s, nullptr); },
                         [&](BitStream& s) { client->ReadNetUpdate(s, nullptr); });
    };
    ASSERT_TRUE(deliver().aligned);
    EXPECT_EQ(client->GetState(), R::kRoll);
    EXPECT_EQ(client->GetModel(), &cls->GetBallCollision());
    ASSERT_TRUE(deliver().aligned);
    EXPECT_EQ(client->GetModel(), &cls->GetBallCollision());

    // A channel off on the host: one bit; the client's heal ends and keeps its rate.
    client->SetHealOverTime(5.0f, 30.0f);
    // Also the baseline in bits for the comparison with the healing entry; between the two only
    // the host's heal channel changes.
    const NetTrip quiet = deliver();
    ASSERT_TRUE(quiet.aligned);
    EXPECT_EQ(client->GetTimedChannels().At(TimedChannels::kHeal).time, 0.0f);
    EXPECT_EQ(client->GetTimedChannels().At(TimedChannels::kHeal).rate, 30.0f);
    host->SetHealOverTime(5.0f, 30.0f);
    const NetTrip healing = deliver();
    ASSERT_TRUE(healing.aligned);
    EXPECT_EQ(healing.bits - quiet.bits, 32) << "duration and rate, 16 bits each";
    // The duration travels in 16 bits, so it comes back slightly rounded.
    EXPECT_NEAR(client->GetTimedChannels().At(TimedChannels::kHeal).time,
                host->GetTimedChannels().At(TimedChannels::kHeal).time, 0.01f);

    // State 15 at its place: precision 1, controlled 1, matrix 115, velocity, energy 13, modes 2 + 2.
    const int velocityBits = host->GetVelocity() == Vector3(0, 0, 0) ? 1 : 1 + 33 + 18;
    const int stateOffset = 1 + 1 + 115 + velocityBits + 13 + 2 + 2;
    // Health is read after the state, so the new value arriving intact shows that the refused
    // state did not put the reader out of step.
    host->SetHealth(120.0f, false);
    const NetTrip forged = RoundTripPatched([&](BitStream& s) { host->WriteNetUpdate(s, nullptr); },
                                            [&](BitStream& s) { client->ReadNetUpdate(s, nullptr); }, stateOffset, 4,
                                            15);
    EXPECT_TRUE(forged.aligned);
    EXPECT_EQ(client->GetState(), R::kRoll);
    EXPECT_NEAR(client->GetHealth(), 120.0f, 0.2f);

    // With room about it the unit unfolds and stands.
    ASSERT_TRUE(FramesUntil(host, R::kIdle, 90));
    ASSERT_TRUE(deliver().aligned);
    EXPECT_EQ(client->GetState(), R::kIdle);
    EXPECT_EQ(client->GetModel(), &cls->collisionModel);
}

}  // namespace
