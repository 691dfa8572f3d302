// Stand-in for the mobile unit controller until the AI's agents are built: a plain UnitController
// (it thinks once a second and plans nothing) whose memory comes from the pool "UnitController".
#include "Source/ai/UnitMobileController.h"

#include "base/MemoryPool.h"

namespace {

MemoryPool s_pool("UnitController", sizeof(UnitMobileController));

}  // namespace

void* UnitMobileController::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void UnitMobileController::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

uint32_t UnitMobileController::GetPoolInUse() { return s_pool.GetInUse(); }
