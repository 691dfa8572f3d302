#include "base/MemoryPool.h"

#include <cstring>
#include <strings.h>

#include "base/AsanRegion.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

namespace {

constinit MemoryPoolList g_poolList{nullptr, nullptr, 0};

inline int32_t ReadLink(const uint8_t* element) {
    int32_t link;
    std::memcpy(&link, element, sizeof(link));
    return link;
}
inline void WriteLink(uint8_t* element, int32_t link) { std::memcpy(element, &link, sizeof(link)); }

inline uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

uint32_t RoundSize(uint32_t size) { return size > 0xFFFFFFFCu ? 0xFFFFFFFCu : (size + 3u) & ~3u; }

uint32_t DefaultGrowth(uint32_t elementSize) { return elementSize == 0 ? 0 : (64u + elementSize - 1) / elementSize; }

}  // namespace

MemoryPool::MemoryPool(const char* name, uint32_t elementSize) {
    StringCopy(m_name, name, kNameLength);
    m_nameHash = HashName(m_name);
    m_elementSize = RoundSize(elementSize);
    MemoryPoolList& list = GetPoolList();
    m_list = &list;
    m_owner = this;
    m_prev = list.last;
    if (list.last != nullptr) list.last->m_next = this; else list.first = this;
    list.last = this;
    ++list.count;
}

MemoryPool::~MemoryPool() {
    if (m_list != nullptr) {
        if (m_prev != nullptr) m_prev->m_next = m_next; else m_list->first = m_next;
        if (m_next != nullptr) m_next->m_prev = m_prev; else m_list->last = m_prev;
        --m_list->count;
        m_list = nullptr;
    }
    if (m_ownsMemory && m_firstBlock != nullptr) MemHeapFree(m_heap, m_firstBlock);
}

MemoryPoolList& MemoryPool::GetPoolList() { return g_poolList; }

bool MemoryPool::LinkOf(const uint8_t* element, int32_t& link) const {
    const int64_t d = static_cast<int64_t>(Addr(element)) - static_cast<int64_t>(Addr(m_firstBlock));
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
    if (!LinkOf(block, first) || !LinkOf(block + static_cast<size_t>(count - 1) * m_elementSize, last)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* e = block + static_cast<size_t>(i) * m_elementSize;
        WriteLink(e, i + 1 < count ? static_cast<int32_t>(first + static_cast<int64_t>(i + 1) * m_elementSize) : tail);
        AsanPoison(e + sizeof(int32_t), m_elementSize - sizeof(int32_t));
    }
    m_freeHead = block;
    m_freeHint = nullptr;
    return true;
}

bool MemoryPool::Reserve(uint32_t capacity, uint32_t elementSize, uint32_t growth) {
    if (elementSize == 0) return false;
    if (m_firstBlock != nullptr) return true;  // already holds memory: the layout stays
    m_elementSize = RoundSize(elementSize);
    m_capacity = capacity;
    m_growth = growth != 0 ? growth : DefaultGrowth(m_elementSize);
    m_inUse = 0;
    m_heap = MemHeapGetCurrent();
    if (capacity == 0) return true;
    const uint64_t bytes = static_cast<uint64_t>(capacity) * m_elementSize;
    void* block = bytes <= 0xFFFFFFFFu ? MemHeapAllocate(m_heap, static_cast<size_t>(bytes), false) : nullptr;
    if (block == nullptr) {
        if (!m_failureLogged) {
            m_failureLogged = true;
            SK_LOG(LOG_WARNING, "MemoryPool \"%s\": cannot reserve %u elements of %u bytes in heap %d", m_name,
                   capacity, m_elementSize, m_heap);
        }
        return false;
    }
    m_failureLogged = false;
    m_ownsMemory = true;
    m_firstBlock = static_cast<uint8_t*>(block);
    ChainBlock(m_firstBlock, capacity, nullptr);
    return true;
}

bool MemoryPool::Grow() {
    if (m_heap < 0) m_heap = MemHeapGetCurrent();
    if (m_growth == 0) m_growth = DefaultGrowth(m_elementSize);
    const uint64_t bytes = static_cast<uint64_t>(m_elementSize) * m_growth;
    if (bytes == 0 || bytes > 0xFFFFFFFFu) return false;
    auto* block = static_cast<uint8_t*>(MemHeapAllocate(m_heap, static_cast<size_t>(bytes), false));
    if (block == nullptr) return false;
    const bool first = m_firstBlock == nullptr;
    if (first) m_firstBlock = block;
    if (!ChainBlock(block, m_growth, nullptr)) {
        // Out of reach of a 32-bit link from the first block.
        MemHeapFree(m_heap, block);
        return false;
    }
    if (first) m_ownsMemory = true;
    m_capacity += m_growth;
    return true;
}

void* MemoryPool::Allocate() {
    if (m_elementSize == 0) return nullptr;
    if (m_firstBlock == nullptr && !Reserve(m_capacity, m_elementSize, m_growth)) return nullptr;
    if (m_freeHead == nullptr && !Grow()) return nullptr;
    uint8_t* e = m_freeHead;
    AsanUnpoison(e, m_elementSize);
    m_freeHead = ElementAt(ReadLink(e));
    if (e == m_freeHint) m_freeHint = nullptr;
    ++m_inUse;
    return e;
}

void MemoryPool::Free(void* element) {
    if (element == nullptr || m_firstBlock == nullptr) return;
    auto* e = static_cast<uint8_t*>(element);
    int32_t link;
    if (!LinkOf(e, link)) return;
    if (m_freeHead == nullptr || Addr(m_freeHead) > Addr(e)) {
        int32_t head = kNoElement;
        if (m_freeHead != nullptr && !LinkOf(m_freeHead, head)) return;
        WriteLink(e, head);
        m_freeHead = e;
    } else {
        // Frees often come in ascending runs: start at the last freed element
        // when it lies below this one (it is still on the list unless taken).
        uint8_t* cur = m_freeHint != nullptr && Addr(m_freeHint) < Addr(e) ? m_freeHint : m_freeHead;
        for (;;) {
            if (cur == e) {
                SK_LOG(LOG_WARNING, "MemoryPool \"%s\": element %p freed twice; ignored", m_name, element);
                return;
            }
            uint8_t* next = ElementAt(ReadLink(cur));
            if (next == nullptr || Addr(next) > Addr(e)) break;
            cur = next;
        }
        WriteLink(e, ReadLink(cur));
        WriteLink(cur, link);
    }
    m_freeHint = e;
    if (m_inUse != 0) --m_inUse;
    AsanPoison(e + sizeof(int32_t), m_elementSize - sizeof(int32_t));
}

void MemoryPool::Forget() {
    m_capacity = 0;
    m_inUse = 0;
    m_heap = -1;
    m_firstBlock = nullptr;
    m_freeHead = nullptr;
    m_freeHint = nullptr;
}

void MemoryPool::Release() {
    if (m_ownsMemory && m_firstBlock != nullptr) MemHeapFree(m_heap, m_firstBlock);
    Forget();
}

void MemoryPool::ResetBlocks() { Forget(); }

void MemoryPool::CopySettings(const MemoryPool& other) {
    if (&other == this) return;
    if (m_ownsMemory && m_firstBlock != nullptr) MemHeapFree(m_heap, m_firstBlock);
    m_elementSize = other.m_elementSize;
    m_capacity = other.m_capacity;
    m_growth = other.m_growth;
    m_inUse = other.m_inUse;
    m_heap = other.m_heap;
    m_firstBlock = other.m_firstBlock;
    m_freeHead = other.m_freeHead;
    m_freeHint = nullptr;
    m_ownsMemory = false;
}

void MemoryPool::SetCapacity(uint32_t capacity) {
    if (m_firstBlock == nullptr) m_capacity = capacity;
}

void MemoryPool::SetElementSize(uint32_t elementSize) {
    if (m_firstBlock == nullptr) m_elementSize = RoundSize(elementSize);
}

void MemoryPool::SetLayout(uint32_t capacity, uint32_t elementSize, uint32_t growth) {
    if (m_firstBlock != nullptr) return;
    m_capacity = capacity;
    m_elementSize = RoundSize(elementSize);
    m_growth = growth;
}

void MemoryPool::ReserveAll() {
    for (MemoryPool* p = g_poolList.first; p != nullptr; p = p->m_next)
        if (p->m_firstBlock == nullptr) p->Reserve(p->m_capacity, p->m_elementSize, p->m_growth);
}

void MemoryPool::ReleaseAll() {
    for (MemoryPool* p = g_poolList.first; p != nullptr; p = p->m_next)
        if (p->m_firstBlock != nullptr) p->Release();
}

MemoryPool* MemoryPool::Find(const char* name) {
    if (name == nullptr) return nullptr;
    char key[kNameLength] = {};
    StringCopy(key, name, kNameLength);
    const uint32_t hash = HashName(key);
    for (MemoryPool* p = g_poolList.first; p != nullptr; p = p->m_next)
        if (p->m_nameHash == hash && strncasecmp(p->m_name, key, kNameLength - 1) == 0) return p;
    return nullptr;
}
