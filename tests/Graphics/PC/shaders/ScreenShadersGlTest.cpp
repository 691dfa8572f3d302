// The interface, clear and sample shaders drawn by the renderer on the GL
// device at 128 x 128 (the CTest case gives them an X server of their own):
// colours at chosen pixels from Direct3D 9's blending formulas, and whole
// images against PNGs under tests/Graphics/PC/golden.
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/PC/shaders/pcInterfaceShader.h"
#include "Graphics/PC/shaders/pcSampleShader.h"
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

std::string Hex(uint32_t c) { return testsupport::HexColour(c); }

// One channel of src over dst: src x a + dst x (1 - a), a in bytes.
uint32_t Over(uint32_t src, uint32_t dst, uint32_t a) {
    uint32_t out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        const float v = float((src >> s) & 0xFF) * float(a) / 255.0f + float((dst >> s) & 0xFF) * (255.0f - float(a)) / 255.0f;
        out |= uint32_t(v + 0.5f) << s;
    }
    return out;
}

struct Probe {
    int x, y;
    uint32_t expected;   // red, green, blue compared
};

class GlScreenShaders : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP() << "windows have no OpenGL here";
        ASSERT_TRUE(OpenGlTestDevice("GlScreenShaders", kSize, kSize, &window_));
        started_ = true;
    }

    void TearDown() override {
        for (pcRedPrimitive* p : primitives_) p->Release();
        for (pcRedShader* s : shaders_) ReleaseShaderInstance(s);
        CloseGlTestDevice(window_, started_);
    }

    // A managed texture of the format, its level 0 from the bytes (rows top first).
    void Texture(const char* name, UINT w, UINT h, D3DFORMAT format, const std::vector<uint8_t>& bytes) {
        auto* t = new RedTexture;   // the texture table owns it until DestroyAllTextures
        ASSERT_TRUE(t->Create(w, h, format, 1, 0, D3DPOOL_MANAGED, HashName(name)));
        IDirect3DTexture9* texture = static_cast<IDirect3DTexture9*>(t->texture);
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), S_OK);
        const size_t row = bytes.size() / h;
        for (UINT y = 0; y < h; ++y) std::memcpy(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch, &bytes[y * row], row);
        texture->UnlockRect(0);
        textures_.push_back(t);
    }

    template <class Shader>
    Shader* Make(const char* type, uint32_t format, std::vector<uint32_t> textures = {}) {
        pcRedShader* s = CreateShaderInstance(HashName(type), format, textures.data(), uint32_t(textures.size()), 0,
                                              nullptr, nullptr, 32.0f);
        EXPECT_NE(s, nullptr);
        shaders_.push_back(s);
        return static_cast<Shader*>(s);
    }

    template <class V>
    pcRedPrimitive* Primitive(D3DPRIMITIVETYPE type, uint32_t format, const std::vector<V>& vertices) {
        pcRedPrimitive* p = pcRedPrimitive::Create(type, format, sizeof(V), uint32_t(vertices.size()), 0, false);
        EXPECT_NE(p, nullptr);
        if (p == nullptr) return nullptr;
        std::memcpy(p->LockVertices(), vertices.data(), vertices.size() * sizeof(V));
        p->UnlockVertices();
        primitives_.push_back(p);
        return p;
    }

    // One frame cleared to the colour, the draws between BeginScene and
    // EndScene, read back from the front buffer (rows top first).
    std::vector<uint32_t> Frame(D3DCOLOR clear, const std::function<void()>& draw) {
        return DrawAndReadFrame(kSize, clear, draw);
    }

    void Check(const std::string& name, const std::vector<uint32_t>& pixels, const std::vector<Probe>& probes) {
        for (const Probe& p : probes) {
            const uint32_t got = pixels[size_t(p.y) * kSize + p.x] | 0xFF000000u;
            EXPECT_TRUE(testsupport::NearColour(got, p.expected | 0xFF000000u))
                << name << " at (" << p.x << ", " << p.y << "): got " << Hex(got) << ", expected " << Hex(p.expected);
        }
        EXPECT_EQ(testsupport::CompareGolden(std::string(SK_SOURCE_DIR) + "/tests/Graphics/PC/golden/" + name + ".png",
                                             kSize, kSize, pixels),
                  "");
    }

    HWND window_ = nullptr;
    bool started_ = false;
    std::vector<RedTexture*> textures_;
    std::vector<pcRedShader*> shaders_;
    std::vector<pcRedPrimitive*> primitives_;
};

struct UiVertex {   // format A: position, one coordinate set
    float x, y, z, u, v;
};
struct Ui2Vertex {   // format C: two coordinate sets
    float x, y, z, u0, v0, u1, v1;
};
struct ColourVertex {   // format D
    float x, y, z;
    D3DCOLOR colour;
};

// A w x h quad in y-up pixels from its bottom-left corner, texture rows top first.
std::vector<UiVertex> UiQuad(float w, float h) {
    return {{0, h, 0, 0, 0}, {w, h, 0, 1, 0}, {0, 0, 0, 0, 1}, {w, 0, 0, 1, 1}};
}

// The world matrix that puts a quad's top-left corner at screen pixel (x, y).
Matrix4 At(float x, float y, float h) {
    Matrix4 m = Matrix4::Identity();
    m.m[3][0] = x;
    m.m[3][1] = float(kSize) - y - h;
    return m;
}

// Every mode with its drop shadow: black at half the alpha, one and a half
// pixels to the right and down, under the quad.
TEST_F(GlScreenShaders, InterfaceModesWithDropShadow) {
    const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF, grey = 0xFF808080;
    Texture("ui_quads", 2, 2, D3DFMT_A8R8G8B8,
            {0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    Texture("ui_half", 1, 1, D3DFMT_A8R8G8B8, {0x80, 0x80, 0x80, 0xFF});
    Texture("ui_cyan", 1, 1, D3DFMT_A8R8G8B8, {0xFF, 0xFF, 0x00, 0xFF});
    auto* plain = Make<pcInterfaceShader>("Interface", 0x202);
    auto* textured = Make<pcInterfaceShader>("Interface", 0x202, {HashName("ui_quads")});
    auto* two = Make<pcInterfaceShader>("Interface", 0x402, {HashName("ui_half"), HashName("ui_cyan")});
    auto* coloured = Make<pcInterfaceShader>("Interface", 0x82);
    for (pcInterfaceShader* s : {plain, textured, two, coloured}) s->dropShadow_ = 1;
    two->mode_ = 0;
    coloured->mode_ = 1;
    pcRedPrimitive* quad = Primitive(D3DPT_TRIANGLESTRIP, 0x202, UiQuad(40, 40));
    pcRedPrimitive* quad2 = Primitive(D3DPT_TRIANGLESTRIP, 0x402,
                                      std::vector<Ui2Vertex>{{0, 40, 0, 0, 0, 0, 0}, {40, 40, 0, 1, 0, 1, 0},
                                                             {0, 0, 0, 0, 1, 0, 1}, {40, 0, 0, 1, 1, 1, 1}});
    pcRedPrimitive* quadColour = Primitive(D3DPT_TRIANGLESTRIP, 0x82,
                                           std::vector<ColourVertex>{{0, 40, 0, green}, {40, 40, 0, green},
                                                                     {0, 0, 0, green}, {40, 0, 0, green}});
    const auto pixels = Frame(grey, [&] {
        SetPixelSpace(kSize, kSize);
        const Matrix4 a = At(8, 8, 40), b = At(72, 8, 40), c = At(8, 72, 40), d = At(72, 72, 40);
        SubmitPrimitive(quad, plain, &a, red, 0, nullptr, 0, nullptr);
        SubmitPrimitive(quad, textured, &b, white, 0, nullptr, 0, nullptr);
        SubmitPrimitive(quad2, two, &c, white, 0, nullptr, 0, nullptr);
        SubmitPrimitive(quadColour, coloured, &d, 0x80FFFFFF, 0, nullptr, 0, nullptr);
        FlushDrawQueues();
    });
    const uint32_t shadow = Over(0, grey, 127), halfShadow = Over(0, grey, 64);
    Check("interface_modes", pixels,
          {{28, 28, red}, {48, 28, shadow}, {28, 48, shadow}, {7, 28, grey}, {28, 7, grey},
           {80, 16, red}, {104, 16, green}, {80, 40, blue}, {104, 40, white}, {112, 28, shadow},
           {28, 92, 0xFF008080}, {48, 100, shadow},
           {92, 92, Over(green, halfShadow, 128)}, {112, 92, halfShadow}, {92, 112, halfShadow}});
}

struct ClearVertex {   // pre-transformed, one coordinate set
    float x, y, z, rhw, u, v;
};

// The five blend modes of the clear shader over one background, each in a
// band, with a texture of alpha 0x40 under a colour of alpha 0x80.
TEST_F(GlScreenShaders, ClearBlendModes) {
    const uint32_t background = 0xFF4080C0, colour = 0x80FF0000;
    Texture("clear_yellow", 1, 1, D3DFMT_A8R8G8B8, {0x00, 0xFF, 0xFF, 0x40});
    std::vector<pcClearShader*> bands;
    std::vector<pcRedPrimitive*> strips;
    for (uint32_t mode = 0; mode < 5; ++mode) {
        auto* clear = Make<pcClearShader>("clear", 0x203);
        clear->texture0_ = RedTexture::Find(HashName("clear_yellow"));
        clear->blendMode_ = mode;
        bands.push_back(clear);
        const float x0 = float(mode * 24 + 4), x1 = x0 + 20;
        strips.push_back(Primitive(D3DPT_TRIANGLESTRIP, 0x203,
                                   std::vector<ClearVertex>{{x0, 0, 0, 1, 0, 0}, {x1, 0, 0, 1, 1, 0},
                                                            {x0, 128, 0, 1, 0, 1}, {x1, 128, 0, 1, 1, 1}}));
    }
    const auto pixels = Frame(background, [&] {
        for (size_t i = 0; i < bands.size(); ++i)
            SubmitPrimitive(strips[i], bands[i], GetIdentityMatrix(), colour, 0, nullptr, 0, nullptr);
        FlushDrawQueues();
    });
    const uint32_t red = 0xFFFF0000;
    const uint32_t a = 0x80 * 0x40 / 255;   // colour alpha x texture alpha
    const uint32_t added = 0xFF000000u | std::min<uint32_t>(0x40 + (0xFF * a + 127) / 255, 0xFF) << 16 | 0x80C0;
    Check("clear_blend_modes", pixels,
          {{14, 64, red},                       // 0: opaque
           {38, 64, Over(red, background, a)},  // 1: alpha blended
           {62, 64, added},                     // 2: added by alpha
           {86, 64, 0xFF400000},                // 3: the destination times the colour
           {110, 64, Over(red, background, 0x80)},   // 4: the colour's alpha alone
           {2, 64, background}, {124, 64, background}});
}

// Sixteen samples of a 4 x 4 texture, each weighted 1/16, add up in one
// pixel per format: the texels' alpha (opaque in the left half), or 1 where
// the format has none.
TEST_F(GlScreenShaders, SamplesOfEachFormat) {
    struct Format {
        const char* name;
        D3DFORMAT format;
        std::vector<uint8_t> opaque, clear;   // one texel each
        bool alpha;
    };
    const std::vector<Format> formats = {
        {"a8r8g8b8", D3DFMT_A8R8G8B8, {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0x00}, true},
        {"x8r8g8b8", D3DFMT_X8R8G8B8, {0xFF, 0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF, 0x00}, false},
        {"r5g6b5", D3DFMT_R5G6B5, {0xFF, 0xFF}, {0xFF, 0xFF}, false},
        {"a1r5g5b5", D3DFMT_A1R5G5B5, {0xFF, 0xFF}, {0xFF, 0x7F}, true},
        {"a4r4g4b4", D3DFMT_A4R4G4B4, {0xFF, 0xFF}, {0xFF, 0x0F}, true},
        {"l8", D3DFMT_L8, {0xFF}, {0xFF}, false},
        {"a8", D3DFMT_A8, {0xFF}, {0x00}, true},
        {"a8l8", D3DFMT_A8L8, {0xFF, 0xFF}, {0xFF, 0x00}, true},
    };
    struct Point {
        float x, y, z;
    };
    std::vector<Point> grid;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) grid.push_back({float(i), float(j), 0.0f});
    pcRedPrimitive* points = Primitive(D3DPT_POINTLIST, 0x2, grid);
    std::vector<pcSampleShader*> samples;
    std::vector<Probe> probes;
    for (size_t k = 0; k < formats.size(); ++k) {
        const Format& f = formats[k];
        std::vector<uint8_t> texels;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                const std::vector<uint8_t>& t = i < 2 ? f.opaque : f.clear;
                texels.insert(texels.end(), t.begin(), t.end());
            }
        const std::string name = std::string("sample_") + f.name;
        Texture(name.c_str(), 4, 4, f.format, texels);
        auto* sample = Make<pcSampleShader>("sample", 0x2);
        sample->texture_ = RedTexture::Find(HashName(name.c_str()));
        sample->x_ = int32_t(8 + 16 * k);
        sample->y_ = 64;
        for (float& c : sample->colour_) c = 1.0f / 16.0f;   // 15 in bytes
        samples.push_back(sample);
        probes.push_back({sample->x_, 64, f.alpha ? 0xFF787878u : 0xFFF0F0F0u});
        probes.push_back({sample->x_ + 1, 64, 0xFF000000u});
        probes.push_back({sample->x_, 63, 0xFF000000u});
    }
    const auto pixels = Frame(0xFF000000, [&] {
        for (pcSampleShader* s : samples) SubmitPrimitive(points, s, GetIdentityMatrix(), 0, 0, nullptr, 0, nullptr);
        FlushDrawQueues();
    });
    Check("sample_formats", pixels, probes);
}

}  // namespace
