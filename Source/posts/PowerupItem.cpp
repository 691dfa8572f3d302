/*
 * Runs a pick-up item from pool memory to use: the constructor lists the item and registers it for
 * the network, and the destructor undoes both. Run keeps the loop sound at the item and removes
 * one that has fallen below the floor. A touch goes from OnCollision through Supply to
 * SupplyByCategory with the class's amounts, and the item is used up only if something was given.
 * The pool's cap is checked before memory is handed out, so creation can yield null.
 */
#include "Source/posts/PowerupItem.h"

#include "Source/collision/CollisionContact.h"
#include "Source/net/NetServices.h"
#include "Source/objects/DamageOwner.h"
#include "Source/posts/ItemNetRoles.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"

namespace {

MemoryPool s_pool("PowerupItem", sizeof(PowerupItem));
uint32_t s_maximum = 0;   // the capacity the pool had before it first held memory (0: no limit)

constexpr int kMaxListed = 256;
PowerupItem* s_items[kMaxListed] = {};
int s_count = 0;

// The level's heaps go with the items in them: the list forgets those.
void ForgetItemsIn(const void* begin, const void* end) {
    // Compacts in place and keeps the order: A, B, C with B going becomes A, C, null, and the
    // count drops to 2.
    int kept = 0;
    for (int i = 0; i < s_count; ++i) {
        PowerupItem* item = s_items[i];
        if (LiesInSpan(item, begin, end) || MemHeapIsLevelHeap(MemHeapOf(item))) continue;
        s_items[kept++] = item;
    }
    for (int i = kept; i < s_count; ++i) s_items[i] = nullptr;
    s_count = kept;
}

// The cap is read again for as long as the pool holds no memory and then stays fixed, whatever
// capacity the pool reports later.
bool IsFull() {
    if (!s_pool.HoldsMemory()) s_maximum = s_pool.GetCapacity();
    return s_maximum != 0 && s_pool.GetInUse() >= s_maximum;
}

}  // namespace

void* PowerupItem::operator new(size_t size, const std::nothrow_t&) noexcept {
    // With this noexcept form a null return makes the new expression yield null without running
    // the constructor. The size test refuses a larger derived type, which would not fit a pool
    // slot.
    return size <= sizeof(PowerupItem) && !IsFull() ? s_pool.Allocate() : nullptr;
}

void PowerupItem::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

bool PowerupItem::PoolHasRoom() { return !IsFull(); }
uint32_t PowerupItem::GetPoolInUse() { return s_pool.GetInUse(); }
int PowerupItem::GetCount() { return s_count; }
PowerupItem* PowerupItem::Get(int index) { return index >= 0 && index < s_count ? s_items[index] : nullptr; }

PowerupItem::PowerupItem(PowerupItemClass* cls, const EntityDesc& desc) : EntityItem(cls, desc) {
    // A function-local static, so the hook is added once, when the first item is built.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&ForgetItemsIn);
    (void)s_hooked;
    // An item beyond the 256th works as usual but cannot be found through Get or GetCount.
    if (s_count < kMaxListed) s_items[s_count++] = this;
    NetRegisterObject(this);
}

PowerupItem::~PowerupItem() {
    NetUnregisterObject(this);
    loopVoice_.Stop();
    for (int i = 0; i < s_count; ++i) {
        if (s_items[i] != this) continue;
        // Shifts the rest down instead of moving the last one in, because the list promises oldest
        // first.
        for (int j = i + 1; j < s_count; ++j) s_items[j - 1] = s_items[j];
        s_items[--s_count] = nullptr;
        break;
    }
}

const PowerupItemClass* PowerupItem::GetPowerupClass() const { return static_cast<const PowerupItemClass*>(itemClass_); }

bool PowerupItem::Supply(GameObject* toucher) {
    const PowerupItemClass& c = *GetPowerupClass();
    return SupplyByCategory(toucher, c.health, c.ammo, c.energy, c.effects, true);
}

bool PowerupItem::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    // A moving item can be taken once over half a second of its lifetime has run: with 30 s in the
    // class, 29.4 left passes and 29.6 does not.
    const bool settled = IsAtRest() || itemClass_->lifetime - lifetime_ > 0.5f;
    auto* toucher = dynamic_cast<GameObject*>(other);
    // Supply stands last because it hands things out; the earlier tests must pass before it runs.
    if (IsAlive() && settled && toucher != nullptr && toucher->IsAlive() && Supply(toucher)) {
        GetPowerupClass()->supplySound.Play(&GetPosition(), nullptr);
        const DamageOwner noOne;
        Kill(&noOne, false);
        SetDamageFlags(GetDamageFlags() & ~kFlagAlive);
        return true;
    }
    return EntityItem::OnCollision(contact, other, planes);
}

bool PowerupItem::Run(float dt) {
    if (NetIsRuleSide() && GetPosition().y < kFloor) {
        OnDestroyed();
        return false;
    }
    const SoundRef& loop = GetPowerupClass()->loopSound;
    if (!loopVoice_.IsActive()) loopVoice_.Play(loop, &GetPosition(), &velocity_);
    else loopVoice_.Update(loop, &GetPosition(), &velocity_);
    return EntityItem::Run(dt);
}
