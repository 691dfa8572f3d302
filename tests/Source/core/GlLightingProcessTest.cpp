// The sample mission windowed under the test's X server is lit by its level's
// lights (the player spawned by the spawn screen itself, no bots): with a copy of
// "tst1" whose sun is blue, the player's trooper in front of the camera turns
// bluer; with a copy whose lamp at the spawn post is dark, it loses the
// lamp's red. Skipped elsewhere.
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

// A light's "Color" record in the built level: key, count 3, the colour.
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
// window's lower middle: the chase camera shows the player's trooper's back
// there, with little of the ground round it.
struct Share {
    double r = 0, g = 0, b = 0;
    double red = 0;   // the mean red level
    int pixels = 0;
};
Share TrooperShare(const MissionShots& s) {
    Share out;
    for (int y = s.height * 7 / 10; y < s.height * 9 / 10; ++y)
        for (int x = s.width * 11 / 25; x < s.width * 14 / 25; ++x) {
            const uint8_t* p = &s.rgb[0][(static_cast<size_t>(y) * s.width + x) * 3];
            const int sum = p[0] + p[1] + p[2];
            if (sum < 40) continue;   // the black ground and sky
            out.r += double(p[0]) / sum;
            out.g += double(p[1]) / sum;
            out.b += double(p[2]) / sum;
            out.red += p[0];
            ++out.pixels;
        }
    if (out.pixels > 0) out.r /= out.pixels, out.g /= out.pixels, out.b /= out.pixels, out.red /= out.pixels;
    return out;
}

// A data folder of the build's levels whose tst1 has the light colour `from`
// (found once) replaced by `to`.
void CopyLevelsWithColour(const std::string& folder, const std::vector<uint8_t>& from, const std::vector<uint8_t>& to) {
    LinkBuiltLevels(folder, "tst1.lvl");
    const std::filesystem::path built = std::filesystem::path(SK_BINARY_DIR) / "data" / "_lvl_pc";
    const std::filesystem::path levels = std::filesystem::path(folder) / "data" / "_lvl_pc";
    std::ifstream in(built / "tst1.lvl", std::ios::binary);
    std::vector<uint8_t> level((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = std::search(level.begin(), level.end(), from.begin(), from.end());
    ASSERT_NE(at, level.end()) << "the sample light's colour record";
    EXPECT_EQ(std::search(at + 1, level.end(), from.begin(), from.end()), level.end()) << "one such light";
    std::copy(to.begin(), to.end(), at);
    std::ofstream(levels / "tst1.lvl", std::ios::binary).write(reinterpret_cast<const char*>(level.data()),
                                                                static_cast<std::streamsize>(level.size()));
}

// The spawn screen confirms by itself: the player's trooper stands in front of the camera at the spawn post.
constexpr const char* kAutoSpawn = "spawn.Auto 1";

TEST(GlWindowedProcess, ABlueSunTurnsThePlayersTrooperBlue) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    TempFolder dir("sk_blue_sun");
    ASSERT_NO_FATAL_FAILURE(CopyLevelsWithColour(dir.Path(), ColourRecord(0.9f, 0.83f, 0.72f), ColourRecord(0.2f, 0.35f, 1.0f)));
    const MissionShots normal = TakeMissionScreenshots("gl_lighting", 1, 0, kAutoSpawn, "tst1", nullptr, MissionBots::kNone);
    ASSERT_TRUE(normal.taken) << normal.log;
    const MissionShots bluer = TakeMissionScreenshots("gl_lighting_blue", 1, 0, kAutoSpawn, "tst1", dir.Path().c_str(), MissionBots::kNone);
    ASSERT_TRUE(bluer.taken) << bluer.log;
    ASSERT_EQ(normal.width, bluer.width);
    const Share a = TrooperShare(normal), b = TrooperShare(bluer);
    ASSERT_GT(a.pixels, 500) << "the trooper is in view";
    ASSERT_GT(b.pixels, 500);
    EXPECT_GT(b.b, a.b + 0.03) << "blue share " << a.b << " -> " << b.b;
    EXPECT_LT(b.r, a.r) << "red share " << a.r << " -> " << b.r << " (the spawn post's lamp holds the red)";
    std::printf("blue share of the trooper: %.3f under the sample's sun, %.3f under a blue one\n", a.b, b.b);
}

// The red lamp at the spawn post reaches the player's trooper (the fixed-function
// pass lights it with directional light 0 and the lamp): with the lamp dark,
// the trooper's red drops, and its red share with it.
TEST(GlWindowedProcess, TheLampAtTheSpawnPostTintsThePlayersTrooperRed) {
    if (const std::string why = MissionScreenshotSkipReason(); !why.empty()) GTEST_SKIP() << why;
    TempFolder dir("sk_dark_lamp");
    ASSERT_NO_FATAL_FAILURE(CopyLevelsWithColour(dir.Path(), ColourRecord(1.0f, 0.05f, 0.02f), ColourRecord(0.0f, 0.0f, 0.0f)));
    const MissionShots lit = TakeMissionScreenshots("gl_lamp", 1, 0, kAutoSpawn, "tst1", nullptr, MissionBots::kNone);
    ASSERT_TRUE(lit.taken) << lit.log;
    const MissionShots dark = TakeMissionScreenshots("gl_lamp_dark", 1, 0, kAutoSpawn, "tst1", dir.Path().c_str(), MissionBots::kNone);
    ASSERT_TRUE(dark.taken) << dark.log;
    const Share a = TrooperShare(lit), b = TrooperShare(dark);
    ASSERT_GT(a.pixels, 500) << "the trooper is in view";
    ASSERT_GT(b.pixels, 500);
    EXPECT_GT(a.red, b.red + 2.0) << "mean red " << b.red << " without the lamp, " << a.red << " with it";
    EXPECT_GT(a.r, b.r) << "red share " << b.r << " without the lamp, " << a.r << " with it";
    std::printf("the trooper's red: %.1f (share %.3f) by the lamp, %.1f (%.3f) with the lamp dark\n", a.red, a.r,
                b.red, b.r);
}

}  // namespace
