// Seed inputs of the "script" fuzz target (the data of a "scr_" chunk).
//
// With SK_WRITE_FUZZ_SEEDS=1 in the environment the test (re)writes the
// files tests/fuzz/corpus/script/seed-*.bin; otherwise it checks that the
// committed seeds still equal what the writer produces.
#include <gtest/gtest.h>

#include "support/FuzzSeedFiles.h"

#include <string>
#include <vector>

#include "base/ChunkWriter.h"
#include "tests/Source/script/LuaBytecode.h"

namespace {

using Seed = FuzzSeed;

std::vector<Seed> MakeSeeds() {
    std::vector<Seed> seeds;
    auto add = [&seeds](const char* file, void (*build)(ChunkWriter&)) {
        ChunkWriter w;
        build(w);
        seeds.push_back({"script", file, w.Bytes()});
    };
    add("seed-source.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "tst1");
        const char body[] = "function ScriptPreInit() ReadDataFile('core.lvl') end\n"
                            "local t = {1, 'a', x = 0.1} for k, v in pairs(t) do print(k, v) end";
        w.Chunk("BODY", body, sizeof body - 1);
    });
    add("seed-lua50.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "old");
        const char body[] = "\033Lua\x50\x01\x04\x04\x04\x04";
        w.Chunk("BODY", body, sizeof body - 1);
    });
    // Binary chunks of this library, which the game must refuse.
    add("seed-bytecode.bin", [](ChunkWriter& w) {
        const std::string code = LuaBytecode("x = 0 for i = 1, 3 do x = x + i end");
        w.StringChunk("NAME", "compiled");
        w.Chunk("BODY", code.data(), code.size());
    });
    add("seed-loaders.bin", [](ChunkWriter& w) {
        w.StringChunk("NAME", "loaders");
        const char body[] =
            "local code = '\\27Lua\\81\\0\\1\\4\\8\\4\\8\\0' "
            "print(loadstring(code)) print(load(function() local c = code code = nil return c end)) "
            "print(string.dump, debug.sethook) "
            "print(pcall(string.rep, 'x', 2^26)) "
            "while true do pcall(function() while true do end end) end";
        w.Chunk("BODY", body, sizeof body - 1);
    });
    add("seed-children.bin", [](ChunkWriter& w) {
        w.Begin("INFO").U32(7);
        w.End();
        w.StringChunk("NAME", "two_bodies");
        w.Chunk("BODY", "x = [[", 6);
        w.Chunk("BODY", "y = 2", 5);
    });
    return seeds;
}

TEST(ScriptFuzzSeeds, CommittedSeedsMatchTheWriter) {
    CheckFuzzSeedFiles(MakeSeeds());
}

}  // namespace
