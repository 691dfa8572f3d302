/*
 * Stores a state's parameters in a fixed word array, with a table from name to position. Add and
 * FindParameter both return the address of the value inside the state, so callers write in place
 * and the pointer lasts only as long as the state.
 */
#include "Graphics/PC/RedShadingState.h"

#include <new>

#include "base/MemoryPool.h"

namespace {
MemoryPool& Pool() {
    static MemoryPool s_pool("RedShadingState", sizeof(RedShadingState));
    return s_pool;
}
// The pool exists from start-up, so that ApplyDisplayMode finds it by name.
[[maybe_unused]] MemoryPool& s_registered = Pool();
}  // namespace

RedShadingState* RedShadingState::Create(uint32_t shaderTypeHash) {
    void* element = Pool().Allocate();
    return element != nullptr ? new (element) RedShadingState(shaderTypeHash) : nullptr;
}

void RedShadingState::operator delete(void* element) { Pool().Free(element); }

uint32_t RedShadingState::CountInUse() { return Pool().GetInUse(); }

uint32_t* RedShadingState::Add(uint32_t name, uint32_t type, uint32_t units) {
    if (usedUnits_ + units > kUnits) return nullptr;
    const uint32_t unit = usedUnits_;
    // The table holds unit + 1 because 0 means absent. A failed insert returns before any units
    // are taken.
    if (parameters_.Find(name) == 0 && !parameters_.Insert(name, unit + 1)) return nullptr;
    storage_[2 * unit] = type;
    usedUnits_ += units;
    ++parameterCount_;
    // The value follows its type word: four units at unit 3 put the type in storage_[6] and the
    // values in 7 to 13.
    return &storage_[2 * unit + 1];
}

uint32_t* RedShadingState::FindParameter(uint32_t name) {
    const uint32_t entry = parameters_.Find(name);
    return entry != 0 ? &storage_[2 * (entry - 1) + 1] : nullptr;
}

const uint32_t* RedShadingState::FindParameter(uint32_t name) const {
    const uint32_t entry = parameters_.Find(name);
    return entry != 0 ? &storage_[2 * (entry - 1) + 1] : nullptr;
}
