// Chunk: one piece of physics debris in a slot of a ChunkCluster.
//
//   chunk.Init(spawn);     // the slot is active
//   chunk.Reset();         // the slot is free again
#pragma once

#include <cstdint>

#include "Source/collision/ChunkSpawn.h"

class ChunkCluster;

class Chunk {
public:
    static constexpr int32_t kModeStatic = 2;

    void Init(const ChunkSpawn& spawn);
    void Reset();
    bool IsActive() const { return active_; }
    int32_t GetMode() const { return spawn_.mode; }
    const ChunkSpawn& GetSpawn() const { return spawn_; }
    const Vector3& GetPosition() const { return spawn_.placement.Row(3); }
    float GetBoundRadius() const { return boundRadius_; }

    void SetSlot(ChunkCluster* cluster, uint8_t index) {
        cluster_ = cluster;
        slot_ = index;
    }
    uint8_t GetSlot() const { return slot_; }
    ChunkCluster* GetCluster() const { return cluster_; }

private:
    bool active_ = false;
    ChunkSpawn spawn_;
    float boundRadius_ = 1.0f;
    ChunkCluster* cluster_ = nullptr;
    uint8_t slot_ = 0;
};
