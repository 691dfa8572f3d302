// The memory of player controllers: the pool "PlayerController" (its capacity is the mission's).
#include "Source/control/PlayerController.h"

#include "Source/control/ControlLevelServices.h"

#include "base/MemoryPool.h"

namespace {

MemoryPool s_pool("PlayerController", sizeof(PlayerController));

// A size above the element size, as a larger derived class would ask for, gives null, and so does
// a full pool; both tests come first, so Allocate runs only while an element is free.
void* Take(size_t size) { return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr; }

}  // namespace

void* PlayerController::operator new(size_t size) {
    void* memory = Take(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

void* PlayerController::operator new(size_t size, const std::nothrow_t&) noexcept { return Take(size); }

void PlayerController::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

uint32_t PlayerController::GetPoolInUse() { return s_pool.GetInUse(); }

Controller* CreatePlayerController(Controllable* controllable, int32_t playerIndex) {
    // When Take gives null, the nothrow form skips the constructor and the caller receives null.
    return new (std::nothrow) PlayerController(controllable, playerIndex);
}
