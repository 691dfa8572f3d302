/*
 * Applies network smoothing to a vehicle, then records its current matrix and values in its
 * interpolation slot.
 */
#include "Source/vehicles/VehicleNetDisplay.h"

#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/InterpolationSlots.h"

void StoreVehicleNetDisplay(GameObject* vehicle, float timeStep, const float* values, int count) {
    if (vehicle == nullptr || !IsNetworkGame()) return;
    // The sphere keeps its offset from the vehicle: with position x 10, centre x 12 and drawn x
    // 11, the centre moves to x 13.
    if (NetSmoothObject(vehicle, timeStep))
        vehicle->RedSceneObject::SetCenter(vehicle->GetDisplayMatrix().Row(3) +
                                           (vehicle->GetBoundCenter() - vehicle->GetPosition()));
    if (GetNetFrameLock() || !IsPresentingWorld()) return;
    const int slot = NetCheckObjectIndex(vehicle->GetInterpolationSlot(), vehicle);
    const Matrix4 m = vehicle->GetCurrentMatrix();
    StoreInterpolatedMatrix(slot, &m);
    // A null array stores the matrix alone.
    for (int i = 0; i < count && i < kInterpolatedValueCount && values != nullptr; ++i)
        StoreInterpolatedValue(values[i], slot, i);
}
