// Free-list allocator over chunks taken from the current heap.
//
//   util::ListAllocatorImpl lists(16384, 256 * 1024);  // first chunk, cap on chunks
//   util::AllocRequest r{nullptr, 100};
//   lists.Allocate(r);      // r.pointer, r.size (rounded up to 32, maybe more)
//   lists.Free(r);
//
// Every block, free or handed out, follows a 16-byte header {chunk index,
// size, next free, previous free}; the free list is kept in address order and
// neighbours are merged. Free-list links are 32-bit handles (chunk index and
// the header's offset in the chunk / 16), so a chunk holds at most 32 MB and
// an allocator at most 2047 chunks. When no free block fits, a chunk of at
// least 8192 bytes is added while the total stays within the maximum.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/DummyNonAllocator.h"
#include "base/ListAllocator.h"
#include "base/VNewAllocator.h"

namespace util {

class ListAllocatorImpl : public ListAllocator {
public:
    static constexpr uint32_t kHeaderSize = 16;
    static constexpr uint32_t kMinimumChunk = 8192;
    static constexpr uint32_t kGranularity = 32;

    ListAllocatorImpl(uint32_t initialSize, uint32_t maximum);
    ~ListAllocatorImpl() override;
    ListAllocatorImpl(const ListAllocatorImpl&) = delete;
    ListAllocatorImpl& operator=(const ListAllocatorImpl&) = delete;

    void Allocate(AllocRequest& request) override;
    void Free(AllocRequest& request) override;
    void SetMaximum(size_t maximum) override;
    void Idle() {}

    uint32_t TotalBytes() const { return totalBytes_; }   // taken from the parent
    uint32_t FreeBytes() const { return freeBytes_; }     // in free blocks, headers excluded
    uint32_t FreeBlockCount() const { return freeCount_; }
    uint32_t ChunkCount() const { return chunkCount_; }

private:
    struct Header {
        uint32_t chunk;
        uint32_t size;       // bytes after the header
        uint32_t nextFree;
        uint32_t prevFree;
    };
    struct Chunk {
        uint8_t* data;
        uint32_t size;
    };
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    bool AddChunk(uint32_t size);
    Header* At(uint32_t handle) const;
    uint32_t HandleOf(const Header* header) const;
    static uint8_t* DataOf(Header* header) { return reinterpret_cast<uint8_t*>(header) + kHeaderSize; }
    bool Adjacent(Header* low, Header* high) const;
    void Unlink(Header* header);
    uint32_t FreeAtOrAbove(const Header* header) const;
    void InsertFree(Header* header, uint32_t next);

    VNewAllocator newAllocator_;
    DummyNonAllocator dummy_;
    IAllocator* parent_;
    uint32_t minimumChunk_ = kMinimumChunk;
    uint32_t granularity_ = kGranularity;
    uint32_t initialSize_;
    uint32_t totalBytes_ = 0;
    uint32_t maximum_;
    uint32_t freeBytes_ = 0;
    uint32_t freeHead_ = kNone;
    uint32_t freeTail_ = kNone;
    uint32_t freeCount_ = 0;
    Chunk* chunks_ = nullptr;
    uint32_t chunkCount_ = 0;
    uint32_t chunkCapacity_ = 0;
};

}  // namespace util
