/*
 * Hands out fixed-size elements carved from heap blocks, keeping the free ones on a list threaded
 * through their own first four bytes. Links are signed 32-bit distances from a pool's first block,
 * and the list stays in address order, so allocation takes its lowest element and freeing searches
 * for the right place. Memory is taken lazily: Allocate reserves on first use and grows when the
 * list runs dry. Every constructed pool also joins one process-wide list, which the bulk reserve,
 * release, lookup and level-discard code walks. That list carries no lock here.
 */
#include "base/MemoryPool.h"

#include <cstring>
#include <strings.h>
#include <utility>

#include "base/AsanRegionLocal.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemHeapLevelLocal.h"
#include "base/NameHash.h"

namespace {

// Constant-initialized, so pools constructed as globals in other source files can join it whatever
// the order of static construction.
constinit MemoryPoolList s_poolList{nullptr, nullptr, 0};

inline int32_t ReadLink(const uint8_t* element) {
    int32_t link;
    std::memcpy(&link, element, sizeof(link));
    return link;
}
inline void WriteLink(uint8_t* element, int32_t link) { std::memcpy(element, &link, sizeof(link)); }

inline uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Rounds up to a multiple of 4, so 10 becomes 12. Sizes above 0xFFFFFFFC are clamped first,
// because adding 3 would wrap them round to 0.
uint32_t RoundSize(uint32_t size) { return size > 0xFFFFFFFCu ? 0xFFFFFFFCu : (size + 3u) & ~3u; }

// Enough elements to cover at least 64 bytes: size 24 gives 87 / 24 = 3, size 100 gives 1.
uint32_t DefaultGrowth(uint32_t elementSize) { return elementSize == 0 ? 0 : (64u + elementSize - 1) / elementSize; }

bool s_releasingAll = false;   // ReleaseAll runs the hooks and gives the blocks back itself

// A pool whose memory lies in the level heaps being laid out anew forgets it,
// as MemoryPool::ReleaseAll does at a level unload: the next level's objects
// would otherwise share elements with a block the heap hands out again.
void ForgetPoolsIn(const void* begin, const void* end) {
    if (s_releasingAll) return;
    for (MemoryPool* p = s_poolList.first; p != nullptr; p = p->GetNext()) p->ForgetIfIn(begin, end);
}

// The function-local static registers the hook once per process, however many pools reserve or
// grow.
void EnsureDiscardHook() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetPoolsIn);
    (void)s_hooked;
}

}  // namespace

MemoryPool::MemoryPool(const char* name, uint32_t elementSize) {
    // The hash is taken from the stored, possibly shortened name; Find shortens its key the same
    // way, so the two agree.
    StringCopy(name_, name, kNameLength);
    nameHash_ = HashName(name_);
    elementSize_ = RoundSize(elementSize);
    MemoryPoolList& list = GetPoolList();
    list_ = &list;
    owner_ = this;
    prev_ = list.last;
    if (list.last != nullptr) list.last->next_ = this; else list.first = this;
    list.last = this;
    ++list.count;
}

MemoryPool::~MemoryPool() {
    if (list_ != nullptr) {
        if (prev_ != nullptr) prev_->next_ = next_; else list_->first = next_;
        if (next_ != nullptr) next_->prev_ = prev_; else list_->last = prev_;
        --list_->count;
        list_ = nullptr;
    }
    if (ownsMemory_ && firstBlock_ != nullptr) MemHeapFree(heap_, firstBlock_);
}

MemoryPoolList& MemoryPool::GetPoolList() { return s_poolList; }

// Measures from firstBlock_, which must therefore be set first. The distance is negative for a
// grown block that lies below the first one; INT32_MIN itself is refused too.
bool MemoryPool::LinkOf(const uint8_t* element, int32_t& link) const {
    const int64_t d = static_cast<int64_t>(Addr(element)) - static_cast<int64_t>(Addr(firstBlock_));
    if (d <= INT32_MIN || d > INT32_MAX) return false;
    link = static_cast<int32_t>(d);
    return true;
}

// Chains `count` elements of `block` in address order ahead of the element
// `after` (null: the chain ends the list). The block becomes the free head.
bool MemoryPool::ChainBlock(uint8_t* block, uint32_t count, uint8_t* after) {
    int32_t tail = kNoElement;
    if (after != nullptr && !LinkOf(after, tail)) return false;
    int32_t first;
    int32_t last;
    // Checking both ends covers everything between them, and it happens before any write, so a
    // refusal leaves block and list untouched. The count must not be 0; both callers rule that
    // out.
    if (!LinkOf(block, first) || !LinkOf(block + static_cast<size_t>(count - 1) * elementSize_, last)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* e = block + static_cast<size_t>(i) * elementSize_;
        // With 16-byte elements, a count of 3 and the block at distance 0, the links written are
        // 16, 32 and then the tail.
        WriteLink(e, i + 1 < count ? static_cast<int32_t>(first + static_cast<int64_t>(i + 1) * elementSize_) : tail);
        // The link bytes stay unpoisoned because the pool itself reads them while the element is
        // free.
        AsanPoison(e + sizeof(int32_t), elementSize_ - sizeof(int32_t));
    }
    freeHead_ = block;
    freeHint_ = nullptr;
    return true;
}

bool MemoryPool::Reserve(uint32_t capacity, uint32_t elementSize, uint32_t growth) {
    if (elementSize == 0) return false;
    if (firstBlock_ != nullptr) return true;  // already holds memory: the layout stays
    elementSize_ = RoundSize(elementSize);
    capacity_ = capacity;
    growth_ = growth != 0 ? growth : DefaultGrowth(elementSize_);
    inUse_ = 0;
    heap_ = MemHeapGetCurrent();
    EnsureDiscardHook();
    // No block yet, but still a success: Allocate then finds the free list empty and calls Grow.
    if (capacity == 0) return true;
    // The product needs 64 bits: 70000 elements of 65536 bytes exceed 32 bits and count as a
    // failed reservation instead of wrapping to a small block.
    const uint64_t bytes = static_cast<uint64_t>(capacity) * elementSize_;
    void* block = bytes <= 0xFFFFFFFFu ? MemHeapAllocate(heap_, static_cast<size_t>(bytes), false) : nullptr;
    if (block == nullptr) {
        if (!failureLogged_) {
            failureLogged_ = true;
            SK_LOG(LOG_WARNING, "MemoryPool \"%s\": cannot reserve %u elements of %u bytes in heap %d", name_,
                   capacity, elementSize_, heap_);
        }
        return false;
    }
    failureLogged_ = false;
    ownsMemory_ = true;
    capped_ = true;
    firstBlock_ = static_cast<uint8_t*>(block);
    ChainBlock(firstBlock_, capacity, nullptr);
    return true;
}

bool MemoryPool::Grow() {
    if (heap_ < 0) heap_ = MemHeapGetCurrent();
    EnsureDiscardHook();
    if (growth_ == 0) growth_ = DefaultGrowth(elementSize_);
    const uint64_t bytes = static_cast<uint64_t>(elementSize_) * growth_;
    if (bytes == 0 || bytes > 0xFFFFFFFFu) return false;
    auto* block = static_cast<uint8_t*>(MemHeapAllocate(heap_, static_cast<size_t>(bytes), false));
    if (block == nullptr) return false;
    const bool first = firstBlock_ == nullptr;
    // Set before chaining, since LinkOf measures the new block's links from it.
    if (first) firstBlock_ = block;
    if (!ChainBlock(block, growth_, nullptr)) {
        // Out of reach of a 32-bit link from the first block.
        MemHeapFree(heap_, block);
        return false;
    }
    if (first) ownsMemory_ = true;
    capacity_ += growth_;
    return true;
}

void* MemoryPool::Allocate() {
    if (elementSize_ == 0) return nullptr;
    if (firstBlock_ == nullptr && !Reserve(capacity_, elementSize_, growth_)) return nullptr;
    if (freeHead_ == nullptr && !Grow()) return nullptr;
    uint8_t* e = freeHead_;
    AsanUnpoison(e, elementSize_);
    // The link has to be read before the caller gets the element and overwrites it. The contents
    // are not cleared.
    freeHead_ = ElementAt(ReadLink(e));
    // The hint may only name an element on the free list; a taken one no longer holds a valid
    // link.
    if (e == freeHint_) freeHint_ = nullptr;
    ++inUse_;
    return e;
}

void MemoryPool::Free(void* element) {
    if (element == nullptr || firstBlock_ == nullptr) return;
    auto* e = static_cast<uint8_t*>(element);
    int32_t link;
    if (!LinkOf(e, link)) return;
    // An element below the head cannot be on the list already, so no search is needed. One equal
    // to the head goes to the walk, which reports it as a double free.
    if (freeHead_ == nullptr || Addr(freeHead_) > Addr(e)) {
        int32_t head = kNoElement;
        if (freeHead_ != nullptr && !LinkOf(freeHead_, head)) return;
        WriteLink(e, head);
        freeHead_ = e;
    } else {
        // Frees often come in ascending runs: start at the last freed element
        // when it lies below this one (it is still on the list unless taken).
        uint8_t* cur = freeHint_ != nullptr && Addr(freeHint_) < Addr(e) ? freeHint_ : freeHead_;
        for (;;) {
            if (cur == e) {
                SK_LOG(LOG_WARNING, "MemoryPool \"%s\": element %p freed twice; ignored", name_, element);
                return;
            }
            // Stops at the last free element below this one. With 0 and 32 free, freeing 16 stops
            // at 0, then links 16 to 32 and 0 to 16.
            uint8_t* next = ElementAt(ReadLink(cur));
            if (next == nullptr || Addr(next) > Addr(e)) break;
            cur = next;
        }
        WriteLink(e, ReadLink(cur));
        WriteLink(cur, link);
    }
    freeHint_ = e;
    if (inUse_ != 0) --inUse_;
    AsanPoison(e + sizeof(int32_t), elementSize_ - sizeof(int32_t));
}

// Drops the blocks without freeing them, for heaps that are discarded whole. Element size and
// growth survive, but capacity becomes 0, so the next use starts by growing unless a capacity is
// set again.
void MemoryPool::Forget() {
    capacity_ = 0;
    capped_ = false;
    inUse_ = 0;
    heap_ = -1;
    firstBlock_ = nullptr;
    freeHead_ = nullptr;
    freeHint_ = nullptr;
}

bool MemoryPool::ForgetIfIn(const void* begin, const void* end) {
    // A pool filled from a per-load heap is dropped even when its first block lies outside the
    // span.
    if (!LiesInSpan(firstBlock_, begin, end) && !(firstBlock_ != nullptr && MemHeapIsLevelHeap(heap_))) return false;
    Forget();
    return true;
}

void MemoryPool::Release() {
    // Must precede Forget, which clears the heap index and the block pointer.
    if (ownsMemory_ && firstBlock_ != nullptr) MemHeapFree(heap_, firstBlock_);
    Forget();
}

void MemoryPool::ResetBlocks() { Forget(); }

// Gives back its own block, then works on the other pool's memory without owning it, so that
// memory must outlive this use. Name and list position stay.
void MemoryPool::CopySettings(const MemoryPool& other) {
    if (&other == this) return;
    if (ownsMemory_ && firstBlock_ != nullptr) MemHeapFree(heap_, firstBlock_);
    elementSize_ = other.elementSize_;
    capacity_ = other.capacity_;
    growth_ = other.growth_;
    inUse_ = other.inUse_;
    capped_ = other.capped_;
    heap_ = other.heap_;
    firstBlock_ = other.firstBlock_;
    freeHead_ = other.freeHead_;
    freeHint_ = nullptr;
    ownsMemory_ = false;
}

// Swaps memory and layout only; names and list links stay with their objects. The hints are
// dropped because each belongs to the free list that just moved away.
void MemoryPool::ExchangeState(MemoryPool& other) {
    if (&other == this) return;
    std::swap(elementSize_, other.elementSize_);
    std::swap(capacity_, other.capacity_);
    std::swap(growth_, other.growth_);
    std::swap(inUse_, other.inUse_);
    std::swap(capped_, other.capped_);
    std::swap(heap_, other.heap_);
    std::swap(firstBlock_, other.firstBlock_);
    std::swap(freeHead_, other.freeHead_);
    std::swap(ownsMemory_, other.ownsMemory_);
    std::swap(failureLogged_, other.failureLogged_);
    freeHint_ = nullptr;
    other.freeHint_ = nullptr;
}

// Like the other two setters, ignored once the pool holds memory, since existing links and
// elements depend on the layout.
void MemoryPool::SetCapacity(uint32_t capacity) {
    if (firstBlock_ == nullptr) capacity_ = capacity;
}

void MemoryPool::SetElementSize(uint32_t elementSize) {
    if (firstBlock_ == nullptr) elementSize_ = RoundSize(elementSize);
}

void MemoryPool::SetLayout(uint32_t capacity, uint32_t elementSize, uint32_t growth) {
    if (firstBlock_ != nullptr) return;
    capacity_ = capacity;
    elementSize_ = RoundSize(elementSize);
    growth_ = growth;
}

// Pools without memory reserve from whichever heap is current now; one failure does not stop the
// rest.
void MemoryPool::ReserveAll() {
    for (MemoryPool* p = s_poolList.first; p != nullptr; p = p->next_)
        if (p->firstBlock_ == nullptr) p->Reserve(p->capacity_, p->elementSize_, p->growth_);
}

void MemoryPool::ReleaseAll() {
    // The registries drop the level's objects while the pooled ones are still readable.
    s_releasingAll = true;
    // The flag keeps ForgetPoolsIn idle during this call; otherwise the pools would lose their
    // block pointers before the loop below could free them.
    MemHeapRunLevelDiscardHooks();
    s_releasingAll = false;
    for (MemoryPool* p = s_poolList.first; p != nullptr; p = p->next_)
        if (p->firstBlock_ != nullptr) p->Release();
}

// Ignores case and compares the hash first to skip most string compares. Among pools of the same
// name the earliest constructed wins.
MemoryPool* MemoryPool::Find(const char* name) {
    if (name == nullptr) return nullptr;
    char key[kNameLength] = {};
    StringCopy(key, name, kNameLength);
    const uint32_t hash = HashName(key);
    for (MemoryPool* p = s_poolList.first; p != nullptr; p = p->next_)
        if (p->nameHash_ == hash && strncasecmp(p->name_, key, kNameLength - 1) == 0) return p;
    return nullptr;
}
