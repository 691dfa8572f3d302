// The sound system's foley collider: the object side of a colliding kind. A
// contact chooses the foley group of what was touched (the water group below
// a water surface, the default group on terrain) and takes from it the set
// made for the collider's kind, which the contact sounds then play.
//
//   collider.SelectForContact(other->GetCollisionClass(), other, position);
//   if (FoleyFX* fx = collider.GetFoleyFX(FoleyFXImpact::kTypeId)) fx->PlayOnce(position, velocity);
//
// The sets and groups it points to are the level's: it must not outlive it.
#pragma once

#include <cstdint>

#include "Source/gamesound/FoleyFX.h"
#include "platform/d3d9/D3DXMath.h"

class FoleyFXColliderClass;
class FoleyFXCollidee;
class FoleyFXGroup;

class FoleyFXCollider {
public:
    // Stores the class and selects the default group.
    explicit FoleyFXCollider(const FoleyFXColliderClass* colliderClass = nullptr);

    // The current set when its type id is exactly the one asked for, else null.
    // A collider that has chosen no group yet (made before the level's foley
    // was read) takes the default group first.
    FoleyFX* GetFoleyFX(uint32_t typeId) const;
    void SetCurrentFoleyFX(FoleyFX* fx) { current_ = fx; }
    // Nothing for a null group, no class, kind 0 or the group chosen last;
    // else the group becomes the last one and its member for the kind (when
    // it has one) the current set.
    void SelectGroup(const FoleyFXGroup* group);
    // Chooses the group of a contact of one collision class bit: the water
    // group below a water surface; terrain the default group, water the
    // water group, the solid kinds the group of the collidee's class. False
    // for any other kind (64 included).
    bool SelectForContact(uint32_t contactKind, const FoleyFXCollidee* collidee, const Vector3& point);

    uint32_t GetLastContactClass() const { return lastClass_; }
    uint32_t GetSelectionCount() const { return selections_; }
    const FoleyFXColliderClass* GetColliderClass() const { return colliderClass_; }
    const FoleyFXGroup* GetLastGroup() const { return lastGroup_; }

private:
    void Choose(const FoleyFXGroup* group) const;

    const FoleyFXColliderClass* colliderClass_;
    // Chosen on demand as well as by contacts (see GetFoleyFX).
    mutable FoleyFX* current_ = nullptr;
    mutable const FoleyFXGroup* lastGroup_ = nullptr;
    uint32_t lastClass_ = 0;
    uint32_t selections_ = 0;
};
