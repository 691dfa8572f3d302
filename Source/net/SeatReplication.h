// What every seated class's replication shares: who sits in which seat of the
// object's seat list (seats of control kinds 0 and 1 take no part; a kind-4
// seat holding itself counts as empty), the dependents its seats add to a
// player's update, and the way a reader puts a received world matrix on an
// object (out of the scene, the matrix set, back in: filed in the tree once,
// its visibility following). A client logs each change of a named object's seat
// ("replica: character C in tower1 seat I", "replica: tower1 seat I empty"; I
// counts every seat of the list, as the host's "character C boards" line).
//
//   WriteSeatOccupants(stream, vehicle);          // host, in the vehicle's update
//   ReadSeatOccupants(stream, vehicle);           // client: seats taken and left as the host's
//   AddSeatNetDependents(add, vehicle, position, user);
//   ApplyNetMatrix(vehicle, received);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"

class BitStream;

void WriteSeatOccupants(BitStream& stream, GameObject* object);
void ReadSeatOccupants(BitStream& stream, GameObject* object);
void AddSeatNetDependents(GameObject::NetDependentFn add, GameObject* object, int32_t position, void* user);
void ApplyNetMatrix(GameObject* object, const Matrix4& matrix);
