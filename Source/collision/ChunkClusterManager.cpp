#include "Source/collision/ChunkClusterManager.h"

#include <new>

#include "Source/collision/CollisionLevelServices.h"

namespace {
ChunkClusterManager* s_current = nullptr;
}  // namespace

void CreateChunkClusterManager() {
    if (s_current == nullptr) s_current = new (std::nothrow) ChunkClusterManager;
}

void DestroyChunkClusterManager() {
    delete s_current;
    s_current = nullptr;
}

ChunkClusterManager* ChunkClusterManager::GetCurrent() { return s_current; }

ChunkCluster* ChunkClusterManager::AcquireCluster(bool keepOwner) {
    return s_current != nullptr ? s_current->Acquire(keepOwner) : nullptr;
}

ChunkCluster* ChunkClusterManager::Acquire(bool keepOwner) {
    int chosen = -1;
    for (int i = 0; i < kClusters && chosen < 0; ++i)
        if (!clusters_[i].HasActiveChunk()) chosen = i;
    if (chosen < 0) {
        // All busy: the first at or after the cursor without a static piece,
        // else the first before it, else the one at the cursor.
        for (int i = cursor_; i < kClusters && chosen < 0; ++i)
            if (!clusters_[i].HasStaticChunk()) chosen = i;
        for (int i = 0; i < cursor_ && chosen < 0; ++i)
            if (!clusters_[i].HasStaticChunk()) chosen = i;
        if (chosen < 0) chosen = cursor_;
        clusters_[chosen].Reset();
        cursor_ = static_cast<uint8_t>((cursor_ + 1) % kClusters);
    }
    ChunkCluster& c = clusters_[chosen];
    c.SetOwnerIndex(keepOwner ? chosen : -1);
    c.AddToScene();
    return &c;
}

ChunkCluster* ChunkClusterManager::FindClusterByOwner(int32_t ownerIndex, bool create) {
    if (s_current == nullptr || ownerIndex < 0 || ownerIndex >= kClusters) return nullptr;
    for (ChunkCluster& c : s_current->clusters_)
        if (c.GetOwnerIndex() == ownerIndex) return &c;
    if (!create) return nullptr;
    ChunkCluster* c = s_current->Acquire(true);
    if (c != nullptr) c->SetOwnerIndex(ownerIndex);
    return c;
}
