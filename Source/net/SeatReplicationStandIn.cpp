// Stand-in for the seat and mounted-turret replication until it is built: nothing is written or read (both sides
// agree), so a replica's seats and turrets keep their own state, and a seated object adds no dependents.
#include "Source/net/NetSeatReplication.h"
#include "Source/vehicles/MountedTurret.h"

void WriteSeatOccupants(BitStream&, GameObject*) {}
void ReadSeatOccupants(BitStream&, GameObject*) {}
void AddSeatNetDependents(GameObject::NetDependentFn, GameObject*, int32_t, void*) {}

void MountedTurret::WriteNetUpdate(BitStream&) {}
void MountedTurret::ReadNetUpdate(BitStream&) {}
