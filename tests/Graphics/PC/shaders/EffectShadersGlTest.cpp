// The decal and shield shaders drawn by the renderer on the GL device at
// 128 x 128 (the CTest case gives them an X server of their own): colours at
// chosen pixels against Direct3D 9's stage and blending formulas.
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcDecalShader.h"
#include "Graphics/PC/shaders/pcShieldShader.h"
#include "base/NameHash.h"
#include "platform/d3d9/gl/D3D9Gl.h"
#include "platform/win32/Win32.h"
#include "support/FrontBuffer.h"
#include "support/GlTestDevice.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT kSize = 128;

struct Probe {
    int x, y;
    uint32_t expected;   // red, green, blue compared
};

// Pre-transformed, a colour and one coordinate set (layout 0x283).
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

class GlEffectShaders : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP() << "windows have no OpenGL here";
        ASSERT_TRUE(OpenGlTestDevice("GlEffectShaders", kSize, kSize, &window_));
        started_ = true;
    }
    void TearDown() override {
        for (pcRedPrimitive* p : primitives_) p->Release();
        for (pcRedShader* s : shaders_) ReleaseShaderInstance(s);
        CloseGlTestDevice(window_, started_);
    }

    // A 1 x 1 managed texture of the ARGB colour.
    void Texture(const char* name, uint32_t argb) { ASSERT_NE(CreateSolidTexture(name, argb), nullptr); }

    template <class Shader>
    Shader* Make(const char* type, uint32_t format, std::vector<uint32_t> textures, uint32_t flags = 0) {
        pcRedShader* s = CreateShaderInstance(HashName(type), format, textures.data(), uint32_t(textures.size()), flags,
                                              nullptr, nullptr, 32.0f);
        EXPECT_NE(s, nullptr);
        shaders_.push_back(s);
        return static_cast<Shader*>(s);
    }

    // A screen band x0..x1 over the full height in one vertex colour.
    pcRedPrimitive* Band(float x0, float x1, D3DCOLOR colour) {
        const ScreenVertex v[4] = {{x0, 0, 0, 1, colour, 0, 0}, {x1, 0, 0, 1, colour, 1, 0},
                                   {x0, float(kSize), 0, 1, colour, 0, 1}, {x1, float(kSize), 0, 1, colour, 1, 1}};
        pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 0x283, sizeof(ScreenVertex), 4, 0, false);
        EXPECT_NE(p, nullptr);
        if (p == nullptr) return nullptr;
        std::memcpy(p->LockVertices(), v, sizeof(v));
        p->UnlockVertices();
        primitives_.push_back(p);
        return p;
    }

    std::vector<uint32_t> Frame(D3DCOLOR clear, const std::function<void()>& draw) {
        return DrawAndReadFrame(kSize, clear, draw);
    }

    void Check(const char* name, const std::vector<uint32_t>& pixels, const std::vector<Probe>& probes) {
        for (const Probe& p : probes) {
            const uint32_t got = pixels[size_t(p.y) * kSize + p.x] | 0xFF000000u;
            EXPECT_TRUE(testsupport::NearColour(got, p.expected | 0xFF000000u))
                << name << " at (" << p.x << ", " << p.y << "): got " << testsupport::HexColour(got) << ", expected "
                << testsupport::HexColour(p.expected);
        }
    }

    HWND window_ = nullptr;
    bool started_ = false;
    std::vector<pcRedShader*> shaders_;
    std::vector<pcRedPrimitive*> primitives_;
};

// Destination x source x 2 per channel, clamped: Direct3D's
// (DESTCOLOR, SRCCOLOR) blend.
uint32_t TwiceTimes(uint32_t src, uint32_t dst) {
    uint32_t out = 0;
    for (int s = 0; s < 24; s += 8) {
        const float v = 2.0f * float((src >> s) & 0xFF) * float((dst >> s) & 0xFF) / 255.0f;
        out |= uint32_t(std::min(v + 0.5f, 255.0f)) << s;
    }
    return out;
}

// The decal's 2x blend: mid grey leaves the scene as it is, white doubles
// it, and a vertex alpha of 0 fades any texel back to mid grey.
TEST_F(GlEffectShaders, DecalTwiceBlendKeepsTheSceneUnderMidGrey) {
    const uint32_t scene = 0xFF4080C0;
    Texture("decal_grey", 0xFF808080);
    Texture("decal_white", 0xFFFFFFFF);
    auto* grey = Make<pcDecalShader>("Decal", 0x283, {HashName("decal_grey")});
    auto* white = Make<pcDecalShader>("Decal", 0x283, {HashName("decal_white")});
    pcRedPrimitive* a = Band(0, 40, 0xFFFFFFFF);
    pcRedPrimitive* b = Band(44, 84, 0xFFFFFFFF);
    pcRedPrimitive* c = Band(88, 128, 0x00FFFFFF);
    const auto pixels = Frame(scene, [&] {
        SubmitPrimitive(a, grey, GetIdentityMatrix(), 0xFFFFFFFF, 0, nullptr, 0, nullptr);
        SubmitPrimitive(b, white, GetIdentityMatrix(), 0xFFFFFFFF, 0, nullptr, 0, nullptr);
        SubmitPrimitive(c, white, GetIdentityMatrix(), 0xFFFFFFFF, 0, nullptr, 0, nullptr);
        FlushDrawQueues();
    });
    Check("decal", pixels,
          {{20, 64, TwiceTimes(0x808080, scene)}, {20, 64, scene}, {64, 64, TwiceTimes(0xFFFFFF, scene)},
           {64, 64, 0x80FFFF}, {108, 64, scene}, {42, 64, scene}});
}

// Position, a colour and one coordinate set (layout 0x282), in pixels.
struct ColourVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};

// Both level-0 shield techniques without a sun (lit colour black, lit alpha
// the vertex alpha) and an empty fade range (the ramp's u = 1), added onto
// the scene by their alpha. Technique 0: the vertex alpha x the factor, alpha
// ADDSMOOTH(ramp, factor) = r + f - r f; technique 1: the texture x 0x60,
// alpha the texture's x the ramp's.
TEST_F(GlEffectShaders, ShieldLevelZeroTechniquesAddByDirect3DsFormulas) {
    const uint32_t scene = 0xFF202020;
    Texture("linear_ramp", 0xC0FFFFFF);
    Texture("shield_tex", 0xFF8040FF);
    const uint32_t white = 0xFFFFFFFF, specular = 0xFF000000;
    const uint32_t tex = HashName("shield_tex");
    pcRedShader* plain = CreateShaderInstance(HashName("Shield"), 0x82, &tex, 1, 0, &white, &specular, 32.0f);
    pcRedShader* textured = CreateShaderInstance(HashName("Shield"), 0x282, &tex, 1, 0, &white, &specular, 32.0f);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(textured, nullptr);
    shaders_.push_back(plain);
    shaders_.push_back(textured);
    static_cast<pcShieldShader*>(plain)->animation_[2] = 0.5f;
    const auto band = [&](uint32_t layout, float x0, float x1, D3DCOLOR colour) {
        const ColourVertex v[4] = {{x0, float(kSize), 0, colour, 0, 0}, {x1, float(kSize), 0, colour, 1, 0},
                                   {x0, 0, 0, colour, 0, 1}, {x1, 0, 0, colour, 1, 1}};
        const uint32_t stride = layout == 0x82 ? 16 : 24;
        pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, layout, stride, 4, 0, false);
        EXPECT_NE(p, nullptr);
        uint8_t* out = static_cast<uint8_t*>(p->LockVertices());
        for (int i = 0; i < 4; ++i) std::memcpy(out + i * stride, &v[i], stride);
        p->UnlockVertices();
        primitives_.push_back(p);
        return p;
    };
    pcRedPrimitive* a = band(0x82, 0, 56, 0xC0FFFFFF);
    pcRedPrimitive* b = band(0x282, 72, 128, 0xFFFFFFFF);
    const auto pixels = Frame(scene, [&] {
        SetPixelSpace(kSize, kSize);
        SubmitPrimitive(a, plain, GetIdentityMatrix(), 0xFF8040C0, 0, nullptr, 0, nullptr);
        SubmitPrimitive(b, textured, GetIdentityMatrix(), 0xFFFFFFFF, 0, nullptr, 0, nullptr);
        FlushDrawQueues();
    });
    const auto add = [](uint32_t dst, const float rgb[3], float alpha) {
        uint32_t out = 0;
        for (int i = 0; i < 3; ++i) {
            const int shift = 16 - 8 * i;
            const float v = float((dst >> shift) & 0xFF) + rgb[i] * alpha;
            out |= uint32_t(std::min(v + 0.5f, 255.0f)) << shift;
        }
        return out;
    };
    // Technique 0: factor (127; 64, 32, 96), vertex alpha 192, ramp alpha 192.
    const float va = 192.0f / 255, r = 192.0f / 255, f = 127.0f / 255;
    const float rgb0[3] = {va * 64, va * 32, va * 96};
    // Technique 1: texture (128, 64, 255) x 0x60, alpha 1 x the ramp's.
    const float rgb1[3] = {128.0f * 96 / 255, 64.0f * 96 / 255, 255.0f * 96 / 255};
    Check("shield", pixels,
          {{28, 64, add(scene, rgb0, r + f - r * f)}, {100, 64, add(scene, rgb1, r)}, {64, 64, scene}});
}

}  // namespace
