// Fuzz target: arbitrary bytes as the children of a level root; every
// "path" chunk is read as the level's paths (plain, entity, formation and
// patrol path factories listed), whose nodes are then walked past their
// count; entity paths and formations answer their queries.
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
    static EntityFormationFactory s_formation;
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
    for (KtlList<EntityPath>::Iterator it(GetEntityPathList()); it.Get() != nullptr; it.Next()) {
        EntityPath* e = it.Get();
        int follower = 0;
        KtlList<EntityPathFollower>::Node link{reinterpret_cast<EntityPathFollower*>(&follower)};
        if (e->Acquire(e->GetClassEntry(0).classHash, 1, &link)) e->Release(e->GetClassEntry(0).classHash, &link);
        e->Release(0, nullptr);   // without an Acquire: the counts stay at 0
        for (uint32_t i = 0; i <= e->GetNodeCount(); ++i) {
            Vector3 target;
            e->GetNodeTarget(i, 1, &target);
            const float score = e->ScoreNode(100.0f, Vector3(0, 0, 0), &target, -0.5f, i, -1, nullptr, -1.0f);
            if (score > 1.0f) __builtin_trap();
        }
        e->IsUsable();
    }
    AnyEntityPathAccepts(HashName("tst_flyer"));
    if (const EntityFormation* f = FindFormation(HashName("f1"))) {
        Vector3 slot;
        for (uint32_t i = 0; i <= f->GetNodeCount(); ++i) f->GetSlotOffset(i, Matrix4::Identity(), &slot);
        f->IsSlotAllowed(HashName("wing"), f->GetLeaderIndex());
    }
    DeleteLevelPaths();
    DeleteAllEntityPaths();
    DeleteAllFormations();
    ClearPathList();
    return 0;
}
