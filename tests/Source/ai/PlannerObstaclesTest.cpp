// Planner obstacles: the box tests, the grid queries with their exclusions
// and size classes, entity obstacles and barriers, and the barrier switches
// of the mission script.
#include "support/ObjectWorldTest.h"

#include <cmath>
#include <memory>

#include "Source/ai/AIUtil.h"
#include "Source/ai/ObstacleGrid.h"
#include "Source/core/MissionSession.h"
#include "Source/script/ScriptRegistration.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "support/CapturedLog.h"

namespace {

// D3DXMatrixRotationY fills the whole matrix, so the position must go into row 3 afterwards. The
// height stays 0.
Matrix4 At(float x, float z, float yawDegrees = 0.0f) {
    Matrix4 m;
    D3DXMatrixRotationY(&m, yawDegrees * 3.14159265f / 180.0f);
    m.m[3][0] = x;
    m.m[3][2] = z;
    return m;
}

// The sizes are half extents: halfX = 4 at x = 0 covers -4 to 4. The fourth component is the
// length of the half-size vector, sqrt(16 + 1 + 4) = 4.58 for 4 by 1 by 2. The name's hash becomes
// the tag that lookups and the script use. The default flags 0x1F leave bit 0x20 clear, so a query
// for that size class passes through.
Obstacle* Barrier(float x, float z, float halfX, float halfZ, uint32_t flags = 0x1F, const char* name = "wall",
                  float yaw = 0.0f) {
    const Vector3 size(halfX, 1.0f, halfZ);
    return CreateBarrierObstacle(At(x, z, yaw), Vector4(size, D3DXVec3Length(&size)), flags, HashName(name));
}

// An object that moves (plain objects keep no velocity).
class MovingObject : public PlainObject {
public:
    using PlainObject::PlainObject;
    const Vector3& GetVelocity() const override { return velocity_; }
    void SetVelocity(const Vector3& v) override { velocity_ = v; }

private:
    Vector3 velocity_{0.0f, 0.0f, 0.0f};
};

// Adds the AI setup to the object world and owns the moving objects and one obstacle slot, so a
// test cut short by a failed ASSERT still gives them back.
class PlannerObstacles : public ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        SetupAI();
    }
    // The order matters: the obstacle goes first, while its object and the planner still exist,
    // then the objects, then the AI. Both net game flags are cleared here too, because a failed
    // ASSERT in the client part would otherwise carry them into the next test.
    void ReleaseTestObjects() override {
        if (slot_ != nullptr) ReleaseEntityObstacle(&slot_);
        objects_.clear();
        CleanupAI();
        SetNetGameActive(false);
        SetNetGamePending(false);
    }
    // The returned pointer stays valid when the vector grows, since only the unique_ptrs move and
    // not the objects. The fixture keeps ownership.
    MovingObject* Entity(float x, float z) {
        objects_.push_back(std::make_unique<MovingObject>(cls.get(), EntityDesc{}));
        objects_.back()->SetMatrix(At(x, z));
        return objects_.back().get();
    }
    std::vector<std::unique_ptr<MovingObject>> objects_;
    // Passed by address, so creating fills it and releasing takes it back. Null means there is
    // nothing for the cleanup to release.
    Obstacle* slot_ = nullptr;
};

TEST_F(PlannerObstacles, BoxTestsAndQueriesTable) {
    const ObstacleExclusion none;
    Obstacle* wall = Barrier(0.0f, 0.0f, 4.0f, 2.0f, 0x1F, "gate");   // x in -4..4, z in -2..2
    ASSERT_NE(wall, nullptr);
    // Inactive: blocks no point, segment or ray, yet is found by its tag.
    wall->SetActive(false);
    Vector3 end(0.0f, 0.0f, 10.0f);
    EXPECT_TRUE(IsPointFree(Vector3(0, 0, 0), 0x1, 0.5f, nullptr, none));
    EXPECT_FALSE(IsSegmentBlocked(Vector3(0, 0, -10), Vector3(0, 0, 10), 0.5f, 0x1, none, false));
    EXPECT_FALSE(RaycastObstacles(Vector3(0, 0, -10), &end, 0.5f, nullptr, 0x1, none));
    EXPECT_EQ(FindObstacleByTag(HashName("gate")), wall);
    // Flips the barrier from off to on. The cases below need it active.
    wall->ToggleActive();
    ASSERT_TRUE(wall->IsActive());

    struct PointCase {
        const char* what;
        Vector3 p;
        float r;
        uint32_t size;
        bool free;
    } points[] = {
        {"inside", {0, 0, 0}, 0.5f, 0x1, false},
        {"exactly on the grown boundary (x = 4 + 0.5)", {4.5f, 0, 0}, 0.5f, 0x1, true},
        {"just inside the grown boundary", {4.49f, 0, 0}, 0.5f, 0x1, false},
        {"a size class the box does not block", {0, 0, 0}, 0.5f, 0x20, true},
    };
    // A point is blocked only strictly inside the box grown by its radius: the reach in x is 4 +
    // 0.5 = 4.5, so 4.49 is blocked and 4.5 is free. The blocker starts as null for each case, so
    // a free point must also leave no obstacle behind in it.
    for (const PointCase& c : points) {
        SCOPED_TRACE(c.what);
        Obstacle* blocker = nullptr;
        EXPECT_EQ(IsPointFree(c.p, c.size, c.r, &blocker, none), c.free);
        EXPECT_EQ(blocker, c.free ? nullptr : wall);
    }

    struct SegmentCase {
        const char* what;
        Vector3 a, b;
        bool blocked;
    } segments[] = {
        {"through the box", {0, 0, -10}, {0, 0, 10}, true},
        {"on the grown edge z = 2.5, parallel to it: never hits it", {-3, 0, 2.5f}, {3, 0, 2.5f}, false},
        {"shorter than 0.01 m, inside", {0, 0, 0}, {0.005f, 0, 0}, false},
        {"passing beside", {6, 0, -10}, {6, 0, 10}, false},
    };
    // The grown box spans x -4.5 to 4.5 and z -2.5 to 2.5. The segment at x = 6 misses it by 1.5
    // m, and the one at z = 2.5 runs exactly along its face, which does not count as a hit.
    for (const SegmentCase& c : segments) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsSegmentBlocked(c.a, c.b, 0.5f, 0x1, none, false), c.blocked);
    }
    // The ray stops at the grown face z = -2.5 and counts one full test.
    SetPlannerWorkCount(0);
    // The end point is both input and output: a hit moves it back to where the ray stops, so it is
    // set afresh before the call.
    end = Vector3(0.0f, 0.0f, 10.0f);
    Vector3 normal;
    ASSERT_TRUE(RaycastObstacles(Vector3(0, 0, -10), &end, 0.5f, &normal, 0x1, none));
    EXPECT_NEAR(end.z, -2.5f, 1e-4f);
    EXPECT_NEAR(normal.z, -1.0f, 1e-5f) << "the hit face's normal points back at the ray's start";
    EXPECT_EQ(GetPlannerWorkCount(), 1);
    // Excluded: the same way is clear.
    EXPECT_FALSE(IsSegmentBlocked(Vector3(0, 0, -10), Vector3(0, 0, 10), 0.5f, 0x1, ObstacleExclusion(wall), false));
}

TEST_F(PlannerObstacles, FreePointsAndTheSilhouette) {
    const ObstacleExclusion none;
    Obstacle* a = Barrier(0.0f, 0.0f, 4.0f, 2.0f, 0x1F, "a");
    // The nearest edge point, 0.1 m out of the grown box.
    Vector3 p(0.0f, 3.0f, 1.0f);
    // From z = 1 the grown face at z = 2.5 is nearest, 1.5 m away against 4.5 m for the faces in
    // x. With the 0.1 m margin the point lands at 2.6, and its height is kept.
    ASSERT_TRUE(FindFreePoint(&p, 0.5f, 0x1, none));
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 2.6f, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 3.0f);
    // Inside two overlapping boxes whose four edge points all lie in the other: false, p unchanged.
    Barrier(0.0f, 0.0f, 20.0f, 20.0f, 0x1F, "b");
    // The candidates around box a, x = 4.6 or -4.6 and z = 2.6 or -2.6, all lie within the reach
    // of 20.5 that b has, so none of them will do.
    Vector3 q(0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(FindFreePoint(&q, 0.5f, 0x1, none));
    EXPECT_FLOAT_EQ(q.z, 1.0f);
    // The silhouette corners (grown by r + 0.5) pass the box on either side.
    Vector3 left(99, 99, 99), right(99, 99, 99);
    // The growth is 0.5 + 0.5 = 1, which gives corners at x = 5 or -5 and, on the side facing the
    // start, z = -3. The checks leave open which sign is left but demand opposite ones.
    a->GetSilhouetteCorners(Vector3(0, 0, -20), Vector3(0, 0, 20), 0.5f, &left, &right);
    EXPECT_FLOAT_EQ(std::fabs(left.x), 5.0f);
    EXPECT_FLOAT_EQ(std::fabs(right.x), 5.0f);
    EXPECT_FLOAT_EQ(left.x, -right.x);
    EXPECT_FLOAT_EQ(left.z, -3.0f) << "the widest corner on the near side";
}

TEST_F(PlannerObstacles, EntitiesBarriersMovingOnlyAndClients) {
    const ObstacleExclusion none;
    MovingObject* hangar = Entity(0.0f, 0.0f);
    Obstacle* building = nullptr;
    // The object stands at z = 0, so the offset puts the obstacle's centre at z = 10. This slot is
    // a local one that the fixture does not know, so the test releases it itself.
    CreateEntityObstacle(&building, hangar, 3.0f, 3.0f, 0.0f, 10.0f, Obstacle::kTagBuilding);   // moved 10 m forward
    ASSERT_NE(building, nullptr);
    EXPECT_FLOAT_EQ(building->GetCentre().z, 10.0f);
    MovingObject* tank = Entity(0.0f, 30.0f);
    CreateEntityObstacle(&slot_, tank, 2.0f, 2.0f, 0.0f, 0.0f, Obstacle::kTagVehicle);
    ASSERT_NE(slot_, nullptr);
    Barrier(0.0f, 50.0f, 3.0f, 1.0f, 0x1, "fence");
    struct Case {
        const char* what;
        float z;
        bool all, movingOnly;
    } cases[] = {{"a building", 10, true, false}, {"a vehicle", 30, true, true}, {"a barrier", 50, true, false}};
    // The three obstacles stand 20 m apart in z, so each segment crosses just one of them. With
    // the last argument true only the vehicle still blocks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 a(-10, 0, c.z), b(10, 0, c.z);
        EXPECT_EQ(IsSegmentBlocked(a, b, 0.5f, 0x1, none, false), c.all);
        EXPECT_EQ(IsSegmentBlocked(a, b, 0.5f, 0x1, none, true), c.movingOnly);
    }
    // A vehicle's obstacle: off at speed 6 and above, moved with it.
    tank->SetVelocity(Vector3(7.0f, 0.0f, 0.0f));
    UpdateEntityObstacle(slot_, tank, 0.0f, 0.0f);
    EXPECT_FALSE(slot_->IsActive());
    tank->SetVelocity(Vector3(1.0f, 0.0f, 0.0f));
    // The object moves first and the update then carries the obstacle along. The old place at x =
    // 0 must be free again, as the box now starts 17.5 m away even when grown by the radius.
    tank->SetMatrix(At(20.0f, 30.0f));
    UpdateEntityObstacle(slot_, tank, 0.0f, 0.0f);
    EXPECT_TRUE(slot_->IsActive());
    EXPECT_FALSE(IsPointFree(Vector3(20, 0, 30), 0x1, 0.5f, nullptr, none));
    EXPECT_TRUE(IsPointFree(Vector3(0, 0, 30), 0x1, 0.5f, nullptr, none));
    ReleaseEntityObstacle(&building);
    EXPECT_EQ(building, nullptr);
    // Three were made and the building's was released, which leaves the tank's and the fence.
    EXPECT_EQ(CountObstacles(), 2);

    // A multiplayer client makes no entity obstacles, while barriers still come.
    SetNetGameActive(true);
    SetNetGamePending(true);
    NetSetAmHost(false);
    SetHostEndpointIndex(-1);
    // Checked before the creation below, so that an empty slot there can be put down to the client
    // role.
    ASSERT_TRUE(IsMultiplayerClient());
    Obstacle* clientBuilding = nullptr;
    CreateEntityObstacle(&clientBuilding, hangar, 3.0f, 3.0f, 0.0f, 0.0f, Obstacle::kTagBuilding);
    EXPECT_EQ(clientBuilding, nullptr);
    EXPECT_NE(Barrier(100.0f, 0.0f, 1.0f, 1.0f, 0x1, "client_fence"), nullptr);
    SetNetGameActive(false);
    SetNetGamePending(false);
}

// The straight-way test through the grid answers what testing every obstacle
// answers: obstacles on every grid level with edges and centres on cell edges
// (32 m cells over +-1024 m), segments along cell edges, across the grid's
// edge, outside it, of zero length and not finite, and a seeded field.
TEST_F(PlannerObstacles, SegmentsThroughTheGridMatchTestingEveryObstacle) {
    const ObstacleExclusion none;
    // The cases below are laid out for this extent: 2048 m across in 32 m cells makes 64 cells a
    // side.
    SetWorldExtent(1024);
    std::vector<Obstacle*> all;
    const float halves[] = {0.5f, 4.0f, 16.0f, 40.0f, 100.0f, 240.0f};
    int tag = 1000;
    // Six sizes at six places make the 36 counted below. The place 64 + h puts the low edge
    // exactly on a cell edge: h = 4 gives a centre of 68 and a span of 64 to 72. At x = 1000 the
    // centre's z is 2001.5 or more, so obstacles beyond the grid's edge are covered too.
    for (float h : halves)
        for (float x : {-1024.0f, -32.0f, 0.0f, 32.0f, 64.0f + h, 1000.0f})
            if (Obstacle* o = Barrier(x, 2.0f * x + 3.0f * h, h, 0.5f * h, 0x1F, "edge"))
                all.push_back(o), o->SetTag(++tag);
    ASSERT_EQ(all.size(), 36u);
    uint32_t seed = 7;
    auto next = [&seed] {
        // Unsigned arithmetic wraps, which keeps the sequence well defined. The upper 24 bits fit
        // a float exactly, so results run from 0 to just below 1: seed 7 becomes 1025555898, then
        // 4006077 after the shift, then about 0.239.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    // Half extents run from 0.5 to 3.5 m, yaw up to 90 degrees, and centres up to 1100 m out, past
    // the grid's edge. With the 36 above this makes 336 obstacles, within the pool's 512.
    for (int i = 0; i < 300; ++i) {
        const Vector3 size(0.5f + 3.0f * next(), 1.0f, 0.5f + 3.0f * next());
        if (Obstacle* o = CreateBarrierObstacle(At(next() * 2200.0f - 1100.0f, next() * 2200.0f - 1100.0f, 90.0f * next()),
                                                Vector4(size, D3DXVec3Length(&size)), 0x1F, 5000 + i))
            all.push_back(o);
    }
    // The yardstick: it puts the box test to each obstacle in turn without the grid, so a
    // difference points to which obstacles the grid offers, not to the box test.
    auto againstAll = [&](const Vector3& a, const Vector3& b, float r) {
        const ObstacleSegment seg = ObstacleSegment::Make(a, b);
        for (const Obstacle* o : all)
            if (o->Blocks(0x1) && o->IntersectSegment(seg, r, nullptr, nullptr, nullptr, nullptr)) return true;
        return false;
    };
    struct Case {
        const char* what;
        Vector3 a, b;
    } cases[] = {
        {"along a cell edge", {32, 0, -300}, {32, 0, 300}},
        {"along the grid's low edge", {-1024, 0, -1024}, {-1024, 0, 1024}},
        {"corner to corner of a cell", {0, 0, 0}, {32, 0, 32}},
        {"across many cell edges", {-500, 0, -1000}, {500, 0, 1000}},
        {"straddling the far edge", {1000, 0, 2000}, {1100, 0, 2100}},
        {"outside the grid", {1100, 0, -50}, {1200, 0, 50}},
        {"below the origin", {-1300, 0, -1300}, {-1100, 0, -1100}},
        {"from outside to inside", {-2000, 0, -2000}, {0, 0, 0}},
        {"a short one on a corner", {32, 0, 64}, {32.02f, 0, 64}},
    };
    // The radius matters at cell edges: along x = 32 with radius 3 the way reaches from 29 to 35,
    // so obstacles of both neighbouring columns count.
    for (const Case& c : cases)
        for (float r : {0.0f, 0.5f, 3.0f}) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(IsSegmentBlocked(c.a, c.b, r, 0x1, none, false), againstAll(c.a, c.b, r)) << "radius " << r;
        }
    // Counted because two answers that are always false, or always true, would agree as well. The
    // bounds below demand a real mix among the 400.
    int blocked = 0;
    for (int i = 0; i < 400; ++i) {
        const Vector3 a(next() * 2300.0f - 1150.0f, 0.0f, next() * 2300.0f - 1150.0f);
        const Vector3 b(a.x + 400.0f * next() - 200.0f, 0.0f, a.z + 400.0f * next() - 200.0f);
        const bool expected = againstAll(a, b, 0.5f);
        blocked += expected ? 1 : 0;
        ASSERT_EQ(IsSegmentBlocked(a, b, 0.5f, 0x1, none, false), expected) << a.x << "," << a.z << " " << b.x << "," << b.z;
    }
    EXPECT_GT(blocked, 40) << "the field blocks some ways";
    EXPECT_LT(blocked, 360) << "and leaves others clear";
    // Shorter than 0.01 m, or not finite: never blocked.
    const Vector3 inside = all[0]->GetCentre();
    EXPECT_FALSE(IsSegmentBlocked(inside, inside, 0.5f, 0x1, none, false));
    for (float v : {NAN, INFINITY, -INFINITY}) {
        EXPECT_FALSE(IsSegmentBlocked(Vector3(v, 0, 0), Vector3(0, 0, 0), 0.5f, 0x1, none, false)) << v;
        EXPECT_FALSE(IsSegmentBlocked(inside, Vector3(inside.x, 0, v), 0.5f, 0x1, none, false)) << v;
    }
}

TEST_F(PlannerObstacles, AHoverIgnoresItsOwnObstacleOthersDoNot) {
    EntityHoverClass hoverClass(HashName("tst_hover"));
    EntityHover hover(&hoverClass, EntityDesc{});
    hover.SetMatrix(At(0.0f, 0.0f));
    CreateEntityObstacle(hover.GetObstacleSlot(), &hover, 3.0f, 5.0f, 0.0f, 0.0f, Obstacle::kTagVehicle);
    ASSERT_NE(hover.GetObstacle(), nullptr);
    // A plain moving object without a vehicle obstacle of its own, so nothing is excluded for it
    // and the hover's box blocks it.
    MovingObject* soldier = Entity(10.0f, 0.0f);
    EXPECT_EQ(GetUnitVehicleObstacle(&hover), hover.GetObstacle());
    EXPECT_EQ(GetUnitVehicleObstacle(soldier), nullptr);
    EXPECT_TRUE(IsUnitPointFree(Vector3(1, 0, 1), &hover)) << "inside its own box";
    EXPECT_FALSE(IsUnitPointFree(Vector3(1, 0, 1), soldier));
    EXPECT_FALSE(IsUnitSegmentBlocked(Vector3(-10, 0, 0), Vector3(10, 0, 0), &hover));
    EXPECT_TRUE(IsUnitSegmentBlocked(Vector3(-10, 0, 0), Vector3(10, 0, 0), soldier));
    // The hover is local to this test and the fixture only releases its own slot, so the obstacle
    // is given back here, before the hover goes.
    ReleaseEntityObstacle(hover.GetObstacleSlot());
    EXPECT_EQ(hover.GetObstacle(), nullptr);
}

TEST_F(PlannerObstacles, BadBarriersArePoolsAndExtentsHold) {
    CapturedLog log;
    const Vector3 size(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(CreateBarrierObstacle(At(0, 0), Vector4(NAN, 1.0f, 1.0f, 1.0f), 0x1, 1), nullptr);
    Matrix4 bad = At(0, 0);
    bad.m[3][0] = INFINITY;
    EXPECT_EQ(CreateBarrierObstacle(bad, Vector4(size, 1.7f), 0x1, 1), nullptr);
    EXPECT_TRUE(log.Contains("not finite")) << log.All();
    // Negative extents count as their size.
    Obstacle* flipped = CreateBarrierObstacle(At(0, 0), Vector4(-2.0f, 1.0f, -3.0f, 3.7f), 0x1, 2);
    ASSERT_NE(flipped, nullptr);
    // The point lies within 2 in x and 3 in z, so it is blocked only if the signs of the extents
    // are dropped.
    EXPECT_FALSE(IsPointFree(Vector3(1.5f, 0, 2.5f), 0x1, 0.1f, nullptr, ObstacleExclusion()));
    // The pool keeps to its 512.
    int made = 1;
    // Integer division gives rows of 40, spaced 20 m apart, so the boxes do not overlap. The 511
    // that still fit succeed and the other 489 calls return null.
    for (int i = 0; i < 1000; ++i)
        if (CreateBarrierObstacle(At(float(i % 40) * 20 - 400, float(i / 40) * 20 - 400), Vector4(size, 1.7f), 0x1,
                                  100 + i) != nullptr)
            ++made;
    EXPECT_EQ(made, 512);
    // The grid's extent follows the world's, clamped to 1..32768.
    for (int32_t extent : {0, 5000, 100000}) {
        SetupObstacles();
        SetWorldExtent(extent);
        CreateBarrierObstacle(At(0, 0), Vector4(size, 1.7f), 0x1, 1);
        EXPECT_FLOAT_EQ(GetObstacleGridExtent(), extent < 1 ? 1.0f : (extent > 32768 ? 32768.0f : float(extent)));
    }
    // The cleanup does not reset the world's extent, so the last value of the loop would otherwise
    // stay set.
    SetWorldExtent(1024);
}

TEST_F(PlannerObstacles, ScriptSwitchesBarriersByName) {
    Obstacle* pond = Barrier(0.0f, 0.0f, 2.0f, 2.0f, 0x1F, "pond_edge");
    Obstacle* cliff = Barrier(50.0f, 0.0f, 2.0f, 2.0f, 0x1F, "cliff");
    RegisterMissionScriptApi();
    // The number 7 ends the list, so both barriers before it are switched and "nowhere" is not
    // reached.
    ASSERT_EQ(Run("DisableBarriers(\"pond_edge\", \"cliff\", 7, \"nowhere\")"), "");
    EXPECT_FALSE(pond->IsActive());
    EXPECT_FALSE(cliff->IsActive());
    // Only the cliff comes back on, so the two differ and the toggle below must turn each the
    // opposite way.
    ASSERT_EQ(Run("EnableBarriers(\"cliff\")"), "");
    EXPECT_TRUE(cliff->IsActive());
    ASSERT_EQ(Run("ToggleBarriers(\"pond_edge\", \"cliff\")"), "");
    EXPECT_TRUE(pond->IsActive());
    EXPECT_FALSE(cliff->IsActive());
    ASSERT_EQ(Run("EnableBarriers(1, \"cliff\")"), "") << "the names end at the first argument that is not a string";
    EXPECT_FALSE(cliff->IsActive());
}

}  // namespace
