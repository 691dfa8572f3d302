// Animation banks from "zaf_" and "zaa_" chunks: the written chunks read back
// (root moved to joint 0, animations by HashNameCrc, each part once, events),
// the tracks' codes, and hostile chunks refused whole with one warning each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Graphics/scene/SceneChunkReaders.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/AnimationEventTable.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/AnimationTracks.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "base/AnimationChunkWriter.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "support/AnimationBankFixture.h"
#include "support/CapturedLog.h"

namespace {

using W = AnimationChunkWriter;

// Joints and animations are keyed by HashNameCrc, banks and event names by HashName; a lookup with
// the other hash would miss.
const uint32_t kRoot = HashNameCrc("root");
const uint32_t kHip = HashNameCrc("hip");
const uint32_t kKnee = HashNameCrc("knee");

// Three joints, the root second in the file.
std::vector<W::Joint> ThreeJoints() {
    // Parent 0 marks the root. The hip comes before its own parent here, so the loader has to
    // reorder the joints and cannot rely on parents coming first.
    std::vector<W::Joint> j = {{kHip, kRoot, Quaternion(), Vector3(0, 1, 0)},
                               {kRoot, 0, Quaternion(), Vector3(0, 0, 0)},
                               {kKnee, kHip, Quaternion(), Vector3(0, -0.5f, 0)}};
    // This fills the child and sibling links from the parents. A test that edits a joint
    // afterwards leaves those links as they were unless it links again.
    W::LinkJoints(j);
    return j;
}

// A 31-frame "idle": the root walks 3 m along x, the hip turns about y.
W::Animation Idle() {
    W::Animation a;
    a.name = HashNameCrc("idle");
    a.frameCount = 31;
    W::Channel root, hip;
    root.joint = kRoot;
    hip.joint = kHip;
    // The last frame is 30, so the root ends at 0.1 x 30 = 3 m. The quaternion takes half the
    // hip's angle, as a rotation about y needs.
    for (int f = 0; f < 31; ++f) {
        root.rotations.push_back(Quaternion());
        root.positions.push_back(Vector3(0.1f * f, 0, 0));
        const float angle = 0.05f * f;
        hip.rotations.push_back(Quaternion(0, std::sin(angle / 2), 0, std::cos(angle / 2)));
    }
    // The hip has no position keys, only this constant, which covers the path of a channel without
    // position tracks.
    hip.position = Vector3(0, 1, 0);
    a.channels = {root, hip};
    return a;
}

ChunkWriter SkeletonChunk(const char* bank, const std::vector<W::Joint>& joints, const std::vector<W::JointSet>& sets = {}) {
    ChunkWriter w;
    W::SkeletonBank(w, bank, joints, sets);
    return w;
}

ChunkWriter AnimationChunk(const char* bank, const std::vector<W::Animation>& animations,
                           const std::vector<W::EventList>& events = {}) {
    ChunkWriter w;
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
    EXPECT_TRUE(W::AnimationBank(w, bank, animations, events));
    return w;
}

bool ReadSkeleton(const ChunkWriter& w) {
    // The result is the loader's own answer, so a refused chunk shows as false here.
    return ReadWrittenChunk(w, [](KtlMemChunk& c) { return LoadSkeletonBank(c); });
}
bool ReadAnimations(const ChunkWriter& w) {
    return ReadWrittenChunk(w, [](KtlMemChunk& c) { return LoadAnimations(c); });
}

// Offset of the first occurrence of four bytes in the output.
size_t Find(const ChunkWriter& w, const char* four) {
    const std::vector<uint8_t>& b = w.Bytes();
    // Adding 4 to i instead of taking it from the size keeps the unsigned arithmetic from wrapping
    // on an output shorter than four bytes.
    for (size_t i = 0; i + 4 <= b.size(); ++i)
        if (std::memcmp(&b[i], four, 4) == 0) return i;
    // A miss fails the test but still returns offset 0, so a patch that follows lands near the
    // start of the output and the case's later results mean nothing.
    ADD_FAILURE() << "no " << four;
    return 0;
}

class AnimationBankTest : public ::testing::Test {
protected:
    // The table is shared by the whole process. Clearing it before as well as after keeps banks
    // left by other tests out of the counts.
    void SetUp() override { ClearAnimationTable(); }
    void TearDown() override { ClearAnimationTable(); }
};

TEST_F(AnimationBankTest, BanksReadBackFromTheirChunks) {
    CapturedLog log;
    // The one joint set lists joints 0 and 2, with 1 as its further index.
    ASSERT_TRUE(ReadSkeleton(SkeletonChunk("tst_trooper", ThreeJoints(), {{{0, 2}, {1}}})));
    ASSERT_TRUE(ReadAnimations(AnimationChunk("tst_trooper", {Idle()})));
    EXPECT_TRUE(log.Contains("animation bank tst_trooper: 3 joints")) << log.All();
    EXPECT_TRUE(log.Contains("animation bank tst_trooper: 1 animations")) << log.All();
    // Exactly the two lines above, so neither read gave a warning.
    EXPECT_EQ(log.Count(), 2u) << log.All();

    const RedAnimation* bank = FindRedAnimation(HashName("tst_trooper"));
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(GetRedAnimationCount(), 1);
    const AnimSkeleton* s = bank->GetSkeleton();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetJointCount(), 3);
    // The root, second in the file, is joint 0; the hierarchy follows it.
    EXPECT_EQ(s->GetJoint(0).name, kRoot);
    EXPECT_EQ(s->GetJoint(0).parent, -1);
    const int hip = s->FindJoint(kHip), knee = s->FindJoint(kKnee);
    EXPECT_EQ(hip, 1);
    EXPECT_EQ(s->GetJoint(hip).parent, 0);
    // Links are checked as indexes in the loaded order, where the hip has moved from 0 in the file
    // to 1.
    EXPECT_EQ(s->GetJoint(0).firstChild, hip);
    EXPECT_EQ(s->GetJoint(knee).parent, hip);
    EXPECT_EQ(s->GetJoint(knee).flags, AnimSkeleton::kJointTranslates);
    // Bind matrices are the inverses of the world bind pose: the knee stands at (0, 0.5, 0).
    EXPECT_NEAR(s->GetJoint(knee).bindMatrix.m[3][1], -0.5f, 1e-6f);
    ASSERT_EQ(bank->GetJointSetCount(), 1);
    EXPECT_EQ(bank->GetJointSet(0)->jointCount, 2);
    EXPECT_EQ(bank->GetJointSet(0)->joints[1], 2);
    EXPECT_EQ(bank->GetJointSet(0)->extraCount, 1);

    const Animation* idle = RedAnimation::FindAnimation(bank, "idle");
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->frameCount, 31);
    EXPECT_EQ(idle->channelCount, 2);
    EXPECT_EQ(RedAnimation::FindAnimation(bank, "IDLE"), idle);   // names fold case
    EXPECT_EQ(RedAnimation::FindAnimation(bank, "walk"), nullptr);
    Vector3 p;
    // Frame 30 is the last of the 31. The tolerance leaves room for positions being stored as
    // scaled whole numbers.
    SampleChannelPosition(idle->channels[0], &p, 30);
    EXPECT_NEAR(p.x, 3.0f, 1e-3f);
    SampleChannelPosition(idle->channels[1], &p, 7);   // no position tracks: the bias
    EXPECT_EQ(p, Vector3(0, 1, 0));

    // A second "zaa_" or "zaf_" of the bank changes nothing and says nothing.
    log.Clear();
    // The second chunk carries another animation and the second skeleton has a single joint, so a
    // replacement or a merge would show in the checks below. The loaders still return true: a
    // repeated bank is no error.
    W::Animation other = Idle();
    other.name = HashNameCrc("walk");
    EXPECT_TRUE(ReadAnimations(AnimationChunk("tst_trooper", {other})));
    EXPECT_TRUE(ReadSkeleton(SkeletonChunk("tst_trooper", {{kRoot, 0, Quaternion(), Vector3()}})));
    EXPECT_EQ(log.Count(), 0u) << log.All();
    EXPECT_EQ(RedAnimation::FindAnimation(bank, "walk"), nullptr);
    EXPECT_EQ(bank->GetSkeleton()->GetJointCount(), 3);

    // A bank read only from "zaf_" has no animations; one read only from "zaa_" no skeleton.
    ASSERT_TRUE(ReadSkeleton(SkeletonChunk("tst_prop", {{kRoot, 0, Quaternion(), Vector3()}})));
    ASSERT_TRUE(ReadAnimations(AnimationChunk("tst_banner", {Idle()})));
    // Looking up an animation in a bank that has none must give null, since a skeleton may be read
    // without its animations.
    EXPECT_EQ(RedAnimation::FindAnimation(FindRedAnimation(HashName("tst_prop")), "idle"), nullptr);
    EXPECT_EQ(FindRedAnimation(HashName("tst_banner"))->GetSkeleton(), nullptr);
    // The trooper's two chunks share one bank, so with the prop and the banner there are three.
    EXPECT_EQ(GetRedAnimationCount(), 3);

    // Pointers into the banks, such as bank and idle, are not used after this.
    ClearAnimationTable();
    EXPECT_EQ(FindRedAnimation(HashName("tst_trooper")), nullptr);
    EXPECT_EQ(GetRedAnimationCount(), 0);
}

TEST_F(AnimationBankTest, EventsKeepFileOrderAndTimesOfTheAnimation) {
    const std::vector<W::EventList> events = {
        {"idle", {{15, "footstep_left"}, {0, "start"}}},
        {"missing", {{3, "nothing"}}},   // no such animation: read over
    };
    ASSERT_TRUE(ReadAnimations(AnimationChunk("tst_trooper", {Idle()}, events)));
    const RedAnimation* bank = FindRedAnimation(HashName("tst_trooper"));
    ASSERT_NE(bank->GetEvents(), nullptr);
    // The list for "missing" is dropped without failing the chunk, so one remains.
    EXPECT_EQ(bank->GetEvents()->GetCount(), 1);
    const AnimationEventList* l = bank->GetEvents()->Find(HashNameCrc("idle"));
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->count, 2);
    // An event's frame is divided by the frame count, not by the last frame: 15 / 31. The events
    // also stay unsorted, with frame 15 before frame 0.
    EXPECT_FLOAT_EQ(l->times[0], 15.0f / 31.0f);
    EXPECT_EQ(l->names[0], HashName("footstep_left"));
    EXPECT_EQ(l->times[1], 0.0f);
    EXPECT_EQ(l->names[1], HashName("start"));
}

TEST_F(AnimationBankTest, TrackCodesDecodeAsWritten) {
    // Hand-made tracks of 16 frames (a track's codes run to its last frame; tracks are not delimited).
    W::EncodedAnimation a;
    a.name = HashNameCrc("codes");
    a.frameCount = 16;
    W::EncodedChannel c;
    c.joint = kRoot;
    // The first two bytes are the value at frame 0, low byte first. After that 0x80 n holds for n
    // frames, 0x81 sets a new 16-bit value, and any other byte is a signed step, so 0xFB is -5.
    // Here 1 + 10 + 1 + 1 + 1 + 2 frames make the 16.
    c.rotation[0] = {100, 0, 0x80, 10, 0x81, 0x34, 0x12, 5, 0xFB, 0x80, 2};   // 100; hold 1-10; 0x1234; +5; -5; hold
    // One start value and a hold of 15 fill the 16 frames with zero.
    for (int k = 1; k < 3; ++k) c.rotation[k] = {0, 0, 0x80, 15};
    c.rotation[3] = {0xFF, 0x07, 0x80, 15};                                     // 2047: w = 1
    // Frame 0 is 0, frame 1 holds it, frame 2 steps to 1 and a hold of 13 runs to frame 15.
    c.position[0] = {0, 0, 0x80, 1, 1, 0x80, 13};                             // 0, 0, then 1
    c.position[1] = {0, 0, 0x80, 15};
    c.position[2] = {0, 0, 0x80, 15};
    c.bias = Vector3(5, 6, 7);
    c.scale = 0.5f;
    // The copy keeps the scale and bias but loses its position tracks, so only the missing tracks
    // can make the two channels differ.
    W::EncodedChannel still = c;
    still.joint = kHip;
    still.position[0].clear();
    still.position[1].clear();
    still.position[2].clear();
    a.channels = {c, still};
    ChunkWriter w;
    // The chunk is put together by hand because the codes are already encoded; the two End calls
    // close BIN_ and then "zaa_".
    w.Begin("zaa_").StringChunk("NAME", "tst_codes").Begin("BIN_");
    W::EncodedAnimations(w, {a});
    w.End();
    w.End();
    ASSERT_TRUE(ReadAnimations(w));
    const Animation* anim = RedAnimation::FindAnimation(FindRedAnimation(HashName("tst_codes")), "codes");
    ASSERT_NE(anim, nullptr);

    const float step = W::kRotationStep;
    const struct {
        int frame;
        float x;
    } rotations[] = {{0, 100}, {1, 100}, {10, 100}, {11, 0x1234}, {12, 0x1234 + 5}, {13, 0x1234}, {15, 0x1234}};
    // One cache is carried through all the frames, so each value must come out right whatever the
    // earlier calls left in it.
    RotationCache cache;
    for (const auto& r : rotations) {
        Quaternion q;
        DecodeRotation(anim->channels[0], cache, r.frame, &q);
        EXPECT_FLOAT_EQ(q.x, r.x * step) << "frame " << r.frame;
        EXPECT_FLOAT_EQ(q.w, 2047 * step);
    }
    // Position tracks: value x scale + bias; a channel without its mask bit has the bias as a constant.
    Vector3 p;
    SampleChannelPosition(anim->channels[0], &p, 1);
    EXPECT_EQ(p, Vector3(5, 6, 7));
    SampleChannelPosition(anim->channels[0], &p, 15);
    // At frame 15 the track holds 1, so x is 1 x 0.5 + 5 = 5.5.
    EXPECT_EQ(p, Vector3(5 + 1 * 0.5f, 6, 7));
    EXPECT_FALSE(anim->channels[1].hasPositions);
    SampleChannelPosition(anim->channels[1], &p, 4);
    EXPECT_EQ(p, Vector3(5, 6, 7));
}

TEST_F(AnimationBankTest, DecodingStopsAtTheKeyDataWhateverTheCodesSay) {
    // The last track ends in a cut 0x81 and a cut hold: the value holds, nothing past the data is read.
    W::EncodedAnimation a;
    a.name = HashNameCrc("cut");
    // The frame count promises 200 frames, while the w track below has codes for only two: 7, then
    // +1.
    a.frameCount = 200;
    W::EncodedChannel c;
    c.joint = kRoot;
    // A hold of 255 runs past frame 199, so these three tracks end normally and only w meets the
    // cut.
    for (int k = 0; k < 3; ++k) c.rotation[k] = {0, 0, 0x80, 255};
    // 0x81 needs two bytes and only 0x34 is left, so no new value can be formed and 8 stands to
    // the end.
    c.rotation[3] = {7, 0, 1, 0x81, 0x34};
    a.channels = {c};
    ChunkWriter w;
    w.Begin("zaa_").StringChunk("NAME", "tst_cut").Begin("BIN_");
    W::EncodedAnimations(w, {a});
    w.End();
    w.End();
    ASSERT_TRUE(ReadAnimations(w));
    const Animation* anim = RedAnimation::FindAnimation(FindRedAnimation(HashName("tst_cut")), "cut");
    ASSERT_NE(anim, nullptr);
    RotationCache cache;
    Quaternion q;
    DecodeRotation(anim->channels[0], cache, 199, &q);
    EXPECT_FLOAT_EQ(q.w, 8 * W::kRotationStep);
    EXPECT_EQ(q.x, 0.0f);
}

// One hostile chunk: how it is made, and what the warning says.
struct Hostile {
    const char* what;
    // Run inside the loop, once per case. The cases capture the helper lambdas by reference, so
    // they must not outlive the test.
    std::function<ChunkWriter()> make;
    bool skeleton;   // read with LoadSkeletonBank, else LoadAnimations
    // Part of the warning's text, which ties the refusal to this fault and not to another one.
    const char* says;
};

TEST_F(AnimationBankTest, HostileChunksAreRefusedWholeWithOneWarning) {
    auto zaff = [](std::function<void(std::vector<W::Joint>&)> edit) {
        // Each case starts from three good joints. The edit comes after linking, so changing a
        // parent also leaves stale child links; the expected texts therefore fix which check
        // reports first.
        std::vector<W::Joint> j = ThreeJoints();
        edit(j);
        return SkeletonChunk("tst_bad", j);
    };
    auto smna = [](std::function<void(ChunkWriter&, size_t)> patch) {
        // The patch gets the offset of the SMNA tag and all places count from there; the payload
        // starts 8 bytes in, after the tag and the size.
        ChunkWriter w = AnimationChunk("tst_bad", {Idle()});
        patch(w, Find(w, "SMNA"));
        return w;
    };
    // SMNA places: N at 12, M at 20; animation records at 32; channel records at 40 + 16M.
    const size_t kChannel0 = 40 + 16;
    const Hostile cases[] = {
        {"a track offset at the key data's end", [&] {
             return smna([&](ChunkWriter& w, size_t s) {
                 // Two 48-byte channel records follow the one animation record, and another 8-byte
                 // header precedes the key data, which starts at 160. The patched offset equals
                 // the data's length, the first one that is out of range.
                 const size_t keys = s + 48 + 16 + 48 * 2;
                 w.PatchU32(s + kChannel0 + 4, static_cast<uint32_t>(w.Size() - keys));
             });
         }, false, "track offset"},
        {"more channels than N", [&] {
             return smna([&](ChunkWriter& w, size_t s) {
                 // Channel count 3 in the record (u16 at 14), N stays 2.
                 w.PatchU32(s + 32 + 12, 31u | 3u << 16);
             });
         }, false, "channel counts add up"},
        {"an animation of 65 channels", [] {
             W::EncodedAnimation a;
             a.name = 1;
             a.frameCount = 1;
             // Each channel is valid in itself, one frame with bare start values, so the count,
             // one above the limit, is all that is wrong.
             W::EncodedChannel c;
             for (int k = 0; k < 4; ++k) c.rotation[k] = {0, 0};
             a.channels.assign(65, c);
             ChunkWriter w;
             w.Begin("zaa_").StringChunk("NAME", "tst_bad").Begin("BIN_");
             W::EncodedAnimations(w, {a});
             w.End();
             w.End();
             return w;
         }, false, "more than 64 channels"},
        {"descriptors past the payload", [&] {
             // The count claims 1000 channel records of 48 bytes in a chunk that holds two, so it
             // has to be compared with the payload before any record is read.
             return smna([](ChunkWriter& w, size_t s) { w.PatchU32(s + 12, 1000); });
         }, false, "descriptors do not fit"},
        {"SMNA version 9", [&] {
             return smna([](ChunkWriter& w, size_t s) { w.PatchU32(s + 8, 9); });
         }, false, "version"},
        {"TNJA missing", [&] {
             // Byte 48 is where the single 16-byte animation record ends and the next tag stands.
             return smna([](ChunkWriter& w, size_t s) { w.PatchU32(s + 32 + 16, 0); });
         }, false, "TADA tag"},
        {"a NaN position bias", [&] {
             // 0x7FC00000 is the bit pattern of a quiet NaN in a 32-bit float.
             return smna([&](ChunkWriter& w, size_t s) { w.PatchU32(s + kChannel0 + 32, 0x7FC00000u); });
         }, false, "not finite"},
        {"a NAME of 48 bytes", [] {
             // The temporary string lives until the whole call has returned, so the pointer stays
             // valid while the chunk is written.
             return AnimationChunk(std::string(48, 'n').c_str(), {Idle()});
         }, false, "NAME is longer"},
        {"EVNT before BIN_", [] {
             ChunkWriter w;
             w.Begin("zaa_").StringChunk("NAME", "tst_bad");
             // Event times are divided by the animation's frame count, which comes from BIN_, so
             // events read first would have nothing to divide by.
             W::Events(w, {{"idle", {}}});
             w.Begin("BIN_");
             W::Animations(w, {Idle()});
             w.End();
             w.End();
             return w;
         }, false, "EVNT comes before"},
        {"an EVNT name of 100 characters", [] {
             return AnimationChunk("tst_bad", {Idle()}, {{"idle", {{1, std::string(100, 'e')}}}});
         }, false, "longer than 99"},
        {"an EVNT of 129 animations", [] {
             ChunkWriter w = AnimationChunk("tst_bad", {Idle()}, {{"idle", {}}});
             // The count is the first word of the EVNT payload, 8 bytes past the tag. Only one
             // list is really there, so the limit must be tested on the header itself.
             w.PatchU32(Find(w, "EVNT") + 8, 129);
             return w;
         }, false, "more than 128"},
        {"an EVNT with more animations than its header", [] {
             ChunkWriter w = AnimationChunk("tst_bad", {Idle()}, {{"idle", {}}, {"idle", {}}});
             w.PatchU32(Find(w, "EVNT") + 8, 1);
             return w;
         }, false, "more animations than its header"},
        {"two roots", [&] {
             // The knee becomes a second joint with parent 0 beside the real root.
             return zaff([](std::vector<W::Joint>& j) { j[2].parent = 0; });
         }, true, "more than one root"},
        {"no root", [&] {
             // Root, hip and knee now form a ring of parents. The text expected is the missing
             // root, so that is tested before any search for cycles.
             return zaff([](std::vector<W::Joint>& j) { j[1].parent = kKnee; });
         }, true, "no root"},
        {"a parent that is no joint", [&] {
             return zaff([](std::vector<W::Joint>& j) { j[2].parent = HashNameCrc("nobody"); });
         }, true, "no joint's"},
        {"a child link round the knee", [&] {
             // The hip's parent is the root, so the knee cannot claim it as a child.
             return zaff([](std::vector<W::Joint>& j) { j[2].firstChild = kHip; });
         }, true, "disagrees"},
        {"a sibling cycle", [&] {
             return zaff([](std::vector<W::Joint>& j) {
                 j.push_back({HashNameCrc("toe"), kHip, Quaternion(), Vector3()});
                 W::LinkJoints(j);
                 // Both joints name the hip as their parent, so the links agree with the parents;
                 // only a walk that notices a joint coming up twice can stop here.
                 j[3].nextSibling = kKnee;   // knee -> toe -> knee
             });
         }, true, "cycle"},
        {"a parent cycle off the root", [&] {
             return zaff([](std::vector<W::Joint>& j) {
                 // The two joints are each other's parent. Both names exist and there is still one
                 // root, but no child link leads to them, so a walk from the root does not reach
                 // them.
                 j.push_back({HashNameCrc("a"), HashNameCrc("b"), Quaternion(), Vector3()});
                 j.push_back({HashNameCrc("b"), HashNameCrc("a"), Quaternion(), Vector3()});
             });
         }, true, "cycle"},
        {"65 joints", [&] {
             return zaff([](std::vector<W::Joint>& j) {
                 // 62 more joints make 65, one above the limit. Their names run from 100 to 161,
                 // so none repeats.
                 for (int i = 0; i < 62; ++i) j.push_back({100u + i, kRoot, Quaternion(), Vector3()});
                 W::LinkJoints(j);
             });
         }, true, "more than 64 joints"},
        {"a NaN bind rotation", [&] {
             return zaff([](std::vector<W::Joint>& j) { j[0].rotation.x = NAN; });
         }, true, "not finite"},
        {"a JSET of 33 joints", [] {
             // Every entry is 1, a valid joint, so only the length of the list can be refused.
             return SkeletonChunk("tst_bad", ThreeJoints(), {{std::vector<uint32_t>(33, 1), {}}});
         }, true, "more than 32 joints"},
        {"a JSET of 17 further indexes", [] {
             return SkeletonChunk("tst_bad", ThreeJoints(), {{{1}, std::vector<uint32_t>(17, 1)}});
         }, true, "more than 16"},
        {"a joint count above the JONTs", [] {
             ChunkWriter w = SkeletonChunk("tst_bad", ThreeJoints());
             // The joint count is the fourth word of this payload and the joint-set count, patched
             // in the next case, the second. Here 4 are claimed and 3 are written.
             w.PatchU32(Find(w, "EZIS") + 8 + 12, 4);
             return w;
         }, true, "differs from the children"},
        {"a joint-set count above the JSETs", [] {
             ChunkWriter w = SkeletonChunk("tst_bad", ThreeJoints());
             w.PatchU32(Find(w, "EZIS") + 8 + 4, 2);
             return w;
         }, true, "differs from the children"},
        {"a joint count of 0", [] {
             ChunkWriter w = SkeletonChunk("tst_bad", ThreeJoints());
             // Zero also differs from the three joints present, but it has its own text, so it is
             // tested before the comparison.
             w.PatchU32(Find(w, "EZIS") + 8 + 12, 0);
             return w;
         }, true, "no joints"},
        {"ZAFF version 7.0", [] {
             ChunkWriter w = SkeletonChunk("tst_bad", ThreeJoints());
             w.PatchU32(Find(w, "SREV") + 8, 7);
             return w;
         }, true, "version"},
        {"the tags in file order", [] {
             ChunkWriter w = SkeletonChunk("tst_bad", ThreeJoints());
             // These tags lie reversed in the file, as "FFAZ" shows. Writing the tag the other way
             // round must be refused, not accepted as a second spelling.
             w.PatchU32(Find(w, "FFAZ"), ChunkTag("ZAFF"));
             return w;
         }, true, "no ZAFF"},
        {"SKEL before SKNS", [] {
             ChunkWriter w = SkeletonChunk("tst_bad", ThreeJoints());
             // The first SKNS tag is overwritten with SKEL, so the children no longer come in the
             // order the loader expects.
             w.PatchU32(Find(w, "SNKS"), ChunkTagBigEndian("SKEL"));
             return w;
         }, true, "are not VERS"},
        {"a zaf_ NAME of 48 bytes", [] {
             return SkeletonChunk(std::string(48, 'n').c_str(), ThreeJoints());
         }, true, "NAME is longer"},
    };
    for (const Hostile& c : cases) {
        ClearAnimationTable();
        // The chunk is built before the log capture starts, so only the loader's own lines are
        // counted.
        const ChunkWriter w = c.make();
        CapturedLog log;
        EXPECT_FALSE(c.skeleton ? ReadSkeleton(w) : ReadAnimations(w)) << c.what;
        // Exactly one warning means that the loader stops at the first fault instead of reporting
        // what follows from it.
        EXPECT_EQ(log.Count(), 1u) << c.what << "\n" << log.All();
        EXPECT_TRUE(log.Contains("animation bank ")) << c.what << "\n" << log.All();
        EXPECT_TRUE(log.Contains(c.says)) << c.what << "\n" << log.All();
        // This holds for the EVNT cases too, where the animations before the fault are good, so a
        // bank may enter the table only once its whole chunk has passed.
        EXPECT_EQ(GetRedAnimationCount(), 0) << c.what << ": nothing of the chunk is kept";
    }
    // A chunk of the same bank read afterwards is taken in full.
    ClearAnimationTable();
    // A refused chunk must leave no trace of its name: otherwise this read would count as a repeat
    // of the bank and be passed over, still returning true. The skeleton check tells the two
    // apart.
    EXPECT_TRUE(ReadSkeleton(SkeletonChunk("tst_bad", ThreeJoints())));
    EXPECT_NE(FindRedAnimation(HashName("tst_bad"))->GetSkeleton(), nullptr);
}

}  // namespace
