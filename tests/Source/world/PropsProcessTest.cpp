// The game executable on the props mission "tstprops": flat ground whose
// foliage grows solid bunkers on the four cells round the origin. The prop
// chunk's line counts their collision objects and the clusters; a trooper
// dropped over a cell centre stands on a roof, one far away on the ground.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/Source/core/GameProcess.h"

namespace {

using namespace std::chrono_literals;

// The height printed for `name` after "stands    <name>    "; NaN when there is none.
float StandingHeight(const std::string& log, const std::string& name) {
    const std::string key = "stands    " + name + "    ";
    const size_t at = log.find(key);
    if (at == std::string::npos) return std::nanf("");
    char* end = nullptr;
    const char* text = log.c_str() + at + key.size();
    const float y = std::strtof(text, &end);
    return end != text ? y : std::nanf("");
}

TEST(PropsProcess, ATrooperLandsOnASolidBunkerPropsRoofAndAnotherOnTheGround) {
    struct stat st;
    if (stat((std::string(SK_BINARY_DIR) + "/data/_lvl_pc/tstprops.lvl").c_str(), &st) != 0)
        GTEST_SKIP() << "no sample data built";
    char dir[] = "/tmp/sk-props-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    {
        GameProcess game({"+norender", "+nosound", "+fixedrate", "30", "tstprops"}, dir, {"SK_LOG_LEVEL=1"},
                         SK_BINARY_DIR);
        ASSERT_TRUE(game.WaitFor("props over", 120s)) << game.Stderr();
        const std::string log = game.Stderr();
        EXPECT_NE(log.find("props: 1 layers, 1 definitions, 4 collision objects, 254 clusters"), std::string::npos)
            << log;
        const float roof = StandingHeight(log, "onroof");
        const float ground = StandingHeight(log, "onground");
        EXPECT_NEAR(roof, 3.3f, 0.3f) << log;
        EXPECT_NEAR(ground, 0.0f, 0.2f) << log;
        game.Signal(SIGTERM);
        EXPECT_EQ(game.WaitExit(15s), 0) << game.Stderr();
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

}  // namespace
