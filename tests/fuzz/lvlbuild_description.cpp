// Fuzz target: the level builder's chunk-tree descriptions (".lvl.txt"),
// built in memory against a small data root of sample sources that the
// description may name (every directive's reader runs on them).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/lvlbuild/LevelBuilder.h"

namespace {

std::string s_root;

void Put(const std::string& name, const std::string& text) {
    std::ofstream(s_root + "/" + name, std::ios::binary) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/sk-fuzz-lvlbuild-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    s_root = pattern;
    Put("a.lua", "print('a')\n");
    Put("a.odf", "[GameObjectClass]\nClassLabel = \"prop\"\n[Properties]\nMaxHealth = 100\n");
    Put("a.wld", "name a\ninst tst_crate crate1 1 0 2 0\n        Team = 1\n");
    Put("a.ter", "grid 16\ncell 2\nflat 1\nhill 0 0 8 3\n");
    Put("a.txt", "common.ok = OK\n");
    Put("a.chk", "gmod { u32 1 }\n");
    Put("a.bin", std::string("\x01\x02\x03\x04", 4));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LevelBuilder builder(s_root);
    builder.BuildText(text, "fuzz.lvl.txt");
    return 0;
}
