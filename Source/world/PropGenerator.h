// PropGenerator: the scenery props of an outdoor level. The terrain's
// foliage map says which of four prop layers grows on each ground cell, the
// level's "prp_" chunk what each layer holds; the generator divides the
// ground into cluster cells (two by two foliage cells), hands a fixed set of
// PropCluster scene objects to the cells in front of each camera every frame
// (nearest first, along the frustum's edge lines) and keeps the static
// collision of solid props, placed at level load where the drawn props will
// stand. Generation is deterministic: a fixed table of 256 random values,
// seeded per cell and layer, so a cell always shows the same props.
//
//   PropGenerator::Init();                    // level load (thread started, disabled)
//   PropGenerator::ReadPropChunk(chunk);      // layers, path props; then BuildCells when there is a foliage map
//   PropGenerator::RunPass(cameras, n);       // what the generator task does each frame
//   PropGenerator::Shutdown();                // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class FileChunk;
class PropCluster;
class PropCollisionObject;
class PropObjectMesh;
class RedCamera;
struct LodInfo;

class PropGenerator {
public:
    static constexpr int kMaxViews = 4;
    static constexpr int kMaxClusters = 254;
    static constexpr uint8_t kNeverOwned = 255;

    static void Init();
    static void Shutdown();
    // The level's "prp_" chunk: its layer records fill the prop layers, its path-prop records place classes along
    // paths; then the cells are built when the terrain has a foliage map. A layer index outside 0..3 is refused
    // with a warning.
    static bool ReadPropChunk(FileChunk& chunk);
    static bool IsEnabled();
    static void SetEnabled(bool on);

    // The cell table, the load-time collision and the clusters from the terrain's foliage map; a second build
    // releases the first one's. A cell size that is not above 0 leaves generation disabled.
    static void BuildCells();
    // The foliage map's cell side and cells per side (the prop chunk's end sets them from the terrain).
    static void SetFoliage(float cellSize, int size);
    // One pass of the generator task with the views' cameras (the camera manager's in the game).
    static void RunPass(RedCamera* const* cameras, int count);
    // The task's pass: the camera manager's render cameras.
    static void Run(float timeStep);

    static void RequestFlush();
    static bool IsFlushRequested();
    static void FlushUnseenClusters();
    static void ClearViewBits();

    static void SeedRandom(uint32_t seed);
    static float NextRandom();

    // The cluster cell at (x, -zNeg), -1 when outside the grid.
    static int CellAt(float x, float zNeg);
    static int GetGridSize();
    static float GetClusterCellSize();
    static float GetFoliageCellSize();
    static int GetFoliageSize();
    static uint8_t GetCellBits(int cell);
    static uint8_t GetCellOwner(int cell);
    // Centre (x, zNeg) of a cell.
    static void GetCellCentre(int cell, float* x, float* zNeg);
    // Layer bits of foliage cell (x, z); none outside the map or past its bytes.
    static uint8_t GetFoliageBits(int x, int z);
    // The LOD record of the layer with the largest limit among those of the bits that have definitions; null: none.
    static const LodInfo* PickLayerLod(uint8_t bits);

    static int GetClusterCount();
    static PropCluster* GetCluster(int index);
    // Smallest squared distance from the point to the stored camera of each view (only the cluster's views when
    // allViews is false); 1e7 when no view counts.
    static float NearestViewDistanceSq(const PropCluster& cluster, const Vector3& point, bool allViews);
    static const Matrix4& GetStoredCamera(int view);

    // Files a cluster of this build again by its centre while it is in the scene, for FindPropAtPoint
    // (PropCluster calls it when it moves, enters or leaves the scene).
    static void FileCluster(const PropCluster& cluster);
    // Clusters filed for FindPropAtPoint: those of the build in the scene (0 once the build is gone).
    static int GetFiledClusterCount();

    // The static collision of the level's solid props (deleted at unload).
    static void KeepCollisionObject(PropCollisionObject* object);
    static int GetCollisionObjectCount();
};

// The prop an object at the point stands in: among the clusters within 30 units, the prop whose definition's
// factor pair has the smallest sum (on equal sums, the first in the generator's cluster order); null when none.
// It reads only the clusters filed in the cells within reach of the point.
PropObjectMesh* FindPropAtPoint(const Vector3& point);
