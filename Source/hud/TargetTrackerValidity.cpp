// Which objects a target tracker may take: live, targetable, active objects
// that are not the viewer, not concealed enemy soldiers, of a category the
// weapon tracks, and enemies (friendly flyers only as plain tracked targets).
#include "Source/hud/TargetTracker.h"

#include "Source/net/NetRoles.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kFlyer = HashName("EntityFlyer");
// The unit kinds that tracking follows as soon as they are enemies.
constexpr uint32_t kTrackedUnitKinds[] = {EntitySoldier::kTypeId, HashName("EntityRollgard"), HashName("EntityWalker"),
                                          kFlyer, HashName("EntityHover")};

bool IsTrackedUnitKind(const GameObject* o) {
    for (uint32_t id : kTrackedUnitKinds)
        if (o->IsKindOf(id)) return true;
    return false;
}

}  // namespace

bool TargetTracker::IsValidTarget(GameObject* object, GameObject* viewer, bool forTracking, uint32_t categoryMask,
                                  int32_t slotCount, bool trackingEnabled) {
    if (object == nullptr || !object->IsTargetable() || !(object->GetHealth() > 0.0f) || !object->IsActive())
        return false;
    // Flag carriers of the flag modes would pass here; with few slots nothing else is tracked.
    if (forTracking && slotCount <= 3) return false;
    if (object == viewer) return false;
    const int8_t relation = viewer != nullptr ? viewer->GetTeamRelation(object) : 0;
    if (object->IsKindOf(EntitySoldier::kTypeId) && static_cast<EntitySoldier*>(object)->GetCloakByte() > 0 &&
        relation < 0)
        return false;
    int32_t category = object->GetLockOnCategory();
    if (category == 8) category = static_cast<int32_t>(object->GetFlagWord() & 7u);
    const bool inMask = ((categoryMask >> category) & 1u) != 0;
    if (forTracking && trackingEnabled && !IsNetworkGame() && relation < 0 && IsTrackedUnitKind(object)) return true;
    if (!inMask) return false;
    if (relation == 0) return false;
    if (relation < 0) return true;
    return forTracking && object->IsKindOf(kFlyer);
}
