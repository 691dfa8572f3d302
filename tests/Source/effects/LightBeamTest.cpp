// Light beams on the recording device: classes made by a level's "LightBeam"
// records (bad values keep the defaults), managed copies that enter and leave
// the scene as they turn long and short, the bounding sphere, and the cone
// and glow strips with the source flare as the camera sees them, and a
// hologram's beam taking the look of the beam class its class names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/LensFlareEffect.h"
#include "Source/effects/LightBeam.h"
#include "Source/effects/LightBeamEffect.h"
#include "Source/effects/ManagedLightBeam.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/objects/EntityDesc.h"
#include "Source/posts/EntityHologram.h"
#include "Source/posts/EntityHologramClass.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;
using E = LightBeamEffect;
using Records = std::vector<std::pair<uint32_t, std::vector<V>>>;
// NaN compares false with every number, so a plain "less than zero" check lets it through. The
// records below use it to prove that such values are turned away too.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<V> Xyz(float x, float y, float z) { return {V(x), V(y), V(z)}; }
// The top byte of a packed ARGB colour: 0xC0FF8000 gives 0xC0, which is 192.
uint32_t Alpha(uint32_t argb) { return argb >> 24; }

// Fixture that drives one LightBeamEffect on the recording device. Beams are either built directly
// with Shape or read from a level made in memory with ReadBeams and found again with Class. Draw
// then gives the record of the last draw, and Submitted the calls that reached the device.
class LightBeams : public RenderDeviceFixture {
protected:
    // SetUp asks for the profile before it creates the effects, so a derived fixture can put the
    // whole test on another kind of device by overriding this.
    virtual RecordingProfile Profile() const { return RecordingProfile::FixedFunction(); }
    // The order matters: the device has to run before the effects are created, and effect_ can be
    // fetched only after that. OnLevelLoaded then stands in for a level load, and the shared index
    // buffer is expected to exist from there on.
    void SetUp() override {
        Start(Profile());
        SetCurrentViewIndex(0);
        CreateAllEffects();
        effect_ = LightBeamEffect::Get();
        ASSERT_NE(effect_, nullptr);
        effect_->OnLevelLoaded();
        // At the origin looking down -z, near 1, far 500.
        camera_.SetProjection(1.0f, 500.0f, 1.5707964f, 0.75f);
        Eye(Vector3(0, 0, 0));
        SetCurrentCamera(&camera_);
    }
    // The current camera is a pointer to the member camera_, so it is cleared before the fixture
    // goes. The effects go before the device they were created on; the check covers a test that
    // has already destroyed them or a SetUp that stopped early.
    void TearDown() override {
        SetCurrentCamera(nullptr);
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        RenderDeviceFixture::TearDown();
    }
    // Replaces the whole camera matrix, so a turn set earlier is lost and the camera looks down -z
    // again. The position is row 3, as in every matrix of these tests.
    void Eye(const Vector3& at) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = at;
        camera_.SetMatrix(m);
    }
    // One "fx__" chunk per beam class, named tst_beam<i>.
    bool ReadBeams(const std::vector<Records>& beams) {
        // Each chunk opened with Begin needs its End: two for a beam (SCOP, then fx__) and one for
        // the outer ucfb. The names count up from 0 in the order of `beams`, which is how Class(i)
        // finds them.
        ChunkWriter w;
        w.Begin("ucfb");
        int i = 0;
        for (const auto& records : beams) {
            w.Begin("fx__");
            w.U32Chunk("INFO", HashName(("tst_beam" + std::to_string(i++)).c_str()));
            w.Property("LightBeam", {});
            w.Begin("SCOP");
            for (const auto& r : records) w.Property(r.first, r.second.data(), r.second.size());
            w.End();
            w.End();
        }
        w.End();
        // Kept in a member, so the level's bytes outlive this call and stay for the rest of the
        // test.
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    // Null when there is no class of that name, and also when the class found is not a light beam,
    // so callers assert the result before they use it.
    static LightBeam* Class(int i) {
        return dynamic_cast<LightBeam*>(OvEffectClass::Find(HashName(("tst_beam" + std::to_string(i)).c_str())));
    }
    // A white beam of length 10 at `origin` along `direction` (source radius 0.5 each way, end radius 2).
    static void Shape(LightBeam& beam, const Vector3& origin, const Vector3& direction) {
        // Colour, tail, end factor and range are left at their defaults, and the alphas and
        // distances expected below depend on those.
        beam.SetOrigin(origin);
        beam.SetDirection(direction);
        beam.SetLength(10.0f);
        // The radius setters take the full width and the getters return half of it: 1 here is a
        // source radius of 0.5, and 4 below is an end radius of 2.
        beam.SetSourceRadius(1.0f);
        beam.SetEndRadius(4.0f);
    }
    // The result refers to the effect's own last record, so it shows the latest draw and not a
    // kept one. A test that compares two draws has to copy the first. A vertexCount of 0 means
    // that no strip was made.
    const LightBeamDrawRecord& Draw(LightBeam& beam, uint32_t flags = 0) {
        DrawLightBeam(effect_, &beam, flags);
        return effect_->LastDraw();
    }
    // The indexed strips the beam submits, as the device records them.
    std::vector<std::string> Submitted(LightBeam& beam) {
        BeginScene();
        FlushDrawQueues();   // what earlier draws queued
        // Marked after the first flush, so the lines read back below belong to this beam alone.
        const size_t from = Device()->CallLines().size();
        DrawLightBeam(effect_, &beam, 0);
        // DrawLightBeam puts the strip in a queue; the device sees the call at this flush.
        FlushDrawQueues();
        std::vector<std::string> out;
        for (const std::string& l : LinesSince(from))
            if (l.rfind("DrawIndexedPrimitive", 0) == 0) out.push_back(l);
        EndScene();
        return out;
    }

    // Not owned: the effect is created by CreateAllEffects and goes with DestroyAllEffects.
    LightBeamEffect* effect_ = nullptr;
    RedCamera camera_;
    std::vector<uint8_t> bytes_;
};

// The same fixture on a device with shaders, where the strips use the packed vertex format in
// place of plain float positions.
class LightBeamsOnShaders : public LightBeams {
protected:
    RecordingProfile Profile() const override { return RecordingProfile::Shader11(); }
};

}  // namespace

// Four classes in one level: a position alone, an end point equal to the position, every key with
// good values, and every kind of bad value. Reading has to succeed as a whole, since a bad value
// costs its own record and not the class or the level.
TEST_F(LightBeams, RecordsMakeClassesAndBadValuesKeepTheDefaults) {
    ASSERT_TRUE(ReadBeams({
        {{E::kPositionKey, Xyz(1, 2, 3)}},
        {{E::kPositionKey, Xyz(0, 1, 0)}, {0x81932130u, Xyz(0, 1, 0)}},
        {{E::kPositionKey, Xyz(0, 0, 0)}, {0x81932130u, Xyz(0, 0, -8)}, {E::kColorKey, Xyz(10, 20, 300)},
         {E::kIntensityKey, {V(0.5f)}}, {E::kSourceRadiusKey, {V(2.0f), V(4.0f)}}, {E::kEndRadiusKey, {V(6.0f)}},
         {E::kTailKey, {V(3.0f)}}, {E::kEndFactorKey, {V(0.4f)}}, {E::kRangeKey, {V(20.0f)}},
         {E::kBrightnessKey, {V(0.7f)}}, {E::kFlareConeKey, {V(60.0f)}}},
        {{E::kDirectionKey, Xyz(1, 0, 0)}, {E::kLengthKey, {V(-1.0f)}}, {E::kSourceRadiusKey, {V(kNaN)}},
         {E::kEndRadiusKey, {V(-1.0f), V(2.0f)}}, {E::kTailKey, {V(kNaN)}}, {E::kRangeKey, {V(kNaN)}},
         {E::kColorKey, {V(1.0f), V(2.0f), V(3.0f), V(4.0f)}}, {E::kPositionKey, Xyz(kNaN, 0, 0)}},
    }));
    // "position" only: a point glow at the position.
    LightBeam* point = Class(0);
    ASSERT_NE(point, nullptr);
    // With neither a length nor an end point the class is a point, although a beam with a
    // direction and a bad length keeps the default length of 10 (the last class below).
    EXPECT_EQ(point->GetLength(), 0.0f);
    EXPECT_EQ(point->GetDirection(), Vector3(0, 1, 0));
    EXPECT_EQ(point->GetOrigin(), Vector3(1, 2, 3));
    EXPECT_EQ(point->GetWorldMatrix().Row(3), Vector3(1, 2, 3));
    EXPECT_TRUE(point->IsLong()) << "the default end radii make it a glow";
    EXPECT_FALSE(point->IsActive());
    // An end point equal to the position: no length, pointing along z.
    LightBeam* flat = Class(1);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->GetLength(), 0.0f);
    EXPECT_EQ(flat->GetDirection(), Vector3(0, 0, 1));
    // Every key.
    LightBeam* full = Class(2);
    ASSERT_NE(full, nullptr);
    // Length and direction both come from the end point: (0, 0, -8) less (0, 0, 0) is 8 long along
    // -z.
    EXPECT_FLOAT_EQ(full->GetLength(), 8.0f);
    EXPECT_EQ(full->GetDirection(), Vector3(0, 0, -1));
    // 10, 20 and 300 become 0A, 14 and FF: the 300 is held to 255 and does not wrap into the
    // neighbouring channel.
    EXPECT_EQ(full->GetColor(), 0xFF0A14FFu) << "three values: alpha 255, each held to a byte";
    // The flare's alpha is the beam's alpha times the intensity, cut down and not rounded: 255 x
    // 0.5 = 127.5 gives 127.
    EXPECT_EQ(Alpha(full->GetFlare().GetColor()), 127u) << "intensity 0.5";
    EXPECT_EQ(full->GetSourceRadius(0), 1.0f);
    EXPECT_EQ(full->GetSourceRadius(1), 2.0f);
    EXPECT_EQ(full->GetFlare().GetSize(), 3.0f);
    // A single value sets both end radii: 6 is halved to 3 on each axis.
    EXPECT_EQ(full->GetEndRadius(0), 3.0f);
    EXPECT_EQ(full->GetEndRadius(1), 3.0f);
    EXPECT_EQ(full->GetTail(), 3.0f);
    EXPECT_FLOAT_EQ(full->GetEndFactor(), 0.4f);
    // Ranges are held squared, 20 as 400, and the flare gets the same range as the beam.
    EXPECT_EQ(full->GetRangeSquared(), 400.0f);
    EXPECT_EQ(full->GetFlare().GetRangeSquared(), 400.0f);
    EXPECT_FLOAT_EQ(full->GetBeamBrightness(), 0.7f);
    // The cone is given in degrees and held as a cosine: cos 60 = 0.5.
    EXPECT_NEAR(full->GetFlareConeCosine(), 0.5f, 1e-3f);
    // Lengths, radii and ranges that are negative or not finite keep the defaults.
    LightBeam* bad = Class(3);
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->GetLength(), 10.0f);
    EXPECT_EQ(bad->GetDirection(), Vector3(1, 0, 0));
    EXPECT_EQ(bad->GetSourceRadius(0), 1.0f);
    EXPECT_EQ(bad->GetEndRadius(0), 1.0f);
    EXPECT_EQ(bad->GetTail(), 1.0f);
    // A squared range of 0 is the default here, and beams that keep it are still drawn at 30 m in
    // the tests below.
    EXPECT_EQ(bad->GetRangeSquared(), 0.0f);
    // With four values the last is the alpha, so 1, 2, 3, 4 packs as 04 01 02 03.
    EXPECT_EQ(bad->GetColor(), 0x04010203u);
    // One bad component drops the whole position, not just its x.
    EXPECT_EQ(bad->GetOrigin(), Vector3(0, 0, 0));
}

// Follows one managed copy through its life. Two things are watched apart from each other: whether
// the beam is in the scene, which depends on its being active and long, and whether its flare is
// listed, which depends on its being active.
TEST_F(LightBeams, ACopyIsAManagedBeamInTheSceneWithItsFlareListed) {
    ASSERT_TRUE(ReadBeams({{{E::kPositionKey, Xyz(0, 1, 0)}, {0x81932130u, Xyz(0, 1, -6)},
                            {E::kFlareConeKey, {V(20.0f)}}, {E::kRangeKey, {V(30.0f)}}}}));
    LightBeam* cls = Class(0);
    ASSERT_NE(cls, nullptr);
    LensFlareEffect* flares = LensFlareEffect::Get();
    ASSERT_NE(flares, nullptr);
    // Both counts are taken before the copy is made and compared as differences, so whatever is
    // already listed or alive does not matter.
    const int listed = flares->GetCount();
    const int live = OvEffectObject::GetLiveCount();
    auto* copy = dynamic_cast<ManagedLightBeam*>(cls->CreateInstance());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsActive());
    EXPECT_TRUE(copy->IsInScene());
    EXPECT_EQ(flares->GetCount(), listed + 1);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live + 1) << "the effect system's: DestroyAll takes it";
    // The class asks for 20 degrees, whose cosine is about 0.94, so 0.5 shows that a copy does not
    // take this value from its class.
    EXPECT_EQ(copy->GetFlareConeCosine(), 0.5f) << "copies look into the beam under 60 degrees";
    EXPECT_FLOAT_EQ(copy->GetLength(), 6.0f);
    // The class's range of 30, squared.
    EXPECT_EQ(copy->GetFlare().GetRangeSquared(), 900.0f);
    // Placed: the flare follows the origin in the new frame, and so do the bounds.
    Matrix4 frame = Matrix4::Identity();
    frame.Row(3) = Vector3(10, 0, 0);
    copy->PlaceAtPoint(&frame, false);
    // The beam's own origin (0, 1, 0) carried by the frame's shift of 10 along x.
    EXPECT_EQ(copy->GetFlare().GetWorldMatrix().Row(3), Vector3(10, 1, 0));
    EXPECT_NEAR(copy->GetCenter().x, 10.0f, 1e-5f);
    // The beam runs from z = 0 to z = -6, so the middle of its bounds lies at a negative z.
    EXPECT_LT(copy->GetCenter().z, 0.0f);
    // Short while active: out of the scene, the flare alone with the beam's colour and source size.
    copy->SetEndRadius(0.0f);
    copy->SetLength(0.0f);
    EXPECT_FALSE(copy->IsInScene());
    EXPECT_TRUE(copy->IsActive());
    EXPECT_EQ(copy->GetFlare().GetSize(), 1.0f);
    // Two end radii make it long again as a glow.
    copy->SetEndRadii(1.0f, 1.0f);
    EXPECT_TRUE(copy->IsInScene());
    EXPECT_EQ(copy->GetEndRadius(0), 0.5f);
    // Deactivating takes the flare off the list as well, which turning short did not need to do.
    copy->Deactivate();
    EXPECT_FALSE(copy->IsInScene());
    EXPECT_EQ(flares->GetCount(), listed);
    // Active again before the delete, so that the destructor itself has to take the flare off the
    // list and the beam out of the live count.
    copy->Activate();
    delete copy;
    EXPECT_EQ(flares->GetCount(), listed);
    EXPECT_EQ(OvEffectObject::GetLiveCount(), live);
}

// GetEndPoint gives the centre of the smallest fitting sphere on the beam's axis, here y, and its
// radius through the pointer. The sphere has to hold the source rim, the far rim and the tip one
// tail beyond the end.
TEST_F(LightBeams, TheBoundingSphereHoldsTheSourceRimAndTheFarEnd) {
    struct Case {
        float length, tail, source, end;
        float centre, radius;
    };
    // The second row worked out: the source rim is 2 from the axis and the far point at y = 10, so
    // 2² + c² = (10 - c)² gives c = 4.8 and radius 5.2. The fourth: c² = 4² + (2 - c)² gives c = 5
    // and radius 5, a centre beyond the beam's own end.
    const Case cases[] = {
        {0, 1, 1, 2, 0, 2},       // a glow: tail + end radius x
        {10, 0, 4, 0, 4.8f, 5.2f},  // through the source rim and the far point
        {10, 1, 0, 0, 5.5f, 5.5f},  // a line: its middle
        {2, 0, 0, 8, 5, 5},         // a wide far end: through both rims
    };
    for (const Case& c : cases) {
        LightBeam beam;
        beam.SetLength(c.length);
        beam.SetTail(c.tail);
        beam.SetSourceRadius(c.source);
        beam.SetEndRadius(c.end);
        float radius = 0.0f;
        const Vector3 centre = beam.GetEndPoint(&radius);
        // The table holds widths as the setters take them; the outline is measured in halves.
        const float s = c.source * 0.5f, e = c.end * 0.5f;
        // Every point of the beam's outline lies in the sphere.
        EXPECT_LE(std::hypot(s, centre.y), radius + 1e-4f) << c.length;
        EXPECT_LE(std::hypot(e, c.length - centre.y), radius + 1e-4f) << c.length;
        // The tip of the tail on the axis, which in a narrow beam reaches further than the far
        // rim.
        EXPECT_LE(std::fabs(c.length + c.tail - centre.y), radius + 1e-4f) << c.length;
        EXPECT_NEAR(centre.y, c.centre, 1e-4f) << c.length;
        EXPECT_NEAR(radius, c.radius, 1e-4f) << c.length;
    }
}

// The strips share fixed index lists and unit shapes, which each draw scales to its beam. An index
// past the vertex count would read another strip's vertices, so the ranges are checked first.
TEST_F(LightBeams, TheMeshTablesAreTheStripsFixedParts) {
    const LightBeamMesh& m = effect_->GetMesh();
    for (uint16_t i : m.coneIndices) EXPECT_LT(i, LightBeamMesh::kConeVertices);
    for (uint16_t i : m.glowIndices) EXPECT_LT(i, LightBeamMesh::kGlowVertices);
    // A fan round vertex 0 written as a strip. 1 2 0 and 2 0 3 are real triangles, the repeated 3
    // makes two empty ones, and 3 4 0 and 4 0 5 go on from there.
    EXPECT_EQ(std::vector<uint16_t>(m.glowIndices, m.glowIndices + 8), (std::vector<uint16_t>{1, 2, 0, 3, 3, 4, 0, 5}));
    // Where the disc passes into the outer ring: the fan closes on vertex 1, the repeated 1 makes
    // empty triangles, and from there the strip runs in pairs between the inner ring (1 to 16) and
    // the outer ring (17 to 32).
    EXPECT_EQ(std::vector<uint16_t>(m.glowIndices + 30, m.glowIndices + 36),
              (std::vector<uint16_t>{0, 1, 1, 17, 2, 18}));
    // The last pair is the ring's first one again; without it a gap of one segment would stay
    // open.
    EXPECT_EQ(m.glowIndices[64], 1);
    EXPECT_EQ(m.glowIndices[65], 17);
    // The values follow a circle's height over six even steps from -1 to 1: sqrt(1 - 0.6²) = 0.8
    // and sqrt(1 - 0.2²) = 0.9798. The cone therefore looks round, solid in the middle and clear
    // at its sides.
    const float nearRow[6] = {0.0f, 0.8f, 0.9798f, 0.9798f, 0.8f, 0.0f};
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(m.nearRow[j], nearRow[j], 1e-3f) << j;
    EXPECT_NEAR(m.farRow[3], 1.0f, 1e-6f);
    EXPECT_NEAR(m.farRow[0], 0.0f, 1e-6f);
    EXPECT_NEAR(m.capX[0], -0.8889f, 1e-3f);
    EXPECT_NEAR(m.capX[3], 0.2222f, 1e-3f);
    // Cap points lie on the unit circle, so each y follows from its x.
    EXPECT_NEAR(m.capY[3], std::sqrt(1.0f - m.capX[3] * m.capX[3]), 1e-6f);
    // Sixteen steps make a ring, 22.5 degrees each. The outer ring starts half a step on, at 11.25
    // degrees, while the inner ring's fifth point is a full quarter turn round.
    EXPECT_NEAR(m.outerRing[0].x, -std::sin(3.14159265f / 16.0f), 2e-3f);
    EXPECT_NEAR(m.innerRing[4].x, -1.0f, 2e-3f);
}

// One beam is seen across the view and the other from its front, off its axis, from far away and
// from behind. Cone and flare trade places: the cone is full from the side, the flare when the
// camera looks into the beam.
TEST_F(LightBeams, FromTheSideTheFullConeAndNoFlareDownTheBeamTheFlareAndNoCone) {
    // Across the view, 30 m ahead: w = 0.
    LightBeam side;
    Shape(side, Vector3(0, 0, -30), Vector3(1, 0, 0));
    side.Activate();
    const LightBeamDrawRecord& d = Draw(side);
    ASSERT_EQ(d.vertexCount, LightBeamMesh::kConeVertices);
    EXPECT_EQ(Alpha(side.GetFlare().GetColor()), 0u);
    EXPECT_FLOAT_EQ(side.GetFlare().GetSize(), 0.25f) << "half the source radius";
    // The near row's shape times the beam's alpha, cut down: 255 x 0.8 = 204 and 255 x 0.9798 =
    // 249.8 gives 249. Vertices 3 to 8 are this row and 9 to 14 the far one.
    const uint32_t nearAlpha[6] = {0, 204, 249, 249, 204, 0};
    for (int j = 0; j < 6; ++j) EXPECT_EQ(Alpha(d.vertices[3 + j].colour), nearAlpha[j]) << j;
    EXPECT_NEAR(static_cast<int>(Alpha(d.vertices[12].colour)), 51, 1) << "the far row: 255 x end factor 0.2";
    // Vertices on the caps are clear, so the beam fades out at both ends and has no hard edge.
    for (int i : {0, 1, 2, 16, 21}) EXPECT_EQ(Alpha(d.vertices[i].colour), 0u) << i;
    EXPECT_FLOAT_EQ(d.vertices[9].position.x, -2.0f) << "the far row spans the end radius";
    EXPECT_FLOAT_EQ(d.vertices[9].position.y, 10.0f);
    EXPECT_FLOAT_EQ(d.vertices[2].position.x, 0.3f);
    // The draw frame: its second row the beam, its origin the source.
    EXPECT_EQ(d.matrix.Row(1), Vector3(1, 0, 0));
    EXPECT_EQ(d.matrix.Row(3), Vector3(0, 0, -30));
    // The side axis is square to both the beam (x) and the view (z), so it lies along y. Its sign
    // is left open, since either way spans the same strip.
    EXPECT_NEAR(std::fabs(d.matrix.Row(0).y), 1.0f, 1e-5f) << "the side axis faces the camera";
    const std::vector<std::string> strips = Submitted(side);
    ASSERT_EQ(strips.size(), 1u);
    // 5 is Direct3D's triangle strip.
    EXPECT_EQ(strips[0].rfind("DrawIndexedPrimitive(5, ", 0), 0u) << strips[0];
    EXPECT_NE(strips[0].find(", 22, "), std::string::npos) << strips[0];
    // 36 triangles: a strip has two fewer triangles than indices, so the cone takes 38.
    EXPECT_EQ(strips[0].substr(strips[0].size() - 4), " 36)") << strips[0];

    // Straight down the beam from in front of the source: the flare full, no cone.
    LightBeam ahead;
    // The source is 20 m ahead and shines at the camera, which stands past the beam's far end.
    Shape(ahead, Vector3(0, 0, -20), Vector3(0, 0, 1));
    ahead.Activate();
    EXPECT_EQ(Draw(ahead).vertexCount, 0);
    EXPECT_EQ(Alpha(ahead.GetFlare().GetColor()), 255u);
    // A little off the axis: the flare still full, too little cone to draw.
    Eye(Vector3(1.5f, 0, 0));
    EXPECT_EQ(Draw(ahead).vertexCount, 0);
    EXPECT_GE(Alpha(ahead.GetFlare().GetColor()), 250u);
    // Further out than twice the beam's reach the flare dims with distance.
    Eye(Vector3(0, 0, 24));
    Draw(ahead);
    // The reach is length 10 plus tail 1, so the flare is full up to 22 m. At 44 m it has 22 / 44
    // of its alpha, about 128.
    EXPECT_NEAR(static_cast<int>(Alpha(ahead.GetFlare().GetColor())), 128, 1);
    // Behind the source looking along it: no flare.
    Eye(Vector3(0, 0, -40));
    // Turned half round the y axis to look along +z: rows 0 and 2 change sign together, which
    // keeps the frame right-handed. Eye alone would leave the camera facing away from the beam,
    // and the angle to the flare would not be tested.
    Matrix4 back = Matrix4::Identity();
    back.Row(0) = Vector3(-1, 0, 0);
    back.Row(2) = Vector3(0, 0, -1);
    back.Row(3) = Vector3(0, 0, -40);
    camera_.SetMatrix(back);
    Draw(ahead);
    EXPECT_EQ(Alpha(ahead.GetFlare().GetColor()), 0u);
}

namespace {

// A drawn strip as the device's buffers hold it.
struct BeamStrip {
    // Compared as an address only, to tell whether two strips came out of the same buffer.
    const void* indexBuffer = nullptr;
    std::vector<uint16_t> indices;
    std::vector<LightBeamDrawRecord::Vertex> vertices;
};
// A global, because the draw pass callback is a plain function with no argument for the test's own
// data. The test clears it before use.
std::vector<BeamStrip> s_beamStrips;

// Takes the place of the normal draw pass: copies the strip's part of the index and vertex
// buffers, then draws as usual. Reading at this moment gives the contents that the draw itself
// uses.
void ReadBackAndDraw(DrawRecord* record, uint32_t key16, uint32_t pass) {
    const pcRedPrimitive* p = record->primitive;
    BeamStrip strip;
    strip.indexBuffer = p->indexBuffer_;
    strip.indices.resize(p->indexCount_);
    strip.vertices.resize(p->vertexCount_);
    void* at = nullptr;
    IDirect3DIndexBuffer9* ib = p->indexBuffer_->D3DBuffer();
    // Lock takes byte offsets, and a 16-bit index is two bytes. If the lock fails the list keeps
    // its zeros, and the comparison with the mesh fails instead of passing unseen.
    if (ib->Lock(p->firstIndex_ * 2, p->indexCount_ * 2, &at, D3DLOCK_READONLY) >= 0 && at != nullptr) {
        std::memcpy(strip.indices.data(), at, strip.indices.size() * 2);
        ib->Unlock();
    }
    // Holds for the fixed-function fixture, whose buffer has the record's vertices as they are;
    // packed vertices would need another stride.
    constexpr UINT kStride = sizeof(LightBeamDrawRecord::Vertex);
    IDirect3DVertexBuffer9* vb = p->vertexBuffer_->D3DBuffer();
    if (vb->Lock(p->firstVertex_ * kStride, p->vertexCount_ * kStride, &at, D3DLOCK_READONLY) >= 0 && at != nullptr) {
        std::memcpy(static_cast<void*>(strip.vertices.data()), at, strip.vertices.size() * kStride);
        vb->Unlock();
    }
    s_beamStrips.push_back(strip);
    DrawPassFixedFunction(record, key16, pass);
}

}  // namespace

// A cone and a glow in one frame: both strips take the mesh's indices from the one buffer made with the level,
// each with only its own vertices, which are the draw record's.
TEST_F(LightBeams, TheConeAndTheGlowDrawTheMeshIndicesOfTheSharedBufferOverTheirOwnVertices) {
    // The buffer exists before any beam is drawn, since OnLevelLoaded ran in SetUp.
    ASSERT_NE(effect_->GetIndices(), nullptr);
    LightBeam side;
    Shape(side, Vector3(0, 0, -30), Vector3(1, 0, 0));
    side.Activate();
    LightBeam glow;
    glow.SetPoint(Vector3(0, 0, -10));
    glow.SetEndRadii(2.0f, 2.0f);
    glow.SetColor(0xC0FF8000u);
    glow.Activate();
    s_beamStrips.clear();
    SetDrawPassCallback(&ReadBackAndDraw);
    BeginScene();
    // Copied by value, because the glow's draw that follows replaces the effect's last record.
    const LightBeamDrawRecord cone = Draw(side);
    const LightBeamDrawRecord round = Draw(glow);
    FlushDrawQueues();
    EndScene();
    // The callback is shared state, so it is put back before the first assertion that could leave
    // the test early.
    SetDrawPassCallback(&DrawPassFixedFunction);
    ASSERT_EQ(s_beamStrips.size(), 2u);
    const LightBeamMesh& mesh = effect_->GetMesh();
    struct Case {
        const char* name;
        const LightBeamDrawRecord& drawn;
        std::vector<uint16_t> indices;
    };
    for (const Case& c : {Case{"cone", cone, {mesh.coneIndices, mesh.coneIndices + LightBeamMesh::kConeIndices}},
                          Case{"glow", round, {mesh.glowIndices, mesh.glowIndices + LightBeamMesh::kGlowIndices}}}) {
        SCOPED_TRACE(c.name);
        // Found by vertex count, 22 for the cone and 33 for the glow, so the test does not depend
        // on the order in which the queue draws them.
        const auto it = std::find_if(s_beamStrips.begin(), s_beamStrips.end(), [&](const BeamStrip& s) {
            return s.vertices.size() == static_cast<size_t>(c.drawn.vertexCount);
        });
        ASSERT_NE(it, s_beamStrips.end());
        EXPECT_EQ(it->indexBuffer, effect_->GetIndices());
        EXPECT_EQ(it->indices, c.indices);
        for (int i = 0; i < c.drawn.vertexCount; ++i) {
            EXPECT_EQ(it->vertices[i].position, c.drawn.vertices[i].position) << i;
            EXPECT_EQ(it->vertices[i].colour, c.drawn.vertices[i].colour) << i;
        }
    }
}

// The source is 5 m ahead and its cone widens from 0.5 to 4 over 10 m, so at the camera it is
// about 2.25 wide from the axis. An eye 0.3 off the axis is well inside.
TEST_F(LightBeams, ACameraInsideTheConeDrawsNoConeButTheFlare) {
    LightBeam beam;
    Shape(beam, Vector3(0, 0, -5), Vector3(0, 0, 1));
    beam.SetEndRadius(8.0f);
    Eye(Vector3(0.3f, 0, 0));
    EXPECT_EQ(Draw(beam).vertexCount, 0);
    EXPECT_GT(Alpha(beam.GetFlare().GetColor()), 0u);
    EXPECT_GT(beam.GetFlare().GetSize(), 0.5f) << "near the axis of a widening cone the flare grows";
}

// The beam stays 30 m away and the range is chosen so that 30 m is the given share of it.
TEST_F(LightBeams, TheLastTenthOfTheRangeFadesTheCone) {
    struct Case {
        float share;   // of the range
        int nearAlpha; // vertex 5; -1: nothing drawn
    };
    const Case cases[] = {{0.5f, 249}, {0.95f, 128}, {1.0f, -1}, {1.2f, -1}};
    for (const Case& c : cases) {
        LightBeam beam;
        Shape(beam, Vector3(0, 0, -30), Vector3(1, 0, 0));
        // For a share of 0.95 the range is about 31.6 m. The fade runs over squared distance, from
        // 0.9² to 1: (1 - 0.9025) / 0.19 = 0.513, and 0.513 x 249.8 is about 128. A fade over
        // plain distance would give 125.
        beam.SetRangeSquared(30.0f * 30.0f / (c.share * c.share));
        const LightBeamDrawRecord& d = Draw(beam);
        if (c.nearAlpha < 0) {
            EXPECT_EQ(d.vertexCount, 0) << c.share;
            continue;
        }
        ASSERT_EQ(d.vertexCount, LightBeamMesh::kConeVertices) << c.share;
        EXPECT_NEAR(static_cast<int>(Alpha(d.vertices[5].colour)), c.nearAlpha, 2) << c.share;
    }
}

// Every factor is set apart from its default so that each alpha can be traced: 0xC0 = 192 in the
// centre, 192 x end factor 0.5 = 96 on the inner ring, 0 on the outer, and 192 x intensity 0.5 =
// 96 for the flare.
TEST_F(LightBeams, AGlowFacesTheCameraAndFadesAsTheCameraReachesIt) {
    LightBeam glow;
    glow.SetPoint(Vector3(0, 0, -10));
    glow.SetEndRadii(2.0f, 2.0f);   // end half-radii 1: long with no length
    glow.SetSourceRadius(0.6f);
    glow.SetColor(0xC0FF8000u);
    glow.SetIntensity(0.5f);
    glow.SetEndFactor(0.5f);
    glow.Activate();
    EXPECT_TRUE(glow.IsLong());
    const LightBeamDrawRecord& d = Draw(glow);
    ASSERT_EQ(d.vertexCount, LightBeamMesh::kGlowVertices);
    EXPECT_EQ(d.vertices[0].colour, 0xC0FF8000u);
    EXPECT_EQ(d.vertices[0].position, Vector3(0, 0, 1));
    EXPECT_EQ(Alpha(d.vertices[1].colour), 96u);
    EXPECT_EQ(Alpha(d.vertices[17].colour), 0u);
    // Vertex 20 is on the outer ring, whose radius is end radius 1 plus tail 1.
    EXPECT_NEAR(std::hypot(d.vertices[20].position.x, d.vertices[20].position.y), 2.0f, 1e-2f) << "end + tail";
    EXPECT_EQ(d.matrix.Row(3), Vector3(0, 0, -10));
    EXPECT_EQ(d.matrix.Row(2), Vector3(0, 0, 1)) << "the camera's axes";
    EXPECT_EQ(Alpha(glow.GetFlare().GetColor()), 96u);
    // Half of the source width 0.6.
    EXPECT_FLOAT_EQ(glow.GetFlare().GetSize(), 0.3f);
    // Nearer than tail + end radius it fades; nearer than the end radius it is gone.
    struct Case {
        float eyeZ;
        int alpha, flareAlpha;   // of vertex 0 (-1: nothing drawn) and of the flare
    };
    // At -6.5 one factor of a half dims both: 192 to 96 in the centre and 96 to 48 in the flare.
    // Where nothing is drawn the flare is not looked at.
    for (const Case& c : {Case{-5.0f, 192, 96}, Case{-6.5f, 96, 48}, Case{-7.5f, -1, -1}, Case{-8.5f, -1, -1}}) {
        Eye(Vector3(0, 0, c.eyeZ));
        const LightBeamDrawRecord& g = Draw(glow);
        if (c.alpha < 0) {
            EXPECT_EQ(g.vertexCount, 0) << c.eyeZ;
            continue;
        }
        ASSERT_EQ(g.vertexCount, LightBeamMesh::kGlowVertices) << c.eyeZ;
        EXPECT_EQ(Alpha(g.vertices[0].colour), static_cast<uint32_t>(c.alpha)) << c.eyeZ;
        EXPECT_EQ(Alpha(glow.GetFlare().GetColor()), static_cast<uint32_t>(c.flareAlpha)) << c.eyeZ;
    }
}

// The first row is the control, and each further row changes one thing in it. A cone missing there
// can then be put down to that one change and not to the beam's shape.
TEST_F(LightBeams, NothingIsDrawnWithoutAlphaInAHiddenViewOrOutsideTheView) {
    struct Case {
        const char* what;
        Vector3 origin;
        uint32_t colour;
        bool hidden, drawn;
    };
    const Case cases[] = {
        {"in view", Vector3(-5, 0, -30), 0xFFFFFFFFu, false, true},
        {"no alpha", Vector3(-5, 0, -30), 0x00FFFFFFu, false, false},
        {"hidden in view 0", Vector3(-5, 0, -30), 0xFFFFFFFFu, true, false},
        {"behind the camera", Vector3(-5, 0, 30), 0xFFFFFFFFu, false, false},
        {"past the far plane", Vector3(-5, 0, -600), 0xFFFFFFFFu, false, false},
        {"far to the left", Vector3(-400, 0, -30), 0xFFFFFFFFu, false, false},
        {"far above", Vector3(-5, 300, -30), 0xFFFFFFFFu, false, false},
    };
    for (const Case& c : cases) {
        LightBeam beam;
        Shape(beam, c.origin, Vector3(1, 0, 0));
        beam.SetColor(c.colour);
        beam.SetHiddenInView(0, c.hidden);
        EXPECT_EQ(Draw(beam).vertexCount, c.drawn ? LightBeamMesh::kConeVertices : 0) << c.what;
    }
    LightBeam beam;
    Shape(beam, Vector3(-5, 0, -30), Vector3(1, 0, 0));
    beam.SetHiddenInView(0, true);
    // Hiding is kept per view, so the same beam is drawn as soon as another view is the current
    // one.
    SetCurrentViewIndex(1);
    EXPECT_EQ(Draw(beam).vertexCount, LightBeamMesh::kConeVertices) << "only view 0 is hidden";
    // Back to the hidden view before the flags are cleared; in view 1 the last check would pass
    // even if clearing did nothing.
    SetCurrentViewIndex(0);
    beam.ClearHiddenViews();
    EXPECT_EQ(Draw(beam).vertexCount, LightBeamMesh::kConeVertices);
}

// Packed positions are stored relative to a box sent with the strip. A vertex outside the box
// could not be stored at its place, so each one is checked against it.
TEST_F(LightBeamsOnShaders, TheStripsTakeQuantisedPositionsInTheirOwnBox) {
    EXPECT_EQ(effect_->GetFormat(), LightBeamEffect::kPackedFormat);
    ASSERT_NE(effect_->GetShader(), nullptr);
    LightBeam cone;
    Shape(cone, Vector3(0, 0, -30), Vector3(1, 0, 0));
    const int before = effect_->GetDrawCount();
    const LightBeamDrawRecord& d = Draw(cone);
    ASSERT_EQ(d.vertexCount, LightBeamMesh::kConeVertices);
    EXPECT_EQ(effect_->GetDrawCount(), before + 1) << "one strip submitted";
    // x within 1.01 x the larger radius, y from just below the source to past the end cap.
    EXPECT_FLOAT_EQ(d.box[0], -2.02f);
    // The box holds the three minimums first and the three maximums after them.
    EXPECT_FLOAT_EQ(d.box[1], -0.01f);
    for (int i = 0; i < d.vertexCount; ++i) {
        for (int a = 0; a < 3; ++a) {
            EXPECT_GE((&d.vertices[i].position.x)[a], d.box[a]) << i;
            EXPECT_LE((&d.vertices[i].position.x)[a], d.box[3 + a]) << i;
        }
    }
    LightBeam glow;
    glow.SetPoint(Vector3(0, 0, -10));
    glow.SetEndRadii(2.0f, 2.0f);
    EXPECT_EQ(Draw(glow).vertexCount, LightBeamMesh::kGlowVertices);
    EXPECT_EQ(effect_->GetDrawCount(), before + 2);
    // End radius 1 and the default tail 1 make a glow of radius 2, and the box leaves one
    // hundredth beyond that.
    EXPECT_FLOAT_EQ(effect_->LastDraw().box[3], 1.01f * 2.0f) << "1.01 x (end radius + tail)";
}

TEST_F(LightBeams, AFramesBeamsPastTheQueuesRoomAndSixteenBitIndicesAllDrawInFurtherBatches) {
    // 1100 glows of 66 indices each: 72 600 indices in one frame, more than one 16-bit range holds, and more
    // draws than the beams' queue holds at once.
    constexpr int kGlows = 1100;
    std::vector<LightBeam> glows(kGlows);
    for (int i = 0; i < kGlows; ++i) {
        // A grid of 40 columns, x from -20 to 19 and y from -14 to 13, 60 m ahead. All of it is in
        // view, so no glow is culled and the count at the end can be exact.
        glows[i].SetPoint(Vector3(static_cast<float>(i % 40) - 20.0f, static_cast<float>(i / 40) - 14.0f, -60.0f));
        glows[i].SetEndRadii(0.5f, 0.5f);
    }
    BeginScene();
    FlushDrawQueues();
    const size_t from = Device()->CallLines().size();
    for (LightBeam& g : glows) DrawLightBeam(effect_, &g, 0);
    FlushDrawQueues();
    int strips = 0;
    for (const std::string& l : LinesSince(from)) {
        if (l.rfind("DrawIndexedPrimitive", 0) != 0) continue;
        ++strips;
        // Each strip still names 33 vertices and 64 triangles (66 indices), also after a batch has
        // been sent early.
        EXPECT_NE(l.find(", 33, "), std::string::npos) << l;
        EXPECT_EQ(l.substr(l.size() - 4), " 64)") << l;
    }
    EndScene();
    // Equal, not at least: a glow lost when a batch fills up and one drawn twice both show here.
    EXPECT_EQ(strips, kGlows);
}

// The class sets position, direction, length and colour to values the hologram must not take, and
// the rest to values it must. Each check below therefore tells the two sources apart.
TEST_F(LightBeams, AHologramNamingABeamClassTakesItsLookAndRisesToItsImage) {
    ASSERT_TRUE(ReadBeams({{{E::kPositionKey, Xyz(4, 4, 4)}, {E::kDirectionKey, Xyz(1, 0, 0)}, {E::kLengthKey, {V(30.0f)}},
                            {E::kColorKey, Xyz(0, 0, 255)}, {E::kSourceRadiusKey, {V(0.6f)}},
                            {E::kEndRadiusKey, {V(3.0f), V(2.0f)}}, {E::kTailKey, {V(0.5f)}},
                            {E::kEndFactorKey, {V(0.6f)}}, {E::kRangeKey, {V(50.0f)}}, {E::kIntensityKey, {V(0.5f)}},
                            {E::kBrightnessKey, {V(0.8f)}}, {E::kFlareConeKey, {V(60.0f)}}},
                           {{E::kPositionKey, Xyz(0, 0, 0)}, {E::kLengthKey, {V(5.0f)}}}}));
    EntityHologramClass root(HashName("hologram"));
    std::unique_ptr<EntityHologramClass> cls(
        static_cast<EntityHologramClass*>(root.CreateDerivedClass(HashName("tst_holo_beamed"))));
    ASSERT_NE(cls, nullptr);
    cls->SetProperty(EntityHologramClass::kPropHeight, "6");
    // Glitches and flicker are switched off so that they cannot disturb the sizes and colours
    // checked below.
    cls->SetProperty(EntityHologramClass::kPropGlitchRate, "0");
    cls->SetProperty(EntityHologramClass::kPropFlickerRate, "0");
    cls->SetProperty(EntityHologramClass::kPropBeamClass, "tst_beam0");
    // Derived after the properties are set, so the beam's name has to come over from the parent
    // class.
    std::unique_ptr<EntityHologramClass> derived(
        static_cast<EntityHologramClass*>(cls->CreateDerivedClass(HashName("tst_holo_beamed2"))));
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->beamClass, HashName("tst_beam0")) << "a derived class names the same beam";
    EntityDesc desc;
    desc.placement.Row(3) = Vector3(12, 0, -30);
    // Declared after its class, so it is destroyed before it.
    std::unique_ptr<EntityHologram> holo(static_cast<EntityHologram*>(cls->CreateObject(desc)));
    ASSERT_NE(holo, nullptr);
    LightBeam* beam = holo->GetBeam();
    ASSERT_NE(beam, nullptr);
    EXPECT_FLOAT_EQ(beam->GetTail(), 1.0f) << "made before the level's effect classes are known: its own settings";
    // At its first update the class's look; the length is the hologram's height, up from the projector.
    holo->Update(0.0f);
    // The hologram's height of 6, not the class's 30.
    EXPECT_FLOAT_EQ(beam->GetLength(), 6.0f);
    EXPECT_EQ(beam->GetOrigin(), Vector3(0, 0, 0));
    EXPECT_EQ(beam->GetDirection(), Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(beam->GetSourceRadius(0), 0.3f);
    EXPECT_FLOAT_EQ(beam->GetTail(), 0.5f);
    EXPECT_FLOAT_EQ(beam->GetEndFactor(), 0.6f);
    EXPECT_FLOAT_EQ(beam->GetRangeSquared(), 2500.0f);
    EXPECT_FLOAT_EQ(beam->GetIntensity(), 0.5f);
    EXPECT_FLOAT_EQ(beam->GetBeamBrightness(), 0.8f);
    EXPECT_NEAR(beam->GetFlareConeCosine(), 0.5f, 1e-3f);
    EXPECT_EQ(beam->GetFlare().GetWorldMatrix().Row(3), Vector3(12, 0, -30));
    // The end widths grow with the build: half way, half the class's.
    holo->Update(1.0f);
    EXPECT_NEAR(holo->GetBuildFraction(), 0.5f, 1e-4f);
    // The class's end widths 3 and 2 are radii 1.5 and 1; half built they are 0.75 and 0.5.
    EXPECT_NEAR(beam->GetEndRadius(0), 0.75f, 1e-4f);
    EXPECT_NEAR(beam->GetEndRadius(1), 0.5f, 1e-4f);
    // Drawn from the side as a cone in the hologram's own colour.
    holo->Render(0, 1.0f, 0);
    const LightBeamDrawRecord& drawn = effect_->LastDraw();
    EXPECT_EQ(drawn.vertexCount, 22);
    // The alpha is masked off, since only the colour tells the hologram's white from the class's
    // blue.
    EXPECT_EQ(drawn.vertices[0].colour & 0x00FFFFFFu, 0x00FFFFFFu) << "the hologram's white, not the class's blue";
    // Released before the class's property is changed for the holograms made below.
    holo.reset();

    // A name that is no light beam of the level (or none at all) keeps the beam the settings make.
    for (const char* name : {"tst_no_such_beam", ""}) {
        SCOPED_TRACE(name);
        // Made anew in each round, so a warning about one name is not counted for the next.
        CapturedLog log;
        cls->SetProperty(EntityHologramClass::kPropBeamClass, name);
        holo.reset(static_cast<EntityHologram*>(cls->CreateObject(desc)));
        ASSERT_NE(holo->GetBeam(), nullptr);
        EXPECT_FLOAT_EQ(holo->GetBeam()->GetLength(), 6.0f);
        EXPECT_FLOAT_EQ(holo->GetBeam()->GetTail(), 1.0f);
        EXPECT_FLOAT_EQ(holo->GetBeam()->GetSourceRadius(0), 0.5f);
        EXPECT_FLOAT_EQ(holo->GetBeam()->GetEndRadius(0), 0.8f);
        EXPECT_FLOAT_EQ(holo->GetBeam()->GetEndFactor(), 0.25f);
        EXPECT_FLOAT_EQ(holo->GetBeam()->GetRangeSquared(), 40000.0f);
        // The update is when a class's look would be taken, so the beam's own settings are checked
        // again after it.
        holo->Update(0.0f);
        EXPECT_FLOAT_EQ(holo->GetBeam()->GetTail(), 1.0f) << "still its own settings";
        EXPECT_FLOAT_EQ(holo->GetBeam()->GetSourceRadius(0), 0.5f);
        // The warning is expected just when a name was given that does not lead to a light beam.
        EXPECT_EQ(log.Contains("is no light beam"), name[0] != 0);
        holo.reset();
    }
}
