// PropLayer: what one of the four prop layers of the terrain's foliage map
// holds: up to 32 definitions (PropModelMesh) with cumulative weights, the
// spacing of the foliage cells it fills and the attempts per cell, and the
// largest draw distance of its definitions with the level-of-detail record
// the generator draws it by.
//
//   PropLayer& layer = PropLayer::Get(0);
//   layer.Read(scope);                       // the block after a layer record
//   for (int i = 0; i < layer.GetCount(); ++i) layer.GetDefinition(i)->GetWeight();   // running sums, last 1
//   PropLayer::ClearAll();                   // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/LodInfo.h"

class FileChunk;
class PropModelMesh;
class PropObject;

class PropLayer {
public:
    static constexpr int kLayers = 4;
    static constexpr int kMaxDefinitions = 32;

    static PropLayer& Get(int index);
    static void ClearAll();

    // Deletes the definitions (a layer record naming the layer, the level's unload).
    void Clear();
    // Forgets them without deleting (their level heap is gone).
    void Forget();
    // The layer's records: definitions and spacing; then the weights become running sums and the LOD record is made.
    void Read(FileChunk& scope);

    int GetCount() const { return count_; }
    PropModelMesh* GetDefinition(int i) const { return i >= 0 && i < count_ ? definitions_[i] : nullptr; }
    // Props only on foliage cells whose column and row are multiples of it (1: every cell).
    int GetSpacing() const { return spacing_; }
    int GetPerCellCount() const { return perCell_; }
    float GetMaxDistance() const { return maxDistance_; }
    const LodInfo& GetLodInfo() const { return lod_; }
    // One attempt at foliage cell (fx, fz): a definition by weight and a spot inside the cell, from the
    // generator's fixed random table; null when the cell is skipped or no instance is had.
    PropObject* GenerateAt(int fx, int fz);
    // The same draws, placing the definition's collision at the spot instead.
    void PlaceCollisionAt(int fx, int fz);
    // The definition a draw in [0, 1] chooses: the first whose running weight reaches it; null for none.
    PropModelMesh* Choose(float draw) const;

private:
    PropModelMesh* definitions_[kMaxDefinitions] = {};
    int count_ = 0;
    int spacing_ = 1;
    int perCell_ = 1;
    float maxDistance_ = 1.0f;
    LodInfo lod_;
};
