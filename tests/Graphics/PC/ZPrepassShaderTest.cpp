// The depth pre-pass shader on the recording device: the instance by its
// material, the depth-only copy of an alpha-tested translucent item at level
// 0 (depth without colour, alpha reference 127, no texture) and at level 1
// (the item's own shader draws it), and the pre-pass proper.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Graphics/PC/shaders/pcZPrepassShader.h"
#include "RenderDeviceFixture.h"
#include "TestShaders.h"
#include "base/NameHash.h"

namespace {

class ZPrepassShaderTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        TestShader::Register();   // the item's class; "zprepass" stays the game's
        ShaderLog().clear();
    }
    // The game's class holds the name unless a test class of this binary took it first.
    static pcZPrepassShader* Builtin() { return dynamic_cast<pcZPrepassShader*>(GetBuiltinShader(1)); }
    static pcZPrepassShader* Make(uint32_t layout, uint32_t texture, uint32_t flags) {
        const uint32_t textures[1] = {texture};
        return dynamic_cast<pcZPrepassShader*>(CreateShaderInstance(HashName("zprepass"), layout, textures, 1, flags,
                                                                    nullptr, nullptr, 32.0f));
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // An alpha-tested translucent item (depth technique 1, queue 16) with its depth-only copy.
    void DrawTranslucentItem() {
        pcRedShader* item = TestShader::Make(0, 16, 1);
        pcRedPrimitive* quad = MakeQuad();
        BeginScene();
        SubmitPrimitive(quad, item, nullptr, 5, kDrawDepthCopy, nullptr, 0, nullptr);
        FlushDrawQueues();
        EndScene();
        quad->Release();
        item->Release();
    }
};

TEST_F(ZPrepassShaderTest, TheInstanceTakesItsTextureAndFormatFromAnAlphaTestedMaterial) {
    Start(RecordingProfile::FixedFunction());
    if (Builtin() == nullptr) GTEST_SKIP() << "a test class of this binary holds the name \"zprepass\"";
    const uint32_t tex = HashName("tst_leaves");
    struct Case {
        uint32_t layout, texture, flags;
        uint32_t texture0, mask, technique;
    } cases[] = {
        {0x2A6, tex, 0x2, tex, 0x286, 1},          // alpha-tested: coordinates and the first colour
        {0x2A6, tex, 0x202, tex, 0x206, 1},        // flag 0x200: never the vertex colour
        {0x2A6, tex, 0x0, 0, 0x6, 0},              // not alpha-tested: position and weights only
        {0x2A6, 0, 0x2, 0, 0x6, 0},                // no texture
        {0x1002, 0, 0, 0, 0x2, 0},                 // the built-in instance's layout
    };
    for (const Case& c : cases) {
        pcZPrepassShader* z = Make(c.layout, c.texture, c.flags);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(z->texture0_, c.texture0) << std::hex << c.layout << " " << c.flags;
        ASSERT_NE(z->format_, nullptr);
        EXPECT_EQ(z->format_->ElementMask(), c.mask) << std::hex << c.layout << " " << c.flags;
        DrawRecord r;
        EXPECT_EQ(z->chooseTechnique_(z, &r), c.technique);
        EXPECT_EQ(z->GetDrawQueue(r), 1u);
        z->Release();
    }
}

// Level 0: the copy is drawn by the pre-pass instance itself with technique
// 1 (the item's depth technique) although it has no texture: depth on,
// colour off, alpha test at 127, stage 0 without texture; the item's own
// DrawDepthOnly is not called.
TEST_F(ZPrepassShaderTest, AtLevelZeroTheDepthCopyIsDrawnByThePrepassItself) {
    Start(RecordingProfile::FixedFunction());
    if (Builtin() == nullptr) GTEST_SKIP() << "a test class of this binary holds the name \"zprepass\"";
    std::vector<std::vector<DWORD>> draws;   // colour writes, depth writes, alpha test, reference, function; texture
    Device()->SetDrawObserver([&draws](RecordingDevice& d) {
        std::vector<DWORD> v(6);
        const D3DRENDERSTATETYPE states[5] = {D3DRS_COLORWRITEENABLE, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE,
                                              D3DRS_ALPHAREF, D3DRS_ALPHAFUNC};
        for (int i = 0; i < 5; ++i) d.GetRenderState(states[i], &v[i]);
        IDirect3DBaseTexture9* t = nullptr;
        d.GetTexture(0, &t);
        v[5] = t != nullptr;
        if (t != nullptr) t->Release();
        draws.push_back(v);
    });
    const size_t from = Device()->CallLines().size();
    DrawTranslucentItem();
    Device()->SetDrawObserver(nullptr);
    const std::vector<std::string> lines = LinesSince(from);
    ASSERT_GE(draws.size(), 1u);
    EXPECT_EQ(draws[0], (std::vector<DWORD>{0, 1, 1, 127, D3DCMP_GREATER, 0})) << "the copy: depth without colour";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("DrawIndexedPrimitive(", 0) == 0; }),
              2) << "the copy and the item";
    EXPECT_EQ(std::count(ShaderLog().begin(), ShaderLog().end(), "A9 Depth c5 p0"), 0);
    EXPECT_EQ(std::count(ShaderLog().begin(), ShaderLog().end(), "A0 Draw c5 p0"), 1) << "the item itself";
}

// Level 1: the copy's draw and the pre-pass proper both hand the primitive
// to the item's DrawDepthOnly, after the pre-pass state (depth on, colour off).
TEST_F(ZPrepassShaderTest, AtLevelOneTheItemsShaderDrawsTheDepth) {
    RecordingOptions o;
    o.profile = RecordingProfile::Shader11();
    o.adapters[0].identifier.VendorId = 0x1234;   // a card "device.def" leaves at pixel-shader level 1
    StartWith(o);
    ASSERT_EQ(GetGpuFeatures().pixelShaderLevel, 1u);
    pcZPrepassShader* z = Builtin();
    if (z == nullptr) GTEST_SKIP() << "a test class of this binary holds the name \"zprepass\"";
    TestPipe pipe;
    pipe.level = 1;
    pipe.techniqueCount = 3;
    pipe.vertexPrograms = {VertexTokens()};
    pipe.pixelPrograms = {PixelTokens()};
    for (uint32_t i = 0; i < 3; ++i) pipe.techniques.push_back({i, {{0x21, 0, {{0, 0}}}}});
    ASSERT_TRUE(ReadShaderBytes(ShaderChunkBytes("zprepass", "built_in.xml", {pipe})));
    ASSERT_TRUE(ReadShaderBytes(ShaderChunkBytes("TestShader", "test_shader.xml", {pipe})));
    z->SelectPath();   // the device's instance was made under the built-in definition
    ASSERT_TRUE(z->HasRenderPath());

    const size_t from = Device()->CallLines().size();
    DrawTranslucentItem();
    EXPECT_EQ(std::count(ShaderLog().begin(), ShaderLog().end(), "A9 Depth c5 p0"), 1) << "the copy";
    const std::vector<std::string> lines = LinesSince(from);
    EXPECT_TRUE(Has(lines, "SetRenderState(168, 0)"));
    EXPECT_TRUE(Has(lines, "SetRenderState(24, 127)")) << "technique 1's alpha reference";

    ShaderLog().clear();
    SetZPrepassEnabled(true);
    ASSERT_TRUE(IsZPrepassEnabled());
    pcRedShader* opaque = TestShader::Make(0, 1, 0);
    pcRedPrimitive* quad = MakeQuad();
    BeginScene();
    SubmitPrimitive(quad, opaque, nullptr, 6, 0, nullptr, 0, nullptr);
    FlushDrawQueues();
    EndScene();
    SetZPrepassEnabled(false);
    EXPECT_EQ(std::count(ShaderLog().begin(), ShaderLog().end(), "A9 Depth c6 p0"), 1) << "the pre-pass proper";
    quad->Release();
    opaque->Release();
}

}  // namespace
