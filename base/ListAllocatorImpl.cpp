#include "base/ListAllocatorImpl.h"

#include <cstring>

namespace util {

namespace {
constexpr uint32_t kChunkShift = 21;                       // header offset / 16 in the low 21 bits
constexpr uint32_t kMaxChunkBytes = (1u << kChunkShift) * 16;  // 32 MB
constexpr uint32_t kMaxChunks = (1u << (32 - kChunkShift)) - 1;
constexpr uint32_t kFirstChunkCapacity = 16;
}  // namespace

ListAllocatorImpl::ListAllocatorImpl(uint32_t initialSize, uint32_t maximum)
    : m_parent(&m_newAllocator), m_initialSize(initialSize), m_maximum(maximum) {
    AllocRequest array{nullptr, sizeof(Chunk) * kFirstChunkCapacity};
    m_parent->Allocate(array);
    if (array.pointer != nullptr) {
        m_chunks = static_cast<Chunk*>(array.pointer);
        m_chunkCapacity = kFirstChunkCapacity;
    }
    AddChunk(m_initialSize);
}

ListAllocatorImpl::~ListAllocatorImpl() {
    for (uint32_t i = 0; i < m_chunkCount; ++i) {
        AllocRequest chunk{m_chunks[i].data, m_chunks[i].size};
        m_parent->Free(chunk);
    }
    if (m_chunks != nullptr) {
        AllocRequest array{m_chunks, sizeof(Chunk) * m_chunkCapacity};
        m_parent->Free(array);
    }
}

void ListAllocatorImpl::SetMaximum(size_t maximum) {
    m_maximum = maximum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(maximum);
}

ListAllocatorImpl::Header* ListAllocatorImpl::At(uint32_t handle) const {
    return reinterpret_cast<Header*>(m_chunks[handle >> kChunkShift].data +
                                     (static_cast<size_t>(handle & ((1u << kChunkShift) - 1)) << 4));
}

uint32_t ListAllocatorImpl::HandleOf(const Header* header) const {
    const size_t offset = reinterpret_cast<const uint8_t*>(header) - m_chunks[header->chunk].data;
    return (header->chunk << kChunkShift) | static_cast<uint32_t>(offset >> 4);
}

bool ListAllocatorImpl::Adjacent(Header* low, Header* high) const {
    return low->chunk == high->chunk && DataOf(low) + low->size == reinterpret_cast<uint8_t*>(high);
}

void ListAllocatorImpl::Unlink(Header* h) {
    if (h->prevFree != kNone) At(h->prevFree)->nextFree = h->nextFree; else m_freeHead = h->nextFree;
    if (h->nextFree != kNone) At(h->nextFree)->prevFree = h->prevFree; else m_freeTail = h->prevFree;
    h->nextFree = h->prevFree = kNone;
    --m_freeCount;
}

// The first free block at h's address or above, kNone for none.
uint32_t ListAllocatorImpl::FreeAtOrAbove(const Header* h) const {
    uint32_t next = m_freeHead;
    while (next != kNone && reinterpret_cast<uintptr_t>(At(next)) < reinterpret_cast<uintptr_t>(h)) next = At(next)->nextFree;
    return next;
}

// Into the free list before `next`, the first free block at a higher address.
void ListAllocatorImpl::InsertFree(Header* h, uint32_t next) {
    const uint32_t handle = HandleOf(h);
    const uint32_t prev = next != kNone ? At(next)->prevFree : m_freeTail;
    h->prevFree = prev;
    h->nextFree = next;
    if (prev != kNone) At(prev)->nextFree = handle; else m_freeHead = handle;
    if (next != kNone) At(next)->prevFree = handle; else m_freeTail = handle;
    ++m_freeCount;
    m_freeBytes += h->size;
}

bool ListAllocatorImpl::AddChunk(uint32_t size) {
    if (size < kHeaderSize + kGranularity || size > kMaxChunkBytes || m_chunkCount >= kMaxChunks) return false;
    if (static_cast<uint64_t>(m_totalBytes) + size > m_maximum) return false;
    if (m_chunkCount == m_chunkCapacity) {
        const uint32_t capacity = m_chunkCapacity < 4 ? 8 : m_chunkCapacity * 2;
        AllocRequest array{nullptr, sizeof(Chunk) * capacity};
        m_parent->Allocate(array);
        if (array.pointer == nullptr) return false;
        if (m_chunks != nullptr) {
            std::memcpy(array.pointer, m_chunks, sizeof(Chunk) * m_chunkCount);
            AllocRequest old{m_chunks, sizeof(Chunk) * m_chunkCapacity};
            m_parent->Free(old);
        }
        m_chunks = static_cast<Chunk*>(array.pointer);
        m_chunkCapacity = capacity;
    }
    AllocRequest chunk{nullptr, size};
    m_parent->Allocate(chunk);
    if (chunk.pointer == nullptr) return false;
    m_chunks[m_chunkCount] = {static_cast<uint8_t*>(chunk.pointer), size};
    auto* h = static_cast<Header*>(chunk.pointer);
    h->chunk = m_chunkCount++;
    h->size = size - kHeaderSize;
    m_totalBytes += size;
    InsertFree(h, FreeAtOrAbove(h));
    return true;
}

void ListAllocatorImpl::Allocate(AllocRequest& request) {
    const size_t asked = request.size != 0 ? request.size : 1;
    if (asked > kMaxChunkBytes) {
        request.pointer = nullptr;
        return;
    }
    const uint32_t size = (static_cast<uint32_t>(asked) + m_granularity - 1) & ~(m_granularity - 1);
    for (;;) {
        for (uint32_t handle = m_freeHead; handle != kNone;) {
            Header* b = At(handle);
            while (b->nextFree != kNone && Adjacent(b, At(b->nextFree))) {
                Header* n = At(b->nextFree);
                Unlink(n);
                b->size += kHeaderSize + n->size;
                m_freeBytes += kHeaderSize;
            }
            if (b->size >= size + kHeaderSize) {
                if (b->size - size < 33) {
                    Unlink(b);
                    m_freeBytes -= b->size;
                    request.size = b->size;
                } else {
                    auto* rest = reinterpret_cast<Header*>(DataOf(b) + size);
                    rest->chunk = b->chunk;
                    rest->size = b->size - size - kHeaderSize;
                    rest->prevFree = b->prevFree;
                    rest->nextFree = b->nextFree;
                    const uint32_t rh = HandleOf(rest);
                    if (b->prevFree != kNone) At(b->prevFree)->nextFree = rh; else m_freeHead = rh;
                    if (b->nextFree != kNone) At(b->nextFree)->prevFree = rh; else m_freeTail = rh;
                    b->nextFree = b->prevFree = kNone;
                    m_freeBytes -= size + kHeaderSize;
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
        if (!AddChunk(need > m_minimumChunk ? need : m_minimumChunk)) {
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
    for (uint32_t i = 0; i < m_chunkCount && !ours; ++i)
        ours = data >= m_chunks[i].data + kHeaderSize && data < m_chunks[i].data + m_chunks[i].size;
    if (!ours || h->chunk >= m_chunkCount || data + h->size > m_chunks[h->chunk].data + m_chunks[h->chunk].size) {
        request.pointer = nullptr;
        return;
    }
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
    if (prev != nullptr && (next == nullptr || prev->size < next->size)) {
        if (Adjacent(prev, h)) {
            Unlink(h);
            prev->size += kHeaderSize + h->size;
            m_freeBytes += kHeaderSize;   // the merged header becomes free space
        }
    } else if (next != nullptr && Adjacent(h, next)) {
        Unlink(next);
        h->size += kHeaderSize + next->size;
        m_freeBytes += kHeaderSize;
    }
    request.pointer = nullptr;
}

}  // namespace util
