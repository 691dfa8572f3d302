// Named pools of fixed-size elements.
//
// A pool is declared once, as a static object, with its name and element size;
// it holds no memory until its first allocation (or MemoryPool::ReserveAll),
// when it reserves its first block in the heap current at that moment:
//
//   static MemoryPool s_timerPool("Timer", sizeof(Timer));
//   void* p = s_timerPool.Allocate();       // null when the pool cannot grow
//   Timer* t = p ? new (p) Timer : nullptr;
//   ...
//   t->~Timer(); s_timerPool.Free(t);
//
// A mission script sizes pools by name before they reserve memory
// (MemoryPool::Find + SetCapacity / SetLayout); ReleaseAll runs the level-discard
// hooks, then gives every pool's first block back at level unload. Growth blocks
// are not recorded: they go away with their heap at the next level load. A pool whose
// memory lies in the per-load heaps forgets it when they are laid out anew
// (SetupLevelHeaps' level-discard hook), unload or not.
//
// Free elements are kept in ascending address order, so Allocate always hands
// out the lowest free element. Links between free elements are 32-bit byte
// offsets from the pool's first block. Pools are used from the main thread.
#pragma once

#include <cstdint>

class MemoryPool;

// The global list of pools, in registration order.
struct MemoryPoolList {
    MemoryPool* first;
    MemoryPool* last;
    uint32_t count;
};

class MemoryPool {
public:
    static constexpr int kNameLength = 32;  // 31 characters and a terminator

    MemoryPool(const char* name, uint32_t elementSize);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    void* Allocate();
    void Free(void* element);
    // Sets the layout and reserves the first block of `capacity` elements in
    // the current heap. False when the block cannot be had (the pool then
    // holds no memory and Allocate yields null until a reservation succeeds).
    bool Reserve(uint32_t capacity, uint32_t elementSize, uint32_t growth);
    void Release();
    void ResetBlocks();
    // Forgets the pool's memory (as ResetBlocks) when its first block lies in
    // [begin, end) or in a per-load heap: the heaps' level-discard hook, so that
    // a level laid out anew never shares elements with the last one's pool.
    bool ForgetIfIn(const void* begin, const void* end);
    void CopySettings(const MemoryPool& other);
    // Swaps the whole pool state (layout, blocks, free list, use count and
    // which of the two owns the memory) with another pool: a world's state
    // kept in a record pool while the shared pool serves the other world.
    void ExchangeState(MemoryPool& other);

    // Layout changes take effect only while the pool holds no memory.
    void SetCapacity(uint32_t capacity);
    void SetElementSize(uint32_t elementSize);
    void SetLayout(uint32_t capacity, uint32_t elementSize, uint32_t growth);

    const char* GetName() const { return name_; }
    uint32_t GetNameHash() const { return nameHash_; }
    uint32_t GetElementSize() const { return elementSize_; }
    uint32_t GetCapacity() const { return capacity_; }
    uint32_t GetGrowth() const { return growth_; }
    uint32_t GetInUse() const { return inUse_; }
    int GetHeap() const { return heap_; }
    bool HoldsMemory() const { return firstBlock_ != nullptr; }
    // The pool reserved a capacity (a mission's layout) and every element of it
    // is in use: the next Allocate would have to grow the pool. Creation
    // functions that keep to that capacity make nothing then. A pool that
    // reserved none grows as it is used and is never full.
    bool IsFull() const { return capped_ && inUse_ >= capacity_; }
    bool OwnsMemory() const { return ownsMemory_; }
    MemoryPool* GetNext() const { return next_; }

    static void ReserveAll();
    static void ReleaseAll();
    static MemoryPool* Find(const char* name);
    static MemoryPoolList& GetPoolList();

private:
    static constexpr int32_t kNoElement = INT32_MIN;

    bool Grow();
    uint8_t* ElementAt(int32_t link) const { return link == kNoElement ? nullptr : firstBlock_ + link; }
    bool LinkOf(const uint8_t* element, int32_t& link) const;
    bool ChainBlock(uint8_t* block, uint32_t count, uint8_t* after);
    void Forget();

    // List link (registration order).
    MemoryPoolList* list_ = nullptr;
    MemoryPool* next_ = nullptr;
    MemoryPool* prev_ = nullptr;
    MemoryPool* owner_ = nullptr;

    char name_[kNameLength] = {};
    uint32_t nameHash_ = 0;
    uint32_t elementSize_ = 0;
    uint32_t capacity_ = 0;
    uint32_t growth_ = 0;
    uint32_t inUse_ = 0;
    int heap_ = -1;
    uint8_t* firstBlock_ = nullptr;
    bool ownsMemory_ = true;
    bool failureLogged_ = false;
    bool capped_ = false;   // the first block held the capacity reserved
    uint8_t* freeHead_ = nullptr;
    uint8_t* freeHint_ = nullptr;  // the element freed last, while it is on the free list
};
