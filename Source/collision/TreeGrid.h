// Loose multi-level grid over the horizontal (x, z) plane.
//
// Every collision object keeps one TreeGridObject entry (embedded as a base).
// An entry sits at the level whose cells are just larger than its size, in the
// cell holding its low corner; walks visit one extra cell on the low side.
// While an entry is in the grid its bound sphere and class mask live in the
// cell block, next to the entry pointer, so walks prune without touching the
// objects; outside the grid the entry's own copies hold them.
//
//   TreeGrid grid(finestCellSize, worldMin, worldMax);
//   grid.Insert(&entry, centre, 2.0f * radius, 2.0f * gridRadius);
//   struct Gather : TreeGridContext { int found = 0; } ctx;
//   ctx.classMask = 0x1E;
//   grid.QuerySphere(centre, 5.0f, [](TreeGridObject* e, TreeGridContext* c, float*) {
//       ++static_cast<Gather*>(c)->found; return true; }, &ctx);
//   grid.Move(&entry, newCentre, 2.0f * radius, 2.0f * gridRadius);
//   grid.Remove(&entry);
//
// Walk order depends only on the order of inserts and removals. Walks skip
// the levels that hold no entry, and a cell of one block collects its
// candidates on the call stack. Cell blocks
// come from a MemoryPool ("TreeGridStack" unless another is selected with
// TreeGrid::SetBlockPool before the grid is built); an insert that cannot get
// a block is refused (false, debug line) and leaves the entry outside.
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/collision/TreeGridObject.h"
#include "platform/d3d9/D3DXMath.h"

class MemoryPool;

class TreeGrid {
public:
    struct Level {
        float cellSide;
        float inverseCellSide;
        int32_t firstCell;
        int32_t cellsPerSide;
    };

    static constexpr int kMaxLevels = 10;           // finest 512 by 512
    static constexpr float kStartDistance = 1.0e11f;

    // Square area from min(minX, minZ) with side max(x extent, z extent); the
    // finest level is the first whose half cell side is not above the finest
    // cell size. Always at least two levels (cells 0 to 4 exist).
    TreeGrid(float finestCellSize, const Vector3& worldMin, const Vector3& worldMax, MemoryPool* blockPool = nullptr);
    ~TreeGrid();  // every entry still inside is taken out
    TreeGrid(const TreeGrid&) = delete;
    TreeGrid& operator=(const TreeGrid&) = delete;

    // The pool that grids built from now on take their blocks from; null
    // selects the default pool "TreeGridStack". The network code switches it.
    static void SetBlockPool(MemoryPool* pool);
    static MemoryPool* GetBlockPool();
    static uint32_t GetBlockSize() { return sizeof(TreeGridBlock); }

    // Most blocks this grid may hold at once (0, the default: no limit).
    void SetBlockLimit(uint32_t limit) { blockLimit_ = limit; }
    uint32_t GetBlocksInUse() const { return blocksInUse_; }
    // Cell visits whose candidates did not fit the scratch stack and were
    // collected in a heap buffer instead.
    uint32_t GetSpillCount() const { return spillCount_; }

    // False (debug line; the entry stays outside with the given sphere and
    // its mask) when the entry is already in the grid or no block is left.
    bool Insert(TreeGridObject* entry, const Vector3& centre, float sphereDiameter, float size);
    // Nothing happens for an entry outside the grid.
    void Remove(TreeGridObject* entry);
    bool Move(TreeGridObject* entry, const Vector3& centre, float sphereDiameter, float size);

    // Entries whose mask meets the context mask and whose sphere touches the
    // box (QueryBox) / overlaps the sphere / is reached by the segment.
    // Callbacks run per cell after the cell's candidates are collected, so a
    // callback may remove entries of the cell being visited. A box with a NaN
    // corner finds nothing.
    bool QueryBox(const Vector3& boxMin, const Vector3& boxMax, TreeGridCallback callback, TreeGridContext* context);
    bool QueryBoxLevels(const Vector3& boxMin, const Vector3& boxMax, TreeGridCallback callback,
                        TreeGridContext* context);
    bool QuerySphere(const Vector3& centre, float radius, TreeGridCallback callback, TreeGridContext* context);
    bool QueryRay(const Vector3& from, const Vector3& to, TreeGridCallback callback, TreeGridContext* context);
    // Every entry of the cells along a horizontal band of the given width
    // (no mask or shape test). The distance starts at the band line's
    // horizontal length; cells beyond it are not visited.
    bool QueryCorridor(float width, const Vector3& from, const Vector3& to, TreeGridCallback callback,
                       TreeGridContext* context);

    float GetExtent() const { return extent_; }
    float GetFinestCellSize() const { return finestCellSize_; }
    float GetOrigin() const { return origin_; }
    int32_t GetLevelCount() const { return levelCount_; }
    int32_t GetFinestCellsPerSide() const { return finestCellsPerSide_; }
    int32_t GetCellCount() const { return cellCount_; }
    const Level& GetLevel(int index) const { return levels_[index]; }
    // Head block of a cell (null when empty or out of range).
    const TreeGridBlock* GetCellHead(int32_t cell) const;
    // Entries held by a cell's chain.
    int32_t GetCellEntryCount(int32_t cell) const;

private:
    enum class Test : uint8_t { Box, Sphere, Ray, All };
    struct Walk;

    bool VisitCell(int32_t cell, Walk& walk);
    bool VisitChain(const TreeGridBlock* head, int32_t cell, Walk& walk);
    bool VisitLevels(float minX, float minZ, float maxX, float maxZ, Walk& walk);
    bool WalkFirstCells(Walk& walk);
    TreeGridBlock* NewBlock();
    void FreeBlock(TreeGridBlock* block);
    // Copies the slot's sphere and class back into the entry and marks it outside.
    static void Detach(TreeGridObject* entry, const TreeGridBlock& block, int32_t slot);
    int32_t LevelOfCell(int32_t cell) const;
    void DetachAll();

    float extent_ = 1.0f;
    float finestCellSize_ = 1.0f;
    float origin_ = 0.0f;
    float inverseExtent_ = 1.0f;
    int32_t levelCount_ = 0;
    int32_t finestCellsPerSide_ = 0;
    int32_t cellCount_ = 0;
    TreeGridBlock** cells_ = nullptr;
    Level levels_[kMaxLevels] = {};
    int32_t levelEntries_[kMaxLevels] = {};   // walks skip the levels that hold none

    MemoryPool* pool_ = nullptr;
    uint32_t blockLimit_ = 0;
    uint32_t blocksInUse_ = 0;
    bool limitLogged_ = false;
    uint32_t spillCount_ = 0;
};
