// Skinned models and animations: a skinned strip keeps its weights and bind
// pose through "skel"/"segm", and a glTF animation sampled at 30 frames a
// second decodes from "zaa_" (with a decoder written here from the format's
// text, not the builder's encoder) to the sampled values within its step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/AnimationChunkWriter.h"
#include "base/ChunkTag.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"
#include "support/ChunkSpan.h"
#include "support/GltfFixture.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

using Span = ChunkSpan;

Span Root(const LevelBuilder& b) { return ChunkSpan::Root(b.Output().Bytes()); }


// Two joints: "base" at the origin and "tip" at (0, 1, 0) turned 30 degrees
// about z; a strip of 8 vertices from y = 0 to 2 whose weights move from
// the base to the tip; a 1 s clip turning the tip 90 degrees about x and
// moving the base from (0, 1, 0) to (0, 1, 2).
std::string StripAsset(GltfFixture& g) {
    std::vector<float> pos, w;
    std::vector<uint8_t> j;
    std::vector<uint16_t> idx;
    const float rowWeights[4] = {1.0f, 0.7f, 0.3f, 0.0f};
    for (int r = 0; r < 4; ++r)
        for (int s = 0; s < 2; ++s) {
            pos.insert(pos.end(), {s ? 0.5f : -0.5f, r * 2.0f / 3.0f, 0.0f});
            j.insert(j.end(), {0, 1, 0, 0});
            w.insert(w.end(), {rowWeights[r], 1.0f - rowWeights[r], 0.0f, 0.0f});
        }
    for (uint16_t r = 0; r < 3; ++r) {
        const uint16_t a = static_cast<uint16_t>(r * 2);
        idx.insert(idx.end(), {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3), a, static_cast<uint16_t>(a + 3),
                               static_cast<uint16_t>(a + 2)});
    }
    // Inverse bind matrices (column-major): the base at the origin; the tip's
    // world is R_z(30) then T(0, 1, 0), inverted.
    const float c = std::cos(3.14159265f / 6), s = std::sin(3.14159265f / 6);
    // The inverse is R^T with translation -R^T t, here column by column.
    const std::vector<float> ibm = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1,
                                    c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, -s * 1.0f, -c * 1.0f, 0, 1};
    std::vector<float> times, rot, trans;
    for (int k = 0; k <= 4; ++k) {
        const float t = k * 0.25f;
        times.push_back(t);
        const float a = 0.5f * (3.14159265f / 2) * t;
        rot.insert(rot.end(), {std::sin(a), 0, 0, std::cos(a)});
        trans.insert(trans.end(), {0, 1, 2 * t});
    }
    const int p = g.Floats(pos, "VEC3"), jw = g.U8s(j, "VEC4"), ww = g.Floats(w, "VEC4"), ix = g.U16s(idx, "SCALAR");
    const int ib = g.Floats(ibm, "MAT4"), tm = g.Floats(times, "SCALAR"), ro = g.Floats(rot, "VEC4"), tr = g.Floats(trans, "VEC3");
    const std::string tipRotation = "[0, 0, " + std::to_string(std::sin(3.14159265f / 12)) + ", " +
                                    std::to_string(std::cos(3.14159265f / 12)) + "]";
    return "\"scene\": 0, \"scenes\": [{\"nodes\": [0, 2]}],\n"
           "\"nodes\": [{\"name\": \"base\", \"children\": [1]}, {\"name\": \"tip\", \"translation\": [0, 1, 0], \"rotation\": " +
           tipRotation + "},\n  {\"name\": \"strip\", \"mesh\": 0, \"skin\": 0}],\n"
           "\"skins\": [{\"joints\": [0, 1], \"inverseBindMatrices\": " + std::to_string(ib) + "}],\n"
           "\"meshes\": [{\"name\": \"strip\", \"primitives\": [{\"attributes\": {\"POSITION\": " + std::to_string(p) +
           ", \"JOINTS_0\": " + std::to_string(jw) + ", \"WEIGHTS_0\": " + std::to_string(ww) + "}, \"indices\": " +
           std::to_string(ix) + "}]}],\n"
           "\"animations\": [{\"name\": \"bend\", \"samplers\": [{\"input\": " + std::to_string(tm) + ", \"output\": " +
           std::to_string(ro) + "}, {\"input\": " + std::to_string(tm) + ", \"output\": " + std::to_string(tr) +
           "}], \"channels\": [{\"sampler\": 0, \"target\": {\"node\": 1, \"path\": \"rotation\"}}, {\"sampler\": 1, "
           "\"target\": {\"node\": 0, \"path\": \"translation\"}}]}]";
}

Matrix4 FromTransform(const float* t) {
    return Matrix4(t[0], t[1], t[2], 0, t[3], t[4], t[5], 0, t[6], t[7], t[8], 0, t[9], t[10], t[11], 1);
}

TEST(AnimationSourceTest, ASkinnedStripKeepsItsWeightsAndBindPose) {
    TempFolder dir{"sk_anim"};
    GltfFixture g;
    dir.Write("models/strip.gltf", g.Json(StripAsset(g)));
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(b.BuildText("model \"models/strip.gltf\"\n", "t.lvl.txt")) << b.Log().Text();
    const Span root = Root(b);
    const Span skel = root.One(ChunkTag("skel"));
    ASSERT_EQ(skel.One(ChunkTag("NAME")).Texts(), (std::vector<std::string>{"base", "tip"}));
    EXPECT_EQ(skel.One(ChunkTag("PRNT")).Texts(), (std::vector<std::string>{"", "base"}));
    // The bind pose composed from XFRM (local x parent) is the inverse of each
    // inverse bind matrix, mirrored in x: the tip turned -30 degrees about z at (0, 1, 0).
    const Span xfrm = skel.One(ChunkTag("XFRM"));
    ASSERT_EQ(xfrm.size, 96u);
    float t[24];
    std::memcpy(t, xfrm.data, sizeof t);
    const Matrix4 base = FromTransform(t), tip = FromTransform(t + 12) * base;
    const float c = std::cos(3.14159265f / 6), s = std::sin(3.14159265f / 6);
    const Matrix4 expected(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1);
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(base.m[r][k], r == k ? 1.0f : 0.0f, 1e-5f);
            EXPECT_NEAR(tip.m[r][k], expected.m[r][k], 1e-5f) << r << "," << k;
        }
    // One segment; SKIN weights of every vertex sum to 1 and follow the glTF weights.
    const Span segm = root.One(ChunkTag("modl")).One(ChunkTag("segm"));
    const Span skin = segm.One(ChunkTag("SKIN")), bmap = segm.One(ChunkTag("BMAP")), vdat = segm.One(ChunkTag("VDAT"));
    ASSERT_NE(skin.data, nullptr);
    const uint32_t count = skin.At<uint32_t>(0), h = skin.At<uint32_t>(4);
    ASSERT_EQ(count, 8u);
    ASSERT_EQ(h, 2u);
    ASSERT_EQ(skin.size, 8 + count * (2 * h - 1));
    ASSERT_EQ(bmap.At<uint32_t>(0), 2u);
    ASSERT_EQ(vdat.At<uint32_t>(0), count);
    const uint32_t stride = vdat.At<uint32_t>(4);
    for (uint32_t v = 0; v < count; ++v) {
        const uint8_t* rec = skin.data + 8 + v * (2 * h - 1);
        const float w0 = rec[0] / 255.0f, w1 = 1.0f - w0;   // the last bone takes the rest
        EXPECT_FLOAT_EQ(w0 + w1, 1.0f);
        std::map<int, float> byBone;
        byBone[bmap.data[4 + rec[1]]] += w0;
        byBone[bmap.data[4 + rec[2]]] += w1;
        const float y = vdat.At<float>(12 + v * stride + 4);
        const int row = static_cast<int>(std::lround(y * 1.5f));
        const float want[4] = {1.0f, 0.7f, 0.3f, 0.0f};
        EXPECT_NEAR(byBone[0], want[row], 1.0f / 255) << "vertex " << v;
        EXPECT_NEAR(byBone[1], 1.0f - want[row], 1.0f / 255) << "vertex " << v;
    }
}

// Track decoding after the format's text: an i16 start value, then codes: a
// signed byte -126..127 adds itself (one frame); 0x81 and an i16 sets the
// value (one frame); 0x80 and n holds the value for n frames.
std::vector<int> DecodeTrack(const uint8_t* p, size_t size, int frames) {
    std::vector<int> out;
    if (size < 2) return out;
    int value = static_cast<int16_t>(p[0] | (p[1] << 8));
    out.push_back(value);
    size_t at = 2;
    while (static_cast<int>(out.size()) < frames && at < size) {
        const int8_t code = static_cast<int8_t>(p[at++]);
        if (code == -127) {
            if (at + 2 > size) break;
            value = static_cast<int16_t>(p[at] | (p[at + 1] << 8));
            at += 2;
            out.push_back(value);
        } else if (code == -128) {
            if (at + 1 > size) break;
            for (int n = p[at++]; n > 0; --n) out.push_back(value);
        } else {
            value += code;
            out.push_back(value);
        }
    }
    return out;
}

TEST(AnimationSourceTest, A31FrameClipDecodesToTheSampledValuesWithinItsStep) {
    TempFolder dir{"sk_anim"};
    GltfFixture g;
    dir.Write("models/strip.gltf", g.Json(StripAsset(g)));
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(b.BuildText("animation \"models/strip.gltf\" \"tst_bank\"\n", "t.lvl.txt")) << b.Log().Text();
    const Span root = Root(b);
    // "zaf_": NAME, BIN_ holding ZAFF with its tags' bytes reversed.
    const Span zaf = root.One(ChunkTag("zaf_"));
    EXPECT_EQ(zaf.One(ChunkTag("NAME")).Texts()[0], "tst_bank");
    const Span zaff = zaf.One(ChunkTag("BIN_")).Children()[0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(zaff.data - 8), 4), "FFAZ");
    const Span vers = zaff.Children()[0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(vers.data - 8), 4), "SREV");
    EXPECT_EQ(vers.At<int16_t>(0), 8);
    EXPECT_EQ(vers.At<int16_t>(2), 0);
    EXPECT_EQ(zaff.Children()[1].At<int32_t>(12), 2) << "SIZE: joint count";
    const std::vector<Span> joints = zaff.Children()[5].Children();
    ASSERT_EQ(joints.size(), 2u);
    EXPECT_EQ(joints[0].At<uint32_t>(0), HashNameCrc("base"));
    EXPECT_EQ(joints[0].At<uint32_t>(32), 0u) << "the root has no parent";
    EXPECT_EQ(joints[0].At<uint32_t>(36), HashNameCrc("tip")) << "first child";
    EXPECT_EQ(joints[1].At<uint32_t>(32), HashNameCrc("base"));
    EXPECT_NEAR(joints[1].At<float>(24), 1.0f, 1e-6f) << "bind position of the tip";

    // "zaa_": the SMNA block, read by the layout of its text.
    const Span zaa = root.One(ChunkTag("zaa_"));
    const Span bin = zaa.One(ChunkTag("BIN_"));
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(bin.data), 4), "SMNA");
    EXPECT_EQ(bin.At<uint16_t>(8), 8);
    const uint32_t n = bin.At<uint32_t>(12);
    const uint16_t m = bin.At<uint16_t>(20);
    ASSERT_EQ(m, 1);
    ASSERT_EQ(n, 2u);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(bin.data + 24), 4), "MINA");
    const size_t anim = 32;
    const uint32_t mask = bin.At<uint32_t>(anim);
    EXPECT_EQ(bin.At<uint32_t>(anim + 8), HashNameCrc("tst_bank_bend"));
    const int frames = bin.At<uint16_t>(anim + 12);
    ASSERT_EQ(frames, 31);
    EXPECT_EQ(bin.At<uint16_t>(anim + 14), 2);
    const size_t tnja = anim + 16 * m;
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(bin.data + tnja), 4), "TNJA");
    const size_t tada = tnja + 8 + 48 * n;
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(bin.data + tada), 4), "TADA");
    const uint8_t* keys = bin.data + tada + 8;
    const size_t keyBytes = bin.size - (tada + 8);
    EXPECT_EQ(tada + 8, 48 + 16u * m + 48u * n);
    for (uint32_t ch = 0; ch < n; ++ch) {
        const size_t rec = tnja + 8 + 48 * ch;
        const uint32_t joint = bin.At<uint32_t>(rec);
        SCOPED_TRACE(joint == HashNameCrc("tip") ? "tip" : "base");
        std::vector<int> track[7];
        for (int k = 0; k < 4; ++k) {
            const uint32_t off = bin.At<uint32_t>(rec + 4 + 4 * static_cast<size_t>(k));
            ASSERT_LT(off, keyBytes);
            track[k] = DecodeTrack(keys + off, keyBytes - off, frames);
            ASSERT_EQ(static_cast<int>(track[k].size()), frames);
        }
        const bool moves = (mask >> ch) & 1u;
        for (int k = 0; moves && k < 3; ++k) {
            const uint32_t off = bin.At<uint32_t>(rec + 20 + 4 * static_cast<size_t>(k));
            ASSERT_LT(off, keyBytes);
            track[4 + k] = DecodeTrack(keys + off, keyBytes - off, frames);
            ASSERT_EQ(static_cast<int>(track[4 + k].size()), frames);
        }
        const float bias[3] = {bin.At<float>(rec + 32), bin.At<float>(rec + 36), bin.At<float>(rec + 40)};
        const float scale = bin.At<float>(rec + 44);
        for (int f = 0; f < frames; ++f) {
            const float t = f / 30.0f;
            if (joint == HashNameCrc("tip")) {
                // The clip's rotation keys replace the tip's own turn: 90 t degrees about x (x is unchanged by the mirror).
                const float a = 0.5f * (3.14159265f / 2) * t;
                const float want[4] = {std::sin(a), 0, 0, std::cos(a)};
                for (int k = 0; k < 4; ++k) EXPECT_NEAR(track[k][static_cast<size_t>(f)] * 0.00048851978f, want[k], 0.00049f) << f;
                EXPECT_FALSE(moves);
                EXPECT_NEAR(bias[1], 1.0f, 1e-6f) << "constant position: the tip's";
            } else {
                ASSERT_TRUE(moves) << "the base's translation moves";
                const float want[3] = {0, 1, 2 * t};
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(track[4 + k][static_cast<size_t>(f)] * scale + bias[k], want[k], scale + 1e-6f) << f;
            }
        }
    }
}

TEST(AnimationSourceTest, ClipsAndBanksOutsideTheLimitsAreRefused) {
    TempFolder dir{"sk_anim"};
    GltfFixture g;
    dir.Write("models/strip.gltf", g.Json(StripAsset(g)));
    for (const char* line : {"animation \"models/strip.gltf\" \"tst_bank\" \"missing\"\n",
                             "animation \"models/strip.gltf\" \"a_bank_name_of_forty_eight_characters_and_more__\"\n"}) {
        SCOPED_TRACE(line);
        LevelBuilder b(dir.Path());
        EXPECT_FALSE(b.BuildText(line, "t.lvl.txt"));
        ASSERT_EQ(b.Log().Messages().size(), 1u);
        EXPECT_NE(b.Log().Messages()[0].find("models/strip.gltf"), std::string::npos) << b.Log().Text();
    }
}

}  // namespace
