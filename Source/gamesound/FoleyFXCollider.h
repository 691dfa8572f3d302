// The sound system's foley collider: the contact selections and the current effect.
//
// A collision object is a foley collider: the default collision response
// tells it the class and collidee of every contact, and the impact sound
// plays the current effect when it is of the impact type.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class FoleyFXCollidee;

// A foley effect of the collider's class; the impact kind plays one sound.
class FoleyFX {
public:
    virtual ~FoleyFX() = default;
    virtual uint32_t GetTypeId() const = 0;
    // Plays the effect's sound once at the position.
    virtual void PlayOnce(const Vector3& position, const Vector3& velocity) = 0;
};

class FoleyFXCollider {
public:
    explicit FoleyFXCollider(const void* colliderClass = nullptr) : colliderClass_(colliderClass) {}

    // The current effect when its type id is the one asked for, else null.
    FoleyFX* GetFoleyFX(uint32_t typeId) const;
    void SetCurrentFoleyFX(FoleyFX* fx) { current_ = fx; }
    // Chooses the foley group of a contact.
    void SelectForContact(uint32_t otherClass, FoleyFXCollidee* collidee, const Vector3& position);

    uint32_t GetLastContactClass() const { return lastClass_; }
    uint32_t GetSelectionCount() const { return selections_; }
    const void* GetColliderClass() const { return colliderClass_; }

private:
    const void* colliderClass_;
    FoleyFX* current_ = nullptr;
    uint32_t lastClass_ = 0;
    FoleyFXCollidee* lastCollidee_ = nullptr;
    Vector3 lastPosition_;
    uint32_t selections_ = 0;
};
