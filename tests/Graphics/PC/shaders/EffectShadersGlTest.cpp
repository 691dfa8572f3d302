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
    void Texture(const char* name, uint32_t argb) {
        auto* t = new RedTexture;   // the texture table owns it until DestroyAllTextures
        ASSERT_TRUE(t->Create(1, 1, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName(name)));
        IDirect3DTexture9* texture = static_cast<IDirect3DTexture9*>(t->texture);
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), S_OK);
        std::memcpy(lr.pBits, &argb, 4);
        texture->UnlockRect(0);
    }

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
        SetClearColor(clear);
        BeginFrame();
        BeginScene();
        draw();
        EndScene();
        EndFrame();
        std::vector<uint32_t> pixels = ReadFrontBuffer(GetD3DDevice(), kSize, kSize);
        EXPECT_EQ(pixels.size(), size_t(kSize) * kSize);
        pixels.resize(size_t(kSize) * kSize);
        return pixels;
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

}  // namespace
