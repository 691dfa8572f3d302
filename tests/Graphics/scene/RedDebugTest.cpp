// The debug overlay through its own path: lines queued by the outline
// operations, the frame's cap, one draw a frame in the layout each device
// level takes, and the texts placed at their projected points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/interface/DrawnVertices.h"
#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/InterfaceLevelServices.h"
#include "Graphics/interface/RedTextElement.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/RedDebug.h"
#include "Graphics/scene/Renderable.h"

namespace {

// One queued line as the tests compare it: two end points and a single colour for both.
struct Line {
    Vector3 a, b;
    uint32_t colour;
};

// Rebuilds the lines from the overlay's flat arrays. Points 2n and 2n + 1 are the ends of line n,
// while colours are stored once per line, hence the i / 2. Testing i + 1 keeps a point without a
// partner from being read as a line.
std::vector<Line> Lines() {
    std::vector<Line> out;
    for (int i = 0; i + 1 < RedDebug::GetPointCount(); i += 2)
        out.push_back({RedDebug::GetPoints()[i], RedDebug::GetPoints()[i + 1], RedDebug::GetLineColours()[i / 2]});
    return out;
}

float Distance(const Vector3& a, const Vector3& b) {
    const Vector3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

TEST(RedDebugLines, TheFramesLinesStopAt2999AndAPointThatIsNotFiniteIsDropped) {
    RedDebug::ClearFrame();
    // 2,998 fillers leave room for exactly one more, so the next two calls sit on either side of
    // the cap.
    for (int i = 0; i < 2998; ++i) RedDebug::AddLine(Vector3(0, 0, 0), Vector3(1, 0, 0), 1);
    RedDebug::AddLine(Vector3(0, 0, 0), Vector3(0, 2, 0), 0xFF123456u);   // the 2,999th
    RedDebug::AddLine(Vector3(0, 0, 0), Vector3(0, 3, 0), 2);             // the 3,000th
    ASSERT_EQ(RedDebug::GetPointCount(), RedDebug::kMaxPoints);
    EXPECT_EQ(Lines().back().b, Vector3(0, 2, 0));
    EXPECT_EQ(Lines().back().colour, 0xFF123456u);
    RedDebug::ClearFrame();
    // Each call has just one bad end, NaN in the first and infinity in the second. The count stays
    // 0, so the good end is not queued either and the pairs stay aligned.
    RedDebug::AddLine(Vector3(0, NAN, 0), Vector3(1, 0, 0), 1);
    RedDebug::AddLine(Vector3(0, 0, 0), Vector3(INFINITY, 0, 0), 1);
    EXPECT_EQ(RedDebug::GetPointCount(), 0);
}

TEST(RedDebugLines, OutlinesAreTheirEdgesRingsAndDiameters) {
    struct Case {
        const char* name;
        void (*draw)();
        // Expected counts: a box has 12 edges; the sphere's 27 are 3 diameters plus three octagons
        // of 8; the cylinder's 24 are 8 groups of 3.
        size_t lines;
    } cases[] = {
        {"box", [] { const float b[6] = {0, 0, 0, 1, 2, 3}; RedDebug::DrawBox(b, 7); }, 12},
        {"sphere", [] { RedDebug::DrawSphere(Vector3(1, 2, 3), 2.0f, 7); }, 27},
        {"cylinder", [] { RedDebug::DrawCylinder(Matrix4::Identity(), 4.0f, 1.0f, 0.5f, 7); }, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RedDebug::ClearFrame();
        c.draw();
        EXPECT_EQ(Lines().size(), c.lines);
        for (const Line& l : Lines()) EXPECT_EQ(l.colour, 7u);
    }
    RedDebug::ClearFrame();
    const float box[6] = {0, 0, 0, 1, 2, 3};
    RedDebug::DrawBox(box, 7);
    for (const Line& l : Lines()) {
        const float d = Distance(l.a, l.b);
        // Exact comparison works because the corners are small integers. The three sides differ,
        // so a diagonal such as the square root of 5 would match none of them.
        EXPECT_TRUE(d == 1.0f || d == 2.0f || d == 3.0f) << "an edge along one axis, " << d;
    }

    // The sphere: diameters first, then octagons of radius r around the centre.
    RedDebug::ClearFrame();
    const Vector3 c(1, 2, 3);
    RedDebug::DrawSphere(c, 2.0f, 7);
    std::vector<Line> s = Lines();
    EXPECT_EQ(s[0].a, Vector3(-1, 2, 3));
    EXPECT_EQ(s[0].b, Vector3(3, 2, 3));
    EXPECT_EQ(s[2].b, Vector3(1, 2, 5));
    for (size_t i = 3; i < s.size(); ++i) EXPECT_NEAR(Distance(s[i].a, c), 2.0f, 2e-3f) << i;

    // A cone (r0 = 0) from row 3 along row 1: every side starts at the apex.
    RedDebug::ClearFrame();
    Matrix4 m = Matrix4::Identity();
    // Row 1 points down and the length is 4, so the far ring is centred at y = 5 - 4 = 1, with
    // radius 1.5.
    m.Row(1) = Vector3(0, -1, 0);
    m.Row(3) = Vector3(0, 5, 0);
    RedDebug::DrawCylinder(m, 4.0f, 0.0f, 1.5f, 7);
    std::vector<Line> cone = Lines();
    // Each group of three begins with its side line, so a step of 3 visits the sides alone.
    for (size_t i = 0; i < cone.size(); i += 3) {
        EXPECT_EQ(cone[i].a, Vector3(0, 5, 0));
        EXPECT_NEAR(Distance(cone[i].b, Vector3(0, 1, 0)), 1.5f, 1e-5f);
    }

    // The oriented box: corner 0 is the minimum through the matrix.
    RedDebug::ClearFrame();
    Matrix4 turn = Matrix4::Identity();
    // Local x maps to -z and local z to +x, so the minimum corner gives x = 10 - 2 = 8, y = -1 and
    // z = 1.
    turn.Row(0) = Vector3(0, 0, -1);
    turn.Row(2) = Vector3(1, 0, 0);
    turn.Row(3) = Vector3(10, 0, 0);
    const float local[6] = {-1, -1, -2, 1, 1, 2};
    RedDebug::DrawOrientedBox(local, turn, 7);
    ASSERT_EQ(Lines().size(), 12u);
    EXPECT_EQ(Lines()[0].a, Vector3(10 - 2, -1, 1));   // (-1, -1, -2) turned and moved
    // The queue is static and outlives the test, so it is left empty for the next one.
    RedDebug::ClearFrame();
}

class RedDebugFrame : public RenderDeviceFixture {
protected:
    // Called by each test instead of SetUp, so that the test can pick its device profile. The
    // device, font and glyph cache are set up before the overlay, and TearDown goes through them
    // in reverse.
    void Open(const RecordingProfile& profile) {
        Start(profile);
        CreateSystemFont();
        CreateGlyphCache(2000);
        RedDebug::Init();
    }
    void TearDown() override {
        RedDebug::Shutdown();
        DestroyFonts();
        RenderDeviceFixture::TearDown();
    }
    // The debug layer's draws of one frame.
    size_t DrawLayerSeven() {
        // Taking the difference leaves out draws counted before this layer.
        const uint64_t before = GetDrawCallCount();
        DrawLayer(7);
        return static_cast<size_t>(GetDrawCallCount() - before);
    }
};

TEST_F(RedDebugFrame, AllTheFramesLinesAreOneDrawInPlainPositionsOnTheFixedFunctionPath) {
    Open(RecordingProfile::FixedFunction());
    ASSERT_EQ(GetRenderLayerCount(7), 1u);
    RedDebug::DrawSphere(Vector3(1, 2, 3), 2.0f, 0xFF00FF00u);
    RedDebug::AddLine(Vector3(-4, 0, 0), Vector3(4, 1, 0), 0xFFFF0000u);
    const size_t from = Device()->CallLines().size();
    EXPECT_EQ(DrawLayerSeven(), 1u);
    // Must match the 16 bytes of a vertex in this layout, a position followed by its colour,
    // because the recorded data is read back as this struct.
    struct V {
        float x, y, z;
        uint32_t colour;
    };
    const std::vector<V> drawn = DrawnVertices<V>(Device(), from);
    // 27 sphere lines and the added one make 28, at two vertices each.
    ASSERT_EQ(drawn.size(), 56u);
    EXPECT_EQ(drawn[0].x, -1.0f);
    EXPECT_EQ(drawn[0].colour, 0xFF00FF00u);
    EXPECT_EQ(drawn[55].y, 1.0f);
    EXPECT_EQ(drawn[55].colour, 0xFFFF0000u);
    EXPECT_EQ(RedDebug::GetPointCount(), 0) << "forgotten after the frame";
    EXPECT_EQ(DrawLayerSeven(), 0u) << "an empty frame draws nothing";
}

TEST_F(RedDebugFrame, TextsTakeTheColourSetBeforeThemAndThe65thOfAFrameIsRefused) {
    Open(RecordingProfile::FixedFunction());
    const uint32_t red = 0xFFFF0000u;
    RedDebug::SetTextColor(&red, 1);
    RedDebug::Printf3D(Vector3(0, 0, 0), "V:%d", 1001);
    RedTextElement* t = RedDebug::GetTextElement(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::u16string(t->GetText()), u"V:1001");
    EXPECT_EQ(t->GetColor(), red);
    EXPECT_EQ(t->GetStyle(), 1);
    // With the text above, these fill slots 0 to 63.
    for (int i = 1; i < 64; ++i) RedDebug::Printf3D(Vector3(0, 0, 0), "%d", i);
    // The warning is expected on stderr with this variable set, so it is set just around the
    // refused call.
    setenv("SK_DEBUGPRINT", "1", 1);
    testing::internal::CaptureStderr();
    RedDebug::Printf3D(Vector3(0, 0, 0), "one too many");
    const std::string debug = testing::internal::GetCapturedStderr();
    unsetenv("SK_DEBUGPRINT");
    EXPECT_EQ(debug, "RedDebug::Printf3D !WARNING! Array of 3D positions is full\n");
    EXPECT_EQ(RedDebug::GetTextCount(), 64);
    DrawLayer(7);
    EXPECT_TRUE(t->IsVisible()) << "placed and shown";
    EXPECT_EQ(RedDebug::GetTextCount(), 0);
    // The new text takes slot 0 again, so t, fetched in the first frame, is still the element to
    // check. Slot 1 held a text last frame and has none now.
    RedDebug::Printf3D(Vector3(0, 0, 0), "next frame");
    EXPECT_EQ(RedDebug::GetTextCount(), 1);
    DrawLayer(7);
    EXPECT_TRUE(t->IsVisible());
    EXPECT_FALSE(RedDebug::GetTextElement(1)->IsVisible()) << "the texts not queued this frame hide";
}

}  // namespace
