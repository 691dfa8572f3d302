// The sample mission windowed under the test's X server is lit by its level's
// lights: with a copy of "tst1" whose sun is blue, the player's trooper in
// front of the start camera turns bluer. Skipped elsewhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/MissionScreenshots.h"
#include "support/TempFolder.h"

namespace {

// The sun's "Color" record in the built level: key, count 3, the sample's (1, 0.92, 0.8).
std::vector<uint8_t> ColourRecord(float r, float g, float b) {
    std::vector<uint8_t> bytes(17);
    const uint32_t key = 0x3D7E6258u;
    const float v[3] = {r, g, b};
    std::memcpy(bytes.data(), &key, 4);
    bytes[4] = 3;
    std::memcpy(bytes.data() + 5, v, 12);
    return bytes;
}

// The mean colour share (r, g, b over their sum) of the lit pixels of the
// window's middle: the player's trooper stands there, below the horizon.
struct Share {
    double r = 0, g = 0, b = 0;
    int pixels = 0;
};
Share TrooperShare(const MissionShots& s) {
    Share out;
    for (int y = s.height / 2; y < s.height * 9 / 10; ++y)
        for (int x = s.width * 2 / 5; x < s.width * 3 / 5; ++x) {
            const uint8_t* p = &s.rgb[0][(static_cast<size_t>(y) * s.width + x) * 3];
            const int sum = p[0] + p[1] + p[2];
            if (sum < 40) continue;   // the black ground and sky
            out.r += double(p[0]) / sum;
            out.g += double(p[1]) / sum;
            out.b += double(p[2]) / sum;
            ++out.pixels;
        }
    if (out.pixels > 0) out.r /= out.pixels, out.g /= out.pixels, out.b /= out.pixels;
    return out;
}

TEST(GlWindowedProcess, ABlueSunTurnsThePlayersTrooperBlue) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    // A data folder of the build's levels, its tst1 with a blue sun.
    TempFolder dir("sk_blue_sun");
    const std::filesystem::path built = std::filesystem::path(SK_BINARY_DIR) / "data" / "_lvl_pc";
    const std::filesystem::path levels = std::filesystem::path(dir.Path()) / "data" / "_lvl_pc";
    std::filesystem::create_directories(levels);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(built)) {
        const std::filesystem::path to = levels / std::filesystem::relative(entry.path(), built);
        if (entry.is_directory()) {
            std::filesystem::create_directories(to);
        } else if (entry.path() != built / "tst1.lvl") {   // links may not lead outside the game's folder
            std::error_code linked;
            std::filesystem::create_hard_link(entry.path(), to, linked);
            if (linked) std::filesystem::copy_file(entry.path(), to);
        }
    }
    std::ifstream in(built / "tst1.lvl", std::ios::binary);
    std::vector<uint8_t> level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<uint8_t> warm = ColourRecord(1.0f, 0.92f, 0.8f), blue = ColourRecord(0.2f, 0.35f, 1.0f);
    auto at = std::search(level.begin(), level.end(), warm.begin(), warm.end());
    ASSERT_NE(at, level.end()) << "the sample sun's colour record";
    EXPECT_EQ(std::search(at + 1, level.end(), warm.begin(), warm.end()), level.end()) << "one sun";
    std::copy(blue.begin(), blue.end(), at);
    std::ofstream(levels / "tst1.lvl", std::ios::binary).write(reinterpret_cast<const char*>(level.data()),
                                                                static_cast<std::streamsize>(level.size()));

    const MissionShots normal = TakeMissionScreenshots("gl_lighting", 1, 0, nullptr);
    ASSERT_TRUE(normal.taken) << normal.log;
    const MissionShots bluer = TakeMissionScreenshots("gl_lighting_blue", 1, 0, nullptr, "tst1", dir.Path().c_str());
    ASSERT_TRUE(bluer.taken) << bluer.log;
    ASSERT_EQ(normal.width, bluer.width);
    const Share a = TrooperShare(normal), b = TrooperShare(bluer);
    ASSERT_GT(a.pixels, 500) << "the trooper is in view";
    ASSERT_GT(b.pixels, 500);
    EXPECT_GT(b.b, a.b + 0.03) << "blue share " << a.b << " -> " << b.b;
    EXPECT_LT(b.r, a.r - 0.02) << "red share " << a.r << " -> " << b.r;
    std::printf("blue share of the trooper: %.3f under the sample's sun, %.3f under a blue one\n", a.b, b.b);
}

}  // namespace
