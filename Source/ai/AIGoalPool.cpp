/*
 * Supplies the memory for goals of every kind from one shared pool, whose elements are as large as
 * the biggest kind.
 */
#include <algorithm>

#include "Source/ai/AIGoal.h"
#include "Source/ai/CTFGoal.h"
#include "Source/ai/CTFGoalD.h"
#include "Source/ai/ConquestGoal.h"
#include "Source/ai/DeathmatchGoal.h"
#include "Source/ai/DefendGoal.h"
#include "Source/ai/DestroyGoal.h"
#include "Source/ai/FollowGoal.h"
#include "base/Log.h"
#include "base/MemoryPool.h"

namespace AI {

namespace {

// A new goal kind belongs in this list; if it were larger than the others, its allocation would
// fail the size check below.
constexpr size_t kLargest = std::max({sizeof(ConquestGoal), sizeof(DestroyGoal), sizeof(DefendGoal),
                                      sizeof(DeathmatchGoal), sizeof(CTFGoal), sizeof(CTFGoalD), sizeof(FollowGoal)});
MemoryPool s_pool("AIGoal", static_cast<uint32_t>(kLargest));
bool s_fullLogged = false;

}  // namespace

void* AIGoal::operator new(size_t size, const std::nothrow_t&) noexcept {
    // Returning null from this noexcept operator makes the new expression skip the constructor and
    // yield null.
    void* p = size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
    if (p == nullptr && !s_fullLogged) {
        SK_LOG(LOG_WARNING, "pool AIGoal is full: a goal is not made");
        s_fullLogged = true;
    }
    return p;
}

void AIGoal::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& AIGoal::GetPool() { return s_pool; }

}  // namespace AI
