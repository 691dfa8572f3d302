// The trap's replication layout (EntityTrap.h): the building's update, then the trap flag.
#include "Source/posts/EntityTrap.h"

#include "Source/net/BitStream.h"

void EntityTrap::WriteNetUpdate(BitStream& stream, NetObjState* baseline) {
    EntityBuilding::WriteNetUpdate(stream, baseline);
    stream.WriteBool(triggered_ != 0);
}

void EntityTrap::ReadNetUpdate(BitStream& stream, NetObjState* baseline) {
    EntityBuilding::ReadNetUpdate(stream, baseline);
    triggered_ = stream.ReadBool() ? 1 : 0;
}
