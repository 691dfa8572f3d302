// The animation chunk writer: track codes, the reversed ZAFF tags and the
// joint links it derives from the parents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/AnimationChunkWriter.h"
#include "base/ChunkTag.h"
#include "base/ChunkWriter.h"

namespace {

using W = AnimationChunkWriter;

// Expected bytes spell out the format: the first value stands in full as two little-endian bytes
// (-2 gives FE FF), each later frame as its difference from the one before. 0x80 opens a hold with
// a count and 0x81 an escape with the full value, which leaves -126 to 127 for plain deltas.
TEST(AnimationChunkWriter, TracksTakeTheShortestCodes) {
    const struct {
        const char* what;
        std::vector<int16_t> values;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"start only", {-2}, {0xFE, 0xFF}},
        {"small steps are delta bytes", {0, 127, 1, -125}, {0, 0, 127, 0x82, 0x82}},
        {"-127 and beyond take 0x81 and the value", {0, -127, 300}, {0, 0, 0x81, 0x81, 0xFF, 0x81, 0x2C, 0x01}},
        {"three equal frames hold", {5, 5, 5, 5, 6}, {5, 0, 0x80, 3, 1}},
        {"two equal frames are zero deltas", {5, 5, 5, 6}, {5, 0, 0, 0, 1}},
        {"a hold stops at 255 frames", std::vector<int16_t>(258, 9), {9, 0, 0x80, 255, 0, 0}},
    };
    // The 258 nines are a start value and 257 repeats: a hold of 255, then two zero deltas.
    for (const auto& c : cases) EXPECT_EQ(W::EncodeTrack(c.values), c.bytes) << c.what;
}

TEST(AnimationChunkWriter, SkeletonTagsStandReversedAndLinksFollowTheParents) {
    // Each joint gives its own id, then its parent's, 0 meaning none. 11 and 12 share parent 10,
    // so 11 becomes the first child and 12 its sibling.
    std::vector<W::Joint> joints = {{10, 0, {}, {}}, {11, 10, {}, {}}, {12, 10, {}, {}}, {13, 11, {}, {}}};
    W::LinkJoints(joints);
    EXPECT_EQ(joints[0].firstChild, 11u);
    EXPECT_EQ(joints[1].nextSibling, 12u);
    EXPECT_EQ(joints[1].firstChild, 13u);
    EXPECT_EQ(joints[2].nextSibling, 0u);
    ChunkWriter w;
    W::SkeletonBank(w, "tst_trooper", joints);
    const std::vector<uint8_t>& b = w.Bytes();
    auto has = [&b](const char* four) {
        for (size_t i = 0; i + 4 <= b.size(); ++i)
            if (std::memcmp(&b[i], four, 4) == 0) return true;
        return false;
    };
    for (const char* t : {"zaf_", "NAME", "BIN_", "FFAZ", "SREV", "EZIS", "SLTM", "STSJ", "SNKS", "LEKS", "TNOJ"})
        EXPECT_TRUE(has(t)) << t;
    EXPECT_FALSE(has("ZAFF"));
}

TEST(AnimationChunkWriter, AnimationsWithBadKeysAreRefused) {
    W::Animation a{1, 3, {}};
    W::Channel c;
    c.rotations.assign(2, Quaternion());
    a.channels = {c};
    std::string error;
    ChunkWriter w;
    EXPECT_FALSE(W::AnimationBank(w, "tst", {a}, {}, &error));
    EXPECT_NE(error.find("3 frames"), std::string::npos) << error;
    // Three keys now match the frame count, so only the NaN is left to refuse.
    a.channels[0].rotations.assign(3, Quaternion(0, 0, 0, NAN));
    EXPECT_FALSE(W::AnimationBank(w, "tst", {a}, {}, &error));
    EXPECT_NE(error.find("not finite"), std::string::npos) << error;
    // Both refusals went through the same writer, so keys must be checked before the first byte
    // goes out.
    EXPECT_EQ(w.Size(), 0u);   // nothing written
}

}  // namespace
