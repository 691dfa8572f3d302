// Shields read from a level's "fx__" records and run by the scheduler on the
// recording device: the class's properties, both meshes, the fades and their
// pauses, the pool, and what a draw hands the shield shader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/PC/shaders/pcShieldShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/EffectFramework.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffect.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/ShieldEffect.h"
#include "Source/effects/ShieldEffectClass.h"
#include "Source/objects/GameObject.h"
#include "base/ChunkWriter.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/ThreadScheduler.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Property keys kept as hash values; ReadClass takes them in the same place as the results of
// HashName.
constexpr uint32_t kFadeIn = 0x08AAB3AAu;
constexpr uint32_t kFadeOut = 0xC8A9E3C6u;
constexpr uint32_t kOutsideLevel = 0xB28AF6F4u;

// One property record. The values are a vector so that a test can write too few of them or none.
struct Prop {
    uint32_t key;
    std::vector<V> values;
};

// Reads shield classes from levels built in memory, makes shields from them and runs those through
// the thread scheduler on a recording device. A test calls Begin first, with the profile that
// decides which mesh format a class builds, then ReadClass, Make and Activate. After that Step
// moves the fades on, and Render with FlushDrawQueues draws. Pool, scheduler and current camera
// are global, so TearDown empties them before the base fixture ends the device.
class ShieldEffectTest : public RenderDeviceFixture {
protected:
    // The device starts before the effects, because reading a class already builds its mesh in
    // device buffers. The camera stands at the origin without rotation, which makes a shield's
    // position its offset from the camera.
    void Begin(const RecordingProfile& profile) {
        Start(profile);
        ClearAllThreadSchedules();
        CreateAllEffects();
        camera_.SetMatrix(Matrix4::Identity());
        camera_.SetProjection(0.5f, 500.0f, 1.2f, 1.333f);
        SetCurrentCamera(&camera_);
    }
    // Effects go first, while the scheduler and pool they use still stand. The current camera is a
    // member of this fixture and is unset before it dies.
    void TearDown() override {
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        SetCurrentCamera(nullptr);
        ClearAllThreadSchedules();
        ShieldEffect::Pool().Release();
        RenderDeviceFixture::TearDown();
    }
    // One "Shield" class under the name, with its property records.
    ShieldEffectClass* ReadClass(const char* name, const std::vector<Prop>& props) {
        // The name appears twice: hashed in INFO and as the text of the "Shield" property. The
        // same hash then finds the class.
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName(name));
        w.Property(HashName("Shield"), {V(name)});
        w.Begin("SCOP");
        for (const Prop& p : props) w.Property(p.key, p.values.data(), p.values.size());
        w.End();
        w.End();
        w.End();
        // Buffers pile up instead of being replaced, so a test can read several classes and the
        // bytes of the earlier ones stay where they are; growing the outer vector moves the inner
        // ones without copying their contents.
        bytes_.push_back(w.Bytes());
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(ReadMemoryLevel(bytes_.back()));
        return static_cast<ShieldEffectClass*>(OvEffectClass::Find(HashName(name)));
    }
    // Places the shield but does not show it. Returns null when the pool has no free slot.
    ShieldEffect* Make(ShieldEffectClass* cls) {
        auto* e = static_cast<ShieldEffect*>(cls->CreateInstance());
        if (e != nullptr) e->PlaceAtPointUpright(&at_, false);
        return e;
    }
    static void Step(float dt) { RunThreadSchedules(true, false, dt); }
    // The mesh's indices and vertex bytes as its buffers hold them (read back from the device: locking the
    // primitive again would take it a new range).
    static std::vector<uint16_t> Indices(pcRedPrimitive* mesh) {
        // The mesh may start anywhere in its buffer, so the lock begins at its first index, two
        // bytes each. If the lock fails the result keeps its length but holds zeros: a size check
        // still passes and the check of the contents fails.
        std::vector<uint16_t> out(mesh->indexCount_);
        void* p = nullptr;
        IDirect3DIndexBuffer9* b = mesh->indexBuffer_->D3DBuffer();
        if (b->Lock(mesh->firstIndex_ * 2, mesh->indexCount_ * 2, &p, D3DLOCK_READONLY) >= 0 && p != nullptr) {
            std::memcpy(out.data(), p, out.size() * 2);
            b->Unlock();
        }
        return out;
    }
    // The stride must match the class's mesh format: 16 bytes for the packed layout, 28 for the
    // fixed-function one.
    static std::vector<uint8_t> Vertices(pcRedPrimitive* mesh, uint32_t stride) {
        std::vector<uint8_t> out(mesh->vertexCount_ * stride);
        void* p = nullptr;
        IDirect3DVertexBuffer9* b = mesh->vertexBuffer_->D3DBuffer();
        if (b->Lock(mesh->firstVertex_ * stride, static_cast<UINT>(out.size()), &p, D3DLOCK_READONLY) >= 0 &&
            p != nullptr) {
            std::memcpy(out.data(), p, out.size());
            b->Unlock();
        }
        return out;
    }

    RedCamera camera_;
    // Twenty units from the camera, well outside the shields made here.
    Vector3 at_{0.0f, 0.0f, 20.0f};
    std::vector<std::vector<uint8_t>> bytes_;
};

}  // namespace

TEST_F(ShieldEffectTest, AClassWithoutPropertiesIsAWhiteUnitBubbleAndBadValuesKeepTheDefaults) {
    Begin(RecordingProfile::Shader11());
    ShieldEffectClass* plain = ReadClass("tst_plain", {});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->kind, ShieldEffectClass::kBubble);
    EXPECT_EQ(plain->colour, 0xFFFFFFFFu);
    EXPECT_EQ(plain->texture, 0u);
    EXPECT_FLOAT_EQ(plain->radius, 1.0f);
    EXPECT_FLOAT_EQ(plain->fadeInTime, 1.0f);
    EXPECT_FLOAT_EQ(plain->fadeOutTime, 1.0f);

    // Zero, negative, NaN and infinite values each fall back to the default. A colour needs at
    // least three values and no NaN: one bad channel rejects the whole colour, even where the
    // others could be clamped.
    ShieldEffectClass* bad = ReadClass("tst_bad", {{HashName("radius"), {V(0.0f)}},
                                                   {HashName("height"), {V(-1.0f)}},
                                                   {kFadeIn, {V(kNaN)}},
                                                   {kFadeOut, {V(std::numeric_limits<float>::infinity())}},
                                                   {HashName("color"), {V(10.0f), V(20.0f)}},
                                                   {HashName("SpecularColor"), {V(-5.0f), V(300.0f), V(kNaN)}}});
    ASSERT_NE(bad, nullptr);
    EXPECT_FLOAT_EQ(bad->radius, 1.0f);
    EXPECT_FLOAT_EQ(bad->height, 1.0f);
    EXPECT_FLOAT_EQ(bad->fadeInTime, 1.0f);
    EXPECT_FLOAT_EQ(bad->fadeOutTime, 1.0f);
    EXPECT_EQ(bad->colour, 0xFFFFFFFFu) << "two values change nothing";
    EXPECT_EQ(bad->secondColour, 0xFFFFFFFFu) << "a NaN channel changes nothing";

    // Channels are clamped to 0..255 and then truncated: -5 gives 00, 300 gives FF, 127.9 gives
    // 7F. A fourth value is the alpha, which goes into the top byte, so 1, 2, 3, 4 reads
    // 0x04010203.
    ShieldEffectClass* set = ReadClass("tst_set", {{HashName("radius"), {V(3.0f)}},
                                                   {HashName("color"), {V(-5.0f), V(300.0f), V(127.9f)}},
                                                   {HashName("SpecularColor"), {V(1.0f), V(2.0f), V(3.0f), V(4.0f)}},
                                                   {HashName("texture"), {V("tst_shield")}},
                                                   {kOutsideLevel, {V(0.5f)}}});
    ASSERT_NE(set, nullptr);
    EXPECT_FLOAT_EQ(set->radius, 3.0f);
    EXPECT_EQ(set->colour, 0xFF00FF7Fu) << "clamped, truncated, alpha kept";
    EXPECT_EQ(set->secondColour, 0x04010203u);
    EXPECT_EQ(set->texture, HashName("tst_shield"));
    ShieldEffect* e = Make(set);
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->GetShader()->animation_[2], 0.5f) << "the outside level from creation";
}

TEST_F(ShieldEffectTest, OnlyATypeStartingWithLowerCaseFMakesADome) {
    Begin(RecordingProfile::Shader11());
    const struct {
        // Only the first character decides, and case matters. The empty string has no first letter
        // and stays a bubble.
        const char* type;
        uint32_t kind;
    } cases[] = {{"f", ShieldEffectClass::kDome},     {"field", ShieldEffectClass::kDome},
                 {"Field", ShieldEffectClass::kBubble}, {"bubble", ShieldEffectClass::kBubble},
                 {"", ShieldEffectClass::kBubble}};
    int n = 0;
    for (const auto& c : cases) {
        // A new name per case, so that the lookup cannot return the class of the case before.
        const std::string name = "tst_type" + std::to_string(n++);
        ShieldEffectClass* cls = ReadClass(name.c_str(), {{HashName("Type"), {V(c.type)}}});
        ASSERT_NE(cls, nullptr) << c.type;
        EXPECT_EQ(cls->kind, c.kind) << c.type;
    }
}

TEST_F(ShieldEffectTest, TheMeshesHaveTheirCountsPolesAndGoldenStrips) {
    Begin(RecordingProfile::Shader11());
    ShieldEffectClass* bubble = ReadClass("tst_bubble", {{HashName("radius"), {V(2.0f)}}, {HashName("height"), {V(3.0f)}}});
    ShieldEffectClass* dome = ReadClass("tst_dome", {{HashName("Type"), {V("flat")}}, {HashName("height"), {V(4.0f)}}});
    ASSERT_NE(bubble, nullptr);
    ASSERT_NE(dome, nullptr);
    ASSERT_NE(bubble->mesh, nullptr);
    ASSERT_NE(dome->mesh, nullptr);
    // Both meshes have 33 vertices to a row, the last repeating the first to close the ring: 13
    // rows for the bubble, 16 for the dome.
    EXPECT_EQ(bubble->mesh->vertexCount_, 429u);
    EXPECT_EQ(dome->mesh->vertexCount_, 528u);

    const std::vector<uint16_t> b = Indices(bubble->mesh);
    // One strip winds through 32 columns. The first takes two indices for each of 13 rows, 26 in
    // all; a later column starts from the vertex where the one before it ended and adds 25, so 26
    // + 31 x 25 = 801.
    ASSERT_EQ(b.size(), 801u);
    EXPECT_EQ(std::vector<uint16_t>(b.begin(), b.begin() + 6), (std::vector<uint16_t>{0, 1, 33, 34, 66, 67}));
    // The first odd column climbs from the bottom pole: (33 x 12 + 2, 33 x 11 + 1), ...
    EXPECT_EQ(b[26], 398u);
    EXPECT_EQ(b[27], 364u);
    EXPECT_EQ(b.back(), 32u);
    // The checksum covers the bytes of the whole strip, so a changed winding or order shows even
    // where the spot checks above still hold.
    EXPECT_EQ(Crc32Block(b.data(), static_cast<uint32_t>(b.size() * 2), 0), 4135130911u) << "golden bubble strip";

    const std::vector<uint16_t> d = Indices(dome->mesh);
    // 32 columns of 32 indices, less one: the last column needs no repeated vertex to turn on.
    ASSERT_EQ(d.size(), 1023u);
    // Column 1 ends at the open edge with (35, 1), then the turn 2, 2.
    EXPECT_EQ(d[32 + 28], 35u);
    EXPECT_EQ(d[32 + 29], 1u);
    EXPECT_EQ(d[32 + 30], 2u);
    EXPECT_EQ(d[32 + 31], 2u);
    EXPECT_EQ(d[1022], 32u);
    EXPECT_EQ(d[1021], 31u);
    EXPECT_EQ(Crc32Block(d.data(), static_cast<uint32_t>(d.size() * 2), 0), 2120856000u) << "golden dome strip";

    // The dome's box: one per cent past the shell, its floor at -1.01 H sin(22.5 degrees).
    EXPECT_NEAR(dome->mesh->boundsMin_[1], -1.01f * 4.0f * 0.382683f, 1e-4f);
    EXPECT_FLOAT_EQ(dome->mesh->boundsMax_[1], 4.04f);
    EXPECT_FLOAT_EQ(bubble->mesh->boundsMax_[0], 2.0f);
    EXPECT_FLOAT_EQ(bubble->mesh->boundsMax_[1], 3.0f);
}

TEST_F(ShieldEffectTest, PackedBubblePolesAndTheDomesWavyLowerEdge) {
    Begin(RecordingProfile::Shader11());
    ShieldEffectClass* bubble = ReadClass("tst_bubble", {{HashName("height"), {V(2.0f)}}});
    ShieldEffectClass* dome = ReadClass("tst_dome", {{HashName("Type"), {V("f")}}});
    ASSERT_EQ(bubble->GetMeshFormat(), ShieldEffectClass::kPackedFormat);
    const std::vector<uint8_t> bytes = Vertices(bubble->mesh, 16);
    const uint8_t* v = bytes.data();
    auto packed = [](const uint8_t* at, int i) {
        // Copied out through memcpy, since the vertex data is a plain byte array and a cast
        // pointer would break the aliasing and alignment rules.
        int16_t x;
        std::memcpy(&x, at + 2 * i, 2);
        return x;
    };
    for (int j = 0; j < 33; ++j) {
        const uint8_t* top = v + 16 * j;
        // Row 12 is the last of 13, so this is the lower pole. A pole is 33 vertices at one point;
        // x and z may be off by rounding, hence the sum of up to 2.
        const uint8_t* bottom = v + 16 * (33 * 12 + j);
        EXPECT_EQ(packed(top, 1), 32767) << j;
        EXPECT_EQ(packed(bottom, 1), -32767) << j;
        EXPECT_LE(std::abs(packed(top, 0)) + std::abs(packed(top, 2)), 2) << j;
    }

    const std::vector<uint8_t> domeBytes = Vertices(dome->mesh, 16);
    const uint8_t* dv = domeBytes.data();
    std::vector<int16_t> edge;
    // The texture coordinates start at byte 12 and v is the second of them, with 2048 standing for
    // 1. Row 0 is the dome's open edge.
    for (int j = 0; j < 33; ++j) edge.push_back(packed(dv + 16 * j + 12, 1));
    // v = 1 + 0.08 w: the wave's four cosines give an edge between about 0.92 and 1.08 that changes round the dome.
    int16_t lo = edge[0], hi = edge[0];
    for (int16_t e : edge) {
        lo = std::min(lo, e);
        hi = std::max(hi, e);
        EXPECT_GT(e, static_cast<int16_t>(2048 * 0.9f));
        EXPECT_LT(e, static_cast<int16_t>(2048 * 1.1f));
    }
    // 100 units are about 0.05 in v, so a flat edge with rounding noise would not pass.
    EXPECT_GT(hi - lo, 100) << "the edge waves";
    EXPECT_NEAR(edge[0], edge[32], 2) << "the seam closes";
}

// With a fade-in of 0.5 s and a fade-out of 1 s, the steps give levels 0.5, 1, 1 after the hold,
// then 0.75 and 0.25. The last quarter second reaches 0 and the scheduler deletes the shield, so
// the pointer must not be used after that step; the pool and the live count are asked instead.
TEST_F(ShieldEffectTest, ABubbleFadesInHoldsAndOnRemoveFadesOutAndFreesItsSlot) {
    Begin(RecordingProfile::Shader11());
    ShieldEffectClass* cls = ReadClass("tst_shield", {{kFadeIn, {V(0.5f)}}, {kFadeOut, {V(1.0f)}}});
    ShieldEffect* e = Make(cls);
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->IsActive()) << "made, not shown";
    EXPECT_EQ(ShieldEffect::Pool().GetInUse(), 1u);
    e->Activate();
    EXPECT_TRUE(e->IsActive());
    EXPECT_FLOAT_EQ(e->GetFadeLevel(), 0.0f);
    EXPECT_FLOAT_EQ(e->GetBubbleScale(), 0.0f) << "nothing visible at the start";
    Step(0.25f);
    EXPECT_FLOAT_EQ(e->GetFadeLevel(), 0.5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(e->GetFadeLevel(), 1.0f);
    EXPECT_FLOAT_EQ(e->GetBubbleScale(), 1.0f);
    Step(3.0f);
    EXPECT_FLOAT_EQ(e->GetFadeLevel(), 1.0f) << "it holds";
    e->Remove();
    // If a second Remove restarted the fade-out or moved it on, the level after the next step
    // would not be 0.75.
    e->Remove();   // the second changes nothing
    Step(0.25f);
    EXPECT_FLOAT_EQ(e->GetFadeLevel(), 0.75f);
    EXPECT_FLOAT_EQ(e->GetBubbleScale(), 0.75f) << "it shrinks as it fades";
    Step(0.5f);
    EXPECT_FLOAT_EQ(e->GetFadeLevel(), 0.25f);
    Step(0.25f);
    EXPECT_EQ(ShieldEffect::Pool().GetInUse(), 0u) << "the scheduler deleted it";
    EXPECT_EQ(OvEffectObject::GetLiveCount(), 0);
}

// The default fade-in is 1 s, so the level equals the time shown. The pause must neither advance
// nor reset it: 0.4 s before and 0.1 s after give 0.5.
TEST_F(ShieldEffectTest, APausedShieldKeepsItsFadeAndARemovedHiddenOneLeavesThePool) {
    Begin(RecordingProfile::Shader11());
    ShieldEffectClass* cls = ReadClass("tst_shield", {});
    ShieldEffect* e = Make(cls);
    ASSERT_NE(e, nullptr);
    e->Activate();
    Step(0.4f);
    e->Deactivate();
    EXPECT_FALSE(e->IsActive());
    Step(5.0f);
    EXPECT_FLOAT_EQ(e->GetFadeLevel(), 0.4f) << "its clock stood still";
    e->Activate();
    // A second thread on the same shield would advance the fade twice a step and give 0.6 below.
    e->Activate();   // already shown: the thread is not started twice
    Step(0.1f);
    EXPECT_FLOAT_EQ(e->GetFadeLevel(), 0.5f);
    e->Deactivate();
    e->Remove();
    // A hidden shield has nothing to fade, so a step of zero length is enough to end it.
    Step(0.0f);
    EXPECT_EQ(ShieldEffect::Pool().GetInUse(), 0u) << "removed while hidden: ended, slot free";

    ShieldEffect* never = Make(cls);
    ASSERT_NE(never, nullptr);
    never->Remove();
    Step(0.0f);
    EXPECT_EQ(ShieldEffect::Pool().GetInUse(), 0u) << "removed before it was shown";
}

TEST_F(ShieldEffectTest, ZeroFadeTimesAndRemoveDuringTheFadeIn) {
    Begin(RecordingProfile::Shader11());
    ShieldEffectClass* instant = ReadClass("tst_instant", {{kFadeIn, {V(0.0f)}}, {kFadeOut, {V(0.0f)}}});
    ShieldEffect* e = Make(instant);
    e->Activate();
    // Activate runs the shield's thread once before any Step, and a fade time of 0 counts as
    // finished in that run.
    EXPECT_FLOAT_EQ(e->GetFadeLevel(), 1.0f) << "the activation's first run";
    e->Remove();
    Step(0.01f);
    EXPECT_EQ(ShieldEffect::Pool().GetInUse(), 0u);

    ShieldEffect* early = Make(ReadClass("tst_slow", {{kFadeIn, {V(2.0f)}}}));
    early->Activate();
    Step(0.5f);
    early->Remove();
    EXPECT_FALSE(early->IsFadingIn());
    // After 0.5 of 2 s the level stood at 0.25. Remove cuts the fade-in short, and the fade-out
    // begins at 1 rather than going on from 0.25; the zero step applies the change without using
    // up any of it.
    Step(0.0f);
    EXPECT_FLOAT_EQ(early->GetFadeLevel(), 1.0f) << "the fade-out starts from full";
}

TEST_F(ShieldEffectTest, AFullPoolGivesNoShield) {
    Begin(RecordingProfile::Shader11());
    ShieldEffectClass* cls = ReadClass("tst_shield", {});
    std::vector<ShieldEffect*> made;
    for (uint32_t i = 0; i < ShieldEffect::kPoolCapacity; ++i) {
        made.push_back(Make(cls));
        ASSERT_NE(made.back(), nullptr) << i;
    }
    EXPECT_EQ(cls->CreateInstance(), nullptr);
    // These were not shown, so they end in one zero step without waiting for their fade-out.
    for (ShieldEffect* e : made) e->Remove();
    Step(0.0f);
    EXPECT_NE(Make(cls), nullptr) << "slots come back";
}

// (The level-1 programs come from definition files, which this device has not read: nothing is drawn here.)
TEST_F(ShieldEffectTest, ADrawSetsTheShaderPathParameters) {
    Begin(RecordingProfile::Shader11());
    ShieldEffectClass* bubble = ReadClass("tst_bubble", {{HashName("radius"), {V(3.0f)}},
                                                         {kOutsideLevel, {V(0.6f)}},
                                                         {HashName("ScrollRate"), {V(-0.5f)}}});
    ShieldEffectClass* dome = ReadClass("tst_dome", {{HashName("Type"), {V("f")}}, {HashName("ScrollRate"), {V(2.0f)}}});
    ShieldEffect* b = Make(bubble);
    ShieldEffect* d = Make(dome);
    b->Activate();
    d->Activate();
    // At 0.75 s the scroll phase is rate times time without its whole part: -0.5 x 0.75 = -0.375
    // for the bubble, and 2 x 0.75 = 1.5, so 0.5, for the dome. Both fades stand at 0.75, which
    // leaves the dome a dissolve of 0.25.
    Step(0.75f);
    BeginScene();
    b->Render(0, 1.0f, 0);
    d->Render(0, 1.0f, 0);
    FlushDrawQueues();
    EndScene();
    EXPECT_FLOAT_EQ(b->GetShader()->animation_[0], -0.375f) << "a negative rate gives phases in (-1, 0]";
    EXPECT_FLOAT_EQ(b->GetShader()->animation_[1], 0.0f);
    EXPECT_FLOAT_EQ(b->GetShader()->animation_[2], 0.6f) << "the camera is 20 away: outside";
    EXPECT_FLOAT_EQ(d->GetShader()->animation_[0], 0.5f);
    EXPECT_FLOAT_EQ(d->GetShader()->animation_[1], 0.25f) << "a dome dissolves by 1 - fade";

    // The camera is at the origin, so z is its distance from the centre. At 2 it lies within the
    // radius of 3 and gets the inside level; at 3 the test for inside is strict and the outside
    // level returns.
    at_ = Vector3(0.0f, 0.0f, 2.0f);   // the camera inside the bubble
    b->PlaceAtPointUpright(&at_, false);
    BeginScene();
    b->Render(0, 1.0f, 0);
    FlushDrawQueues();
    EndScene();
    EXPECT_FLOAT_EQ(b->GetShader()->animation_[2], 0.2f);
    at_ = Vector3(0.0f, 0.0f, 3.0f);   // exactly at the radius: outside
    b->PlaceAtPointUpright(&at_, false);
    // No flush follows: Render itself writes the shader parameters, so they can be read straight
    // after it.
    b->Render(0, 1.0f, 0);
    EXPECT_FLOAT_EQ(b->GetShader()->animation_[2], 0.6f);
}

TEST_F(ShieldEffectTest, WithoutPixelShadersABubbleDrawsTheFixedFunctionShellAndADomeKeepsTheShaderLayout) {
    Begin(RecordingProfile::FixedFunction());
    ShieldEffectClass* bubble = ReadClass("tst_bubble", {{HashName("radius"), {V(2.0f)}}, {HashName("height"), {V(3.0f)}}});
    ShieldEffectClass* dome = ReadClass("tst_dome", {{HashName("Type"), {V("f")}}});
    // Without pixel shaders the two kinds part ways: the bubble gets a format of its own, the dome
    // keeps the shader's layout with float members.
    EXPECT_EQ(bubble->GetMeshFormat(), ShieldEffectClass::kFixedFormat);
    EXPECT_EQ(dome->GetMeshFormat(), ShieldEffectClass::kFloatFormat);
    EXPECT_FLOAT_EQ(bubble->mesh->boundsMax_[2], 3.0f) << "the height runs along z";

    const std::vector<uint8_t> bytes = Vertices(bubble->mesh, 28);
    const uint8_t* v = bytes.data();
    // The colour sits at byte 24 of 28 with alpha in its top byte. Of the rows 0 to 12, row 6 is
    // halfway between the poles, which is the rim when the shell faces the camera.
    auto alpha = [&](int row) {
        uint32_t c;
        std::memcpy(&c, v + 28 * (33 * row) + 24, 4);
        return c >> 24;
    };
    EXPECT_EQ(alpha(0), 0u) << "clear at the poles";
    EXPECT_EQ(alpha(6), 255u) << "opaque at the rim";
    EXPECT_LT(alpha(3), 255u);

    ShieldEffect* e = Make(bubble);
    ASSERT_NE(e, nullptr);
    e->Activate();
    Step(1.0f);
    BeginScene();
    // Taken just before the draw, so the difference counts this shield's draw alone.
    const uint64_t before = GetDrawCallCount();
    e->Render(0, 1.0f, 0);
    FlushDrawQueues();
    EndScene();
    EXPECT_EQ(GetDrawCallCount() - before, 1u);
    EXPECT_FLOAT_EQ(e->GetShader()->animation_[2], 0.0f) << "outside: level 0";
}

TEST_F(ShieldEffectTest, AShieldRoundAnObjectMovesWithItAndEndsWhenItGoes) {
    Begin(RecordingProfile::Shader11());
    ShieldEffectClass* cls = ReadClass("tst_shield", {});
    auto* unit = new GameObject;
    unit->SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, -10, 1));
    ASSERT_NE(unit->GetHandleId(), 0);
    // Made directly and not through Make, which would place it at a fixed point first.
    ShieldEffect* e = static_cast<ShieldEffect*>(cls->CreateInstance());
    ASSERT_NE(e, nullptr);
    e->AttachToObject(unit);
    e->Activate();
    Step(0.1f);
    EXPECT_FLOAT_EQ(e->GetCenter().x, 5.0f);
    // The fourth row is the translation. Moving the object shows in the shield's centre after the
    // next step, with no call on the shield itself.
    unit->SetMatrix(Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 8, 0, -10, 1));
    Step(0.1f);
    EXPECT_FLOAT_EQ(e->GetCenter().x, 8.0f) << "the scene sphere follows";
    // The object goes while its shield is shown. A default fade-out would last 1 s, so an empty
    // pool after 0.1 s means that it was skipped, and e is no longer valid.
    delete unit;
    Step(0.1f);
    EXPECT_EQ(ShieldEffect::Pool().GetInUse(), 0u) << "ended at once with its object, no fade-out";
}

TEST_F(ShieldEffectTest, AFramesShieldDrawsPastTheQueuesRoomAllDraw) {
    Begin(RecordingProfile::FixedFunction());
    ShieldEffectClass* cls = ReadClass("tst_bubble", {{kFadeIn, {V(0.0f)}}});
    ShieldEffect* e = Make(cls);
    ASSERT_NE(e, nullptr);
    e->Activate();
    Step(0.1f);
    // More draws of the shield shader's queue in one frame than the queue holds at once.
    const uint32_t draws = ListCapacity(16) + 100;
    BeginScene();
    const uint64_t before = GetDrawCallCount();
    for (uint32_t i = 0; i < draws; ++i) e->Render(0, 1.0f, 0);
    FlushDrawQueues();
    EndScene();
    EXPECT_EQ(GetDrawCallCount() - before, draws);
}

namespace {

// The world matrix of each record's first pass, then the device's own draw.
std::vector<Matrix4> s_drawnWorlds;
// Where the recording callback passes its draws on; it must be set before that callback is
// installed, since it is called without a null check.
DrawPassCallback s_deviceDraw = nullptr;
// Copies the matrix by value, because the record need not outlive the flush. Counting pass 0 alone
// gives one entry for a record drawn in several passes.
void RecordWorldAndDraw(DrawRecord* record, uint32_t key16, uint32_t pass) {
    if (pass == 0 && record->world != nullptr) s_drawnWorlds.push_back(*record->world);
    s_deviceDraw(record, key16, pass);
}

// The matrix a shield's draw hands the device, made step by step: the bubble's scale on the axes (their fourth
// column cleared) unless it is 1; on the fixed-function shell the camera's axes times the first axis's length at
// the shield's position.
Matrix4 ExpectedWorld(const ShieldEffect* e, const RedCamera& camera) {
    // The result is compared bit for bit, so the order of the multiplications matters: an
    // equivalent formula could round differently.
    Matrix4 m = e->GetWorldMatrix();
    const float b = e->GetClass()->kind == ShieldEffectClass::kBubble ? e->GetBubbleScale() : 1.0f;
    // At a scale of exactly 1 the whole step is skipped, so the fourth column keeps what the
    // placed matrix had there. A dome takes this path at any fade level.
    if (b != 1.0f)
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) m.m[row][col] *= b;
            m.m[row][3] = 0.0f;
        }
    if (e->GetClass()->GetMeshFormat() != ShieldEffectClass::kFixedFormat) return m;
    const Vector3 axis = m.Row(0);
    // Measured after the bubble's scale went in, so g holds both the placement's scale and the
    // fade's.
    const float g = std::sqrt(Dot(axis, axis));
    Matrix4 d = camera.GetWorldMatrix();
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) d.m[row][col] *= g;
    // Row gives three components, so the corner element is set separately. The shell takes its
    // rotation from the camera but its position from the shield.
    d.Row(3) = m.Row(3);
    d.m[3][3] = 1.0f;
    return d;
}

}  // namespace

// Without pixel shaders: the bubble's camera-facing shell and the dome's own matrix, bit for bit, fading in, held
// and fading out, under a turned camera.
TEST_F(ShieldEffectTest, TheDrawnMatrixIsTheCameraFacingShellOrTheDomesOwnBitForBit) {
    Begin(RecordingProfile::FixedFunction());
    s_deviceDraw = &DrawPassFixedFunction;
    Matrix4 turn;
    D3DXMatrixRotationYawPitchRoll(&turn, 0.7f, -0.2f, 0.1f);
    turn.Row(3) = Vector3(2.0f, 1.5f, 4.0f);
    camera_.SetMatrix(turn);
    Matrix4 placed;
    D3DXMatrixRotationYawPitchRoll(&placed, 0.4f, 0.3f, 0.0f);
    // A scale of 1.3 in the axes, and below a stray 0.25 in the fourth column: without them a
    // missing axis length or a column not cleared would go unnoticed.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) placed.m[row][col] *= 1.3f;
    placed.m[0][3] = 0.25f;
    placed.Row(3) = Vector3(3.0f, 1.0f, -15.0f);
    std::vector<ShieldEffect*> shields;
    for (const char* type : {"bubble", "f"}) {
        ShieldEffectClass* cls = ReadClass(type[0] == 'f' ? "tst_dome" : "tst_bubble",
                                           {{HashName("Type"), {V(type)}},
                                            {HashName("radius"), {V(2.5f)}},
                                            {kFadeIn, {V(0.5f)}},
                                            {kFadeOut, {V(1.0f)}}});
        ASSERT_NE(cls, nullptr);
        ShieldEffect* e = Make(cls);
        ASSERT_NE(e, nullptr);
        // Replaces the position Make gave it with the turned and scaled matrix.
        e->SetMatrix(placed);
        e->Activate();
        shields.push_back(e);
    }
    EXPECT_EQ(shields[0]->GetClass()->GetMeshFormat(), ShieldEffectClass::kFixedFormat);
    EXPECT_NE(shields[1]->GetClass()->GetMeshFormat(), ShieldEffectClass::kFixedFormat);
    // Fading in (bubble scale 0.5 * 1.06 / 0.94), held (1), fading out (0.75).
    const float steps[] = {0.25f, 0.25f, 2.0f, -0.25f};
    for (float step : steps) {
        if (step < 0.0f)
            for (ShieldEffect* e : shields) e->Remove();
        Step(std::fabs(step));
        for (ShieldEffect* e : shields) {
            SCOPED_TRACE(testing::Message() << (e == shields[0] ? "bubble" : "dome") << ", scale "
                                            << e->GetBubbleScale());
            s_drawnWorlds.clear();
            // Installed for this one draw and taken out again before the ASSERT below, which could
            // leave the test early and would otherwise leave the callback in place.
            SetDrawPassCallback(&RecordWorldAndDraw);
            BeginScene();
            e->Render(0, 1.0f, 0);
            FlushDrawQueues();
            EndScene();
            SetDrawPassCallback(s_deviceDraw);
            ASSERT_EQ(s_drawnWorlds.size(), 1u);
            const Matrix4 expected = ExpectedWorld(e, camera_);
            // Compares bytes, so even 0 against -0 counts as a difference.
            EXPECT_EQ(std::memcmp(&s_drawnWorlds[0], &expected, sizeof(Matrix4)), 0);
        }
    }
}
