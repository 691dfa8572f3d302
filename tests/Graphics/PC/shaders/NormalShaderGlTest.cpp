// The normal shader's fixed-function techniques drawn by the renderer on the
// GL device at 128 x 128 (the CTest case gives it an X server of its own):
// one lit, textured quad each through techniques 1 (opaque), 2 (alpha
// tested), 3 (translucent) and 4 (shadow receiving), probed at chosen
// pixels and compared whole against tests/Graphics/PC/golden/normal_techniques.png.
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/ShadowReception.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcNormalShader.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "base/NameHash.h"
#include "support/FrontBuffer.h"
#include "support/GlTestDevice.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr UINT kSize = 128;

struct Vertex {   // layout 0x222: position, normal, one coordinate set
    float x, y, z, nx, ny, nz, u, v;
};

class GlNormalShader : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP() << "windows have no OpenGL here";
        ASSERT_TRUE(OpenGlTestDevice("GlNormalShader", kSize, kSize, &window_));
        started_ = true;
    }
    void TearDown() override {
        SetShadowReception(ShadowReception{});
        SetInScenePass(false);
        for (pcRedPrimitive* p : primitives_) p->Release();
        for (pcRedShader* s : shaders_) ReleaseShaderInstance(s);
        CloseGlTestDevice(window_, started_);
    }

    RedTexture* Texture(const char* name, UINT w, UINT h, const std::vector<uint8_t>& bgra) {
        auto* t = new RedTexture;   // the texture table owns it until DestroyAllTextures
        EXPECT_TRUE(t->Create(w, h, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName(name)));
        auto* texture = static_cast<IDirect3DTexture9*>(t->texture);
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(texture->LockRect(0, &lr, nullptr, 0), S_OK);
        for (UINT y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch, &bgra[size_t(y) * w * 4], w * 4);
        texture->UnlockRect(0);
        return t;
    }

    pcRedShader* Make(uint32_t materialFlags, const char* texture) {
        const uint32_t textures[1] = {HashName(texture)};
        pcRedShader* s = CreateShaderInstance(HashName("Normal"), 0x222, textures, 1, materialFlags, nullptr, nullptr,
                                              32.0f);
        EXPECT_NE(s, nullptr);
        shaders_.push_back(s);
        return s;
    }

    // A 48 x 48 quad facing the viewer, its top-left corner at pixel (x, y).
    pcRedPrimitive* Quad(float x, float y) {
        const float x0 = x, x1 = x + 48, y1 = float(kSize) - y, y0 = y1 - 48;
        // The renderer's view mirrors z: this order faces the viewer under its back-face culling.
        const std::vector<Vertex> v = {{x0, y1, 0, 0, 0, 1, 0, 0},
                                       {x0, y0, 0, 0, 0, 1, 0, 1},
                                       {x1, y1, 0, 0, 0, 1, 1, 0},
                                       {x1, y0, 0, 0, 0, 1, 1, 1}};
        pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 0x222, sizeof(Vertex), 4, 0, false);
        EXPECT_NE(p, nullptr);
        std::memcpy(p->LockVertices(), v.data(), v.size() * sizeof(Vertex));
        p->UnlockVertices();
        primitives_.push_back(p);
        return p;
    }

    HWND window_ = nullptr;
    bool started_ = false;
    std::vector<pcRedShader*> shaders_;
    std::vector<pcRedPrimitive*> primitives_;
};

// 8 x 8 texels in four 4 x 4 blocks (BGRA words): filtering leaves each block's middle alone.
std::vector<uint8_t> Blocks(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight) {
    std::vector<uint8_t> out;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t c = y < 4 ? (x < 4 ? topLeft : topRight) : (x < 4 ? bottomLeft : bottomRight);
            out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
        }
    return out;
}

TEST_F(GlNormalShader, LevelZeroTechniquesOneToFour) {
    ASSERT_EQ(GetShaderSupport(), 0u);
    // Red, green / blue, white; the cut-out copy has its green block transparent.
    Texture("tst_quads", 8, 8, Blocks(0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF));
    Texture("tst_cutout", 8, 8, Blocks(0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0xFFFFFFFF));
    Texture("tst_shadow", 1, 1, {128, 128, 128, 255});
    std::vector<uint8_t> ramp;
    for (int i = 0; i < 64; ++i) ramp.insert(ramp.end(), {255, 255, 255, uint8_t(255 - i * 255 / 63)});
    Texture("linear_ramp", 64, 1, ramp);

    RedDirectionalLight sun(Vector3(0, -1, 0), Vector4());
    sun.SetColor(Vector4(0.5f, 0.5f, 0.5f, 1));
    sun.SetDirection(Vector3(0, 0, -1));
    LightSet lights;
    lights.ambient.colour = Vector4(0.25f, 0.25f, 0.25f, 1);
    lights.directional[0] = &sun;
    lights.directionalWeights[0] = 1.0f;
    lights.directionalCount = 1;

    pcRedShader* opaque = Make(0x1, "tst_quads");
    pcRedShader* cutout = Make(0x3, "tst_cutout");
    pcRedShader* faded = Make(0x1, "tst_quads");
    pcRedShader* shadowed = Make(0x1, "tst_quads");
    pcRedPrimitive* a = Quad(8, 8);
    pcRedPrimitive* b = Quad(72, 8);
    pcRedPrimitive* c = Quad(8, 72);
    pcRedPrimitive* d = Quad(72, 72);
    const uint32_t grey = 0xFF404040;

    SetClearColor(grey);
    BeginFrame();
    BeginScene();
    SetInScenePass(true);
    SetPixelSpace(kSize, kSize);
    SetCurrentLightSet(&lights);
    const Matrix4 world = Matrix4::Identity();
    SubmitPrimitive(a, opaque, &world, 0xFFFFFFFF, kDrawNow, nullptr, 0, nullptr);
    SubmitPrimitive(b, cutout, &world, 0xFFFFFFFF, kDrawNow, nullptr, 0, nullptr);
    SubmitPrimitive(c, faded, &world, 0x80FFFFFF, kDrawNow, nullptr, 0, nullptr);
    ShadowReception reception;
    reception.enabled = true;
    reception.texture = RedTexture::Find(HashName("tst_shadow"));
    reception.projector[0] = Vector4(0, 0, 0, 0.5f);
    reception.projector[1] = Vector4(0, 0, 0, 0.5f);
    reception.projector[2] = Vector4(0, 0, 0, 1.0f);
    SetShadowReception(reception);
    SubmitPrimitive(d, shadowed, &world, 0xFFFFFFFF, kDrawNow, nullptr, 0, nullptr);
    FlushDrawQueues();
    SetInScenePass(false);
    EndScene();
    EndFrame();
    std::vector<uint32_t> pixels = ReadFrontBuffer(GetD3DDevice(), kSize, kSize);
    ASSERT_EQ(pixels.size(), size_t(kSize) * kSize);

    // Lit: ambient 0.25 + the sun's 0.5 = 0.75 of each texel (191).
    struct Probe {
        int x, y;
        uint32_t expected;
    };
    const Probe probes[] = {
        {20, 20, 0xFFBF0000}, {44, 20, 0xFF00BF00}, {20, 44, 0xFF0000BF}, {44, 44, 0xFFBFBFBF},   // 1: opaque
        {84, 20, 0xFFBF0000}, {108, 20, grey}, {108, 44, 0xFFBFBFBF},                              // 2: cut out
        {20, 84, 0xFF802020}, {44, 108, 0xFF808080},                                              // 3: half over grey
        {84, 84, 0xFF600000}, {108, 108, 0xFF606060},                                             // 4: times the shadow 0.5
        {2, 2, grey}, {64, 64, grey},
    };
    for (const Probe& p : probes) {
        const uint32_t got = pixels[size_t(p.y) * kSize + p.x] | 0xFF000000u;
        EXPECT_TRUE(testsupport::NearColour(got, p.expected))
            << "at (" << p.x << ", " << p.y << "): got " << testsupport::HexColour(got) << ", expected "
            << testsupport::HexColour(p.expected);
    }
    EXPECT_EQ(testsupport::CompareGolden(std::string(SK_SOURCE_DIR) + "/tests/Graphics/PC/golden/normal_techniques.png",
                                         kSize, kSize, pixels),
              "");
}

}  // namespace
