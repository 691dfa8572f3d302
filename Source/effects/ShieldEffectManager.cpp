/*
 * Makes the shield manager, which sizes the instance pool at level load and turns a record scope
 * into a shield class. The manager is reached through one static pointer, cleared either by
 * DestroyShieldEffectManager or, without a delete, by the discard hook when the heap memory under
 * it goes.
 */
#include "Source/effects/ShieldEffectManager.h"

#include <new>

#include "Source/effects/EffectManagers.h"
#include "Source/effects/ShieldEffect.h"
#include "Source/effects/ShieldEffectClass.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

namespace {

ShieldEffectManager* s_manager = nullptr;

// A manager made in the level's heaps is forgotten when they go undestroyed.
void DiscardLevelShieldManager(const void* begin, const void* end) {
    if (LiesInSpan(s_manager, begin, end)) s_manager = nullptr;
}

}  // namespace

void CreateShieldEffectManager() {
    // The function-local static registers the hook a single time, however many levels create a
    // manager.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelShieldManager);
    (void)s_hooked;
    if (s_manager == nullptr) s_manager = new (std::nothrow) ShieldEffectManager;
}

void DestroyShieldEffectManager() {
    delete s_manager;
    s_manager = nullptr;
}

ShieldEffectManager* ShieldEffectManager::Get() { return s_manager; }

ShieldEffectManager::ShieldEffectManager() : OvEffect(3, kNameHash) {}

void ShieldEffectManager::OnLevelLoaded() {
    MemoryPool& pool = ShieldEffect::Pool();
    pool.SetLayout(ShieldEffect::kPoolCapacity, pool.GetElementSize(), 0);
}

OvEffectClass* ShieldEffectManager::CreateClass(ChunkCursor& scope) { return new (std::nothrow) ShieldEffectClass(scope); }
