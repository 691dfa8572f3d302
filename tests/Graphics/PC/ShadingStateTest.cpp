// Shading states (named parameters in 31 units) and shading poses (one
// object's states by segment name or shader type), over a model whose
// segments draw with the normal shader.
#include <gtest/gtest.h>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedShadingPose.h"
#include "Graphics/PC/RedShadingState.h"
#include "ModelFixture.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"

namespace {

TEST(ShadingState, ParametersTakeTheirUnitsUntilTheStateIsFull) {
    RedShadingState* s = RedShadingState::Create(0x1234);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetShaderTypeHash(), 0x1234u);
    uint32_t* texture = s->AddIntParameter(kShadingTexture);
    ASSERT_NE(texture, nullptr);
    *texture = 77;
    ShadingTransform* t = s->AddTransformParameter(kShadingTransform);
    ASSERT_NE(t, nullptr);
    t->tu = 0.5f;
    uint32_t* colour = s->AddColorParameter(kShadingColour);
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(s->GetUsedUnits(), 6u);
    EXPECT_EQ(s->FindParameter(kShadingTexture), texture);
    EXPECT_EQ(*s->FindParameter(kShadingTexture), 77u);
    EXPECT_EQ(s->FindTransform(kShadingTransform)->tu, 0.5f);
    EXPECT_EQ(s->FindParameter(kShadingTranslucency), nullptr);

    // The table keeps the older entry of a name; the new value is still written.
    uint32_t* again = s->AddIntParameter(kShadingTexture);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, texture);
    EXPECT_EQ(s->FindParameter(kShadingTexture), texture);

    // 31 units: 24 more one-unit entries fit, the 25th does not; a transform no longer fits at all.
    for (uint32_t i = 0; i < 24; ++i) EXPECT_NE(s->AddIntParameter(1000 + i), nullptr) << i;
    EXPECT_EQ(s->GetUsedUnits(), 31u);
    EXPECT_EQ(s->AddIntParameter(2000), nullptr);
    EXPECT_EQ(s->AddTransformParameter(2001), nullptr);
    EXPECT_EQ(s->FindParameter(2000), nullptr);
    const uint32_t inUse = RedShadingState::CountInUse();
    EXPECT_EQ(s->Release(), 0u);
    EXPECT_EQ(RedShadingState::CountInUse(), inUse - 1) << "the element went back to its pool";
}

class ShadingPoseTest : public ModelFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        MW::Model m = QuadModel("tst_posed", 0);
        m.segments.push_back(QuadSegment("body"));
        m.segments.push_back(QuadSegment("head"));
        m.segments.push_back(QuadSegment());   // unnamed, Normal
        m.segments.push_back(QuadSegment());   // unnamed, Normal
        m.segments[0].textures[0] = "tst_uniform";
        model_ = LoadModelBytes(ModelBytes(m));
        ASSERT_NE(model_, nullptr);
    }
    RedModel* model_ = nullptr;
};

TEST_F(ShadingPoseTest, GetStateTwiceAddsOneEntry) {
    RedShadingPose pose;
    pose.SetModel(model_);
    RedShadingState* body = pose.GetState(HashName("body"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(pose.GetState(HashName("body")), body);
    EXPECT_EQ(pose.CountEntries(), 1u);
    EXPECT_EQ(pose.FindState(HashName("body")), body);
    EXPECT_EQ(*body->FindParameter(kShadingTexture), HashName("tst_uniform")) << "seeded by the shader";
    ASSERT_NE(body->FindTransform(kShadingTransform), nullptr);
    EXPECT_EQ(body->FindTransform(kShadingTransform)->inUse, 0u);
    EXPECT_EQ(pose.GetState(HashName("tail")), nullptr) << "no segment of that name";
    EXPECT_EQ(pose.FindState(0), nullptr);
    EXPECT_EQ(pose.CountEntries(), 1u);
}

// Unnamed segments of one shader share the pose's state of that shader, and
// a pose whose first entry is named still finds (and makes) one at the front.
TEST_F(ShadingPoseTest, UnnamedSegmentsOfOneShaderShareAState) {
    RedShadingPose pose;
    pose.SetModel(model_);
    ASSERT_NE(pose.GetState(HashName("head")), nullptr);
    RedShadingState* shared = pose.GetStateForShader(HashName("Normal"));
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, pose.FindState(HashName("head")));
    EXPECT_EQ(pose.GetStateForShader(HashName("Normal")), shared);
    EXPECT_EQ(pose.CountEntries(), 2u);
    EXPECT_EQ(pose.GetStateForShader(HashName("Water")), nullptr);

    // The draw hands the unnamed segments the shared state, the named ones their own.
    const Matrix4 world = Matrix4::Identity();
    BeginScene();
    const uint32_t before = CountDrawRecords();
    model_->Render(&world, nullptr, 0xFFFFFFFFu, 0, &pose);
    EXPECT_EQ(CountDrawRecords(), before + 4);
    EXPECT_EQ(pose.CountEntries(), 2u) << "a named segment without a state of its own takes the shader's";
    EndScene();
}

TEST_F(ShadingPoseTest, SetModelReleasesTheStatesOfTheLastModel) {
    const uint32_t before = RedShadingState::CountInUse();
    RedShadingPose pose;
    pose.SetModel(model_);
    pose.GetState(HashName("body"));
    pose.GetStateForShader(HashName("Normal"));
    EXPECT_EQ(RedShadingState::CountInUse(), before + 2);
    pose.SetModel(nullptr);
    EXPECT_EQ(pose.CountEntries(), 0u);
    EXPECT_EQ(RedShadingState::CountInUse(), before);
    EXPECT_EQ(pose.GetState(HashName("body")), nullptr) << "no model: nothing to make states from";
}

// Dropping the entries gives every state and every entry node back to its
// pool and keeps the model, so the pose fills again from it.
TEST_F(ShadingPoseTest, FreeingTheEntriesEmptiesThePoolsAndKeepsTheModel) {
    MemoryPool* entries = MemoryPool::Find("RedShadingPose::Entry");
    ASSERT_NE(entries, nullptr);
    const uint32_t states = RedShadingState::CountInUse(), nodes = entries->GetInUse();
    RedShadingPose pose;
    pose.SetModel(model_);
    ASSERT_NE(pose.GetState(HashName("body")), nullptr);
    ASSERT_NE(pose.GetState(HashName("head")), nullptr);
    ASSERT_NE(pose.GetStateForShader(HashName("Normal")), nullptr);
    EXPECT_EQ(entries->GetInUse(), nodes + 3);
    FreeShadingPoseEntries(pose);
    EXPECT_EQ(pose.CountEntries(), 0u);
    EXPECT_EQ(entries->GetInUse(), nodes);
    EXPECT_EQ(RedShadingState::CountInUse(), states);
    EXPECT_EQ(pose.GetModel(), model_);
    FreeShadingPoseEntries(pose);   // an empty list
    EXPECT_NE(pose.GetState(HashName("body")), nullptr);
    pose.Clear();
    EXPECT_EQ(entries->GetInUse(), nodes);
}

}  // namespace
