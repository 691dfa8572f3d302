// Models from "modl" chunks on the recording device: the reader's messages
// and order, the table across loads, and what a draw submits (read back
// through a draw callback that records each record it is handed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedSegment.h"
#include "Graphics/PC/RedShadingPose.h"
#include "Graphics/PC/RedShadingState.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/StencilShadows.h"
#include "ModelFixture.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"

namespace {

// What the draw callback was handed.
struct Drawn {
    uint32_t flags;
    uint32_t colour;
    Matrix4 world;
    std::vector<Matrix4> bones;
    uint32_t segmentShader;
    KtlRef* state;
};
std::vector<Drawn> s_drawn;

void RecordDraw(DrawRecord* r, uint32_t, uint32_t pass) {
    if (pass != 0) return;
    Drawn d{r->flags, r->colour, r->world != nullptr ? *r->world : Matrix4(), {}, r->shader->GetTypeHash(),
            r->shadingState};
    for (uint32_t i = 0; i < r->boneCount; ++i) d.bones.push_back(r->bones[i]);
    s_drawn.push_back(d);
}

bool s_outside = true;
bool Outside() { return s_outside; }

class RedModelTest : public ModelFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        SetDrawPassCallback(&RecordDraw);
        s_drawn.clear();
        ResetStencilShadowDrawCount();
    }
    void TearDown() override {
        SetCurrentCamera(nullptr);
        SetDrawPassCallback(&DrawPassFixedFunction);
        SetOutsideLevelSectionQuery(nullptr);
        ModelFixture::TearDown();
    }
    // The draws since the last call: those drawn at once (interface models) and the flushed queues.
    std::vector<Drawn> Flush() {
        FlushDrawQueues();
        std::vector<Drawn> drawn;
        drawn.swap(s_drawn);
        return drawn;
    }
};

TEST_F(RedModelTest, ThreeSegmentsAreNamedInTheDebuggerOutputTwoAreNot) {
    const std::string three = DebugOutput([] { LoadModelBytes(ModelBytes(QuadModel("tst_three", 3))); });
    EXPECT_EQ(three, "Model with 3 segments [tst_three]\n");
    EXPECT_EQ(DebugOutput([] { LoadModelBytes(ModelBytes(QuadModel("tst_two", 2))); }), "");
    ASSERT_NE(RedModel::Find(HashName("tst_three")), nullptr);
    EXPECT_EQ(RedModel::Find(HashName("tst_three"))->GetSegmentCount(), 3u);
}

// Translucent segments end up after every opaque one, whatever the file order.
TEST_F(RedModelTest, TranslucentSegmentsDrawLast) {
    const char* orders[] = {"TOO", "OTO", "TTO", "OOT", "TOT", "OTOTO"};
    int n = 0;
    for (const char* order : orders) {
        SCOPED_TRACE(order);
        MW::Model m = QuadModel(("tst_order" + std::to_string(n++)).c_str(), 0);
        for (const char* c = order; *c != 0; ++c) m.segments.push_back(QuadSegment("", *c == 'T' ? 0x5 : 0x1));
        RedModel* model = LoadModelBytes(ModelBytes(m));
        ASSERT_NE(model, nullptr);
        ASSERT_EQ(model->GetSegmentCount(), m.segments.size());
        bool seenTranslucent = false;
        for (uint32_t i = 0; i < model->GetSegmentCount(); ++i) {
            const bool t = model->GetSegment(i)->IsTranslucent();
            EXPECT_FALSE(seenTranslucent && !t) << "opaque segment " << i << " after a translucent one";
            seenTranslucent = seenTranslucent || t;
        }
        EXPECT_TRUE(model->HasTranslucentSegments());
    }
}

// A second model of a name keeps the first; outside a level section the
// debugger hears of it with the name's hash, inside it hears nothing.
TEST_F(RedModelTest, ADuplicateNameKeepsTheFirstModel) {
    SetOutsideLevelSectionQuery(&Outside);
    RedModel* first = LoadModelBytes(ModelBytes(QuadModel("tst_dup", 1)));
    ASSERT_NE(first, nullptr);
    char expected[96];
    std::snprintf(expected, sizeof expected, "FIXME: Duplicate RedModel name exists in another level file: %08x\n",
                  HashName("tst_dup"));
    RedModel* again = nullptr;
    s_outside = true;
    EXPECT_EQ(DebugOutput([&] { again = LoadModelBytes(ModelBytes(QuadModel("tst_dup", 2))); }), expected);
    EXPECT_EQ(again, first);
    s_outside = false;
    EXPECT_EQ(DebugOutput([&] { again = LoadModelBytes(ModelBytes(QuadModel("tst_dup", 2))); }), "");
    EXPECT_EQ(again, first);
    EXPECT_EQ(first->GetSegmentCount(), 1u);
    EXPECT_EQ(RedModel::CountModels(), 1u);
}

// Segments past 512, past INFO's count or before INFO are skipped with one
// warning naming the model.
TEST_F(RedModelTest, SegmentsOutsideTheCountAreSkippedWithOneWarning) {
    struct Case {
        const char* what;
        uint32_t declared;
        uint32_t present;
        bool segmentBeforeInfo;
        uint32_t kept;
    };
    const Case cases[] = {{"past 512", 514, 514, false, 512},
                          {"past the count", 1, 3, false, 1},
                          {"before INFO", 2, 2, true, 1}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "tst_many" + std::to_string(n++);
        ChunkWriter w;
        w.Begin("modl");
        w.StringChunk("NAME", name.c_str());
        const MW::Segment quad = QuadSegment();
        if (c.segmentBeforeInfo) MW::WriteSegment(w, quad);
        w.Begin("INFO").U32(0).U32(0).U32(c.declared).U32(0);
        for (int i = 0; i < 2; ++i) w.Float(-1).Float(-1).Float(-1).Float(1).Float(1).Float(1);
        w.U32(0).U32(0);
        w.End();
        for (uint32_t i = c.segmentBeforeInfo ? 1 : 0; i < c.present; ++i) MW::WriteSegment(w, quad);
        w.End();
        CapturedLog log;
        RedModel* model = LoadModelBytes(w.Bytes());
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetSegmentCount(), c.kept);
        EXPECT_EQ(log.Count(), 1u) << log.All();
        EXPECT_TRUE(log.Contains("model \"" + name + "\"")) << log.All();
    }
}

TEST_F(RedModelTest, ADrawSubmitsEverySegmentWithTheColourAndFlags) {
    RedModel* model = LoadModelBytes(ModelBytes(QuadModel("tst_draw", 2)));
    ASSERT_NE(model, nullptr);
    Matrix4 world = Matrix4::Identity();
    world.m[3][0] = 5.0f;
    BeginScene();
    model->Render(&world, nullptr, 0xC0102030u, 0x100, nullptr);
    const std::vector<Drawn> drawn = Flush();
    EndScene();
    ASSERT_EQ(drawn.size(), 2u);
    for (const Drawn& d : drawn) {
        EXPECT_EQ(d.colour, 0xC0102030u);
        EXPECT_EQ(d.flags & 0x100u, 0x100u);
        EXPECT_EQ(d.world.m[3][0], 5.0f);
        EXPECT_EQ(d.segmentShader, HashName("Normal"));
    }
}

// Alpha 0 draws no segment, yet the stencil-shadow step still runs.
TEST_F(RedModelTest, AlphaZeroDrawsNoSegmentButStillTheShadow) {
    MW::Model m = QuadModel("tst_shadowed", 2);
    m.shadows.push_back(CubeShadowPart());
    RedModel* model = LoadModelBytes(ModelBytes(m));
    ASSERT_NE(model, nullptr);
    ASSERT_TRUE(model->HasStencilShadow());
    const Matrix4 world = Matrix4::Identity();
    BeginScene();
    model->Render(&world, nullptr, 0x00FFFFFFu, kModelStencilShadow, nullptr);
    EXPECT_TRUE(Flush().empty());
    EXPECT_EQ(CountStencilShadowDraws(), 1u);
    model->Render(&world, nullptr, 0x00FFFFFFu, kModelStencilShadow | kModelReflection, nullptr);
    EXPECT_EQ(CountStencilShadowDraws(), 1u) << "no shadow in a reflection pass";
    EndScene();
}

// Outside the view a segment is not drawn, unless a bone table is given.
TEST_F(RedModelTest, ABoneTableCullsNothing) {
    RedModel* model = LoadModelBytes(ModelBytes(QuadModel("tst_culled", 2)));
    ASSERT_NE(model, nullptr);
    RedCamera camera;   // at the origin looking along -z
    SetCurrentCamera(&camera);
    Matrix4 behind = Matrix4::Identity();
    behind.m[3][2] = 50.0f;
    Matrix4 ahead = Matrix4::Identity();
    ahead.m[3][2] = -50.0f;
    BoneMatrixTable bones;
    BeginScene();
    model->Render(&behind, nullptr, 0xFFFFFFFFu, 0, nullptr);
    EXPECT_EQ(Flush().size(), 0u);
    model->Render(&ahead, nullptr, 0xFFFFFFFFu, 0, nullptr);
    EXPECT_EQ(Flush().size(), 2u);
    model->Render(&behind, &bones, 0xFFFFFFFFu, 0, nullptr);
    EXPECT_EQ(Flush().size(), 2u);
    model->Render(&behind, nullptr, 0xFFFFFFFFu, kModelInterface, nullptr);
    EXPECT_EQ(Flush().size(), 2u) << "interface models are not culled";
    EndScene();
}

// A skinned segment's palette: the inverse bind matrices without a table;
// with a table the inverse bind times the table's matrix (the inverse alone
// for a bone the table lacks); a bone-map entry past the skeleton gives the
// identity (named once when the model is read).
TEST_F(RedModelTest, PalettesComeFromTheSkeletonAndTheBoneTable) {
    LoadSkeletonBytes(SkeletonBytes({"tst_rig", {{"root", "", Translation(0, 1, 0)}, {"arm", "root", Translation(1, 0, 0)}}}));
    MW::Model m = QuadModel("tst_rigged", 1);
    m.segments[0].boneMap = {1, 0, 9};
    CapturedLog log;
    RedModel* model = LoadModelBytes(ModelBytes(m));
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(log.Contains("BMAP names a bone past the model's skeleton")) << log.All();
    const Matrix4 world = Matrix4::Identity();
    BeginScene();
    model->Render(&world, nullptr, 0xFFFFFFFFu, 0, nullptr);
    std::vector<Drawn> drawn = Flush();
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].bones.size(), 3u);
    EXPECT_EQ(drawn[0].bones[0].Row(3), Vector3(-1, -1, 0));
    EXPECT_EQ(drawn[0].bones[1].Row(3), Vector3(0, -1, 0));
    EXPECT_EQ(drawn[0].bones[2], Matrix4::Identity());

    BoneMatrixTable table;
    Matrix4 armPose = Matrix4::Identity();
    armPose.m[3][0] = 3.0f;
    table.SetBone(HashNameCrc("arm"), armPose);
    model->Render(&world, &table, 0xFFFFFFFFu, 0, nullptr);
    drawn = Flush();
    EndScene();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].bones[0].Row(3), Vector3(2, -1, 0)) << "inverse bind of arm times its pose";
    EXPECT_EQ(drawn[0].bones[1].Row(3), Vector3(0, -1, 0)) << "the table lacks root: its inverse alone";
    EXPECT_EQ(drawn[0].bones[2], Matrix4::Identity());
}

// The table's two gathers by its owner's bone indexes: bone space answers the
// entry (identity without one), skinning the inverse bind times the entry (the
// inverse alone without one); past the bones or without owner, the identity.
TEST_F(RedModelTest, BoneTablesGatherPalettesThroughTheirOwner) {
    const ModelSkeleton* rig = LoadSkeletonBytes(
        SkeletonBytes({"tst_gather", {{"root", "", Translation(0, 1, 0)}, {"arm", "root", Translation(1, 0, 0)}}}));
    ASSERT_NE(rig, nullptr);
    BoneMatrixTable table;
    Matrix4 armPose = Matrix4::Identity();
    armPose.m[3][0] = 3.0f;
    table.SetBone(HashNameCrc("arm"), armPose);
    const uint8_t map[] = {1, 0, 7};
    Matrix4 out[3];
    table.GatherSkinMatrices(out, map, 3);
    for (const Matrix4& m : out) EXPECT_EQ(m, Matrix4::Identity()) << "no owner";
    table.SetOwner(rig);
    table.GatherBoneMatrices(out, map, 3);
    EXPECT_EQ(out[0], armPose);
    EXPECT_EQ(out[1], Matrix4::Identity());
    EXPECT_EQ(out[2], Matrix4::Identity());
    table.GatherSkinMatrices(out, map, 3);
    EXPECT_EQ(out[0], rig->GetInverseMatrix(1) * armPose);
    EXPECT_EQ(out[0].Row(3), Vector3(2, -1, 0));
    EXPECT_EQ(out[1], rig->GetInverseMatrix(0)) << "without an entry: the inverse bind matrix";
    EXPECT_EQ(out[2], Matrix4::Identity());
}

// With a bone table, a segment without bone map follows its BNAM bone.
TEST_F(RedModelTest, AnAttachedSegmentFollowsItsBone) {
    LoadSkeletonBytes(SkeletonBytes({"tst_rig2", {{"root", "", MW::kIdentity}, {"hand", "root", Translation(0, 1, 0)}}}));
    MW::Model m = QuadModel("tst_attached", 1);
    m.segments[0].boneName = "hand";
    RedModel* model = LoadModelBytes(ModelBytes(m));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetSegment(0)->GetAttachmentBone(), 1u);
    BoneMatrixTable table;
    Matrix4 hand = Matrix4::Identity();
    hand.m[3][1] = 2.0f;
    table.SetBone(HashNameCrc("hand"), hand);
    Matrix4 world = Matrix4::Identity();
    world.m[3][0] = 10.0f;
    BeginScene();
    model->Render(&world, &table, 0xFFFFFFFFu, 0, nullptr);
    const std::vector<Drawn> drawn = Flush();
    EndScene();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].world.Row(3), Vector3(10, 2, 0));
    EXPECT_TRUE(drawn[0].bones.empty());
}

// Unload empties the table, frees the models and skeletons, and every pose forgets its model.
TEST_F(RedModelTest, UnloadForgetsModelsSkeletonsAndPoses) {
    LoadSkeletonBytes(SkeletonBytes({"tst_rig3", {{"root", "", MW::kIdentity}}}));
    RedModel* model = LoadModelBytes(ModelBytes(QuadModel("tst_gone", 1)));
    ASSERT_NE(model, nullptr);
    RedShadingPose pose;
    pose.SetModel(model);
    ASSERT_NE(pose.GetStateForShader(HashName("Normal")), nullptr);
    const uint32_t states = RedShadingState::CountInUse();
    ClearModelTable();
    EXPECT_EQ(RedModel::Find(HashName("tst_gone")), nullptr);
    EXPECT_EQ(RedModel::CountModels(), 0u);
    EXPECT_EQ(GetCurrentSkeleton(), nullptr);
    EXPECT_EQ(pose.GetModel(), nullptr);
    EXPECT_EQ(pose.CountEntries(), 0u);
    EXPECT_EQ(RedShadingState::CountInUse(), states - 1);
}

}  // namespace
