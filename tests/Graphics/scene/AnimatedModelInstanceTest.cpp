// Models attached at a bone: the properties its owner's reader gives, Finish
// binding the bank's skeleton and animations, the draw at the owner's bone
// with the linked joint, and nothing kept once the banks are emptied.
#include <gtest/gtest.h>

#include <vector>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RenderLevelServices.h"
#include "Graphics/scene/AnimatedModelInstance.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneServices.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "base/AnimationChunkWriter.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"
#include "support/AnimationBankFixture.h"
#include "support/TestRedModels.h"

namespace {

using W = AnimationChunkWriter;

const uint32_t kRoot = HashNameCrc("root");
const uint32_t kTail = HashNameCrc("tail");
const uint32_t kBack = HashNameCrc("bone_back");
const uint32_t kStrap = HashNameCrc("strap");

RedModel* s_model = nullptr;
RedModel* FindTestModel(uint32_t name) { return name == HashName("tst_pack") ? s_model : nullptr; }

// A model that keeps what it was drawn with.
class RecordingModel : public RedModel {
public:
    void Render(const Matrix4* world, BoneMatrixTable* bones, uint32_t colour, uint32_t flags, RedShadingPose*) override {
        ++draws;
        lastWorld = *world;
        lastBoneCount = bones != nullptr ? bones->GetCount() : -1;
        lastColour = colour;
        lastFlags = flags;
    }
    int draws = 0;
    Matrix4 lastWorld;
    int lastBoneCount = -1;
    uint32_t lastColour = 0;
    uint32_t lastFlags = 0;
};

Matrix4 Translation(float x, float y, float z) {
    Matrix4 m;
    return *D3DXMatrixTranslation(&m, x, y, z);
}

// What the bone-chain step was given.
struct ChainCall {
    int flag;
    uint32_t argument;
    Matrix4 world;
    bool hasLink;
    Matrix4 link;
};
std::vector<ChainCall> s_chainCalls;
void RecordChain(BoneChain*, BoneMatrixTable& bones, const Matrix4& world, uint32_t argument, int flag) {
    const Matrix4* link = bones.Find(AnimatedModelInstance::kLinkJoint);
    s_chainCalls.push_back({flag, argument, world, link != nullptr, link != nullptr ? *link : Matrix4::Identity()});
}

class AnimatedModelInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearAnimationTable();
        using J = W::Joint;
        ASSERT_TRUE(LoadTestSkeletonBank("tst_pack", {J{kRoot, 0, {}, {}}, J{kTail, kRoot, {}, {0, 0, -1}}}));
        ASSERT_TRUE(LoadTestAnimationBank("tst_pack", {StillAnimation("idle", 31, {kRoot, kTail}),
                                                       StillAnimation("runforward", 16, {kRoot})}));
        loaded_ = LoadTestRedModel("tst_pack", Vector3(-1, -1, -1), Vector3(1, 1, 1), {{"strap", "", Translation(0, 2, 0)}});
        ASSERT_NE(loaded_, nullptr);
        s_model = loaded_;
        SetGameModelQuery(&FindTestModel);
        s_chainCalls.clear();
    }
    void TearDown() override {
        ClearAnimationTable();
        SetGameModelQuery(nullptr);
        SetBoneChainUpdate(nullptr);
        s_model = nullptr;
        ClearModelTable();
    }

    static void Name(AnimatedModelInstance& m) {
        m.SetProperty(AnimatedModelInstance::kModel, "tst_pack");
        m.SetProperty(AnimatedModelInstance::kAttachBone, "Bone_Back");
        m.SetProperty(AnimatedModelInstance::kBank, "tst_pack");
        m.SetProperty(HashName("colour"), "red");   // ignored
    }

    RedModel* loaded_ = nullptr;
    RecordingModel model_;
};

TEST_F(AnimatedModelInstanceTest, FinishBindsTheBanksSkeletonAndAnimations) {
    AnimatedModelInstance m(nullptr);
    EXPECT_EQ(m.GetAttachBone(), AnimatedModelInstance::kNoBone);
    EXPECT_EQ(m.ownerValues[0], -1);
    EXPECT_EQ(m.ownerValues[2], 2);
    m.Finish();   // no bank: nothing
    EXPECT_EQ(m.GetTable().GetCount(), 0);
    Name(m);
    EXPECT_EQ(m.GetModel(), loaded_);
    EXPECT_EQ(m.GetAttachBone(), kBack);
    ASSERT_NE(m.GetBank(), nullptr);
    m.Finish();
    ASSERT_NE(m.GetIdle(), nullptr);
    EXPECT_EQ(m.GetIdle()->frameCount, 31);
    ASSERT_NE(m.GetRunForward(), nullptr);
    EXPECT_EQ(m.GetRunForward()->frameCount, 16);
    // The skeleton's two joints in their bind pose, then the model's own bone.
    EXPECT_EQ(m.GetTable().GetCount(), 3);
    const Matrix4* tail = m.GetTable().Find(kTail);
    ASSERT_NE(tail, nullptr);
    EXPECT_FLOAT_EQ(tail->m[3][2], -1.0f);
    ASSERT_NE(m.GetTable().Find(kStrap), nullptr);
    // The owner plays the channel on the bound matrices.
    m.GetChannel().Play(m.GetIdle(), 30.0f);
    EXPECT_EQ(m.GetChannel().GetAnimation(), m.GetIdle());

    // Unknown model and bank names leave nothing to draw or bind.
    AnimatedModelInstance other(nullptr);
    other.SetProperty(AnimatedModelInstance::kModel, "tst_missing");
    other.SetProperty(AnimatedModelInstance::kBank, "tst_missing");
    other.Finish();
    EXPECT_EQ(other.GetModel(), nullptr);
    EXPECT_EQ(other.GetIdle(), nullptr);
}

TEST_F(AnimatedModelInstanceTest, TheModelIsDrawnAtTheOwnersBoneWithItsLinkedJoint) {
    s_model = &model_;
    AnimatedModelInstance m(nullptr);
    Name(m);
    m.Finish();
    const Matrix4 back = Translation(0, 1, -0.2f);
    const Matrix4 hand = Translation(0.5f, 1, 0);
    const Matrix4 ownerWorld = Translation(10, 0, 20);
    const Matrix4 identity = Matrix4::Identity();
    BoneMatrixTable owner;
    owner.SetBone(kRoot, identity);

    m.RenderAtBone(nullptr, 0, owner, ownerWorld, 0xFFFFFFFFu, 0);   // the owner lacks the bone
    EXPECT_EQ(model_.draws, 0);

    owner.SetBone(kBack, back);
    m.RenderAtBone(nullptr, 0, owner, ownerWorld, 0xFF808080u, 0x40u);
    ASSERT_EQ(model_.draws, 1);
    EXPECT_EQ(model_.lastWorld, back * ownerWorld);
    EXPECT_EQ(model_.lastBoneCount, 0);   // the model's own bones: none
    EXPECT_EQ(model_.lastColour, 0xFF808080u);
    EXPECT_EQ(model_.lastFlags, 0x40u);

    // With the owner's link joint the model's joint of that name follows it, relative to the bone;
    // the chain step gets flag 0 in reflection and shadow passes, -1 otherwise.
    owner.SetBone(AnimatedModelInstance::kLinkJoint, hand);
    SetBoneChainUpdate(&RecordChain);
    auto* chain = reinterpret_cast<BoneChain*>(&owner);   // opaque to the instance
    m.RenderAtBone(nullptr, 7, owner, ownerWorld, 0xFFFFFFFFu, 0);   // no chain: no step
    EXPECT_TRUE(s_chainCalls.empty());
    EXPECT_EQ(model_.lastBoneCount, 1);
    for (uint32_t flags : {0u, 0x200000u, 0x10000000u}) m.RenderAtBone(chain, 7, owner, ownerWorld, 0xFFFFFFFFu, flags);
    ASSERT_EQ(s_chainCalls.size(), 3u);
    EXPECT_EQ(s_chainCalls[0].flag, -1);
    EXPECT_EQ(s_chainCalls[1].flag, 0);
    EXPECT_EQ(s_chainCalls[2].flag, 0);
    EXPECT_EQ(s_chainCalls[0].argument, 7u);
    EXPECT_EQ(s_chainCalls[0].world, back * ownerWorld);
    ASSERT_TRUE(s_chainCalls[0].hasLink);
    EXPECT_EQ(s_chainCalls[0].link, hand * InvertRigidMatrix(back));
    EXPECT_EQ(model_.draws, 5);
}

TEST_F(AnimatedModelInstanceTest, NothingIsKeptOfEmptiedBanks) {
    s_model = &model_;
    const int live = AnimatedModelInstance::GetLiveCount();
    auto* m = new AnimatedModelInstance(nullptr);
    EXPECT_EQ(AnimatedModelInstance::GetLiveCount(), live + 1);
    Name(*m);
    m->Finish();
    ClearAnimationTable();   // the level goes
    EXPECT_EQ(m->GetBank(), nullptr);
    EXPECT_EQ(m->GetIdle(), nullptr);
    EXPECT_EQ(m->GetModel(), nullptr);
    EXPECT_EQ(m->GetTable().GetCount(), 0);
    EXPECT_EQ(m->GetChannel().GetAnimation(), nullptr);
    BoneMatrixTable owner;
    const Matrix4 back = Matrix4::Identity();
    owner.SetBone(kBack, back);
    m->RenderAtBone(nullptr, 0, owner, Matrix4::Identity(), 0xFFFFFFFFu, 0);
    EXPECT_EQ(model_.draws, 0);
    delete m;
    EXPECT_EQ(AnimatedModelInstance::GetLiveCount(), live);
}

}  // namespace
