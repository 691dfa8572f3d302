// Seed inputs of the fuzz targets, written with the chunk writer.
//
// With SK_WRITE_FUZZ_SEEDS=1 in the environment the test (re)writes the
// files tests/fuzz/corpus/<target>/seed-*.bin; otherwise it checks that the
// committed seeds still equal what the writer produces.
#include <gtest/gtest.h>

#include "support/FuzzSeedFiles.h"

#include <string>
#include <vector>

#include "base/ChunkWriter.h"
#include "base/NameHash.h"

namespace {

using Seed = FuzzSeed;

std::vector<Seed> MakeSeeds() {
    std::vector<Seed> seeds;
    {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("lvl_");
        w.BeginSection("forest");
        w.StringChunk("NAME", "tree");
        w.FloatsChunk("XFRM", {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f});
        w.End();
        w.End();
        w.Begin("INFO").U8(1).U16(2).U32(3).Float(4.0f).String("abc");
        w.End();
        w.HashTextChunk("PROP", HashName("Health"), "100");
        w.End();
        seeds.push_back({"chunk", "seed-level.bin", w.Bytes()});
    }
    {
        ChunkWriter w;
        w.Begin("entc");
        w.U32Chunk("TYPE", HashName("soldier"));
        w.Property("MaxHealth", {100.0f});
        w.Property("Geometry", {"body", 2.0f, "head"});
        w.Begin("SCOP");
        w.Property("Inner", {"x"});
        w.Begin("SCOP");
        w.Property("Deep", {1.0f, 2.0f});
        w.End();
        w.End();
        w.Property("After", {});
        w.End();
        seeds.push_back({"chunk", "seed-class.bin", w.Bytes()});
    }
    {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("aaaa").Bytes("abcde", 5);
        w.End();
        w.Begin("CONT");
        w.Begin("bbbb").U8(1);
        w.End();
        w.Begin("cccc");
        w.End();
        w.End();
        w.StringChunk("NAME", "x");
        w.End();
        seeds.push_back({"chunk", "seed-odd.bin", w.Bytes()});
    }
    {
        ChunkWriter w;
        w.Begin("Locl");
        w.StringChunk("NAME", "english");
        w.Begin("BODY").LocaleRecord("k0", u"hello").LocaleRecord("k1", u"world");
        w.End();
        w.StringChunk("NAME", "french");
        w.Begin("BODY").LocaleRecord("k0", u"bonjour");
        w.End();
        w.End();
        seeds.push_back({"localize", "seed-english.bin", w.Bytes()});
    }
    {
        ChunkWriter w;
        w.Begin("Locl");
        w.StringChunk("NAME", "English");
        w.Begin("BODY").LocaleRecord("k2", u"skipped");
        w.End();
        w.Begin("BODY").LocaleRecord("k2", u"loaded").LocaleEnd().LocaleRecord("k3", u"late");
        w.End();
        w.U32Chunk("what", 1);
        w.End();
        seeds.push_back({"localize", "seed-skip.bin", w.Bytes()});
    }
    return seeds;
}

}  // namespace

TEST(FuzzSeeds, CommittedSeedsMatchTheWriter) {
    CheckFuzzSeedFiles(MakeSeeds());
}
