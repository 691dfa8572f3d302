// Fuzz target: glTF import by the level builder (models and animations).
// Byte 0 picks the form: 0 a ".gltf" of the rest, 1 a ".glb", 2 a ".gltf"
// whose JSON is the first n bytes (n in bytes 1-4) and whose "f.bin" is the rest.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/LevelBuildFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (4u << 20)) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int form = data[0] % 3;
    std::string file = "models/f.gltf";
    if (form == 1) {
        file = "models/f.glb";
        FuzzBuildFile(file, rest);
    } else if (form == 2 && rest.size() >= 4) {
        const uint32_t n = static_cast<uint8_t>(rest[0]) | static_cast<uint8_t>(rest[1]) << 8 |
                           static_cast<uint8_t>(rest[2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(rest[3])) << 24;
        const std::string body = rest.substr(4);
        const size_t json = n < body.size() ? n : body.size();
        FuzzBuildFile(file, body.substr(0, json));
        FuzzBuildFile("models/f.bin", body.substr(json));
    } else {
        FuzzBuildFile(file, rest);
    }
    FuzzBuild("model \"" + file + "\"\n");
    FuzzBuild("animation \"" + file + "\" \"fuzz\"\n");
    return 0;
}
