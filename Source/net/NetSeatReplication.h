// What every seated object's replication shares: who sits in which seat of
// its seat list (seats of kinds 0 and 1 are not replicated), the dependents
// its seats add to a player's update, the matrix a reader gives the object,
// and whether the update in hand goes to a peer host endpoint.
//
//   WriteSeatOccupants(s, vehicle);        // host, inside the vehicle's update
//   ReadSeatOccupants(s, vehicle);         // client: seats follow the host's
//   AddSeatNetDependents(add, vehicle, position, user);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"
#include "platform/d3d9/D3DXMath.h"

class BitStream;

void WriteSeatOccupants(BitStream& s, GameObject& object);
void ReadSeatOccupants(BitStream& s, GameObject& object);
void AddSeatNetDependents(GameObject::NetDependentFn add, GameObject& object, int32_t position, void* user);
// The collision matrix set and the scene object re-filed at its new place.
void ApplyNetMatrix(GameObject& object, const Matrix4& m);
// The update being written or read goes to or comes from a peer host endpoint.
bool IsHostLinkUpdate();
