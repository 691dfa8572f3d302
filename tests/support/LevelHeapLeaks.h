// A scope in which LeakSanitizer reports nothing: for tests that load levels
// in a program without the executable's heap-backed operator new. The level's
// classes and objects live in the per-load heaps and go with them; here they
// would be reported as leaks once the registries forget them.
//
//   LevelHeapObjectsAreNotLeaks unreported;   // first line of the test
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

struct LevelHeapObjectsAreNotLeaks {
#if defined(__SANITIZE_ADDRESS__)
    LevelHeapObjectsAreNotLeaks() { __lsan_disable(); }
    ~LevelHeapObjectsAreNotLeaks() { __lsan_enable(); }
#endif
};
