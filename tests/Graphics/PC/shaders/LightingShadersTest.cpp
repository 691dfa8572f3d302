// The three lighting shaders on the recording device: techniques, batches,
// the constants and textures of each draw (read at the draw), baked vertices,
// the specular bands, and level 0 drawing nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <type_traits>
#include <string>
#include <vector>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/pcNormalShader.h"
#include "Graphics/PC/shaders/pcPerPixelDiffuseLightingShader.h"
#include "Graphics/PC/shaders/pcPerVertexDiffuseLightingShader.h"
#include "Graphics/PC/shaders/pcSpecularLightingShader.h"
#include "base/NameHash.h"

namespace {

// What one draw was made with.
struct DrawSeen {
    // Index i is vertex register i, so checks such as vs[42] read register 42 directly. The
    // observer asks for exactly 48 registers, so the size here and the count there must change
    // together.
    Vector4 vs[48];
    Vector4 ps[6];
    // Borrowed pointers: the observer releases its reference at once, so they serve for comparing
    // identity and must not be dereferenced.
    IDirect3DBaseTexture9* stage[4] = {};
    DWORD blend = 0;
    DWORD fog = 0;
};

LightRecord Directional(const Vector3& d, const Vector4& c, uint32_t flags = 0) {
    LightRecord l;
    l.type_ = kLightDirectional;
    l.direction_ = d;
    l.colour_ = c;
    l.flags_ = flags;
    return l;
}

// Serves omni and spot lights alike; a spot's direction, cone and transform are set by the caller
// afterwards. The range must not be zero, since both inverse forms are derived from it: a range of
// 2 gives 0.5 and 0.25.
LightRecord Point(uint32_t type, const Vector3& p, float range, const Vector4& c, uint32_t flags = 0) {
    LightRecord l;
    l.type_ = type;
    l.position_ = p;
    l.inverseRange_ = 1.0f / range;
    l.inverseRangeSquared_ = 1.0f / (range * range);
    l.colour_ = c;
    l.flags_ = flags;
    return l;
}

class LightingShadersTest : public RenderDeviceFixture {
protected:
    // The observer captures this fixture, so it is removed before anything else goes. Device() is
    // null if a test failed to start one, and the base class comes last because the primitive and
    // material are released while the device still exists.
    void TearDown() override {
        if (Device() != nullptr) Device()->SetDrawObserver({});
        if (primitive_ != nullptr) primitive_->Release();
        ReleaseShaderInstance(material_);
        RenderDeviceFixture::TearDown();
    }
    void StartLevel1() {
        Start(RecordingProfile::Shader11());
        SetFogEnable(true);
        // The shaders' lookup textures and the tests' own material textures are registered under
        // their name hashes, which is how Tex finds them again.
        for (const char* name : {"cube_normalizationmap", "attenuation_volume", "default_spotlight", "tst_bump",
                                 "tst_specmap", "specularspot", "tst_base"}) {
            auto* t = new RedTexture;
            ASSERT_TRUE(t->Create(4, 4, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName(name)));
        }
        // State is copied during the draw because a later batch or pass overwrites the same
        // registers and stages; reading after Run would show just the last draw.
        Device()->SetDrawObserver([this](RecordingDevice& d) {
            DrawSeen seen;
            d.GetVertexShaderConstantF(0, &seen.vs[0].x, 48);
            for (UINT i = 0; i < 6; ++i) std::memcpy(&seen.ps[i].x, d.PixelConstant(i), sizeof(Vector4));
            for (DWORD s = 0; s < 4; ++s) {
                d.GetTexture(s, &seen.stage[s]);
                // GetTexture adds a reference; without this release every recorded draw would leak
                // one per bound stage.
                if (seen.stage[s] != nullptr) seen.stage[s]->Release();
            }
            d.GetRenderState(D3DRS_ALPHABLENDENABLE, &seen.blend);
            d.GetRenderState(D3DRS_FOGCOLOR, &seen.fog);
            draws_.push_back(seen);
        });
    }
    // A normal-shader material of a layout (0x2 position only, 0x102 with the second colour).
    void MakeMaterial(uint32_t materialFlags, uint32_t bump, uint32_t specularMap, uint32_t layout = 0x222,
                      float power = 32.0f, uint32_t specular = 0xFF804020u) {
        // Tests call this repeatedly, so the former material is released first; on the first call
        // material_ is still null. Records built earlier then point at a released material and
        // primitive.
        ReleaseShaderInstance(material_);
        // Slot 0 is the base texture, slot 1 the bump map and slot 3 the specular map; a hash of 0
        // means that the material has none.
        const uint32_t textures[4] = {HashName("tst_base"), bump, 0, specularMap};
        const uint32_t diffuse = 0xFFFFFFFFu;
        material_ = CreateShaderInstance(HashName("Normal"), layout, textures, 4, materialFlags, &diffuse, &specular,
                                         power);
        // A failed ASSERT leaves this helper only, not the test that called it.
        ASSERT_NE(material_, nullptr);
        if (primitive_ != nullptr) primitive_->Release();
        primitive_ = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, layout, VertexStride(layout), 4, 0, true);
        ASSERT_NE(primitive_, nullptr);
        void* v = primitive_->LockVertices();
        // The vertices are all zero because the tests look at device state at the draw, not at
        // pixels.
        std::memset(v, 0, size_t{VertexStride(layout)} * 4);
        primitive_->UnlockVertices();
        // Filled in by hand, as Run goes straight to the pass functions instead of through
        // SubmitPrimitive.
        primitive_->format_ = GetVertexFormat(layout, layout);
    }
    // Holds pointers to the current primitive and material, so call it after MakeMaterial and
    // build a new record after each further MakeMaterial. The light set must outlive the record.
    DrawRecord Record(const LightSet* set, uint32_t flags = 0) {
        DrawRecord r;
        r.primitive = primitive_;
        r.shader = material_;
        r.world = &world_;
        r.colour = 0xFFFFFFFFu;
        r.flags = flags;
        r.lights = set;
        return r;
    }
    // Runs a shader class's level-1 path for the record: technique, then each pass's begin and draw.
    template <class Shader>
    uint32_t Run(DrawRecord& r, std::initializer_list<uint32_t> passes) {
        const ShaderPathTables& t = Shader::Tables();
        // The numbers are the built-in instances' indices. Any class other than the two diffuse
        // ones falls through to 4, so a new shader class needs its own branch here.
        pcRedShader* s = GetBuiltinShader(std::is_same_v<Shader, pcPerVertexDiffuseLightingShader>  ? 2
                                          : std::is_same_v<Shader, pcPerPixelDiffuseLightingShader> ? 3
                                                                                                     : 4);
        // The technique is kept in the record as well as returned: beginPass gets it as an
        // argument, while drawPass is handed only the record.
        r.technique = t.chooseTechnique[1](s, &r);
        // Only draws_ starts afresh. perPass_ keeps growing over several runs, so a test that
        // reads it after a second Run must clear it in between.
        draws_.clear();
        BeginScene();
        for (uint32_t p : passes) {
            // Notes the draw count before each pass, and once more after the last, so pass i made
            // perPass_[i + 1] - perPass_[i] draws. Two passes of one draw each give 0, 1, 2.
            perPass_.push_back(draws_.size());
            t.beginPass[1](s, r.technique, p);
            t.drawPass[1](s, &r, p);
        }
        EndScene();
        perPass_.push_back(draws_.size());
        return r.technique;
    }
    // The result of Find is dereferenced unchecked, so the name must be one that StartLevel1
    // created.
    IDirect3DBaseTexture9* Tex(const char* name) { return RedTexture::Find(HashName(name))->texture; }

    pcRedShader* material_ = nullptr;
    pcRedPrimitive* primitive_ = nullptr;
    // A member rather than a local because records keep its address.
    Matrix4 world_ = Matrix4::Identity();
    std::vector<DrawSeen> draws_;
    std::vector<size_t> perPass_;
};

// Compares each component within an absolute 1e-5, enough for rounding in products such as 1/10 x
// 0.5.
void ExpectVec(const Vector4& v, float x, float y, float z, float w, const char* what) {
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
    EXPECT_NEAR(v.w, w, 1e-5f) << what;
}

// The device makes one instance of each class; every class offers levels 0 and 1.
TEST_F(LightingShadersTest, TheBuiltInInstancesAreTheThreeClasses) {
    Start(RecordingProfile::FixedFunction());
    EXPECT_EQ(GetBuiltinShader(2)->GetTypeHash(), HashName("pervertexdiffuselighting"));
    EXPECT_EQ(GetBuiltinShader(3)->GetTypeHash(), HashName("perpixeldiffuselighting"));
    EXPECT_EQ(GetBuiltinShader(4)->GetTypeHash(), HashName("specularlighting"));
    for (int i = 2; i <= 4; ++i) {
        pcRedShader* s = GetBuiltinShader(i);
        EXPECT_TRUE(s->HasRenderPath()) << i;
        DrawRecord r;
        EXPECT_EQ(s->GetDrawQueue(r), 1u);
        // This counts the levels 0 and 1, not the technique numbers that chooseTechnique returns,
        // which go up to 10 in the tests below.
        EXPECT_EQ(s->GetDefinition()->TechniqueCount(), 2u);
    }
}

// Level 0 (the fixed-function device): submitted through the draw queues,
// none of the three draws.
TEST_F(LightingShadersTest, LevelZeroDrawsNothing) {
    Start(RecordingProfile::FixedFunction());
    MakeMaterial(0x1, 0, 0);
    LightRecord sun = Directional(Vector3(0, -1, 0), Vector4(1, 1, 1, 1));
    LightSet set;
    set.directional[0] = &sun;
    set.directionalCount = 1;
    set.directionalWeights[0] = 1.0f;
    for (int i = 2; i <= 4; ++i) {
        SCOPED_TRACE(i);
        BeginScene();
        // No observer is installed in this test, so draws are counted in the device's call log.
        // Taking its length here leaves out the lines BeginScene has already written.
        const size_t from = Device()->CallLines().size();
        // SubmitPrimitive takes no light set, so the lights reach the draw through this global
        // state.
        SetCurrentLightSet(&set);
        SubmitPrimitive(primitive_, GetBuiltinShader(i), &world_, 0xFFFFFFFFu, kDrawNow, nullptr, 0, nullptr);
        size_t draws = 0;
        // rfind with position 0 is a prefix test, so DrawPrimitive, DrawIndexedPrimitive and the
        // other calls that begin with Draw all count.
        for (const std::string& l : LinesSince(from)) draws += l.rfind("Draw", 0) == 0 ? 1 : 0;
        EXPECT_EQ(draws, 0u);
        EndScene();
    }
}

// Per-pixel: a bump-mapped item lit by two directional lights and a spot
// takes technique 1 + 6 + 3 = 10 (two lights a batch): pass 0 draws once
// (ambient and both lights), pass 1 draws the spot.
TEST_F(LightingShadersTest, PerPixelBumpTwoDirectionalAndASpot) {
    StartLevel1();
    MakeMaterial(0x21, HashName("tst_bump"), 0);
    LightRecord a = Directional(Vector3(0, -1, 0), Vector4(1, 0.5f, 0.25f, 1));
    LightRecord b = Directional(Vector3(1, 0, 0), Vector4(0.2f, 0.4f, 0.6f, 1));
    LightRecord spot = Point(kLightSpot, Vector3(1, 2, 3), 10.0f, Vector4(0, 1, 0, 1));
    spot.direction_ = Vector3(0, 0, 1);
    spot.twoSided_ = true;
    spot.transform_.m[0][1] = 7.0f;   // column 1 of row 0: register 25.x
    LightSet set;
    set.ambient.topColour = Vector4(0.1f, 0.2f, 0.3f, 0.5f);
    set.ambient.bottomColour = Vector4(0.3f, 0.2f, 0.1f, 0.5f);
    set.directional[0] = &a;
    set.directional[1] = &b;
    set.directionalCount = 2;
    set.directionalWeights[0] = 0.5f;
    set.directionalWeights[1] = 1.0f;
    set.spot = &spot;
    set.spotCount = 1;
    DrawRecord r = Record(&set);
    EXPECT_EQ(Run<pcPerPixelDiffuseLightingShader>(r, {0, 1}), 10u);
    EXPECT_EQ(pcPerPixelDiffuseLightingShader::BatchSize(10), 2u);
    ASSERT_EQ(draws_.size(), 2u);
    ASSERT_EQ(perPass_[1], 1u) << "one draw in pass 0";
    const DrawSeen& p0 = draws_[0];
    // The set's ambient alpha is 0.5 but w is expected to be 1: the colour's alpha is not passed
    // on.
    ExpectVec(p0.vs[19], 0.1f, 0.2f, 0.3f, 1, "top ambient");
    ExpectVec(p0.vs[20], 0.3f, 0.2f, 0.1f, 1, "bottom ambient");
    // The weight scales all four components, alpha included: (1, 0.5, 0.25, 1) x 0.5.
    ExpectVec(p0.ps[0], 0.5f, 0.25f, 0.125f, 0.5f, "light a x weight 0.5");
    ExpectVec(p0.ps[1], 0.2f, 0.4f, 0.6f, 1, "light b");
    // Each light slot takes two vertex registers, 21 and 22 for slot 0, 23 and 24 for slot 1. The
    // first has w = 0 for a direction and w = 1 for a position.
    ExpectVec(p0.vs[21], 0, -1, 0, 0, "a's direction");
    ExpectVec(p0.vs[23], 1, 0, 0, 0, "b's direction");
    // A directional light has no falloff, so its second register is a fixed (1, 0, 0, 1); for an
    // omni or spot light it holds the attenuation values.
    ExpectVec(p0.vs[22], 1, 0, 0, 1, "");
    EXPECT_EQ(p0.stage[0], Tex("tst_bump"));
    // Light slot n looks up its texture on stage n + 1, after the bump map on stage 0.
    EXPECT_EQ(p0.stage[1], Tex("cube_normalizationmap"));
    EXPECT_EQ(p0.stage[2], Tex("cube_normalizationmap"));
    EXPECT_EQ(p0.blend, FALSE);
    ExpectVec(p0.vs[40], 1, 0, 0, 0, "no texture transform");
    const DrawSeen& p1 = draws_[1];
    ExpectVec(p1.ps[0], 0, 1, 0, 1, "spot colour, two-sided");
    ExpectVec(p1.vs[19], 0, 0, 0, 0, "no ambient in pass 1");
    ExpectVec(p1.vs[21], 1, 2, 3, 1, "spot position");
    // Range 10 gives an inverse of 0.1 and a half of 0.05. Used as scale and offset, 0.05 and 0.5
    // take distances of -10 to 10 to 0 to 1, the span of a texture coordinate.
    ExpectVec(p1.vs[22], 0.05f, 0.5f, 0, 1, "attenuation");
    ExpectVec(p1.vs[23], 0, 0, 1, 0.05f, "direction, half inverse range");
    // Each register takes one matrix column and the row picks the component: m[0][1] lands in
    // 25.x, whereas an untransposed upload would put it in 24.y.
    EXPECT_FLOAT_EQ(p1.vs[25].x, 7.0f) << "projection transposed into 24-27";
    EXPECT_EQ(p1.stage[1], Tex("attenuation_volume"));
    EXPECT_EQ(p1.stage[2], Tex("default_spotlight"));
    EXPECT_EQ(p1.blend, TRUE);
    // This pass is added to what pass 0 drew. Fogging it towards the real fog colour would add
    // that colour a second time; black merely fades the added light out.
    EXPECT_EQ(p1.fog, 0xFF000000u) << "fog black";
}

// Five lights at three a batch: pass 0 draws twice, the second batch adding
// (blended, no ambient) two lights and one (0, 0, 0, 1) slot.
TEST_F(LightingShadersTest, PerPixelFiveLightsDrawTwoBatches) {
    StartLevel1();
    MakeMaterial(0x21, 0, 0);
    LightRecord sun = Directional(Vector3(0, -1, 0), Vector4(1, 1, 1, 1));
    LightRecord omni[4] = {Point(kLightOmni, Vector3(1, 0, 0), 2, Vector4(1, 0, 0, 1)),
                           Point(kLightOmni, Vector3(2, 0, 0), 4, Vector4(0, 1, 0, 1)),
                           Point(kLightOmni, Vector3(3, 0, 0), 8, Vector4(0, 0, 1, 1)),
                           Point(kLightOmni, Vector3(4, 0, 0), 16, Vector4(1, 1, 0, 1))};
    LightSet set;
    set.ambient.topColour = Vector4(0.5f, 0.5f, 0.5f, 1);
    set.directional[0] = &sun;
    set.directionalCount = 1;
    set.directionalWeights[0] = 1.0f;
    // Lights are taken in the order directional, then omni: the sun, omni 0 and omni 1 fill the
    // first batch, omni 2 and omni 3 the second.
    for (int i = 0; i < 4; ++i) set.omni[i] = &omni[i];
    set.omniCount = 4;
    DrawRecord r = Record(&set);
    EXPECT_EQ(Run<pcPerPixelDiffuseLightingShader>(r, {0}), 0u);
    ASSERT_EQ(draws_.size(), 2u);
    ExpectVec(draws_[0].vs[19], 0.5f, 0.5f, 0.5f, 1, "first batch: ambient");
    ExpectVec(draws_[0].ps[1], 1, 0, 0, 1, "omni 0 in slot 1");
    // Slot 1's second register is 21 + 2 x 1 + 1 = 24. Range 2 gives an inverse of 0.5 and a half
    // of 0.25.
    ExpectVec(draws_[0].vs[24], 0.25f, 0.5f, 0, 1, "omni 0's attenuation (range 2)");
    EXPECT_EQ(draws_[0].stage[2], Tex("attenuation_volume"));
    EXPECT_EQ(draws_[0].blend, FALSE);
    const DrawSeen& second = draws_[1];
    // The second batch is blended onto the first, so a repeated ambient would be counted twice.
    ExpectVec(second.vs[19], 0, 0, 0, 0, "second batch: no ambient");
    ExpectVec(second.ps[0], 0, 0, 1, 1, "omni 2");
    ExpectVec(second.ps[1], 1, 1, 0, 1, "omni 3");
    // Constants stay on the device between draws. If the unused slot were not overwritten, it
    // would still hold omni 1's green from the first batch and light the surface again.
    ExpectVec(second.ps[2], 0, 0, 0, 1, "empty slot");
    ExpectVec(second.vs[21], 3, 0, 0, 1, "omni 2's position");
    EXPECT_EQ(second.blend, TRUE);
}

// Baked vertices (the second colour) get black ambient in both diffuse
// shaders and leave static lights out of the per-pixel passes; a record
// without lights is drawn once with its ambient colours.
TEST_F(LightingShadersTest, BakedVerticesSkipStaticLights) {
    StartLevel1();
    // The sun and the spot are static and the lamp is not, so a baked item should keep the lamp
    // alone, in pass 0, and have nothing left for the spot pass.
    LightRecord bakedSun = Directional(Vector3(0, -1, 0), Vector4(1, 1, 1, 1), kLightStatic);
    LightRecord lamp = Point(kLightOmni, Vector3(1, 0, 0), 2, Vector4(1, 0, 0, 1));
    LightRecord bakedSpot = Point(kLightSpot, Vector3(0, 5, 0), 10, Vector4(0, 1, 0, 1), kLightStatic);
    LightSet set;
    set.ambient.topColour = Vector4(0.5f, 0.5f, 0.5f, 1);
    set.ambient.bottomColour = Vector4(0.25f, 0.25f, 0.25f, 1);
    set.directional[0] = &bakedSun;
    set.directionalCount = 1;
    set.directionalWeights[0] = 1.0f;
    set.omni[0] = &lamp;
    set.omniCount = 1;
    set.spot = &bakedSpot;
    set.spotCount = 1;
    struct Case {
        const char* what;
        uint32_t layout;
        size_t pass0Draws, pass1Draws;
        // The expected top ambient; the bottom one is half of it, as 0.25 is to 0.5 in the set,
        // and for baked vertices both are 0.
        float ambient;
    };
    // Not baked, the sun and the lamp share a single batch of pass 0 and the spot draws in pass 1.
    // Baked, pass 0 still draws for the lamp and pass 1 draws nothing.
    const Case cases[] = {{"baked", 0x102, 1, 0, 0.0f}, {"not baked", 0x002, 1, 1, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeMaterial(0x21, 0, 0, c.layout);
        DrawRecord r = Record(&set);
        Run<pcPerPixelDiffuseLightingShader>(r, {0, 1});
        ASSERT_EQ(perPass_.size(), 3u);
        EXPECT_EQ(perPass_[1] - perPass_[0], c.pass0Draws);
        EXPECT_EQ(perPass_[2] - perPass_[1], c.pass1Draws);
        ExpectVec(draws_[0].vs[19], c.ambient, c.ambient, c.ambient, 1, "top");
        // With the sun left out, the lamp moves up to slot 0 instead of leaving a gap. Not baked,
        // slot 0 would be the sun's.
        if (c.layout == 0x102) {
            ExpectVec(draws_[0].ps[0], 1, 0, 0, 1, "the lamp is the only light of the batch");
        }
        perPass_.clear();
        // The same record is used again; Run replaces its technique with the per-vertex shader's
        // choice.
        Run<pcPerVertexDiffuseLightingShader>(r, {0});
        ASSERT_EQ(draws_.size(), 1u);
        ExpectVec(draws_[0].vs[19], c.ambient, c.ambient, c.ambient, 1, "per-vertex top");
        ExpectVec(draws_[0].vs[20], c.ambient / 2, c.ambient / 2, c.ambient / 2, 1, "per-vertex bottom");
        // The next case asserts exactly three entries, so those of the per-vertex run must go.
        perPass_.clear();
    }
    MakeMaterial(0x21, 0, 0);
    DrawRecord dark = Record(nullptr);
    Run<pcPerPixelDiffuseLightingShader>(dark, {0});
    EXPECT_EQ(dark.technique, 2u);
    ASSERT_EQ(draws_.size(), 1u);
    // A draw without lights still needs its slot written, with the same (0, 0, 0, 1) that fills up
    // a short batch.
    ExpectVec(draws_[0].ps[0], 0, 0, 0, 1, "one empty slot");
}

// Per-vertex: the registers of a set with two omni lights and a spot, written
// once while the set stays; an unlit record draws at technique 0 untouched.
TEST_F(LightingShadersTest, PerVertexRegistersFollowTheLightSet) {
    StartLevel1();
    MakeMaterial(0x1, 0, 0);
    LightRecord sun = Directional(Vector3(0, -1, 0), Vector4(1, 0.5f, 0.25f, 1));
    LightRecord omni[2] = {Point(kLightOmni, Vector3(1, 0, 0), 2, Vector4(1, 0, 0, 1)),
                           Point(kLightOmni, Vector3(2, 0, 0), 4, Vector4(0, 1, 0, 1))};
    LightRecord spot = Point(kLightSpot, Vector3(5, 6, 7), 10, Vector4(0, 0, 1, 1));
    spot.direction_ = Vector3(0, -1, 0);
    spot.cosOuter_ = 0.5f;
    spot.cosInner_ = 0.75f;
    spot.falloff_ = 2.0f;
    spot.transform_.m[3][0] = 9.0f;   // column 0: register 35.w
    LightSet set;
    set.ambient.topColour = Vector4(0.1f, 0.2f, 0.3f, 1);
    set.directional[0] = &sun;
    set.directionalCount = 1;
    set.directionalWeights[0] = 0.75f;
    set.omni[0] = &omni[0];
    set.omni[1] = &omni[1];
    set.omniCount = 2;
    set.spot = &spot;
    set.spotCount = 1;
    DrawRecord r = Record(&set);
    EXPECT_EQ(Run<pcPerVertexDiffuseLightingShader>(r, {0}), 4u);
    ASSERT_EQ(draws_.size(), 1u);
    const DrawSeen& d = draws_[0];
    ExpectVec(d.vs[19], 0.1f, 0.2f, 0.3f, 1, "top");
    // Unlike the per-pixel shader, which multiplies the weight into the colour, this one sends the
    // colour unscaled and the weight in w.
    ExpectVec(d.vs[21], 1, 0.5f, 0.25f, 0.75f, "sun and its weight");
    ExpectVec(d.vs[22], 0, -1, 0, 0, "sun direction");
    // The unused second directional slot is written as zeros, so no light of an earlier set can
    // linger in it.
    ExpectVec(d.vs[23], 0, 0, 0, 0, "no second directional light");
    ExpectVec(d.vs[24], 0, 0, 0, 1, "");
    ExpectVec(d.vs[25], 1, 0, 0, 1, "omni 0");
    ExpectVec(d.vs[26], 1, 0, 0, 0.25f, "omni 0 position, inverse range squared");
    // Range 4 tells the inverse square (1/16) from half the inverse range (1/8); at omni 0's range
    // of 2 both are 0.25.
    ExpectVec(d.vs[28], 2, 0, 0, 1.0f / 16, "omni 1");
    ExpectVec(d.vs[29], 0, 0, 1, 1, "spot colour");
    ExpectVec(d.vs[30], 5, 6, 7, 0.01f, "spot position");
    ExpectVec(d.vs[31], 0, -1, 0, 0, "one-sided");
    // Outer and inner cosine, then 1 / (0.75 - 0.5) = 4, the scale that takes the cosines between
    // them to 0 to 1, then the falloff.
    ExpectVec(d.vs[32], 0.5f, 0.75f, 4.0f, 2.0f, "cone");
    EXPECT_FLOAT_EQ(d.vs[35].w, 9.0f);
    ExpectVec(d.ps[2], 1, 0.5f, 0.25f, 1, "pixel c2: the sun's colour");

    // The same set again uploads no light register.
    BeginScene();
    const ShaderPathTables& t = pcPerVertexDiffuseLightingShader::Tables();
    // drawPass is called without beginPass, so the log from here on holds this draw's calls alone.
    // The record still carries technique 4 from the run above.
    const size_t from = Device()->CallLines().size();
    t.drawPass[1](GetBuiltinShader(2), &r, 0);
    // Stricter than the light registers alone: any vertex constant upload in this draw fails the
    // check.
    for (const std::string& l : LinesSince(from)) EXPECT_EQ(l.rfind("SetVertexShaderConstantF", 0), std::string::npos) << l;
    // The set still has its lights; the record flag 0x10 alone brings the technique from 4 down to
    // 0.
    DrawRecord unlit = Record(&set, 0x10);
    EXPECT_EQ(t.chooseTechnique[1](GetBuiltinShader(2), &unlit), 0u);
    EndScene();
}

// Specular: the technique from the material's flags and maps, the light set's
// specular count and the per-pixel option; batch sizes; the bands of a power.
TEST_F(LightingShadersTest, SpecularTechniquesBatchesAndBands) {
    StartLevel1();
    // Only the count is filled in, as this test chooses techniques and never draws, so no light
    // pointers are needed.
    LightSet lit;
    lit.specularCount = 2;
    LightSet none;
    struct Case {
        const char* what;
        uint32_t material, bump, map;
        const LightSet* set;
        uint8_t perPixel;
        uint32_t technique;
    };
    const uint32_t bump = HashName("tst_bump"), map = HashName("tst_specmap");
    // Lights count only with material flag 0x80 and the map only with 0x100: the same two lights
    // give technique 2 under 0x81 but 3 under 0x01. With the per-pixel option off, the bump map is
    // ignored and the last row gets the same 1 as the row without a bump map.
    const Case cases[] = {
        {"map flag, no map, no lights", 0x101, 0, 0, &none, 1, 3},
        {"two specular lights", 0x81, 0, 0, &lit, 1, 2},
        {"two lights and the map", 0x181, 0, map, &lit, 1, 1},
        {"lights without the light flag", 0x01, 0, 0, &lit, 1, 3},
        {"bump, lights and map", 0x181, bump, map, &lit, 1, 6},
        {"bump, lights", 0x81, bump, 0, &lit, 1, 4},
        {"bump, map", 0x101, bump, map, &none, 1, 5},
        {"bump, second set, map", 0x10000101, bump, map, &none, 1, 8},
        {"bump without the per-pixel option", 0x181, bump, map, &lit, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied, changed and written back, so the other settings keep their values. This has to
        // come before chooseTechnique, whose result depends on the option.
        VideoSettings v = GetVideoSettings();
        v.perPixelLighting = c.perPixel;
        SetVideoSettings(v);
        MakeMaterial(c.material, c.bump, c.map);
        DrawRecord r = Record(c.set);
        EXPECT_EQ(pcSpecularLightingShader::Tables().chooseTechnique[1](GetBuiltinShader(4), &r), c.technique);
    }
    // Indexed by technique. Techniques 5 and 8, chosen above for a map without lights, have a
    // batch size of 0.
    const uint32_t batches[10] = {0, 3, 2, 1, 1, 0, 1, 1, 0, 1};
    for (uint32_t t = 0; t < 10; ++t) EXPECT_EQ(pcSpecularLightingShader::BatchSize(t), batches[t]) << t;

    struct Band {
        float power, w[4];
    };
    // Power 100 (t = 1) is not exactly the last band: the bands' edges differ in their last digit.
    const Band bands[] = {{10, {1, 0, 0, 0}}, {55, {0, 0.5f, 0.5f, 0}}, {100, {0, 0, -0.00003f, 1.00003f}}};
    // Powers from 10 to 100 are spread over four bands, three steps apart. Power 55 is at t = 45 /
    // 90 = 0.5, so 1.5 steps along: halfway between bands 1 and 2, hence 0.5 each.
    for (const Band& b : bands) {
        float w[4];
        pcSpecularLightingShader::BandWeights(b.power, w);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(w[i], b.w[i], 1e-4f) << b.power << " band " << i;
    }
    float w[4];
    pcSpecularLightingShader::BandWeights(100, w);
    // The tolerance of 1e-4 above would also accept exactly 1, so the slight overshoot at power
    // 100 is checked separately.
    EXPECT_GT(w[3], 1.0f);
}

// Specular draws: the map flag alone draws once with the single slot
// (0, 0, 0, 1); specular lights fill the slots and register 42's power.
TEST_F(LightingShadersTest, SpecularDrawsFillTheSlots) {
    StartLevel1();
    MakeMaterial(0x101, 0, 0, 0x222, 49.0f);
    LightSet none;
    DrawRecord r = Record(&none);
    EXPECT_EQ(Run<pcSpecularLightingShader>(r, {0}), 3u);
    ASSERT_EQ(draws_.size(), 1u);
    // The default specular colour 0xFF804020 as fractions of 255: 0x80 is 128 / 255 = 0.50196, and
    // so on. It occupies pixel register 0, so the slots start at register 1.
    ExpectVec(draws_[0].ps[0], 0.5019608f, 0.2509804f, 0.1254902f, 0, "specular colour x brightness 1");
    ExpectVec(draws_[0].ps[1], 0, 0, 0, 1, "the single slot");
    ExpectVec(draws_[0].vs[42], 0, 0, 0, 2.1f, "sqrt(49) x 0.3");
    EXPECT_EQ(draws_[0].stage[0], Tex("tst_base"));

    LightRecord sun = Directional(Vector3(0, -1, 0), Vector4(1, 1, 1, 1), kLightSpecular);
    LightRecord lamp = Point(kLightOmni, Vector3(1, 2, 3), 2, Vector4(1, 0, 0, 1), kLightSpecular);
    LightSet lit;
    lit.directional[0] = &sun;
    lit.directionalCount = 1;
    lit.directionalWeights[0] = 0.5f;
    lit.omni[0] = &lamp;
    lit.omniCount = 1;
    // Set by hand to match the two lights flagged kLightSpecular; the choice of technique reads
    // this count.
    lit.specularCount = 2;
    MakeMaterial(0x181, 0, HashName("tst_specmap"));
    DrawRecord withMap = Record(&lit);
    EXPECT_EQ(Run<pcSpecularLightingShader>(withMap, {0}), 1u);
    // Technique 1 has a batch size of 3, so the sun, the lamp and the map fit into a single draw.
    ASSERT_EQ(draws_.size(), 1u) << "three slots: two lights and the map";
    const DrawSeen& d = draws_[0];
    // The weight of 0.5 is multiplied into the colour and its alpha, as in the per-pixel diffuse
    // shader.
    ExpectVec(d.ps[1], 0.5f, 0.5f, 0.5f, 0.5f, "sun x weight");
    ExpectVec(d.ps[2], 1, 0, 0, 1, "lamp");
    ExpectVec(d.ps[3], 1, 1, 1, 1, "the map");
    // The map sits in the third slot and z, the third component, is set for it. The power part
    // comes from MakeMaterial's default of 32.
    ExpectVec(d.vs[42], 0, 0, 1, std::sqrt(32.0f) * 0.3f, "the map's component");
    // The direction is negated here, to point towards the light, while the diffuse shaders upload
    // it as it is.
    ExpectVec(d.vs[43], 0, 1, 0, 0, "minus the sun's direction");
    ExpectVec(d.vs[44], 1, 2, 3, 0.25f, "lamp position");
    EXPECT_EQ(d.stage[3], Tex("tst_specmap"));
}

}  // namespace
