// The collision queries: nearest hit among terrain, water and objects, class
// masks and ignored owners, blocked tests, and the four gathers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CollisionWorldHelpers.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/objects/GameObject.h"
#include "Source/world/EntityTerrain.h"
#include "Source/world/EntityWater.h"
#include "Source/world/RedRegion.h"

namespace {

using namespace collision_test;

// A placed object with a bare owner (none for tag 0).
class Owned : public Placed {
public:
    Owned(CollisionModel* model, const Vector3& p, float r, int ownerTag) : Placed(model, p, r) {
        if (ownerTag != 0) owner_ = std::make_unique<GameObject>(static_cast<uint32_t>(ownerTag));
    }
    GameObject* AsGameObject() override { return owner_.get(); }
    GameObject* Owner() { return AsGameObject(); }

private:
    std::unique_ptr<GameObject> owner_;
};

class QueryTest : public CollisionWorld {
protected:
    void TearDown() override {
        objects_.clear();
        UnloadTerrainData();
        FreeWater();
        CollisionWorld::TearDown();
    }
    Owned* Add(const Vector3& p, float r, int owner, bool (CollisionObject::*reg)() = &CollisionObject::RegisterAsUnit) {
        models_.push_back(SphereModel(r));
        objects_.push_back(std::make_unique<Owned>(models_.back().get(), p, r, owner));
        EXPECT_TRUE((objects_.back().get()->*reg)());
        return objects_.back().get();
    }
    std::vector<std::unique_ptr<CollisionModel>> models_;
    std::vector<std::unique_ptr<Owned>> objects_;
};

const Vector3 kDown(0, -1, 0);

TEST_F(QueryTest, TheNearestOfTerrainAndObjectsIsTheHit) {
    struct Case {
        const char* what;
        float ground;   // flat terrain height
        float top;      // the unit's top
        float fraction;
        bool unitHit;
    } cases[] = {
        {"terrain at half, unit at a quarter", 0.0f, 5.0f, 0.25f, true},
        {"terrain at a quarter, unit at half", 5.0f, 0.0f, 0.25f, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadFlatTerrain(c.ground));
        EntityTerrain terrain;
        Owned* unit = Add(Vector3(0.2f, c.top - 0.5f, 0.1f), 0.5f, 1);
        CollisionObject* hit = nullptr;
        Vector3 n;
        const float f = CollisionRayCast(Vector3(0.2f, 10, 0.1f), kDown, 20, &hit, &n, nullptr, 0, 0, false);
        EXPECT_NEAR(f, c.fraction, 1e-3f) << c.what;
        EXPECT_EQ(hit, c.unitHit ? static_cast<CollisionObject*>(unit) : &terrain) << c.what;
        EXPECT_GT(n.y, 0.9f) << c.what;
        EXPECT_TRUE(CollisionRayBlocked(Vector3(0.2f, 10, 0.1f), kDown, 20, nullptr, 0, 0)) << c.what;
        objects_.clear();
        UnloadTerrainData();
    }
}

TEST_F(QueryTest, MasksAndIgnoredOwnersChooseWhatCanBeHit) {
    Owned* unit = Add(Vector3(0, 5, 0), 0.5f, 1);
    GameObject* ignore[] = {unit->Owner()};
    CollisionObject* hit = unit;
    EXPECT_FLOAT_EQ(CollisionRayCast(Vector3(0, 10, 0), kDown, 20, &hit, nullptr, ignore, 1, 0, false), 1.0f);
    EXPECT_EQ(hit, nullptr);
    EXPECT_FALSE(CollisionRayBlocked(Vector3(0, 10, 0), kDown, 20, ignore, 1, 0));
    objects_.clear();

    // Items, foliage and water stand on the ray; mask 0 (0xBE) hits none of them.
    Add(Vector3(0, 7, 0), 0.5f, 2, &CollisionObject::RegisterAsItem);
    Add(Vector3(0, 6, 0), 0.5f, 3, &CollisionObject::RegisterAsFoliage);
    ASSERT_TRUE(LoadWaterOnly(2.0f));
    EntityWater water;
    EXPECT_FLOAT_EQ(CollisionRayCast(Vector3(0, 10, 0), kDown, 20, &hit, nullptr, nullptr, 0, 0, false), 1.0f);
    EXPECT_NEAR(CollisionRayCast(Vector3(0, 10, 0), kDown, 20, &hit, nullptr, nullptr, 0, 0x100, false), 0.4f, 1e-5f);
    EXPECT_EQ(hit, &water);
    EXPECT_NEAR(CollisionRayCast(Vector3(0, 10, 0), kDown, 20, &hit, nullptr, nullptr, 0, 0x301, false), 0.125f, 1e-4f);
    EXPECT_FALSE(CollisionRayBlocked(Vector3(0, 10, 0), kDown, 20, nullptr, 0, 0x100));   // water never blocks
    water.Stop();
}

TEST_F(QueryTest, DegenerateRaysAndSegmentsAnswerNeutrally) {
    Add(Vector3(0, 0, 0), 1.0f, 1);
    CollisionObject* hit = nullptr;
    EXPECT_FLOAT_EQ(CollisionRayCast(Vector3(0, 5, 0), kDown, 0, &hit, nullptr, nullptr, 0, 0, false), 1.0f);
    EXPECT_FLOAT_EQ(CollisionRayCastBetween(Vector3(1, 1, 1), Vector3(1, 1, 1), &hit, nullptr, nullptr, 0, 0, false), 1.0f);
    EXPECT_FALSE(CollisionRayBlocked(Vector3(0, 0, 0), kDown, 0, nullptr, 0, 0));
    EXPECT_FALSE(CollisionSegmentBlocked(Vector3(0, 0, 0), Vector3(0, 0, 0), nullptr, 0, 0));
    EXPECT_TRUE(CollisionSegmentBlocked(Vector3(-3, 0, 0), Vector3(3, 0, 0), nullptr, 0, 0));
    EXPECT_NEAR(CollisionRayCastBetween(Vector3(-3, 0, 0), Vector3(3, 0, 0), &hit, nullptr, nullptr, 0, 0, false),
                2.0f / 6.0f, 1e-4f);
    objects_.clear();
    DestroyCollisionManager();
    GameObject* out[4];
    EXPECT_FLOAT_EQ(CollisionRayCast(Vector3(0, 5, 0), kDown, 10, &hit, nullptr, nullptr, 0, 0, false), 1.0f);
    EXPECT_EQ(CollisionGatherInRadius(Vector3(), out, 10, 4, nullptr, 0), 0);
    EXPECT_FALSE(CollisionSegmentBlocked(Vector3(-3, 0, 0), Vector3(3, 0, 0), nullptr, 0, 0));
    ASSERT_TRUE(CreateCollisionManager(Vector3(-1024, 0, -1024), Vector3(1024, 0, 1024)));
}

TEST_F(QueryTest, RaysHitABoxAndASphereBodyFromEveryDirectionAtTheirFaces) {
    // A box 1 wide, 2 high and 2 deep whose near face is at x = 2, and a ball of radius 0.5 at (0, 0, 6).
    models_.push_back(BoxModel(Vector3(0.5f, 1.0f, 1.0f)));
    objects_.push_back(std::make_unique<Owned>(models_.back().get(), Vector3(2.5f, 0, 0), 1.5f, 1));
    ASSERT_TRUE(objects_.back()->RegisterAsUnit());
    Owned* box = objects_.back().get();
    Owned* ball = Add(Vector3(0, 0, 6), 0.5f, 2);
    const float s = 0.70710678f;
    struct Case {
        const char* what;
        Vector3 from, direction;
        float length;
        Owned* target;
        float fraction;
        Vector3 normal;
    } cases[] = {
        {"box along x", {-2, 0, 0}, {1, 0, 0}, 8, box, 0.5f, {-1, 0, 0}},
        {"box along x, sloping 1 %", {-2, 0.04f, 0}, {0.99995f, -0.01f, 0}, 8, box, 4.0002f / 8, {-1, 0, 0}},
        {"box from above", {2.5f, 5, 0.3f}, {0, -1, 0}, 8, box, 4.0f / 8, {0, 1, 0}},
        {"box from below", {2.2f, -5, -0.5f}, {0, 1, 0}, 8, box, 4.0f / 8, {0, -1, 0}},
        {"box slanted onto its top", {0.5f, 3, 0}, {s, -s, 0}, 8, box, 2.0f * 1.41421356f / 8, {0, 1, 0}},
        {"ball along x", {-4, 0, 6}, {1, 0, 0}, 8, ball, 3.5f / 8, {-1, 0, 0}},
        {"ball along z", {0, 0, 2}, {0, 0, 1}, 8, ball, 3.5f / 8, {0, 0, -1}},
        {"ball from above", {0, 5, 6}, {0, -1, 0}, 8, ball, 4.5f / 8, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        CollisionObject* hit = nullptr;
        Vector3 n(0, 0, 0);
        const float f = CollisionRayCast(c.from, c.direction, c.length, &hit, &n, nullptr, 0, 0x13BA, false);
        EXPECT_NEAR(f, c.fraction, 1e-3f) << c.what;
        EXPECT_EQ(hit, static_cast<CollisionObject*>(c.target)) << c.what;
        EXPECT_NEAR(n.x, c.normal.x, 1e-3f) << c.what;
        EXPECT_NEAR(n.y, c.normal.y, 1e-3f) << c.what;
        EXPECT_NEAR(n.z, c.normal.z, 1e-3f) << c.what;
    }
}

TEST_F(QueryTest, GathersCollectOwnersByTheirRules) {
    Owned* above = Add(Vector3(2, 3, 0), 0.5f, 1);      // 3 above, within the radius horizontally
    Owned* skipped = Add(Vector3(-1, 0, 1), 0.5f, 2);
    Add(Vector3(1, 0, 1), 0.5f, 0);                      // no owner
    Add(Vector3(9, 0, 0), 0.5f, 4);                      // beyond radius + bound radius
    Owned* edge = Add(Vector3(0, 0, -3.4f), 0.5f, 5);    // 3.4 <= 3 + 0.5
    GameObject* out[8] = {};
    const int n = CollisionGatherInRadius(Vector3(), out, 3.0f, 8, skipped->Owner(), 0);
    ASSERT_EQ(n, 2);
    EXPECT_TRUE((out[0] == above->Owner() && out[1] == edge->Owner()) ||
                (out[1] == above->Owner() && out[0] == edge->Owner()));
    EXPECT_EQ(CollisionGatherInRadius(Vector3(), out, 3.0f, 1, nullptr, 0), 1);   // capacity ends the walk

    RegionRecord r;
    r.size = Vector3(1, 1, 1);
    r.radius = 3.0f;
    r.typeHash = 0xafd98518u;   // sphere
    RedRegion region;
    region.ConstructFromRecord(r);
    EXPECT_EQ(CollisionGatherInRegion(region, out, 8, 0), 2);   // the skipped owner counts here, the ownerless not

    Owned* bush = Add(Vector3(20, 0, 20), 1.0f, 0, &CollisionObject::RegisterAsFoliage);
    (void)bush;
    out[0] = reinterpret_cast<GameObject*>(out);
    EXPECT_EQ(CollisionGatherInBox(Vector3(19.5f, -1, 19.5f), Vector3(21, 1, 21), out), 1);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(CollisionGatherInBox(Vector3(30, -1, 30), Vector3(31, 1, 31), out), 0);

    for (int i = 0; i < 9; ++i) Add(Vector3(-40.0f + i, 0, 40), 0.5f, 10 + i, i % 2 ? &CollisionObject::RegisterAsStatic : &CollisionObject::RegisterAsUnit);
    EXPECT_EQ(CollisionGatherAlongSegment(Vector3(-45, 0, 40), Vector3(-25, 0, 40), out, 2.0f), kMaxCorridorOwners);
}

}  // namespace
