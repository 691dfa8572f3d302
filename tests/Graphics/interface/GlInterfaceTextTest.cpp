// Interface text and a border drawn by the 2D pass on the GL device at
// 256 x 96 (the CTest case gives them an X server of their own), compared
// with tests/Graphics/interface/golden/interface_text.png: "Skirmora 09
// {key}" in "systemfont" and in the sample data's "gamefont_small", the
// brace name drawn as an icon of the SpecialFont.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceChunkReaders.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedBorderElement.h"
#include "Graphics/interface/RedFont.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/FrontBuffer.h"
#include "support/FontChunkFixture.h"
#include "support/GlTestDevice.h"
#include "support/GoldenImage.h"

namespace {

constexpr UINT kWidth = 256, kHeight = 96;

// A managed A8R8G8B8 texture of the table, its texels from a function of (x, y).
template <class F>
void MakeTexture(const char* name, UINT size, F texel) {
    auto* t = new RedTexture;   // the texture table owns it until DestroyAllTextures
    ASSERT_TRUE(t->Create(size, size, D3DFMT_A8R8G8B8, 1, 0, D3DPOOL_MANAGED, HashName(name)));
    auto* texture = static_cast<IDirect3DTexture9*>(t->texture);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(texture->LockRect(0, &lr, nullptr, 0), S_OK);
    for (UINT y = 0; y < size; ++y)
        for (UINT x = 0; x < size; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch)[x] = texel(x, y);
    texture->UnlockRect(0);
}

class GlInterfaceText : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP() << "windows have no OpenGL here";
        ASSERT_TRUE(OpenGlTestDevice("GlInterfaceText", kWidth, kHeight, &window_));
        started_ = true;
    }
    void TearDown() override {
        if (started_) {
            RedInterface::Screen().RemoveAll();
            DestroyFonts();
        }
        CloseGlTestDevice(window_, started_);
    }
    // Every "font" chunk of a built level file into the font table.
    void ReadFonts(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.good()) << path << " (the sample data is built with the tools)";
        level_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        FileStream stream;
        stream.OpenMemory(level_.data(), static_cast<uint32_t>(level_.size()));
        FileChunk root, child;
        ASSERT_TRUE(root.Open(stream, "core.lvl"));
        while (root.NextChild(child))
            if (child.Tag() == ChunkTag("font")) ReadFontChunk(child);
    }
    HWND window_ = nullptr;
    bool started_ = false;
    std::vector<uint8_t> level_;
};

TEST_F(GlInterfaceText, SystemFontSampleFontAndABorder) {
    // The SpecialFont's one icon, and "{key}" naming it.
    DescribeTestSpecialFont({"tst_icon"});
    MakeTexture("tst_icon", 16, [](UINT x, UINT y) {
        const bool ring = x < 2 || y < 2 || x > 13 || y > 13;
        return ring ? 0xFFFFD020u : (x + y) % 4 < 2 ? 0xFF2060FFu : 0x00000000u;
    });
    MakeTexture("tst_frame", 16, [](UINT x, UINT y) {
        const bool edge = x < 3 || y < 3 || x > 12 || y > 12;
        return edge ? 0xFF40C040u : 0x60204020u;
    });
    CreateSystemFont();
    CreateGlyphCache(6000);
    ReadFonts(std::string(SK_BINARY_DIR) + "/data/_lvl_pc/core.lvl");
    ASSERT_NE(RedFont::Find("gamefont_small"), nullptr);
    SetDefaultFont();
    GetKeyNameMap().Set(HashName("key"), 0x8100);

    RedInterface& screen = RedInterface::Screen();
    RedScreenGroupElement group;
    RedTextElement system, small;
    RedBorderElement frame;
    system.SetFont("systemfont");
    system.SetPositionXY(6, 4);
    small.SetFont("gamefont_small");
    small.SetPositionXY(6, 34);
    small.SetColor(0xFFFFE080u);
    for (RedTextElement* t : {&system, &small}) {
        t->SetVisible(true);
        t->SetText(u"Skirmora 09 {key}", false);
        group.AddChild(t);
    }
    frame.SetTexture(HashName("tst_frame"));
    frame.SetRect(4, 60, 252, 92, 6, 6);
    frame.SetTexCoords(0, 0, 1, 1, 0.25f, 0.25f, 0);
    group.AddChild(&frame);
    screen.AddGroup(&group);

    BeginFrame();
    ClearRenderTarget(D3DCLEAR_TARGET, 0xFF101828u, 1.0f, 0);
    screen.Render();
    EndFrame();
    std::vector<uint32_t> pixels = ReadFrontBuffer(GetD3DDevice(), kWidth, kHeight);
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(testsupport::CompareGolden(std::string(SK_SOURCE_DIR) + "/tests/Graphics/interface/golden/interface_text.png",
                                         kWidth, kHeight, pixels),
              "");
    screen.RemoveGroup(&group);
}

}  // namespace
