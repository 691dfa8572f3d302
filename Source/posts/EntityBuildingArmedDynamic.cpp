/*
 * Gives dynamic armed buildings their memory from a fixed pool, so running out shows up as a null
 * allocation.
 */
#include "Source/posts/EntityBuildingArmedDynamic.h"

#include "base/MemoryPool.h"

namespace {
MemoryPool s_pool("EntityBuildingArmedDynamic", sizeof(EntityBuildingArmedDynamic));
}

void* EntityBuildingArmedDynamic::operator new(size_t size, const std::nothrow_t&) noexcept {
    // The size test keeps a larger derived object out of an element too small for it.
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void EntityBuildingArmedDynamic::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& EntityBuildingArmedDynamic::GetPool() { return s_pool; }
