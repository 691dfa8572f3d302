// Fuzz target: the level builder's class sources (".odf" text) parsed and,
// when accepted, written as their class chunk.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/ChunkWriter.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/ClassSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    BuildLog log;
    ClassSource source("tst_fuzzed");
    if (source.Parse(text, "fuzz.odf", log) && !log.Failed()) {
        ChunkWriter writer;
        source.Write(writer);
    }
    return 0;
}
