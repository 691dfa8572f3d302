// The animation runtime on banks read from chunks: channels play, wrap,
// stop, sample and decode incrementally; poses sample and blend; bone
// matrices compose down the hierarchy; bone tables hold the joints by name.
#include <gtest/gtest.h>

#include <bit>

#include <cmath>
#include <vector>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/AnimationChannel64.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/AnimationTracks.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BoneMatrices64.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "Graphics/scene/animation/BonePose64.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "base/AnimationChunkWriter.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"
#include "support/AnimationBankFixture.h"

namespace {

using W = AnimationChunkWriter;

const uint32_t kRoot = HashNameCrc("root");
const uint32_t kHip = HashNameCrc("hip");
const uint32_t kKnee = HashNameCrc("knee");
const uint32_t kDummy = HashNameCrc("DummyRoot");

Quaternion AboutY(float angle) { return Quaternion(0, std::sin(angle / 2), 0, std::cos(angle / 2)); }

void ExpectNear(const Matrix4& a, const Matrix4& b, float tolerance, const char* what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << what << " [" << r << "][" << c << "]";
}

// A channel whose root walks 0.1 along x a frame and whose hip turns 0.05 rad a frame about y.
W::Channel Walking(uint32_t joint, int frames, bool moves) {
    W::Channel c;
    c.joint = joint;
    for (int f = 0; f < frames; ++f) {
        c.rotations.push_back(moves ? Quaternion() : AboutY(0.05f * f));
        if (moves) c.positions.push_back(Vector3(0.1f * f, 0, 0));
    }
    c.position = Vector3(0, 1, 0);
    return c;
}

class AnimationRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearAnimationTable();
        using J = W::Joint;
        ASSERT_TRUE(LoadTestSkeletonBank("tst_trooper", {J{kRoot, 0, {}, {}}, J{kHip, kRoot, AboutY(0.5f), {0, 1, 0}},
                                                         J{kKnee, kHip, {}, {0, -0.5f, 0}},
                                                         J{kDummy, kHip, AboutY(1.0f), {4, 4, 4}}}));
        W::Animation idle{HashNameCrc("idle"), 31, {Walking(kRoot, 31, true), Walking(kHip, 31, false)}};
        W::Animation still{HashNameCrc("still"), 1, {Walking(kHip, 1, false)}};
        // A channel for a joint the skeleton lacks is left unmapped.
        W::Animation stray{HashNameCrc("stray"), 2, {Walking(HashNameCrc("tail"), 2, false), Walking(kKnee, 2, false)}};
        ASSERT_TRUE(LoadTestAnimationBank("tst_trooper", {idle, still, stray}));
        bank = FindRedAnimation(HashName("tst_trooper"));
        ASSERT_NE(bank, nullptr);
        skeleton = bank->GetSkeleton();
        idleAnimation = RedAnimation::FindAnimation(bank, "idle");
        ASSERT_NE(idleAnimation, nullptr);
        ASSERT_TRUE(matrices.Bind(skeleton, &pose));
        pose.SetMatrices(&matrices);
        channel.SetTarget(&matrices);
    }
    void TearDown() override {
        channel.Reset();
        ClearAnimationTable();
    }

    const RedAnimation* bank = nullptr;
    const AnimSkeleton* skeleton = nullptr;
    const Animation* idleAnimation = nullptr;
    BoneMatrices32 matrices;
    BonePose32 pose;
    AnimationChannel32 channel;
};

TEST_F(AnimationRuntimeTest, ALoopingChannelWrapsOnceAt31FramesASecond) {
    channel.looping = true;
    channel.Play(idleAnimation, 30.0f);
    EXPECT_EQ(channel.GetJointChannel(0), 0);
    EXPECT_EQ(channel.GetJointChannel(1), 1);
    EXPECT_EQ(channel.GetJointChannel(2), -1);
    channel.Advance(1.0f);   // 30 frames: exactly the whole animation
    EXPECT_TRUE(channel.finished);
    EXPECT_FLOAT_EQ(channel.position, 0.0f);
    channel.Advance(0.1f);
    EXPECT_FALSE(channel.finished);
    EXPECT_NEAR(channel.position, 0.1f, 1e-6f);
    // Steps that move nothing.
    for (float bad : {-0.5f, NAN, INFINITY}) {
        channel.Advance(bad);
        EXPECT_NEAR(channel.position, 0.1f, 1e-6f) << bad;
        EXPECT_FALSE(channel.finished);
    }
    // Not looping: the end holds, finished.
    channel.looping = false;
    channel.Advance(2.0f);
    EXPECT_EQ(channel.position, 1.0f);
    EXPECT_TRUE(channel.finished);
    channel.Advance(0.1f);
    EXPECT_EQ(channel.position, 1.0f);
}

TEST_F(AnimationRuntimeTest, AReversedChannelStopsAtTheStartOrWrapsToTheEnd) {
    channel.Play(idleAnimation, 30.0f);
    channel.reversed = true;
    channel.SetPosition(1.0f);
    channel.Advance(0.5f);
    EXPECT_NEAR(channel.position, 0.5f, 1e-6f);
    EXPECT_FALSE(channel.finished);
    channel.Advance(0.6f);
    EXPECT_EQ(channel.position, 0.0f);
    EXPECT_TRUE(channel.finished);
    channel.looping = true;
    channel.SetPosition(0.1f);
    channel.Advance(0.3f);   // 9 frames back from frame 3: -0.2 becomes 0.8
    EXPECT_NEAR(channel.position, 0.8f, 1e-5f);
    EXPECT_TRUE(channel.finished);
}

TEST_F(AnimationRuntimeTest, SamplesInterpolateBetweenFramesAndOneFrameIsFrameZero) {
    channel.Play(idleAnimation, 30.0f);
    channel.SetFrame(10.5f);
    BoneKey key;
    channel.SampleBone(&key, 0);
    EXPECT_NEAR(key.position.x, 1.05f, 2e-4f);
    channel.SampleBone(&key, 1);
    const Quaternion expected = AboutY(0.05f * 10.5f);
    EXPECT_NEAR(key.rotation.y, expected.y, 1e-3f);
    EXPECT_NEAR(key.rotation.w, expected.w, 1e-3f);
    EXPECT_EQ(key.position, Vector3(0, 1, 0));   // no position tracks: the bias
    channel.interpolate = false;
    channel.SampleBone(&key, 0);
    EXPECT_NEAR(key.position.x, 1.0f, 2e-4f);

    // One frame: every position samples frame 0; so does a frame count of 0 or 1 for SetFrame.
    channel.interpolate = true;
    channel.Play(RedAnimation::FindAnimation(bank, "still"), 30.0f);
    for (float p : {0.0f, 0.5f, 1.0f, 7.0f}) {
        channel.SetPosition(p);
        channel.SampleBone(&key, 0);
        EXPECT_NEAR(key.rotation.w, 1.0f, 1e-3f) << p;
    }
    EXPECT_TRUE(channel.SetFrame(5.0f));
    EXPECT_EQ(channel.position, 0.0f);
    channel.Advance(0.5f);
    EXPECT_TRUE(channel.finished);
}

TEST_F(AnimationRuntimeTest, DecodingIsIncrementalForwardAndRestartsOnlyBackwards) {
    const AnimationChannelRecord& hip = idleAnimation->channels[1];
    // Codes read decoding from frame 0 to a frame.
    auto fromStart = [&hip](unsigned frame, Quaternion* q) {
        RotationCache fresh;
        const uint64_t before = GetTrackDecodeSteps();
        DecodeRotation(hip, fresh, frame, q);
        return GetTrackDecodeSteps() - before;
    };
    Quaternion q3, q9, q10, q11, q;
    const uint64_t to3 = fromStart(3, &q3), to9 = fromStart(9, &q9), to10 = fromStart(10, &q10),
                   to11 = fromStart(11, &q11);
    ASSERT_GT(to3, 0u);
    EXPECT_NEAR(q9.y, AboutY(0.45f).y, 1e-3f);

    RotationCache cache;
    DecodeRotation(hip, cache, 10, &q);
    EXPECT_EQ(q, q10);
    uint64_t before = GetTrackDecodeSteps();
    DecodeRotation(hip, cache, 9, &q);   // the frame before: the previous values, nothing decoded
    EXPECT_EQ(q, q9);
    DecodeRotation(hip, cache, 10, &q);
    EXPECT_EQ(q, q10);
    EXPECT_EQ(GetTrackDecodeSteps(), before);
    DecodeRotation(hip, cache, 11, &q);   // one frame on: only its codes
    EXPECT_EQ(q, q11);
    EXPECT_EQ(GetTrackDecodeSteps() - before, to11 - to10);
    before = GetTrackDecodeSteps();
    DecodeRotation(hip, cache, 3, &q);   // backwards: the tracks restart
    EXPECT_EQ(q, q3);
    EXPECT_EQ(GetTrackDecodeSteps() - before, to3);
    EXPECT_LT(to9, to11);
}

TEST_F(AnimationRuntimeTest, RootMotionCarriesAcrossForwardAndReversedWraps) {
    AnimationChannel64 walk;
    BoneMatrices64 m64;
    BonePose64 p64;
    ASSERT_TRUE(m64.Bind(skeleton, &p64));
    walk.SetTarget(&m64);
    walk.looping = true;
    walk.Play(idleAnimation, 30.0f);
    Vector3 moved;
    walk.Advance(0.5f);   // 15 frames
    walk.GetRootMotion(&moved);
    EXPECT_NEAR(moved.x, 1.5f, 1e-3f);
    walk.Advance(0.7f);   // 21 frames, through the end
    EXPECT_TRUE(walk.finished);
    walk.GetRootMotion(&moved);
    EXPECT_NEAR(moved.x, 2.1f, 1e-3f);

    walk.reversed = true;
    walk.SetPosition(0.5f);
    walk.Advance(0.7f);   // back 21 frames, through the start
    EXPECT_NEAR(walk.position, 0.8f, 1e-5f);
    walk.GetRootMotion(&moved);
    EXPECT_NEAR(moved.x, -2.1f, 1e-3f);
}

TEST_F(AnimationRuntimeTest, RootMotionAfterSetFrameIsTheOneFromTheOffsetTakenThere) {
    // Each case sets frames, changes what it says, then asks for the root motion twice (with a step
    // between); the reference channel takes its offset at once after every SetFrame.
    struct Case {
        const char* what;
        float frames[2];   // the second unless negative
        bool reversed;
        bool interpolateOffAfter;
        float advance;
    };
    const Case cases[] = {
        {"asked where it was set", {12.5f, -1.0f}, false, false, 0.0f},
        {"asked after a step", {12.5f, -1.0f}, false, false, 0.1f},
        {"asked after a step through the end", {29.5f, -1.0f}, false, false, 0.2f},
        {"reversed through the start", {3.5f, -1.0f}, true, false, 0.2f},
        {"interpolation turned off after the set", {12.5f, -1.0f}, false, true, 0.0f},
        {"set twice, the second counts", {12.5f, 3.25f}, false, false, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimationChannel32 lazy, eager;
        for (AnimationChannel32* ch : {&lazy, &eager}) {
            ch->SetTarget(&matrices);
            ch->looping = true;
            ch->Play(idleAnimation, 30.0f);
            ch->Advance(0.3f);
            Vector3 ignored;
            ch->GetRootMotion(&ignored);
            ch->reversed = c.reversed;
            for (float f : c.frames) {
                if (f < 0.0f) continue;
                ch->SetFrame(f);
                ch->Advance(0.0f);
                if (ch == &eager) ch->RefreshRootOffset();
            }
            if (c.interpolateOffAfter) ch->interpolate = false;
            ch->Advance(c.advance);
        }
        for (int round = 0; round < 2; ++round) {
            Vector3 a, b;
            lazy.GetRootMotion(&a);
            eager.GetRootMotion(&b);
            EXPECT_EQ(a.x, b.x) << "round " << round;
            EXPECT_EQ(a.y, b.y) << "round " << round;
            EXPECT_EQ(a.z, b.z) << "round " << round;
            EXPECT_EQ(lazy.GetRootOffset().x, eager.GetRootOffset().x) << "round " << round;
            lazy.Advance(0.1f);
            eager.Advance(0.1f);
        }
    }
    // Set and never asked: an unbound channel's offset is none.
    AnimationChannel32 ch;
    ch.SetTarget(&matrices);
    ch.Play(idleAnimation, 30.0f);
    ch.SetFrame(20.0f);
    EXPECT_NEAR(ch.GetRootOffset().x, 2.0f, 1e-4f);
    ch.SetFrame(10.0f);
    ch.Reset();
    EXPECT_EQ(ch.GetRootOffset().x, 0.0f);
}

// SetFrameAndSettle against SetFrame then Advance(0), bit for bit, over the
// animations (31 frames, one, none), the play flags, rates that are negative
// or not finite, and frames past either end or not finite.
TEST_F(AnimationRuntimeTest, SettlingAFrameIsSettingItThenAZeroStep) {
    const Animation* animations[] = {idleAnimation, RedAnimation::FindAnimation(bank, "still"), nullptr};
    const float rates[] = {30.0f, -30.0f, 0.0f, INFINITY, NAN};
    const float frames[] = {0.0f, -0.0f, 12.5f, 30.0f, 31.0f, 45.0f, -3.0f, NAN, INFINITY, -INFINITY};
    const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
    int compared = 0;
    for (const Animation* a : animations)
        for (int flags = 0; flags < 8; ++flags)
            for (float rate : rates)
                for (float frame : frames) {
                    AnimationChannel32 fused, reference;
                    for (AnimationChannel32* ch : {&fused, &reference}) {
                        ch->SetTarget(&matrices);
                        ch->looping = (flags & 1) != 0;
                        ch->Play(a, 30.0f);
                        ch->Advance(0.4f);
                        ch->reversed = (flags & 2) != 0;
                        ch->finished = (flags & 4) != 0;
                        ch->rate = rate;
                    }
                    fused.SetFrameAndSettle(frame);
                    reference.SetFrame(frame);
                    reference.Advance(0.0f);
                    SCOPED_TRACE(::testing::Message() << (a != nullptr ? a->frameCount : 0) << " frames, flags " << flags
                                                      << ", rate " << rate << ", frame " << frame);
                    ASSERT_EQ(bits(fused.position), bits(reference.position));
                    ASSERT_EQ(bits(fused.previousPosition), bits(reference.previousPosition));
                    ASSERT_EQ(fused.finished, reference.finished);
                    ASSERT_EQ(bits(fused.GetRootOffset().x), bits(reference.GetRootOffset().x));
                    ASSERT_EQ(bits(fused.GetRootOffset().z), bits(reference.GetRootOffset().z));
                    fused.rate = reference.rate = 30.0f;
                    fused.Advance(0.1f);
                    reference.Advance(0.1f);
                    ASSERT_EQ(bits(fused.position), bits(reference.position));
                    ASSERT_EQ(fused.finished, reference.finished);
                    ++compared;
                }
    EXPECT_EQ(compared, 3 * 8 * 5 * 10);
}

TEST_F(AnimationRuntimeTest, TwinsRefuseWhatExceedsTheirCapacity) {
    // A skeleton of 40 joints and an animation of 40 channels.
    std::vector<W::Joint> joints = {{kRoot, 0, {}, {}}};
    W::Animation wide{HashNameCrc("wide"), 2, {}};
    for (uint32_t i = 1; i < 40; ++i) joints.push_back({1000u + i, kRoot, {}, {0, 0, 0.1f * i}});
    for (const W::Joint& j : joints) wide.channels.push_back(Walking(j.name, 2, false));
    ASSERT_TRUE(LoadTestSkeletonBank("tst_wide", joints));
    ASSERT_TRUE(LoadTestAnimationBank("tst_wide", {wide}));
    const RedAnimation* b = FindRedAnimation(HashName("tst_wide"));
    const Animation* a = RedAnimation::FindAnimation(b, "wide");

    BoneMatrices32 small;
    BonePose32 smallPose;
    EXPECT_FALSE(small.Bind(b->GetSkeleton(), &smallPose));
    EXPECT_EQ(small.GetSkeleton(), nullptr);
    channel.Play(a, 30.0f);
    EXPECT_EQ(channel.GetAnimation(), nullptr);   // 40 channels: nothing bound

    BoneMatrices64 big;
    BonePose64 bigPose;
    AnimationChannel64 bigChannel;
    ASSERT_TRUE(big.Bind(b->GetSkeleton(), &bigPose));
    bigPose.SetMatrices(&big);
    bigChannel.SetTarget(&big);
    bigChannel.Play(a, 30.0f);
    ASSERT_EQ(bigChannel.GetAnimation(), a);
    EXPECT_EQ(bigChannel.GetJointChannel(39), 39);
    bigPose.SampleChannel(bigChannel, true);
    big.Compute(Matrix4::Identity());
    EXPECT_NEAR(big.GetMatrix(39).m[3][2], 0.0f, 1e-6f);   // the channel's bias replaces the bind offset
    EXPECT_NEAR(big.GetMatrix(39).m[3][1], 1.0f, 1e-6f);
    // Two-word masks: only joint 35 samples.
    bigPose.SetBindPose();
    const uint32_t only35[2] = {0, 1u << 3};
    bigPose.SampleChannelMasked(bigChannel, only35, false);
    EXPECT_EQ(bigPose.keys[35].position, Vector3(0, 1, 0));
    EXPECT_NEAR(bigPose.keys[36].position.z, 3.6f, 1e-5f);
}

TEST_F(AnimationRuntimeTest, PosesSampleBlendAndMask) {
    // Unbound: the bind pose whatever fill says.
    channel.Play(nullptr, 30.0f);
    pose.SampleChannel(channel, false);
    EXPECT_EQ(pose.keys[1].position, Vector3(0, 1, 0));
    EXPECT_NEAR(pose.keys[1].rotation.y, AboutY(0.5f).y, 1e-6f);
    BoneKey key;
    channel.SampleBone(&key, 2);
    EXPECT_EQ(key.position, Vector3(0, -0.5f, 0));

    // "stray" drives the knee and a joint the skeleton lacks: others keep their keys, or the bind pose with fill.
    channel.Play(RedAnimation::FindAnimation(bank, "stray"), 30.0f);
    pose.keys[1].position = Vector3(9, 9, 9);
    pose.SampleChannel(channel, false);
    EXPECT_EQ(pose.keys[1].position, Vector3(9, 9, 9));
    EXPECT_EQ(pose.keys[2].position, Vector3(0, 1, 0));   // the knee takes the channel (its bias)
    pose.SampleChannel(channel, true);
    EXPECT_EQ(pose.keys[1].position, Vector3(0, 1, 0));

    // Blending: a key marked not set takes the sample; a set one moves by the weight.
    channel.Play(idleAnimation, 30.0f);
    channel.SetFrame(10.0f);
    pose.MarkNotSet();
    pose.BlendChannel(channel, 0.25f);
    EXPECT_NEAR(pose.keys[0].position.x, 1.0f, 2e-4f);
    EXPECT_EQ(pose.keys[2].rotation.w, BonePose32::kNotSet);   // unmapped: untouched
    pose.keys[0].position = Vector3(0, 0, 0);
    pose.BlendChannel(channel, 0.25f);
    EXPECT_NEAR(pose.keys[0].position.x, 0.25f, 1e-4f);
    // Masked: only the joints of the mask.
    channel.SetFrame(20.0f);
    pose.SetBindPose();
    pose.BlendChannelMasked(channel, 1u << 1, 1.0f);
    EXPECT_EQ(pose.keys[0].position, Vector3());
    EXPECT_NEAR(pose.keys[1].rotation.y, AboutY(1.0f).y, 1e-3f);   // frame 20 of the hip: 1 rad
    pose.SetBindPose();
    pose.SampleChannelMasked(channel, 1u << 0, true);
    EXPECT_NEAR(pose.keys[0].position.x, 2.0f, 2e-4f);
    EXPECT_NEAR(pose.keys[1].rotation.y, AboutY(0.5f).y, 1e-6f);   // the bind rotation
}

TEST_F(AnimationRuntimeTest, BoneMatricesComposeDownTheHierarchy) {
    pose.SetBindPose();
    pose.keys[0].position = Vector3(7, 7, 7);   // the root's position is never in its matrix
    Matrix4 world;
    D3DXMatrixTranslation(&world, 10, 0, 0);
    matrices.Compute(world);
    // Bind pose: the inverse world bind matrix then the joint's matrix is the world matrix.
    for (int j = 0; j < 3; ++j) ExpectNear(skeleton->GetJoint(j).bindMatrix * matrices.GetMatrix(j), world, 1e-5f, "bind");
    // The knee hangs half a metre under the hip, whatever the hip's turn about y.
    EXPECT_NEAR(matrices.GetMatrix(2).m[3][1], 0.5f, 1e-6f);
    EXPECT_NEAR(matrices.GetMatrix(2).m[3][0], 10.0f, 1e-6f);
    // "DummyRoot" is its parent, whatever its key.
    ExpectNear(matrices.GetMatrix(3), matrices.GetMatrix(1), 0.0f, "dummy");

    // A joint that does not translate keeps its bind offset; a scaled one scales it.
    AnimSkeleton* s = bank->GetSkeleton();
    pose.keys[2].position = Vector3(0, -2, 0);
    matrices.Compute(world);
    EXPECT_NEAR(matrices.GetMatrix(2).m[3][1], -1.0f, 1e-6f);
    s->SetJointTranslates(2, false);
    s->SetJointScale(2, 2.0f);
    matrices.Compute(world);
    EXPECT_NEAR(matrices.GetMatrix(2).m[3][1], 0.0f, 1e-6f);
    s->SetJointScale(2, 1.0f);
    EXPECT_EQ(s->GetJoint(2).flags, 0);
    s->SetJointTranslates(2, true);

    // The partial forms compute what their masks and joints say.
    Matrix4 other;
    D3DXMatrixTranslation(&other, 0, 0, 5);
    uint32_t dirty = 1u << 2;
    matrices.ComputeDirty(other, &dirty);   // the knee alone, from the hip computed before
    EXPECT_EQ(dirty, 0u);
    EXPECT_NEAR(matrices.GetMatrix(2).m[3][0], 10.0f, 1e-6f);
    EXPECT_NEAR(matrices.GetMatrix(1).m[3][0], 10.0f, 1e-6f);
    matrices.ComputeSelected(other, 1u << 2);   // the root, the hip, then the knee
    EXPECT_NEAR(matrices.GetMatrix(2).m[3][2], 5.0f, 1e-6f);
    matrices.Compute(world);
    matrices.ComputeTo(other, 2);
    EXPECT_NEAR(matrices.GetMatrix(2).m[3][2], 5.0f, 1e-6f);
    EXPECT_NEAR(matrices.GetMatrix(3).m[3][0], 10.0f, 1e-6f);   // off the chain: untouched
    matrices.Compute(world);
    dirty = 1u | 1u << 3;
    matrices.ComputeToDirty(other, 2, &dirty);   // root (bit 0), the hip's bit clear, then the knee
    EXPECT_EQ(dirty, 1u << 3);
    EXPECT_NEAR(matrices.GetMatrix(0).m[3][2], 5.0f, 1e-6f);
    EXPECT_NEAR(matrices.GetMatrix(1).m[3][0], 10.0f, 1e-6f);
    EXPECT_NEAR(matrices.GetMatrix(2).m[3][0], 10.0f, 1e-6f);
}

TEST_F(AnimationRuntimeTest, BoneTablesHoldJointsByNameTheLaterWinning) {
    using J = W::Joint;
    ASSERT_TRUE(LoadTestSkeletonBank("tst_gun", {J{kRoot, 0, {}, {}}, J{HashNameCrc("bone_gun"), kRoot, {}, {1, 0, 0}}}));
    BoneMatrices32 gun;
    BonePose32 gunPose;
    ASSERT_TRUE(gun.Bind(FindRedAnimation(HashName("tst_gun"))->GetSkeleton(), &gunPose));
    gunPose.SetMatrices(&gun);
    gunPose.SetBindPose();
    gun.Compute(Matrix4::Identity());
    pose.SetBindPose();
    matrices.Compute(Matrix4::Identity());

    BoneMatrixTable table;
    EXPECT_TRUE(table.AddBones(matrices));
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_TRUE(table.AddBonesFrom(&gun));   // "root" again: replaced, counted once
    EXPECT_EQ(table.GetCount(), 5);
    EXPECT_EQ(table.Find(kRoot), &gun.GetMatrix(0));
    EXPECT_EQ(table.Find(kKnee), &matrices.GetMatrix(2));
    EXPECT_EQ(table.Find(HashNameCrc("bone_gun")), &gun.GetMatrix(1));
    EXPECT_EQ(table.Find(HashNameCrc("absent")), nullptr);
    const Matrix4 extra = Matrix4::Identity();
    EXPECT_FALSE(table.AddBone(kKnee, extra));   // present: kept
    EXPECT_EQ(table.Find(kKnee), &matrices.GetMatrix(2));
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Find(kRoot), nullptr);
    // The table holds 128 names.
    std::vector<Matrix4> many(130, Matrix4::Identity());
    for (uint32_t i = 0; i < 130; ++i) EXPECT_EQ(table.SetBone(i + 1, many[i]), i < 128) << i;
    EXPECT_EQ(table.GetCount(), 128);
}

}  // namespace
