// The normal shader's fixed-function techniques drawn by the renderer on the
// GL device at 128 x 128 (the CTest case gives it an X server of its own):
// one lit, textured quad each through techniques 1 (opaque), 2 (alpha
// tested), 3 (translucent) and 4 (shadow receiving), probed at chosen
// pixels and compared whole against tests/Graphics/PC/golden/normal_techniques.png;
// the same quads under the sky fog, which keeps what every technique wrote;
// and a lit grid whose pixels follow Direct3D 9's vertex lighting formula.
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
#include "Graphics/PC/shaders/pcSkyFogShader.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedOmniLight.h"
#include "base/NameHash.h"
#include "support/FrontBuffer.h"
#include "support/GlTestDevice.h"
#include "support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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

// The sky fog lays the far scene wherever the near scene left the destination alpha low: a quad of every opaque
// technique (1, alpha tested 2, shadow receiving 4) keeps its pixels, drawn over a clear of alpha 0; only the
// cut-out's transparent block and the background take the fog's magenta.
TEST_F(GlNormalShader, EveryOpaqueTechniqueKeepsItsPixelsUnderTheSkyFog) {
    ASSERT_EQ(GetShaderSupport(), 0u);
    Texture("tst_quads", 8, 8, Blocks(0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF));
    Texture("tst_cutout", 8, 8, Blocks(0xFFFF0000, 0x0000FF00, 0xFF0000FF, 0xFFFFFFFF));
    Texture("tst_shadow", 1, 1, {128, 128, 128, 255});
    Texture("linear_ramp", 2, 1, {255, 255, 255, 255, 255, 255, 255, 255});   // no far fade: alpha 1
    RedTexture* far = Texture("tst_far", 1, 1, {255, 0, 255, 255});

    pcRedShader* opaque = Make(0x1, "tst_quads");
    pcRedShader* cutout = Make(0x3, "tst_cutout");
    pcRedShader* shadowed = Make(0x1, "tst_quads");
    pcRedPrimitive* a = Quad(8, 8);
    pcRedPrimitive* b = Quad(72, 8);
    pcRedPrimitive* d = Quad(72, 72);
    pcRedShader* fog = CreateShaderInstance(HashName("SkyFog"), 0x202, nullptr, 0, 0, nullptr, nullptr, 32.0f);
    ASSERT_NE(fog, nullptr);
    shaders_.push_back(fog);
    ASSERT_EQ(fog->GetTypeHash(), pcSkyFogShader::TypeHash());
    static_cast<pcSkyFogShader*>(fog)->fogTexture_ = far;
    pcRedPrimitive* screen = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, 0x202, 20, 4, 0, false);
    ASSERT_NE(screen, nullptr);
    primitives_.push_back(screen);
    const float corners[20] = {-1, -1, 1, 0, 1, -1, 1, 1, 0, 0, 1, -1, 1, 1, 1, 1, 1, 1, 1, 0};
    std::memcpy(screen->LockVertices(), corners, sizeof corners);
    screen->UnlockVertices();

    LightSet lights;
    lights.ambient.colour = Vector4(1, 1, 1, 1);
    SetClearColor(0x00404040);   // alpha 0: the far scene shows where nothing is drawn
    BeginFrame();
    BeginScene();
    SetInScenePass(true);
    SetPixelSpace(kSize, kSize);
    SetCurrentLightSet(&lights);
    const Matrix4 world = Matrix4::Identity();
    SubmitPrimitive(a, opaque, &world, 0xFFFFFFFF, kDrawNow, nullptr, 0, nullptr);
    SubmitPrimitive(b, cutout, &world, 0xFFFFFFFF, kDrawNow, nullptr, 0, nullptr);
    ShadowReception reception;
    reception.enabled = true;
    reception.texture = RedTexture::Find(HashName("tst_shadow"));
    reception.projector[0] = Vector4(0, 0, 0, 0.5f);
    reception.projector[1] = Vector4(0, 0, 0, 0.5f);
    reception.projector[2] = Vector4(0, 0, 0, 1.0f);
    SetShadowReception(reception);
    SubmitPrimitive(d, shadowed, &world, 0xFFFFFFFF, kDrawNow, nullptr, 0, nullptr);
    SubmitPrimitive(screen, fog, GetIdentityMatrix(), 0xFFFFFFFF, 0x200, nullptr, 0, nullptr);
    FlushDrawQueues();
    SetInScenePass(false);
    EndScene();
    EndFrame();
    std::vector<uint32_t> pixels = ReadFrontBuffer(GetD3DDevice(), kSize, kSize);
    ASSERT_EQ(pixels.size(), size_t(kSize) * kSize);

    const uint32_t magenta = 0xFFFF00FF;
    struct Probe {
        int x, y;
        uint32_t expected;
        const char* what;
    };
    const Probe probes[] = {
        {20, 20, 0xFFFF0000, "1: opaque"},       {44, 44, 0xFFFFFFFF, "1: opaque"},
        {84, 20, 0xFFFF0000, "2: kept block"},   {108, 20, magenta, "2: cut-out block"},
        {84, 84, 0xFF800000, "4: shadowed"},     {108, 108, 0xFF808080, "4: shadowed"},
        {20, 100, magenta, "nothing drawn"},     {2, 2, magenta, "nothing drawn"},
    };
    for (const Probe& p : probes) {
        const uint32_t got = pixels[size_t(p.y) * kSize + p.x] | 0xFF000000u;
        EXPECT_TRUE(testsupport::NearColour(got, p.expected))
            << p.what << " at (" << p.x << ", " << p.y << "): got " << testsupport::HexColour(got) << ", expected "
            << testsupport::HexColour(p.expected);
    }
}

// A white grid of 14 x 14 cells (8 pixels each) lit through the fixed-function
// pass by directional light 0 and two omni lights: every probed pixel is the
// Direct3D 9 vertex lighting (ambient + sun N.L + each omni's colour x
// attenuation x N.L, clamped per vertex) interpolated across its triangle.
TEST_F(GlNormalShader, ASunAndTwoOmniLightsLightAGridAsDirect3DWould) {
    ASSERT_EQ(GetShaderSupport(), 0u);
    Texture("tst_white", 1, 1, {255, 255, 255, 255});
    constexpr int kCells = 14, kCell = 8, kLeft = 8, kTop = 8;

    RedDirectionalLight sun(Vector3(0, -0.8f, -0.6f), Vector4(0.3f, 0.3f, 0.3f, 1));
    RedOmniLight red(Vector3(36, 92, 10), 24.0f, Vector4(0.8f, 0.1f, 0.1f, 1));
    RedOmniLight green(Vector3(92, 44, 14), 30.0f, Vector4(0.1f, 0.7f, 0.2f, 1));
    LightSet lights;
    lights.ambient.colour = Vector4(0.1f, 0.1f, 0.1f, 1);
    lights.directional[0] = &sun;
    lights.directionalWeights[0] = 1.0f;
    lights.directionalCount = 1;
    lights.omni[0] = &red;
    lights.omni[1] = &green;
    lights.omniCount = 2;

    // World x right, y up (pixel row r is y = 128 - r); triangles TL, BL, TR and TR, BL, BR per cell.
    struct Corner {
        float x, y;
    };
    std::vector<Vertex> vertices;
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const float x0 = float(kLeft + i * kCell), x1 = x0 + kCell;
            const float y1 = float(kSize) - float(kTop + j * kCell), y0 = y1 - kCell;
            const Corner order[6] = {{x0, y1}, {x0, y0}, {x1, y1}, {x1, y1}, {x0, y0}, {x1, y0}};
            for (const Corner& c : order) vertices.push_back({c.x, c.y, 0, 0, 0, 1, 0, 0});
        }
    pcRedPrimitive* grid = pcRedPrimitive::Create(D3DPT_TRIANGLELIST, 0x222, sizeof(Vertex),
                                                  static_cast<uint32_t>(vertices.size()), 0, false);
    ASSERT_NE(grid, nullptr);
    primitives_.push_back(grid);
    std::memcpy(grid->LockVertices(), vertices.data(), vertices.size() * sizeof(Vertex));
    grid->UnlockVertices();
    pcRedShader* white = Make(0x1, "tst_white");

    const uint32_t grey = 0xFF404040;
    SetClearColor(grey);
    BeginFrame();
    BeginScene();
    SetInScenePass(true);
    SetPixelSpace(kSize, kSize);
    SetCurrentLightSet(&lights);
    const Matrix4 world = Matrix4::Identity();
    SubmitPrimitive(grid, white, &world, 0xFFFFFFFF, kDrawNow, nullptr, 0, nullptr);
    FlushDrawQueues();
    SetInScenePass(false);
    EndScene();
    EndFrame();
    std::vector<uint32_t> pixels = ReadFrontBuffer(GetD3DDevice(), kSize, kSize);
    ASSERT_EQ(pixels.size(), size_t(kSize) * kSize);

    // Direct3D 9 at a vertex (normal +z): ambient (as the ambient render
    // state's bytes) + sun + omni lights (diffuse / (a0 + a1 d + a2 d^2) inside
    // the range), clamped to 0..1.
    const auto lit = [&](float x, float y) {
        float c[3];
        const Vector4& a = lights.ambient.colour;
        const float ambient[3] = {std::floor(a.x * 255) / 255, std::floor(a.y * 255) / 255, std::floor(a.z * 255) / 255};
        const D3DLIGHT9& s = sun.fixedFunction_;
        const float sunDot = std::max(0.0f, -s.Direction.z / std::sqrt(s.Direction.x * s.Direction.x +
                                                                         s.Direction.y * s.Direction.y +
                                                                         s.Direction.z * s.Direction.z));
        for (int k = 0; k < 3; ++k) c[k] = ambient[k] + (&s.Diffuse.r)[k] * sunDot;
        for (const RedOmniLight* omni : {&red, &green}) {
            const D3DLIGHT9& o = omni->fixedFunction_;
            const float dx = o.Position.x - x, dy = o.Position.y - y, dz = o.Position.z;
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (d > o.Range) continue;
            const float attenuation = 1.0f / (o.Attenuation0 + o.Attenuation1 * d + o.Attenuation2 * d * d);
            const float nDotL = std::max(0.0f, dz / d);
            for (int k = 0; k < 3; ++k) c[k] += (&o.Diffuse.r)[k] * attenuation * nDotL;
        }
        for (float& v : c) v = std::clamp(v, 0.0f, 1.0f);
        return std::array<float, 3>{c[0], c[1], c[2]};
    };
    // The pixel's centre (Direct3D 9's: at whole coordinates) inside its cell's
    // triangle, interpolated from the corners.
    const auto expected = [&](int px, int py) {
        const float x = float(px), y = float(kSize) - float(py);
        const int i = (px - kLeft) / kCell, j = (py - kTop) / kCell;
        const float x0 = float(kLeft + i * kCell), y0 = float(kSize) - float(kTop + (j + 1) * kCell);
        const float u = (x - x0) / kCell, v = (y - y0) / kCell;
        const auto bl = lit(x0, y0), tr = lit(x0 + kCell, y0 + kCell);
        const auto other = v >= u ? lit(x0, y0 + kCell) : lit(x0 + kCell, y0);   // TL above the diagonal, else BR
        // Along the diagonal BL -> TR by min(u, v), across it by |u - v| towards the third corner.
        const float across = std::fabs(u - v), along = std::min(u, v);
        uint32_t word = 0xFF000000u;
        for (int k = 0; k < 3; ++k) {
            const float value = bl[k] * (1 - along - across) + tr[k] * along + other[k] * across;
            word |= uint32_t(std::lround(value * 255.0f)) << (16 - 8 * k);
        }
        return word;
    };
    const int probes[][2] = {{36, 36}, {28, 44}, {44, 36}, {92, 84}, {84, 92}, {100, 76},
                             {64, 64}, {20, 108}, {108, 20}, {60, 100}, {100, 60}, {12, 12}};
    for (const auto& p : probes) {
        const uint32_t got = pixels[size_t(p[1]) * kSize + p[0]] | 0xFF000000u;
        const uint32_t want = expected(p[0], p[1]);
        EXPECT_TRUE(testsupport::NearColour(got, want))
            << "at (" << p[0] << ", " << p[1] << "): got " << testsupport::HexColour(got) << ", expected "
            << testsupport::HexColour(want);
    }
    const uint32_t centreRed = pixels[size_t(36) * kSize + 36];
    EXPECT_GT((centreRed >> 16) & 0xFF, (centreRed >> 8) & 0xFF) << "under the red lamp";
    EXPECT_EQ(pixels[2 * kSize + 2] | 0xFF000000u, grey);
    EXPECT_EQ(testsupport::CompareGolden(std::string(SK_SOURCE_DIR) + "/tests/Graphics/PC/golden/normal_omni_lights.png",
                                         kSize, kSize, pixels),
              "");
}

}  // namespace
