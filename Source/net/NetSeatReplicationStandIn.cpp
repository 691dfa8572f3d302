// Stand-in for the mounted turrets' replication and the host-link test until their owner lands: a turret's update and
// tick-history state travel as nothing (both sides build the same turrets from the class, so the owner's layout stays
// aligned), and no update goes to a peer host endpoint (host links are not built).
#include "Source/net/NetSeatReplication.h"
#include "Source/vehicles/MountedTurret.h"

void MountedTurret::WriteNetUpdate(BitStream&) {}
void MountedTurret::ReadNetUpdate(BitStream&) {}
void MountedTurret::WriteNetTransform(BitStream&) const {}
void MountedTurret::ReadNetTransform(BitStream&) {}

bool IsHostLinkUpdate() { return false; }
