// The bone-chain simulator offline: chains settle under gravity at their rest
// lengths, steps are capped, a sudden stop swings them within the bend limit,
// collision volumes push points out, and the layout clamps to the storage.
#include <gtest/gtest.h>

#include <cmath>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/RedDebug.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Source/soldier/TentacleSimulator.h"
#include "base/VectorMath.h"

namespace {

// A bone at `at` whose forward axis (row 2) points down.
Matrix4 Hanging(const Vector3& at) {
    Matrix4 m = Matrix4::Identity();
    m.Row(0) = Vector3(1, 0, 0);
    m.Row(1) = Vector3(0, 0, 1);
    m.Row(2) = Vector3(0, -1, 0);
    m.Row(3) = at;
    return m;
}

float Distance(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return D3DXVec3Length(&d);
}

class TentacleSimulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        bones_[0] = Hanging(Vector3(0, 1.0f, 0));
        bones_[1] = Hanging(Vector3(0, 0.7f, 0));
        for (int j = 0; j < 2; ++j) pose_.SetBone(TentacleSimulator::kChainBones[j], bones_[j]);
    }
    // Frames of `dt` with the body moving at `velocity`.
    void Run(TentacleSimulator& t, int frames, float dt, const Vector3& velocity = Vector3()) {
        for (int i = 0; i < frames; ++i) {
            t.AccumulateTime(dt);
            out_.Clear();
            t.Update(&pose_, Matrix4::Identity(), velocity, &out_, 1.0f);
        }
    }
    Matrix4 bones_[2];
    BoneMatrixTable pose_, out_;
};

TEST_F(TentacleSimulatorTest, AStillChainSettlesWithItsTipAtRestLengthBelowTheLastBone) {
    TentacleSimulator t(1, 2, 0);
    Run(t, 300, 1.0f / 30);
    ASSERT_TRUE(t.IsPlaced());
    EXPECT_LT(Distance(t.GetPoint(0, 0), Vector3(0, 1.0f, 0)), 1e-5f);
    EXPECT_LT(Distance(t.GetPoint(0, 1), Vector3(0, 0.7f, 0)), 1e-3f);
    EXPECT_LT(Distance(t.GetPoint(0, 2), Vector3(0, 0.45f, 0)), 1e-3f) << "0.25 below the last bone";
    const Matrix4* last = out_.Find(TentacleSimulator::kChainBones[1]);
    ASSERT_NE(last, nullptr) << "the chain bones are written";
    EXPECT_NEAR(last->m[2][1], -1.0f, 1e-3f) << "pointing down its segment";
    EXPECT_NEAR(last->m[3][1], 0.7f, 1e-3f);
}

TEST_F(TentacleSimulatorTest, StepsAreCappedAndAStepOfZeroOnlyRewritesTheBones) {
    TentacleSimulator t(1, 2, 0);
    t.AccumulateTime(0.2f);
    t.Update(&pose_, Matrix4::Identity(), Vector3(), &out_, 1.0f);
    EXPECT_FLOAT_EQ(t.GetLastStep(), 0.039f);
    EXPECT_FLOAT_EQ(t.GetAccumulatedTime(), 0.0f) << "consumed";
    const Vector3 tip = t.GetPoint(0, 2);
    t.AccumulateTime(0.1f);
    out_.Clear();
    t.Update(&pose_, Matrix4::Identity(), Vector3(), &out_, 0.0f);
    EXPECT_EQ(t.GetLastStep(), 0.0f);
    EXPECT_EQ(t.GetPoint(0, 2), tip);
    EXPECT_NE(out_.Find(TentacleSimulator::kChainBones[0]), nullptr);
    // Nothing at all without the first chain bone.
    TentacleSimulator other(1, 2, 0);
    BoneMatrixTable empty;
    other.AccumulateTime(0.03f);
    other.Update(&empty, Matrix4::Identity(), Vector3(), &out_, 1.0f);
    other.Update(nullptr, Matrix4::Identity(), Vector3(), &out_, 1.0f);
    EXPECT_FALSE(other.IsPlaced());
}

TEST_F(TentacleSimulatorTest, ASuddenStopSwingsTheChainForwardWithinTheBendLimit) {
    TentacleSimulator t(1, 2, 0);
    Run(t, 200, 1.0f / 30, Vector3(0, 0, 50));   // the body speed is held to 10
    const Vector3 before = t.GetPoint(0, 2);
    Run(t, 3, 1.0f / 30, Vector3());
    EXPECT_GT(t.GetPoint(0, 2).z, before.z + 0.01f) << "the stop throws the tip forward";
    for (int j = 0; j < 2; ++j) {
        const Matrix4* m = out_.Find(TentacleSimulator::kChainBones[j]);
        ASSERT_NE(m, nullptr);
        const Vector3 forward = Normalized(m->Row(2));
        // Each bone bends from its parent's simulated frame, the first from its animated one.
        const Vector3 animatedForward =
            j == 0 ? bones_[0].Row(2) : Normalized(out_.Find(TentacleSimulator::kChainBones[0])->Row(2));
        EXPECT_LE(std::acos(std::min(1.0f, Dot(forward, animatedForward))), 0.5236f + 1e-3f) << j;
        EXPECT_NEAR(Dot(forward, Normalized(m->Row(0))), 0.0f, 1e-4f) << "an orthonormal frame";
    }
}

TEST_F(TentacleSimulatorTest, CollisionVolumesPushPointsOut) {
    // Each volume beside the hanging chain, its tip (and the capsule's and sphere's middle point) a little inside.
    struct Case {
        int mode;
        Vector3 collisionAt;
        float (*clearance)(const Vector3& p, const Vector3& origin);
    } cases[] = {
        {1, Vector3(1.2f, 0.45f - 0.98f, 0),
         [](const Vector3& p, const Vector3& o) { return Distance(p, o + Vector3(0, 0.98f, 0)) - 1.234f; }},
        {2, Vector3(1.2f, 0.5f, 0), [](const Vector3& p, const Vector3& o) {
             const Vector3 d = p - o;
             const float radial = std::sqrt(d.x * d.x + d.z * d.z);
             return std::max(std::fabs(d.y) - 0.36f, radial - 1.234f);
         }},
        {0, Vector3(0.33f, 0.45f, 0), [](const Vector3& p, const Vector3& o) {
             const Vector3 d = p - o;
             return std::max({std::fabs(d.x) - 0.35f, std::fabs(d.y) - 0.18f, std::fabs(d.z) - 0.5f});
         }},
    };
    Matrix4 body = Matrix4::Identity();   // the table points at it
    for (const Case& c : cases) {
        body.Row(3) = c.collisionAt;
        pose_.SetBone(TentacleSimulator::kCollisionBone, body);
        TentacleSimulator t(1, 2, c.mode);
        Run(t, 1, 1.0f / 30);
        const float before = c.clearance(t.GetPoint(0, 2), c.collisionAt);
        Run(t, 20, 1.0f / 30);
        for (int j = 1; j <= 2; ++j)
            EXPECT_GE(c.clearance(t.GetPoint(0, j), c.collisionAt), -1e-4f) << "mode " << c.mode << " point " << j;
        EXPECT_LT(t.GetPoint(0, 2).x, -0.01f) << "mode " << c.mode << ": pushed away, clearance before " << before;
    }
    TentacleSimulator::SetDebugDisplay(true);
    RedDebug::ClearFrame();
    TentacleSimulator t(1, 2, 1);
    Run(t, 2, 1.0f / 30);
    EXPECT_EQ(RedDebug::GetPointCount(), 2 * 27 * 2) << "the sphere drawn each step";
    RedDebug::ClearFrame();
    TentacleSimulator::SetDebugDisplay(false);
}

TEST_F(TentacleSimulatorTest, LayoutsClampToTheStorage) {
    TentacleSimulator t(7, 9, 5);
    EXPECT_EQ(t.GetChainCount(), 4);
    EXPECT_EQ(t.GetBonesPerChain(), 5);
    EXPECT_EQ(t.GetCollisionMode(), 2);
    t.Setup(-1, 2, -3);
    EXPECT_EQ(t.GetChainCount(), 0);
    EXPECT_EQ(t.GetCollisionMode(), 0);
    // Chains past those whose bones are in the table are left alone.
    t.Setup(3, 2, 0);
    Run(t, 5, 1.0f / 30);
    EXPECT_TRUE(t.IsPlaced());
    EXPECT_EQ(out_.Find(TentacleSimulator::kChainBones[2]), nullptr);
}

}  // namespace
