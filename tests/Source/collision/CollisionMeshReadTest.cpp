// The level's collision chunks through the level reader: "coll" meshes with
// their trees (corner order, duplicates, every refused count) and "prim"
// primitive records (shape codes, counts, the values in force).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MeshTestHelpers.h"
#include "support/CapturedLog.h"
#include "support/FuzzSeedFiles.h"
#include "Source/collision/CollisionBodyPrimitive.h"
#include "Source/collision/CollisionLevelServices.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionPrimitiveTable.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"

namespace {

using mesh_test::ReadLevel;

// A hand-written "coll" chunk: `vertices` points round the unit circle at
// y 0 (vertex i at 30 i degrees) and one LEAF of the given corners, every
// field open to corruption.
struct RawMesh {
    std::string name = "raw";
    uint32_t vertices = 12;
    // Counts of NODE and LEAF records. A NODE has two subtrees, so a complete tree holds one more
    // leaf than nodes: 0 and 1 here, 64 and 65 in the deepest tree accepted.
    uint32_t inner = 0, leaves = 1;
    uint32_t indexTotal = 4;
    // Minimum x, y, z and then maximum x, y, z; the box bytes at the root of the tree are
    // fractions of this box.
    float bounds[6] = {-1, 0, -1, 1, 0, 1};
    std::vector<uint16_t> leaf = {7, 8, 9, 10};
    // Used as an optional: empty writes the true number of corners, so a case can claim 9 corners
    // while 4 are written.
    std::vector<uint8_t> leafCount;          // overrides the LEAF's count byte
    // The written size is rounded down to whole vertices: 132 gives 11, and 7 gives none.
    uint32_t posiBytes = 0;                  // 0: vertices * 12
    float badPosition = 0.0f;                // written as vertex 0's x when not 0
    std::function<void(ChunkWriter&)> tree;  // replaces the TREE children

    void Write(ChunkWriter& w) const {
        w.Begin("coll");
        w.StringChunk("NAME", name.c_str());
        w.Begin("INFO").U32(vertices).U32(inner).U32(leaves).U32(indexTotal);
        for (float f : bounds) w.Float(f);
        w.End();
        w.Begin("POSI");
        const uint32_t bytes = posiBytes != 0 ? posiBytes : vertices * 12;
        for (uint32_t i = 0; i < bytes / 12; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 6.0f;
            w.Float(i == 0 && badPosition != 0.0f ? badPosition : std::cos(a)).Float(0).Float(std::sin(a));
        }
        w.End();
        w.Begin("TREE");
        if (tree) {
            tree(w);
        } else {
            // A LEAF is its corner count, three minimum and three maximum bytes, then the 16-bit
            // corners. Bytes 0 and 255 are the two ends of the enclosing box, so this leaf fills
            // the bounds. With 4 corners the record takes 8 + 7 + 8 = 23 bytes, header included.
            w.Begin("LEAF").U8(leafCount.empty() ? static_cast<uint8_t>(leaf.size()) : leafCount[0]);
            w.U8(0).U8(0).U8(0).U8(255).U8(255).U8(255);
            for (uint16_t i : leaf) w.U16(i);
            w.End();
        }
        w.End();
        w.End();
    }
};

// Wraps the mesh in the outer chunk of a level. The test of refused meshes ignores the result and
// looks at the mesh table and the log instead.
bool Read(const RawMesh& m) {
    ChunkWriter w;
    w.Begin("ucfb");
    m.Write(w);
    w.End();
    return ReadLevel(w);
}

void Leaf(ChunkWriter& w, std::initializer_list<uint16_t> corners) {
    w.Begin("LEAF").U8(static_cast<uint8_t>(corners.size())).U8(0).U8(0).U8(0).U8(255).U8(255).U8(255);
    for (uint16_t i : corners) w.U16(i);
    w.End();
}
// A NODE carries a box and no links: the records that follow it are its first subtree and then its
// second.
void Node(ChunkWriter& w) { w.Begin("NODE").U8(0).U8(0).U8(0).U8(255).U8(255).U8(255).End(); }

class CollisionMeshRead : public ::testing::Test {
protected:
    void SetUp() override {
        // Both tables are global, and a "raw" mesh left over from another test would make the
        // reader discard the next one unread.
        ClearCollisionMeshTable();
        ClearCollisionPrimitiveTable();
    }
    void TearDown() override {
        ClearCollisionMeshTable();
        ClearCollisionPrimitiveTable();
    }
};

TEST_F(CollisionMeshRead, ALeafKeepsItsFirstCornerAndReversesTheRest) {
    CapturedLog log;
    RawMesh m;
    ASSERT_TRUE(Read(m));
    const CollisionMesh* mesh = FindCollisionMesh(HashName("raw"));
    ASSERT_NE(mesh, nullptr) << log.All();
    EXPECT_EQ(mesh->GetVertexCount(), 12u);
    EXPECT_EQ(mesh->GetPolygonCount(), 1u);
    const uint16_t* corners = mesh->GetLeafIndices(0);
    ASSERT_NE(corners, nullptr);
    EXPECT_EQ(std::vector<uint16_t>(corners, corners + 4), (std::vector<uint16_t>{7, 10, 9, 8}));
    EXPECT_TRUE(log.Contains("collision mesh \"raw\": 12 vertices, 1 polygons"));

    // Read 7, 8, 9, 10 (210 to 300 degrees) runs counter-clockwise in x and z,
    // facing down; stored 7, 10, 9, 8 it faces up: a ray from above hits it
    // and one from below passes.
    Vector3 n;
    // At x -0.2 the polygon runs from z about -0.95 at its outer edge to about -0.68 on the chord
    // between vertices 7 and 10, so z -0.8 is inside it and the ray hits at half its reach.
    EXPECT_LT(mesh->RayTest(2.0f, Vector3(-0.2f, 1, -0.8f), Vector3(0, -1, 0), &n), 1.0f);
    EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    EXPECT_EQ(mesh->RayTest(2.0f, Vector3(-0.2f, -1, -0.8f), Vector3(0, 1, 0), nullptr), 1.0f);
}

TEST_F(CollisionMeshRead, ASecondMeshOfTheSameNameIsDiscardedUnread) {
    ASSERT_TRUE(Read(RawMesh{}));
    CapturedLog log;
    RawMesh second;
    second.vertices = 20;
    // 7 / 12 rounds down to 0, so the POSI is written empty while INFO claims 20 vertices. A
    // reader that went on past the name would have to warn, which the quiet log below rules out.
    second.posiBytes = 7;   // corrupt: never looked at
    ASSERT_TRUE(Read(second));
    EXPECT_FALSE(log.Contains("WARNING")) << log.All();
    EXPECT_FALSE(log.Contains("dropped")) << log.All();
    EXPECT_EQ(FindCollisionMesh(HashName("raw"))->GetVertexCount(), 12u);
    EXPECT_EQ(GetCollisionMeshCount(), 1u);
}

TEST_F(CollisionMeshRead, EveryBadCountOrValueDropsTheMeshWithOneWarning) {
    struct Case {
        const char* what;
        std::function<void(RawMesh&)> spoil;
        const char* says;
    } cases[] = {
        {"POSI short", [](RawMesh& m) { m.posiBytes = 11 * 12; }, "POSI of 132 bytes for 12 vertices"},
        {"POSI long", [](RawMesh& m) { m.posiBytes = 13 * 12; }, "POSI of 156 bytes"},
        {"node counts past the records",
         [](RawMesh& m) {
             // The ten corners make the LEAF 8 + 7 + 20 = 35 bytes, more than two NODE records of
             // 8 + 6 bytes, so the size of the TREE allows a second record and the miscount shows
             // up when the records are counted.
             m.leaves = 2;
             m.leaf = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
             m.indexTotal = 10;
         },
         "TREE holds 1 records, INFO counts 2"},
        {"node counts past what TREE can hold", [](RawMesh& m) { m.leaves = 3; }, "TREE of 23 bytes cannot hold 3 records"},
        {"node counts below the records", [](RawMesh& m) { m.leaves = 0; m.inner = 0; }, "counts no tree node"},
        {"huge node count", [](RawMesh& m) { m.inner = 0xFFFFFFFFu; }, "cannot hold"},
        {"index total short", [](RawMesh& m) { m.indexTotal = 3; }, "pass the index total 3"},
        {"huge index total", [](RawMesh& m) { m.indexTotal = 0x7FFFFFFFu; }, "cannot hold"},
        {"two corners", [](RawMesh& m) { m.leaf = {1, 2}; }, "LEAF of 2 corners"},
        {"corner past the vertices", [](RawMesh& m) { m.leaf = {1, 2, 12}; }, "LEAF index 12 of 12 vertices"},
        {"count past the record", [](RawMesh& m) { m.leafCount = {9}; }, "LEAF of 9 corners in"},
        {"non-finite position", [](RawMesh& m) { m.badPosition = INFINITY; }, "POSI vertex 0 is not finite"},
        {"non-finite bounds", [](RawMesh& m) { m.bounds[4] = NAN; }, "INFO bounds are not finite"},
        {"node without its second subtree",
         [](RawMesh& m) {
             // The counts agree with the records, 1 + 1 = 2, so the error is in the shape alone: a
             // NODE needs two subtrees and one LEAF follows.
             m.inner = 1;
             m.leaves = 1;
             m.tree = [](ChunkWriter& w) {
                 Node(w);
                 Leaf(w, {1, 2, 3});
             };
         },
         "lacks a subtree"},
        {"records past the tree",
         [](RawMesh& m) {
             m.leaves = 2;
             // The corners of both leaves, 3 + 3 = 6, stay under this total, and the counts match
             // the records. With no NODE, though, the first LEAF is already the whole tree.
             m.indexTotal = 8;
             m.tree = [](ChunkWriter& w) {
                 Leaf(w, {1, 2, 3});
                 Leaf(w, {4, 5, 6});
             };
         },
         "follows the complete tree"},
        {"deeper than 64",
         [](RawMesh& m) {
             // One NODE more than the limit. Records run depth first, so 65 NODEs in a row nest 65
             // deep, and 66 leaves complete the tree. Its counts are right, which leaves the depth
             // as the reason to refuse it.
             m.inner = 65;
             m.leaves = 66;
             m.indexTotal = 66 * 3;
             m.tree = [](ChunkWriter& w) {
                 for (int i = 0; i < 65; ++i) Node(w);
                 for (int i = 0; i < 66; ++i) Leaf(w, {1, 2, 3});
             };
         },
         "deeper than 64"},
        {"unknown record", [](RawMesh& m) { m.tree = [](ChunkWriter& w) { w.Begin("JUNK").U32(0).U32(0).U32(0).End(); }; },
         "neither NODE nor LEAF"},
        {"corner outside the leaf's box", [](RawMesh& m) { m.bounds[0] = -0.6f; }, "LEAF corner 0 (vertex 7) lies outside"},
        {"corner outside an inner node's box",
         [](RawMesh& m) {
             m.inner = 1;
             m.leaves = 2;
             m.indexTotal = 6;
             m.tree = [](ChunkWriter& w) {
                 // 127 / 255 of the way from x -1 to x 1 is about -0.004, the node's upper end on
                 // x. The leaves below write bytes 0 to 255, but those span the node's box and not
                 // the bounds, so vertex 0 at x 1 falls outside.
                 w.Begin("NODE").U8(0).U8(0).U8(0).U8(127).U8(255).U8(255).End();
                 Leaf(w, {4, 5, 6});   // x below 0: inside the node's half
                 Leaf(w, {0, 1, 2});   // vertex 0 at x 1, past the node's half
             };
         },
         "LEAF corner 0 (vertex 0) lies outside"},
        {"box bytes inverted",
         [](RawMesh& m) {
             m.tree = [](ChunkWriter& w) {
                 w.Begin("LEAF").U8(3).U8(255).U8(0).U8(0).U8(0).U8(255).U8(255).U16(1).U16(2).U16(3).End();
             };
         },
         "LEAF box minimum above its maximum"},
        {"unterminated name", [](RawMesh& m) { m.name = std::string(130, 'n'); }, "NAME is over 127 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a mesh wrongly kept by one case would make the next "raw" one a silent
        // duplicate.
        ClearCollisionMeshTable();
        RawMesh m;
        c.spoil(m);
        CapturedLog log;
        Read(m);
        EXPECT_EQ(GetCollisionMeshCount(), 0u);
        EXPECT_EQ(FindCollisionMesh(HashName(m.name.c_str())), nullptr);
        ASSERT_EQ(log.Count(), 1u) << log.All();
        EXPECT_TRUE(log.Contains(c.says)) << log.All();
        EXPECT_TRUE(log.Contains("at offset 0x")) << log.All();
        // The 130-character name is itself the reason for the drop, so its warning is not expected
        // to quote "raw".
        if (m.name.size() < 128) {
            EXPECT_TRUE(log.Contains("\"raw\" dropped")) << log.All();
        }
    }
}

TEST_F(CollisionMeshRead, A64NodeDeepTreeIsReadAndWalked) {
    RawMesh m;
    m.inner = 64;
    m.leaves = 65;
    m.indexTotal = 65 * 3;
    // A comb: each NODE's first subtree is the next NODE, its second a leaf.
    m.tree = [](ChunkWriter& w) {
        for (int i = 0; i < 64; ++i) Node(w);
        // i % 10 + 2 is at most 11, the last of the 12 vertices. The corners go out as (i, i + 2,
        // i + 1) because the reader reverses the last two, storing them in rising order.
        for (int i = 0; i < 65; ++i) Leaf(w, {static_cast<uint16_t>(i % 10), static_cast<uint16_t>(i % 10 + 2),
                                              static_cast<uint16_t>(i % 10 + 1)});
    };
    CapturedLog log;
    Read(m);
    const CollisionMesh* mesh = FindCollisionMesh(HashName("raw"));
    ASSERT_NE(mesh, nullptr) << log.All();
    EXPECT_EQ(mesh->GetPolygonCount(), 65u);
    // Leaf (0, 2, 1) is stored (0, 1, 2), counter-clockwise in x and z: facing
    // down, a ray from below finds it at the bottom of the tree.
    EXPECT_LT(mesh->RayTest(5.0f, Vector3(0.789f, -1, 0.455f), Vector3(0, 1, 0), nullptr), 1.0f);
}

// Far from the origin the reader lets a corner lie up to 0.1 outside its leaf's box (the decoding
// rounds there): a mesh whose first leaf's triangle reaches past its box over the middle of the
// bounds, where the leaf's box does not reach.
void WriteCornerInTheSlack(ChunkWriter& w) {
    w.Begin("ucfb");
    w.Begin("coll");
    w.StringChunk("NAME", "tst_slack");
    w.Begin("INFO").U32(6).U32(1).U32(2).U32(6);
    for (float f : {100000.0f, 0.0f, 0.0f, 100000.25f, 0.0f, 10.0f}) w.Float(f);
    w.End();
    w.Begin("POSI");
    // Each pair is x and z. The first three are read in an order that faces down; the reader swaps
    // the last two, which turns the triangle up towards the rays of the test.
    const float corners[6][2] = {{100000.0f, 0}, {100000.17f, 0}, {100000.17f, 10}, {100000.2f, 0}, {100000.25f, 0}, {100000.25f, 10}};
    for (const auto& c : corners) w.Float(c[0]).Float(0.0f).Float(c[1]);
    w.End();
    w.Begin("TREE");
    w.Begin("NODE").U8(0).U8(0).U8(0).U8(255).U8(255).U8(255).End();
    // Byte 100 on x ends the box at 0.25 x 100 / 255 = 0.098 past 100000, while two corners lie at
    // 0.17: about 0.07 outside, within the 0.1 let through. The second leaf starts at 0.25 x 200 /
    // 255 = 0.196, so 0.125, the middle of the bounds, is in neither box.
    w.Begin("LEAF").U8(3).U8(0).U8(0).U8(0).U8(100).U8(255).U8(255).U16(0).U16(1).U16(2).End();   // x to .098
    w.Begin("LEAF").U8(3).U8(200).U8(0).U8(0).U8(255).U8(255).U8(255).U16(3).U16(4).U16(5).End();
    w.End();
    w.End();
    w.End();
}

TEST_F(CollisionMeshRead, ARayFindsAPolygonWhoseCornerLiesInTheReadersSlack) {
    ChunkWriter w;
    WriteCornerInTheSlack(w);
    CapturedLog log;
    ReadLevel(w);
    const CollisionMesh* mesh = FindCollisionMesh(HashName("tst_slack"));
    ASSERT_NE(mesh, nullptr) << log.All();
    // This is x 100000.125, z 5: over the first triangle, whose z runs from 0 to about 7.3 there,
    // and between the two leaf boxes.
    const Vector3 mid = (mesh->GetBoundsMin() + mesh->GetBoundsMax()) * 0.5f;
    for (const Vector3& d : {Vector3(0, -1, 0), Vector3(0.6f, -0.8f, 0)}) {
        // Starting 500 back along d with a reach of 1000 puts the crossing at a fraction of about
        // 0.5.
        const float every = mesh->RayTestAllPolygons(1000.0f, mid - d * 500.0f, d, nullptr);
        // Checked first, since two misses would also agree.
        EXPECT_LT(every, 1.0f) << "the first leaf's triangle lies under the middle";
        EXPECT_EQ(mesh->RayTest(1000.0f, mid - d * 500.0f, d, nullptr), every) << d.x;
    }
    CheckFuzzSeedFiles({{"collision", "regress-corner-in-the-slack.bin", w.Bytes()}});
}

TEST_F(CollisionMeshRead, PrimitiveRecordsBuildTheFirstCountBodiesUnderTheValuesInForce) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("prim");
    // Skipped, yet it uses up number 0, so the first body built further on is number 1.
    w.Begin("DATA").U32(0).Float(1).Float(0).Float(0).End();   // before INFO: skipped
    w.Begin("INFO").String("tst_slab").U32(7).End();
    // NAME, XFRM, PRNT and MASK are not tied to one record: they hold for the DATA records after
    // them until replaced. The three spheres below share these four.
    w.StringChunk("NAME", "slab_a");
    w.FloatsChunk("XFRM", {1, 0, 0, 0, 1, 0, 0, 0, 1, 2, 3, 4});
    w.StringChunk("PRNT", "bone_root");
    w.Begin("MASK").U8(CollisionBody::kFlagStatic).End();
    // Codes 0, 1 and 3 build spheres of radius a; the 9s fill sizes the shape does not use. Code 2
    // builds a cylinder and 4 a box, while 7 is refused but still takes number 6.
    const struct {
        uint32_t code;
        float a, b, c;
    } data[] = {{0, 0.5f, 9, 9}, {1, 0.6f, 9, 9}, {3, 0.7f, 9, 9}, {2, 0.4f, 2, 9}, {4, 1, 2, 3}, {7, 1, 1, 1}};
    for (const auto& d : data) {
        // The new name applies from number 4 on; the spheres already built keep slab_a.
        if (d.code == 2) w.StringChunk("NAME", "slab_b");
        w.Begin("DATA").U32(d.code).Float(d.a).Float(d.b).Float(d.c).End();
    }
    w.Begin("DATA").U32(0).Float(1).Float(0).Float(0).End();   // past the count
    w.End();
    w.End();
    CapturedLog log;
    ReadLevel(w);
    // Records 0 to 6 of "tst_slab" count (the one before INFO is number 0, skipped).
    EXPECT_TRUE(log.Contains("comes before INFO")) << log.All();
    EXPECT_TRUE(log.Contains("shape code 7")) << log.All();
    const CollisionBodyPrimitive* spheres[3] = {FindCollisionPrimitive("tst_slab", 1), FindCollisionPrimitive("tst_slab", 2),
                                                FindCollisionPrimitive("tst_slab", 3)};
    const float radii[3] = {0.5f, 0.6f, 0.7f};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(spheres[i], nullptr) << i;
        EXPECT_EQ(spheres[i]->GetPrimitive()->GetKind(), COLLISION_PRIMITIVE_SPHERE);
        EXPECT_EQ(spheres[i]->GetPrimitive()->GetRadius(), radii[i]);
        EXPECT_EQ(spheres[i]->GetNameHash(), HashName("slab_a"));
        // Bones are hashed with HashNameCrc and bodies with HashName, so the two hashes are not
        // interchangeable.
        EXPECT_EQ(spheres[i]->GetBoneHash(), HashNameCrc("bone_root"));
        EXPECT_EQ(spheres[i]->GetFlags(), CollisionBody::kFlagStatic);
        EXPECT_EQ(spheres[i]->GetStoredLocalMatrix().Row(3), Vector3(2, 3, 4));
    }
    const CollisionBodyPrimitive* cylinder = FindCollisionPrimitive("tst_slab", 4);
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(cylinder->GetPrimitive()->GetKind(), COLLISION_PRIMITIVE_ORIENTED_CYLINDER);
    EXPECT_EQ(cylinder->GetNameHash(), HashName("slab_b"));
    const CollisionBodyPrimitive* box = FindCollisionPrimitive("tst_slab", 5);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetPrimitive()->GetKind(), COLLISION_PRIMITIVE_BOX);
    EXPECT_EQ(box->GetPrimitive()->GetExtentZ(), 3.0f);
    EXPECT_EQ(FindCollisionPrimitive("tst_slab", 0), nullptr);   // the record before INFO
    EXPECT_EQ(FindCollisionPrimitive("tst_slab", 6), nullptr);   // code 7
    EXPECT_EQ(FindCollisionPrimitive("tst_slab", 7), nullptr);   // past the count
    // Eight DATA records give five bodies: numbers 0, 6 and 7 build nothing.
    EXPECT_EQ(GetCollisionPrimitiveCount(), 5u);
}

TEST_F(CollisionMeshRead, TwoCountedRecordsOfThreeBuildNameZeroAndOne) {
    ChunkWriter w;
    w.Begin("ucfb");
    CollisionChunkWriter::Primitive box;
    box.shape = CollisionChunkWriter::kShapeBox;
    box.a = 1, box.b = 2, box.c = 3;
    box.name = "part";
    CollisionChunkWriter::WritePrimitives(w, "crate", {box, box, box});
    // The writer counted three; cut the INFO count to two.
    const size_t info = 8 + 8;
    w.PatchU32(info + 8 + 6, 2);
    w.End();
    ReadLevel(w);
    ASSERT_NE(FindCollisionPrimitive("crate", 0), nullptr);
    ASSERT_NE(FindCollisionPrimitive("crate", 1), nullptr);
    EXPECT_EQ(FindCollisionPrimitive("crate", 2), nullptr);
    EXPECT_EQ(FindCollisionPrimitive("crate", 0)->GetPrimitive()->GetKind(), COLLISION_PRIMITIVE_BOX);

    // A model takes copies: name0 and name1 while they exist.
    CollisionModel model;
    // The result is the number of bodies added: the numbers are tried from 0 up, and the missing
    // number 2 ends the walk.
    EXPECT_EQ(AddCollisionPrimitives(model, "crate"), 2);
    ASSERT_EQ(model.GetBodyCount(), 2);
    EXPECT_NE(model.GetBody(0), FindCollisionPrimitive("crate", 0));
    EXPECT_EQ(model.GetBody(1)->GetNameHash(), HashName("part"));
}

TEST_F(CollisionMeshRead, NonFiniteSizesAndPlacementsSkipTheirRecords) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("prim");
    w.Begin("INFO").String("m").U32(4).End();
    // Skipped for its radius, but it keeps number 0, so the good record after it is number 1.
    w.Begin("DATA").U32(0).Float(NAN).Float(0).Float(0).End();
    w.Begin("DATA").U32(0).Float(1).Float(0).Float(0).End();
    // The infinite translation spoils record 2, whose radius is fine. The finite XFRM after it
    // takes over for record 3.
    w.FloatsChunk("XFRM", {1, 0, 0, 0, 1, 0, 0, 0, 1, INFINITY, 0, 0});
    w.Begin("DATA").U32(0).Float(1).Float(0).Float(0).End();
    w.FloatsChunk("XFRM", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});
    w.Begin("DATA").U32(0).Float(1).Float(0).Float(0).End();
    w.End();
    w.End();
    CapturedLog log;
    ReadLevel(w);
    EXPECT_EQ(FindCollisionPrimitive("m", 0), nullptr);
    EXPECT_NE(FindCollisionPrimitive("m", 1), nullptr);
    EXPECT_EQ(FindCollisionPrimitive("m", 2), nullptr);
    EXPECT_NE(FindCollisionPrimitive("m", 3), nullptr);
}

TEST_F(CollisionMeshRead, BothTablesRefuseAnInsertWithoutAFreeSlot) {
    CollisionPrimitive sphere;
    sphere.SetSphere(1);
    // The multiplier is odd, so the products modulo 2^32 differ for different i and none of the
    // keys is 0. After these 1023 inserts the table takes no more.
    for (uint32_t i = 1; i <= 1023; ++i)
        ASSERT_TRUE(AdoptCollisionPrimitive(i * 2654435761u, new CollisionBodyPrimitive(i, Matrix4::Identity(), 0, sphere)));
    CapturedLog log;
    EXPECT_FALSE(AdoptCollisionPrimitive(7, new CollisionBodyPrimitive(7, Matrix4::Identity(), 0, sphere)));
    EXPECT_TRUE(log.Contains("full")) << log.All();
    EXPECT_EQ(GetCollisionPrimitiveCount(), 1023u);
    ClearCollisionPrimitiveTable();
    EXPECT_EQ(GetCollisionPrimitiveCount(), 0u);
    // This is the key of i = 1: clearing must remove the entries and not just reset the count.
    EXPECT_EQ(FindCollisionPrimitive(2654435761u), nullptr);
}

}  // namespace
