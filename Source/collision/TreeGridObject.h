// Grid entry of a collision object, and the cell block that holds entries.
//
// A TreeGridObject is embedded as a base by every object kept in a TreeGrid.
// While in the grid its bound sphere and class mask live in its cell block
// slot and the entry's own copies are stale; the accessors here follow that
// rule, so readers and writers never need to know where the values are.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class TreeGrid;
struct TreeGridBlock;

// The first member of every walk context: entries whose mask does not meet it
// are skipped by the box, sphere and ray walks.
struct TreeGridContext {
    uint32_t classMask = 0;
};

class TreeGridObject;

// Answers true to go on, false to stop the whole walk (which then answers
// false). `distance` points to the walk's distance, 1.0e11 at the start; only
// the corridor walk reads it (a callback may lower it to shorten the walk).
using TreeGridCallback = bool (*)(TreeGridObject* entry, TreeGridContext* context, float* distance);

struct TreeGridSphere {
    float x, y, z, radius;
};

// One slot chain element: only the head block of a cell is ever partly filled.
struct TreeGridBlock {
    static constexpr int kSlots = 15;
    int32_t count;
    uint32_t classMasks[kSlots];
    TreeGridSphere spheres[kSlots];
    TreeGridObject* entries[kSlots];
    TreeGridBlock* next;
};

class TreeGridObject {
public:
    explicit TreeGridObject(uint32_t classMask = 0);
    ~TreeGridObject() = default;
    TreeGridObject(const TreeGridObject&) = delete;
    TreeGridObject& operator=(const TreeGridObject&) = delete;

    bool IsInGrid() const { return block_ != nullptr; }
    int32_t GetCellIndex() const { return cellIndex_; }
    int32_t GetSlot() const { return slot_; }
    TreeGridBlock* GetBlock() const { return block_; }

    // Bound sphere and class by the residence rule: the block slot while in
    // the grid, the entry's own copies otherwise.
    Vector3 GetBoundCenter() const {
        if (block_ == nullptr) return boundCenter_;
        const TreeGridSphere& s = block_->spheres[slot_];
        return Vector3(s.x, s.y, s.z);
    }
    float GetBoundRadius() const { return block_ != nullptr ? block_->spheres[slot_].radius : boundRadius_; }
    uint32_t GetClassMask() const { return block_ != nullptr ? block_->classMasks[slot_] : classMask_; }
    // Writers by the same rule: the slot (when in the grid) and the own copy.
    // The cell itself changes only at the next TreeGrid::Move.
    void SetClassMask(uint32_t mask);
    void SetBoundCenter(const Vector3& centre);
    void SetBoundRadius(float radius);

    // Half the size from which the grid level is chosen.
    float GetGridRadius() const { return gridRadius_; }
    void SetGridRadius(float radius) { gridRadius_ = radius; }

private:
    friend class TreeGrid;

    TreeGridBlock* block_ = nullptr;   // null when outside the grid
    int32_t slot_ = -1;                // -1 when outside
    Vector3 boundCenter_;              // valid while outside
    float boundRadius_ = 0.0f;         // valid while outside
    float gridRadius_ = 0.0f;
    uint32_t classMask_ = 0;           // valid while outside
    int32_t cellIndex_ = -1;           // -1 when outside
};
