// The committed seed inputs of the fuzz targets (tests/fuzz/corpus/<target>/)
// against what the tests' writers produce: with SK_WRITE_FUZZ_SEEDS=1 in the
// environment the files are (re)written, otherwise each must equal its bytes.
//
//   std::vector<FuzzSeed> seeds = {{"model", "seed-quad.bin", bytes}};
//   CheckFuzzSeedFiles(seeds);   // in a TEST: EXPECTs per file
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct FuzzSeed {
    const char* target;   // the fuzz target (its corpus folder)
    const char* file;
    std::vector<uint8_t> bytes;
};

inline void CheckFuzzSeedFiles(const std::vector<FuzzSeed>& seeds) {
    const char* write = std::getenv("SK_WRITE_FUZZ_SEEDS");
    const bool rewrite = write != nullptr && write[0] == '1';
    for (const FuzzSeed& s : seeds) {
        const std::string path = std::string(SK_SOURCE_DIR) + "/tests/fuzz/corpus/" + s.target + "/" + s.file;
        if (rewrite) {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
            EXPECT_TRUE(out.good()) << path;
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        EXPECT_TRUE(in.good()) << path;
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, s.bytes) << path << " is stale: rerun with SK_WRITE_FUZZ_SEEDS=1";
    }
}
