// The seat pieces every seated class's replication shares: who sits in
// which seat of an object's seat list (seats of control kinds 0 and 1 are
// skipped), and the dependents a seated object adds to a player's update.
// A mounted turret's own state is MountedTurret::WriteNetUpdate/ReadNetUpdate.
//
//   WriteSeatOccupants(stream, building);  ...  ReadSeatOccupants(stream, building);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObject.h"

class BitStream;

void WriteSeatOccupants(BitStream& stream, GameObject* object);
void ReadSeatOccupants(BitStream& stream, GameObject* object);
void AddSeatNetDependents(GameObject::NetDependentFn add, GameObject* object, int32_t position, void* user);
