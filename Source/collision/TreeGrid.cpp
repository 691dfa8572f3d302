/*
 * Files bounding spheres in a stack of square x/z grids, where a level's cells have half the side
 * of the level before, and hands the entries near a box, sphere, ray or corridor to a callback.
 * Insert picks one cell from an entry's size and lower corner and stores it in that cell's chain
 * of blocks; the entry keeps its block, slot and cell, so Remove needs no search. Because an entry
 * can reach past its cell towards higher x and z, the walks also look one row and column lower.
 * Queries fill a Walk, visit the coarse cells first and then go from the finest level up, until a
 * callback answers false. Per-level entry counts let them skip empty levels.
 */
#include "Source/collision/TreeGrid.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "Source/collision/PrimitiveRayTests.h"
#include "base/Log.h"
#include "base/MemoryPool.h"
#include "base/ScratchStack.h"

namespace {

MemoryPool s_defaultBlockPool("TreeGridStack", sizeof(TreeGridBlock));
MemoryPool* s_blockPool = nullptr;

// Rounds up to a multiple of 16, so 20 gives 32. 0xFFFFFFFF marks a size too large for 32 bits; it
// cannot be mistaken for a result, since it is no multiple of 16.
uint32_t RoundUp16(uint64_t bytes)
{
    return bytes > 0xFFFFFFF0u ? 0xFFFFFFFFu : static_cast<uint32_t>((bytes + 15u) & ~uint64_t(15));
}

// Scratch memory when it fits, else a heap buffer; released with the mark.
class WalkBuffer {
public:
    WalkBuffer() = default;
    ~WalkBuffer() { std::free(heap_); }
    // A copy would free the same heap block twice.
    WalkBuffer(const WalkBuffer&) = delete;
    WalkBuffer& operator=(const WalkBuffer&) = delete;

    // Null only when neither the scratch stack nor the heap can give it.
    void* Get(uint64_t bytes, bool& spilled)
    {
        spilled = false;
        const uint32_t rounded = RoundUp16(bytes);
        if (rounded != 0xFFFFFFFFu && rounded <= ScratchStack::Available()) {
            void* p = ScratchStack::Allocate(rounded);
            if (p != nullptr) return p;
        }
        spilled = true;
        heap_ = bytes <= SIZE_MAX ? std::malloc(static_cast<size_t>(bytes)) : nullptr;
        return heap_;
    }

private:
    ScratchMark mark_;
    void* heap_ = nullptr;
};

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

// The state of one query, passed by reference through the visits. Only the fields of the chosen
// test are filled in. A null context gives mask 0, with which the box, sphere and ray tests take
// no entry.
struct TreeGrid::Walk {
    Walk(Test t, TreeGridCallback cb, TreeGridContext* ctx)
        : test(t), callback(cb), context(ctx), mask(ctx != nullptr ? ctx->classMask : 0) {}

    Test test = Test::All;
    TreeGridCallback callback = nullptr;
    TreeGridContext* context = nullptr;
    uint32_t mask = 0;
    Vector3 boxMin, boxMax;     // Box
    Vector3 centre;             // Sphere
    float radius = 0.0f;
    Vector3 from, direction;    // Ray
    float length = 0.0f;
    // The callback gets a pointer to this and may lower it. The corridor walk reads it back to
    // stop early; the other walks do not look at it.
    float distance = kStartDistance;

    // The slot's entry is a candidate: its mask meets the walk's and its sphere the walk's shape.
    bool Takes(const TreeGridBlock& b, int slot) const
    {
        // Comes before the mask test, so a corridor callback receives entries of every class and
        // has to choose among them itself.
        if (test == Test::All) return true;
        if ((b.classMasks[slot] & mask) == 0) return false;
        const TreeGridSphere& s = b.spheres[slot];
        const Vector3 c(s.x, s.y, s.z);
        switch (test) {
        case Test::Box: return SphereTouchesBox(c, boxMin, s.radius, boxMax);
        case Test::Sphere: return SpheresOverlap(c, centre, s.radius, radius);
        case Test::Ray: return SegmentTouchesSphere(c, from, s.radius, direction, length);
        case Test::All: break;
        }
        return true;
    }
};

// Sets the pool for grids built later without one of their own; null brings back the default.
// Grids already built keep the pool they took.
void TreeGrid::SetBlockPool(MemoryPool* pool) { s_blockPool = pool; }

MemoryPool* TreeGrid::GetBlockPool() { return s_blockPool != nullptr ? s_blockPool : &s_defaultBlockPool; }

// The pool is settled here and takes the blocks back later, so it must outlive the grid. The area
// is a square on the larger of the x and z extents, starting at the smaller of the two minima on
// both axes.
TreeGrid::TreeGrid(float finestCellSize, const Vector3& worldMin, const Vector3& worldMax, MemoryPool* blockPool)
    : pool_(blockPool != nullptr ? blockPool : GetBlockPool())
{
    float extent = std::fmax(worldMax.x - worldMin.x, worldMax.z - worldMin.z);
    if (!(extent > 0.0f) || !Finite(extent)) {
        SK_LOG(LOG_WARNING, "TreeGrid: bad world extent %g; using 1", static_cast<double>(extent));
        extent = 1.0f;
    }
    float origin = std::fmin(worldMin.x, worldMin.z);
    if (!Finite(origin)) origin = 0.0f;

    extent_ = extent;
    finestCellSize_ = finestCellSize;
    origin_ = origin;
    inverseExtent_ = 1.0f / extent;

    float half = extent * 0.5f;
    int levels = 1;
    int perSide = 1;
    int cells = 1;
    // Levels are added while half the current cell side is still above finestCellSize. An extent
    // of 1024 with 100 gives sides 1024, 512, 256 and 128: 4 levels, 8 cells per side at the
    // finest and 1 + 4 + 16 + 64 = 85 cells. The finest side thus stays above the requested size.
    while (finestCellSize < half && levels < kMaxLevels) {
        half *= 0.5f;
        perSide *= 2;
        ++levels;
        cells += perSide * perSide;
    }
    if (levels < 2) {  // the walks rely on cells 0 to 4
        levels = 2;
        perSide = 2;
        cells = 5;
    }

    // The trailing parentheses null the heads, which is what marks a cell as empty. If the
    // allocation fails, cells_ stays null, Insert answers false and the queries answer true
    // without a callback.
    cells_ = new (std::nothrow) TreeGridBlock*[cells]();
    if (cells_ == nullptr) {
        SK_LOG(LOG_ERROR, "TreeGrid: no memory for %d cells", cells);
        return;
    }
    levelCount_ = levels;
    finestCellsPerSide_ = perSide;
    cellCount_ = cells;

    float side = extent;
    int first = 0;
    int n = 1;
    for (int level = 0; level < levels; ++level) {
        // Levels lie one after another in cells_: the first cells are 0, 1, 5, 21 and so on, with
        // rows along x inside a level.
        levels_[level] = {side, 1.0f / side, first, n};
        first += n * n;
        side *= 0.5f;
        n *= 2;
    }
}

// Entries still in the grid are written to here, so they must be alive when it is destroyed.
TreeGrid::~TreeGrid()
{
    DetachAll();
    delete[] cells_;
}

// Hands the slot's sphere and mask back to the entry before its links are cleared, so both outlast
// the stay in the grid. The slot must still hold this entry's data, so call it before the slot is
// refilled or its block freed.
void TreeGrid::Detach(TreeGridObject* entry, const TreeGridBlock& block, int32_t slot)
{
    const TreeGridSphere& s = block.spheres[slot];
    entry->boundCenter_ = Vector3(s.x, s.y, s.z);
    entry->boundRadius_ = s.radius;
    entry->classMask_ = block.classMasks[slot];
    entry->block_ = nullptr;
    entry->slot_ = -1;
    entry->cellIndex_ = -1;
}

void TreeGrid::DetachAll()
{
    if (cells_ == nullptr) return;
    for (int32_t cell = 0; cell < cellCount_; ++cell) {
        TreeGridBlock* block = cells_[cell];
        while (block != nullptr) {
            for (int slot = 0; slot < block->count; ++slot) {
                Detach(block->entries[slot], *block, slot);
            }
            // Read before the block goes back to the pool.
            TreeGridBlock* next = block->next;
            FreeBlock(block);
            block = next;
        }
        cells_[cell] = nullptr;
    }
    for (int32_t& n : levelEntries_) n = 0;
}

// Finds the last level that starts at or before the cell. With starts 0, 1, 5 and 21, cell 14 is
// on level 2.
int32_t TreeGrid::LevelOfCell(int32_t cell) const
{
    int32_t level = 0;
    while (level + 1 < levelCount_ && cell >= levels_[level + 1].firstCell) ++level;
    return level;
}

TreeGridBlock* TreeGrid::NewBlock()
{
    // A blockLimit_ of 0 means no limit.
    if (blockLimit_ != 0 && blocksInUse_ >= blockLimit_) return nullptr;
    if (pool_ == nullptr || pool_->GetElementSize() < sizeof(TreeGridBlock)) return nullptr;
    void* memory = pool_->Allocate();
    if (memory == nullptr) return nullptr;
    ++blocksInUse_;
    TreeGridBlock* block = static_cast<TreeGridBlock*>(memory);
    // Pool memory arrives with unknown contents; zeroing gives the count of 0 and the null next
    // that Insert and the chain walks start from.
    std::memset(block, 0, sizeof(TreeGridBlock));
    return block;
}

void TreeGrid::FreeBlock(TreeGridBlock* block)
{
    pool_->Free(block);
    --blocksInUse_;
    // A freed block ends the shortage, so the next one is logged again; in between, Insert warns
    // once and not for every refused entry.
    limitLogged_ = false;
}

const TreeGridBlock* TreeGrid::GetCellHead(int32_t cell) const
{
    if (cells_ == nullptr || cell < 0 || cell >= cellCount_) return nullptr;
    return cells_[cell];
}

int32_t TreeGrid::GetCellEntryCount(int32_t cell) const
{
    int32_t count = 0;
    for (const TreeGridBlock* b = GetCellHead(cell); b != nullptr; b = b->next) count += b->count;
    return count;
}

// size chooses the level and cell, sphereDiameter only the sphere the queries test. False means
// the entry is not newly filed: it was null or already in a cell, or there was no memory for it.
bool TreeGrid::Insert(TreeGridObject* entry, const Vector3& centre, float sphereDiameter, float size)
{
    if (entry == nullptr) return false;
    const float radius = sphereDiameter * 0.5f;
    if (entry->block_ != nullptr) {
        SK_LOG(LOG_BUG, "TreeGrid: insert of an entry already in cell %d", entry->cellIndex_);
        return false;
    }
    // Outside the grid the entry's own copies hold the sphere.
    entry->boundCenter_ = centre;
    entry->boundRadius_ = radius;
    if (cells_ == nullptr) return false;

    const float halfSize = size * 0.5f;
    const float u = (centre.x - halfSize - origin_) * inverseExtent_;
    const float v = (centre.z - halfSize - origin_) * inverseExtent_;
    int32_t cell = 0;
    int level = 0;
    // Entries whose lower corner lies outside the area, on its edge or is NaN stay in cell 0,
    // which every query visits whatever its bounds.
    if (u > 0.0f && u < 1.0f && v > 0.0f && v < 1.0f) {
        float d = extent_ * 0.5f;
        // d is half the side of the current level's cells. Going down only while size is below d
        // keeps the entry smaller than its cell, so it reaches at most into the next row and
        // column. With extent 1024 and finest size 100, a size of 200 passes 512 and 256, stops at
        // 128 and lands on level 2, side 256.
        while (size < d) {
            if (finestCellSize_ < d && level + 1 < levelCount_) {
                d *= 0.5f;
                ++level;
            } else {
                break;
            }
        }
        // n is a power of two, so n * v is exact and stays below n for v below 1. On level 2, u =
        // 0.3 and v = 0.6 give column 1, row 2 and cell 5 + 4 * 2 + 1 = 14.
        const int32_t n = levels_[level].cellsPerSide;
        cell = levels_[level].firstCell + n * static_cast<int32_t>(static_cast<float>(n) * v) +
               static_cast<int32_t>(static_cast<float>(n) * u);
    }

    TreeGridBlock* head = cells_[cell];
    // Only the head block may have free slots; the blocks behind it are full. Remove keeps this
    // rule, and so Insert needs to look at the head alone.
    if (head == nullptr || head->count >= TreeGridBlock::kSlots) {
        // The block is obtained before any link changes, so a failure leaves the cell as it was
        // and the entry outside the grid.
        TreeGridBlock* block = NewBlock();
        if (block == nullptr) {
            if (!limitLogged_) {
                SK_LOG(LOG_WARNING, "TreeGrid: no cell block left (%u in use); entry not inserted", blocksInUse_);
                limitLogged_ = true;
            }
            return false;
        }
        block->next = head;
        cells_[cell] = block;
        head = block;
    }
    const int32_t slot = head->count++;
    head->entries[slot] = entry;
    head->spheres[slot] = {centre.x, centre.y, centre.z, radius};
    // The walks filter on this copy, not on the entry's own mask.
    head->classMasks[slot] = entry->classMask_;
    entry->block_ = head;
    entry->slot_ = slot;
    entry->cellIndex_ = cell;
    ++levelEntries_[level];
    return true;
}

void TreeGrid::Remove(TreeGridObject* entry)
{
    if (entry == nullptr || entry->block_ == nullptr) return;
    TreeGridBlock* block = entry->block_;
    const int32_t slot = entry->slot_;
    const int32_t cell = entry->cellIndex_;

    // Must come first, while the slot still holds this entry's sphere and mask.
    Detach(entry, *block, slot);

    // On a mismatch the entry is already detached, and the grid's slots and counts are left alone.
    if (cells_ == nullptr || cell < 0 || cell >= cellCount_ || cells_[cell] == nullptr ||
        block->entries[slot] != entry) {
        SK_LOG(LOG_BUG, "TreeGrid: entry of cell %d is not where it says", cell);
        return;
    }
    TreeGridBlock* head = cells_[cell];
    const int32_t last = head->count - 1;
    // The hole is filled from the head's last slot, which keeps the blocks behind the head full.
    // This reorders the cell. The moved entry stays in the same cell, so only its block and slot
    // change. Nothing moves when the entry is itself the last one.
    if (head != block || slot != last) {
        TreeGridObject* moved = head->entries[last];
        block->entries[slot] = moved;
        block->spheres[slot] = head->spheres[last];
        block->classMasks[slot] = head->classMasks[last];
        moved->block_ = block;
        moved->slot_ = slot;
    }
    head->entries[last] = nullptr;
    --levelEntries_[LevelOfCell(cell)];
    // An emptied head is unlinked at once; the full block behind it, if there is one, becomes the
    // head.
    if (--head->count == 0) {
        cells_[cell] = head->next;
        FreeBlock(head);
    }
}

// Takes the entry out before filing it again, even if the cell stays the same. If Insert fails,
// the entry is left outside the grid. An entry that was in no cell is simply inserted.
bool TreeGrid::Move(TreeGridObject* entry, const Vector3& centre, float sphereDiameter, float size)
{
    Remove(entry);
    return Insert(entry, centre, sphereDiameter, size);
}

// False means a callback asked to stop, and callers pass it straight up. Candidates are gathered
// before the first callback, so a callback may insert or remove entries without upsetting the
// loop. An entry it removes may still be handed out afterwards, so its object must live until the
// cell is done.
bool TreeGrid::VisitCell(int32_t cell, Walk& walk)
{
    const TreeGridBlock* head = cells_[cell];
    if (head == nullptr) return true;
    if (head->next != nullptr) return VisitChain(head, cell, walk);
    // One block: its candidates fit on the call stack.
    TreeGridObject* found[TreeGridBlock::kSlots];
    int count = 0;
    for (int slot = 0; slot < head->count; ++slot)
        if (walk.Takes(*head, slot)) found[count++] = head->entries[slot];
    for (int i = 0; i < count; ++i)
        if (!walk.callback(found[i], walk.context, &walk.distance)) return false;
    return true;
}

// Same order as VisitCell, gather and then call, for cells of more than one block. The first pass
// counts all entries, an upper bound for the candidates, so the buffer cannot overflow. When no
// memory is found the cell is skipped and the walk goes on.
bool TreeGrid::VisitChain(const TreeGridBlock* head, int32_t cell, Walk& walk)
{
    uint64_t need = 0;
    for (const TreeGridBlock* b = head; b != nullptr; b = b->next) need += static_cast<uint32_t>(b->count);

    WalkBuffer buffer;
    bool spilled = false;
    auto* found = static_cast<TreeGridObject**>(buffer.Get(need * sizeof(TreeGridObject*), spilled));
    if (spilled) ++spillCount_;
    if (found == nullptr) {
        SK_LOG(LOG_ERROR, "TreeGrid: no memory for the %llu entries of cell %d; cell skipped",
               static_cast<unsigned long long>(need), cell);
        return true;
    }

    uint64_t count = 0;
    for (const TreeGridBlock* b = head; b != nullptr; b = b->next)
        for (int slot = 0; slot < b->count; ++slot)
            if (walk.Takes(*b, slot)) found[count++] = b->entries[slot];
    for (uint64_t i = 0; i < count; ++i)
        if (!walk.callback(found[i], walk.context, &walk.distance)) return false;
    return true;
}

// Visits levels 0 and 1 whole, without looking at the query's bounds. Cell 0 must be included even
// for a query outside the area, since entries from out there are kept in it.
bool TreeGrid::WalkFirstCells(Walk& walk)
{
    if (levelEntries_[0] != 0 && !VisitCell(0, walk)) return false;
    if (levelEntries_[1] != 0)
        for (int32_t cell = 1; cell < 5; ++cell)
            if (!VisitCell(cell, walk)) return false;
    return true;
}

// Covers levels 2 and finer by the x/z bounds of the query; WalkFirstCells has to run beforehand
// for the rest. Which entries are handed out is decided by walk.Takes, so bounds that are too wide
// cost time but add no results.
bool TreeGrid::VisitLevels(float minX, float minZ, float maxX, float maxZ, Walk& walk)
{
    const float a = (maxX - origin_) / extent_;
    const float b = (maxZ - origin_) / extent_;
    const float c = (minX - origin_) / extent_;
    const float e = (minZ - origin_) / extent_;
    // Nothing inside reaches below the origin. Written so that NaN bounds end
    // the walk too.
    if (!(a >= 0.0f) || !(b >= 0.0f) || std::isnan(c) || std::isnan(e)) return true;

    // A box beyond the far edge still meets entries of the last row or
    // column that reach out of the area: its start is clamped to them.
    int32_t n = finestCellsPerSide_;
    // Bounds are turned into finest cell indices once. With 8 cells per side, 0.3 to 0.7 gives
    // cells 2 to 5; the clamps keep both ends within 0 to 7.
    const float nf = static_cast<float>(n);
    auto start = [&](float t) { return t <= 0.0f ? 0 : (t >= 1.0f ? n - 1 : static_cast<int32_t>(nf * t)); };
    auto end = [&](float t) { return t >= 1.0f ? n - 1 : static_cast<int32_t>(nf * t); };
    int32_t col0 = start(c);
    int32_t col1 = end(a);
    int32_t row0 = start(e);
    int32_t row1 = end(b);

    for (int level = levelCount_ - 1; level >= 2; --level) {
        const int32_t first = levels_[level].firstCell;
        const int32_t perSide = levels_[level].cellsPerSide;
        // The range starts one row and column early, for entries filed there that reach into the
        // bounds. The upper end needs no such step, because an entry does not reach below its own
        // lower corner.
        if (levelEntries_[level] != 0)
            for (int32_t row = row0 > 0 ? row0 - 1 : 0; row <= row1; ++row)
                for (int32_t col = col0 > 0 ? col0 - 1 : 0; col <= col1; ++col) {
                    const int32_t cell = first + perSide * row + col;
                    if (cells_[cell] != nullptr && !VisitCell(cell, walk)) return false;
                }
        // Two cells per side merge into one on the next coarser level, so halving an index gives
        // its parent: 5 of 8 becomes 2 of 4.
        col0 >>= 1;
        col1 >>= 1;
        row0 >>= 1;
        row1 >>= 1;
        n >>= 1;
    }
    return true;
}

bool TreeGrid::QueryBox(const Vector3& boxMin, const Vector3& boxMax, TreeGridCallback callback,
                        TreeGridContext* context)
{
    return QueryBoxLevels(boxMin, boxMax, callback, context);
}

bool TreeGrid::QueryBoxLevels(const Vector3& boxMin, const Vector3& boxMax, TreeGridCallback callback,
                              TreeGridContext* context)
{
    if (cells_ == nullptr || callback == nullptr) return true;
    // A box with a NaN corner touches nothing.
    if (std::isnan(boxMin.x) || std::isnan(boxMin.y) || std::isnan(boxMin.z) || std::isnan(boxMax.x) ||
        std::isnan(boxMax.y) || std::isnan(boxMax.z))
        return true;
    Walk walk(Test::Box, callback, context);
    walk.boxMin = boxMin;
    walk.boxMax = boxMax;
    if (!WalkFirstCells(walk)) return false;
    return VisitLevels(boxMin.x, boxMin.z, boxMax.x, boxMax.z, walk);
}

bool TreeGrid::QuerySphere(const Vector3& centre, float radius, TreeGridCallback callback, TreeGridContext* context)
{
    if (cells_ == nullptr || callback == nullptr) return true;
    Walk walk(Test::Sphere, callback, context);
    walk.centre = centre;
    walk.radius = radius;
    if (!WalkFirstCells(walk)) return false;
    return VisitLevels(centre.x - radius, centre.z - radius, centre.x + radius, centre.z + radius, walk);
}

bool TreeGrid::QueryRay(const Vector3& from, const Vector3& to, TreeGridCallback callback, TreeGridContext* context)
{
    if (cells_ == nullptr || callback == nullptr) return true;
    Walk walk(Test::Ray, callback, context);
    walk.from = from;
    const Vector3 delta = to - from;
    walk.length = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    // A segment without length gets a zero direction instead of a division by zero, and is tested
    // as a point.
    walk.direction = walk.length > 0.0f ? delta / walk.length : Vector3();
    if (!WalkFirstCells(walk)) return false;
    // The cells come from the box around the segment, not from the line itself, so a long diagonal
    // ray looks into many cells off its path; the sphere test drops their entries.
    return VisitLevels(std::fmin(from.x, to.x), std::fmin(from.z, to.z), std::fmax(from.x, to.x),
                       std::fmax(from.z, to.z), walk);
}

// Hands out all entries of the cells along a band of the given width, without a mask or sphere
// test. It traces one long edge of the corridor cell by cell and visits the cells across from it
// at every step. The callback can shorten the walk by lowering the distance.
bool TreeGrid::QueryCorridor(float width, const Vector3& from, const Vector3& to, TreeGridCallback callback,
                             TreeGridContext* context)
{
    if (cells_ == nullptr || callback == nullptr) return true;
    Walk walk(Test::All, callback, context);
    // No cell can be computed from such values, so only the coarsest cell is visited.
    if (!Finite(width) || !Finite(from.x) || !Finite(from.z) || !Finite(to.x) || !Finite(to.z))
        return VisitCell(0, walk);

    // Horizontal unit direction; a vertical or empty segment walks along x.
    const double ddx = static_cast<double>(to.x) - from.x;
    const double ddz = static_cast<double>(to.z) - from.z;
    const double segment = std::sqrt(ddx * ddx + ddz * ddz);
    double dirX = 1.0;
    double dirZ = 0.0;
    if (segment > 1e-6) {
        dirX = ddx / segment;
        dirZ = ddz / segment;
    }
    // Half the width, with its sign dropped and at most the area's extent, which bounds the band
    // and the clipping below.
    const double w = std::fmin(std::fabs(static_cast<double>(width)) * 0.5, static_cast<double>(extent_));
    const double sideX = -dirZ;
    const double sideZ = dirX;
    // The traced line is moved w to one side and lengthened by w at both ends. For width 20 from
    // (100, 100) to (200, 100) it runs from (90, 110) to (210, 110), and the band reaches back
    // across to z = 90.
    double startX = from.x - w * dirX + w * sideX;
    double startZ = from.z - w * dirZ + w * sideZ;
    double endX = to.x + w * dirX + w * sideX;
    double endZ = to.z + w * dirZ + w * sideZ;
    // Shifts whole-number coordinates a little, so that an end does not sit exactly on a cell edge
    // that has a whole coordinate.
    auto nudge = [](double& v) {
        if (v == std::floor(v)) v += 0.0001;
    };
    nudge(startX);
    nudge(startZ);
    nudge(endX);
    nudge(endZ);
    const double lineX = endX - startX;
    const double lineZ = endZ - startZ;
    const double lineLength = std::sqrt(lineX * lineX + lineZ * lineZ);
    if (static_cast<double>(walk.distance) > lineLength) walk.distance = static_cast<float>(lineLength);
    if (!VisitCell(0, walk)) return false;

    // Band across the line, in finest cells (signed by direction).
    const int32_t finest = finestCellsPerSide_;
    const double finestSide = static_cast<double>(extent_) / finest;
    // Rounds up to whole cells: -20 across cells of side 128 gives -1. The cap at the grid's width
    // also keeps the conversion to int in range.
    auto bandCount = [&](double across) {
        double k = std::ceil(std::fabs(across) / finestSide);
        if (k > finest) k = finest;
        const int32_t cells = static_cast<int32_t>(k);
        return across < 0.0 ? -cells : cells;
    };
    int32_t bandX = bandCount(-2.0 * w * sideX);
    int32_t bandZ = bandCount(-2.0 * w * sideZ);

    // Clip the line to the area grown by the widest reach of the band, so the
    // traversal below takes a bounded number of steps.
    double t0 = 0.0;
    double t1 = lineLength;
    if (lineLength > 0.0) {
        const double margin = 2.0 * w + extent_;
        const double lo = static_cast<double>(origin_) - margin;
        const double hi = static_cast<double>(origin_) + extent_ + margin;
        const double ux = lineX / lineLength;
        const double uz = lineZ / lineLength;
        // Narrows t0..t1 to the part of the line within lo..hi on one axis; the second call goes
        // on from the first one's result. A line parallel to the axis limits has no crossing, so
        // it is either inside or out.
        auto clip = [&](double p, double d) {
            if (d == 0.0) return p >= lo && p <= hi;
            double ta = (lo - p) / d;
            double tb = (hi - p) / d;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::fmax(t0, ta);
            t1 = std::fmin(t1, tb);
            return t0 <= t1;
        };
        // A line that misses the area still had cell 0 visited above.
        if (!clip(startX, ux) || !clip(startZ, uz)) return true;
    } else if (startX < origin_ - 2.0 * w - extent_ || startX > origin_ + 2.0 * extent_ + 2.0 * w ||
               startZ < origin_ - 2.0 * w - extent_ || startZ > origin_ + 2.0 * extent_ + 2.0 * w) {
        return true;
    }
    const double ux = lineLength > 0.0 ? lineX / lineLength : 1.0;
    const double uz = lineLength > 0.0 ? lineZ / lineLength : 0.0;

    // Cells visited at the current level, one bit each.
    WalkBuffer bits;
    bool spilled = false;
    // Sized for the finest level, the largest, and reused for the coarser ones. 8 cells per side
    // need 64 bits, 8 bytes.
    const uint64_t bitBytes = (static_cast<uint64_t>(finest) * finest + 7) / 8;
    auto* visited = static_cast<uint8_t*>(bits.Get(bitBytes, spilled));
    if (visited == nullptr) {
        SK_LOG(LOG_ERROR, "TreeGrid: no memory for a corridor walk");
        return true;
    }

    // Rounds away from zero, 3 to 2 and -1 to -1, so the band still covers its full width in the
    // larger cells and does not vanish.
    auto halve = [](int32_t k) { return k > 0 ? (k + 1) / 2 : (k < 0 ? (k - 1) / 2 : 0); };
    for (int level = levelCount_ - 1; level >= 1; --level) {
        // An empty level still has to halve the bands, or the next level would use counts in the
        // wrong cell size.
        if (levelEntries_[level] == 0) {
            bandX = halve(bandX);
            bandZ = halve(bandZ);
            continue;
        }
        const Level& info = levels_[level];
        const int32_t n = info.cellsPerSide;
        const double side = info.cellSide;
        std::memset(visited, 0, static_cast<size_t>((static_cast<uint64_t>(n) * n + 7) / 8));

        // Visits the band's cells from one traced cell, cut to the grid, which the traced cell
        // itself may lie outside. The extra -1 on the low sides finds entries that reach in from
        // the lower neighbours.
        auto visitBand = [&](int64_t cx, int64_t cz) {
            const int64_t colLo = cx + (bandX < 0 ? bandX : 0) - 1;
            const int64_t colHi = cx + (bandX > 0 ? bandX : 0);
            const int64_t rowLo = cz + (bandZ < 0 ? bandZ : 0) - 1;
            const int64_t rowHi = cz + (bandZ > 0 ? bandZ : 0);
            for (int64_t row = rowLo < 0 ? 0 : rowLo; row <= rowHi && row < n; ++row) {
                for (int64_t col = colLo < 0 ? 0 : colLo; col <= colHi && col < n; ++col) {
                    const int64_t local = row * n + col;
                    uint8_t& byte = visited[local >> 3];
                    const uint8_t bit = static_cast<uint8_t>(1u << (local & 7));
                    // Bands of successive steps overlap; without the bits an entry would be handed
                    // out again at each of them.
                    if (byte & bit) continue;
                    byte |= bit;
                    if (!VisitCell(info.firstCell + static_cast<int32_t>(local), walk)) return false;
                }
            }
            return true;
        };

        // Traversal in this level's cell units, from the clipped start.
        const double px = (startX + ux * t0 - origin_) / side;
        const double pz = (startZ + uz * t0 - origin_) / side;
        int64_t cx = static_cast<int64_t>(std::floor(px));
        int64_t cz = static_cast<int64_t>(std::floor(pz));
        const int64_t stepX = ux > 0.0 ? 1 : -1;
        const int64_t stepZ = uz > 0.0 ? 1 : -1;
        const double inf = HUGE_VAL;
        const double deltaX = ux != 0.0 ? side / std::fabs(ux) : inf;
        const double deltaZ = uz != 0.0 ? side / std::fabs(uz) : inf;
        // nextX and nextZ are the distances along the line at which it crosses the next cell edge
        // on each axis. With side 128, ux = 0.6 and px = 2.25, the first crossing is 0.75 * 128 /
        // 0.6 = 160 past t0 and the following ones 213.3 apart. An axis without movement gets
        // infinity and is never stepped.
        double nextX = ux != 0.0 ? t0 + ((ux > 0.0 ? (cx + 1) - px : px - cx) * side) / std::fabs(ux) : inf;
        double nextZ = uz != 0.0 ? t0 + ((uz > 0.0 ? (cz + 1) - pz : pz - cz) * side) / std::fabs(uz) : inf;

        if (!visitBand(cx, cz)) return false;
        // A backstop for the loop. The clipped span is at most 7 extents per axis, so a walk takes
        // about 14 * n steps, well below this limit.
        const int64_t stepLimit = 32 * static_cast<int64_t>(n) + 64;
        for (int64_t steps = 0; steps < stepLimit; ++steps) {
            // Read again at each step, since a callback may have lowered the distance in the
            // meantime. The level is finished once both next crossings lie beyond it.
            const double limit = std::fmin(static_cast<double>(walk.distance), t1);
            if (nextX > limit && nextZ > limit) break;
            if (nextX < nextZ) {
                cx += stepX;
                nextX += deltaX;
            } else {
                cz += stepZ;
                nextZ += deltaZ;
            }
            if (!visitBand(cx, cz)) return false;
        }

        bandX = halve(bandX);
        bandZ = halve(bandZ);
    }
    return true;
}
