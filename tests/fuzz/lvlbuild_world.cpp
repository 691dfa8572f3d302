// Fuzz target: the level builder's world sources (".wld" text) parsed and,
// when accepted, written as their world chunk.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ChunkWriter.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/WorldSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    BuildLog log;
    WorldSource source;
    if (source.Parse(text, "fuzz.wld", log) && !log.Failed()) {
        ChunkWriter writer;
        source.Write(writer);
    }
    return 0;
}
