// ChunkCluster: the debris pieces of one breaking object or explosion, ten
// chunk slots drawn as one scene object with one bounding sphere.
//
//   ChunkCluster* c = ChunkClusterManager::AcquireCluster(true);   // null without a manager
//   c->SetSource(cls);
//   c->AddChunk(spawn);                                           // an eleventh piece is dropped
#pragma once

#include <cstdint>

#include "Graphics/scene/RedSceneObject.h"
#include "Source/collision/Chunk.h"

class ChunkCluster : public RedSceneObject {
public:
    static constexpr int kSlots = 10;

    ChunkCluster();
    ~ChunkCluster() override;

    // The first free slot takes the piece; false when all ten are active or
    // the spawn has no usable body.
    bool AddChunk(const ChunkSpawn& spawn);
    // Steps every piece; a cluster whose pieces are all gone loses its owner index.
    bool Update(float dt);
    // Centre = mean of the active pieces' bound centres; radius = the largest reach + 1.
    void UpdateBounds();
    // Draws every active piece (Chunk::Render).
    void Render(int level, float alpha, uint32_t passFlags) override;
    // Out of the scene, every slot freed.
    void Reset();
    bool HasActiveChunk() const;
    bool HasStaticChunk() const;
    int CountActiveChunks() const;
    const Chunk& GetChunk(int slot) const { return chunks_[slot]; }
    Chunk& GetChunk(int slot) { return chunks_[slot]; }
    // Its place in the manager (0 to 7).
    int GetIndex() const { return index_; }
    void SetIndex(int index) { index_ = index; }

    int32_t GetOwnerIndex() const { return ownerIndex_; }
    void SetOwnerIndex(int32_t index) { ownerIndex_ = index; }
    // The class record whose chunk descriptions made the pieces (null: none).
    const void* GetSource() const { return source_; }
    void SetSource(const void* source) { source_ = source; }

private:
    int32_t ownerIndex_ = -1;
    int index_ = 0;
    const void* source_ = nullptr;
    Chunk chunks_[kSlots];
};
