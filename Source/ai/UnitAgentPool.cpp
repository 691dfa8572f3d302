/*
 * Serves UnitAgent allocations from one pool of equal elements. The element size is the largest of
 * the agent classes listed in kLargest, so an object of each of them fits any element. operator
 * new answers null instead of throwing, and operator delete returns the element to the same pool.
 */
#include <algorithm>

#include "Source/ai/UnitAgent.h"
#include "Source/ai/UnitCTFOffenseAgent.h"
#include "Source/ai/UnitCombatAgent.h"
#include "Source/ai/UnitDeathmatchAgent.h"
#include "Source/ai/UnitDefendAgent.h"
#include "Source/ai/UnitDestroyAgent.h"
#include "Source/ai/UnitFollowAgent.h"
#include "Source/ai/UnitHoldAgent.h"
#include "Source/ai/UnitHoldingAgent.h"
#include "Source/ai/UnitFlyAgent.h"
#include "Source/ai/UnitRandomAgent.h"
#include "Source/ai/UnitTrooperAgent.h"
#include "base/Log.h"
#include "base/MemoryPool.h"

namespace {

constexpr size_t kLargest = std::max({sizeof(UnitHoldingAgent), sizeof(UnitTrooperAgent), sizeof(UnitCombatAgent),
                                      sizeof(UnitCTFOffenseAgent), sizeof(UnitDeathmatchAgent), sizeof(UnitDefendAgent),
                                      sizeof(UnitDestroyAgent), sizeof(UnitFollowAgent), sizeof(UnitHoldAgent),
                                      sizeof(UnitRandomAgent), sizeof(UnitFlyAgent)});
MemoryPool s_pool("UnitAgent", static_cast<uint32_t>(kLargest));
bool s_fullLogged = false;

}  // namespace

// Being noexcept, a null result here makes the new expression skip the constructor and yield null,
// so whoever creates an agent must test the pointer.
void* UnitAgent::operator new(size_t size, const std::nothrow_t&) noexcept {
    void* p = size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
    // Nothing here clears the flag again, so the warning appears once however many units go
    // without.
    if (p == nullptr && !s_fullLogged) {
        SK_LOG(LOG_WARNING, "pool UnitAgent is full: a unit is left without agent");
        s_fullLogged = true;
    }
    return p;
}

void UnitAgent::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& UnitAgent::GetPool() { return s_pool; }
size_t UnitAgent::GetLargestSize() { return kLargest; }
