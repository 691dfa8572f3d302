// Flashy text through its manager: the phases and their timing, restarts,
// the delay's bad values, and what each phase draws (bar, sweep, opening
// text, rising alpha) on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/interface/DrawnVertices.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceDrawing.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Source/hud/FlashyTextElement.h"
#include "Source/hud/FlashyTextManager.h"
#include "Source/hud/HudLevelServices.h"
#include "base/NameHash.h"
#include "support/FontChunkFixture.h"

namespace {

// The texture-factor values (the draws' colours) among the lines.
std::vector<uint32_t> TextureFactors(const std::vector<std::string>& lines) {
    std::vector<uint32_t> out;
    for (const std::string& l : lines) {
        unsigned long long v = 0;
        if (std::sscanf(l.c_str(), "SetRenderState(60, %llu)", &v) == 1) out.push_back(static_cast<uint32_t>(v));
    }
    if (out.empty()) out.push_back(0);
    return out;
}

class FlashyText : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        CreateSystemFont();
        CreateGlyphCache(6000);
        font_ = FontChunk(MakeFontSpec("tst_font", {{32, 126}}, 10, 10));
        ReadFontBytes(font_);
        text_.CreateShadingState();
        text_.SetFont("tst_font");
        text_.SetIntercharacterSpacing(0);
        text_.SetText(u"abcd", false);
    }
    void TearDown() override {
        ClearFlashyTextElements();
        text_.ReleaseResources();
        DestroyFonts();
        RenderDeviceFixture::TearDown();
    }
    void Run(float dt) { FlashyTextManager::Instance().Run(dt); }
    // The lines of one draw of the element.
    std::vector<std::string> Draw(uint32_t colour = 0xFFFFFFFFu) {
        from_ = Device()->CallLines().size();
        BeginScene();
        text_.Render(Matrix4::Identity(), colour);
        EndScene();
        return LinesSince(from_);
    }
    std::vector<uint8_t> font_;
    FlashyTextElement text_;
    size_t from_ = 0;
};

TEST_F(FlashyText, WithADelayOf02TheAnimationTakes07Seconds) {
    text_.SetPhase0Time(0.2f);
    text_.StartFlashiness();
    EXPECT_EQ(FlashyTextManager::Instance().GetCount(), 1u);
    const float steps[] = {0.2f, 0.1f, 0.05f, 0.05f, 0.15f};
    for (int i = 0; i < 5; ++i) {
        Run(steps[i]);
        EXPECT_EQ(text_.GetPhase(), i + 1) << i;
        EXPECT_TRUE(text_.IsRunning());
    }
    Run(0.1499f);
    EXPECT_EQ(text_.GetPhase(), 5);
    Run(0.0002f);
    EXPECT_EQ(text_.GetPhase(), 6);
    EXPECT_FALSE(text_.IsRunning());
    EXPECT_EQ(FlashyTextManager::Instance().GetCount(), 0u);
}

TEST_F(FlashyText, ALongStepCrossesPhasesAndARestartDoesNotAddTwice) {
    text_.SetPhase0Time(0.2f);
    text_.StartFlashiness();
    Run(0.6f);
    EXPECT_EQ(text_.GetPhase(), 5);
    EXPECT_NEAR(text_.GetPhaseTimer(), 0.05f, 1e-5f);
    text_.StartFlashiness();   // running: restarted, not added again
    EXPECT_EQ(text_.GetPhase(), 0);
    EXPECT_EQ(FlashyTextManager::Instance().GetCount(), 1u);
    Run(1.0f);
    EXPECT_EQ(text_.GetPhase(), 6);
    EXPECT_EQ(FlashyTextManager::Instance().GetCount(), 0u);
}

TEST_F(FlashyText, ANegativeOrNaNDelayCountsAsZero) {
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        text_.SetPhase0Time(bad);
        EXPECT_EQ(text_.GetPhase0Time(), 0.0f);
        text_.StartFlashiness();
        Run(0.0f);
        EXPECT_EQ(text_.GetPhase(), 1);
    }
    UpdateFlashyTextManager(1.0f);   // the hook runs the manager by hand
    EXPECT_EQ(text_.GetPhase(), 6);
}

TEST_F(FlashyText, ThePhasesDrawBarSweepOpeningTextAndRisingAlpha) {
    text_.SetBackground(HashName("bar_l"), HashName("bar_m"), HashName("bar_r"));
    text_.SetBackgroundSize(12 + 2, 0, 3, 1);   // x offset 2, y 0, margins 3 and 1
    text_.SetPhase0Time(0.1f);
    text_.StartFlashiness();
    // Phase 0: nothing.
    std::vector<std::string> lines = Draw();
    EXPECT_TRUE(DrawCalls(Device(), from_).empty());
    // Phase 1 halfway: the bar (three pieces) grows, no text.
    Run(0.1f);
    Run(0.05f);
    lines = Draw(0x80FFFFFFu);
    EXPECT_EQ(DrawCalls(Device(), from_).size(), 3u);
    // Bar: x0 = 0 + 2 - 3 = -1, height 2 + 20 = 22, width (6 + 40) x 0.5 = 23:
    // the right cap's quad runs from x0 + 23 to x0 + 45.
    auto cap = DrawnVertices<InterfaceVertex>(Device(), from_);
    ASSERT_EQ(cap.size(), 4u);
    EXPECT_FLOAT_EQ(cap[0].x, 22.0f);
    EXPECT_FLOAT_EQ(cap[1].x, 44.0f);
    EXPECT_FLOAT_EQ(cap[2].y, 21.0f);
    // The bar is grey with the drawn colour's alpha.
    EXPECT_EQ(TextureFactors(lines).back(), 0x80969696u);
    // Mirrored pieces swap their own corners.
    text_.SetFlashyFlags(FlashyTextElement::kFlipHorizontal);
    Draw();
    cap = DrawnVertices<InterfaceVertex>(Device(), from_);
    ASSERT_EQ(cap.size(), 4u) << ::testing::PrintToString(DrawCalls(Device(), from_));
    EXPECT_FLOAT_EQ(cap[0].x, 44.0f);
    text_.SetFlashyFlags(0);
    // Phase 2: bar and the square at the text's left.
    Run(0.05f);
    Draw();
    EXPECT_EQ(DrawCalls(Device(), from_).size(), 4u);
    auto sweep = DrawnVertices<InterfaceVertex>(Device(), from_);
    ASSERT_EQ(sweep.size(), 4u);
    EXPECT_FLOAT_EQ(sweep[0].x, 0.0f);
    EXPECT_FLOAT_EQ(sweep[1].x, 20.0f);   // as wide as the text is high
    // Phase 4 halfway: the text opens about its middle line (world y axis scaled by half).
    Run(0.05f);
    Run(0.05f);
    Run(0.075f);
    ASSERT_EQ(text_.GetPhase(), 4);
    lines = Draw();
    EXPECT_EQ(DrawCalls(Device(), from_).size(), 4u);   // the bar and the text
    // Phase 5 halfway: full size, alpha 127 of the flash colour.
    Run(0.075f);
    Run(0.075f);
    ASSERT_EQ(text_.GetPhase(), 5);
    text_.SetFlashColour(0xFFFFFFFFu);
    lines = Draw();
    const uint32_t textColour = TextureFactors(lines).back();
    EXPECT_EQ(textColour & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_NEAR(static_cast<int>(textColour >> 24), 128, 1);
}

TEST_F(FlashyText, TheManagerStartsForTheLoadAndUnloadEmptiesIt) {
    StartFlashyTextManager(1);
    EXPECT_TRUE(FlashyTextManager::Instance().IsRunning());
    text_.StartFlashiness();
    ClearFlashyTextElements();
    EXPECT_FALSE(text_.IsRunning());
    EXPECT_EQ(text_.GetPhase(), 0);   // the element keeps its state
    FlashyTextManager::Instance().Stop();
    EXPECT_TRUE(text_.IsFlashyText());
}

}  // namespace
