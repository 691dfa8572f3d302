// The power-up items' side of the navigators' detours (Source/ai/NavigatorDetours.h): the first power-up
// within 6 m that the unit needs and can walk to.
#include "Source/ai/NavigatorDetours.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/posts/PowerupItem.h"

namespace {

constexpr float kReach = 6.0f;
constexpr int kMaxLooked = 6;

}  // namespace

// Writes the item's position only when it returns true; a null unit or null output gives false
// before anything is gathered.
bool FindPowerupDetour(GameObject* unit, Vector3* item) {
    if (unit == nullptr || item == nullptr) return false;
    GameObject* near[kMaxLooked];
    const int count = CollisionGatherInRadius(unit->GetPosition(), near, kReach, kMaxLooked, unit, COLLISION_CLASS_ITEM);
    // The mask keeps the index within the eight entries of the class's supply arrays.
    const uint32_t category = unit->GetDamageCategory() & 7u;
    for (int i = 0; i < count; ++i) {
        GameObject* o = near[i];
        if (o == nullptr || !o->IsKindOf(PowerupItem::kTypeId) || !o->IsAlive()) continue;
        const PowerupItemClass& c = *static_cast<PowerupItem*>(o)->GetPowerupClass();
        // Need is judged by health and ammunition alone, so an item that would give just energy or
        // timed effects is passed over.
        if (!CanGiveHealth(unit, c.health[category]) && !CanGiveAmmo(unit, true, c.ammo[category])) continue;
        // Both ends of the segment are excluded, or the unit or the item could itself count as the
        // obstacle.
        GameObject* const ignore[2] = {unit, o};
        if (CollisionSegmentBlocked(unit->GetPosition(), o->GetPosition(), ignore, 2, COLLISION_CLASS_STATIC)) continue;
        *item = o->GetPosition();
        return true;
    }
    return false;
}
