// Global allocation operators of the game executable: every new lands in the
// current heap (MemHeapSelect). A request the heap cannot satisfy is served by
// the platform allocator (reported once per heap), so new never yields null
// while the platform has memory; delete recognises both kinds of pointer.
//
// Inside a PlatformAllocScope (the platform layer's long-lived records) new
// takes the platform allocator instead of the current heap.
//
// Over-aligned forms allocate alignment extra bytes and keep the address of
// the underlying block in the word before the aligned pointer.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "base/MemHeap.h"
#include "platform/win32/PlatformAllocScope.h"

namespace {

void* Allocate(std::size_t size) {
    for (;;) {
        if (PlatformAllocScope::Active()) {
            if (void* p = std::malloc(size != 0 ? size : 1)) return p;
        } else if (void* p = MemHeapAllocateOrFallback(MemHeapGetCurrent(), size)) {
            return p;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) return nullptr;
        handler();
    }
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    const std::size_t a = static_cast<std::size_t>(alignment) < sizeof(void*) ? sizeof(void*)
                                                                               : static_cast<std::size_t>(alignment);
    if (size > SIZE_MAX - a - sizeof(void*)) return nullptr;
    void* raw = Allocate(size + a + sizeof(void*));
    if (raw == nullptr) return nullptr;
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
    auto* aligned = reinterpret_cast<void**>((start + a - 1) & ~(a - 1));
    aligned[-1] = raw;
    return aligned;
}

void Release(void* p) {
    if (p != nullptr) MemHeapFree(MemHeapGetCurrent(), p);
}

void ReleaseAligned(void* p) {
    if (p != nullptr) MemHeapFree(MemHeapGetCurrent(), static_cast<void**>(p)[-1]);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    std::abort();  // no exceptions: the platform allocator failed as well
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) return p;
    std::abort();
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }

void operator delete(void* p, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete[](void* p, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { ReleaseAligned(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { ReleaseAligned(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { ReleaseAligned(p); }
