// Fuzz target: the level builder's sound trigger lists (".tsr" text) parsed
// and, when accepted, written as their "tsr_" chunk and read back as a level
// would.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Source/world/TriggerSoundRegion.h"
#include "Source/world/WorldChunkReaders.h"
#include "base/ChunkWriter.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "tools/lvlbuild/BuildLog.h"
#include "tools/lvlbuild/SoundTriggerSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    BuildLog log;
    SoundTriggerSource source;
    if (!source.Parse(text, "fuzz.tsr", log) || log.Failed()) return 0;
    ChunkWriter writer;
    source.Write(writer);
    std::vector<uint8_t> bytes = writer.Bytes();
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk chunk;
    if (chunk.Open(stream, "fuzz") && !ReadTriggerSoundChunk(chunk)) __builtin_trap();   // what it writes reads
    ClearTriggerSounds();
    return 0;
}
