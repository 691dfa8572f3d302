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

// One property record: the hash of its name and its values in order.
struct Prop {
    uint32_t key;
    std::vector<V> values;
};

// A square of side 2 in the x-z plane around the origin. Its own colour is 0, so any colour seen
// in a drawn strip comes from the decal.
const DecalVertex kQuad[4] = {{-1, 0, -1, 0, 0, 0}, {1, 0, -1, 0, 1, 0}, {-1, 0, 1, 0, 0, 1}, {1, 0, 1, 0, 1, 1}};
const uint16_t kStrip[4] = {0, 1, 2, 3};

// Each test first calls Begin() with the device it needs. The camera looks along -z, so decals in
// view have a negative z.
class DecalTest : public RenderDeviceFixture {
protected:
    void Begin(const RecordingProfile& profile) {
        Start(profile);
        // Old schedules are cleared before the effects are created; clearing afterwards could
        // remove the thread that ages the decals.
        ClearAllThreadSchedules();
        CreateAllEffects();
        manager_ = DecalManager::Get();
        ASSERT_NE(manager_, nullptr);
        camera_.SetMatrix(Matrix4::Identity());   // looking along -z
        camera_.SetProjection(0.5f, 1000.0f, 1.2f, 1.333f);
        SetCurrentCamera(&camera_);
    }
    void TearDown() override {
        // The choice of loop is static and would otherwise carry over into the next test.
        DecalManager::SelectEightLanes(true);
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        // Checked between destroying the effects and releasing the pool: at this point a decal
        // still in use is one its class did not free.
        EXPECT_EQ(DecalClass::Pool().GetInUse(), 0u) << "the classes freed their decals";
        // The current camera is a member of the fixture and must not stay registered after it.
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
        // The INFO hash of a settings chunk is a made-up name; the "effect" property is what
        // addresses the manager.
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
        // The settings chunk makes no class, so there is nothing to find for it. For a named chunk
        // the cast relies on the "Decal" property having made a DecalClass.
        return name != nullptr ? static_cast<DecalClass*>(OvEffectClass::Find(HashName(name))) : nullptr;
    }
    // A decal straight ahead of the camera. The radius of 1.5 covers the square, whose corners are
    // about 1.414 from its middle. The vertices stay around the origin: culling goes by the centre
    // and radius passed here.
    static Decal* Add(DecalClass* cls, float distance) {
        return cls->AddDecal(Vector3(0.0f, 0.0f, -distance), 1.5f, kQuad, 4, kStrip, 4);
    }
    uint64_t Draw(uint32_t flags = 0) {
        BeginScene();
        const uint64_t before = GetDrawCallCount();
        manager_->Render(flags);
        // The manager's draws may wait in the queues, so they are flushed before the count is
        // read.
        FlushDrawQueues();
        EndScene();
        return GetDrawCallCount() - before;
    }
    // Draw, with the strips the device was given kept in s_strips.
    uint64_t DrawReadingBack();
    static uint32_t Alpha(const Decal* d) { return d->colour >> 24; }

    DecalManager* manager_ = nullptr;
    RedCamera camera_;
    std::vector<std::vector<uint8_t>> bytes_;
};

}  // namespace

TEST_F(DecalTest, AClassReadsItsPropertiesAndKeepsItsDefaultsForBadValues) {
    Begin(RecordingProfile::Shader11());
    EXPECT_EQ(manager_->GetLayer(), 5u);
    // No properties at all, so the values below are the defaults.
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
    // 300 is held to 255, -4 to 0, and 64.5 loses its fraction to give 64, which is 0x40.
    EXPECT_EQ(set->colour, 0xFFFF0040u) << "clamped, truncated, alpha 255 when absent";
    EXPECT_EQ(set->texture, HashName("tst_scorch"));
    EXPECT_EQ(set->maximumDecals, 7);

    // Zero, negative and NaN leave the default of 40 in place, while a huge value is held to
    // 65535.
    const struct {
        float value;
        int32_t kept;
    } maxima[] = {{-1.0f, 40}, {0.0f, 40}, {kNaN, 40}, {1e9f, 65535}, {1.0f, 1}};
    int n = 0;
    for (const auto& m : maxima) {
        const std::string name = "tst_max" + std::to_string(n++);
        // Each class also gets NaN for two of its times, which have to keep their defaults of 10
        // and 0.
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
    // With the default lifetime of 10 s and a fade out of 6 s, the fade out begins at an age of 4
    // s.
    DecalClass* cls = Read("tst_decal", {{HashName("FadeInTime"), {V(1.0f)}}, {HashName("FadeOutTime"), {V(6.0f)}}});
    Decal* d = Add(cls, 10.0f);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(DecalClass::GetTotalCount(), 1u);
    // Fading in, 255 * 0.75 = 191.25 gives 191. At 1.0 the fade in is over and the alpha is not
    // touched again, so 191 stays until the fade out sets it: at 5 s, 255 * 5 / 6 = 212.5 gives
    // 212.
    const struct {
        float to;          // age after the step
        uint32_t alpha;
    } steps[] = {{0.5f, 127}, {0.75f, 191}, {1.0f, 191}, {4.0f, 191}, {5.0f, 212}, {7.0f, 127}, {10.0f, 0}};
    float age = 0.0f;
    for (const auto& s : steps) {
        // Update() takes the time passed, so each step gives the difference to the last age.
        manager_->Update(s.to - age);
        age = s.to;
        EXPECT_EQ(Alpha(d), s.alpha) << "at " << age;
    }
    // At exactly 10 s the decal was still listed with alpha 0. It is freed once its age passes the
    // lifetime, and `d` must not be read after this.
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
    // The oldest is first in the list, so dropping it moves the second decal to the front. `first`
    // is compared as an address and not read.
    EXPECT_NE(cls->decals.FirstObject(), first);
    // Three in use after four additions: the dropped decal went back to the pool.
    EXPECT_EQ(DecalClass::Pool().GetInUse(), 3u);

    // With four vertices the highest valid index is 3.
    const uint16_t outside[4] = {0, 1, 2, 4};
    EXPECT_EQ(cls->AddDecal(Vector3(0, 0, -5), 1.0f, kQuad, 4, outside, 4), nullptr) << "an index past the vertices";
    EXPECT_EQ(cls->AddDecal(Vector3(kNaN, 0, -5), 1.0f, kQuad, 4, kStrip, 4), nullptr);
    EXPECT_EQ(cls->AddDecal(Vector3(0, 0, -5), 1.0f, kQuad, 0, kStrip, 4), nullptr);
    // A refused decal leaves the full class as it was: the input is checked before room is made by
    // dropping the oldest.
    EXPECT_EQ(cls->decals.Count(), 3u);
}

TEST_F(DecalTest, DecalsWithinOneHundredUnitsDrawAsOneStripPerClassFadingOverTheirLastFifty) {
    Begin(RecordingProfile::FixedFunction());   // level 0: the "Decal" shader's 2x blend, drawn with texture 0
    DecalClass* a = Read("tst_a", {{HashName("texture"), {V("tst_scorch")}}});
    DecalClass* b = Read("tst_b", {{HashName("texture"), {V("tst_scorch")}}});
    // Up to 50 units a decal keeps its full alpha. Beyond that the factor is (100 - distance) /
    // 50, so 75 units give 0.5, and past 100 it is not drawn.
    Decal* near = Add(a, 20.0f);
    Decal* mid = Add(a, 75.0f);
    Decal* far = Add(a, 110.0f);
    Decal* behind = a->AddDecal(Vector3(0.0f, 0.0f, 30.0f), 1.0f, kQuad, 4, kStrip, 4);
    Add(b, 30.0f);
    EXPECT_EQ(Draw(), 2u) << "one strip per class";
    // Counts `near` and `mid`. The one at 110 units and the one behind the camera add nothing to
    // the sums, so there are 2 * 4 vertices and as many indices.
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
// Filled by the draw callback and emptied at the start of each DrawReadingBack().
std::vector<DrawnStrip> s_strips;

// Stands in for the draw callback: it copies the vertices and indices the record is about to use
// out of the device's buffers, then passes the record on to the normal draw.
void ReadBackAndDraw(DrawRecord* record, uint32_t key16, uint32_t pass) {
    const pcRedPrimitive* p = record->primitive;
    DrawnStrip strip;
    // Sized and zeroed before the locks. If a lock fails the strip stays zeroed and the comparison
    // in the test reports it.
    strip.vertices.resize(p->vertexCount_);
    strip.indices.resize(p->indexCount_);
    strip.primitives = p->primitiveCount_;
    void* at = nullptr;
    IDirect3DVertexBuffer9* vb = p->vertexBuffer_->D3DBuffer();
    // Lock() takes its offset and size in bytes, so vertex counts are multiplied by the vertex
    // size and index counts by two.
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
    // The record is still drawn, so that the draw count stays the same as without the reading
    // back.
    DrawPassFixedFunction(record, key16, pass);
}

}  // namespace

uint64_t DecalTest::DrawReadingBack() {
    s_strips.clear();
    SetDrawPassCallback(&ReadBackAndDraw);
    const uint64_t draws = Draw();
    // The fixed-function callback is put back whatever device runs, so tests using this begin with
    // the FixedFunction profile.
    SetDrawPassCallback(&DrawPassFixedFunction);
    return draws;
}

// Only the drawn decals are in the strip, in list order, each at its own base with the joins; decals left out
// (behind the camera, past the draw distance) take no room between them.
TEST_F(DecalTest, TheStripHoldsTheDrawnDecalsInOrderEachAtItsOwnBaseWithTheJoins) {
    Begin(RecordingProfile::FixedFunction());
    DecalClass* a = Read("tst_a", {{HashName("texture"), {V("tst_scorch")}}});
    // Unlike the quads, the triangle's vertices lie near its centre. The strip has to carry over
    // both unchanged, as vertices are not moved to the centre.
    const DecalVertex triangle[3] = {{-1, 0, -31, 0, 0, 0}, {1, 0, -31, 0, 1, 0}, {0, 0, -29, 0, 0, 1}};
    const uint16_t fan[3] = {0, 1, 2};
    ASSERT_NE(Add(a, 20.0f), nullptr);
    ASSERT_NE(a->AddDecal(Vector3(0.0f, 0.0f, 30.0f), 1.0f, kQuad, 4, kStrip, 4), nullptr);   // behind
    ASSERT_NE(Add(a, 75.0f), nullptr);                                                       // half alpha
    ASSERT_NE(Add(a, 140.0f), nullptr);                                                      // too far
    ASSERT_NE(a->AddDecal(Vector3(0.0f, 0.0f, -30.0f), 1.0f, triangle, 3, fan, 3), nullptr);
    const uint64_t draws = DrawReadingBack();
    EXPECT_EQ(draws, 1u);
    ASSERT_EQ(s_strips.size(), 1u);
    const DrawnStrip& s = s_strips[0];
    // Two quads of four vertices and a triangle of three.
    EXPECT_EQ(a->vertexTotal, 11u);
    ASSERT_EQ(s.vertices.size(), 11u) << "two quads and the triangle";
    // Each decal repeats its first and last index, so the first quad becomes 0 0 1 2 3 3. The
    // triangles across a join then have two equal corners and cover no area. The second quad
    // starts at 4 and the triangle at 8, as the decals left out take no numbers.
    const std::vector<uint16_t> joined = {0, 0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 7, 8, 8, 9, 10, 10};
    EXPECT_EQ(s.indices, joined);
    // A strip of 17 indices makes 17 - 2 triangles, including the empty ones at the joins.
    EXPECT_EQ(s.primitives, 15u);
    // The quad at 75 units has half its alpha: 255 * 0.5 = 127.5, cut to 127.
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
    // From z = -130 the decal at -140 is ahead, and the others are behind the camera or over 100
    // units away.
    EXPECT_EQ(DrawReadingBack(), 1u) << "the far decal, now 10 units away";
    ASSERT_EQ(s_strips.size(), 1u);
    EXPECT_EQ(s_strips[0].vertices.size(), 4u);
    // The nearest decal is now 470 units away.
    camera_.SetMatrix(At(Vector3(0.0f, 0.0f, 500.0f)));
    EXPECT_EQ(Draw(), 0u) << "none within the draw distance";
}

TEST_F(DecalTest, EnableZeroLeavesTheLayerWhileDecalsStillAge) {
    Begin(RecordingProfile::Shader11());
    DecalClass* cls = Read("tst_decal", {{HashName("LifeTime"), {V(1.0f)}}});
    Add(cls, 10.0f);
    EXPECT_TRUE(manager_->Renderable::IsActive());
    // Reads the manager's settings, which a level may carry after its classes.
    Read(nullptr, {{HashName("Enable"), {V(0.0f)}}});
    EXPECT_FALSE(manager_->IsDrawing());
    EXPECT_FALSE(manager_->Renderable::IsActive()) << "out of its render layer";
    // Two steps of 0.6 s pass the lifetime of 1 s. The scheduler ages the decals here, without a
    // direct call to Update().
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
    // The class is still made and accepts decals; without a render state it is skipped when
    // drawing.
    EXPECT_EQ(bump->renderState, nullptr);
    EXPECT_NE(plain->renderState, nullptr);
    Add(bump, 10.0f);
    Add(plain, 10.0f);
    EXPECT_EQ(Draw(), 1u) << "the unlisted class draws nothing";
}

namespace {

// Deterministic shapes and places for the decal table.
struct Lcg {
    // Unsigned arithmetic wraps at 32 bits, so the sequence is fully set by the starting state.
    uint32_t state;
    uint32_t Next() { return state = state * 1664525u + 1013904223u; }
    // The upper 24 bits divided by 2^24. A float holds each such value exactly, so the result is
    // at least 0 and below 1.
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    // From -half up to, but not including, half.
    float Around(float half) { return (Unit() * 2.0f - 1.0f) * half; }
};

struct Shape {
    std::vector<DecalVertex> vertices;
    std::vector<uint16_t> indices;
};

// `vertices` vertices around `centre` (each with a colour of its own, which the strip replaces) and `indexCount`
// indices below the vertex count.
Shape MakeShape(Lcg& r, const Vector3& centre, uint32_t vertices, uint32_t indexCount) {
    Shape s;
    // The values in the braces are evaluated from left to right, so each vertex takes its random
    // numbers in a fixed order.
    for (uint32_t i = 0; i < vertices; ++i)
        s.vertices.push_back({centre.x + r.Around(1.0f), centre.y + r.Around(0.1f), centre.z + r.Around(1.0f), r.Next(),
                              r.Unit(), r.Unit()});
    // The remainder keeps each index below the vertex count, as AddDecal() demands; `vertices`
    // must not be 0.
    for (uint32_t i = 0; i < indexCount; ++i) s.indices.push_back(static_cast<uint16_t>(r.Next() % vertices));
    return s;
}

// The class's strip built decal by decal from the camera's own sphere test, in list order: what the manager
// must draw. Also the fields each decal keeps and the class's sums.
struct Expected {
    // `visibility` and `distanceFade` have one element for each listed decal, drawn or not, while
    // `strip` and the sums cover just those taken.
    DrawnStrip strip;
    std::vector<int32_t> visibility;
    std::vector<float> distanceFade;
    uint32_t vertexTotal = 0, indexTotal = 0, visibleCount = 0;
};

Expected BuildOneByOne(const DecalClass* cls, const RedCamera& camera) {
    Expected e;
    const Vector3 eye = camera.GetPosition();
    // The index of the next decal's first vertex in the strip. It advances for decals that are
    // written, so those left out take no room.
    uint32_t base = 0;
    for (KtlList<Decal>::Iterator it(cls->decals); const Decal* d = it.Get(); it.Next()) {
        const Vector3 to = d->centre - eye;
        // Squares are compared first. A decal at exactly 100 units gives 10000, which is not less
        // than 10000, so it is culled without the sphere test.
        const float distanceSquared = Dot(to, to);
        const int visibility = distanceSquared < DecalManager::kDrawDistance * DecalManager::kDrawDistance
                                   ? camera.ClassifySphere(d->centre, d->radius, camera.GetFar())
                                   : -1;
        e.visibility.push_back(visibility);
        // A decal that would take the sum past 65535 keeps its visibility but gets fade 0 and adds
        // nothing. Later, smaller ones may still fit.
        if (visibility == -1 || e.vertexTotal + d->vertexCount > 0xFFFFu) {
            e.distanceFade.push_back(0.0f);
            continue;
        }
        float fade = 1.0f;
        if (distanceSquared > 50.0f * 50.0f)
            fade = std::fmin(std::fmax((100.0f - std::sqrt(distanceSquared)) / 50.0f, 0.0f), 1.0f);
        e.distanceFade.push_back(fade);
        e.vertexTotal += d->vertexCount;
        e.indexTotal += d->indexCount;
        ++e.visibleCount;
        // A decal just short of 100 units can still end with fade 0. It is in the sums by then but
        // gives the strip no vertices, and `base` stays where it was.
        if (!(fade > 0.0f)) continue;
        // The fraction is cut off: alpha 180 at a fade of 0.5 gives 90, and 255 gives 127.
        const uint32_t alpha = static_cast<uint32_t>(static_cast<float>(d->colour >> 24) * fade);
        for (uint32_t v = 0; v < d->vertexCount; ++v) {
            DecalVertex x = d->vertices[v];
            x.colour = (d->colour & 0x00FFFFFFu) | (alpha << 24);
            e.strip.vertices.push_back(x);
        }
        // First index once more, and the last one again after the loop: the joins between decals.
        e.strip.indices.push_back(static_cast<uint16_t>(base + d->indices[0]));
        for (uint32_t i = 0; i < d->indexCount; ++i)
            e.strip.indices.push_back(static_cast<uint16_t>(base + d->indices[i]));
        e.strip.indices.push_back(static_cast<uint16_t>(base + d->indices[d->indexCount - 1]));
        base += d->vertexCount;
    }
    // The subtraction is unsigned, so fewer than three indices are handled apart and give 0.
    e.strip.primitives = e.strip.indices.size() >= 3 ? static_cast<uint32_t>(e.strip.indices.size() - 2) : 0;
    return e;
}

// Compares bytes, not values, so 0.0 and -0.0 count as different.
bool SameVertex(const DecalVertex& a, const DecalVertex& b) { return std::memcmp(&a, &b, sizeof(DecalVertex)) == 0; }

}  // namespace

// The strip, the decals' fields and the class's sums equal a build decal by decal, byte for byte, while decals
// fade in and out, expire, are culled (behind, beside, crossing the near plane, past the draw distance), are
// dropped as the class's most is exceeded, and the camera moves and turns; shapes of one to nine vertices.
TEST_F(DecalTest, TheStripEqualsADecalByDecalBuildAsDecalsFadeExpireAreCulledAndDropped) {
    Begin(RecordingProfile::FixedFunction());
    DecalClass* cls = Read("tst_table", {{HashName("texture"), {V("tst_scorch")}},
                                          {HashName("color"), {V(200.0f), V(120.0f), V(40.0f), V(180.0f)}},
                                          {HashName("LifeTime"), {V(10.0f)}},
                                          {HashName("FadeInTime"), {V(1.0f)}},
                                          {HashName("FadeOutTime"), {V(6.0f)}},
                                          {HashName("MaxDecals"), {V(24.0f)}}});
    ASSERT_NE(cls, nullptr);
    // The fixed start gives the shapes and places below.
    Lcg r{12345u};
    const auto add = [&](const Vector3& centre, float radius, uint32_t vertices, uint32_t indices) {
        // The shape is a local that dies when the lambda returns, so the class cannot rely on
        // these arrays after AddDecal().
        const Shape s = MakeShape(r, centre, vertices, indices);
        ASSERT_NE(cls->AddDecal(centre, radius, s.vertices.data(), vertices, s.indices.data(), indices), nullptr);
    };
    // Placed ones: in front, crossing the near plane, behind, beside, crossing a side, in the fade band, at and
    // past the draw distance, above, just behind the near plane (inside the side planes), just into the band, and
    // across the last view's far plane.
    const struct {
        Vector3 centre;
        float radius;
        uint32_t vertices, indices;
    } placed[] = {{{0, 0, -10}, 1.5f, 4, 4},  {{0, 0, -0.6f}, 1.0f, 3, 3},   {{0, 0, 20}, 1.0f, 4, 4},
                  {{-40, 0, -10}, 1.0f, 5, 6}, {{12, 0, -15}, 3.0f, 1, 1},    {{0, 0, -75}, 1.0f, 7, 9},
                  {{0, 0, -99.5f}, 1.0f, 2, 3}, {{0, 0, -100.0f}, 1.0f, 4, 4}, {{0, 0, -140}, 1.0f, 4, 4},
                  {{0, 30, -30}, 2.0f, 9, 12}, {{0, 0, 1.2f}, 1.0f, 4, 4},   {{0, 0, -50.5f}, 1.0f, 4, 4},
                  {{0, 0, -40.5f}, 1.0f, 3, 5}};
    // Thirteen decals, which leaves room for eleven more before the class starts dropping its
    // oldest.
    for (const auto& p : placed) add(p.centre, p.radius, p.vertices, p.indices);
    // Views: from the origin along -z, turned, moved into the far decals, looking down, and with a far plane
    // nearer than the draw distance.
    Matrix4 turned, down;
    D3DXMatrixRotationY(&turned, 2.5f);
    D3DXMatrixRotationYawPitchRoll(&down, 0.3f, 1.2f, 0.0f);
    // The fourth row is the camera's position, here 40 units up.
    down.Row(3) = Vector3(0.0f, 40.0f, -20.0f);
    const struct {
        Matrix4 matrix;
        float farClip;
    } views[] = {{Matrix4::Identity(), 1000.0f}, {turned, 1000.0f}, {At(Vector3(0.0f, 0.0f, -90.0f)), 1000.0f},
                 {down, 1000.0f}, {Matrix4::Identity(), 40.0f}};
    // Steps: the time each ages by, which decal it frees first (-1 none; a place in the list), and how many random
    // decals (1-9 vertices) it adds then; past 24 the oldest go.
    const struct {
        float dt;
        int freed;
        int added;
    } steps[] = {{0.0f, -1, 0}, {0.5f, 2, 3},  {0.7f, -1, 6}, {2.0f, 5, 8}, {3.5f, 0, 2},
                 {2.2f, 7, 9},  {1.9f, 3, 0}, {0.6f, -1, 4}, {4.0f, 1, 5}};
    int drawnDecals = 0, culled = 0, faded = 0;
    for (size_t step = 0; step < std::size(steps); ++step) {
        // The place is checked against the current count, since ageing and dropping change the
        // length of the list.
        if (steps[step].freed >= 0 && static_cast<uint32_t>(steps[step].freed) < cls->decals.Count()) {
            KtlList<Decal>::Iterator it(cls->decals);
            for (int k = 0; k < steps[step].freed; ++k) it.Next();
            // The iterator stands on the decal being freed, so it is not used again.
            cls->FreeDecal(it.Get());
        }
        for (int i = 0; i < steps[step].added; ++i) {
            // The range in z is -140 to 80, so some decals land behind the first view and some
            // past the draw distance.
            const Vector3 c(r.Around(70.0f), r.Around(5.0f), r.Around(110.0f) - 30.0f);
            const uint32_t vertices = 1 + r.Next() % 9;
            add(c, 0.2f + 3.0f * r.Unit(), vertices, 1 + r.Next() % 12);
        }
        EXPECT_LE(cls->decals.Count(), 24u);
        // Ages the decals once for the step; all views and both loops then draw the same colours.
        manager_->Update(steps[step].dt);
        for (size_t view = 0; view < std::size(views); ++view) {
            SCOPED_TRACE(testing::Message() << "step " << step << ", view " << view);
            camera_.SetMatrix(views[view].matrix);
            camera_.SetNearFar(0.5f, views[view].farClip);
            // Built after the camera and the ages are set, and used for both loops.
            const Expected e = BuildOneByOne(cls, camera_);
            // Both of the draw's loops (eight lanes where the processor has them, and four).
            for (const bool eight : {true, false}) {
                SCOPED_TRACE(eight ? "eight lanes" : "four lanes");
                DecalManager::SelectEightLanes(eight);
                const uint64_t draws = DrawReadingBack();
                EXPECT_EQ(cls->vertexTotal, e.vertexTotal);
                EXPECT_EQ(cls->indexTotal, e.indexTotal);
                EXPECT_EQ(cls->visibleCount, e.visibleCount);
                size_t k = 0;
                for (KtlList<Decal>::Iterator it(cls->decals); const Decal* d = it.Get(); it.Next(), ++k) {
                    // Stops before reading past the expected values if the list is longer than
                    // they are.
                    ASSERT_LT(k, e.visibility.size());
                    EXPECT_EQ(d->visibility, e.visibility[k]) << "decal " << k;
                    // Compared exactly, with no tolerance: both loops have to produce the same
                    // float as the scalar build.
                    EXPECT_EQ(d->distanceFade, e.distanceFade[k]) << "decal " << k;
                    // A comparison adds 1 when it holds and 0 when not.
                    culled += e.visibility[k] == -1;
                    faded += e.distanceFade[k] > 0.0f && e.distanceFade[k] < 1.0f;
                }
                // With nothing to draw there is no strip to compare, and the test goes on with the
                // other loop.
                if (e.strip.vertices.empty()) {
                    EXPECT_EQ(draws, 0u);
                    continue;
                }
                ASSERT_EQ(s_strips.size(), 1u);
                const DrawnStrip& s = s_strips[0];
                ASSERT_EQ(s.vertices.size(), e.strip.vertices.size());
                for (size_t v = 0; v < s.vertices.size(); ++v)
                    EXPECT_TRUE(SameVertex(s.vertices[v], e.strip.vertices[v])) << "vertex " << v;
                EXPECT_EQ(s.indices, e.strip.indices);
                EXPECT_EQ(s.primitives, e.strip.primitives);
                drawnDecals += static_cast<int>(e.visibleCount);
            }
        }
    }
    // The table reaches every case it names.
    EXPECT_GT(drawnDecals, 100);
    EXPECT_GT(culled, 20);
    EXPECT_GT(faded, 10);
}

// Past 65535 vertices a class's strip leaves out the decals that would not fit and draws the rest.
TEST_F(DecalTest, AStripThatWouldPassSixteenBitVerticesLeavesOutTheDecalsThatDoNotFit) {
    Begin(RecordingProfile::FixedFunction());
    DecalClass* cls = Read("tst_big", {{HashName("texture"), {V("tst_scorch")}}});
    Lcg r{777u};
    // 30001 + 40001 would pass 65535, so the second decal is left out. 30001 + 5 + 35529 is
    // exactly 65535 and still fits.
    const uint32_t counts[] = {30001, 40001, 5, 35529};
    for (uint32_t n : counts) {
        const Shape s = MakeShape(r, Vector3(0.0f, 0.0f, -10.0f), n, n + 3);
        ASSERT_NE(cls->AddDecal(Vector3(0.0f, 0.0f, -10.0f), 2.0f, s.vertices.data(), n, s.indices.data(), n + 3),
                  nullptr);
    }
    const Expected e = BuildOneByOne(cls, camera_);
    EXPECT_EQ(e.vertexTotal, 30001u + 5u + 35529u) << "the second waits, the last fits exactly";
    for (const bool eight : {true, false}) {
        SCOPED_TRACE(eight ? "eight lanes" : "four lanes");
        DecalManager::SelectEightLanes(eight);
        const uint64_t draws = DrawReadingBack();
        EXPECT_EQ(cls->vertexTotal, e.vertexTotal);
        EXPECT_EQ(cls->visibleCount, 3u);
        ASSERT_EQ(draws, 1u);
        ASSERT_EQ(s_strips.size(), 1u);
        const DrawnStrip& s = s_strips[0];
        ASSERT_EQ(s.vertices.size(), e.strip.vertices.size());
        // Differences are counted and checked once, so that a fault does not print a message for
        // each of 65535 vertices.
        size_t differing = 0;
        for (size_t v = 0; v < s.vertices.size(); ++v) differing += !SameVertex(s.vertices[v], e.strip.vertices[v]);
        EXPECT_EQ(differing, 0u);
        EXPECT_EQ(s.indices, e.strip.indices);
    }
}

// A class of more decals than the draw takes in one pass (150, in several runs of 64) draws the strip of the
// decal-by-decal build, its culled and faded decals at every place, with both loops; freeing some leaves gaps that
// the next draw closes in order.
TEST_F(DecalTest, AClassOfManyDecalsDrawsTheDecalByDecalStripAcrossItsRunsAndGaps) {
    Begin(RecordingProfile::FixedFunction());
    DecalClass* cls = Read("tst_many", {{HashName("texture"), {V("tst_scorch")}},
                                         {HashName("color"), {V(90.0f), V(200.0f), V(30.0f), V(220.0f)}},
                                         {HashName("MaxDecals"), {V(150.0f)}}});
    ASSERT_NE(cls, nullptr);
    Lcg r{4242u};
    for (int i = 0; i < 150; ++i) {
        // Wide enough in x and z that each view has culled decals and decals in the fade band,
        // which the counts below require.
        const Vector3 c(r.Around(90.0f), r.Around(4.0f), r.Around(120.0f) - 40.0f);
        const uint32_t vertices = 1 + r.Next() % 9, indices = 1 + r.Next() % 12;
        const Shape s = MakeShape(r, c, vertices, indices);
        ASSERT_NE(cls->AddDecal(c, 0.2f + 3.0f * r.Unit(), s.vertices.data(), vertices, s.indices.data(), indices),
                  nullptr);
    }
    Matrix4 turned;
    D3DXMatrixRotationY(&turned, 0.4f);
    const Matrix4 views[] = {Matrix4::Identity(), turned};
    // Rounds: all of them, then with decals 3, 63, 64 and 140 of the list freed (a gap in each run).
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            // The decals are collected first and freed after the walk, since freeing one under the
            // iterator would break it. The places thus refer to the list before any was freed.
            std::vector<Decal*> freed;
            uint32_t k = 0;
            for (KtlList<Decal>::Iterator it(cls->decals); Decal* d = it.Get(); it.Next(), ++k)
                if (k == 3 || k == 63 || k == 64 || k == 140) freed.push_back(d);
            for (Decal* d : freed) cls->FreeDecal(d);
            // In runs of 64 the freed places 3 and 63 are in the first run, 64 opens the second
            // and 140 is in the third.
            ASSERT_EQ(cls->decals.Count(), 146u);
        }
        for (const Matrix4& view : views) {
            camera_.SetMatrix(view);
            // The expected values come from the list as it now stands, so in the second round the
            // freed decals are missing from them too.
            const Expected e = BuildOneByOne(cls, camera_);
            for (const bool eight : {true, false}) {
                SCOPED_TRACE(testing::Message() << "round " << round << (eight ? ", eight lanes" : ", four lanes"));
                DecalManager::SelectEightLanes(eight);
                DrawReadingBack();
                EXPECT_EQ(cls->vertexTotal, e.vertexTotal);
                EXPECT_EQ(cls->visibleCount, e.visibleCount);
                size_t k = 0, culled = 0, faded = 0;
                for (KtlList<Decal>::Iterator it(cls->decals); const Decal* d = it.Get(); it.Next(), ++k) {
                    // `k` walks the expected values in step with the list, so a decal taken out of
                    // order shows up here as well as in the strip.
                    EXPECT_EQ(d->visibility, e.visibility[k]) << "decal " << k;
                    EXPECT_EQ(d->distanceFade, e.distanceFade[k]) << "decal " << k;
                    culled += e.visibility[k] == -1;
                    faded += e.distanceFade[k] > 0.0f && e.distanceFade[k] < 1.0f;
                }
                // Checked for each draw, so that every view has enough culled and partly faded
                // decals to test the gaps they leave.
                EXPECT_GT(culled, 10u);
                EXPECT_GT(faded, 10u);
                ASSERT_EQ(s_strips.size(), 1u);
                const DrawnStrip& s = s_strips[0];
                ASSERT_EQ(s.vertices.size(), e.strip.vertices.size());
                size_t differing = 0;
                for (size_t v = 0; v < s.vertices.size(); ++v)
                    differing += !SameVertex(s.vertices[v], e.strip.vertices[v]);
                EXPECT_EQ(differing, 0u);
                EXPECT_EQ(s.indices, e.strip.indices);
            }
        }
    }
}
