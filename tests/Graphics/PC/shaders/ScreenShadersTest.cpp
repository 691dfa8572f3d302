// The interface, clear, sample and sky-fog shaders on the recording device:
// what each pass sends, read from the device's log and state.
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/pcClearShader.h"
#include "Graphics/PC/shaders/pcInterfaceShader.h"
#include "Graphics/PC/shaders/pcSampleShader.h"
#include "Graphics/PC/shaders/pcSkyFogShader.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "base/NameHash.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

uint64_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

float FloatOf(uint64_t bits) {
    const uint32_t b = static_cast<uint32_t>(bits);
    float f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

class ScreenShadersTest : public RenderDeviceFixture {
protected:
    void TearDown() override {
        if (primitive_ != nullptr) primitive_->Release();
        ReleaseShaderInstance(shader_);
        RenderDeviceFixture::TearDown();
    }

    template <class Shader>
    Shader* Make(const char* type, uint32_t format, const uint32_t* textures = nullptr, uint32_t count = 0,
                 uint32_t flags = 0) {
        shader_ = CreateShaderInstance(HashName(type), format, textures, count, flags, nullptr, nullptr, 32.0f);
        return static_cast<Shader*>(shader_);
    }

    // A four-vertex strip of the layout (contents do not matter to the log).
    void MakeQuad(uint32_t format) {
        primitive_ = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, format, VertexStride(format), 4, 0, true);
        ASSERT_NE(primitive_, nullptr);
        void* v = primitive_->LockVertices();
        ASSERT_NE(v, nullptr);
        std::memset(v, 0, size_t{VertexStride(format)} * 4);
        primitive_->UnlockVertices();
    }

    // Device calls split at each draw (the last part holds what followed the last draw).
    static std::vector<std::vector<std::string>> SplitAtDraws(const std::vector<std::string>& lines) {
        std::vector<std::vector<std::string>> parts(1);
        for (const std::string& line : lines) {
            parts.back().push_back(line);
            if (line.rfind("DrawPrimitive(", 0) == 0) parts.emplace_back();
        }
        return parts;
    }

    // Submits the quad to draw at once; yields the device calls it made, split at each draw.
    std::vector<std::vector<std::string>> DrawNow(const Matrix4& world, uint32_t colour) {
        BeginScene();
        const size_t from = Device()->CallLines().size();
        SubmitPrimitive(primitive_, shader_, &world, colour, kDrawNow, nullptr, 0, nullptr);
        std::vector<std::vector<std::string>> parts = SplitAtDraws(LinesSince(from));
        EndScene();
        return parts;
    }

    // The same through the level-1 callback of the instance's class, called
    // directly (the recording device's file definitions are not read here).
    std::vector<std::vector<std::string>> DrawLevel1(const ShaderPathTables& tables, uint32_t colour) {
        DrawRecord record;
        const Matrix4 world = Matrix4::Identity();
        record.primitive = primitive_;
        record.world = &world;
        record.colour = colour;
        BeginScene();
        const size_t from = Device()->CallLines().size();
        tables.drawPass[1](shader_, &record, 0);
        std::vector<std::vector<std::string>> parts = SplitAtDraws(LinesSince(from));
        EndScene();
        return parts;
    }

    DWORD State(D3DRENDERSTATETYPE s) {
        DWORD v = 0;
        GetD3DDevice()->GetRenderState(s, &v);
        return v;
    }

    pcRedShader* shader_ = nullptr;
    pcRedPrimitive* primitive_ = nullptr;
};

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

// The translation row of the last SetTransform of the type among the lines.
bool TranslationSent(const std::vector<std::string>& lines, D3DTRANSFORMSTATETYPE type, float row[3]) {
    bool found = false;
    const std::string head = "SetTransform(" + std::to_string(type) + ", ";
    for (const std::string& l : lines) {
        if (l.rfind(head, 0) != 0) continue;
        unsigned long long a = 0, b = 0, c = 0;
        if (std::sscanf(l.c_str() + head.size(), "%llu, %llu, %llu", &a, &b, &c) != 3) continue;
        row[0] = FloatOf(a);
        row[1] = FloatOf(b);
        row[2] = FloatOf(c);
        found = true;
    }
    return found;
}

std::string Line(const char* method, std::initializer_list<uint64_t> args) {
    std::string text = std::string(method) + "(";
    bool first = true;
    for (uint64_t a : args) {
        if (!first) text += ", ";
        text += std::to_string(a);
        first = false;
    }
    return text + ")";
}

// A text with a drop shadow is drawn twice: black at half the record's alpha,
// moved by (1.5, -1.5), then as it is.
TEST_F(ScreenShadersTest, InterfaceDropShadowDrawsFirstInBlackAtHalfAlpha) {
    Start(RecordingProfile::FixedFunction());
    auto* ui = Make<pcInterfaceShader>("interface", 0x202);   // the type name in any case
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->GetTypeHash(), HashName("Interface"));
    ui->dropShadow_ = 1;
    MakeQuad(0x202);
    Matrix4 world = Matrix4::Identity();
    world.m[3][0] = 100.0f;
    world.m[3][1] = 50.0f;
    const auto parts = DrawNow(world, 0xC1336699);
    ASSERT_EQ(parts.size(), 3u) << "two draws";
    EXPECT_TRUE(Has(parts[0], Line("SetTransform", {D3DTS_WORLD, Bits(101.5f), Bits(48.5f), Bits(0.0f)})));
    EXPECT_TRUE(Has(parts[0], Line("SetRenderState", {D3DRS_TEXTUREFACTOR, 0x60000000})));
    EXPECT_TRUE(Has(parts[1], Line("SetTransform", {D3DTS_WORLD, Bits(100.0f), Bits(50.0f), Bits(0.0f)})));
    EXPECT_TRUE(Has(parts[1], Line("SetRenderState", {D3DRS_TEXTUREFACTOR, 0xC1336699})));
}

// At level 1 the offset reaches the programs through c40, the colour through c0.
TEST_F(ScreenShadersTest, InterfaceDropShadowThroughProgramConstants) {
    Start(RecordingProfile::Shader11());
    auto* ui = Make<pcInterfaceShader>("Interface", 0x202);
    ASSERT_NE(ui, nullptr);
    ui->dropShadow_ = 1;
    MakeQuad(0x202);
    const auto level1 = DrawLevel1(pcInterfaceShader::Tables(), 0xC1336699);
    ASSERT_EQ(level1.size(), 3u);
    EXPECT_TRUE(Has(level1[0], Line("SetVertexShaderConstantF", {40, 1, Bits(1), Bits(1), Bits(2), Bits(-2)})));
    EXPECT_TRUE(Has(level1[0], Line("SetPixelShaderConstantF", {0, 1, Bits(0), Bits(0), Bits(0), Bits(96.0f / 255)})));
    EXPECT_TRUE(Has(level1[1], Line("SetVertexShaderConstantF", {40, 1, Bits(1), Bits(1), Bits(0), Bits(0)})));
    EXPECT_TRUE(Has(level1[1], Line("SetPixelShaderConstantF",
                                    {0, 1, Bits(0x33 / 255.0f), Bits(0x66 / 255.0f), Bits(0x99 / 255.0f),
                                     Bits(0xC1 / 255.0f)})));
}

// The mode picks the technique and the vertex format; mode 2 uses technique
// 3 only with texture 0. Material flag 0x40 blends additively.
TEST_F(ScreenShadersTest, InterfaceModesPickTechniqueAndFormat) {
    Start(RecordingProfile::FixedFunction());
    const uint32_t texture = HashName("some_texture");
    struct Case {
        uint32_t mode;
        bool textured;
        uint32_t technique;
        int format;   // A, B, C, D
        uint32_t flags;
        DWORD destBlend;
    };
    const Case cases[] = {{2, false, 2, 1, 0, D3DBLEND_INVSRCALPHA}, {2, true, 3, 0, 0, D3DBLEND_INVSRCALPHA},
                          {0, true, 0, 2, 0x40, D3DBLEND_ONE}, {1, false, 1, 3, 0, D3DBLEND_INVSRCALPHA}};
    MakeQuad(0x202);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.textured);
        auto* ui = Make<pcInterfaceShader>("Interface", 0x202, c.textured ? &texture : nullptr, c.textured ? 1 : 0,
                                          c.flags);
        ASSERT_NE(ui, nullptr);
        EXPECT_EQ(ui->mode_, 2u);   // every instance starts in mode 2
        ui->mode_ = c.mode;
        EXPECT_EQ(ui->chooseTechnique_(ui, nullptr), c.technique);
        const auto parts = DrawNow(Matrix4::Identity(), 0xFFFFFFFF);
        ASSERT_EQ(parts.size(), 2u);
        IDirect3DVertexDeclaration9* declaration = nullptr;
        GetD3DDevice()->GetVertexDeclaration(&declaration);
        EXPECT_EQ(declaration, pcInterfaceShader::Format(c.format)->Declaration());
        if (declaration != nullptr) declaration->Release();
        EXPECT_EQ(State(D3DRS_DESTBLEND), c.destBlend);
        EXPECT_EQ(State(D3DRS_ZENABLE), DWORD(D3DZB_FALSE));
        ReleaseShaderInstance(shader_);
        shader_ = nullptr;
    }
}

// Blend modes 0-4; flag 0x4 starts in mode 1, flag 0x80000 writes alpha only.
TEST_F(ScreenShadersTest, ClearBlendModesAndWriteMask) {
    Start(RecordingProfile::FixedFunction());
    MakeQuad(0x203);
    EXPECT_EQ(Make<pcClearShader>("clear", 0x203, nullptr, 0, kClearStartsBlended)->blendMode_, 1u);
    ReleaseShaderInstance(shader_);
    struct Case {
        uint32_t mode;
        DWORD enable, src, dest;
    };
    const Case cases[] = {{0, FALSE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                          {1, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                          {2, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                          {3, TRUE, D3DBLEND_DESTCOLOR, D3DBLEND_ZERO},
                          {4, TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto* clear = Make<pcClearShader>("clear", 0x203, nullptr, 0, c.mode == 3 ? kClearAlphaOnly : 0);
        EXPECT_EQ(clear->blendMode_, 0u);
        clear->blendMode_ = c.mode;
        DrawNow(Matrix4::Identity(), 0x80FF0000);
        EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), c.enable);
        EXPECT_EQ(State(D3DRS_SRCBLEND), c.src);
        EXPECT_EQ(State(D3DRS_DESTBLEND), c.dest);
        EXPECT_EQ(State(D3DRS_COLORWRITEENABLE), c.mode == 3 ? 8u : 15u);
        EXPECT_EQ(State(D3DRS_TEXTUREFACTOR), 0x80FF0000u);
        DWORD alphaArg = 0;
        GetD3DDevice()->GetTextureStageState(0, D3DTSS_ALPHAARG1, &alphaArg);
        EXPECT_EQ(alphaArg, DWORD(D3DTA_TFACTOR));
        ReleaseShaderInstance(shader_);
        shader_ = nullptr;
    }
}

// Samples of pixel (8, 8) of a 16 x 16 target land at the clip origin, those
// of pixel (0, 0) at (-1, 1), at both levels; a texture one texel wide
// scales by 1 rather than dividing by zero.
TEST_F(ScreenShadersTest, SamplesLandOnTheirPixel) {
    Start(RecordingProfile::Shader11());
    RedTexture target;
    ASSERT_TRUE(target.Create(16, 16, D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0));
    RedTexture source;
    ASSERT_TRUE(source.Create(1, 64, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, 0));
    SetRenderTarget(&target, nullptr);
    MakeQuad(0x2);
    auto* sample = Make<pcSampleShader>("sample", 0x2);
    ASSERT_NE(sample, nullptr);
    sample->texture_ = &source;
    struct Case {
        int x, y;
        float cx, cy;
    };
    for (const Case& k : {Case{8, 8, 0.0f, 0.0f}, Case{0, 0, -1.0f, 1.0f}, Case{12, 4, 0.5f, 0.5f}}) {
        SCOPED_TRACE(k.x * 100 + k.y);
        sample->x_ = k.x;
        sample->y_ = k.y;
        // Level 0: the projection's last row carries the point.
        pcSampleShader::Tables().beginPass[0](sample, 0, 0);
        DrawRecord record;
        const Matrix4 world = Matrix4::Identity();
        record.primitive = primitive_;
        record.world = &world;
        BeginScene();
        const size_t from = Device()->CallLines().size();
        pcSampleShader::Tables().drawPass[0](sample, &record, 0);
        float row[3] = {9, 9, 9};
        ASSERT_TRUE(TranslationSent(LinesSince(from), D3DTS_PROJECTION, row));
        EXPECT_FLOAT_EQ(row[0], k.cx);
        EXPECT_FLOAT_EQ(row[1], k.cy);
        EndScene();
        D3DMATRIX texture{};
        GetD3DDevice()->GetTransform(D3DTS_TEXTURE0, &texture);
        EXPECT_FLOAT_EQ(texture._11, 1.0f);            // 1 / max(W - 1, 1)
        EXPECT_FLOAT_EQ(texture._22, 1.0f / 63.0f);
        // Level 1: c40 scales, c41 places.
        DrawLevel1(pcSampleShader::Tables(), 0);
        float c[8];
        GetD3DDevice()->GetVertexShaderConstantF(40, c, 2);
        EXPECT_FLOAT_EQ(c[0], 1.0f);
        EXPECT_FLOAT_EQ(c[1], 1.0f / 63.0f);
        EXPECT_FLOAT_EQ(c[4], k.cx);
        EXPECT_FLOAT_EQ(c[5], k.cy);
        EXPECT_FLOAT_EQ(c[7], 1.0f);
    }
    SetRenderTarget(nullptr, nullptr);
    target.Release();
    source.Release();
}

// Sky fog at level 1: far-scene start, the projection's third column with
// its z negated, and the viewport fractions as width, height, left, top.
TEST_F(ScreenShadersTest, SkyFogProgramConstants) {
    Start(RecordingProfile::Shader11());
    MakeQuad(0x202);
    auto* fog = Make<pcSkyFogShader>("SkyFog", 0x202);
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->format_, GetVertexFormat(0x202, 0x202));
    BeginScene();
    SetFarSceneStart(250.0f);
    SetViewport(0.25f, 0.5f, 0.5f, 0.25f);
    Matrix4 p = Matrix4::Identity();
    p.m[0][2] = 0.1f;
    p.m[1][2] = 0.2f;
    p.m[2][2] = 0.3f;
    p.m[3][2] = 0.4f;
    SetTransform(D3DTS_PROJECTION, p);
    DrawRecord record;
    record.primitive = primitive_;
    pcSkyFogShader::Tables().drawPass[1](fog, &record, 0);
    EndScene();
    float c[12];
    GetD3DDevice()->GetVertexShaderConstantF(40, c, 3);
    const float expected[12] = {GetFarSceneStartCurrent(), GetFarSceneStartCurrent(), GetFarSceneStartCurrent(), 1,
                                0.1f, 0.2f, -0.3f, 0.4f, 0.5f, 0.25f, 0.25f, 0.5f};
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(c[i], expected[i]) << i;
    EXPECT_GT(c[0], 0.0f);
}

}  // namespace

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"

namespace {

// A bitmap on the screen interface is one quad of its texture times its
// colour through the interface shader; without a texture set it has no
// shader instance and draws nothing, and ReleaseResources gives the instance back.
TEST_F(ScreenShadersTest, BitmapElementDrawsAQuadOfItsTexture) {
    Start(RecordingProfile::FixedFunction());
    RedTexture* texture = new RedTexture;
    ASSERT_TRUE(texture->Create(32, 32, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName("mousecursor")));
    RedInterface& screen = RedInterface::Screen();
    screen.SetScreenSize(800, 600);
    RedScreenGroupElement group("_top");
    RedBitmapElement cursor;
    group.AddChild(&cursor);
    ASSERT_TRUE(screen.AddGroup(&group));

    size_t from = Device()->CallLines().size();
    screen.Render();
    EXPECT_EQ(Device()->CountCalls("DrawPrimitive"), 0u) << "no texture, no shader instance";

    cursor.SetTexture(HashName("mousecursor"));
    cursor.SetSizeAligned(32, 32, 0, 0);
    cursor.SetPositionXY(10, 20);
    cursor.SetColor(0x80FF8040);
    from = Device()->CallLines().size();
    screen.Render();
    const std::vector<std::string> lines = LinesSince(from);
    size_t draws = 0;
    for (const std::string& l : lines) draws += l.rfind("DrawPrimitive(5, ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(draws, 1u);
    IDirect3DBaseTexture9* bound = nullptr;
    GetD3DDevice()->GetTexture(0, &bound);
    EXPECT_EQ(bound, texture->texture);
    if (bound != nullptr) bound->Release();
    // The element's colour, blended, without depth.
    EXPECT_TRUE(Has(lines, Line("SetRenderState", {D3DRS_TEXTUREFACTOR, 0x80FF8040u})));
    EXPECT_TRUE(Has(lines, Line("SetRenderState", {D3DRS_ZENABLE, D3DZB_FALSE})));
    EXPECT_TRUE(Has(lines, Line("SetRenderState", {D3DRS_ALPHABLENDENABLE, TRUE})));

    screen.RemoveAll();   // releases the groups' resources
    group.RemoveChild(&cursor);
    texture->Release();
    delete texture;
}

}  // namespace
