// The level's "lght" chunk: lights made from their records, the global
// record's ambient colours and default lights, bad records skipped and the
// report line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Graphics/scene/LevelLights.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedOmniLight.h"
#include "Graphics/scene/RedSpotLight.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/CapturedLog.h"

namespace {

using namespace level_lights;

// Writes a "lght" chunk: header first, then each item's record and scope.
class LightChunk {
public:
    // Opens the "lght" chunk and writes its header first, because ReadLightChunk refuses a chunk
    // that has none. The chunk stays open so that records can be chained on; Read closes it.
    LightChunk() {
        w_.Begin("lght");
        w_.U32Chunk("HEAD", 0);
    }
    // Writes a record as two neighbours: a property holding the key and name, then a "SCOP" chunk
    // that the callback fills with the light's own properties. The scope is closed before
    // returning, so calls chain at the depth of the open "lght" chunk.
    LightChunk& Item(uint32_t key, const char* name, const std::function<void(ChunkWriter&)>& scope) {
        w_.Property(key, {name}, ChunkTag("DATA"));
        w_.Begin("SCOP");
        scope(w_);
        w_.End();
        return *this;
    }
    LightChunk& Light(const char* name, const std::function<void(ChunkWriter&)>& scope) {
        return Item(kLight, name, scope);
    }
    // Gives direct access for records that Item cannot write, such as one whose name slot holds a
    // number. The caller must end the scopes it begins, since Read closes a single level.
    ChunkWriter& Writer() { return w_; }
    // Closes the chunk, then reads it back through a memory stream. The bytes are kept in a member
    // so that the buffer outlives the stream and chunk that point into it. False means either that
    // the chunk did not open or that ReadLightChunk refused it.
    bool Read() {
        if (w_.OpenDepth() > 0) w_.End();
        bytes_ = w_.Bytes();
        FileStream stream;
        stream.OpenMemory(bytes_.data(), static_cast<uint32_t>(bytes_.size()));
        FileChunk chunk;
        if (!chunk.Open(stream, "test.lvl")) return false;
        return ReadLightChunk(chunk);
    }

private:
    ChunkWriter w_;
    std::vector<uint8_t> bytes_;
};

// Starts the light manager before a test and shuts it down afterwards. A global record can change
// the default lights' weights, and the last test leaves both at 0, so TearDown puts them back to 1
// for whatever runs next.
class LevelLightsTest : public ::testing::Test {
protected:
    void SetUp() override { LightsStartup(); }
    void TearDown() override {
        LightsShutdown();
        SetDefaultLightWeight(0, 1.0f);
        SetDefaultLightWeight(1, 1.0f);
    }
};

TEST_F(LevelLightsTest, TwoDirectionalLightsAnOmniAndTheGlobalRecord) {
    // Startup has already made a default light, so the record's "sun" has something to replace.
    // The pointer is not used after the read, when the manager may have deleted that light.
    const RedDirectionalLight* madeDefault = GetDefaultLight(0);
    ASSERT_NE(madeDefault, nullptr);
    CapturedLog log;
    LightChunk c;
    c.Light("sun", [](ChunkWriter& w) {
         w.Property(kType, {1}, ChunkTag("DATA"));
         w.Property(kColor, {1.0, 0.5, 0.25}, ChunkTag("DATA"));
         w.Property(kRotation, {0.0, 0.0, 0.0, 1.0}, ChunkTag("DATA"));   // (-1, 0, 0, 0): half a turn about x
         w.Property(kShadowCaster, std::initializer_list<ChunkWriter::Value>{}, ChunkTag("DATA"));
         w.Property(kRegion, {"valley"}, ChunkTag("DATA"));
         w.Property(kTexture, {"clouds", 0.4}, ChunkTag("DATA"));
         w.Property(kTile, {4.0, 8.0}, ChunkTag("DATA"));
     })
        .Light("fill", [](ChunkWriter& w) {
            w.Property(kType, {1.9}, ChunkTag("DATA"));   // the fraction is dropped
            w.Property(kColor, {0.2, 0.2, 0.4}, ChunkTag("DATA"));
            w.Property(kSpecular, {1}, ChunkTag("DATA"));
            w.Property(kTexture, {"beams", 1.0}, ChunkTag("DATA"));
        })
        .Light("omni1", [](ChunkWriter& w) {
            w.Property(kType, {2}, ChunkTag("DATA"));
            // Positions change handedness on reading: z is negated, so (1, 2, 3) in the file
            // becomes (1, 2, -3) in the scene.
            w.Property(kPosition, {1, 2, 3}, ChunkTag("DATA"));
            w.Property(kRange, {12}, ChunkTag("DATA"));
            w.Property(kColor, {1.0, 0.0, 0.0}, ChunkTag("DATA"));
            w.Property(kStatic, std::initializer_list<ChunkWriter::Value>{}, ChunkTag("DATA"));
        })
        .Item(kGlobal, "tst", [](ChunkWriter& w) {
            // Three conversions in one record: 300 is clamped to 255 and gives 1.0, -5 is clamped
            // to 0, and 128.9 loses its fraction and gives 128 / 255. No bottom colour is written,
            // so the default one must survive.
            w.Property(kTop, {300, -5, 128.9}, ChunkTag("DATA"));
            // The two names are those of the directional records above; the global record turns
            // them into default lights 0 and 1.
            w.Property(kLight1, {"sun"}, ChunkTag("DATA"));
            w.Property(kLight2, {"fill"}, ChunkTag("DATA"));
            w.Property(kAmbientTexture, {"sky_ambient"}, ChunkTag("DATA"));
        });
    ASSERT_TRUE(c.Read());

    RedLight* omni = FindLight(HashName("omni1"));
    ASSERT_NE(omni, nullptr);
    EXPECT_EQ(omni->type_, static_cast<uint32_t>(kLightOmni));
    EXPECT_TRUE(omni->IsActive());
    EXPECT_EQ(omni->position_, Vector3(1, 2, -3));
    EXPECT_FLOAT_EQ(static_cast<RedOmniLight*>(omni)->range_, 12.0f);
    // With range 12 and red 1.0 this is 1.0 x 6 x 6 = 36.
    EXPECT_FLOAT_EQ(omni->fixedFunction_.Diffuse.r, 36.0f) << "colour x (range / 2)²";
    EXPECT_NE(omni->flags_ & kLightStatic, 0u);
    // The named lights became the default lights at weight 1, out of the active list.
    RedDirectionalLight* sun = GetDefaultLight(0);
    RedDirectionalLight* fill = GetDefaultLight(1);
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->id_, HashName("sun"));
    EXPECT_EQ(fill->id_, HashName("fill"));
    EXPECT_FALSE(sun->IsActive());
    // The sun has left the active list, yet it is still found by its id, because the search also
    // covers the default lights.
    EXPECT_EQ(FindLight(HashName("sun")), sun);
    EXPECT_FLOAT_EQ(GetDefaultLightWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(GetDefaultLightWeight(1), 1.0f);
    // Three lights were read, but the two directional ones became default lights, which leaves the
    // omni light alone in the active list.
    EXPECT_EQ(GetActiveLightList().Count(), 1u);
    EXPECT_NEAR(sun->direction_.y, 0.0f, 1e-6f);
    EXPECT_NEAR(sun->direction_.z, -1.0f, 1e-6f) << "the third row of the frame";
    // The record gives three components; alpha comes out as 1.
    EXPECT_EQ(sun->colour_, Vector4(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_NE(sun->flags_ & kLightShadowCaster, 0u);
    EXPECT_EQ(GetShadowLight(), sun);
    EXPECT_EQ(sun->regionId_, HashName("valley"));
    EXPECT_EQ(sun->texture_, HashName("clouds"));
    EXPECT_EQ(sun->addressMode_, 1u) << "0.4: wrap";
    EXPECT_EQ(fill->addressMode_, 3u) << "1.0: clamp";
    EXPECT_FLOAT_EQ(sun->tileV_, 8.0f);
    EXPECT_NE(fill->flags_ & kLightSpecular, 0u);
    EXPECT_EQ(fill->type_, static_cast<uint32_t>(kLightDirectional));
    // The ambient colours: clamped, fraction dropped, over 255; the main colour their mean.
    Vector4 top, bottom;
    GetAmbientColors(&top, &bottom);
    EXPECT_EQ(top, Vector4(1.0f, 0.0f, 128 / 255.0f, 1.0f));
    EXPECT_EQ(bottom, Vector4(223 / 255.0f, 223 / 255.0f, 32 / 255.0f, 1.0f)) << "the default bottom colour";
    // The mean of top and bottom, for red: (1 + 0.8745) / 2, about 0.937.
    EXPECT_FLOAT_EQ(GetAmbientLight()->colour_.x, (1.0f + 223 / 255.0f) / 2);
    EXPECT_EQ(GetAmbientTexture(), HashName("sky_ambient"));
    char line[160];
    // The expected text is built with the same hash function, so the ids need not be written out
    // by hand. They print as eight hex digits.
    std::snprintf(line, sizeof line, "lght: 2 directional, 1 omni, 0 spot; default lights %08x %08x, weights 1.00 1.00",
                  HashName("sun"), HashName("fill"));
    EXPECT_TRUE(log.Contains(line)) << log.All();
    // Shutdown deletes the level's lights and the default lights (ASan sees any leak or double free).
    LightsShutdown();
    EXPECT_EQ(CountLevelLights(), 0u);
    EXPECT_EQ(FindLight(HashName("omni1")), nullptr);
    // Started again so that the shutdown in TearDown has a running manager to take down.
    LightsStartup();
}

TEST_F(LevelLightsTest, SpotsAndTheRecordsThatMakeNoLight) {
    CapturedLog log;
    LightChunk c;
    c.Light("spot1", [](ChunkWriter& w) {
         w.Property(kType, {3}, ChunkTag("DATA"));
         w.Property(kColor, {1, 1, 1}, ChunkTag("DATA"));
         // The file gives full cone angles, inner then outer. The light keeps the cosines of the
         // half angles, hence cos(0.25) and cos(0.5) below.
         w.Property(kCone, {0.5, 1.0}, ChunkTag("DATA"));
         w.Property(kRange, {20}, ChunkTag("DATA"));
         w.Property(kFalloff, {2}, ChunkTag("DATA"));
         w.Property(kTwoSided, {1}, ChunkTag("DATA"));
     })
        .Light("typeless", [](ChunkWriter& w) { w.Property(kColor, {1, 1, 1}, ChunkTag("DATA")); })
        .Light("odd", [](ChunkWriter& w) { w.Property(kType, {7}, ChunkTag("DATA")); })
        .Light("nan_colour", [](ChunkWriter& w) {
            w.Property(kType, {2}, ChunkTag("DATA"));
            w.Property(kColor, {std::numeric_limits<float>::quiet_NaN(), 1.0, 1.0}, ChunkTag("DATA"));
        })
        .Item(HashName("fog"), "unknown", [](ChunkWriter& w) { w.Property(kType, {2}, ChunkTag("DATA")); });
    // A record too long for the reader's 512 bytes: skipped with its scope.
    std::string big(600, 'x');
    // The name alone is 600 characters, so the record cannot fit. Its scope holds a valid type 2:
    // were the scope read in spite of the skipped record, an extra omni light would show up in the
    // active count.
    c.Writer().Property(kLight, {big.c_str()}, ChunkTag("DATA"));
    c.Writer().Begin("SCOP");
    c.Writer().Property(kType, {2}, ChunkTag("DATA"));
    c.Writer().End();
    // A light whose name slot is no text of its record.
    c.Writer().Property(kLight, {1.0}, ChunkTag("DATA"));
    // This scope is valid too, so the count of active lights also proves that a record without a
    // usable name makes no light.
    c.Writer().Begin("SCOP");
    c.Writer().Property(kType, {2}, ChunkTag("DATA"));
    c.Writer().End();
    ASSERT_TRUE(c.Read());
    // The cast is unchecked. It holds because the record's type 3 makes a RedSpotLight.
    auto* spot = static_cast<RedSpotLight*>(FindLight(HashName("spot1")));
    ASSERT_NE(spot, nullptr);
    EXPECT_NEAR(spot->cosInner_, std::cos(0.25f), 1e-6f);
    EXPECT_NEAR(spot->cosOuter_, std::cos(0.5f), 1e-6f);
    EXPECT_TRUE(spot->twoSided_);
    EXPECT_FLOAT_EQ(spot->falloff_, 2.0f);
    EXPECT_NEAR(spot->direction_.z, 1.0f, 1e-6f) << "no rotation: along +z";
    EXPECT_EQ(FindLight(HashName("typeless")), nullptr);
    EXPECT_EQ(FindLight(HashName("odd")), nullptr);
    EXPECT_TRUE(log.Contains("\"odd\"")) << log.All();
    ASSERT_NE(FindLight(HashName("nan_colour")), nullptr) << "the bad record is skipped, the light made";
    // The colour record was dropped whole, the two good components included, so the light keeps
    // black with alpha 1.
    EXPECT_EQ(FindLight(HashName("nan_colour"))->colour_, Vector4(0, 0, 0, 1));
    EXPECT_TRUE(log.Contains("passes 512 bytes")) << log.All();
    EXPECT_TRUE(log.Contains("no text of the record")) << log.All();
    // The long record, the nameless one, the unknown "fog" item, "typeless" and "odd" must all be
    // absent from this count.
    EXPECT_EQ(GetActiveLightList().Count(), 2u) << "spot1 and nan_colour";
    // The light with the bad colour still counts as an omni light. No global record was read, so
    // the default lights report id 0 and keep weight 1.
    EXPECT_TRUE(log.Contains("lght: 0 directional, 1 omni, 1 spot; default lights 00000000 00000000, weights 1.00 1.00"))
        << log.All();
}

TEST_F(LevelLightsTest, AGlobalRecordNamingNoLightKeepsTheDefaultsAtWeightZero) {
    // Kept for a pointer comparison: a name that matches no light must leave the very same default
    // light in place.
    RedDirectionalLight* before = GetDefaultLight(0);
    LightChunk c;
    // The first name matches no light and the second is not given. Both cases end in weight 0,
    // which switches the default lights off without removing them.
    c.Item(kGlobal, "g", [](ChunkWriter& w) { w.Property(kLight1, {"missing"}, ChunkTag("DATA")); });
    ASSERT_TRUE(c.Read());
    EXPECT_EQ(GetDefaultLight(0), before);
    EXPECT_FLOAT_EQ(GetDefaultLightWeight(0), 0.0f);
    EXPECT_FLOAT_EQ(GetDefaultLightWeight(1), 0.0f);
    // A chunk without even its header reads nothing.
    ChunkWriter w;
    // A well-formed chunk with nothing inside, not even "HEAD".
    w.Begin("lght");
    w.End();
    std::vector<uint8_t> bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    // Opening must succeed, so that the failure checked next comes from ReadLightChunk and not
    // from the stream or the chunk.
    ASSERT_TRUE(chunk.Open(stream, "test.lvl"));
    EXPECT_FALSE(ReadLightChunk(chunk));
}

}  // namespace
