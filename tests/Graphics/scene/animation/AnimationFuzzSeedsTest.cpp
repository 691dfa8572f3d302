// Seed inputs of the "animation" fuzz target: "zaf_" and "zaa_" chunks one
// after another.
//
// With SK_WRITE_FUZZ_SEEDS=1 in the environment the test (re)writes the
// files tests/fuzz/corpus/animation/seed-*.bin; otherwise it checks that the
// committed seeds still equal what the writer produces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/AnimationChunkWriter.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"

namespace {

using W = AnimationChunkWriter;

struct Seed {
    const char* file;
    std::vector<uint8_t> bytes;
};

// Joints name their parent by hash, with 0 for none. The hip is deliberately placed ahead of its
// parent, the root, so the list handed to LinkJoints is not parent first.
std::vector<W::Joint> Legs() {
    const uint32_t root = HashNameCrc("root"), hip = HashNameCrc("hip");
    std::vector<W::Joint> j = {{hip, root, {}, {0, 1, 0}},
                               {root, 0, {}, {}},
                               {HashNameCrc("knee"), hip, {}, {0, -0.5f, 0}},
                               {HashNameCrc("DummyRoot"), root, {}, {}}};
    W::LinkJoints(j);
    return j;
}

W::Animation Swing(const char* name, uint16_t frames) {
    W::Animation a{HashNameCrc(name), frames, {}};
    for (const W::Joint& j : Legs()) {
        W::Channel c;
        c.joint = j.name;
        for (int f = 0; f < frames; ++f) {
            // The root stays unrotated and the others swing by at most 0.8 rad about x: at frame
            // 5, sin(1.5) * 0.8 is about 0.798.
            const float angle = std::sin(0.3f * f) * (j.parent == 0 ? 0.0f : 0.8f);
            c.rotations.push_back(Quaternion(std::sin(angle / 2), 0, 0, std::cos(angle / 2)));
            // Only the joint without a parent gets position keys. It moves 0.2 along x a frame,
            // and z jumps to 5 on frames 0, 7, 14 and so on.
            if (j.parent == 0) c.positions.push_back(Vector3(0.2f * f, 0, f % 7 == 0 ? 5.0f : 0.0f));
        }
        a.channels.push_back(c);
    }
    return a;
}

std::vector<Seed> MakeSeeds() {
    std::vector<Seed> seeds;
    {
        ChunkWriter w;
        W::SkeletonBank(w, "tst_trooper", Legs(), {{{0, 1, 2}, {3}}});
        // "run" has an entry with an empty list, while "pose" has no entry at all.
        W::AnimationBank(w, "tst_trooper", {Swing("idle", 31), Swing("run", 2), Swing("pose", 1)},
                         {{"idle", {{3, "step"}, {20, "step"}}}, {"run", {}}});
        seeds.push_back({"seed-bank.bin", w.Bytes()});
    }
    {
        // Animations of a bank that never gets a skeleton, then a second bank of the same name.
        ChunkWriter w;
        W::AnimationBank(w, "tst_banner", {Swing("wave", 120)});
        W::AnimationBank(w, "tst_banner", {Swing("wave", 3)});
        // The skeleton follows both animation banks of its name, whose "wave" has 120 frames in
        // one and 3 in the other.
        W::SkeletonBank(w, "tst_banner", Legs());
        seeds.push_back({"seed-two-banks.bin", w.Bytes()});
    }
    return seeds;
}

std::string SeedPath(const Seed& seed) {
    return std::string(SK_SOURCE_DIR) + "/tests/fuzz/corpus/animation/" + seed.file;
}

TEST(AnimationFuzzSeeds, CommittedSeedsMatchTheWriter) {
    // Only the variable's presence counts: set to "0" it still selects writing, and then nothing
    // is compared.
    const bool write = std::getenv("SK_WRITE_FUZZ_SEEDS") != nullptr;
    for (const Seed& seed : MakeSeeds()) {
        if (write) {
            std::ofstream out(SeedPath(seed), std::ios::binary);
            out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
            ASSERT_TRUE(out.good()) << seed.file;
            continue;
        }
        std::ifstream in(SeedPath(seed), std::ios::binary);
        ASSERT_TRUE(in.good()) << seed.file;
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A mismatch lets the remaining seeds be checked, whereas an unreadable file ends the
        // test.
        EXPECT_EQ(bytes, seed.bytes) << seed.file;
    }
}

}  // namespace
