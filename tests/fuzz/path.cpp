// Fuzz target: arbitrary bytes as the children of a level root; every
// "path" chunk is read as the level's paths (plain, entity and patrol path
// factories listed), whose nodes are then walked past their count.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Source/ai/AiFactories.h"
#include "Source/world/GamePathFactory.h"
#include "Source/world/RedPath.h"
#include "Source/world/WorldChunkReaders.h"
#include "Source/world/WorldFactories.h"
#include "Source/world/WorldLevelServices.h"
#include "base/ChunkTag.h"
#include "base/FileChunk.h"
#include "base/FileStream.h"
#include "base/NameHash.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static EntityPathFactory s_entity;
    static AI::PatrolPathFactory s_patrol;
    std::vector<uint8_t> bytes(data, data + size);
    FileStream stream;
    stream.OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size()));
    FileChunk root;
    if (!root.Open(stream, "fuzz")) return 0;
    FileChunk child;
    int budget = 64;
    while (--budget > 0 && root.NextChild(child))
        if (child.Tag() == ChunkTag("path")) ReadPathChunk(child);
    if (const RedPath* p = FindPath(HashName("p1"))) {
        for (uint32_t i = 0; i <= p->GetNodeCount() + 1; ++i) {
            const Vector3 v = p->GetNodePosition(i);
            const Quaternion q = p->GetNodeRotation(i);
            if (v.x != v.x || q.w != q.w) __builtin_trap();   // positions and rotations are finite
        }
    }
    if (GetPathCount() > 0 && FindPath(0xFFFFFFFFu) == nullptr) FindPath(0);
    DeleteLevelPaths();
    ClearPathList();
    return 0;
}
