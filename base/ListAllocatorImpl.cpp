/*
 * Serves blocks first-fit from a free list threaded through chunks that come from a parent
 * allocator. Allocate walks the list from its lowest address, joins adjacent free blocks on the
 * way, and calls AddChunk and searches again when nothing fits. Free checks the pointer, puts the
 * block back at its address and joins one neighbour at most; later Allocate walks join the others.
 * freeBytes_ counts payload only, so a join adds one header's size and a split takes one away.
 */
#include "base/ListAllocatorImpl.h"

#include <cstring>

namespace util {

namespace {
constexpr uint32_t kChunkShift = 21;                       // header offset / 16 in the low 21 bits
constexpr uint32_t kMaxChunkBytes = (1u << kChunkShift) * 16;  // 32 MB
// Index 2047 stays unused: with the highest offset its handle would be 0xFFFFFFFF, the value of
// kNone.
constexpr uint32_t kMaxChunks = (1u << (32 - kChunkShift)) - 1;
constexpr uint32_t kFirstChunkCapacity = 16;
}  // namespace

ListAllocatorImpl::ListAllocatorImpl(uint32_t initialSize, uint32_t maximum)
    : parent_(&newAllocator_), initialSize_(initialSize), maximum_(maximum) {
    AllocRequest array{nullptr, sizeof(Chunk) * kFirstChunkCapacity};
    parent_->Allocate(array);
    if (array.pointer != nullptr) {
        chunks_ = static_cast<Chunk*>(array.pointer);
        chunkCapacity_ = kFirstChunkCapacity;
    }
    // A failure here is not reported: the allocator then starts without a chunk and Allocate tries
    // to add one.
    AddChunk(initialSize_);
}

ListAllocatorImpl::~ListAllocatorImpl() {
    for (uint32_t i = 0; i < chunkCount_; ++i) {
        AllocRequest chunk{chunks_[i].data, chunks_[i].size};
        parent_->Free(chunk);
    }
    if (chunks_ != nullptr) {
        AllocRequest array{chunks_, sizeof(Chunk) * chunkCapacity_};
        parent_->Free(array);
    }
}

// A maximum below totalBytes_ gives nothing back; it only stops AddChunk from growing further.
void ListAllocatorImpl::SetMaximum(size_t maximum) {
    maximum_ = maximum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(maximum);
}

// Handle 0x00200009 splits into chunk 1 and offset 9 * 16 = 144, the header behind a first block
// of 128 bytes (16 + 128).
ListAllocatorImpl::Header* ListAllocatorImpl::At(uint32_t handle) const {
    return reinterpret_cast<Header*>(chunks_[handle >> kChunkShift].data +
                                     (static_cast<size_t>(handle & ((1u << kChunkShift) - 1)) << 4));
}

uint32_t ListAllocatorImpl::HandleOf(const Header* header) const {
    const size_t offset = reinterpret_cast<const uint8_t*>(header) - chunks_[header->chunk].data;
    return (header->chunk << kChunkShift) | static_cast<uint32_t>(offset >> 4);
}

bool ListAllocatorImpl::Adjacent(Header* low, Header* high) const {
    return low->chunk == high->chunk && DataOf(low) + low->size == reinterpret_cast<uint8_t*>(high);
}

// Leaves freeBytes_ alone, unlike InsertFree: when blocks merge the bytes stay free, and Allocate
// subtracts them itself.
void ListAllocatorImpl::Unlink(Header* h) {
    if (h->prevFree != kNone) At(h->prevFree)->nextFree = h->nextFree; else freeHead_ = h->nextFree;
    if (h->nextFree != kNone) At(h->nextFree)->prevFree = h->prevFree; else freeTail_ = h->prevFree;
    h->nextFree = h->prevFree = kNone;
    --freeCount_;
}

// The first free block at h's address or above, kNone for none.
uint32_t ListAllocatorImpl::FreeAtOrAbove(const Header* h) const {
    uint32_t next = freeHead_;
    while (next != kNone && reinterpret_cast<uintptr_t>(At(next)) < reinterpret_cast<uintptr_t>(h)) next = At(next)->nextFree;
    return next;
}

// Into the free list before `next`, the first free block at a higher address.
void ListAllocatorImpl::InsertFree(Header* h, uint32_t next) {
    const uint32_t handle = HandleOf(h);
    const uint32_t prev = next != kNone ? At(next)->prevFree : freeTail_;
    h->prevFree = prev;
    h->nextFree = next;
    if (prev != kNone) At(prev)->nextFree = handle; else freeHead_ = handle;
    if (next != kNone) At(next)->prevFree = handle; else freeTail_ = handle;
    ++freeCount_;
    freeBytes_ += h->size;
}

bool ListAllocatorImpl::AddChunk(uint32_t size) {
    if (size < kHeaderSize + kGranularity || size > kMaxChunkBytes || chunkCount_ >= kMaxChunks) return false;
    if (static_cast<uint64_t>(totalBytes_) + size > maximum_) return false;
    // The array grows before the chunk is taken, so a failed growth leaves no chunk to give back.
    if (chunkCount_ == chunkCapacity_) {
        const uint32_t capacity = chunkCapacity_ < 4 ? 8 : chunkCapacity_ * 2;
        AllocRequest array{nullptr, sizeof(Chunk) * capacity};
        parent_->Allocate(array);
        if (array.pointer == nullptr) return false;
        if (chunks_ != nullptr) {
            std::memcpy(array.pointer, chunks_, sizeof(Chunk) * chunkCount_);
            AllocRequest old{chunks_, sizeof(Chunk) * chunkCapacity_};
            parent_->Free(old);
        }
        chunks_ = static_cast<Chunk*>(array.pointer);
        chunkCapacity_ = capacity;
    }
    AllocRequest chunk{nullptr, size};
    parent_->Allocate(chunk);
    if (chunk.pointer == nullptr) return false;
    chunks_[chunkCount_] = {static_cast<uint8_t*>(chunk.pointer), size};
    auto* h = static_cast<Header*>(chunk.pointer);
    h->chunk = chunkCount_++;
    h->size = size - kHeaderSize;
    totalBytes_ += size;
    // HandleOf and At read chunks_ and the header's chunk index, so both must be set before the
    // insert.
    InsertFree(h, FreeAtOrAbove(h));
    return true;
}

void ListAllocatorImpl::Allocate(AllocRequest& request) {
    const size_t asked = request.size != 0 ? request.size : 1;
    // Tested on the full size_t, before the cast to 32 bits could cut a huge request down to a
    // small one.
    if (asked > kMaxChunkBytes) {
        request.pointer = nullptr;
        return;
    }
    const uint32_t size = (static_cast<uint32_t>(asked) + granularity_ - 1) & ~(granularity_ - 1);
    // The round after AddChunk finds the new chunk: 10000 bytes round up to 10016, need is 10048,
    // and the payload of 10032 just meets size + kHeaderSize.
    for (;;) {
        for (uint32_t handle = freeHead_; handle != kNone;) {
            Header* b = At(handle);
            while (b->nextFree != kNone && Adjacent(b, At(b->nextFree))) {
                Header* n = At(b->nextFree);
                Unlink(n);
                b->size += kHeaderSize + n->size;
                freeBytes_ += kHeaderSize;
            }
            if (b->size >= size + kHeaderSize) {
                // A remainder of 32 bytes or less is not split off. With size 128, a block of 160
                // goes out whole and request.size becomes 160, while one of 176 leaves a free
                // block of 176 - 128 - 16 = 32.
                if (b->size - size < 33) {
                    Unlink(b);
                    freeBytes_ -= b->size;
                    request.size = b->size;
                } else {
                    // The remainder takes over b's place in the list, so address order and
                    // freeCount_ stay as they are. Its chunk index must be written before HandleOf
                    // reads it.
                    auto* rest = reinterpret_cast<Header*>(DataOf(b) + size);
                    rest->chunk = b->chunk;
                    rest->size = b->size - size - kHeaderSize;
                    rest->prevFree = b->prevFree;
                    rest->nextFree = b->nextFree;
                    const uint32_t rh = HandleOf(rest);
                    if (b->prevFree != kNone) At(b->prevFree)->nextFree = rh; else freeHead_ = rh;
                    if (b->nextFree != kNone) At(b->nextFree)->prevFree = rh; else freeTail_ = rh;
                    b->nextFree = b->prevFree = kNone;
                    freeBytes_ -= size + kHeaderSize;
                    b->size = size;
                    request.size = size;
                }
                request.pointer = DataOf(b);
                return;
            }
            handle = b->nextFree;
        }
        // A new chunk must hold the request and the fit margin of one header.
        const uint32_t need = size + 2 * kHeaderSize;
        if (!AddChunk(need > minimumChunk_ ? need : minimumChunk_)) {
            request.pointer = nullptr;
            return;
        }
    }
}

void ListAllocatorImpl::Free(AllocRequest& request) {
    if (request.pointer == nullptr) return;
    auto* data = static_cast<uint8_t*>(request.pointer);
    auto* h = reinterpret_cast<Header*>(data - kHeaderSize);
    // Only blocks of our chunks, and never one that is free already.
    bool ours = false;
    for (uint32_t i = 0; i < chunkCount_ && !ours; ++i)
        ours = data >= chunks_[i].data + kHeaderSize && data < chunks_[i].data + chunks_[i].size;
    if (!ours || h->chunk >= chunkCount_ || data + h->size > chunks_[h->chunk].data + chunks_[h->chunk].size) {
        request.pointer = nullptr;
        return;
    }
    // One scan serves twice: it gives h itself when h is on the list, else the block to insert
    // before.
    const uint32_t above = FreeAtOrAbove(h);
    if (above != kNone && At(above) == h) {   // already free
        request.pointer = nullptr;
        return;
    }
    request.size = h->size;
    InsertFree(h, above);
    // One merge: with the smaller neighbour's side as the rule picks it, when adjacent.
    Header* prev = h->prevFree != kNone ? At(h->prevFree) : nullptr;
    Header* next = h->nextFree != kNone ? At(h->nextFree) : nullptr;
    // Only the picked side is tried. With prev at 64 and next at 128 bytes, prev is picked; if it
    // does not touch h, nothing merges here even when next does.
    if (prev != nullptr && (next == nullptr || prev->size < next->size)) {
        if (Adjacent(prev, h)) {
            Unlink(h);
            prev->size += kHeaderSize + h->size;
            freeBytes_ += kHeaderSize;   // the merged header becomes free space
        }
    } else if (next != nullptr && Adjacent(h, next)) {
        Unlink(next);
        h->size += kHeaderSize + next->size;
        freeBytes_ += kHeaderSize;
    }
    request.pointer = nullptr;
}

}  // namespace util
