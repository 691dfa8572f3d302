// Fuzz target: PNG textures of the level builder (decoded, mip-mapped and
// DXT1-encoded).
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/LevelBuildFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzBuildFile("textures/f.png", std::string(reinterpret_cast<const char*>(data), size));
    FuzzBuild("texture \"textures/f.png\"\n");
    return 0;
}
