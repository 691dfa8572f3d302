// ChunkClusterManager: the level's eight debris clusters, a task (priority
// -10, group 1) that steps them every frame. A spawning event takes a free
// cluster; when all are busy they are recycled in cursor order, sparing those
// that hold a resting static piece.
//
//   CreateChunkClusterManager();                       // level load (CollisionLevelServices.h)
//   ChunkCluster* c = ChunkClusterManager::AcquireCluster(true);
//   DestroyChunkClusterManager();                      // unload
#pragma once

#include <cstdint>

#include "Source/collision/ChunkCluster.h"
#include "base/Thread.h"

class ChunkClusterManager : public Thread {
public:
    static constexpr int kClusters = 8;

    ChunkClusterManager();
    // Steps the eight clusters in order.
    bool Run(float timeStep) override;

    // A cluster of the current manager, in the scene; null without a manager.
    // With `keepOwner` its owner index is its position, else -1.
    static ChunkCluster* AcquireCluster(bool keepOwner);
    // The current manager's cluster of that owner index; with `create` a new
    // one takes it when none has it. Null for indexes outside 0..7.
    static ChunkCluster* FindClusterByOwner(int32_t ownerIndex, bool create);
    static ChunkClusterManager* GetCurrent();

    ChunkCluster& GetCluster(int i) { return clusters_[i]; }
    uint8_t GetCursor() const { return cursor_; }

private:
    ChunkCluster* Acquire(bool keepOwner);

    uint8_t cursor_ = 0;
    ChunkCluster clusters_[kClusters];
};
