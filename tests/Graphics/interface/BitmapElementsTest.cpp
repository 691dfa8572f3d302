// Bitmap, masked bitmap, border and vector elements on the recording device:
// rectangles and their rounding, texture coordinates with the flip, the
// masked element without a mask drawing as a plain one, the border's grid
// and strip, the line collector and its limit, and the render-side sprite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/interface/DrawnVertices.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcInterfaceShader.h"
#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedBorderElement.h"
#include "Graphics/interface/RedMaskedBitmapElement.h"
#include "Graphics/interface/RedVectorElement.h"
#include "Graphics/interface/ScreenTransform2D.h"
#include "Graphics/interface/pcDynamicSprite.h"
#include "Graphics/scene/Renderable.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"

namespace {

// Draws interface elements on a fixed-function recording device and checks the vertices and draw
// calls they leave in its log. Draw returns the log position from before the scene, and DrawCalls
// and DrawnVertices search from there to the end. DrawnVertices takes the last draw and reads
// whatever buffer is still bound to stream 0, so its result must be fetched before anything else
// is drawn. Elements are rendered under the identity matrix, which lets the tests compare vertex
// positions with element coordinates directly. The final test draws a scene layer instead, to
// check the order around the dynamic sprite.
class InterfaceElements : public RenderDeviceFixture {
protected:
    void SetUp() override { Start(RecordingProfile::FixedFunction()); }
    // One element drawn under the identity with white; the device's lines since.
    size_t Draw(RedInterfaceElement& e, uint32_t colour = 0xFFFFFFFFu) {
        const size_t from = Device()->CallLines().size();
        BeginScene();
        RedInterfaceElement::RenderElement(&e, Matrix4::Identity(), colour);
        EndScene();
        return from;
    }
};

TEST_F(InterfaceElements, BitmapRectsAlignAndRoundToWholeUnits) {
    RedBitmapElement b;
    // Alignment 1 centres the width on the origin, -50 to 50, while alignment 2 puts the bottom
    // edge on it, so the height runs from -50 to 0.
    b.SetSizeAligned(100, 50, 1, 2);
    float l, t, r, bottom;
    b.GetRect(&l, &t, &r, &bottom);
    EXPECT_EQ(l, -50.0f);
    EXPECT_EQ(t, -50.0f);
    EXPECT_EQ(r, 50.0f);
    EXPECT_EQ(bottom, 0.0f);
    b.SetSizeAligned(10, 10, 3, 0);   // an unknown alignment gives an empty extent
    b.GetRect(&l, &t, &r, &bottom);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);

    // The four fractions cover both directions of rounding and the exact half: drawing turns 10.4
    // into 10, 20.5 into 21, 30.6 into 31 and 40.49 into 40.
    b.SetRect(10.4f, 20.5f, 30.6f, 40.49f);
    b.GetRect(&l, &t, &r, &bottom);
    EXPECT_FLOAT_EQ(l, 10.4f);   // the rect is kept as given
    b.SetTexture(HashName("ui_icon"));
    const size_t from = Draw(b);
    const auto v = DrawnVertices<InterfaceVertex>(Device(), from);
    ASSERT_EQ(v.size(), 4u);
    // Top-left, bottom-left, top-right, bottom-right.
    EXPECT_EQ(v[0].x, 10.0f);
    EXPECT_EQ(v[0].y, 21.0f);
    EXPECT_EQ(v[1].y, 40.0f);
    EXPECT_EQ(v[2].x, 31.0f);
    EXPECT_EQ(v[3].x, 31.0f);
    EXPECT_EQ(v[3].y, 40.0f);
    EXPECT_EQ(v[3].u, 1.0f);
    EXPECT_EQ(v[3].v, 1.0f);
    const std::vector<std::string> draws = DrawCalls(Device(), from);
    ASSERT_EQ(draws.size(), 1u);
    // Type 5 is a triangle strip; its 2 triangles are what DrawnVertices turns into the 4 vertices
    // checked above.
    EXPECT_TRUE(draws[0].rfind("DrawPrimitive(5, ", 0) == 0 && draws[0].find(", 2)") != std::string::npos) << draws[0];

    // The hot spot grows from the unrounded rectangle by the margin: 10.4 - 2 = 8.4 on the left
    // and 40.49 + 2 = 42.49 at the bottom.
    b.CreateHotSpot(2);
    EXPECT_FLOAT_EQ(b.GetHotSpot()->MinX(), 8.4f);
    EXPECT_FLOAT_EQ(b.GetHotSpot()->MaxY(), 42.49f);
}

TEST_F(InterfaceElements, FlippedTexCoordsMirrorAcrossTheDiagonal) {
    RedBitmapElement b;
    b.SetTexCoords(0, 0, 1, 1, true);
    // The flip swaps the coordinates of the first and last corner only, so (0, 0) and (1, 1) trade
    // places.
    const InterfaceVertex* v = b.GetVertices();
    EXPECT_EQ(v[0].u, 1.0f);
    EXPECT_EQ(v[0].v, 1.0f);
    EXPECT_EQ(v[3].u, 0.0f);
    EXPECT_EQ(v[3].v, 0.0f);
    EXPECT_EQ(v[1].u, 0.0f);   // bottom-left and top-right keep theirs
    EXPECT_EQ(v[1].v, 1.0f);
    EXPECT_EQ(v[2].u, 1.0f);
    EXPECT_EQ(v[2].v, 0.0f);
    float uL, vT, uR, vB;
    // The getter reports the coordinates after the flip, not the arguments: left was given as 0
    // and comes back as 1, bottom was given as 1 and comes back as 0.
    b.GetTexCoords(&uL, &vT, &uR, &vB);
    EXPECT_EQ(uL, 1.0f);
    EXPECT_EQ(vB, 0.0f);
}

TEST_F(InterfaceElements, BitmapDrawsOnlyWithItsShaderAndSetsBlendAndShadow) {
    RedBitmapElement b;
    b.SetSizeAligned(8, 8, 0, 0);
    EXPECT_TRUE(DrawCalls(Device(), Draw(b)).empty()) << "no texture set, no shader instance";
    // A name of 0 still gives the element a shader instance, unlike never calling SetTexture, so
    // the draws below do happen.
    b.SetTexture(0);   // the colour alone
    // Render mode 1 shows up as the additive material flag on the shader, and style 1 as its drop
    // shadow, which costs an extra draw call.
    b.SetRenderMode(1);
    b.SetStyle(1);
    EXPECT_EQ(DrawCalls(Device(), Draw(b, 0xFF808080u)).size(), 2u) << "the drop shadow, then the quad";
    ASSERT_NE(b.GetShader(), nullptr);
    EXPECT_NE(b.GetShader()->materialFlags_ & kInterfaceAdditive, 0u);
    EXPECT_EQ(b.GetShader()->dropShadow_, 1);
    // Releasing drops the shader instance, which returns the element to the state it had before
    // SetTexture: it draws nothing.
    b.ReleaseResources();
    EXPECT_EQ(b.GetShader(), nullptr);
    EXPECT_TRUE(DrawCalls(Device(), Draw(b)).empty());
}

TEST_F(InterfaceElements, MaskedBitmapWithoutAMaskDrawsAsAPlainOne) {
    RedBitmapElement plain;
    RedMaskedBitmapElement masked;
    // Both elements are set up through the base pointer, so the masked one must pick up its
    // texture by that route too; the check on texture0_ below relies on it. The cast gives the
    // braced list a single element type.
    for (RedBitmapElement* b : {&plain, static_cast<RedBitmapElement*>(&masked)}) {
        b->SetRect(0, 0, 16, 16);
        b->SetTexture(HashName("ui_bar"));
    }
    EXPECT_EQ(masked.GetMaskShader()->texture0_, HashName("ui_bar"));
    // The plain element's vertices are copied out before the masked one is drawn, since that draw
    // may rebind stream 0.
    const auto a = DrawnVertices<InterfaceVertex>(Device(), Draw(plain));
    const size_t from = Draw(masked);
    const auto b = DrawnVertices<InterfaceVertex>(Device(), from);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a[i].x, b[i].x);
        EXPECT_EQ(a[i].u, b[i].u);
    }
    // The mask's order is left, right, top, bottom, whereas SetTexCoords takes left, top, right,
    // bottom. Here the mask covers the left half at full height.
    masked.SetMaskTexCoords(0, 0.5f, 0, 1);
    masked.SetMaskTexture(HashName("ui_bar_mask"));
    const auto m = DrawnVertices<InterfaceVertex>(Device(), Draw(masked));
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[2].mu, 0.5f);   // top-right
    EXPECT_EQ(m[1].mv, 1.0f);   // bottom-left
    EXPECT_EQ(masked.GetMaskShader()->texture1_, HashName("ui_bar_mask"));
    EXPECT_EQ(masked.GetMaskShader()->mode_, 0u);
    float uL, uR, vT, vB;
    masked.GetMaskTexCoords(&uL, &uR, &vT, &vB);
    EXPECT_EQ(uR, 0.5f);
}

TEST_F(InterfaceElements, BorderGridStretchesTheEdgesAndKeepsTheCorners) {
    RedBorderElement frame;
    frame.SetTexture(HashName("ui_frame"));
    // The last two arguments are the border's width and height. The inner lines fall at 8 and 100
    // - 8 = 92 across, and at 8 and 60 - 8 = 52 down.
    frame.SetRect(0, 0, 100, 60, 8, 8);
    frame.SetTexCoords(0, 0, 1, 1, 0.25f, 0.125f, 7);
    const InterfaceVertex* v = frame.GetVertices();
    const float columns[4] = {0, 8, 92, 100}, rows[4] = {0, 8, 52, 60};
    // The texture margins work the same way from each side: 0.25 gives 0.25 and 0.75 across, 0.125
    // gives 0.125 and 0.875 down.
    const float us[4] = {0, 0.25f, 0.75f, 1}, vs[4] = {0, 0.125f, 0.875f, 1};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // Vertices are stored row by row, so row i, column j is at 4 * i + j; the last column
            // of the second row is vertex 7.
            EXPECT_EQ(v[4 * i + j].x, columns[j]) << i << "," << j;
            EXPECT_EQ(v[4 * i + j].y, rows[i]) << i << "," << j;
            EXPECT_EQ(v[4 * i + j].u, us[j]);
            EXPECT_EQ(v[4 * i + j].v, vs[i]);
        }
    float uL, vT, uR, vB, bu, bv;
    frame.GetTexCoords(&uL, &vT, &uR, &vB, &bu, &bv);
    EXPECT_FLOAT_EQ(bu, 0.25f);
    EXPECT_FLOAT_EQ(bv, 0.125f);
    const size_t from = Draw(frame);
    const std::vector<std::string> draws = DrawCalls(Device(), from);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].rfind("DrawIndexedPrimitive(5, ", 0), 0u);
    EXPECT_NE(draws[0].find(", 16, "), std::string::npos) << draws[0];   // 16 vertices
    EXPECT_TRUE(draws[0].ends_with(", 26)")) << "28 indices: 26 triangles: " << draws[0];
    // Centred both ways, 40 by 20 spans -20 to 20 and -10 to 10, and the border sizes of 4 come
    // back unchanged.
    frame.SetSizeAligned(40, 20, 1, 1, 4, 4);
    float l, t, r, b, bx, by;
    frame.GetRect(&l, &t, &r, &b, &bx, &by);
    EXPECT_EQ(l, -20.0f);
    EXPECT_EQ(b, 10.0f);
    EXPECT_EQ(bx, 4.0f);
}

TEST_F(InterfaceElements, VectorLinesJoinPolylinesInvisiblyAndStopAtTheCollectorsEnd) {
    RedVectorElement lines;
    // Points go to a collector whose count is static, shared by all vector elements. BeginLines
    // starts it afresh and EndLines hands the points to this element.
    lines.BeginLines();
    lines.MoveTo(0, 0);
    EXPECT_EQ(RedVectorElement::GetCollectorCount(), 1u);   // the first MoveTo appends one point
    lines.LineToColour(10, 0, 0xFFFF0000u);
    lines.LineTo(10, 0);   // to the current point: nothing
    EXPECT_EQ(RedVectorElement::GetCollectorCount(), 2u);
    lines.MoveTo(20, 20);   // each later one three: two invisible joints, then the point
    EXPECT_EQ(RedVectorElement::GetCollectorCount(), 5u);
    lines.LineTo(30, 20);
    lines.EndLines();
    ASSERT_EQ(lines.GetPointCount(), 6u);
    const InterfaceLinePoint* p = lines.GetPoints();
    // A line strip cannot lift its pen, so the stretch between the two polylines is drawn between
    // points of alpha 0. The point after them carries the current colour again.
    EXPECT_EQ(p[2].colour >> 24, 0u);
    EXPECT_EQ(p[3].colour >> 24, 0u);
    EXPECT_EQ(p[4].colour, 0xFFFF0000u);
    EXPECT_EQ(p[5].x, 30.0f);
    const size_t from = Draw(lines);
    const std::vector<std::string> draws = DrawCalls(Device(), from);
    ASSERT_EQ(draws.size(), 1u);
    // Type 3 is a line strip, where 6 points make 5 segments.
    EXPECT_TRUE(draws[0].rfind("DrawPrimitive(3, ", 0) == 0 && draws[0].find(", 5)") != std::string::npos) << draws[0];
    const auto drawn = DrawnVertices<InterfaceLinePoint>(Device(), from);
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(drawn[1].x, 10.0f);

    // Both alphas 0: nothing is appended.
    lines.BeginLines();
    lines.LineToColour(5, 5, 0x00FFFFFFu);
    lines.LineToColour(6, 6, 0x00FFFFFFu);
    // Two fully transparent lines leave a single point, so the count does not grow with each line.
    EXPECT_EQ(RedVectorElement::GetCollectorCount(), 1u);

    // The capture has to exist before the loop, because the message about the limit is logged
    // while lines are being added.
    CapturedLog log;
    lines.BeginLines();
    // The x value rises with each step, so no target equals the current point, which would append
    // nothing. 1100 lines are more than the collector holds: it stops at 1024, and EndLines still
    // delivers those.
    for (int i = 0; i < 1100; ++i) lines.LineTo(static_cast<float>(i + 1), static_cast<float>(i % 2));
    EXPECT_EQ(RedVectorElement::GetCollectorCount(), 1024u);
    EXPECT_TRUE(log.Contains("1024 points"));
    lines.EndLines();
    EXPECT_EQ(lines.GetPointCount(), 1024u);
    lines.ReleaseResources();
    EXPECT_EQ(lines.GetPointCount(), 0u);
    EXPECT_TRUE(DrawCalls(Device(), Draw(lines)).empty());
}

// Drawn at key 0 in the sprite's layer: sees the sprite's reset, not yet its callback.
class LayerProbe : public Renderable {
public:
    // The probe joins layer 2, the one the test passes to DrawLayer.
    LayerProbe() : Renderable(2) {}
    void Render(uint32_t) override { seen = pcDynamicSprite::Instance().GetViewportsCleared(); }
    // Stays at -1 if the probe is never drawn, so finding 0 later proves both that it ran and that
    // the count was zero at that moment.
    int seen = -1;
};

TEST_F(InterfaceElements, DynamicSpriteCountsTheCellsOfRenderTargetZero) {
    pcDynamicSprite& sprite = pcDynamicSprite::Instance();
    // The sprite is a single shared instance that may still be active from earlier work, so the
    // test first brings it to a known state.
    sprite.Deactivate();
    LayerProbe other;
    // The probe is activated before the sprite, yet must be drawn after it, so the order has to
    // come from the keys and not from activation.
    other.Activate(0);
    pcDynamicSprite::EnsureActive();
    const RedTexture* target = GetRenderTargetTexture(0);
    ASSERT_NE(target, nullptr);
    // Cells are 128 pixels square and integer division drops partial ones. A 640 x 480 target
    // would give 3 rows of 5, so 15 cells, each 128 / 640 = 0.2 of the width.
    EXPECT_EQ(sprite.GetRowCount(), static_cast<int>(target->height / 128));
    EXPECT_EQ(sprite.GetCellCount(), static_cast<int>((target->height / 128) * (target->width / 128)));
    EXPECT_FLOAT_EQ(sprite.GetCellWidth(), 128.0f / static_cast<float>(target->width));
    EXPECT_TRUE(sprite.IsActive());
    // The sprite draws first in its layer (key -9999), its callback last (9999).
    DrawLayer(2);
    EXPECT_EQ(other.seen, 0);
    EXPECT_EQ(sprite.GetViewportsCleared(), 1);
    // Deactivating also resets the cell count, so EnsureActive must run again before the grid can
    // be used.
    sprite.Deactivate();
    EXPECT_EQ(sprite.GetCellCount(), 0);
    EXPECT_FALSE(sprite.IsActive());
}

}  // namespace
