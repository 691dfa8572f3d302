// The occlusion query pool and the object tests on the recording device (and
// the headless null device): banks alternating by frame, the bank's limits,
// the proxies drawn once each with colour and depth writes off, and the
// proxies' strips facing outwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/OcclusionQueries.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcZPrepassShader.h"

namespace {

// Drives the occlusion pool through whole frames. The fixture's tests start a device, open a frame
// and a scene, take queries or register object tests, and then check return values, counters or
// the recorded device calls. NextFrame carries a test across the frame boundary, where the bank in
// use changes, so counts registered before it are read after it. The draw tests note the length of
// the call log first and count only the lines added later. The proxy test at the end needs no
// device and checks the built vertices alone.
class OcclusionQueriesTest : public RenderDeviceFixture {
protected:
    // Must be called inside an open scene, and leaves the caller inside the next frame's scene.
    void NextFrame() {
        EndScene();
        EndFrame();
        BeginFrame();
        BeginScene();
    }
    // Searching backwards from position 0 can match only at the start of a line, so this counts
    // prefixes: "Issue" finds the call whatever its arguments.
    size_t Count(const std::vector<std::string>& lines, const std::string& start) {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                                 [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
    }
};

TEST_F(OcclusionQueriesTest, TheHeadlessModeHandsOutNoQueryAndAdmitsNoTest) {
    StartHeadless();
    BeginFrame();
    BeginScene();
    EXPECT_EQ(CountOcclusionQueries(), 0u);
    EXPECT_EQ(TakeOcclusionQuery(), nullptr);
    EXPECT_FALSE(AreOcclusionTestsAdmitted());
    // The recording device accepts these same arguments in the tests below, so the -1 comes from
    // the headless mode.
    EXPECT_EQ(RegisterOcclusionTest(Matrix4::Identity(), 2, Vector3(1, 1, 1), 0), -1);
    DWORD pixels = 7;
    EXPECT_FALSE(ReadOcclusionTest(0, &pixels));
    EndScene();
    EndFrame();
}

TEST_F(OcclusionQueriesTest, BanksAlternateAndABankHandsOutAllButItsLastQuery) {
    Start(RecordingProfile::FixedFunction());
    EXPECT_EQ(CountOcclusionQueries(), kOcclusionQueries);
    EXPECT_TRUE(AreOcclusionTestsAdmitted());
    BeginFrame();   // frame 1: bank 1
    BeginScene();
    IDirect3DQuery9* first = TakeOcclusionQuery();
    ASSERT_NE(first, nullptr);
    NextFrame();    // frame 2: bank 0
    IDirect3DQuery9* second = TakeOcclusionQuery();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "a query issued in frame f is not reused in f + 1";
    // Starts at 1 because `second` already came from this bank; the loop runs until the bank
    // answers null.
    uint32_t handed = 1;
    while (TakeOcclusionQuery() != nullptr) ++handed;
    EXPECT_EQ(handed, kOcclusionBankQueries - 1);
    NextFrame();    // frame 3: bank 1 again
    // Frame 1 took a single query from this bank, so getting that one again shows that the bank
    // hands out from its start.
    EXPECT_EQ(TakeOcclusionQuery(), first) << "reused in f + 2";
    EndScene();
    EndFrame();
}

TEST_F(OcclusionQueriesTest, The700thTestOfABankIsRefusedAndTheCountIsReadNextFrame) {
    Start(RecordingProfile::FixedFunction());
    d3d_->ScriptQueries(0, 0);
    BeginFrame();
    BeginScene();
    // With a limit of 700, i runs from 0 to 698: 699 tests are accepted, each index equals i, and
    // the next one is refused.
    for (uint32_t i = 0; i + 1 < kOcclusionBankTests; ++i)
        ASSERT_EQ(RegisterOcclusionTest(Matrix4::Identity(), static_cast<int>(i % 4), Vector3(1, 1, 1), 0),
                  static_cast<int>(i));
    EXPECT_EQ(RegisterOcclusionTest(Matrix4::Identity(), 2, Vector3(1, 1, 1), 0), -1);
    EXPECT_EQ(RegisterOcclusionTest(Matrix4::Identity(), 4, Vector3(1, 1, 1), 0), -1) << "no such shape";
    NextFrame();
    EXPECT_EQ(CountOcclusionTests(), 0u) << "the new frame's bank starts empty";
    // Starts nonzero so that the 0 expected below must have been written by the read.
    DWORD pixels = 7;
    ASSERT_TRUE(ReadOcclusionTest(698, &pixels)) << "last frame's test, drawn before its Present";
    EXPECT_EQ(pixels, 0u);
    // The last index handed out was 698, so 699 was never registered; -1 is what a refused
    // registration returns.
    EXPECT_FALSE(ReadOcclusionTest(699, &pixels));
    EXPECT_FALSE(ReadOcclusionTest(-1, &pixels));
    EndScene();
    EndFrame();
}

TEST_F(OcclusionQueriesTest, EachTestIsDrawnOnceDepthOnlyWithoutWritesAndTheRecordIsGivenBack) {
    Start(RecordingProfile::FixedFunction());
    BeginFrame();
    BeginScene();
    Matrix4 at = Matrix4::Identity();
    at.m[3][2] = -10.0f;
    for (int shape = 0; shape < kOcclusionShapes; ++shape)
        ASSERT_EQ(RegisterOcclusionTest(at, shape, Vector3(2, 3, 4), 0), shape);
    // Taken before the draw, so that a draw record borrowed and not returned would show as a
    // higher count.
    const uint32_t records = CountDrawRecords();
    const size_t from = Device()->CallLines().size();
    DrawOcclusionTests();
    const std::vector<std::string> lines = LinesSince(from);
    EXPECT_EQ(Count(lines, "DrawPrimitive"), 4u);
    EXPECT_EQ(Count(lines, "Issue"), 8u) << "begin and end around each";
    EXPECT_EQ(CountDrawnOcclusionTests(), 4u);
    EXPECT_EQ(CountDrawRecords(), records);
    // Colour and depth writes go off before the first proxy is drawn (by the
    // game's "zprepass" class: a test binary may have registered its own first).
    const bool ownClass = dynamic_cast<pcZPrepassShader*>(GetBuiltinShader(1)) != nullptr;
    // Searches below cover only the lines before the first draw; std::find returns `draw` itself
    // when the state call is not among them.
    const auto draw = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("DrawPrimitive", 0) == 0; });
    if (ownClass) {
        EXPECT_NE(std::find(lines.begin(), draw, "SetRenderState(168, 0)"), draw) << "colour write off";
    }
    EXPECT_NE(std::find(lines.begin(), draw, "SetRenderState(14, 0)"), draw) << "depth write off";
    // 15 is all four channel bits set: 1 + 2 + 4 + 8.
    EXPECT_EQ(GetCachedRenderState(D3DRS_COLORWRITEENABLE), 15u) << "restored after the tests";
    const size_t again = Device()->CallLines().size();
    DrawOcclusionTests();
    EXPECT_EQ(Count(LinesSince(again), "DrawPrimitive"), 0u) << "a second call draws nothing";
    EndScene();
    EndFrame();
}

TEST_F(OcclusionQueriesTest, WithoutAFreeDrawRecordTheFramesTestsAreSkipped) {
    Start(RecordingProfile::FixedFunction());
    BeginFrame();
    BeginScene();
    ASSERT_EQ(RegisterOcclusionTest(Matrix4::Identity(), 2, Vector3(1, 1, 1), 0), 0);
    // Holds every record until the pool answers null, so that DrawOcclusionTests finds none; they
    // are given back at the end.
    std::vector<DrawRecord*> taken;
    while (DrawRecord* r = TakeDrawRecord()) taken.push_back(r);
    EXPECT_EQ(CountDrawRecords(), kMaxDrawRecords);
    const size_t from = Device()->CallLines().size();
    DrawOcclusionTests();
    EXPECT_EQ(Count(LinesSince(from), "DrawPrimitive"), 0u);
    EXPECT_EQ(CountDrawRecords(), kMaxDrawRecords) << "no record beyond the limit";
    EXPECT_EQ(CountDrawnOcclusionTests(), 1u) << "skipped, not left pending";
    while (!taken.empty()) {
        GiveBackDrawRecord(taken.back());
        taken.pop_back();
    }
    EXPECT_EQ(CountDrawRecords(), 0u);
    EndScene();
    EndFrame();
}

// Every triangle of every proxy strip faces outwards (clockwise seen from
// outside, odd triangles reversed), so the depth-only draw under back-face
// culling covers the shape's silhouette.
TEST(OcclusionProxies, StripsStayInTheirShapeAndFaceOutwards) {
    struct Case {
        int shape;
        // A point the faces must look away from. Shape 3 starts at y = 0, where a face in that
        // plane would give a dot product of 0 against the origin, so its point is raised to 0.6.
        Vector3 inside;
        float minY, maxY;
    };
    float v[kMaxOcclusionProxyVertices * 3];
    for (const Case& c : {Case{0, {0, 0, 0}, -1, 1}, Case{1, {0, 0, 0}, -1, 1}, Case{2, {0, 0, 0}, -1, 1},
                          Case{3, {0, 0.6f, 0}, 0, 1}}) {
        SCOPED_TRACE(c.shape);
        const uint32_t n = BuildOcclusionProxy(c.shape, v);
        ASSERT_GE(n, 3u);
        ASSERT_LE(n, kMaxOcclusionProxyVertices);
        int real = 0;
        for (uint32_t i = 0; i < n; ++i) {
            EXPECT_LE(std::fabs(v[3 * i]), 1.0001f);
            EXPECT_LE(std::fabs(v[3 * i + 2]), 1.0001f);
            EXPECT_GE(v[3 * i + 1], c.minY - 1e-4f);
            EXPECT_LE(v[3 * i + 1], c.maxY + 1e-4f);
        }
        // Each vertex from the third on adds a triangle, so 20 vertices make 18; adding to i
        // rather than subtracting from n avoids unsigned wrap.
        for (uint32_t i = 0; i + 2 < n; ++i) {
            const Vector3 a(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
            const Vector3 b(v[3 * i + 3], v[3 * i + 4], v[3 * i + 5]);
            const Vector3 d(v[3 * i + 6], v[3 * i + 7], v[3 * i + 8]);
            Vector3 normal = Cross(b - a, d - a);
            // Almost no area means no usable direction, so the triangle is neither tested nor
            // counted.
            if (Dot(normal, normal) < 1e-10f) continue;   // a joining triangle
            // Winding alternates along a strip, so the normals of triangles 1, 3, 5 and so on are
            // turned back before the comparison.
            if (i % 2 != 0) normal = normal * -1.0f;
            const Vector3 centroid = (a + b + d) * (1.0f / 3.0f);
            EXPECT_GT(Dot(normal, centroid - c.inside), 0.0f) << "triangle " << i;
            ++real;
        }
        // Without this, a strip whose triangles were all skipped above would pass unchecked.
        EXPECT_GE(real, 10) << "a closed shape";
    }
    EXPECT_EQ(BuildOcclusionProxy(2, v), 20u);
    EXPECT_EQ(BuildOcclusionProxy(4, v), 0u);
}

}  // namespace
