// Collision sources and the world's regions and paths through the builder
// and back through the game's readers: boxes face outwards, primitives take
// their model's names, regions go to their factories, paths read back where
// they were placed; bad lines name their file and line.
#include <gtest/gtest.h>

#include <string>

#include "Source/ai/AiFactories.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionMesh.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "Source/core/LevelLoader.h"
#include "Source/world/DamageRegion.h"
#include "Source/world/GamePathFactory.h"
#include "Source/world/RedPath.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "Source/world/WorldFactories.h"
#include "Source/world/WorldLevelServices.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Shared steps for the collision and world tests: write sources into dir, Build a description that
// names them, then Read the output into the game's global tables, where the Find functions look.
// Those tables are not owned by the fixture, which is why both SetUp and TearDown empty them.
class CollisionSources : public ::testing::Test {
protected:
    void SetUp() override {
        ClearCollisionMeshTable();
        ClearCollisionPrimitiveTable();
    }
    // Runs after the test body has returned, so factories declared as locals there are already
    // destroyed. Regions and paths made by a read are deleted here, along with the factory lists,
    // so that the next test starts without them.
    void TearDown() override {
        ClearCollisionMeshTable();
        ClearCollisionPrimitiveTable();
        DeletePlainRegions();
        DamageRegion::DeleteAll();
        DeleteLevelPaths();
        ClearGamePathFactories();
        ClearRegionFactories();
    }
    // Every call replaces the builder, so output and log belong to the latest description alone.
    // Errors and Read dereference builder_ and therefore need a Build first.
    bool Build(const std::string& description) {
        builder_ = std::make_unique<LevelBuilder>(dir.Path());
        return builder_->BuildText(description, "test.lvl.txt");
    }
    std::string Errors() const { return builder_->Log().Text(); }
    // Feeds the last build's output to the game's level reader. The stream receives a raw pointer,
    // so the bytes are copied into a member that outlasts both the stream and this call; another
    // Read overwrites them.
    bool Read() {
        bytes_ = builder_->Output().Bytes();
        FileStream s;
        s.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        return ReadLevelStream(s);
    }

    TempFolder dir{"sk_collision_source"};
    std::unique_ptr<LevelBuilder> builder_;
    std::vector<uint8_t> bytes_;
};

// The model name hut comes from the file name, as the source has no name line. Facing is tested
// with rays: a result below 1.0 is a hit, exactly 1.0 a miss, and a polygon can only be hit from
// its front.
TEST_F(CollisionSources, ABoxFacesOutwardsOnAllSixSidesAndPolygonsKeepTheirFront) {
    dir.Write("c/hut.col",
              "mask 4\n"
              "box -1 0 -2  1 3 2\n"
              "vertex 5 0 5\nvertex 5 0 6\nvertex 6 0 5\n"
              "poly 8 9 10   # a floor triangle facing up\n");
    ASSERT_TRUE(Build("collision \"c/hut.col\"\n")) << Errors();
    ASSERT_TRUE(Read());
    const CollisionMesh* hut = FindCollisionMesh(HashName("hut"));
    ASSERT_NE(hut, nullptr);
    // The box adds 8 vertices and 6 polygons, and the file adds 3 vertices and 1 polygon. Vertex
    // numbers start at 0 and include the box's corners, which is why the floor triangle is written
    // as 8 9 10.
    EXPECT_EQ(hut->GetVertexCount(), 11u);
    EXPECT_EQ(hut->GetPolygonCount(), 7u);
    EXPECT_EQ(hut->GetMask(), 4);
    // The maximum mixes both shapes: x and z of 6 come from the loose vertices, y of 3 from the
    // top of the box.
    EXPECT_EQ(hut->GetBoundsMax(), Vector3(6, 3, 6));
    const struct {
        // One ray for each side of the box, starting outside it and pointing at its middle.
        Vector3 from, direction;
    } rays[] = {{{0, 5, 0}, {0, -1, 0}}, {{0, -5, 0}, {0, 1, 0}}, {{5, 1, 0}, {-1, 0, 0}},
                {{-5, 1, 0}, {1, 0, 0}}, {{0, 1, 5}, {0, 0, -1}}, {{0, 1, -5}, {0, 0, 1}}};
    for (const auto& r : rays) {
        Vector3 n;
        EXPECT_LT(hut->RayTest(10, r.from, r.direction, &n), 1.0f);
        // Both vectors have unit length, so a dot product of -1 means the normal points straight
        // back along the ray, which is outwards.
        EXPECT_NEAR(D3DXVec3Dot(&n, &r.direction), -1.0f, 1e-6f);
        // From inside, every face is seen from behind.
        EXPECT_EQ(hut->RayTest(10, Vector3(0, 1.5f, 0), r.direction * -1.0f, nullptr), 1.0f);
    }
    // The corners run (5,0,5), (5,0,6), (6,0,5); the cross product of the edges (0,0,1) and
    // (1,0,0) is (0,1,0), so the front looks up. The ray from above hits, and the one from below
    // at the same x and z passes through.
    EXPECT_LT(hut->RayTest(2, Vector3(5.2f, 1, 5.2f), Vector3(0, -1, 0), nullptr), 1.0f);
    EXPECT_EQ(hut->RayTest(2, Vector3(5.2f, -1, 5.2f), Vector3(0, 1, 0), nullptr), 1.0f);
}

// Primitives are stored under the file's name and fetched by their order in the file, starting at
// 0. The name on the prim line cannot tell them apart here, since the first two are both called
// part.
TEST_F(CollisionSources, PrimitivesTakeTheModelNameAndTheirPlacement) {
    dir.Write("c/tst_slab.col",
              "prim part box 2 0.25 1  0 10 0\n"
              "mask 16\n"
              "prim part sphere 0.5 0 0  1 2 3  90\n"
              "prim rod cylinder 0.2 3 0  0 0 0  0 0 0  bone hp_top\n");
    ASSERT_TRUE(Build("collision \"c/tst_slab.col\"\n")) << Errors();
    ASSERT_TRUE(Read());
    EXPECT_EQ(FindCollisionMesh(HashName("tst_slab")), nullptr);   // no polygons: no mesh
    const CollisionBodyPrimitive* box = FindCollisionPrimitive("tst_slab", 0);
    const CollisionBodyPrimitive* ball = FindCollisionPrimitive("tst_slab", 1);
    const CollisionBodyPrimitive* rod = FindCollisionPrimitive("tst_slab", 2);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(ball, nullptr);
    ASSERT_NE(rod, nullptr);
    EXPECT_EQ(FindCollisionPrimitive("tst_slab", 3), nullptr);
    EXPECT_EQ(box->GetPrimitive()->GetKind(), COLLISION_PRIMITIVE_BOX);
    EXPECT_EQ(box->GetPrimitive()->GetHeight(), 0.25f);
    EXPECT_EQ(box->GetStoredLocalMatrix().Row(3), Vector3(0, 10, 0));
    // A mask line applies only to the primitives after it: the box stands above mask 16 and keeps
    // 0, while the sphere below it gets 16.
    EXPECT_EQ(box->GetFlags(), 0);
    EXPECT_EQ(box->GetNameHash(), HashName("part"));
    EXPECT_EQ(ball->GetPrimitive()->GetKind(), COLLISION_PRIMITIVE_SPHERE);
    EXPECT_EQ(ball->GetFlags(), 16);
    EXPECT_EQ(ball->GetStoredLocalMatrix().m[0][2], -1.0f);   // yaw 90
    EXPECT_EQ(rod->GetPrimitive()->GetKind(), COLLISION_PRIMITIVE_ORIENTED_CYLINDER);
    // The bone is hashed with HashNameCrc, unlike the primitive's own name above, which uses
    // HashName.
    EXPECT_EQ(rod->GetBoneHash(), HashNameCrc("hp_top"));
}

// The start of a quoted name decides which factory takes a region or path, and the rest of the
// text carries its parameters. Names that no factory claims become plain regions.
TEST_F(CollisionSources, RegionsReachTheirFactoriesAndPathsReadBackWherePlaced) {
    // These three are not mentioned again, yet they have to exist before Read runs: the damage
    // region, the aivis region and the patrol path checked below depend on them being there.
    AI::PatrolPathFactory patrol;
    DamageRegionFactory damage;
    AIVisRegionManager aivis;
    dir.Write("w/w.wld",
              "name w\n"
              "region cp1_capture sphere -20 0 0  8 0 0\n"
              "region \"damage_pit 5\" box 10 0 20  3 2 3\n"
              "region \"aivis stand=0.75 crouch=nan\" box -30 0 20  5 3 5\n"
              "region hall box 1 2 3  4 5 6  90\n"
              "path \"patrolpath patrol1\"\n"
              "  0x8134A814 = catmull-rom\n"
              "node -20 0 5\n"
              "  0x88BE386E = 5\n"
              "  0x9AD1DC7C = 7\n"
              "node 6 1 30\n");
    ASSERT_TRUE(Build("world \"w/w.wld\"\n")) << Errors();
    ASSERT_TRUE(Read());
    const RedRegion* capture = FindRegionById(HashName("cp1_capture"));
    ASSERT_NE(capture, nullptr);
    EXPECT_EQ(capture->GetShape(), REGION_SHAPE_SPHERE);
    EXPECT_FLOAT_EQ(capture->GetRadius(), 8.0f);
    // The point lies 5 from the centre at x = -20, inside the radius of 8.
    EXPECT_TRUE(capture->ContainsPoint(Vector3(-15, 0, 0)));
    // A region's id is the hash of its whole quoted text, parameters included. The static_cast
    // checks nothing at run time, so it relies on the damage factory having made this region.
    const auto* pit = static_cast<const DamageRegion*>(FindRegionById(HashName("damage_pit 5")));
    ASSERT_NE(pit, nullptr);
    EXPECT_FLOAT_EQ(pit->GetDamageRate(), 5.0f);
    const RedRegion* hall = FindRegionById(HashName("hall"));
    ASSERT_NE(hall, nullptr);
    // A quarter turn keeps the sides parallel to the axes, so the shape stays an axis box and the
    // half extents 4 5 6 become 6 5 4.
    EXPECT_EQ(hall->GetShape(), REGION_SHAPE_AXIS_BOX);
    EXPECT_TRUE(hall->ContainsPoint(Vector3(1 + 5.5f, 2, 3)));   // turned: the z half extent 6 lies along x
    // The x offset of 4.5 is within the turned half extent of 6, so it is the z offset of 5.5,
    // beyond 4, that puts this point outside.
    EXPECT_FALSE(hall->ContainsPoint(Vector3(1 + 4.5f, 2, 3 + 5.5f)));
    // Only cp1_capture and hall are plain; the other two regions went to their factories.
    EXPECT_EQ(GetPlainRegionCount(), 2u);
    const auto* cover = static_cast<const AIVisRegion*>(FindRegionById(HashName("aivis stand=0.75 crouch=nan")));
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(GetAIVisRegionCount(), 1);
    EXPECT_FLOAT_EQ(cover->GetStandFactor(), 0.75f);
    EXPECT_FLOAT_EQ(cover->GetCrouchFactor(), 1.0f) << "a factor that is not finite reads 1.0";
    EXPECT_TRUE(cover->ContainsPoint(Vector3(-27, 1, 22)));

    // Unlike a region, the path is found by the second word of its quoted text alone, without
    // patrolpath.
    const RedPath* path = FindPath(HashName("patrol1"));
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->GetNodeCount(), 2u);
    EXPECT_EQ(path->GetNodePosition(0), Vector3(-20, 0, 5));
    EXPECT_EQ(path->GetNodePosition(1), Vector3(6, 1, 30));
    EXPECT_EQ(path->GetNodeRotation(1), Quaternion(0, 0, 0, 1));
    // The path's curve and its first node's waits (high 5, then low 7: 7 to 7).
    const auto* patrol1 = static_cast<const AI::PatrolPath*>(path);
    EXPECT_EQ(patrol1->GetMode(), AI::PatrolPath::kSplineCurve);
    EXPECT_EQ(patrol1->GetNodeRange(0).low, 7.0f);
    EXPECT_EQ(patrol1->GetNodeRange(0).high, 7.0f);
    // Properties belong to the node line above them, so the second node, which has none, keeps 0.
    EXPECT_EQ(patrol1->GetNodeRange(1).high, 0.0f);
}

TEST_F(CollisionSources, BadLinesNameTheirFileAndLine) {
    const struct {
        const char* file;
        const char* text;
        const char* item;
        // Searched for anywhere in the log, so an entry may give just the beginning of a longer
        // message.
        const char* expected;
    } cases[] = {
        {"c/a.col", "vertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\npoly 0 1 3\n", "collision",
         "c/a.col:4: '3' is not one of the 3 vertices above"},
        {"c/a.col", "vertex 0 0\n", "collision", "c/a.col:1: expected 'vertex <x> <y> <z>'"},
        {"c/a.col", "poly 0 1\n", "collision", "c/a.col:1: a polygon has 3 to 255 corners"},
        {"c/a.col", "box 1 0 0  0 1 1\n", "collision", "c/a.col:1: a box needs x0 < x1"},
        {"c/a.col", "prim p cone 1 0 0  0 0 0\n", "collision", "c/a.col:1: unknown shape 'cone'"},
        {"c/a.col", "prim p box 1 1\n", "collision", "c/a.col:1: expected 'prim <name>"},
        {"c/a.col", "mask 300\n", "collision", "c/a.col:1: expected 'mask <0 to 255>'"},
        {"c/a.col", "wall 1\n", "collision", "c/a.col:1: unknown line 'wall'"},
        {"c/a.col", "# nothing\n", "collision", "c/a.col: no polygon and no primitive"},
        {"w/a.wld", "name a\nregion r box 1 2 3 4 5\n", "world", "w/a.wld:2: expected 'region <name>"},
        {"w/a.wld", "name a\nnode 1 2 3\n", "world", "w/a.wld:2: node before the first path line"},
        {"w/a.wld", "name a\npath \"p q\"\nnode 1 2\n", "world", "w/a.wld:3: expected 'node <x> <y> <z>'"},
        {"w/a.wld", "name a\nregion r box 0 0 0 1 1 1\nTeam = 1\n", "world", "w/a.wld:3: property 'Team' is not below"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        dir.Write(c.file, c.text);
        EXPECT_FALSE(Build(std::string(c.item) + " \"" + c.file + "\"\n"));
        EXPECT_NE(Errors().find(c.expected), std::string::npos) << Errors();
    }
}

}  // namespace
