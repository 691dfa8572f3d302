// Stand-in for the passenger slot until vehicles are built: a seat listed with its vehicle that answers the
// vehicle's matrix; it places no rider and runs no weapons.
#include "Source/vehicles/PassengerSlot.h"

#include "Source/objects/GameObject.h"

PassengerSlot::PassengerSlot(GameObject* vehicle, const ControllableClass* cls) : Controllable(cls, -1), class_(cls) {
    vehicle_.Set(vehicle);
    if (vehicle != nullptr) vehicle->GetSeatList().InsertTail(&GetSeatLink(), static_cast<Controllable*>(this));
}

PassengerSlot::~PassengerSlot() {
    if (GameObject* v = vehicle_.Get(); v != nullptr && GetSeatLink().IsListed()) v->GetSeatList().Remove(&GetSeatLink());
}

const Matrix4& PassengerSlot::GetMatrix() const {
    static const Matrix4 s_identity = Matrix4::Identity();
    const GameObject* v = vehicle_.Get();
    return v != nullptr ? v->GetMatrix() : s_identity;
}
