// Ordnance: the collision step the collision manager's ordnance updater calls.
//
// An ordnance object carries one link of the collision manager's ordnance
// list (CollisionAddOrdnance / CollisionRemoveOrdnance).
#pragma once

#include "base/KtlList.h"

class GameObject;

class Ordnance {
public:
    Ordnance() : collisionLink_(this) {}
    virtual ~Ordnance();
    Ordnance(const Ordnance&) = delete;
    Ordnance& operator=(const Ordnance&) = delete;

    // One frame's collision step; false when the ordnance is finished.
    virtual bool CollideStep() { return true; }
    // Removes a finished ordnance (deletes it).
    virtual void Destroy() { delete this; }
    // An ordnance the object is tethered to (a grappling hook) moves it in
    // place of gravity; the others do nothing.
    virtual void UpdateTethered(float /*dt*/, GameObject* /*object*/) {}

    KtlList<Ordnance>::Node& GetCollisionLink() { return collisionLink_; }

private:
    KtlList<Ordnance>::Node collisionLink_;
};
