// Foley lists of the level builder read back through the game's "ffx_" reader.
#include <gtest/gtest.h>

#include <string>

#include "Source/gamesound/FoleyFX.h"
#include "Source/gamesound/FoleyFXGroup.h"
#include "Source/gamesound/GameSoundChunkReaders.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/FoleySource.h"

namespace {

// Parses a foley list, writes it as chunk bytes and loads them with the game's reader, so the text
// format, the writer and the reader are checked against each other. The group then picks the
// soldier set for "soldier" and falls back to the impact set for "walker", which no line names.
// Loaded sets and groups are global, so they are deleted at the end.
TEST(FoleySource, SetsAndGroupsReachTheGame) {
    const std::string text =
        "soldier tst_grass_soldier soldier 0x2a9f6673 tst_step_grass land tst_step_grass\n"
        "impact  tst_any_impact    0       impact tst_step_metal\n"
        "group   0x26c04c0e        tst_grass_soldier tst_any_impact\n";
    BuildLog log;
    FoleySource foley;
    ASSERT_TRUE(foley.Parse(text, "t.foley", log));
    EXPECT_EQ(foley.SetCount(), 2);
    ChunkWriter w;
    foley.Write(w);
    std::vector<uint8_t> bytes = w.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    ASSERT_TRUE(root.Open(stream, "t.foley"));
    ASSERT_TRUE(LoadFoleyChunk(root));
    const FoleyFXGroup* g = GetDefaultFoleyFXGroup();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetMemberCount(), 2);
    EXPECT_EQ(g->Select(HashName("soldier"))->name, HashName("tst_grass_soldier"));
    EXPECT_EQ(g->Select(HashName("walker"))->GetTypeId(), HashName("FoleyFXImpact"));
    DeleteAllFoleyFXGroups();
    DeleteAllFoleyFX();
}

TEST(FoleySource, BadLinesFail) {
    // In turn: an unknown kind, a set without its hash, a step without a sound, a bare group, and
    // a group naming a set that no line above it declares.
    for (const char* text : {"robot tst_a 0\n", "soldier tst_a\n", "soldier tst_a 0 jump\n", "group\n",
                             "group tst_g tst_not_above\n"}) {
        SCOPED_TRACE(text);
        BuildLog log;
        FoleySource foley;
        EXPECT_FALSE(foley.Parse(text, "t.foley", log));
    }
}

}  // namespace
