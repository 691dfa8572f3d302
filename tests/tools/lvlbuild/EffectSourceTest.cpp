// Effect definition sources: the readable form written as "fx__" chunks that
// the game's effect reader takes, and malformed files stopped with their line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Source/effects/EffectChunkReaders.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/ParticleEmitterClass.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "support/TempFolder.h"
#include "tools/lvlbuild/LevelBuilder.h"

namespace {

// Builds effect sources in a temporary folder and follows them both ways: good text must come back
// from the game's reader as classes, and bad text must stop the build with a message. The first
// test opens the built bytes as a stream, passes the root's children to ReadEffectChunk and then
// looks a class up by the hash of its name. CreateAllEffects has to run before that reading, and
// DestroyAllEffects after the last look at the class. The second test needs nothing but the
// builder's result and log.
TEST(EffectSource, ClassesReachTheGamesReader) {
    TempFolder dir("sk_fx_source");
    dir.Write("a.fx",
              "# two classes\nemitter \"tst_puff\" {\n    batch_interval 0.5 0.25   // trailing\n    total_count 6\n"
              "    spawn {\n        box {\n            x -1 1\n        }\n        speed 2\n    }\n"
              "    transform {\n        lifetime 2\n        size 0 {\n            to 3\n        }\n    }\n"
              "    draw {\n        texture \"white\"\n        type \"Streak\"\n    }\n    emitter {\n        total_count 2\n    }\n}\n"
              "class Decal \"tst_scorch\" {\n}\neffect \"Water\" {\n    0x12345678 1 2 3\n}\n");
    LevelBuilder b(dir.Path());
    ASSERT_TRUE(b.BuildText("effects \"a.fx\"\n", "t.lvl.txt")) << b.Log().Text();
    std::vector<uint8_t> bytes = b.Output().Bytes();
    CreateAllEffects();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root, fx;
    ASSERT_TRUE(root.Open(stream, "t.lvl"));
    int chunks = 0;
    while (root.NextChild(fx)) {
        ASSERT_EQ(fx.Tag(), ChunkTag("fx__"));
        ReadEffectChunk(fx);
        ++chunks;
    }
    // The emitter, class and effect blocks give one chunk each; the emitter nested in tst_puff
    // gives none of its own.
    EXPECT_EQ(chunks, 3);
    auto* c = static_cast<ParticleEmitterClass*>(OvEffectClass::Find(HashName("tst_puff")));
    ASSERT_NE(c, nullptr);
    // A range is held as its low end and its width, whichever number comes first in the text: 0.5
    // 0.25 becomes 0.25 and 0.25, x -1 1 becomes -1 and 2, and a lone 6 becomes 6 and 0.
    EXPECT_EQ(c->batchInterval, (ParticleRange{0.25f, 0.25f}));
    EXPECT_EQ(c->totalCount, (ParticleRange{6.0f, 0.0f}));
    EXPECT_EQ(c->spawn.shapeKind, 1);
    EXPECT_EQ(c->spawn.shape[0], (ParticleRange{-1.0f, 2.0f}));
    EXPECT_EQ(c->spawn.speed, (ParticleRange{2.0f, 0.0f}));
    EXPECT_FLOAT_EQ(c->transformers.lifetime, 2.0f);
    EXPECT_EQ(c->transformers.sizeCount, 1);
    EXPECT_EQ(c->draw.texture, HashName("white"));
    EXPECT_EQ(c->draw.type, 1);
    // The nested emitter hangs on next with its own total_count of 2, while the outer one keeps
    // its 6.
    ASSERT_NE(c->next, nullptr);
    EXPECT_EQ(c->next->totalCount, (ParticleRange{2.0f, 0.0f}));
    DestroyAllEffects();
}

TEST(EffectSource, MalformedFilesNameTheirLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"emitter \"a\" {\n    speed 1\n", "missing its '}'"},
        {"emitter \"a\" {\n    texture white\n}\n", "'white' is not a number"},
        {"smoke \"a\" {\n}\n", "expected 'emitter', 'effect' or 'class'"},
        {"emitter a {\n}\n", "takes a quoted name"},
        {"emitter \"a\" {\n}\n}\n", "expected 'emitter'"},
        {"emitter \"a\" {\n    texture \"white\n}\n", "missing its closing"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        TempFolder dir("sk_fx_bad");
        dir.Write("a.fx", k.text);
        LevelBuilder b(dir.Path());
        EXPECT_FALSE(b.BuildText("effects \"a.fx\"\n", "t.lvl.txt"));
        EXPECT_NE(b.Log().Text().find(k.message), std::string::npos) << b.Log().Text();
        EXPECT_NE(b.Log().Text().find("a.fx:"), std::string::npos) << b.Log().Text();
    }
}

}  // namespace
