#include "base/StackAllocator.h"

#include "base/StaticMemoryBlock.h"

namespace util {

namespace {
constexpr size_t kStep = 8;
inline size_t RoundStep(size_t n) { return (n + kStep - 1) & ~(kStep - 1); }
}  // namespace

StackAllocator::StackAllocator(void* base, size_t capacity, IAllocator* fallback) : m_fallback(fallback) {
    Reset(base, capacity);
}

StackAllocator::~StackAllocator() {
    if (m_fallback != nullptr && m_base != nullptr) {
        AllocRequest block{m_base, m_capacity};
        m_fallback->Free(block);
    }
}

void StackAllocator::Reset(void* base, size_t capacity) {
    m_base = static_cast<uint8_t*>(base);
    m_capacity = base != nullptr ? capacity : 0;
    m_top = 0;
    for (size_t& s : m_recent) s = 0;
    m_recentNext = 0;
}

void StackAllocator::Allocate(AllocRequest& request) {
    const size_t size = RoundStep(request.size);
    if (size >= request.size && size <= m_capacity - m_top) {
        request.pointer = m_base + m_top;
        m_top += size;
        m_recent[m_recentNext] = request.size;
        m_recentNext = (m_recentNext + 1) % kRecentCount;
        return;
    }
    if (m_fallback != nullptr) m_fallback->Allocate(request);
}

void StackAllocator::Free(AllocRequest& request) {
    if (!m_freesEnabled || request.pointer == nullptr) return;
    const auto* p = static_cast<const uint8_t*>(request.pointer);
    if (p < m_base || p >= m_base + m_capacity) {
        if (m_fallback != nullptr) m_fallback->Free(request);
        return;
    }
    const size_t size = RoundStep(request.size);
    m_top = size <= m_top ? m_top - size : 0;
    request.pointer = nullptr;
}

size_t StackAllocator::RecentSize(int n) const {
    if (n < 0 || n >= kRecentCount) return 0;
    return m_recent[(m_recentNext - 1 - n + 2 * kRecentCount) % kRecentCount];
}

StackAllocator& GetStackAllocator() {
    static StaticMemoryBlock<4096> block;
    static StackAllocator stack;
    static const bool ready = [] {
        AllocRequest whole{nullptr, 4096};
        block.Allocate(whole);
        stack.Reset(whole.pointer, 4096);
        stack.SetFallback(&block);
        return true;
    }();
    (void)ready;
    return stack;
}

}  // namespace util
