/*
 * Allocates turrets from one shared pool and, on the rule side, counts a destroyed turret down
 * until it is restored.
 */
#include "Source/posts/EntityDefenseGridTurret.h"

#include "Source/posts/ItemNetRoles.h"
#include "base/MemoryPool.h"

namespace {
MemoryPool s_pool("EntityDefenseGridTurret", sizeof(EntityDefenseGridTurret));
}

void* EntityDefenseGridTurret::operator new(size_t size, const std::nothrow_t&) noexcept {
    // A larger derived type would not fit a pool element, so it gets null.
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void EntityDefenseGridTurret::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& EntityDefenseGridTurret::GetPool() { return s_pool; }

bool EntityDefenseGridTurret::Run(float dt) {
    if (!NetIsRuleSide()) return true;
    if (!IsAlive()) {
        respawnTimer_ -= dt;
        if (respawnTimer_ < 0.0f) {
            // Rearmed before the restore, so the next destruction waits the full time.
            respawnTimer_ = turretClass_->respawnTime;
            OnRestored();
        }
    }
    if (GetPosition().y < kFloor) {
        OnDestroyed();
        RemoveFromScene();
    }
    return true;
}
