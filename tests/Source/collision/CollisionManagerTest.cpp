/*
 * Drives the collision manager through whole frames and reads the outcome back from the objects.
 * The usual path is to build a model, place objects on it, register them in a class, give one a
 * new position with MoveTo, call Run, and then compare positions, contact counts and flags. A
 * frame pushes overlapping units apart and sweeps moved ones in sub-steps from their previous
 * position to the new one, against other objects and the terrain. Other tests cover registration,
 * removal in the middle of a sweep, ordnance, the object walk and a second manager. The current
 * manager is global, so a test that destroys it creates another before it ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CollisionWorldHelpers.h"
#include "Source/ai/TeamUnitServices.h"
#include "Source/collision/TreeGrid.h"
#include "Source/control/CameraManager.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Trackable.h"
#include "Source/weapons/Ordnance.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/TerrainFixture.h"
#include "base/NameHash.h"
#include "base/ScratchStack.h"

using namespace collision_test;

namespace {

class CollisionManagerTest : public CollisionWorld {};

// The centres are 1.5 apart and the radii add up to 2, so the depth is 0.5. Equal masses share it,
// 0.25 each, which takes the units from -0.75 and 0.75 to -1 and 1.
TEST_F(CollisionManagerTest, OverlappingUnitsOfEqualMassArePushedApartOnce) {
    auto model = SphereModel(1.0f);
    Placed a(model.get(), Vector3(-0.75f, 0, 0), 1.0f);
    Placed b(model.get(), Vector3(0.75f, 0, 0), 1.0f);
    ASSERT_TRUE(a.RegisterAsUnit());
    ASSERT_TRUE(b.RegisterAsUnit());

    Manager().Run(0.03f);

    EXPECT_NEAR(Distance(a.GetPosition(), b.GetPosition()), 2.0f, 1e-3f);
    EXPECT_NEAR(a.GetPosition().x, -1.0f, 1e-3f);
    EXPECT_NEAR(b.GetPosition().x, 1.0f, 1e-3f);
    // One pair test per frame: each side told once.
    EXPECT_EQ(a.contacts, 1);
    EXPECT_EQ(b.contacts, 1);
    EXPECT_NEAR(a.lastDepth, 0.5f, 1e-4f);
    // Each side gets the normal that points away from the other, the direction in which it is
    // pushed itself. The two are opposite.
    EXPECT_NEAR(a.lastNormal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(b.lastNormal.x, 1.0f, 1e-4f);
}

TEST_F(CollisionManagerTest, FarUnitsAreNotSeparatedInSinglePlayer) {
    auto model = SphereModel(1.0f);
    Placed a(model.get(), Vector3(200.0f, 0, 0), 1.0f);
    Placed b(model.get(), Vector3(201.5f, 0, 0), 1.0f);
    ASSERT_TRUE(a.RegisterAsUnit());
    ASSERT_TRUE(b.RegisterAsUnit());
    Manager().Run(0.03f);
    EXPECT_EQ(a.contacts + b.contacts, 0);
    // Nothing but the distance limit changes between the two runs, so the first frame skipped the
    // pair for being far off and not for want of an overlap.
    SetMaxCollisionDistance(300.0f);
    Manager().Run(0.03f);
    EXPECT_NEAR(Distance(a.GetPosition(), b.GetPosition()), 2.0f, 1e-3f);
}

// A view of the camera manager that follows a game object.
struct Follow : Trackable {
    // Null until a test sets it; both overloads hand out the same object, which the view does not
    // own.
    GameObject* entity = nullptr;
    GameObject* GetEntity() override { return entity; }
    const GameObject* GetEntity() const override { return entity; }
};

TEST_F(CollisionManagerTest, TheNearTestTakesTheViewsOfTheCameraManager) {
    // Takes away the view positions given directly, which would otherwise count beside the cameras
    // and blur what the camera manager adds.
    SetCollisionViewPositions(nullptr, 0);   // nothing but the mission's cameras
    auto model = SphereModel(1.0f);
    Placed a(model.get(), Vector3(200.0f, 0, 0), 1.0f);
    Placed b(model.get(), Vector3(201.5f, 0, 0), 1.0f);
    ASSERT_TRUE(a.RegisterAsUnit());
    ASSERT_TRUE(b.RegisterAsUnit());
    ASSERT_NE(CreateCameraManager(1), nullptr);
    Manager().Run(0.03f);   // a view without a place: nothing is near
    EXPECT_EQ(a.contacts + b.contacts, 0);

    GameObject watched;
    Matrix4 at;
    // The watched object stands at x = 199, so the pair at 200 and 201.5 is within a few metres of
    // the view and gets its test without any change to the distance limit.
    D3DXMatrixTranslation(&at, 199.0f, 0.0f, 0.0f);
    watched.SetMatrix(at);
    Follow view;
    view.entity = &watched;
    GetCameraManager()->SetViewTarget(&view, 0);
    Manager().Run(0.03f);
    EXPECT_NEAR(Distance(a.GetPosition(), b.GetPosition()), 2.0f, 1e-3f);
    EXPECT_EQ(a.contacts, 1);
    // The camera manager was handed the address of a local view, so it has to go before the view
    // and the watched object do at the end of the test.
    DestroyCameraManager();
}

// Unit swept from the origin towards (10, 0, 4) into a box whose face is at x = 4.
struct SweepWorld {
    // The unit has radius 0.5. The box has half sizes 1, 1 and 10, so placed at x = 5 its near
    // face is at x = 4, and its bound radius is the square root of 102, rounded up to 10.1.
    std::unique_ptr<CollisionModel> unitModel = SphereModel(0.5f);
    std::unique_ptr<CollisionModel> boxModel = BoxModel(Vector3(1, 1, 10));
};

TEST_F(CollisionManagerTest, SweptUnitStopsAtTheFaceAndSlidesAlongIt) {
    SweepWorld w;
    Placed wall(w.boxModel.get(), Vector3(5, 0, 0), 10.1f);
    Placed unit(w.unitModel.get(), Vector3(0, 0, 0), 0.5f);
    ASSERT_TRUE(wall.RegisterAsStatic());
    ASSERT_TRUE(unit.RegisterAsUnit());
    // MoveTo changes the position but leaves the previous one at the origin; the manager sweeps
    // the distance between the two.
    unit.MoveTo(Vector3(10, 0, 4));

    Manager().Run(0.03f);

    // The centre stops one radius short of the face: 4 - 0.5 = 3.5. The contact takes away the
    // motion into the wall and leaves the motion along z.
    EXPECT_NEAR(unit.GetPosition().x, 3.5f, 0.02f);   // resting on the face
    EXPECT_NEAR(unit.GetPosition().z, 4.0f, 0.02f);   // slid the whole way along it
    EXPECT_GT(unit.contacts, 0);
    EXPECT_NEAR(unit.lastNormal.x, -1.0f, 1e-3f);
    EXPECT_NE(unit.GetFlags() & CollisionObject::kFlagSweepNext, 0);
    EXPECT_EQ(unit.GetRecentContact(0), &wall);
    // The previous position has caught up, so the next frame does not sweep the same move again.
    EXPECT_EQ(unit.GetPreviousPosition(), unit.GetPosition());
}

// A manager without a grid finds the same pairs by walking its class lists.
TEST_F(CollisionManagerTest, WithoutAGridBothPassesWalkTheClassLists) {
    DestroyCollisionManager();
    // The last argument leaves the grid out, as the next check confirms. Candidates then have to
    // come from the lists of each class.
    ASSERT_TRUE(CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024), false));
    ASSERT_EQ(Manager().GetGrid(), nullptr);
    auto model = SphereModel(1.0f);
    Placed a(model.get(), Vector3(-0.75f, 0, 0), 1.0f);
    Placed b(model.get(), Vector3(0.75f, 0, 0), 1.0f);
    ASSERT_TRUE(a.RegisterAsUnit());
    ASSERT_TRUE(b.RegisterAsUnit());
    SweepWorld w;
    // The sweep is set up 20 m along z from the overlapping pair. The wall covers z from 10 to 30,
    // so the two scenes share a frame without touching each other.
    Placed wall(w.boxModel.get(), Vector3(5, 0, 20), 10.1f);
    Placed unit(w.unitModel.get(), Vector3(0, 0, 20), 0.5f);
    ASSERT_TRUE(wall.RegisterAsStatic());
    ASSERT_TRUE(unit.RegisterAsUnit());
    unit.MoveTo(Vector3(10, 0, 24));

    Manager().Run(0.03f);

    EXPECT_NEAR(Distance(a.GetPosition(), b.GetPosition()), 2.0f, 1e-3f);
    EXPECT_EQ(a.contacts, 1);
    EXPECT_EQ(b.contacts, 1);
    EXPECT_NEAR(unit.GetPosition().x, 3.5f, 0.02f);
    EXPECT_NEAR(unit.GetPosition().z, 24.0f, 0.02f);
    EXPECT_EQ(unit.GetRecentContact(0), &wall);
}

// A unit whose response to the first contact unregisters or deletes objects.
class Remover : public Placed {
public:
    using Placed::Placed;
    // The self-deleting mode needs an object made with new. After the run its pointer is dead and
    // may not be used or deleted by the test.
    enum Mode { kUnregisterSelf, kDeleteSelf, kDeleteOther };
    Mode mode = kUnregisterSelf;
    CollisionObject* victim = nullptr;
    // In the two modes that remove the unit itself, it returns at once and touches no member
    // afterwards, since after delete this there is none left. The third mode clears victim after
    // deleting it, so a further contact deletes null, which does nothing, and then responds as an
    // ordinary object.
    bool OnCollision(CollisionContact& c, CollisionObject* other, ContactPlanes* planes) override {
        switch (mode) {
        case kUnregisterSelf: Unregister(); return true;
        case kDeleteSelf: delete this; return true;
        case kDeleteOther:
            delete victim;
            victim = nullptr;
            return Placed::OnCollision(c, other, planes);
        }
        return false;
    }
};

TEST_F(CollisionManagerTest, ResponseThatRemovesObjectsEndsTheSweepSafely) {
    for (Remover::Mode mode : {Remover::kUnregisterSelf, Remover::kDeleteSelf, Remover::kDeleteOther}) {
        SCOPED_TRACE(static_cast<int>(mode));
        SweepWorld w;
        Placed wall(w.boxModel.get(), Vector3(5, 0, 0), 10.1f);
        auto box = BoxModel(Vector3(1, 1, 1));
        // It spans z from -5 to -3 while the unit travels along z = 0 with radius 0.5, so they do
        // not meet. It is there as a candidate that may vanish while the sweep is still using its
        // candidates.
        auto* second = new Placed(box.get(), Vector3(6, 0, -4), 1.8f);   // a candidate off the path
        auto* unit = new Remover(w.unitModel.get(), Vector3(0, 0, 0), 0.5f);
        unit->mode = mode;
        unit->victim = second;
        ASSERT_TRUE(wall.RegisterAsStatic());
        ASSERT_TRUE(second->RegisterAsStatic());
        ASSERT_TRUE(unit->RegisterAsUnit());
        // Registered after the remover, so the walk over the unit list has to find its way on from
        // an entry that has just been removed.
        Placed later(w.unitModel.get(), Vector3(-50, 0, 0), 0.5f);   // after the remover in the list
        ASSERT_TRUE(later.RegisterAsUnit());
        unit->MoveTo(Vector3(10, 0, 0));
        // A sweep that is cut short must still give back its scratch memory, so the top has to be
        // the same after the frame.
        const uint32_t top = ScratchStack::GetTop();

        Manager().Run(0.03f);

        EXPECT_EQ(ScratchStack::GetTop(), top);
        // The unit called later is in the list in each mode. The remover is still beside it in the
        // mode that deletes the other object, which makes two.
        EXPECT_EQ(Manager().GetList(COLLISION_CLASS_UNIT)->Count(), mode == Remover::kDeleteOther ? 2u : 1u);
        if (mode == Remover::kUnregisterSelf) {
            EXPECT_FALSE(unit->IsRegistered());
            EXPECT_FALSE(unit->IsInGrid());
            delete unit;
        } else if (mode == Remover::kDeleteOther) {
            EXPECT_EQ(Manager().GetList(COLLISION_CLASS_STATIC)->Count(), 1u);
            // Losing a candidate does not end the unit's own sweep: it still goes on to the wall
            // and stops at 4 - 0.5.
            EXPECT_NEAR(unit->GetPosition().x, 3.5f, 0.02f);
            delete unit;
        } else {
            delete second;
        }
        // Reached with second still alive just in the unregister mode. The self-deleting mode has
        // freed it in the branch above, and the remaining mode freed it during the frame.
        if (mode != Remover::kDeleteOther && mode != Remover::kDeleteSelf) delete second;
        Manager().Run(0.03f);   // the world stays consistent
    }
}

// Counts the terrain tests; reports a contact on every call.
class CountingTerrain : public EntityTerrain {
public:
    int calls = 0;
    bool CollideObject(CollisionObject*, ContactPlanes*) override {
        ++calls;
        return false;
    }
};

TEST_F(CollisionManagerTest, TerrainTestRunsPerSubStepAndOnlyWithATerrain) {
    auto model = SphereModel(0.5f);
    Placed unit(model.get(), Vector3(0, 0, 0), 0.5f);
    ASSERT_TRUE(unit.RegisterAsUnit());
    unit.MoveTo(Vector3(2, 0, 0));
    Manager().Run(0.03f);   // no terrain: sweeps without one
    EXPECT_NEAR(unit.GetPosition().x, 2.0f, 1e-3f);
    {
        // A terrain makes itself the manager's terrain when constructed and withdraws when
        // destroyed. The inner scope sets how long the manager has one, and the check after it
        // expects null again.
        CountingTerrain terrain;
        EXPECT_EQ(Manager().GetTerrain(), &terrain);
        unit.MoveTo(Vector3(4, 0, 0));
        Manager().Run(0.03f);
        EXPECT_EQ(terrain.calls, 5);   // int(2 / 0.5 + 1)
    }
    EXPECT_EQ(Manager().GetTerrain(), nullptr);
    unit.MoveTo(Vector3(6, 0, 0));
    Manager().Run(0.03f);
    EXPECT_NEAR(unit.GetPosition().x, 6.0f, 1e-3f);
}

// The sub-step count is the distance over the radius plus one, which has no bound at radius 0. The
// manager caps it, counts the clamp, and still carries the object the full 50 m in the steps it
// has.
TEST_F(CollisionManagerTest, SubStepsOfAZeroRadiusObjectAreBounded) {
    auto model = SphereModel(0.0f);
    Placed dot(model.get(), Vector3(0, 0, 0), 0.0f);
    ASSERT_TRUE(dot.RegisterAsUnit());
    dot.MoveTo(Vector3(50, 0, 0));
    Manager().Run(0.03f);
    EXPECT_EQ(dot.setPositionCalls, CollisionManager::kMaxSubSteps);
    EXPECT_EQ(Manager().GetSubStepClampCount(), 1u);
    EXPECT_NEAR(dot.GetPosition().x, 50.0f, 0.01f);
}

TEST_F(CollisionManagerTest, SubStepCountAndJumpRule) {
    auto model = SphereModel(0.5f);
    struct Case {
        float move;
        int steps;
    } cases[] = {{0.4f, 1}, {0.5f, 2}, {100.5f, 0}, {0.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        Placed unit(model.get(), Vector3(0, 0, 0), 0.5f);
        ASSERT_TRUE(unit.RegisterAsUnit());
        unit.MoveTo(Vector3(c.move, 0, 0));
        Manager().Run(0.03f);
        EXPECT_EQ(unit.setPositionCalls, c.steps);
        EXPECT_EQ(unit.GetPreviousPosition().x, unit.GetPosition().x);
        unit.Unregister();
    }
}

// 100 static neighbours of 64 bodies each need 51,200 bytes of far masks.
TEST_F(CollisionManagerTest, FarMaskTableLargerThanTheScratchBufferSpills) {
    auto unitModel = SphereModel(0.5f);
    CollisionModel many;
    for (int i = 0; i < 64; ++i) {
        CollisionPrimitive p;
        p.SetSphere(0.05f);
        // The bodies form a column 6.3 high at steps of 0.1. With 100 objects on this model that
        // is 6,400 bodies at 8 bytes of mask each.
        many.AddBody(new CollisionBodyPrimitive(i, At(Vector3(0, 0.1f * i, 0)), 0, p));
    }
    std::vector<std::unique_ptr<Placed>> statics;
    for (int i = 0; i < 100; ++i) {
        // The bound radius of 8 makes each one a candidate, yet none is touched: the bodies lie at
        // z = 1, and the unit's 0.5 and their 0.05 add up to 0.55.
        statics.push_back(std::make_unique<Placed>(&many, Vector3(2.0f + 0.01f * i, -2.0f, 1.0f), 8.0f));
        ASSERT_TRUE(statics.back()->RegisterAsStatic());
    }
    auto wallModel = BoxModel(Vector3(1, 1, 1));
    // The box begins at x = 4 and the unit ends at x = 3, reaching 3.5. Leaving the wall out of
    // the full candidate table therefore cannot change the result.
    Placed wall(wallModel.get(), Vector3(5, 0, 0), 1.8f);
    ASSERT_TRUE(wall.RegisterAsStatic());   // beyond the candidate limit of 100
    Placed unit(unitModel.get(), Vector3(0, 0, 0), 0.5f);
    ASSERT_TRUE(unit.RegisterAsUnit());
    unit.MoveTo(Vector3(3, 0, 0));
    const uint32_t top = ScratchStack::GetTop();

    Manager().Run(0.03f);

    EXPECT_EQ(Manager().GetFarMaskSpillCount(), 1u);
    // The table that did not fit went elsewhere, and whatever scratch memory was used has been
    // given back.
    EXPECT_EQ(ScratchStack::GetTop(), top);
    EXPECT_NEAR(unit.GetPosition().x, 3.0f, 1e-3f);
    EXPECT_EQ(unit.contacts, 0);
}

// An object is in one class list at a time: a second registration is refused and changes nothing
// until Unregister has run.
TEST_F(CollisionManagerTest, RegistrationRules) {
    auto model = SphereModel(1.0f);
    Placed a(model.get(), Vector3(3, 0, 4), 1.0f);
    EXPECT_FALSE(a.IsRegistered());
    ASSERT_TRUE(a.RegisterAsUnit());
    EXPECT_EQ(a.GetCollisionClass(), COLLISION_CLASS_UNIT);
    EXPECT_TRUE(a.IsInGrid());
    // Registering sets the previous position to the present one, so the first frame does not sweep
    // the object in from somewhere else.
    EXPECT_EQ(a.GetPreviousPosition(), Vector3(3, 0, 4));
    EXPECT_FALSE(a.RegisterAsStatic());   // already in a list
    EXPECT_EQ(a.GetCollisionClass(), COLLISION_CLASS_UNIT);
    ASSERT_TRUE(a.Unregister());
    EXPECT_FALSE(a.IsInGrid());
    ASSERT_TRUE(a.RegisterAsStatic());
    EXPECT_EQ(a.GetCollisionClass(), COLLISION_CLASS_STATIC);

    // In the grid the slot holds the sphere: SetCenter writes both copies.
    a.SetCenter(Vector3(7, 0, 7));
    EXPECT_EQ(a.GetBoundCenter(), Vector3(7, 0, 7));
    EXPECT_EQ(Manager().GetList(COLLISION_CLASS_STATIC)->Count(), 1u);

    // A detached item leaves its list but stays in the grid.
    Placed item(model.get(), Vector3(0, 0, 0), 1.0f);
    ASSERT_TRUE(item.RegisterAsItem());
    ASSERT_TRUE(item.DetachFromItemList());
    EXPECT_FALSE(item.IsRegistered());
    EXPECT_TRUE(item.IsInGrid());
    // Unregister still succeeds for an object that is in no list, because the grid entry left by
    // the detach has to be taken out.
    EXPECT_TRUE(item.Unregister());
    EXPECT_FALSE(item.IsInGrid());
}

// Without a manager each of these calls answers false and does nothing, including a second
// destroy. With one in place, creating another is refused.
TEST_F(CollisionManagerTest, NoManagerMeansNoRegistration) {
    DestroyCollisionManager();
    auto model = SphereModel(1.0f);
    Placed a(model.get(), Vector3(), 1.0f);
    EXPECT_FALSE(a.RegisterAsUnit());
    EXPECT_FALSE(a.Unregister());
    EXPECT_FALSE(SetCollisionTerrain(nullptr));
    EXPECT_FALSE(DestroyCollisionManager());
    ASSERT_TRUE(CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024)));
    EXPECT_FALSE(CreateCollisionManager(Vector3(-1, 0, -1), Vector3(1, 0, 1)));
}

TEST_F(CollisionManagerTest, ObjectsOutliveTheirManagerSafely) {
    auto model = SphereModel(1.0f);
    Placed a(model.get(), Vector3(), 1.0f);
    ASSERT_TRUE(a.RegisterAsUnit());
    DestroyCollisionManager();
    // Destroying the manager has to detach the objects still registered in it. Otherwise a later
    // Unregister would reach into lists and a grid that no longer exist.
    EXPECT_FALSE(a.IsRegistered());
    EXPECT_FALSE(a.IsInGrid());
    EXPECT_FALSE(a.Unregister());
    ASSERT_TRUE(CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024)));
}

TEST_F(CollisionManagerTest, TwoPhasesTestFarObjectsOnAlternateFrames) {
    ASSERT_TRUE(LoadFlatTerrain(-50.0f));
    auto sphere = SphereModel(0.5f);
    auto box = BoxModel(Vector3(1, 1, 1));
    // Far from the view; each creeps into its own box by less than a step.
    std::vector<std::unique_ptr<Placed>> units, boxes;
    for (int i = 0; i < 2; ++i) {
        const float z = 300.0f + 10.0f * i;
        // The box's near face is at 300.4 and the sphere reaches 300.5, an overlap of 0.1 from the
        // start. The two pairs stand 10 m apart in z, so neither affects the other.
        boxes.push_back(std::make_unique<Placed>(box.get(), Vector3(301.4f, 0, z), 1.8f));
        units.push_back(std::make_unique<Placed>(sphere.get(), Vector3(300, 0, z), 0.5f));
        ASSERT_TRUE(boxes.back()->RegisterAsStatic());
        ASSERT_TRUE(units.back()->RegisterAsUnit());
        units.back()->SetFlags(0);
    }
    // The phase flips with each frame and picks which half of the far units is tested, so a far
    // contact can be noticed one frame late.
    Manager().Run(0.03f);   // phase 1: the second unit of the list is due
    EXPECT_EQ(Manager().GetPhase(), 1);
    EXPECT_EQ(units[0]->contacts, 0);
    EXPECT_GT(units[1]->contacts, 0);
    Manager().Run(0.03f);   // phase 0: the first
    EXPECT_GT(units[0]->contacts, 0);
    UnloadTerrainData();
}

// Lives for a given number of collision steps. The counter belongs to the test and is reached by
// pointer, because the object itself is gone by the time the count is read.
class CountingOrdnance : public Ordnance {
public:
    explicit CountingOrdnance(int* steps, int life) : steps_(steps), life_(life) {}
    // On the general heap, not the "Ordnance" pool.
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* memory) { ::operator delete(memory); }
    bool Run(float) override { return true; }
    bool CollideStep() override {
        ++*steps_;
        // True keeps the ordnance going and false ends it: a life of 1 ends on its first step, a
        // life of 2 on its second.
        return --life_ > 0;
    }

private:
    int* steps_;
    int life_;
};

TEST_F(CollisionManagerTest, OrdnanceUpdaterStepsAndDestroysFinishedOrdnance) {
    int steps = 0;
    // The updater destroys ordnance that has finished, so the test deletes neither object and
    // leaves both pointers alone after the runs.
    auto* a = new CountingOrdnance(&steps, 1);
    auto* b = new CountingOrdnance(&steps, 2);
    ASSERT_TRUE(CollisionAddOrdnance(a));
    // The same ordnance is refused a second time; in the list twice it would be stepped twice a
    // frame and still be there after its destruction.
    EXPECT_FALSE(CollisionAddOrdnance(a));
    ASSERT_TRUE(CollisionAddOrdnance(b));
    Manager().GetOrdnanceUpdater().Run(0.03f);
    // One step each: a goes from 1 to 0 and ends, b goes from 2 to 1 and stays for the second run.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Manager().GetOrdnanceCount(), 1u);   // a destroyed itself
    Manager().GetOrdnanceUpdater().Run(0.03f);
    EXPECT_EQ(Manager().GetOrdnanceCount(), 0u);
}

TEST_F(CollisionManagerTest, ObjectWalkGivesStaticThenVehicleThenAsteroidObjects) {
    auto model = SphereModel(1.0f);
    Placed s(model.get(), Vector3(), 1), v(model.get(), Vector3(), 1), r(model.get(), Vector3(), 1),
        u(model.get(), Vector3(), 1);
    // Registered in the reverse of the expected order, so the walk's order is seen to come from
    // the classes and not from the time of registration. The unit is there to show that units are
    // left out.
    ASSERT_TRUE(r.RegisterAsAsteroid());
    ASSERT_TRUE(v.RegisterAsVehicle());
    ASSERT_TRUE(s.RegisterAsStatic());
    ASSERT_TRUE(u.RegisterAsUnit());
    CollisionManager::ObjectCursor cursor;
    Manager().BeginObjectWalk(cursor);
    CollisionObject* out[10] = {};
    // The cursor keeps its place between calls. A full buffer of 2 stops after the vehicle, the
    // next call goes on with the asteroid, and a result of 0 marks the end.
    EXPECT_EQ(Manager().NextObjects(cursor, out, 2), 2);
    EXPECT_EQ(out[0], &s);
    EXPECT_EQ(out[1], &v);
    EXPECT_EQ(Manager().NextObjects(cursor, out, 10), 1);
    EXPECT_EQ(out[0], &r);
    EXPECT_EQ(Manager().NextObjects(cursor, out, 10), 0);
}

}  // namespace

namespace {

// Collides as a placed object but answers as a game object of the given type. The owner is a
// separate member and not a base, so questions that depend on the type have to be passed on to it
// or the plain answers would be used.
class Owned : public Placed {
public:
    Owned(CollisionModel* model, const Vector3& p, float r, uint32_t type) : Placed(model, p, r), owner(type) {}
    GameObject* AsGameObject() override { return &owner; }
    const GameObject* AsGameObject() const override { return &owner; }
    // The collision operations a game object answers, asked of the owner.
    void NoteContact(CollisionObject* other) override { owner.NoteContact(other); }
    bool TestsWalkableShotBodies() const override { return owner.TestsWalkableShotBodies(); }
    bool TestsEveryOverlap() const override { return owner.TestsEveryOverlap(); }
    GameObject owner;
};

TEST_F(CollisionManagerTest, MineTestsEveryCandidateOtherPairsOnce) {
    auto model = SphereModel(1.0f);
    struct Case {
        const char* type;
        // The unit's overlap pass and its sweep give one contact each, which makes 2 for the item.
        // The mine's own pass adds a third.
        int itemContacts;
    } cases[] = {{"EntityMine", 3}, {"EntityItem", 2}};
    // The unit's overlap pass and its sweep (mask 29 holds items) see the
    // item; only a mine's own overlap pass tests a lower-serial candidate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Placed unit(model.get(), Vector3(0, 0, 0), 1.0f);
        Owned item(model.get(), Vector3(1, 0, 0), 1.0f, HashName(c.type));
        ASSERT_TRUE(unit.RegisterAsUnit());
        ASSERT_TRUE(item.RegisterAsItem());   // later serial than the unit
        Manager().Run(0.03f);
        EXPECT_EQ(item.contacts, c.itemContacts);
        EXPECT_EQ(unit.contacts, c.itemContacts);
    }
}

TEST_F(CollisionManagerTest, DetachedItemStaysFindableAndCanRegisterAgain) {
    auto model = SphereModel(1.0f);
    Owned item(model.get(), Vector3(0, 0, 0), 1.0f, HashName("EntityItem"));
    // The registry may already hold entries, so the checks compare against this count and not
    // against zero.
    const int32_t registered = TeamUnitRegistry::GetCount();
    ASSERT_TRUE(item.RegisterAsItem());
    EXPECT_EQ(TeamUnitRegistry::GetCount(), registered + 1);
    ASSERT_TRUE(item.DetachFromItemList());
    EXPECT_EQ(TeamUnitRegistry::GetCount(), registered);
    EXPECT_EQ(Manager().GetList(COLLISION_CLASS_ITEM)->Count(), 0u);
    // Out of its list and the team registry, the item still fills its grid cell, which is how a
    // search of the grid can still find it.
    EXPECT_EQ(Manager().GetGrid()->GetCellEntryCount(item.GetCellIndex()), 1);
    item.MoveTo(Vector3(500, 0, 500));
    // Registers again from a new place while the old grid entry still exists. It must be accepted,
    // and one Unregister must then clear both the grid and the registry.
    ASSERT_TRUE(item.RegisterAsItem());
    EXPECT_TRUE(item.IsRegistered());
    EXPECT_EQ(Manager().GetList(COLLISION_CLASS_ITEM)->Count(), 1u);
    ASSERT_TRUE(item.Unregister());
    EXPECT_FALSE(item.IsInGrid());
    EXPECT_EQ(TeamUnitRegistry::GetCount(), registered);
}

TEST_F(CollisionManagerTest, SecondWorldOnlyWhenWorldsAreNotShared) {
    CollisionManager* primary = GetCollisionManager();
    SetSingleWorldNet(true);
    // With a single world, creation reports success and selecting the second manager leaves the
    // primary one current, so callers need not know which arrangement is in force.
    EXPECT_TRUE(CreateSecondaryCollisionManager());
    SelectSecondaryCollisionManager();
    EXPECT_EQ(GetCollisionManager(), primary);
    SetSingleWorldNet(false);
    EXPECT_TRUE(CreateSecondaryCollisionManager());
    SelectSecondaryCollisionManager();
    CollisionManager* secondary = GetCollisionManager();
    EXPECT_NE(secondary, primary);
    auto model = SphereModel(1.0f);
    {
        // The inner scope ends while the primary manager is current, so the unit's destructor has
        // to remove it from the manager it registered with. The secondary list is checked for that
        // afterwards.
        Placed a(model.get(), Vector3(), 1.0f);
        ASSERT_TRUE(a.RegisterAsUnit());
        SelectPrimaryCollisionManager();
        EXPECT_EQ(GetCollisionManager(), primary);
        EXPECT_EQ(primary->GetList(COLLISION_CLASS_UNIT)->Count(), 0u);
        // Unregistered from its own world even while the other is current.
    }
    EXPECT_EQ(secondary->GetList(COLLISION_CLASS_UNIT)->Count(), 0u);
    EXPECT_TRUE(DestroySecondaryCollisionManager());
    // Destroying the second manager must leave the primary one current, not a pointer to what has
    // gone.
    EXPECT_EQ(GetCollisionManager(), primary);
    SetSingleWorldNet(true);
}

}  // namespace
