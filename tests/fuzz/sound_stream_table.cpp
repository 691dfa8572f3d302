// Fuzz target: the stream table reader (header, segment headers, shared
// segments, offsets against the data chunk) over arbitrary bytes, opened on
// two sets so a shared table is found and released twice.
#include <vector>

#include "sound/StreamTable.h"
#include "tests/fuzz/SoundFuzzChunk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzSoundChunk(data, size, [&](FileChunk& root) {
        Snd::StreamTableSet a, b;
        Snd::ReadStreamTables(a, root, 0, "fuzz", 0);
        std::vector<uint8_t> copy(data, data + size);
        FileStream stream;
        stream.OpenMemory(copy.data(), static_cast<uint32_t>(copy.size()));
        FileChunk again;
        if (again.Open(stream, "fuzz")) Snd::ReadStreamTables(b, again, 0, "fuzz", Snd::StreamTableSet::kIgnoreExtraBytes);
        for (uint32_t id = 0; id < 4; ++id) a.FindSegment(id);
        a.ReleaseTables();
        b.ReleaseTables();
    });
}
