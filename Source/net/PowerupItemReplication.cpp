// The power-up item's replication layout (PowerupItem.h): matrix, velocity, timer and at rest.
#include "Source/posts/PowerupItem.h"

#include "Source/net/BitStream.h"
#include "Source/net/ItemNetFieldsLocal.h"
#include "Source/net/NetFieldCodecs.h"

// ReadNetUpdate takes the fields in this same order; a field added here must be read at the same
// place there.
void PowerupItem::WriteNetUpdate(BitStream& stream, NetObjState*) {
    WriteNetMatrix(stream, GetMatrix());
    WriteItemVelocity(stream, velocity_);
    WriteItemTimer(stream, lifetime_, itemClass_);
    stream.WriteBool(atRest_ != 0);
}

void PowerupItem::ReadNetUpdate(BitStream& stream, NetObjState*) {
    Matrix4 m;
    // A failed matrix read leaves the item where it is, but the fields after it are still read and
    // applied.
    if (ReadItemMatrix(stream, &m)) ApplyItemMatrix(*this, m, true);
    velocity_ = ReadItemVelocity(stream);
    lifetime_ = ReadItemTimer(stream, itemClass_, true);
    atRest_ = stream.ReadBool() ? 1 : 0;
}
