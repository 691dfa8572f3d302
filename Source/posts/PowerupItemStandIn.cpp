// Stand-in for power-up items until they are built: an item is a plain GameObject,
// from the capped pool "PowerupItem", that keeps the velocity it is given (it does not move by it).
#include "Source/posts/PowerupItem.h"

#include "Source/collision/CollisionClass.h"
#include "base/MemoryPool.h"

namespace {

MemoryPool s_pool("PowerupItem", sizeof(PowerupItem));
uint32_t s_maximum = 0;   // the capacity the pool had before it first held memory (0: no limit)

bool IsFull() {
    if (!s_pool.HoldsMemory()) s_maximum = s_pool.GetCapacity();
    return s_maximum != 0 && s_pool.GetInUse() >= s_maximum;
}

}  // namespace

PowerupItem::PowerupItem(GameObjectClass* cls, const EntityDesc& desc)
    : GameObject(cls, desc, COLLISION_CLASS_STATIC, nullptr) {}

void* PowerupItem::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(PowerupItem) && !IsFull() ? s_pool.Allocate() : nullptr;
}

void PowerupItem::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

bool PowerupItem::PoolHasRoom() { return !IsFull(); }
uint32_t PowerupItem::GetPoolInUse() { return s_pool.GetInUse(); }

Entity* PowerupItemClass::CreateObject(const EntityDesc& desc) {
    auto* item = new (std::nothrow) PowerupItem(this, desc);
    if (item != nullptr) item->CreateAttachedEffects();
    return item;
}
