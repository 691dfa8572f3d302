// Allocator for containers that must outlive the per-load heaps: it takes
// memory from the platform's malloc, never from the current heap that the
// global operator new uses in the game.
//
//   std::vector<int32_t, PlatformAllocator<int32_t>> ids;
//   static Registry& r = *PlatformNew<Registry>();   // process-lifetime object
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

template <class T>
struct PlatformAllocator {
    using value_type = T;
    PlatformAllocator() = default;
    template <class U>
    PlatformAllocator(const PlatformAllocator<U>&) {}

    T* allocate(std::size_t n) {
        void* p = std::malloc(n * sizeof(T));
        if (p == nullptr) std::abort();   // as operator new does when the platform has no memory left
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) { std::free(p); }

    template <class U>
    bool operator==(const PlatformAllocator<U>&) const { return true; }
};

// Constructs a T in platform memory (never freed: for objects that live as
// long as the process).
template <class T>
T* PlatformNew() {
    void* p = std::malloc(sizeof(T));
    if (p == nullptr) std::abort();
    return ::new (p) T();
}
