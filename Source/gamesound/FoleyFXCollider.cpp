/*
 * Turns contacts into the foley set a collider's sounds use. SelectForContact picks a group from
 * the water height, the contact kind and the collidee's class; Choose then stores that group and
 * its member for this collider's kind. GetFoleyFX reads the stored set, so a choice holds until a
 * contact brings another group.
 */
#include "Source/gamesound/FoleyFXCollider.h"

#include "Graphics/scene/WaterData.h"
#include "Source/gamesound/FoleyFXCollidee.h"
#include "Source/gamesound/FoleyFXCollideeClass.h"
#include "Source/gamesound/FoleyFXColliderClass.h"
#include "Source/gamesound/FoleyFXGroup.h"

namespace {
constexpr uint32_t kTerrain = 128;
constexpr uint32_t kWater = 256;
// Item, unit, asteroid, vehicle, static, animated, foliage, 1024, 2048, shield, 8192.
constexpr uint32_t kCollideeKinds = 1 | 2 | 4 | 8 | 16 | 32 | 512 | 1024 | 2048 | 4096 | 8192;
}  // namespace

FoleyFXCollider::FoleyFXCollider(const FoleyFXColliderClass* colliderClass) : colliderClass_(colliderClass) {
    SelectGroup(GetDefaultFoleyFXGroup());
}

FoleyFX* FoleyFXCollider::GetFoleyFX(uint32_t typeId) const {
    if (lastGroup_ == nullptr) Choose(GetDefaultFoleyFXGroup());
    return current_ != nullptr && current_->GetTypeId() == typeId ? current_ : nullptr;
}

void FoleyFXCollider::SelectGroup(const FoleyFXGroup* group) { Choose(group); }

void FoleyFXCollider::Choose(const FoleyFXGroup* group) const {
    if (group == nullptr || colliderClass_ == nullptr || colliderClass_->GetColliderKind() == 0 ||
        group == lastGroup_)
        return;
    lastGroup_ = group;
    // With no member for the kind, the previous set stays current although the group counts as
    // chosen.
    if (const FoleyFX* fx = group->Select(colliderClass_->GetColliderKind())) current_ = const_cast<FoleyFX*>(fx);
}

bool FoleyFXCollider::SelectForContact(uint32_t contactKind, const FoleyFXCollidee* collidee, const Vector3& point) {
    lastClass_ = contactKind;
    ++selections_;
    float water = 0.0f;
    // Water is tested before the contact kind: with the surface at 12 and the point at 10, even
    // terrain takes the water group.
    if (GetWaterHeightAt(point, &water) && water > point.y) {
        SelectGroup(GetWaterFoleyFXGroup());
        return true;
    }
    if (contactKind == kTerrain) {
        SelectGroup(GetDefaultFoleyFXGroup());
        return true;
    }
    if (contactKind == kWater) {
        SelectGroup(GetWaterFoleyFXGroup());
        return true;
    }
    // A single bit of the solid kinds.
    if (contactKind != 0 && (contactKind & (contactKind - 1)) == 0 && (contactKind & kCollideeKinds) != 0) {
        // A null group leaves the earlier choice in place, yet the contact still counts as
        // handled.
        if (collidee != nullptr && collidee->GetCollideeClass() != nullptr) SelectGroup(collidee->GetCollideeClass()->GetGroup());
        return true;
    }
    // Two bits at once end here: 6 & 5 is 4, not 0.
    return false;
}
