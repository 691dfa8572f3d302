// The network display of a vehicle (hover, flyer): in a networked game the
// drawn vehicle follows the network smoothing, its scene sphere with it, and
// a machine that presents the world stores the vehicle's interpolation
// record each update: its matrix, then up to three values.
//
//   const float values[2] = {throttle, turn};
//   StoreVehicleNetDisplay(this, dt, values, 2);
//
// Nothing outside a networked game. Main thread only.
#pragma once

class GameObject;

void StoreVehicleNetDisplay(GameObject* vehicle, float timeStep, const float* values, int count);
