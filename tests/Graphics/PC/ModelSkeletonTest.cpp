// The "skel" reader: the bone hierarchy, the bind pose and its inverses,
// refused chunks, and hierarchies that loop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ModelFixture.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"

namespace {

// Uses EXPECT, so one call reports every element that differs, each with its row and column.
void ExpectNear(const Matrix4& a, const Matrix4& b, float tolerance = 1e-5f) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << r << "," << c;
}

// Twelve floats: three rows of rotation, then the translation. The rows are the turned axes, so a
// positive angle takes x towards y.
MW::Transform RotationZ(float angle, float x, float y, float z) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c, s, 0, -s, c, 0, 0, 0, 1, x, y, z};
}

// Adds the fourth column 0, 0, 0, 1 that the twelve stored floats leave out; floats 9 to 11 become
// the translation row.
Matrix4 ToMatrix(const MW::Transform& t) {
    return Matrix4(t[0], t[1], t[2], 0, t[3], t[4], t[5], 0, t[6], t[7], t[8], 0, t[9], t[10], t[11], 1);
}

class ModelSkeletonTest : public ::testing::Test {
protected:
    // The model table and the current skeleton are shared by the whole process, so they are
    // emptied to keep one test's models out of the next.
    void TearDown() override { ClearModelTable(); }
};

// Children chain in reverse order of appearance; every bind matrix is its
// local transform times its parent's, and the inverse undoes it.
TEST_F(ModelSkeletonTest, ChildrenLinkInReverseAndComposeWithTheirParent) {
    // The root both turns and moves, so multiplying parent and child in the wrong order would give
    // a different matrix and fail below.
    const MW::Transform rootLocal = RotationZ(0.5f, 1, 2, 3);
    const MW::Transform armLocal = Translation(0, 1, 0);
    const MW::Transform legLocal = RotationZ(-0.25f, 0, -1, 0);
    ModelSkeleton* s = LoadSkeletonBytes(
        SkeletonBytes({"tst_trooper", {{"root", "", rootLocal}, {"arm", "root", armLocal}, {"leg", "root", legLocal}}}));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(GetCurrentSkeleton(), s);
    EXPECT_EQ(s->GetName(), HashName("tst_trooper"));
    ASSERT_EQ(s->GetBoneCount(), 3u);
    // Bones are keyed by HashNameCrc, while the skeleton itself is keyed by HashName; the two must
    // not be mixed up in lookups.
    EXPECT_EQ(s->GetBoneName(1), HashNameCrc("arm"));
    EXPECT_EQ(s->GetLinks(0).parent, -1);
    // Each new child goes to the front of its parent's list: "arm" (1) is linked first, then "leg"
    // (2), so the chain reads 2, 1, -1.
    EXPECT_EQ(s->GetLinks(0).firstChild, 2);
    EXPECT_EQ(s->GetLinks(2).nextSibling, 1);
    EXPECT_EQ(s->GetLinks(1).nextSibling, -1);
    EXPECT_EQ(s->GetLinks(1).parent, 0);

    const Matrix4 root = ToMatrix(rootLocal);
    ExpectNear(s->GetBoneMatrix(0), root);
    // The local transform stands on the left, as points are row vectors and pass through the child
    // first.
    ExpectNear(s->GetBoneMatrix(1), ToMatrix(armLocal) * root);
    ExpectNear(s->GetBoneMatrix(2), ToMatrix(legLocal) * root);
    for (uint32_t i = 0; i < 3; ++i) ExpectNear(s->GetBoneMatrix(i) * s->GetInverseMatrix(i), Matrix4::Identity());

    // The address is compared: the lookup returns the stored matrix and not a copy, so the pointer
    // is tied to the skeleton.
    EXPECT_EQ(s->FindBone(HashNameCrc("leg")), &s->GetBoneMatrix(2));
    EXPECT_EQ(s->FindInverseBone(HashNameCrc("ARM")), &s->GetInverseMatrix(1)) << "bone names fold case";
    EXPECT_EQ(s->FindBone(HashNameCrc("tail")), nullptr);
    // A hash of 0 matches no bone here, and the index lookup reports that as -1.
    EXPECT_EQ(s->FindBoneIndex(0), -1);

    // Entry 200 is past the three bones and must yield the identity instead of a read past the
    // matrices.
    const uint8_t map[3] = {2, 0, 200};
    Matrix4 palette[3];
    s->FillPaletteFromInverses(palette, map, 3);
    ExpectNear(palette[0], s->GetInverseMatrix(2));
    ExpectNear(palette[1], s->GetInverseMatrix(0));
    ExpectNear(palette[2], Matrix4::Identity());
}

// A self-parent or a parent cycle never recurses: the bones on the cycle are
// roots, and bones outside bone 0's tree are composed (with inverses) as roots.
TEST_F(ModelSkeletonTest, CyclesAndSelfParentsBecomeRoots) {
    ModelSkeleton* s = LoadSkeletonBytes(SkeletonBytes({"loops",
                                                        {{"root", "", Translation(0, 1, 0)},
                                                         {"a", "b", Translation(1, 0, 0)},
                                                         {"b", "a", Translation(2, 0, 0)},
                                                         {"c", "c", Translation(3, 0, 0)},
                                                         {"d", "a", Translation(0, 0, 4)}}}));
    ASSERT_NE(s, nullptr);
    // "a" and "b" name each other and "c" names itself, so all three lose their parent.
    for (uint32_t bone : {1u, 2u, 3u}) EXPECT_EQ(s->GetLinks(bone).parent, -1) << bone;
    // "d" only hangs on the cycle and is not part of it, so it keeps "a" as parent. Its offset (0,
    // 0, 4) and the (1, 0, 0) of "a" give (1, 0, 4).
    EXPECT_EQ(s->GetLinks(4).parent, 1);
    ExpectNear(s->GetBoneMatrix(4), ToMatrix(Translation(1, 0, 4)));
    // Runs over all five bones, since those that cannot be reached from bone 0 need valid inverses
    // as well.
    for (uint32_t i = 0; i < 5; ++i) ExpectNear(s->GetBoneMatrix(i) * s->GetInverseMatrix(i), Matrix4::Identity());
}

// A chunk the reader cannot trust is refused with one warning naming the
// skeleton; nothing of it is kept and no skeleton is current.
TEST_F(ModelSkeletonTest, BrokenChunksAreRefusedWithAWarning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        uint32_t bones;          // INFO's count
        uint32_t names, parents, transforms;
        float value;             // the first transform float
        bool infoFirst;
    };
    // Each row departs from a well-formed chunk in one respect. With 129 bones, for instance, all
    // lists are complete, so only the count itself can be the reason for refusal.
    const Case cases[] = {
        {"no bones", 0, 0, 0, 0, 1.0f, true},
        {"129 bones", 129, 129, 129, 129, 1.0f, true},
        {"NAME short", 3, 2, 3, 3, 1.0f, true},
        {"PRNT short", 3, 3, 2, 3, 1.0f, true},
        {"XFRM short", 3, 3, 3, 2, 1.0f, true},
        {"XFRM not finite", 3, 3, 3, 3, nan, true},
        {"NAME before INFO", 3, 3, 3, 3, 1.0f, false},
    };
    // A good skeleton is loaded first, so the first refusal has to clear a current skeleton and
    // not merely leave the pointer null.
    LoadSkeletonBytes(SkeletonBytes({"earlier", {{"root", "", MW::kIdentity}}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkWriter w;
        w.Begin("skel");
        // INFO is written by a lambda so that the same code can place it before or after NAME.
        const auto info = [&] {
            w.Begin("INFO").String("tst_broken").U32(c.bones);
            w.End();
        };
        if (c.infoFirst) info();
        w.Begin("NAME");
        for (uint32_t i = 0; i < c.names; ++i) w.String(("b" + std::to_string(i)).c_str());
        w.End();
        if (!c.infoFirst) info();
        w.Begin("PRNT");
        // Bone 0 has an empty parent name and is the root; the others hang on it, so the hierarchy
        // is valid whenever the lists are complete.
        for (uint32_t i = 0; i < c.parents; ++i) w.String(i == 0 ? "" : "b0");
        w.End();
        w.Begin("XFRM");
        // Twelve floats per bone. Only the very first takes the case's value, so a single NaN has
        // to be enough for refusal.
        for (uint32_t i = 0; i < c.transforms * 12; ++i) w.Float(i == 0 ? c.value : 0.0f);
        w.End();
        w.End();
        CapturedLog log;
        EXPECT_EQ(LoadSkeletonBytes(w.Bytes()), nullptr);
        EXPECT_EQ(GetCurrentSkeleton(), nullptr);
        EXPECT_TRUE(log.Contains("skeleton \"tst_broken\" refused")) << log.All();
        const std::string all = log.All();
        size_t refusals = 0;
        // Counts the places where a message names a skeleton. Each search starts one character
        // past the last hit, so the loop moves on and ends.
        for (size_t at = all.find("skeleton \""); at != std::string::npos; at = all.find("skeleton \"", at + 1)) ++refusals;
        EXPECT_EQ(refusals, 1u) << all;
    }
}

// A model takes the skeleton read before it; its bone queries answer in the
// bind pose; a model without skeleton answers as for an unknown bone.
TEST_F(ModelSkeletonTest, ModelBoneQueriesAnswerFromTheCurrentSkeleton) {
    ModelSkeleton* s = LoadSkeletonBytes(SkeletonBytes(
        {"tst_trooper", {{"root", "", RotationZ(0.3f, 0, 1, 0)}, {"hand", "root", RotationZ(0.2f, 0.5f, 0, 0)}}}));
    ASSERT_NE(s, nullptr);
    // The model's own bytes do not name a skeleton; it picks up the one that is current while it
    // loads, so the order of these two loads matters.
    RedModel* model = LoadModelBytes(ModelBytes(QuadModel("tst_skinned", 0)));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetSkeleton(), s);

    Matrix4 m;
    ASSERT_TRUE(model->GetBoneMatrix(HashNameCrc("hand"), &m));
    ExpectNear(m, s->GetBoneMatrix(1));
    Matrix4 local;
    ASSERT_TRUE(model->GetBoneLocalMatrix(HashNameCrc("hand"), &local));
    // The local matrix must equal what the file gave for "hand", with the root's turn and offset
    // taken out again.
    ExpectNear(local, ToMatrix(RotationZ(0.2f, 0.5f, 0, 0)));
    ASSERT_TRUE(model->GetBoneLocalMatrix(HashNameCrc("root"), &local));
    ExpectNear(local, s->GetBoneMatrix(0));   // a root's local matrix is its model-space matrix
    EXPECT_EQ(model->GetParentBoneName(HashNameCrc("hand")), HashNameCrc("root"));
    // A root answers 0 for its parent, the same value as an unknown bone further down.
    EXPECT_EQ(model->GetParentBoneName(HashNameCrc("root")), 0u);

    // The value 7 is a marker that would show any write to the output.
    Vector3 position(7, 7, 7);
    EXPECT_EQ(model->GetBonePositionInParent(HashNameCrc("root"), &position), 0u);
    EXPECT_EQ(position, Vector3(7, 7, 7)) << "a root leaves the output alone";
    // The result is the parent's hash, and the position is the translation of the bone's local
    // transform, here (0.5, 0, 0).
    EXPECT_EQ(model->GetBonePositionInParent(HashNameCrc("hand"), &position), HashNameCrc("root"));
    EXPECT_NEAR(position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(position.y, 0.0f, 1e-5f);
    Matrix4 inParent;
    EXPECT_EQ(model->GetBoneMatrixInParent(HashNameCrc("hand"), &inParent), HashNameCrc("root"));
    ExpectNear(inParent, ToMatrix(RotationZ(0.2f, 0.5f, 0, 0)));
    EXPECT_EQ(model->FindBoneIndexByName("HAND"), 1u);
    // An unknown bone gives index 0 here, which is also the index of the first bone, while the
    // skeleton's own lookup gives -1. The false from GetBoneMatrix is what tells the two apart.
    EXPECT_EQ(model->FindBoneIndex(HashNameCrc("tail")), 0u);
    EXPECT_FALSE(model->GetBoneMatrix(HashNameCrc("tail"), &m));

    // A refused skeleton leaves the next model without one.
    LoadSkeletonBytes(SkeletonBytes({"empty", {}}));
    RedModel* bare = LoadModelBytes(ModelBytes(QuadModel("tst_bare", 0)));
    ASSERT_NE(bare, nullptr);
    // The earlier "tst_trooper" must not be picked up again, so the bone that it had is unknown to
    // this model.
    EXPECT_EQ(bare->GetSkeleton(), nullptr);
    EXPECT_FALSE(bare->GetBoneMatrix(HashNameCrc("hand"), &m));
    EXPECT_EQ(bare->GetParentBoneName(HashNameCrc("hand")), 0u);

    // Unload forgets the current skeleton.
    ClearModelTable();
    EXPECT_EQ(GetCurrentSkeleton(), nullptr);
    // The models go together with the skeleton, so pointers obtained before the clear must not be
    // used from here on. TearDown then clears a second time, which has to work on an empty table.
    EXPECT_EQ(RedModel::Find(HashName("tst_skinned")), nullptr);
}

}  // namespace
