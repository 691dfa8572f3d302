// PassengerSlot: a passenger seat of a vehicle, a Controllable of its own in
// the vehicle's seat list (kind 2). Riders switching seats from one skip the
// other passenger slots.
//
//   PassengerSlot slot(vehicle, passengerClass);   // listed in the vehicle's seats
//   if (seat->IsPassengerSlot()) ...
//
// Main thread only.
#pragma once

#include "Source/objects/Controllable.h"
#include "base/KtlHandleRef.h"

class ControllableClass;
class GameObject;

class PassengerSlot : public Controllable {
public:
    // Listed at the tail of the vehicle's seat list; unlisted when it goes.
    PassengerSlot(GameObject* vehicle, const ControllableClass* cls);
    ~PassengerSlot() override;

    bool IsPassengerSlot() const override { return true; }
    // The vehicle's matrix (identity once it is gone).
    const Matrix4& GetMatrix() const override;
    GameObject* GetEntity() override { return vehicle_.Get(); }
    const GameObject* GetEntity() const override { return vehicle_.Get(); }
    ControllableClass* GetControllableClass() override { return const_cast<ControllableClass*>(class_); }
    const ControllableClass* GetControllableClass() const override { return class_; }
    void UpdateAI(float) override {}

private:
    mutable KtlHandleRef<GameObject> vehicle_;   // Get clears a stale handle
    const ControllableClass* class_;
};
