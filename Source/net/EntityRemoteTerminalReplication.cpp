// The remote terminal's replication layout (EntityRemoteTerminal.h): its seat occupants only.
#include "Source/posts/EntityRemoteTerminal.h"

#include "Source/net/SeatReplication.h"

void EntityRemoteTerminal::WriteNetUpdate(BitStream& stream, NetObjState*) { WriteSeatOccupants(stream, this); }

void EntityRemoteTerminal::ReadNetUpdate(BitStream& stream, NetObjState*) { ReadSeatOccupants(stream, this); }

void EntityRemoteTerminal::AddNetDependents(NetDependentFn add, int32_t position, void* user) {
    AddSeatNetDependents(add, this, position, user);
}
