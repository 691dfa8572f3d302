// Manual poisoning for the allocators, active in sanitized builds only: free
// memory handed back to a heap or pool is marked unaddressable so that stray
// reads and writes are reported; everything compiles to nothing otherwise.
//
//   AsanPoison(block + 4, size - 4);   // keep the link word readable
//   AsanUnpoison(element, size);       // before handing it out
#pragma once

#include <cstddef>

#if defined(SK_SANITIZE) && defined(__SANITIZE_ADDRESS__)
#define SK_ASAN_REGIONS 1
#elif defined(SK_SANITIZE) && defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SK_ASAN_REGIONS 1
#endif
#endif

#ifdef SK_ASAN_REGIONS
#include <sanitizer/asan_interface.h>
#endif

inline void AsanPoison(const void* p, size_t n) {
#ifdef SK_ASAN_REGIONS
    if (n != 0) ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

inline void AsanUnpoison(const void* p, size_t n) {
#ifdef SK_ASAN_REGIONS
    if (n != 0) ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

// True when any byte of the region is poisoned (never in unsanitized builds).
inline bool AsanIsPoisoned(const void* p, size_t n) {
#ifdef SK_ASAN_REGIONS
    return __asan_region_is_poisoned(const_cast<void*>(p), n) != nullptr;
#else
    (void)p;
    (void)n;
    return false;
#endif
}
