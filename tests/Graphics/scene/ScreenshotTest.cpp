// Screenshots through TakeScreenshot on the recording device: the frame
// rendered once more and its front image written through the gamma curve,
// the name search, the folder, the temporary files; tiles and samples
// through the settings and the writer's own accumulators.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/Screenshot.h"
#include "Graphics/scene/ScreenshotAccumulator.h"
#include "support/CapturedLog.h"
#include "support/FrontBuffer.h"
#include "support/ReadTextFile.h"
#include "support/TempFolder.h"

namespace {

// Takes pictures with TakeScreenshot inside a temporary folder and checks the files byte by byte,
// then tests the parts beneath it directly: the TGA writer, the gamma table and the sample
// offsets. ScreenshotTest renders one grey frame before each test, so there is a front image to
// capture. ReadBytes loads a finished picture, and U16 reads the sizes from its header. Paths are
// relative, so the temporary folder must be entered before anything is written.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    const std::string text = ReadTextFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Joins two bytes, low byte first, as TGA stores its sizes: 0x80 then 0x02 gives 0x0280, or 640.
// Both bytes must lie inside the buffer.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

class ScreenshotTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        RendererStartup(false);
        const float full[4] = {0, 0, 1, 1};
        ASSERT_EQ(AddView(full, &camera_), 0);
        SetClearColor(0xFF808080u);   // mid grey
        RenderFrame();                // the front image the key sees
    }
    void TearDown() override {
        // The settings are shared state reached by reference, so a test that changes tiles or
        // samples must not pass them on to the next one.
        GetScreenshotSettings() = ScreenshotSettings{};
        RemoveView(0);
        RendererShutdown();
        RenderDeviceFixture::TearDown();
    }
    static bool Exists(const char* path) {
        struct stat st;
        return stat(path, &st) == 0;
    }
    // Leaves an empty file, also when one was there before. The zero size later proves that nobody
    // wrote to it.
    static void Touch(const char* path) {
        if (FILE* f = std::fopen(path, "wb")) std::fclose(f);
    }
    TempFolder dir_{"sk_screenshot", TempFolder::kEnterAsLevelRoot};
    RedCamera camera_;
};

TEST_F(ScreenshotTest, OnePictureIsOneMoreFrameOfTheFrontImageThroughTheGammaCurve) {
    ASSERT_TRUE(dir_.Entered());
    ASSERT_FALSE(Exists("ScreenShots")) << "made by the first picture";
    // Counted after the frame rendered in SetUp, so the difference is the screenshot's own work.
    const uint32_t presents = Device()->PresentCount();
    CapturedLog log;
    ASSERT_TRUE(TakeScreenshot());
    EXPECT_EQ(Device()->PresentCount(), presents + 1) << "one extra RenderFrame";
    EXPECT_TRUE(log.Contains("screenshot: ScreenShots\\screenshot_0000.tga")) << log.All();
    uint32_t w = 0, h = 0;
    GetDisplayModeSize(&w, &h);
    const std::vector<uint8_t> tga = ReadBytes("ScreenShots/screenshot_0000.tga");
    // An 18-byte header is followed by 3 bytes per pixel. The checks below expect uncompressed
    // true colour, 24 bits per pixel and rows running from the top down, which lets file and front
    // image be compared at the same index.
    ASSERT_EQ(tga.size(), 18 + size_t{3} * w * h);
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(U16(tga, 12), w);
    EXPECT_EQ(U16(tga, 14), h);
    EXPECT_EQ(tga[16], 24);
    EXPECT_EQ(tga[17], 0x20);
    // Every byte is the front image's through the curve (its mid grey 128 is 143).
    const std::vector<uint32_t> front = ReadFrontBuffer(Device(), w, h);
    ASSERT_EQ(front.size(), size_t{w} * h);
    uint8_t curve[768];
    BuildScreenshotGammaTable(1.2f, curve);
    size_t same = 0, grey = 0;
    for (size_t p = 0; p < front.size(); ++p) {
        const uint32_t c = front[p];
        const uint8_t* out = &tga[18 + p * 3];
        // The file stores blue, green, red, and blue is the low byte of the front pixel. Matches
        // are summed and compared once, so a wrong curve gives one failure instead of one per
        // pixel.
        same += out[0] == curve[c & 0xFF] && out[1] == curve[(c >> 8) & 0xFF] && out[2] == curve[(c >> 16) & 0xFF];
        // 143 agrees with 255 * (128 / 255)^(1 / 1.2), about 143.6, with the fraction cut off.
        grey += (c & 0xFFFFFF) == 0x808080u && out[0] == 143 && out[1] == 143 && out[2] == 143;
    }
    EXPECT_EQ(same, front.size());
    EXPECT_GT(grey, front.size() / 2) << "the clear colour fills most of it";
    EXPECT_FALSE(Exists("ScreenShots/temp000")) << "the temporary file is deleted";
}

TEST_F(ScreenshotTest, TheNextNumberIsTheFirstFreeOneAndAnotherProcesssTemporaryFileStays) {
    ASSERT_TRUE(dir_.Entered());
    mkdir("ScreenShots", 0755);
    // 0004 is the gap. A search that continued after the highest number would pick 0006 instead.
    for (const char* n : {"0000", "0001", "0002", "0003", "0005"})
        Touch(("ScreenShots/screenshot_" + std::string(n) + ".tga").c_str());
    Touch("ScreenShots/temp000");
    ASSERT_TRUE(TakeScreenshot());
    EXPECT_TRUE(Exists("ScreenShots/screenshot_0004.tga"));
    EXPECT_EQ(std::filesystem::file_size("ScreenShots/screenshot_0005.tga"), 0u) << "left as it was";
    EXPECT_EQ(std::filesystem::file_size("ScreenShots/temp000"), 0u) << "never taken over";
    EXPECT_FALSE(Exists("ScreenShots/temp001")) << "its own temporary file is deleted";
}

TEST_F(ScreenshotTest, TwoTilesASideOfTwoSamplesRenderEightFramesIntoADoubleSizePicture) {
    ASSERT_TRUE(dir_.Entered());
    GetScreenshotSettings() = ScreenshotSettings{2, 2, 1.2f};
    const uint32_t presents = Device()->PresentCount();
    ASSERT_TRUE(TakeScreenshot());
    // 2 x 2 tiles of 2 samples each make 8 renders.
    EXPECT_EQ(Device()->PresentCount(), presents + 8);
    uint32_t w = 0, h = 0;
    GetDisplayModeSize(&w, &h);
    const std::vector<uint8_t> tga = ReadBytes("ScreenShots/screenshot_0000.tga");
    ASSERT_EQ(tga.size(), 18 + size_t{3} * 4 * w * h) << "2h rows of 2w pixels";
    EXPECT_EQ(U16(tga, 12), 2 * w);
    EXPECT_EQ(U16(tga, 14), 2 * h);
    EXPECT_EQ(tga[18], 143) << "the mean of two grey renders";
}

TEST(ScreenshotWriter, TilesInterleaveAndSamplesAreAveragedThenTruncated) {
    TempFolder dir("sk_screenshot_tga", TempFolder::kEnterAsLevelRoot);
    ASSERT_TRUE(dir.Entered());
    mkdir("ScreenShots", 0755);
    constexpr uint32_t w = 3, h = 2;
    ScreenshotAccumulator tiles[4];
    ScreenshotAccumulator* order[4];
    for (int t = 0; t < 4; ++t) {
        ASSERT_TRUE(tiles[t].Create());
        // Twelve bytes per pixel are three floats, so the 3 x 2 tile clears 72 bytes.
        ASSERT_TRUE(tiles[t].Clear(0, w * h * 12));
        order[t] = &tiles[t];
        for (uint32_t p = 0; p < w * h; ++p) {
            float* r = tiles[t].Seek(p);
            // The accumulator holds the sum of the renders, with 1.0 for a full channel. Tile 3,
            // pixel 5 stands for 35, so 70 / 255 is stored and the mean of two gives 35 again.
            r[0] = (10.0f * t + p) * 2 / 255.0f;   // two renders of the same value
            r[1] = (t == 1 && p == 0) ? (100.0f + 101.0f) / 255.0f : 0.0f;
            r[2] = 0.0f;
            tiles[t].MarkDirty();
        }
    }
    uint8_t identity[768];
    // A gamma of 1 leaves values unchanged, so the averages can be read straight from the file.
    BuildScreenshotGammaTable(1.0f, identity);
    ASSERT_TRUE(WriteScreenshotTga(order, 2, 2, 2, identity, "ScreenShots\\t.tga", w, h));
    const std::vector<uint8_t> tga = ReadBytes("ScreenShots/t.tga");
    ASSERT_EQ(tga.size(), 18 + size_t{3} * 4 * w * h);
    auto red = [&](uint32_t x, uint32_t y) { return tga[18 + (size_t{y} * 2 * w + x) * 3 + 2]; };
    auto green = [&](uint32_t x, uint32_t y) { return tga[18 + (size_t{y} * 2 * w + x) * 3 + 1]; };
    // Output pixel (2x + j, 2y + i) comes from pixel (x, y) of tile i * 2 + j. For x = 2, y = 1, i
    // = 1, j = 0 that is output (4, 3), taken from pixel 5 of tile 2: 20 + 5 = 25.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j)
                    EXPECT_EQ(red(2 * x + j, 2 * y + i), 10 * (i * 2 + j) + y * w + x) << x << " " << y;
    EXPECT_EQ(green(1, 0), 100) << "(100 + 101) / 2 truncated";
    EXPECT_EQ(green(0, 0), 0) << "a zero sum stays 0";

    // The capture starts only here, so the count covers just the failing write: it returns false
    // and logs a single line.
    CapturedLog log;
    EXPECT_FALSE(WriteScreenshotTga(order, 2, 2, 2, identity, "NoSuchFolder\\t.tga", w, h));
    EXPECT_EQ(log.Count(), 1u) << log.All();
}

TEST(ScreenshotGamma, TheCurveOfTheFixedGamma) {
    uint8_t table[768];
    BuildScreenshotGammaTable(1.2f, table);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[128], 143);
    EXPECT_EQ(table[255], 255);
    // The table is three runs of 256 entries, one per channel, and the same input gives the same
    // output in each.
    EXPECT_EQ(table[256 + 128], 143);
    EXPECT_EQ(table[512 + 128], 143);
}

TEST(ScreenshotSamples, PointsKeepTheirDistanceOrGiveUpAfterAHundredDraws) {
    ScreenshotPoint points[4];
    ASSERT_TRUE(PickSampleOffsets(points, 4, {0.5f, 0.5f}, 0.08f, {0, 0}, {1, 1}));
    EXPECT_EQ(points[0].x, 0.5f);
    // Visits each of the six pairs once, and never a point with itself, whose distance would be 0.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < a; ++b)
            EXPECT_GE(std::hypot(points[a].x - points[b].x, points[a].y - points[b].y), 0.08f);
    // The box has shrunk to the first point, so no draw can ever be 0.08 away, and the function
    // must return false rather than loop for ever.
    EXPECT_FALSE(PickSampleOffsets(points, 2, {0.5f, 0.5f}, 0.08f, {0.5f, 0.5f}, {0.5f, 0.5f}))
        << "every draw lands on the first point";
}

// A fixture without ScreenshotTest's SetUp, so the test can call TakeScreenshot before it starts a
// device.
class ScreenshotHeadless : public RenderDeviceFixture {};

TEST_F(ScreenshotHeadless, TheNullDeviceTakesNoPicture) {
    TempFolder dir("sk_screenshot_null", TempFolder::kEnterAsLevelRoot);
    ASSERT_TRUE(dir.Entered());
    EXPECT_FALSE(TakeScreenshot()) << "no device";
    StartHeadless();
    EXPECT_FALSE(TakeScreenshot()) << "the null device keeps no pixels";
    // A refused picture must not leave even the folder behind.
    EXPECT_FALSE(std::filesystem::exists("ScreenShots"));
}

}  // namespace
