// Decal classes read from a level's "fx__" records on the recording device:
// their properties and render state, the ageing and fades of their decals,
// the most a class keeps, and the per-class strip drawn within 100 units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/Renderable.h"
#include "Source/effects/DecalClass.h"
#include "Source/effects/DecalManager.h"
#include "Source/effects/EffectFramework.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffect.h"
#include "Source/effects/OvEffectClass.h"
#include "base/ChunkWriter.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Prop {
    uint32_t key;
    std::vector<V> values;
};

const DecalVertex kQuad[4] = {{-1, 0, -1, 0, 0, 0}, {1, 0, -1, 0, 1, 0}, {-1, 0, 1, 0, 0, 1}, {1, 0, 1, 0, 1, 1}};
const uint16_t kStrip[4] = {0, 1, 2, 3};

class DecalTest : public RenderDeviceFixture {
protected:
    void Begin(const RecordingProfile& profile) {
        Start(profile);
        ClearAllThreadSchedules();
        CreateAllEffects();
        manager_ = DecalManager::Get();
        ASSERT_NE(manager_, nullptr);
        camera_.SetMatrix(Matrix4::Identity());   // looking along -z
        camera_.SetProjection(0.5f, 1000.0f, 1.2f, 1.333f);
        SetCurrentCamera(&camera_);
    }
    void TearDown() override {
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        EXPECT_EQ(DecalClass::Pool().GetInUse(), 0u) << "the classes freed their decals";
        SetCurrentCamera(nullptr);
        ClearAllThreadSchedules();
        DecalClass::Pool().Release();
        RenderDeviceFixture::TearDown();
    }
    // Records of one "fx__" chunk: a "Decal" class, or the manager's "effect" settings when `name` is null.
    DecalClass* Read(const char* name, const std::vector<Prop>& props) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName(name != nullptr ? name : "tst_settings"));
        if (name != nullptr) w.Property(HashName("Decal"), {V(name)});
        else w.Property(HashName("effect"), {V("Decal")});
        w.Begin("SCOP");
        for (const Prop& p : props) w.Property(p.key, p.values.data(), p.values.size());
        w.End();
        w.End();
        w.End();
        bytes_.push_back(w.Bytes());
        EXPECT_TRUE(ReadMemoryLevel(bytes_.back()));
        return name != nullptr ? static_cast<DecalClass*>(OvEffectClass::Find(HashName(name))) : nullptr;
    }
    static Decal* Add(DecalClass* cls, float distance) {
        return cls->AddDecal(Vector3(0.0f, 0.0f, -distance), 1.5f, kQuad, 4, kStrip, 4);
    }
    uint64_t Draw(uint32_t flags = 0) {
        BeginScene();
        const uint64_t before = GetDrawCallCount();
        manager_->Render(flags);
        FlushDrawQueues();
        EndScene();
        return GetDrawCallCount() - before;
    }
    static uint32_t Alpha(const Decal* d) { return d->colour >> 24; }

    DecalManager* manager_ = nullptr;
    RedCamera camera_;
    std::vector<std::vector<uint8_t>> bytes_;
};

}  // namespace

TEST_F(DecalTest, AClassReadsItsPropertiesAndKeepsItsDefaultsForBadValues) {
    Begin(RecordingProfile::Shader11());
    EXPECT_EQ(manager_->GetLayer(), 5u);
    DecalClass* plain = Read("tst_plain", {});
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->lifetime, 10.0f);
    EXPECT_FLOAT_EQ(plain->fadeInTime, 0.0f);
    EXPECT_FLOAT_EQ(plain->fadeOutTime, 6.0f);
    EXPECT_EQ(plain->maximumDecals, 40);
    EXPECT_EQ(plain->colour, 0xFFFFFFFFu);
    EXPECT_NE(plain->renderState, nullptr);
    EXPECT_EQ(plain->CreateInstance(), nullptr) << "decals are not effect instances";

    DecalClass* set = Read("tst_scorch", {{HashName("LifeTime"), {V(30.0f)}},
                                          {HashName("FadeOutTime"), {V(10.0f)}},
                                          {HashName("color"), {V(300.0f), V(-4.0f), V(64.5f)}},
                                          {HashName("texture"), {V("tst_scorch")}},
                                          {HashName("MaxDecals"), {V(7.9f)}}});
    EXPECT_FLOAT_EQ(set->lifetime, 30.0f);
    EXPECT_FLOAT_EQ(set->fadeOutTime, 10.0f);
    EXPECT_EQ(set->colour, 0xFFFF0040u) << "clamped, truncated, alpha 255 when absent";
    EXPECT_EQ(set->texture, HashName("tst_scorch"));
    EXPECT_EQ(set->maximumDecals, 7);

    const struct {
        float value;
        int32_t kept;
    } maxima[] = {{-1.0f, 40}, {0.0f, 40}, {kNaN, 40}, {1e9f, 65535}, {1.0f, 1}};
    int n = 0;
    for (const auto& m : maxima) {
        const std::string name = "tst_max" + std::to_string(n++);
        DecalClass* cls = Read(name.c_str(), {{HashName("MaxDecals"), {V(m.value)}},
                                              {HashName("LifeTime"), {V(kNaN)}},
                                              {HashName("FadeInTime"), {V(kNaN)}}});
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->maximumDecals, m.kept) << m.value;
        EXPECT_FLOAT_EQ(cls->lifetime, 10.0f);
        EXPECT_FLOAT_EQ(cls->fadeInTime, 0.0f);
    }
}

TEST_F(DecalTest, ADecalFadesInKeepsItsLastFadeInStepFadesOutAndGoes) {
    Begin(RecordingProfile::Shader11());
    DecalClass* cls = Read("tst_decal", {{HashName("FadeInTime"), {V(1.0f)}}, {HashName("FadeOutTime"), {V(6.0f)}}});
    Decal* d = Add(cls, 10.0f);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(DecalClass::GetTotalCount(), 1u);
    const struct {
        float to;          // age after the step
        uint32_t alpha;
    } steps[] = {{0.5f, 127}, {0.75f, 191}, {1.0f, 191}, {4.0f, 191}, {5.0f, 212}, {7.0f, 127}, {10.0f, 0}};
    float age = 0.0f;
    for (const auto& s : steps) {
        manager_->Update(s.to - age);
        age = s.to;
        EXPECT_EQ(Alpha(d), s.alpha) << "at " << age;
    }
    manager_->Update(0.01f);
    EXPECT_TRUE(cls->decals.IsEmpty()) << "removed after its lifetime";
    EXPECT_EQ(DecalClass::GetTotalCount(), 0u);
    EXPECT_EQ(DecalClass::Pool().GetInUse(), 0u);
}

TEST_F(DecalTest, AClassKeepsItsMostDecalsByDroppingTheOldestAndRefusesBadStrips) {
    Begin(RecordingProfile::Shader11());
    DecalClass* cls = Read("tst_decal", {{HashName("MaxDecals"), {V(3.0f)}}});
    Decal* first = Add(cls, 10.0f);
    Add(cls, 11.0f);
    Add(cls, 12.0f);
    Decal* fourth = Add(cls, 13.0f);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(cls->decals.Count(), 3u);
    EXPECT_NE(cls->decals.FirstObject(), first);
    EXPECT_EQ(DecalClass::Pool().GetInUse(), 3u);

    const uint16_t outside[4] = {0, 1, 2, 4};
    EXPECT_EQ(cls->AddDecal(Vector3(0, 0, -5), 1.0f, kQuad, 4, outside, 4), nullptr) << "an index past the vertices";
    EXPECT_EQ(cls->AddDecal(Vector3(kNaN, 0, -5), 1.0f, kQuad, 4, kStrip, 4), nullptr);
    EXPECT_EQ(cls->AddDecal(Vector3(0, 0, -5), 1.0f, kQuad, 0, kStrip, 4), nullptr);
    EXPECT_EQ(cls->decals.Count(), 3u);
}

TEST_F(DecalTest, DecalsWithinOneHundredUnitsDrawAsOneStripPerClassFadingOverTheirLastFifty) {
    Begin(RecordingProfile::FixedFunction());   // level 0: the "Decal" shader's 2x blend, drawn with texture 0
    DecalClass* a = Read("tst_a", {{HashName("texture"), {V("tst_scorch")}}});
    DecalClass* b = Read("tst_b", {{HashName("texture"), {V("tst_scorch")}}});
    Decal* near = Add(a, 20.0f);
    Decal* mid = Add(a, 75.0f);
    Decal* far = Add(a, 110.0f);
    Decal* behind = a->AddDecal(Vector3(0.0f, 0.0f, 30.0f), 1.0f, kQuad, 4, kStrip, 4);
    Add(b, 30.0f);
    EXPECT_EQ(Draw(), 2u) << "one strip per class";
    EXPECT_EQ(a->visibleCount, 2u);
    EXPECT_EQ(a->vertexTotal, 8u);
    EXPECT_EQ(a->indexTotal, 8u);
    EXPECT_FLOAT_EQ(near->distanceFade, 1.0f);
    EXPECT_FLOAT_EQ(mid->distanceFade, 0.5f) << "drawn at half its alpha";
    EXPECT_FLOAT_EQ(far->distanceFade, 0.0f);
    EXPECT_EQ(behind->visibility, -1);
    EXPECT_EQ(Draw(0x200000u), 0u) << "nothing in the reflection pass";
}

namespace {

// The strip as the device's buffers hold it when it is drawn.
struct DrawnStrip {
    std::vector<DecalVertex> vertices;
    std::vector<uint16_t> indices;
    uint32_t primitives = 0;
};
std::vector<DrawnStrip> s_strips;

void ReadBackAndDraw(DrawRecord* record, uint32_t key16, uint32_t pass) {
    const pcRedPrimitive* p = record->primitive;
    DrawnStrip strip;
    strip.vertices.resize(p->vertexCount_);
    strip.indices.resize(p->indexCount_);
    strip.primitives = p->primitiveCount_;
    void* at = nullptr;
    IDirect3DVertexBuffer9* vb = p->vertexBuffer_->D3DBuffer();
    if (vb->Lock(p->firstVertex_ * sizeof(DecalVertex), p->vertexCount_ * sizeof(DecalVertex), &at, D3DLOCK_READONLY) >=
            0 &&
        at != nullptr) {
        std::memcpy(strip.vertices.data(), at, strip.vertices.size() * sizeof(DecalVertex));
        vb->Unlock();
    }
    IDirect3DIndexBuffer9* ib = p->indexBuffer_->D3DBuffer();
    if (ib->Lock(p->firstIndex_ * 2, p->indexCount_ * 2, &at, D3DLOCK_READONLY) >= 0 && at != nullptr) {
        std::memcpy(strip.indices.data(), at, strip.indices.size() * 2);
        ib->Unlock();
    }
    s_strips.push_back(strip);
    DrawPassFixedFunction(record, key16, pass);
}

}  // namespace

// Only the drawn decals are in the strip, in list order, each at its own base with the joins; decals left out
// (behind the camera, past the draw distance) take no room between them.
TEST_F(DecalTest, TheStripHoldsTheDrawnDecalsInOrderEachAtItsOwnBaseWithTheJoins) {
    Begin(RecordingProfile::FixedFunction());
    DecalClass* a = Read("tst_a", {{HashName("texture"), {V("tst_scorch")}}});
    const DecalVertex triangle[3] = {{-1, 0, -31, 0, 0, 0}, {1, 0, -31, 0, 1, 0}, {0, 0, -29, 0, 0, 1}};
    const uint16_t fan[3] = {0, 1, 2};
    ASSERT_NE(Add(a, 20.0f), nullptr);
    ASSERT_NE(a->AddDecal(Vector3(0.0f, 0.0f, 30.0f), 1.0f, kQuad, 4, kStrip, 4), nullptr);   // behind
    ASSERT_NE(Add(a, 75.0f), nullptr);                                                       // half alpha
    ASSERT_NE(Add(a, 140.0f), nullptr);                                                      // too far
    ASSERT_NE(a->AddDecal(Vector3(0.0f, 0.0f, -30.0f), 1.0f, triangle, 3, fan, 3), nullptr);
    s_strips.clear();
    SetDrawPassCallback(&ReadBackAndDraw);
    const uint64_t draws = Draw();
    SetDrawPassCallback(&DrawPassFixedFunction);
    EXPECT_EQ(draws, 1u);
    ASSERT_EQ(s_strips.size(), 1u);
    const DrawnStrip& s = s_strips[0];
    EXPECT_EQ(a->vertexTotal, 11u);
    ASSERT_EQ(s.vertices.size(), 11u) << "two quads and the triangle";
    const std::vector<uint16_t> joined = {0, 0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 7, 8, 8, 9, 10, 10};
    EXPECT_EQ(s.indices, joined);
    EXPECT_EQ(s.primitives, 15u);
    const uint32_t alphas[11] = {255, 255, 255, 255, 127, 127, 127, 127, 255, 255, 255};
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.vertices[i].colour, alphas[i] << 24 | 0x00FFFFFFu);
        const DecalVertex& from = i < 8 ? kQuad[i % 4] : triangle[i - 8];
        EXPECT_EQ(s.vertices[i].x, from.x);
        EXPECT_EQ(s.vertices[i].z, from.z);
        EXPECT_EQ(s.vertices[i].u, from.u);
        EXPECT_EQ(s.vertices[i].v, from.v);
    }
    // Only the far decal in view: nothing is drawn, and no strip is left half made.
    camera_.SetMatrix(At(Vector3(0.0f, 0.0f, -130.0f)));
    s_strips.clear();
    SetDrawPassCallback(&ReadBackAndDraw);
    EXPECT_EQ(Draw(), 1u) << "the far decal, now 10 units away";
    SetDrawPassCallback(&DrawPassFixedFunction);
    ASSERT_EQ(s_strips.size(), 1u);
    EXPECT_EQ(s_strips[0].vertices.size(), 4u);
    camera_.SetMatrix(At(Vector3(0.0f, 0.0f, 500.0f)));
    EXPECT_EQ(Draw(), 0u) << "none within the draw distance";
}

TEST_F(DecalTest, EnableZeroLeavesTheLayerWhileDecalsStillAge) {
    Begin(RecordingProfile::Shader11());
    DecalClass* cls = Read("tst_decal", {{HashName("LifeTime"), {V(1.0f)}}});
    Add(cls, 10.0f);
    EXPECT_TRUE(manager_->Renderable::IsActive());
    Read(nullptr, {{HashName("Enable"), {V(0.0f)}}});
    EXPECT_FALSE(manager_->IsDrawing());
    EXPECT_FALSE(manager_->Renderable::IsActive()) << "out of its render layer";
    RunThreadSchedules(true, false, 0.6f);
    RunThreadSchedules(true, false, 0.6f);
    EXPECT_TRUE(cls->decals.IsEmpty()) << "the effect thread aged it out";
    Read(nullptr, {{HashName("Enable"), {V(1.0f)}}});
    EXPECT_TRUE(manager_->Renderable::IsActive());
}

TEST_F(DecalTest, AClassNeedingASecondTextureWithoutPixelShadersHasNoRenderState) {
    Begin(RecordingProfile::FixedFunction());
    DecalClass* bump = Read("tst_bump", {{HashName("texture"), {V("tst_scorch")}}, {HashName("BumpTexture"), {V("tst_bump")}}});
    DecalClass* plain = Read("tst_plain", {{HashName("texture"), {V("tst_scorch")}}});
    EXPECT_EQ(bump->renderState, nullptr);
    EXPECT_NE(plain->renderState, nullptr);
    Add(bump, 10.0f);
    Add(plain, 10.0f);
    EXPECT_EQ(Draw(), 1u) << "the unlisted class draws nothing";
}
