// The water and ocean shaders' fixed-function paths drawn by the renderer on
// the GL device at 128 x 128 (the CTest case gives them an X server of their
// own): a lit quad of each technique, colours at its centre against Direct3D
// 9's lighting, stage and blending formulas.
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/pcOceanShader.h"
#include "Graphics/PC/shaders/pcWaterShader.h"
#include "base/NameHash.h"
#include "support/FrontBuffer.h"
#include "support/GlTestDevice.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr UINT kSize = 128;

// A colour as four channels 0..1: red, green, blue, alpha.
struct Rgba {
    float r, g, b, a;
};

Rgba Channels(uint32_t argb) {
    return {float((argb >> 16) & 0xFF) / 255, float((argb >> 8) & 0xFF) / 255, float(argb & 0xFF) / 255,
            float(argb >> 24) / 255};
}

// A channel as the byte Direct3D keeps of it.
float AsByte(float v) { return float(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) / 255.0f; }

uint32_t Word(const Rgba& c) {
    const auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

class GlWaterShaders : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP() << "windows have no OpenGL here";
        ASSERT_TRUE(OpenGlTestDevice("GlWaterShaders", kSize, kSize, &window_));
        started_ = true;
        video_ = GetVideoSettings();
    }
    void TearDown() override {
        if (started_) {
            SetInScenePass(false);
            SetVideoSettings(video_);
            SetCurrentLightSet(nullptr);
        }
        for (pcRedPrimitive* p : primitives_) p->Release();
        for (pcRedShader* s : shaders_) ReleaseShaderInstance(s);
        CloseGlTestDevice(window_, started_);
    }

    RedTexture* Texture(const char* name, uint32_t argb) {
        RedTexture* t = CreateSolidTexture(name, argb);
        EXPECT_NE(t, nullptr);
        return t;
    }

    template <class Shader>
    Shader* Make(uint32_t layout) {
        pcRedShader* s = CreateShaderInstance(HashName(Shader::kTypeName), layout, nullptr, 0, 0, nullptr, nullptr, 32.0f);
        EXPECT_NE(s, nullptr);
        shaders_.push_back(s);
        return static_cast<Shader*>(s);
    }

    // The whole window as one quad facing +z (normal (0, 0, 1)) in pixel space;
    // the vertex colour where the layout has one.
    pcRedPrimitive* Quad(uint32_t layout, uint32_t colour = 0xFFFFFFFFu) {
        const uint32_t stride = VertexStride(layout);
        pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, layout, stride, 4, 0, false);
        EXPECT_NE(p, nullptr);
        if (p == nullptr) return nullptr;
        auto* out = static_cast<uint8_t*>(p->LockVertices());
        const float corners[4][2] = {{0, 0}, {float(kSize), 0}, {0, float(kSize)}, {float(kSize), float(kSize)}};
        for (int i = 0; i < 4; ++i) {
            uint8_t* v = out + size_t(i) * stride;
            const float position[3] = {corners[i][0], corners[i][1], 0.0f}, normal[3] = {0, 0, 1};
            const float uv[2] = {corners[i][0] / kSize, corners[i][1] / kSize};
            std::memcpy(v, position, 12);
            std::memcpy(v + 12, normal, 12);
            uint32_t at = 24;
            if ((layout & 0x80) != 0) {
                std::memcpy(v + at, &colour, 4);
                at += 4;
            }
            std::memcpy(v + at, uv, 8);
        }
        p->UnlockVertices();
        primitives_.push_back(p);
        return p;
    }

    // The sun shining straight onto the quad (N.L = 1) and an ambient colour;
    // without a diffuse, the ambient alone. The current light set of each frame
    // (flushing the queues makes the black fixed set current).
    void Lights(float ambient, float diffuse, float specular) {
        sun_.type_ = kLightDirectional;
        sun_.fixedFunction_.Type = D3DLIGHT_DIRECTIONAL;
        sun_.fixedFunction_.Diffuse = {diffuse, diffuse, diffuse, 1.0f};
        sun_.fixedFunction_.Specular = {specular, specular, specular, 1.0f};
        sun_.fixedFunction_.Direction = {0.0f, 0.0f, -1.0f};
        lights_ = LightSet{};
        lights_.ambient.colour = Vector4(ambient, ambient, ambient, 1.0f);
        if (diffuse > 0.0f) {
            lights_.directional[0] = &sun_;
            lights_.directionalWeights[0] = 1.0f;
        }
    }

    uint32_t Centre(D3DCOLOR clear, const std::function<void()>& draw) {
        SetClearColor(clear);
        BeginFrame();
        BeginScene();
        SetPixelSpace(kSize, kSize);
        SetCurrentLightSet(&lights_);
        draw();
        FlushDrawQueues();
        EndScene();
        EndFrame();
        const std::vector<uint32_t> pixels = ReadFrontBuffer(GetD3DDevice(), kSize, kSize);
        EXPECT_EQ(pixels.size(), size_t(kSize) * kSize);
        return pixels.size() == size_t(kSize) * kSize ? pixels[size_t(kSize / 2) * kSize + kSize / 2] | 0xFF000000u : 0;
    }

    void Expect(const char* what, uint32_t got, uint32_t expected) {
        EXPECT_TRUE(testsupport::NearColour(got, expected)) << what << ": got " << testsupport::HexColour(got)
                                                            << ", expected " << testsupport::HexColour(expected);
    }

    static void SetWaterDetail(uint32_t detail) {
        VideoSettings v = GetVideoSettings();
        v.waterDetail = detail;
        SetVideoSettings(v);
    }

    HWND window_ = nullptr;
    bool started_ = false;
    VideoSettings video_{};
    LightRecord sun_;
    LightSet lights_{};
    std::vector<pcRedShader*> shaders_;
    std::vector<pcRedPrimitive*> primitives_;
};

// The lit water colour of level 0: the material is the first water colour
// (times the draw colour, white here), lit by the ambient and the sun at N.L = 1.
Rgba LitWater(const Rgba& first, float ambient, float diffuse) {
    const float light = AsByte(ambient) + diffuse;
    return {std::min(first.r * light, 1.0f), std::min(first.g * light, 1.0f), std::min(first.b * light, 1.0f), first.a};
}

// Technique 1 (scene pass, no glint): the base map times the lit colour, its
// alpha times the far fade ("linear_ramp", opaque here), blended over the scene.
// Technique 2 at water detail 2 adds two passes: the animated frames' alpha
// (BLENDFACTORALPHA of the two by the frame blend) into the destination alpha,
// then the sun's specular, doubled as Direct3D adds it once more after the
// stages, added through that alpha.
TEST_F(GlWaterShaders, LevelZeroTechniquesOneAndTwoByDirect3DsFormulas) {
    const uint32_t clear = 0xFF204060;
    Texture("linear_ramp", 0xFFFFFFFF);
    RedTexture* base = Texture("tst_water_base", 0xFFC08040);
    RedTexture* frameA = Texture("tst_water_frame_a", 0x40FFFFFF);
    RedTexture* frameB = Texture("tst_water_frame_b", 0xC0FFFFFF);
    const Vector4 first(0.5f, 0.75f, 1.0f, 0.5f);
    const float ambient = 0.25f, diffuse = 0.5f, specular = 0.25f, frameBlend = 0.25f;
    Lights(ambient, diffuse, specular);
    pcWaterShader::SetColours(first, first);
    pcWaterShader::S().material.Power = 0.0f;   // the highlight's full strength wherever the sun reaches
    auto* water = Make<pcWaterShader>(0x222);
    water->SetBasePair(base, nullptr, base, nullptr, 0.5f);
    water->SetAnimatedPair(frameA, nullptr, frameB, nullptr, frameBlend);
    pcRedPrimitive* quad = Quad(0x222);
    SetInScenePass(true);

    // The material: the first colour as bytes.
    const Rgba material{AsByte(first.x), AsByte(first.y), AsByte(first.z), AsByte(first.w)};
    const Rgba lit = LitWater(material, ambient, diffuse);
    const Rgba texel = Channels(0xFFC08040), scene = Channels(clear);
    const float alpha = texel.a * lit.a;
    const Rgba blended{texel.r * lit.r * alpha + scene.r * (1 - alpha), texel.g * lit.g * alpha + scene.g * (1 - alpha),
                       texel.b * lit.b * alpha + scene.b * (1 - alpha), 1};

    pcWaterShader::SetOption(false);
    SetWaterDetail(2);
    DrawRecord r;
    ASSERT_EQ(pcWaterShader::Tables().chooseTechnique[0](water, &r), 1u);
    Expect("technique 1", Centre(clear, [&] { SubmitPrimitive(quad, water, GetIdentityMatrix(), 0xFFFFFFFF, 0, nullptr, 0, nullptr); }),
           Word(blended));

    pcWaterShader::SetOption(true);
    ASSERT_EQ(pcWaterShader::Tables().chooseTechnique[0](water, &r), 2u);
    const float f = AsByte(frameBlend);
    const float destAlpha = Channels(0xC0FFFFFF).a * f + Channels(0x40FFFFFF).a * (1 - f);
    const float glint = 2.0f * specular * destAlpha;
    const Rgba withGlint{blended.r + glint, blended.g + glint, blended.b + glint, 1};
    Expect("technique 2", Centre(clear, [&] { SubmitPrimitive(quad, water, GetIdentityMatrix(), 0xFFFFFFFF, 0, nullptr, 0, nullptr); }),
           Word(withGlint));
}

// Ocean level 0 outside the scene pass: the vertex colour lit by a white
// ambient, its alpha times map B's; then MODULATECOLOR_ADDALPHA with
// map A: colour x map A + that alpha; no blending.
TEST_F(GlWaterShaders, OceanLevelZeroAddsTheAlphaToTheModulatedColour) {
    const uint32_t vertex = 0x60405080, mapB = 0x80FFFFFF, mapA = 0xFF80C0FF;
    auto* ocean = Make<pcOceanShader>(0x2A2);
    ocean->mapB_ = Texture("tst_ocean_b", mapB);
    ocean->mapA_ = Texture("tst_ocean_a", mapA);
    pcRedPrimitive* quad = Quad(0x2A2, vertex);
    Lights(1.0f, 0.0f, 0.0f);
    DrawRecord r;
    ASSERT_EQ(pcOceanShader::Tables().chooseTechnique[0](ocean, &r), 0u);
    const Rgba v = Channels(vertex), b = Channels(mapB), a = Channels(mapA);
    const float added = v.a * b.a;
    const Rgba expected{v.r * a.r + added, v.g * a.g + added, v.b * a.b + added, 1};
    Expect("ocean", Centre(0xFF000000, [&] { SubmitPrimitive(quad, ocean, GetIdentityMatrix(), 0xFFFFFFFF, 0, nullptr, 0, nullptr); }),
           Word(expected));
}

}  // namespace
