// Fuzz target: arbitrary bytes as a level file held in memory, dispatched by
// the level loader. Byte 0 picks the mode (stream reader, sections, all
// sections, tag filter); the level starts at byte 4. Readers for a few tags
// walk their data as file chunks and as memory copies; what the world's
// readers kept (sound triggers, the boundary, paths) is dropped after each input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Source/core/LevelLoader.h"
#include "Source/world/LevelBoundary.h"
#include "Source/world/RedPath.h"
#include "Source/world/TriggerSoundRegion.h"
#include "Source/world/WorldLevelServices.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/KtlMemChunk.h"
#include "base/NameHash.h"

namespace {

void WalkFile(FileChunk& chunk, int depth) {
    char text[32];
    chunk.ReadString(text, sizeof text);
    chunk.ReadU32();
    if (depth >= 4) return;
    FileChunk child;
    int budget = 256;
    while (chunk.HasMoreChildren() && --budget > 0 && chunk.NextChild(child)) WalkFile(child, depth + 1);
}

void WalkMemory(KtlMemChunk& chunk, int depth) {
    char text[32];
    chunk.ReadString(text, sizeof text);
    while (!chunk.Overrun() && chunk.Remaining() > 0) chunk.ReadU32();
    if (depth >= 4) return;
    KtlMemChunk child;
    int budget = 256;
    while (chunk.HasMoreChildren() && --budget > 0 && chunk.NextChild(child)) WalkMemory(child, depth + 1);
}

void FileReader(FileChunk& chunk, const char*) { WalkFile(chunk, 0); }
void MemoryReader(KtlMemChunk& chunk, const char*) {
    KtlMemChunk copy(chunk);
    WalkMemory(copy, 0);
}

bool InstallReaders() {
    for (uint32_t tag : {ChunkTag("tex_"), ChunkTag("scr_"), ChunkTag("wrld"), ChunkTag("NAME")})
        SetLevelChunkReader(tag, &FileReader);
    SetLevelMemChunkReader(ChunkTag("zaa_"), &MemoryReader);
    SetLevelMemChunkReader(ChunkTag("zaf_"), &MemoryReader);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = InstallReaders();
    (void)installed;
    if (size < 4 || size > (1u << 20)) return 0;
    std::vector<uint8_t> level(data + 4, data + size);
    FileStream stream;
    stream.OpenMemory(level.data(), static_cast<uint32_t>(level.size()));
    const uint32_t sections[] = {HashName("a"), HashName("b")};
    const uint32_t all = kAllLevelSections;
    const uint32_t filter[] = {ChunkTag("scr_"), ChunkTag("zaa_")};
    FileChunk root;
    switch (data[0] % 4) {
    case 0: ReadLevelStream(stream); break;
    case 1:
        if (root.Open(stream, "fuzz")) ReadLevelChunks("fuzz", root, nullptr, 0, sections, 2);
        break;
    case 2:
        if (root.Open(stream, "fuzz")) ReadLevelChunks("fuzz", root, filter, 2, &all, 1);
        break;
    default:
        if (root.Open(stream, "fuzz")) ReadLevelChunks("fuzz", root, filter, 1, sections, 1);
        break;
    }
    // What the level's "tsr_", "bnd_" and "path" chunks made goes with it.
    LevelBoundary::IsOutside(Vector3(5, 0, 5));
    ClearTriggerSounds();
    DestroyLevelBoundary();
    DeleteLevelPaths();
    ClearPathList();
    return 0;
}
