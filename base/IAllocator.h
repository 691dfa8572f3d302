// Interface of the util:: allocators (bump, static block, list allocators).
//
// A request carries the pointer and the size in bytes. Allocate fills the
// pointer (null on failure) and may enlarge the size to what was handed out;
// Free is given the pointer and the size and clears the pointer.
//
//   util::ListAllocatorImpl lists(8192, 1 << 20);
//   void* p = util::AllocateWith(100, &lists);
//   util::FreeWith(p, 100, &lists);
#pragma once

#include <cstddef>

namespace util {

struct AllocRequest {
    void* pointer = nullptr;
    size_t size = 0;
};

class IAllocator {
public:
    virtual void Allocate(AllocRequest& request) = 0;
    virtual void Free(AllocRequest& request) = 0;
    virtual ~IAllocator() = default;
};

// Allocates `size` bytes through any allocator; null when it has none.
inline void* AllocateWith(size_t size, IAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    AllocRequest request{nullptr, size};
    allocator->Allocate(request);
    return request.pointer;
}

// Frees through any allocator; nothing for null.
inline void FreeWith(void* pointer, size_t size, IAllocator* allocator) {
    if (pointer == nullptr || allocator == nullptr) return;
    AllocRequest request{pointer, size};
    allocator->Free(request);
}

}  // namespace util
