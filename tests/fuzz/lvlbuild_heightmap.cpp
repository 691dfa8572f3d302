// Fuzz target: terrain height and weight maps of the level builder (a grey
// PNG or PGM as the image of a terrain and the weights of a layer).
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/LevelBuildFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzBuildFile("terrain/f.png", std::string(reinterpret_cast<const char*>(data), size));
    FuzzBuildFile("terrain/f.ter",
                  "grid 32\ncell 2\nimage \"terrain/f.png\" 40 -5\nlayer \"g\" 0.5 0 \"d\" \"terrain/f.png\"\ndetail \"d\"\n");
    FuzzBuild("terrain \"terrain/f.ter\"\n");
    return 0;
}
