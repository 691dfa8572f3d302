// Level light sources: the builder's "lights" item writes the "lght" chunk
// the game's light reader takes (header first, records with their scopes,
// keys by name or written as their hashes), and the sample's lights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Graphics/scene/LevelLights.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedOmniLight.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Builds `item` under `root` and reads its first chunk inside the root as a "lght" chunk.
bool BuildAndRead(const std::string& root, const std::string& item, std::string* errors) {
    LevelBuilder b(root);
    const bool ok = b.BuildText(item + "\n", "t.lvl.txt");
    *errors = b.Log().Text();
    if (!ok) return false;
    std::vector<uint8_t> bytes(b.Output().Bytes().begin() + 8, b.Output().Bytes().end());
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    return chunk.Open(stream, "t.lvl") && chunk.Tag() == ChunkTag("lght") && ReadLightChunk(chunk);
}

class LightSourceTest : public ::testing::Test {
protected:
    void SetUp() override { LightsStartup(); }
    void TearDown() override {
        LightsShutdown();
        SetDefaultLightWeight(0, 1.0f);
        SetDefaultLightWeight(1, 1.0f);
    }
};

TEST_F(LightSourceTest, TheBuildersChunkIsReadByTheGame) {
    TempFolder dir("sk_light_source");
    dir.Write("a.lights",
              "Light(\"key\") { Type(1) Color(0, 0, 1) CastShadow() }\n"
              "Light(\"lamp\") { Type(2) Color(1, 0, 0) Position(1, 2, 3) range(12) 0x55B86D2C() }\n"
              "GlobalLights(\"g\") { Top(255, 0, 0) Light1(\"key\") 0xBB6DD0DA(\"sky\") }\n");
    std::string errors;
    ASSERT_TRUE(BuildAndRead(dir.Path(), "lights \"a.lights\"", &errors)) << errors;
    const RedDirectionalLight* key = GetDefaultLight(0);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->id_, HashName("key"));
    EXPECT_EQ(key->colour_, Vector4(0, 0, 1, 1));
    EXPECT_NE(key->flags_ & kLightShadowCaster, 0u);
    const RedLight* lamp = FindLight(HashName("lamp"));
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->position_, Vector3(1, 2, -3));
    EXPECT_NE(lamp->flags_ & kLightLevelProperty, 0u);
    EXPECT_EQ(GetAmbientTexture(), HashName("sky"));
    // A malformed file stops the build at its line.
    dir.Write("bad.lights", "Light(\"x\") { Type(1\n}\n");
    EXPECT_FALSE(BuildAndRead(dir.Path(), "lights \"bad.lights\"", &errors));
    EXPECT_NE(errors.find("bad.lights:"), std::string::npos) << errors;
}

TEST_F(LightSourceTest, TheSampleHasASunAFillLightAndALamp) {
    std::string errors;
    ASSERT_TRUE(BuildAndRead(std::string(SK_SOURCE_DIR) + "/data", "lights \"worlds/tst1.lights\"", &errors)) << errors;
    EXPECT_EQ(GetDefaultLight(0)->id_, HashName("sun"));
    EXPECT_EQ(GetDefaultLight(1)->id_, HashName("fill"));
    EXPECT_EQ(GetShadowLight(), GetDefaultLight(0));
    const auto* lamp = static_cast<const RedOmniLight*>(FindLight(HashName("cp3_lamp")));
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->range_, 12.0f);
    EXPECT_FLOAT_EQ(lamp->position_.z, -77.0f) << "behind cp3";
    EXPECT_GT(lamp->colour_.x, 0.9f);
}

}  // namespace
