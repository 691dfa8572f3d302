// The particle batches: keys and their reuse, the limits of 15 batches and
// 200 particles, the counts a kind reserves; the geometry a flush hands the
// recording device per kind, read back from its buffers; and a frame whose
// layer-3 renderable flushes the beams a scene object added.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/shaders/pcNormalShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "base/NameHash.h"

namespace {

using R = RedParticleRenderer;

const Vector3 kX(1, 0, 0), kY(0, 1, 0);

bool Add(int32_t kind, const Vector3& at = Vector3(0, 0, 0), float size = 1.0f) {
    return R::AddParticle(kind, at, 0xFFFFFFFFu, size, 0.0f, R::kWholeTexture, kX, kY);
}

class ParticleBatchTest : public ::testing::Test {
protected:
    void SetUp() override { R::Startup(); }
    void TearDown() override { R::Shutdown(); }
};

TEST_F(ParticleBatchTest, EqualKeysShareABatchAndASixteenthHasNone) {
    EXPECT_FALSE(Add(R::kBillboard));   // no batch yet
    ParticleBatch* first = R::BeginBatch(HashName("tst_spark"), R::kAdditive, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(Add(R::kBillboard));
    ParticleBatch* other = R::BeginBatch(HashName("tst_spark"), R::kBlended, 0);
    ASSERT_NE(other, first);
    // An empty current batch is taken over by the next keys.
    EXPECT_EQ(R::BeginBatch(HashName("tst_smoke"), R::kBlended, 0), other);
    EXPECT_EQ(R::BeginBatch(HashName("tst_spark"), R::kAdditive, 0), first);
    EXPECT_EQ(first->particleCount, 1);
    EXPECT_EQ(R::GetOpenBatchCount(), 2);
    for (int i = 2; i < R::kMaxBatches; ++i) {
        ASSERT_NE(R::BeginBatch(static_cast<uint32_t>(i), R::kBlended, 0), nullptr) << i;
        ASSERT_TRUE(Add(R::kBillboard));
    }
    EXPECT_EQ(R::BeginBatch(HashName("tst_late"), R::kBlended, 0), nullptr);
    EXPECT_FALSE(Add(R::kBillboard));
    EXPECT_NE(R::BeginBatch(HashName("tst_spark"), R::kAdditive, 0), nullptr);   // an open one is still found
}

// Trail points, trail ends and beams read the record before them: none is a batch's first.
TEST_F(ParticleBatchTest, ARecordThatReadsItsPredecessorNeverOpensABatch) {
    for (int32_t kind : {int32_t{R::kTrailPoint}, int32_t{R::kTrailEnd}, int32_t{R::kBeam}}) {
        SCOPED_TRACE(kind);
        ParticleBatch* b = R::BeginBatch(HashName("tst_trail"), R::kBlended, static_cast<uint32_t>(kind));
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(Add(kind));
        EXPECT_EQ(b->particleCount, 0);
        EXPECT_EQ(b->vertexCount, 0u);
        ASSERT_TRUE(Add(kind == R::kBeam ? R::kBeamStart : R::kTrailStart));
        EXPECT_TRUE(Add(kind));
    }
}

TEST_F(ParticleBatchTest, ABatchHoldsTwoHundredAndEachKindReservesItsGeometry) {
    ParticleBatch* b = R::BeginBatch(0, R::kBlended, 0);
    ASSERT_NE(b, nullptr);
    const struct {
        int32_t kind;
        uint32_t vertices, indices;
    } kinds[] = {{R::kBillboard, 4, 6}, {R::kTrailStart, 0, 0}, {R::kTrailPoint, 2, 0},   // right after a start: no indices
                 {R::kTrailPoint, 2, 6}, {R::kTrailEnd, 4, 12},  {R::kBeamStart, 0, 0}, {R::kBeam, 9, 21},
                 {R::kOrientedQuad, 4, 6}, {R::kBillboardB, 4, 6}, {9, 0, 0}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const uint32_t v = b->vertexCount, i = b->indexCount;
        ASSERT_TRUE(Add(k.kind));
        EXPECT_EQ(b->vertexCount - v, k.vertices);
        EXPECT_EQ(b->indexCount - i, k.indices);
    }
    while (b->particleCount < ParticleBatch::kMaxParticles) ASSERT_TRUE(Add(R::kBillboard));
    EXPECT_TRUE(R::IsBatchFull());
    EXPECT_FALSE(Add(R::kBillboard));
    EXPECT_EQ(b->particles[2].topV, 0.0f);
    EXPECT_NEAR(b->particles[2].rightU, 255.0f / 256.0f, 1e-6f);
    EXPECT_NEAR(b->particles[2].bottomV, 255.0f / 256.0f, 1e-6f);
}

// One flushed batch as the recording device holds it: the draw's counts and its triangles' vertices.
struct Drawn {
    struct V {
        Vector3 p;
        Vector3 normal;
        uint32_t colour;
        float u, v;
    };
    UINT vertices = 0, triangles = 0, stride = 0;
    std::vector<std::array<V, 3>> tris;
    // Triangles with three distinct corners.
    size_t Solid() const {
        size_t n = 0;
        for (const auto& t : tris) n += !(t[0].p == t[1].p) && !(t[1].p == t[2].p) && !(t[0].p == t[2].p) ? 1 : 0;
        return n;
    }
};

class ParticleGeometryTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        RegisterShaderClasses();
        Start(RecordingProfile::FixedFunction());
        R::Startup();
        camera_.SetMatrix(Matrix4::Identity());   // right x, up y, at the origin looking along -z
        SetCurrentCamera(&camera_);
    }
    void TearDown() override {
        SetCurrentCamera(nullptr);
        SetScreenDistortionEnabled(false);
        R::SelectBillboardLoop(true);
        R::Shutdown();
        RenderDeviceFixture::TearDown();
    }
    // Flushes what was added (batches drawn at once) and reads back the last draw.
    Drawn FlushAndRead() {
        Drawn d;
        BeginScene();
        const size_t from = d3d_->Calls().size();
        R::Flush();
        const D3DCall* draw = nullptr;
        for (size_t i = from; i < d3d_->Calls().size(); ++i)
            if (std::string(d3d_->Calls()[i].method) == "DrawIndexedPrimitive") draw = &d3d_->Calls()[i];
        if (draw != nullptr) Read(*draw, &d);
        EndScene();
        return d;
    }
    void Read(const D3DCall& draw, Drawn* d) {
        IDirect3DDevice9* device = GetD3DDevice();
        IDirect3DVertexBuffer9* vb = nullptr;
        IDirect3DIndexBuffer9* ib = nullptr;
        UINT offset = 0;
        ASSERT_EQ(device->GetStreamSource(0, &vb, &offset, &d->stride), S_OK);
        ASSERT_EQ(device->GetIndices(&ib), S_OK);
        void* vbytes = nullptr;
        void* ibytes = nullptr;
        ASSERT_EQ(vb->Lock(0, 0, &vbytes, D3DLOCK_READONLY), S_OK);
        ASSERT_EQ(ib->Lock(0, 0, &ibytes, D3DLOCK_READONLY), S_OK);
        const auto base = static_cast<INT>(draw.args[1]);
        d->vertices = static_cast<UINT>(draw.args[3]);
        d->triangles = static_cast<UINT>(draw.args[5]);
        const auto* index = static_cast<const uint16_t*>(ibytes) + draw.args[4];
        const auto* bytes = static_cast<const uint8_t*>(vbytes) + offset;
        const bool normals = d->stride == 36;
        for (UINT t = 0; t < d->triangles; ++t) {
            std::array<Drawn::V, 3> tri{};
            for (int k = 0; k < 3; ++k) {
                const uint16_t i = index[t * 3 + k];
                EXPECT_LT(i, d->vertices) << "an index within the draw's vertices";
                const uint8_t* v = bytes + size_t(base + i) * d->stride;
                std::memcpy(&tri[k].p, v, 12);
                if (normals) std::memcpy(&tri[k].normal, v + 12, 12);
                const uint8_t* rest = v + (normals ? 24 : 12);
                std::memcpy(&tri[k].colour, rest, 4);
                std::memcpy(&tri[k].u, rest + 4, 4);
                std::memcpy(&tri[k].v, rest + 8, 4);
            }
            d->tris.push_back(tri);
        }
        vb->Unlock();
        ib->Unlock();
        vb->Release();
        ib->Release();
    }
    static bool Near(const Vector3& a, const Vector3& b) {
        return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
    }
    RedCamera camera_;
};

// A billboard is one draw of 4 vertices and 6 indices; its first corner is
// P + r + u with the rectangle's right u and top v; a quarter turn (128)
// swaps right and up. Its corners are r + u, u - r, r - u and -(r + u) (half
// the size each), turned by the rotation in 1/512 turns.
TEST_F(ParticleGeometryTest, BillboardsFaceTheCameraAndTurn) {
    const Vector3 p(1, 2, -10);
    struct Case {
        float rotation;
        Vector3 firstCorner;
    } cases[] = {{0.0f, Vector3(2, 3, -10)},
                 {128.0f, Vector3(0, 3, -10)},
                 {256.0f, Vector3(0, 1, -10)},
                 {37.0f, Vector3(0, 0, 0)},    // corners from the formula alone
                 {-301.0f, Vector3(0, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        ASSERT_NE(R::BeginBatch(HashName("tst_spark"), R::kBlended, kDrawNow), nullptr);
        // Rectangle bytes: left u 0x40, top v 0x20, right u 0x80, bottom v 0xA0.
        ASSERT_TRUE(R::AddParticle(R::kBillboard, p, 0xFF204060u, 2.0f, c.rotation, 0xA0802040u, kX, kY));
        const Drawn d = FlushAndRead();
        ASSERT_EQ(d.vertices, 4u);
        ASSERT_EQ(d.triangles, 2u);
        EXPECT_EQ(d.stride, 24u);
        // Triangles (L+1, L, L+2), (L+1, L+2, L+3): the first triangle's second corner is vertex 0.
        const Drawn::V& first = d.tris[0][1];
        if (c.firstCorner.z != 0.0f) {
            EXPECT_TRUE(Near(first.p, c.firstCorner)) << first.p.x << " " << first.p.y;
        }
        const float a = c.rotation * 6.2831853f / 512.0f;
        const Vector3 r(std::cos(a), std::sin(a), 0), u(-std::sin(a), std::cos(a), 0);
        const Drawn::V* corners[4] = {&d.tris[0][1], &d.tris[0][0], &d.tris[0][2], &d.tris[1][2]};
        const Vector3 expected[4] = {p + r + u, p + u - r, p + r - u, p - r - u};
        const float us[4] = {0x80 / 256.0f, 0x40 / 256.0f, 0x80 / 256.0f, 0x40 / 256.0f};
        const float vs[4] = {0x20 / 256.0f, 0x20 / 256.0f, 0xA0 / 256.0f, 0xA0 / 256.0f};
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(Near(corners[k]->p, expected[k])) << "corner " << k << ": " << corners[k]->p.x << " "
                                                          << corners[k]->p.y << " " << corners[k]->p.z;
            EXPECT_EQ(corners[k]->colour, 0xFF204060u) << k;
            EXPECT_EQ(corners[k]->u, us[k]) << k;
            EXPECT_EQ(corners[k]->v, vs[k]) << k;
        }
        EXPECT_FLOAT_EQ(first.u, 0x80 / 256.0f);
        EXPECT_FLOAT_EQ(first.v, 0x20 / 256.0f);
        EXPECT_EQ(first.colour, 0xFF204060u);
        EXPECT_FLOAT_EQ(d.tris[1][2].u, 0x40 / 256.0f);   // vertex 3: left u, bottom v
        EXPECT_FLOAT_EQ(d.tris[1][2].v, 0xA0 / 256.0f);
        EXPECT_EQ(R::GetOpenBatchCount(), 0);
    }
}

// Start, three points and an end: pairs at the start, the three points and
// the end, joined by 8 triangles; the oriented quad spans its two vectors.
TEST_F(ParticleGeometryTest, TrailsJoinPairsAndQuadsSpanTheirVectors) {
    ASSERT_NE(R::BeginBatch(HashName("tst_trail"), R::kAdditive, kDrawNow), nullptr);
    for (int i = 0; i < 5; ++i) {
        const int32_t kind = i == 0 ? R::kTrailStart : i == 4 ? R::kTrailEnd : R::kTrailPoint;
        ASSERT_TRUE(R::AddParticle(kind, Vector3(float(i), 0, -10), 0xFFFFFFFFu, 0.5f, float(i) / 4.0f, R::kWholeTexture, kX, kY));
    }
    Drawn d = FlushAndRead();
    EXPECT_EQ(d.vertices, 10u);
    EXPECT_EQ(d.triangles, 8u);
    EXPECT_EQ(d.Solid(), 8u);
    for (const auto& t : d.tris)
        for (const Drawn::V& v : t) {
            EXPECT_NEAR(std::fabs(v.p.y), 0.5f, 1e-4f) << "the ribbon's sides, across the view";
            EXPECT_NEAR(v.u, v.p.x / 4.0f, 1e-4f) << "u is the ribbon coordinate of the pair's record";
            EXPECT_EQ(v.v, v.p.y > 0 ? 0.0f : 1.0f);
        }

    ASSERT_NE(R::BeginBatch(0, R::kBlended, kDrawNow), nullptr);
    ASSERT_TRUE(R::AddParticle(R::kOrientedQuad, Vector3(0, 0, -5), 0xFFFFFFFFu, 2.0f, 0, 0, Vector3(1, 0, 0), Vector3(0, 0, 1)));
    d = FlushAndRead();
    ASSERT_EQ(d.triangles, 2u);
    EXPECT_TRUE(Near(d.tris[0][1].p, Vector3(2, 0, -3)));   // P + a + b at (1, 0)
    EXPECT_EQ(d.tris[0][1].u, 1.0f);
    EXPECT_EQ(d.tris[0][1].v, 0.0f);
}

// A beam: head at the start, body to the end; an end of alpha 0 draws the head
// alone; seen end-on, a head and a start cap. Always 21 indices.
TEST_F(ParticleGeometryTest, BeamsDrawAHeadAndABodyOrACap) {
    struct Case {
        const char* what;
        Vector3 start, end;
        uint32_t endColour;
        size_t solid;
    } cases[] = {
        {"across the view", Vector3(-4, 0, -10), Vector3(4, 0, -10), 0xFF00FF00u, 5},
        {"end alpha 0", Vector3(-4, 0, -10), Vector3(4, 0, -10), 0x0000FF00u, 2},
        {"end-on", Vector3(0, 0, -10), Vector3(0, 0, -20), 0xFF00FF00u, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(R::BeginBatch(HashName("tst_beam"), R::kAdditive, kDrawNow), nullptr);
        ASSERT_TRUE(R::AddParticle(R::kBeamStart, c.start, 0xFFFF0000u, 1.0f, 0, R::kWholeTexture, kX, kY));
        ASSERT_TRUE(R::AddParticle(R::kBeam, c.end, c.endColour, 0.5f, 0, R::kWholeTexture, kX, kY));
        const Drawn d = FlushAndRead();
        EXPECT_EQ(d.vertices, 9u);
        EXPECT_EQ(d.triangles, 7u);
        EXPECT_EQ(d.Solid(), c.solid);
    }
    // The body shades from the start's colour to the end's: its centre vertex has the start's.
    ASSERT_NE(R::BeginBatch(HashName("tst_beam"), R::kBlended, kDrawNow), nullptr);
    ASSERT_TRUE(R::AddParticle(R::kBeamStart, Vector3(-4, 0, -10), 0xFFFF0000u, 1.0f, 0, R::kWholeTexture, kX, kY));
    ASSERT_TRUE(R::AddParticle(R::kBeam, Vector3(4, 0, -10), 0xFF00FF00u, 0.5f, 0, R::kWholeTexture, kX, kY));
    const Drawn d = FlushAndRead();
    bool centre = false;
    for (const auto& t : d.tris)
        for (const Drawn::V& v : t)
            if (v.u == 0.25f && v.v == 0.5f) centre = v.colour == 0xFFFF0000u && Near(v.p, Vector3(-4, 0, -10));
    EXPECT_TRUE(centre);
}

// Distortion batches draw 36-byte vertices whose normals sit a distance
// beyond each corner, with the particle shader's screen projection; while
// distortion is off they are emptied unseen.
// Every byte a flush writes for a mixed batch (billboards of both kinds at
// many rotations, including none, negative and past a turn; trails; beams;
// oriented quads) and a distortion batch, against a digest taken from the
// scalar vertex code: the batch loops must stay bit for bit the same, by
// both billboard loops (the eight-lane one where the CPU has it).
TEST_F(ParticleGeometryTest, AMixedBatchWritesTheSameBytes) {
    SetScreenDistortionEnabled(true);
    camera_.SetMatrix(Matrix4(0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0, 3, 2, 1, 1));
    for (const bool wide : {false, true}) {
        if (R::SelectBillboardLoop(wide) != wide) continue;   // no AVX2 here
        SCOPED_TRACE(wide ? "eight lanes" : "four lanes");
        uint32_t digest = 0x811C9DC5u;
        const auto mix = [&digest](const void* data, size_t n) {
            const auto* b = static_cast<const uint8_t*>(data);
            for (size_t i = 0; i < n; ++i) digest = (digest ^ b[i]) * 16777619u;
        };
        const int32_t modes[2] = {R::kBlended, R::kDistortion};
        for (int32_t mode : modes) {
            ASSERT_NE(R::BeginBatch(HashName("tst_mixed"), mode, kDrawNow), nullptr);
            R::SetBatchParams(0.25f, 0);
            for (int k = 0; k < 180; ++k) {
                const float f = static_cast<float>(k);
                const Vector3 p(std::sin(f) * 5.0f, f * 0.05f - 4.0f, -10.0f - std::cos(f * 0.7f) * 4.0f);
                const uint32_t colour = 0x01000000u * static_cast<uint32_t>(k) + 0x00102030u * static_cast<uint32_t>(k % 7);
                const uint32_t rect = 0x01020304u * static_cast<uint32_t>(k % 13);
                const float rotations[6] = {0.0f, 37.0f, -301.0f, 640.0f, 1e9f, 0.125f};
                int32_t kind = R::kBillboard;
                switch (k % 16) {
                    case 5: kind = R::kBillboardB; break;
                    case 7: kind = R::kTrailStart; break;
                    case 8: case 9: kind = R::kTrailPoint; break;
                    case 10: kind = R::kTrailEnd; break;
                    case 11: kind = R::kBeamStart; break;
                    case 12: kind = R::kBeam; break;
                    case 13: kind = R::kOrientedQuad; break;
                    default: break;
                }
                ASSERT_TRUE(R::AddParticle(kind, p, colour, 0.5f + 0.01f * f, rotations[k % 6], rect,
                                           Vector3(0.6f, 0, 0.8f), Vector3(0, 1, 0)));
            }
            const Drawn d = FlushAndRead();
            ASSERT_GT(d.triangles, 200u);
            for (const auto& t : d.tris) mix(t.data(), sizeof(t));
        }
        EXPECT_EQ(digest, 0x203DEEBDu);
    }
}

// Batches of billboards alone (the loops take them without looking at each
// kind): none turned, all turned, some; whole blocks of eight and a rest;
// angles past a 32-bit table index, a NaN rotation and size, a camera with
// negative zeros. The eight-lane loop writes the four-lane loop's bytes.
TEST_F(ParticleGeometryTest, BothBillboardLoopsWriteTheSameBytesForBillboardBatches) {
    if (!R::SelectBillboardLoop(true)) GTEST_SKIP() << "no AVX2: one billboard loop";
    struct Case {
        const char* name;
        int count;
        float (*rotation)(int k);
        float (*size)(int k);
    };
    const Case cases[] = {
        {"unturned, 200", 200, [](int) { return 0.0f; }, [](int k) { return 0.25f + 0.01f * static_cast<float>(k); }},
        {"all turned, 200", 200, [](int k) { return static_cast<float>((k * 37) % 511 + 1); }, [](int) { return 0.5f; }},
        {"some turned, 13", 13, [](int k) { return k % 3 == 0 ? 0.0f : static_cast<float>(k) * -19.5f; },
         [](int k) { return 1.0f + static_cast<float>(k); }},
        {"one", 1, [](int) { return 77.0f; }, [](int) { return 2.0f; }},
        {"far angles and NaN, 21", 21,
         [](int k) {
             const float odd[4] = {1e9f, -3e12f, std::nanf(""), INFINITY};
             return k % 5 == 0 ? odd[(k / 5) % 4] : static_cast<float>(k) * 11.0f;
         },
         [](int k) { return k == 7 ? std::nanf("") : 0.75f; }},
    };
    const Matrix4 cameras[2] = {Matrix4(0.8f, 0, -0.6f, 0, 0, 1, 0, 0, 0.6f, 0, 0.8f, 0, 3, 2, 1, 1),
                                Matrix4(-0.0f, 1, -0.0f, 0, -1, -0.0f, 0, 0, 0, 0, 1, 0, -0.0f, 0, 5, 1)};
    for (const Matrix4& camera : cameras) {
        camera_.SetMatrix(camera);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            std::vector<std::array<Drawn::V, 3>> written[2];
            for (const bool wide : {false, true}) {
                R::SelectBillboardLoop(wide);
                ASSERT_NE(R::BeginBatch(HashName("tst_puffs"), R::kAdditive, kDrawNow), nullptr);
                for (int k = 0; k < c.count; ++k) {
                    const float f = static_cast<float>(k);
                    ASSERT_TRUE(R::AddParticle(k % 4 == 1 ? R::kBillboardB : R::kBillboard,
                                               Vector3(std::sin(f) * 3.0f, f * 0.1f, -8.0f + std::cos(f)),
                                               0x01030507u * static_cast<uint32_t>(k + 1), c.size(k), c.rotation(k),
                                               0x04030201u * static_cast<uint32_t>(k % 9), kX, kY));
                }
                Drawn d = FlushAndRead();
                ASSERT_EQ(d.triangles, static_cast<UINT>(2 * c.count));
                written[wide] = std::move(d.tris);
            }
            ASSERT_EQ(written[0].size(), written[1].size());
            EXPECT_EQ(std::memcmp(written[0].data(), written[1].data(), written[0].size() * sizeof(written[0][0])), 0);
        }
    }
}

TEST_F(ParticleGeometryTest, DistortionBatchesCarryTheirSamplePoints) {
    ASSERT_NE(R::BeginBatch(HashName("tst_haze"), R::kDistortion, kDrawNow), nullptr);
    R::SetBatchParams(0.5f, 7);
    ASSERT_TRUE(Add(R::kBillboard, Vector3(0, 0, -10), 2.0f));
    EXPECT_EQ(FlushAndRead().triangles, 0u);
    EXPECT_EQ(R::GetOpenBatchCount(), 0);

    SetScreenDistortionEnabled(true);
    ASSERT_NE(R::BeginBatch(HashName("tst_haze"), R::kDistortion, kDrawNow), nullptr);
    R::SetBatchParams(0.5f, 7);
    ASSERT_TRUE(Add(R::kBillboard, Vector3(0, 0, -10), 2.0f));
    const Drawn d = FlushAndRead();
    ASSERT_EQ(d.triangles, 2u);
    EXPECT_EQ(d.stride, 36u);
    const Drawn::V& first = d.tris[0][1];   // P + (r + u) h, normal P + (r + u)(h + distance)
    EXPECT_TRUE(Near(first.p, Vector3(1, 1, -10)));
    EXPECT_TRUE(Near(first.normal, Vector3(1.5f, 1.5f, -10)));
}

// A scene stand-in: adds one beam in layer 3 before the particle renderer's renderable (key 300).
class BeamMark : public Renderable {
public:
    BeamMark() : Renderable(3) {}
    ~BeamMark() override { Deactivate(); }
    void Render(uint32_t) override {
        added = R::BeginBatch(HashName("tst_beam"), R::kAdditive, 0) != nullptr && Add(R::kBeamStart, Vector3(0, 0, 10), 0.5f) &&
                Add(R::kBeam, Vector3(0, 0, 20), 0.25f);
    }
    bool added = false;
};

class ParticleFrameTest : public RenderDeviceFixture {
protected:
    void TearDown() override {
        if (started_) {
            RemoveView(0);
            RendererShutdown();
        }
        RenderDeviceFixture::TearDown();
    }
    size_t Count(const std::string& method, size_t from) const {
        size_t n = 0;
        const std::vector<D3DCall>& calls = d3d_->Calls();
        for (size_t i = from; i < calls.size(); ++i) n += method == calls[i].method ? 1 : 0;
        return n;
    }
};

TEST_F(ParticleFrameTest, TheLayerThreeRenderableDrawsTheFramesBeamsAndEmptiesTheBatches) {
    pcNormalShader::Register();
    Start(RecordingProfile::FixedFunction());
    RendererStartup(false);   // the renderer's start-up starts the particle renderer
    RedCamera camera;
    camera.SetMatrix(Matrix4::Identity());
    const float full[4] = {0, 0, 1, 1};
    ASSERT_EQ(AddView(full, &camera), 0);
    BeamMark mark;
    mark.Activate(0);
    d3d_->ClearCalls();
    RenderFrame();
    EXPECT_TRUE(mark.added);
    EXPECT_EQ(R::GetOpenBatchCount(), 0);
    EXPECT_EQ(R::GetDrawnBatchCount(), 1u);
    EXPECT_EQ(R::GetDrawnParticleCount(), 2u);
    // The beam runs along the camera's line of sight: head and start cap, 9 vertices and 21 indices.
    size_t drawn = 0;
    for (const D3DCall& c : d3d_->Calls())
        if (std::string(c.method) == "DrawIndexedPrimitive" && c.result == S_OK && c.args[3] == 9 && c.args[5] == 7) ++drawn;
    EXPECT_EQ(drawn, 1u);

    // A distortion batch is emptied undrawn while distortion is off.
    mark.Deactivate();
    ASSERT_NE(R::BeginBatch(HashName("tst_haze"), R::kDistortion, 0), nullptr);
    ASSERT_TRUE(Add(R::kBillboard));
    size_t before = d3d_->Calls().size();
    RenderFrame();
    EXPECT_EQ(R::GetOpenBatchCount(), 0);
    EXPECT_EQ(Count("DrawIndexedPrimitive", before), 0u);
    // Once the renderer is shut down, nothing flushes; a level unload empties the batches.
    R::Shutdown();
    ASSERT_NE(R::BeginBatch(HashName("tst_beam"), R::kAdditive, 0), nullptr);
    ASSERT_TRUE(Add(R::kBillboard));
    RenderFrame();
    EXPECT_EQ(R::GetOpenBatchCount(), 1);
    ClearParticleBatches();
    EXPECT_EQ(R::GetOpenBatchCount(), 0);
}

}  // namespace
