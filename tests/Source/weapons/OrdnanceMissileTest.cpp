// Missiles in flight: made by their class from a level chunk, run by the
// scheduler in frames of 1/30 s, homing on a target object whose seats
// carry the incoming-missile warning.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "Source/ai/AiFireServices.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionManager.h"
#include "Source/core/MissionSession.h"
#include "Source/objects/TestControllable.h"
#include "Source/weapons/OrdnanceMissile.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "WeaponTestFixture.h"
#include "base/ThreadScheduler.h"
#include "support/CollisionTestWorld.h"

namespace {

using namespace weapon_test;

// Thirty frames make one second, so the sums below come out as plain per-second rates: a gain of
// 20 per second is 20 after 30 frames.
constexpr float kDt = 1.0f / 30.0f;
constexpr uint32_t kAcceleration = OrdnanceMissileClass::kPropAcceleration;
constexpr uint32_t kLaunchSpeed = OrdnanceMissileClass::kPropLaunchSpeed;
constexpr uint32_t kHomingTime = OrdnanceMissileClass::kPropHomingTime;
constexpr uint32_t kTurnRate = OrdnanceMissileClass::kPropTurnRate;
constexpr uint32_t kSpeed = OrdnanceBulletClass::kPropSpeed;

// A target: a game object with a sphere of its own and one seat.
struct Target {
    // Members are destroyed in reverse order, so the model outlives the object that was given its
    // raw pointer. Keep it declared first.
    std::unique_ptr<CollisionModel> model;
    std::unique_ptr<PlainObject> object;
    TestControllable seat;
    // `solid`: registered as a unit (shots hit it).
    Target(GameObjectClass* cls, const Vector3& p, bool solid = true) : model(collision_test::SphereModel(1.0f)) {
        object = std::make_unique<PlainObject>(cls, EntityDesc());
        object->SetModel(model.get());
        object->SetMatrix(At(p));
        object->CollisionObject::SetCenter(p);
        object->SetBoundRadius(1.0f);
        object->SetGridRadius(1.0f);
        object->SetTeam(2);
        if (solid) {
            // These checks are EXPECT because gtest's ASSERT macros return from the function,
            // which a constructor does not allow.
            EXPECT_TRUE(object->RegisterAsUnit());
        }
        EXPECT_TRUE(object->GetSeatList().InsertTail(&seat.GetSeatLink(), &seat));
    }
    ~Target() {
        // The seat is declared last and so dies before the object. Unlinking it here keeps the
        // object's seat list from holding a link into a destroyed seat; the check covers a seat
        // that is no longer listed.
        if (seat.GetSeatLink().IsListed()) object->GetSeatList().Remove(&seat.GetSeatLink());
    }
    Controllable::IncomingMissile& Warning() { return seat.GetIncomingMissile(); }
};

float AngleBetween(const Vector3& a, const Vector3& b) {
    const float c = D3DXVec3Dot(&a, &b) / (D3DXVec3Length(&a) * D3DXVec3Length(&b));
    // Rounding can push the cosine of two parallel vectors just past 1, where acos gives NaN,
    // hence the clamp. A zero-length vector makes c NaN; fmax then picks -1 and the angle comes
    // out as pi, so a lost heading fails the near-zero checks.
    return std::acos(std::fmin(1.0f, std::fmax(-1.0f, c)));
}

class OrdnanceMissileTest : public WeaponClassTest {
protected:
    void SetUp() override {
        WeaponClassTest::SetUp();
        new OrdnanceMissileClass(HashName("missile"));
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(CreateCollisionManager(Vector3(-512, -64, -512), Vector3(512, 64, 512)));
        // The record is shared between tests, and they check exact call counts (0 and 1), so it
        // must start empty.
        ResetAimErrorRecord();
    }
    void TearDown() override {
        // Missiles go first, while the scheduler and collision manager still exist, and so that
        // the pool can be empty by the time it is looked at. A Target local to a test is already
        // destroyed here, so a missile left flying is deleted after its target.
        DeleteAllOrdnance();
        ClearAllThreadSchedules();
        DestroyCollisionManager();
        // The pool is released only when nothing in it is in use; a missing pool is skipped.
        if (MemoryPool* p = MemoryPool::Find("Ordnance"); p != nullptr && p->GetInUse() == 0) p->Release();
        WeaponClassTest::TearDown();
    }
    // Reads a class derived from "missile" and looks it up by the hash of its name. A test that
    // needs several classes gives each its own name, so that the lookup finds the one just read.
    OrdnanceMissileClass* Missiles(Props props, const char* name = "tst_missile") {
        EXPECT_TRUE(ReadClass("ordc", "missile", name, props));
        return static_cast<OrdnanceMissileClass*>(FindOrdnanceClass(HashName(name)));
    }
    static OrdnanceDesc Shot(const Vector3& from, const Vector3& dir, GameObject* target = nullptr,
                             GameObject* owner = nullptr) {
        OrdnanceDesc d;
        d.position = from;
        d.direction = dir;
        d.owner = owner;
        d.damageOwner = DamageOwner(nullptr, owner, 1, nullptr, nullptr);
        d.target = target;
        return d;
    }
    OrdnanceMissile* Launch(OrdnanceMissileClass* c, const OrdnanceDesc& d) {
        // A null result stays null through the cast, so the callers' ASSERT_NE still catches a
        // failed launch.
        return static_cast<OrdnanceMissile*>(c->CreateOrdnance(d));
    }
    static void Frame(float dt = kDt) { RunThreadSchedules(false, false, dt); }
};

TEST_F(OrdnanceMissileTest, KeysAndDefaultsAndAClassNeedsNoLead) {
    OrdnanceMissileClass* plain = Missiles({});
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->speed, 35.0f);
    EXPECT_FLOAT_EQ(plain->lifetime, 3.0f);
    EXPECT_EQ(plain->precomputeWorldHit, 0);
    // The reported speed is not the flying speed of 35. A lead worked out as distance over speed
    // shrinks to almost nothing: 300 units take a millionth of a second.
    EXPECT_FLOAT_EQ(plain->GetSpeed(), 300000000.0f);
    EXPECT_FLOAT_EQ(plain->acceleration, 10000.0f);
    // The launch-speed key sets the acceleration too; a later acceleration key its own.
    OrdnanceMissileClass* launch = Missiles({{kLaunchSpeed, "5"}}, "tst_launch");
    EXPECT_FLOAT_EQ(launch->launchSpeed, 5.0f);
    EXPECT_FLOAT_EQ(launch->acceleration, 5.0f);
    // The order of the keys matters: the launch speed first puts 5 into both fields, then the
    // acceleration key replaces its own with 20.
    OrdnanceMissileClass* both = Missiles({{kLaunchSpeed, "5"}, {kAcceleration, "20"}}, "tst_both");
    EXPECT_FLOAT_EQ(both->launchSpeed, 5.0f);
    EXPECT_FLOAT_EQ(both->acceleration, 20.0f);
    // The homing time is kept as its rate; no number changes nothing; 0 s is at once.
    OrdnanceMissileClass* ramp = Missiles({{kHomingTime, "0.5"}, {kHomingTime, "soon"}}, "tst_ramp");
    // 1 / 0.5 s gives a rate of 2 per second, and the unreadable second value leaves it standing.
    EXPECT_FLOAT_EQ(ramp->homingRampRate, 2.0f);
    OrdnanceMissileClass* snap = Missiles({{kHomingTime, "0"}}, "tst_snap");
    EXPECT_TRUE(std::isinf(snap->homingRampRate));
    // A clone copies the missile's fields.
    OrdnanceMissileClass* child = Missiles({}, "tst_child");
    // No keys are given, so the 20 can only come from the parent; the default would be 10000.
    EXPECT_TRUE(ReadClass("ordc", "tst_both", "tst_both_child", Props{}));
    auto* copy = static_cast<OrdnanceMissileClass*>(FindOrdnanceClass(HashName("tst_both_child")));
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->acceleration, 20.0f);
    EXPECT_NE(child, nullptr);
}

TEST_F(OrdnanceMissileTest, FullSpeedByDefaultElseFromLaunchSpeedGainingItsAccelerationUpToTheTop) {
    OrdnanceMissileClass* fast = Missiles({});
    OrdnanceMissile* m = Launch(fast, Shot(Vector3(0, 0, 0), Vector3(1, 0, 0)));
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->GetCurrentSpeed(), 35.0f);
    EXPECT_NEAR(D3DXVec3Length(m->GetVelocity()), 35.0f, 1e-4f);
    DeleteAllOrdnance();

    OrdnanceMissileClass* slow = Missiles({{kAcceleration, "20"}}, "tst_slow");
    m = Launch(slow, Shot(Vector3(0, 0, 0), Vector3(1, 0, 0)));
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->GetCurrentSpeed(), 0.1f);
    for (int i = 0; i < 30; ++i) Frame();
    // Each frame adds 20 / 30, so 30 frames add 20 to the starting 0.1.
    EXPECT_NEAR(m->GetCurrentSpeed(), 20.1f, 1e-3f);
    for (int i = 0; i < 30; ++i) Frame();
    // Unchecked, 60 frames would reach 40.1. The two seconds flown also stay inside the default
    // lifetime of 3 s, so the missile still exists here.
    EXPECT_FLOAT_EQ(m->GetCurrentSpeed(), 35.0f);   // held at the top speed
    EXPECT_NEAR(m->GetPosition()->y, 0.0f, 1e-5f);
}

TEST_F(OrdnanceMissileTest, HomingBuildsUpOverTheRampAndTurnsAtMostTheTurnRate) {
    // At speed 10 the 31 frames cover about 10 units, well short of the target 40 away, so no hit
    // ends the flight early.
    OrdnanceMissileClass* c = Missiles({{kSpeed, "10"}, {kTurnRate, "1.0"}, {HashName("LifeSpan"), "10"}});
    Target t(cls.get(), Vector3(0, 0, 40));
    OrdnanceMissile* m = Launch(c, Shot(Vector3(0, 0, 0), Vector3(1, 0, 0), t.object.get()));
    ASSERT_NE(m, nullptr);
    // The first frame flies as good as straight: homing has only begun.
    Frame();
    // Homing is at most 1/30 after one frame, and it scales the turn: 1.0 * 1/30 * 1/30 is about
    // 0.0011 rad.
    EXPECT_LE(AngleBetween(m->GetHeading(), Vector3(1, 0, 0)), 1.0f * kDt * kDt + 1e-5f);
    EXPECT_NEAR(m->GetHoming(), kDt, 1e-5f);
    for (int i = 1; i < 30; ++i) Frame();
    EXPECT_NEAR(m->GetHoming(), 1.0f, 1e-5f);
    // Full turning: one frame turns it by the turn rate times the frame.
    const Vector3 before = m->GetHeading();
    Frame();
    // The ramp has turned the missile only about 0.52 rad of the more than 1.5 it needs, so this
    // frame uses the whole step of 1/30 rad rather than stopping on the target.
    EXPECT_NEAR(AngleBetween(before, m->GetHeading()), 1.0f * kDt, 1e-4f);
    // It turns toward the target (+z) and keeps its speed's direction with the heading.
    EXPECT_GT(m->GetHeading().z, before.z);
    Vector3 v = *m->GetVelocity();
    EXPECT_NEAR(AngleBetween(v, m->GetHeading()), 0.0f, 1e-3f);
    EXPECT_EQ(GetAimErrorRecord().calls, 0u);   // no AI gunner
}

TEST_F(OrdnanceMissileTest, NoRampHomesFullyAtOnceAndAnAimPointAtTheMissileKeepsTheHeading) {
    OrdnanceMissileClass* c = Missiles({{kHomingTime, "0"}, {kSpeed, "0.001"}, {HashName("LifeSpan"), "10"}});
    // The target's centre is where the missile starts: no direction to it (and nothing to hit).
    Target t(cls.get(), Vector3(0, 0, 0), false);
    OrdnanceMissile* m = Launch(c, Shot(Vector3(0, 0, 0), Vector3(0, 0, 1), t.object.get()));
    ASSERT_NE(m, nullptr);
    // A zero-length frame is the hard case for an infinite rate, since infinity times zero is NaN;
    // homing must still come out as 1. The missile has not moved either, so the aim point lies
    // exactly on it.
    Frame(0.0f);
    EXPECT_FLOAT_EQ(m->GetHoming(), 1.0f);
    Frame();
    const Vector3 h = m->GetHeading();
    EXPECT_TRUE(std::isfinite(h.x) && std::isfinite(h.y) && std::isfinite(h.z));
    EXPECT_NEAR(AngleBetween(h, Vector3(0, 0, 1)), 0.0f, 1e-3f);
}

TEST_F(OrdnanceMissileTest, SeatsKeepTheNearerOfTwoMissilesAndAreClearedWhenOneGoes) {
    OrdnanceMissileClass* c = Missiles({{kSpeed, "1"}, {HashName("LifeSpan"), "10"}});
    Target t(cls.get(), Vector3(0, 0, 50));
    OrdnanceMissile* far = Launch(c, Shot(Vector3(0, 0, 0), Vector3(0, 0, 1), t.object.get()));
    ASSERT_NE(far, nullptr);
    // No frame has run yet: the launch itself already writes the warning, with the distance 50 -
    // 0.
    EXPECT_FLOAT_EQ(t.Warning().state, 2.0f);
    EXPECT_EQ(t.Warning().nearestMissile.Get(), far);
    EXPECT_NEAR(t.Warning().nearestDistance, 50.0f, 1e-3f);
    OrdnanceMissile* near = Launch(c, Shot(Vector3(0, 0, 30), Vector3(0, 0, 1), t.object.get()));
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(t.Warning().nearestMissile.Get(), near);
    // 50 - 30 = 20, nearer than the first missile's 50, so the second takes over the seat at
    // launch.
    EXPECT_NEAR(t.Warning().nearestDistance, 20.0f, 1e-3f);
    for (int i = 0; i < 5; ++i) Frame();
    // The far one's updates never take the seat from the nearer one.
    EXPECT_EQ(t.Warning().nearestMissile.Get(), near);
    // Five frames at speed 1 bring it to about 19.83, while the far one is still near 49.83.
    EXPECT_LT(t.Warning().nearestDistance, 20.0f);
    EXPECT_NEAR(t.Warning().time, GetMissionTime(), 1e-5f);
    // A missile that goes clears the standing warning; the nearest stays named.
    far->Destroy();
    EXPECT_FLOAT_EQ(t.Warning().state, 0.0f);
    EXPECT_EQ(t.Warning().nearestDistance, FLT_MAX);
    EXPECT_EQ(t.Warning().nearestMissile.Get(), near);
}

TEST_F(OrdnanceMissileTest, ATargetDeletedInFlightLeavesTheMissileFlyingStraightWithoutWarnings) {
    OrdnanceMissileClass* c = Missiles({{kSpeed, "10"}, {kHomingTime, "0"}, {HashName("LifeSpan"), "10"}});
    // Held by pointer so it can be destroyed in mid-flight. It stands off the launch line, which
    // gives the homing something to turn toward.
    auto t = std::make_unique<Target>(cls.get(), Vector3(10, 0, 40));
    OrdnanceMissile* m = Launch(c, Shot(Vector3(0, 0, 0), Vector3(0, 0, 1), t->object.get()));
    ASSERT_NE(m, nullptr);
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(t->Warning().state, 2.0f);
    // Gone with its seat: the missile must neither steer by it nor write to the seat.
    t.reset();
    EXPECT_EQ(m->GetTarget(), nullptr);
    const Vector3 heading = m->GetHeading();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(AngleBetween(heading, m->GetHeading()), 0.0f, 1e-6f);
    // Removal clears the warning on a target's seats, so it must also work when the target and its
    // seat are gone.
    m->Destroy();
}

TEST_F(OrdnanceMissileTest, AnAIGunnersMissileAimsWithTheGunnersAimError) {
    OrdnanceMissileClass* c = Missiles({{kSpeed, "10"}, {HashName("LifeSpan"), "10"}});
    Target t(cls.get(), Vector3(0, 0, 40));
    PlainObject gunnerBody(cls.get(), EntityDesc());
    TestControllable gunner;
    // The shot names only the body as owner, so the missile can reach the gunner only through it.
    // Body and gunner are therefore linked both ways.
    gunner.entity = &gunnerBody;
    gunner.SetController(new UnitController(&gunner), true);
    gunnerBody.SetControllable(&gunner);
    OrdnanceMissile* m = Launch(c, Shot(Vector3(0, 0, 0), Vector3(0, 0, 1), t.object.get(), &gunnerBody));
    ASSERT_NE(m, nullptr);
    Frame();
    // Launch and one frame together ask for the aim error exactly once.
    EXPECT_EQ(GetAimErrorRecord().calls, 1u);
    EXPECT_EQ(GetAimErrorRecord().lastAimer, &gunner);
    EXPECT_EQ(GetAimErrorRecord().lastTarget, t.object.get());
    // The missile goes while its owner and target still live, then the links are undone by hand,
    // because the gunner is destroyed before the body that points to it.
    DeleteAllOrdnance();
    gunnerBody.SetControllable(nullptr);
    gunner.ClearController();
}

}  // namespace
