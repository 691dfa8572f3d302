// Fuzz target: the level builder's terrain sources (".ter" text). The input
// up to the first NUL byte is the description; the bytes after it are what
// every "image" line reads as its PGM file. Accepted terrains are written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ChunkWriter.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/TerrainSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\0');
    const std::string text = input.substr(0, split);
    const std::string image = split == std::string::npos ? std::string() : input.substr(split + 1);
    BuildLog log;
    TerrainSource source;
    const auto load = [&image](const std::string&, int, std::string& bytes) {
        bytes = image;
        return true;
    };
    if (source.Parse(text, "fuzz.ter", log, load) && !log.Failed()) {
        ChunkWriter writer;
        source.Write(writer);
    }
    return 0;
}
