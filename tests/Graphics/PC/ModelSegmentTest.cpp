// The "segm" reader: which vertex variant a GPU keeps, processor skinning
// and its blend, the material's draw flags, and counts that do not hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedSegment.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/pcShaderSegment.h"
#include "Graphics/PC/pcSoftwareSkinnedShaderSegment.h"
#include "ModelFixture.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"

namespace {

// The offset sits in the last row, since these matrices transform row vectors: a point is
// multiplied from the left.
Matrix4 Translate(float x, float y, float z) {
    Matrix4 m = Matrix4::Identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

TEST(BlendBoneMatrices, TheLastBoneTakesWhatTheWeightsLeave) {
    // Each bone moves 255 along its own axis, so a component of the blended translation reads
    // directly as that bone's weight in 255ths.
    Matrix4 palette[3] = {Translate(255, 0, 0), Translate(0, 255, 0), Translate(0, 0, 255)};
    // A different scale in one bone shows that the upper part of the matrix is blended too. With
    // weights 128 and 127 the element becomes (128 + 381) / 255, about 1.996.
    palette[1].m[0][0] = 3.0f;
    const uint8_t indices[3] = {0, 1, 2};
    struct Case {
        uint32_t h;
        uint8_t weights[2];
        Vector3 translation;
        float m00;
    };
    // Of the h bones only the first h - 1 have a stored weight, so with h = 1 the weights go
    // unused. For h = 3 and weights 100 and 50, the last bone gets 255 - 150 = 105.
    const Case cases[] = {
        {1, {0, 0}, {255, 0, 0}, 1},                     // one bone: its matrix
        {2, {255, 0}, {255, 0, 0}, 1},                   // a full first weight: the first matrix
        {2, {128, 0}, {128, 127, 0}, (128 + 3 * 127) / 255.0f},
        {3, {200, 55}, {200, 55, 0}, (200 + 3 * 55) / 255.0f},   // the last bone gets 0
        {3, {100, 50}, {100, 50, 105}, (100 + 3 * 50 + 105) / 255.0f},
    };
    for (const Case& c : cases) {
        // The number in the trace joins both values: h = 3 with a first weight of 200 prints 3200.
        SCOPED_TRACE(c.h * 1000 + c.weights[0]);
        const Matrix4* m = BlendBoneMatrices(c.h, c.weights, indices, palette);
        EXPECT_NEAR(m->m[3][0], c.translation.x, 1e-3f);
        EXPECT_NEAR(m->m[3][1], c.translation.y, 1e-3f);
        EXPECT_NEAR(m->m[3][2], c.translation.z, 1e-3f);
        EXPECT_NEAR(m->m[0][0], c.m00, 1e-5f);
        // The last column has to stay 0, 0, 0, 1 after blending, otherwise a transformed point
        // would no longer have w = 1.
        EXPECT_EQ(m->m[3][3], 1.0f);
        EXPECT_EQ(m->m[0][3], 0.0f);
    }
    const uint8_t full[2] = {255, 0};
    // This compares addresses: a full first weight returns the palette's own matrix and not a
    // blended copy. A caller must therefore not write through the result.
    EXPECT_EQ(BlendBoneMatrices(2, full, indices, palette), &palette[0]);
}

// Skinning on the processor gives, element by element, the blended matrix of
// BlendBoneMatrices applied as D3DX applies it (positions as points,
// normals, tangents and binormals as directions), and leaves every other byte.
TEST(ProcessorSkinning, EveryElementMatchesTheBlendedMatrixThroughD3DX) {
    // The seed is fixed, so a failing vertex comes back with the same numbers on the next run.
    std::mt19937 random(99);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    Matrix4 palette[6];
    for (Matrix4& m : palette) {
        // The D3DX call fills the whole matrix, so the translation has to be set after it or it
        // would be overwritten.
        D3DXMatrixRotationYawPitchRoll(&m, unit(random), unit(random), unit(random));
        m.m[3][0] = unit(random) * 5;
        m.m[3][1] = unit(random) * 5;
        m.m[3][2] = unit(random) * 5;
    }
    struct Layout {
        uint32_t flags, stride;
        int directions;   // normal, tangent and binormal after the position
    };
    // In floats, each stride is the position, three per direction, and a tail: 24 bytes are 3 + 0
    // + 3, 32 bytes are 3 + 3 + 2, and 56 bytes are 3 + 9 + 2. The tail is what skinning must not
    // touch.
    for (const Layout& l : {Layout{0x0282, 24, 0}, Layout{0x0222, 32, 1}, Layout{0x0262, 56, 3}}) {
        for (uint32_t h = 1; h <= 4; ++h) {
            // Layout 0x0282 is 642, so with three bones the trace prints 6423.
            SCOPED_TRACE(l.flags * 10 + h);
            constexpr uint32_t kVertices = 16;
            pcSoftwareSkinnedShaderSegment::Source src;
            src.vertexCount = kVertices;
            src.stride = l.stride;
            src.layoutFlags = l.flags;
            src.bonesPerVertex = h;
            src.vertices = new uint8_t[kVertices * l.stride];
            for (uint32_t i = 0; i < kVertices * l.stride / 4; ++i) {
                // Every slot gets a finite float, even where the layout holds a colour. That lets
                // the check at the end compare untouched slots as floats, which a NaN pattern
                // would defeat because it never equals itself.
                const float f = unit(random);
                std::memcpy(src.vertices + 4 * i, &f, 4);
            }
            // A record holds h - 1 weight bytes followed by h bone bytes. For h = 3 that is 5
            // bytes: two weights, then three bones.
            const uint32_t record = 2 * h - 1;
            src.skin = new uint8_t[kVertices * record];
            for (uint32_t v = 0; v < kVertices; ++v) {
                uint8_t* r = src.skin + v * record;
                uint32_t left = 255;
                for (uint32_t k = 0; k + 1 < h; ++k) {
                    // Each weight is drawn from what is still left of 255, so the sum never passes
                    // 255 and the last bone's share cannot go negative. After 200, for example,
                    // the next draw lies between 0 and 55.
                    const uint32_t w = v == 0 ? (k == 0 ? 255 : 0) : random() % (left + 1);   // vertex 0: a full first weight
                    r[k] = static_cast<uint8_t>(w);
                    left -= w;
                }
                // The bone bytes start right behind the weights, at h - 1, and stay below the six
                // palette entries.
                for (uint32_t k = 0; k < h; ++k) r[h - 1 + k] = static_cast<uint8_t>(random() % 6);
            }
            pcSoftwareSkinnedShaderSegment segment(src, nullptr, nullptr, 0);
            // The output starts as a copy of the source because SkinVertices writes only positions
            // and directions; the rest of each vertex must already be there.
            std::vector<uint8_t> out(src.vertices, src.vertices + kVertices * l.stride);
            segment.SkinVertices(out.data(), palette);
            for (uint32_t v = 0; v < kVertices; ++v) {
                const uint8_t* r = src.skin + v * record;
                // The record is passed in two halves, weights at r and bones at r + h - 1. For h =
                // 1 both pointers are the same and the single byte is the bone.
                const Matrix4 m = *BlendBoneMatrices(h, r, r + h - 1, palette);
                // Reads float number f of the current vertex from the untouched source; the next
                // lambda reads the same float from the skinned copy.
                const auto in = [&](uint32_t f) {
                    float x;
                    std::memcpy(&x, src.vertices + v * l.stride + 4 * f, 4);
                    return x;
                };
                const auto got = [&](uint32_t f) {
                    float x;
                    std::memcpy(&x, out.data() + v * l.stride + 4 * f, 4);
                    return x;
                };
                Vector3 expect;
                const Vector3 position(in(0), in(1), in(2));
                // This call divides by w, which is 1 here since the blended matrix keeps its last
                // column.
                D3DXVec3TransformCoord(&expect, &position, &m);
                EXPECT_NEAR(got(0), expect.x, 1e-5f);
                EXPECT_NEAR(got(1), expect.y, 1e-5f);
                EXPECT_NEAR(got(2), expect.z, 1e-5f);
                for (int d = 0; d < l.directions; ++d) {
                    // The directions follow the position without gaps, so they begin at floats 3,
                    // 6 and 9.
                    const uint32_t f = 3 + 3 * d;
                    const Vector3 direction(in(f), in(f + 1), in(f + 2));
                    // Unlike the call for points, this one ignores the translation row, so bones
                    // that only move leave the normals as they are.
                    D3DXVec3TransformNormal(&expect, &direction, &m);
                    EXPECT_NEAR(got(f), expect.x, 1e-5f);
                    EXPECT_NEAR(got(f + 1), expect.y, 1e-5f);
                    EXPECT_NEAR(got(f + 2), expect.z, 1e-5f);
                }
                // The untouched tail begins after the last direction: at float 3 for layout
                // 0x0282, and at float 12 of 14 for 0x0262.
                for (uint32_t f = 3 + 3 * l.directions; f < l.stride / 4; ++f) EXPECT_EQ(got(f), in(f)) << f;
            }
        }
    }
}

class ModelSegmentTest : public ModelFixture {
protected:
    // Writes the model, reads it back and returns its segment, or null when the model is missing
    // or does not have exactly one segment. The callers' dynamic_cast passes that null on, so one
    // check covers a failed load and a wrong segment class.
    RedSegment* OnlySegment(const MW::Model& m) {
        RedModel* model = LoadModelBytes(ModelBytes(m));
        if (model == nullptr || model->GetSegmentCount() != 1) return nullptr;
        return model->GetSegment(0);
    }
    // A packed variant of the quad, its layout changed to `layout` (the bytes keep their size).
    static MW::VertexData Variant(uint32_t layout, uint32_t stride) {
        MW::VertexData v;
        v.count = 4;
        v.stride = stride;
        v.layout = layout;
        // The size is exactly stride times the four vertices, so the reader has no reason to
        // refuse the variant for its counts. The contents are zero because only the layout is
        // looked at.
        v.bytes.assign(static_cast<size_t>(stride) * 4, 0);
        return v;
    }
};

// A plain VBUF and a compressed one: shader hardware keeps the compressed
// one even after the plain one; fixed-function hardware the plain one.
class VariantTest : public ModelSegmentTest {
protected:
    // Loads a segment that offers both variants and returns the layout of the primitive that was
    // kept, or 0 if there is none, which matches neither expected value. The choice depends on the
    // device profile, so Start has to run first.
    uint32_t KeptLayout() {
        MW::Model m = QuadModel("tst_variants", 0);
        MW::Segment g = QuadSegment();
        g.vertexBuffers.push_back(Variant(0x9222, 24));   // compressed position and texture coordinates
        m.segments.push_back(g);
        auto* s = dynamic_cast<pcShaderSegment*>(OnlySegment(m));
        return s != nullptr && s->GetPrimitive() != nullptr ? s->GetPrimitive()->format_->LayoutFlags() : 0;
    }
};

TEST_F(VariantTest, ShaderHardwareKeepsTheCompressedVariant) {
    Start(RecordingProfile::Shader11());
    EXPECT_EQ(KeptLayout(), 0x9222u);
}

TEST_F(VariantTest, FixedFunctionHardwareKeepsThePlainVariant) {
    Start(RecordingProfile::FixedFunction());
    EXPECT_EQ(KeptLayout(), 0x222u);
}

// Without vertex blending (GPU word 4 = 0) the weighted VBUF is skipped and
// VDAT with SKIN make a processor-skinned segment.
TEST_F(ModelSegmentTest, WeightedVerticesWithoutBlendingAreSkinnedOnTheProcessor) {
    Start(RecordingProfile::FixedFunction());
    MW::Model m = QuadModel("tst_skinned", 0);
    MW::Segment g = QuadSegment();
    std::vector<MW::Vertex> v = QuadVertices();
    for (MW::Vertex& x : v) {
        // Half a weight is stored as the byte 128, which leaves 127 for the second bone; the
        // expected position below counts on these two numbers.
        x.weights[0] = 0.5f;
        x.bones[0] = 0;
        x.bones[1] = 1;
    }
    // This assignment replaces the plain buffer that QuadSegment brings, so the weighted one is
    // the only GPU variant on offer.
    g.vertexBuffers = {MW::PackVertices(0x022A, v)};   // two bones per vertex
    g.hasSoftwareSkin = true;
    g.softwareVertices = MW::PackVertices(MW::kLayoutPositionNormalUv, v);
    g.skinBonesPerVertex = 2;
    g.skin = MW::PackSkin(2, v);
    // The skin uses entries 0 and 1, so the map needs two. Both may name bone 0, because the test
    // hands its own palette to SkinVertices.
    g.boneMap = {0, 0};
    m.segments.push_back(g);
    auto* s = dynamic_cast<pcSoftwareSkinnedShaderSegment*>(OnlySegment(m));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSource().bonesPerVertex, 2u);
    EXPECT_EQ(s->GetSource().vertexCount, 4u);
    EXPECT_EQ(s->GetSource().layoutFlags, 0x222u);
    EXPECT_EQ(s->GetSource().indexCount, 6u);

    // Bone 0 moves +2 in x, bone 1 +4: half of each moves the vertex +3, the normal turns with neither.
    const Matrix4 palette[2] = {Translate(2, 0, 0), Translate(4, 0, 0)};
    // Four vertices of 32 bytes, the stride of layout 0x222.
    std::vector<uint8_t> out(s->GetSource().vertices, s->GetSource().vertices + 4 * 32);
    s->SkinVertices(out.data(), palette);
    float p[6];
    std::memcpy(p, out.data(), sizeof p);
    // The corner starts at x = -1 and moves by (2 * 128 + 4 * 127) / 255, about 2.996, so it lands
    // near 1.996 and not at exactly 2.
    EXPECT_NEAR(p[0], -1 + 2 * (128 / 255.0f) + 4 * (127 / 255.0f), 1e-4f);
    // Floats 3 to 5 are the normal. Its z stays 1, as both bones only translate.
    EXPECT_NEAR(p[5], 1.0f, 1e-6f);

    // A draw submits a primitive over a fresh dynamic range.
    const Matrix4 world = Matrix4::Identity();
    BeginScene();
    // Counted after BeginScene, so that only records added by the segment's own draw make the
    // difference.
    const uint32_t before = CountDrawRecords();
    s->Render(&world, palette, 2, 0, 0xFFFFFFFFu, nullptr);
    EXPECT_EQ(CountDrawRecords(), before + 1);
    EndScene();
}

// A layout with colours and texture coordinates but no normal (AND 0x5060 = 0)
// still has its positions skinned; nothing else moves.
TEST_F(ModelSegmentTest, PositionsAreSkinnedWithoutANormal) {
    Start(RecordingProfile::FixedFunction());
    MW::Model m = QuadModel("tst_coloured", 0);
    MW::Segment g = QuadSegment();
    std::vector<MW::Vertex> v = QuadVertices();
    for (MW::Vertex& x : v) x.color = 0x11223344u;
    // Without any GPU buffer the processor vertices are the segment's only source.
    g.vertexBuffers.clear();
    g.hasSoftwareSkin = true;
    g.softwareVertices = MW::PackVertices(0x0282, v);   // position, colour 0, one texture set
    // With one bone the skin record is a single bone byte and no weight.
    g.skinBonesPerVertex = 1;
    g.skin = MW::PackSkin(1, v);
    g.boneMap = {0};
    m.segments.push_back(g);
    auto* s = dynamic_cast<pcSoftwareSkinnedShaderSegment*>(OnlySegment(m));
    ASSERT_NE(s, nullptr);
    const Matrix4 palette[1] = {Translate(0, 10, 0)};
    // The stride is 24: 12 bytes of position, 4 of colour and 8 of texture coordinates.
    std::vector<uint8_t> out(s->GetSource().vertices, s->GetSource().vertices + 4 * 24);
    s->SkinVertices(out.data(), palette);
    float y;
    uint32_t colour;
    std::memcpy(&y, out.data() + 4, 4);
    // The colour follows the three position floats and is copied as an integer, so its bits are
    // compared exactly.
    std::memcpy(&colour, out.data() + 12, 4);
    // The first vertex has y = -1, and the bone adds 10.
    EXPECT_FLOAT_EQ(y, 9.0f);
    EXPECT_EQ(colour, 0x11223344u);
}

// Material draw flags: no MTRL draws unlit; 0x1000 and 0x2000 become the
// depth-copy and no-prepass draw flags.
TEST_F(ModelSegmentTest, TheMaterialGivesTheSegmentItsDrawFlags) {
    Start(RecordingProfile::FixedFunction());
    struct Case {
        bool material;
        uint32_t flags;
        uint32_t drawFlags;
    };
    // Material bit 0x1 is what takes away the unlit draw flag 0x10. When 0x1000 and 0x2000 are
    // both set, as in 0x3001, only the flag for 0x1000 comes out.
    const Case cases[] = {{false, 0, 0x10}, {true, 0x1, 0}, {true, 0x0, 0x10}, {true, 0x1001, 0x8000000},
                          {true, 0x3001, 0x8000000}, {true, 0x2001, 0x10000000}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Models are found by the hash of their name, so each case gets a name of its own,
        // tst_flags0, tst_flags1 and so on.
        MW::Model m = QuadModel(("tst_flags" + std::to_string(n++)).c_str(), 0);
        MW::Segment g = QuadSegment("", c.flags);
        g.hasMaterial = c.material;
        m.segments.push_back(g);
        auto* s = dynamic_cast<pcShaderSegment*>(OnlySegment(m));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetDrawFlags(), c.drawFlags);
        EXPECT_EQ(s->IsLit(), (c.drawFlags & 0x10) == 0);
    }
}

// An unknown render type draws as "Normal"; a texture slot past 3 is named
// in the debugger output and ignored.
TEST_F(ModelSegmentTest, UnknownShadersFallBackAndBadTextureSlotsAreReported) {
    Start(RecordingProfile::FixedFunction());
    // The "modl" chunk is put together by hand, because the finished segment needs one more child
    // before it goes in.
    ChunkWriter w;
    w.Begin("modl");
    w.StringChunk("NAME", "tst_slots");
    w.Begin("INFO").U32(0).U32(0).U32(1).U32(0);
    for (int i = 0; i < 2; ++i) w.Float(-1).Float(-1).Float(-1).Float(1).Float(1).Float(1);
    w.U32(0).U32(0);
    w.End();
    ChunkWriter segment;
    MW::Segment g = QuadSegment("", 1, "no_such_shader");
    MW::WriteSegment(segment, g);
    std::vector<uint8_t> bytes = segment.Bytes();
    // A TNAM of slot 5 appended to the segment.
    ChunkWriter tnam;
    tnam.Begin("TNAM").U32(5).String("tst_extra");
    tnam.End();
    bytes.insert(bytes.end(), tnam.Bytes().begin(), tnam.Bytes().end());
    // A chunk starts with 8 bytes, the tag and the size of what follows. The size at offset 4 must
    // grow with the appended TNAM, or the reader would take that TNAM for a chunk beside the
    // segment.
    const uint32_t size = static_cast<uint32_t>(bytes.size() - 8);
    std::memcpy(&bytes[4], &size, 4);
    // The patched segment goes in before the outer End, so it lies inside the "modl" chunk.
    w.Bytes(bytes.data(), bytes.size());
    w.End();
    // The variable and the capture must both be in place before the load, since the message is
    // printed while the segment is read.
    setenv("SK_DEBUGPRINT", "1", 1);
    testing::internal::CaptureStderr();
    RedModel* model = LoadModelBytes(w.Bytes());
    const std::string out = testing::internal::GetCapturedStderr();
    // Removed again so that later tests in the same process do not print debugger output.
    unsetenv("SK_DEBUGPRINT");
    EXPECT_NE(out.find("ERROR: Model has out of range texture index [5]!\n"), std::string::npos) << out;
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetSegmentCount(), 1u);
    // Neither problem costs the segment: the bad slot is skipped and the unknown shader name is
    // replaced.
    EXPECT_EQ(model->GetSegment(0)->GetShaderTypeHash(), HashName("Normal"));
}

// Counts that do not hold: the variant, the index buffer, the skin or the
// segment is refused with a warning naming the model, and the level reads on.
TEST_F(ModelSegmentTest, CountsThatDoNotHoldAreRefused) {
    Start(RecordingProfile::FixedFunction());
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table may not capture anything.
        void (*edit)(MW::Segment&);
        const char* warning;
        int kind;   // 0 no segment, 1 a plain segment
    };
    // Each edit breaks one count of a valid quad with 4 vertices, 6 indices and 2 triangles. Three
    // triangles would need 9 indices, and index 4 lies just past the last vertex, 3.
    const Case cases[] = {
        {"VBUF past its chunk", [](MW::Segment& g) { g.vertexBuffers[0].count = 1000; }, "VBUF runs past its chunk", 0},
        {"stride below the layout", [](MW::Segment& g) { g.vertexBuffers[0].stride = 16; },
         "stride that does not hold its layout", 0},
        {"primitives past the indices", [](MW::Segment& g) { g.primitiveCount = 3; },
         "more primitives than its indices", 0},
        {"an index past the vertices", [](MW::Segment& g) { g.indices[5] = 4; },
         "IBUF holds an index past its vertices", 0},
        {"an index past, a strip without it",
         [](MW::Segment& g) {
             // The refused index buffer does not cost this segment, as the strip can be drawn from
             // its vertices alone. The triangle list in the case before would need 6 vertices for
             // 2 triangles and has 4, so it is dropped.
             g.primitiveType = 5;   // strip: 4 vertices make 2 triangles without indices
             g.indices[5] = 9;
         },
         "IBUF holds an index past its vertices", 1},
        {"SKIN with 0 bones",
         [](MW::Segment& g) {
             const std::vector<MW::Vertex> v = QuadVertices();
             g.vertexBuffers.clear();
             g.hasSoftwareSkin = true;
             g.softwareVertices = MW::PackVertices(MW::kLayoutPositionNormalUv, v);
             g.skinBonesPerVertex = 0;
             g.boneMap = {0};
         },
         "SKIN gives 0 or more than 4 bones", 1},
        {"SKIN with 5 bones",
         [](MW::Segment& g) {
             const std::vector<MW::Vertex> v = QuadVertices();
             g.vertexBuffers.clear();
             g.hasSoftwareSkin = true;
             g.softwareVertices = MW::PackVertices(MW::kLayoutPositionNormalUv, v);
             g.skinBonesPerVertex = 5;
             // Five bones make records of 2 * 5 - 1 = 9 bytes, so the data has the size its count
             // asks for and the bone count alone is the reason for refusal.
             g.skin.assign(4 * 9, 0);
             g.boneMap = {0};
         },
         "SKIN gives 0 or more than 4 bones", 1},
        {"a palette index past BMAP",
         [](MW::Segment& g) {
             std::vector<MW::Vertex> v = QuadVertices();
             // Entry 3 is named while the map below holds only entries 0 and 1.
             v[2].bones[0] = 3;
             g.vertexBuffers.clear();
             g.hasSoftwareSkin = true;
             g.softwareVertices = MW::PackVertices(MW::kLayoutPositionNormalUv, v);
             g.skinBonesPerVertex = 1;
             g.skin = MW::PackSkin(1, v);
             g.boneMap = {0, 0};
         },
         "SKIN names a palette entry past its BMAP", 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate name per case also lets the check below tie each warning to the model that
        // caused it.
        const std::string name = "tst_bad" + std::to_string(n++);
        MW::Model m = QuadModel(name.c_str(), 0);
        MW::Segment g = QuadSegment();
        c.edit(g);
        m.segments.push_back(g);
        CapturedLog log;
        RedModel* model = LoadModelBytes(ModelBytes(m));
        ASSERT_NE(model, nullptr) << "the model itself is kept";
        if (c.warning[0] != 0) {
            EXPECT_TRUE(log.Contains(c.warning)) << log.All();
            EXPECT_TRUE(log.Contains("model \"" + name + "\" segment 0")) << log.All();
        }
        if (c.kind == 0) {
            EXPECT_EQ(model->GetSegmentCount(), 0u);
        } else {
            ASSERT_EQ(model->GetSegmentCount(), 1u);
            EXPECT_NE(dynamic_cast<pcShaderSegment*>(model->GetSegment(0)), nullptr) << "drawn without skinning";
        }
    }

    // A SKIN that counts other vertices than its VDAT: no processor skinning.
    MW::Model m = QuadModel("tst_skin_count", 0);
    MW::Segment g = QuadSegment();
    const std::vector<MW::Vertex> v = QuadVertices();
    g.vertexBuffers.clear();
    g.hasSoftwareSkin = true;
    g.softwareVertices = MW::PackVertices(MW::kLayoutPositionNormalUv, v);
    g.skinBonesPerVertex = 1;
    g.skin = MW::PackSkin(1, v);
    g.boneMap = {0};
    m.segments.push_back(g);
    // The mismatch is made in the finished bytes, where the vertex count in SKIN can be changed
    // without touching VDAT.
    std::vector<uint8_t> bytes = ModelBytes(m);
    const uint32_t skinTag = ChunkTag("SKIN");
    // The search goes in steps of 4 bytes, and the bound of 12 leaves room for the tag, the size
    // and the first data word, so the patch stays inside the buffer.
    for (size_t i = 0; i + 12 <= bytes.size(); i += 4) {
        uint32_t tag;
        std::memcpy(&tag, &bytes[i], 4);
        if (tag != skinTag) continue;
        const uint32_t three = 3;
        // Offset 8 skips tag and size and reaches the vertex count, which changes from 4 to 3.
        std::memcpy(&bytes[i + 8], &three, 4);
        break;
    }
    CapturedLog log;
    RedModel* model = LoadModelBytes(bytes);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(log.Contains("SKIN and VDAT count different vertices")) << log.All();
    ASSERT_EQ(model->GetSegmentCount(), 1u);
    // The segment is kept and drawn from its VDAT, but not as a processor-skinned one.
    EXPECT_EQ(dynamic_cast<pcSoftwareSkinnedShaderSegment*>(model->GetSegment(0)), nullptr);
}

}  // namespace
