// The dynamic armed building's replication layout (EntityBuildingArmedDynamic.h): its matrix, then the armed layout.
#include "Source/posts/EntityBuildingArmedDynamic.h"

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/SeatReplication.h"
#include "base/VectorMath.h"

void EntityBuildingArmedDynamic::WriteNetUpdate(BitStream& stream, NetObjState* baseline) {
    WriteNetMatrix(stream, GetMatrix());
    EntityBuildingArmed::WriteNetUpdate(stream, baseline);
}

void EntityBuildingArmedDynamic::ReadNetUpdate(BitStream& stream, NetObjState* baseline) {
    Matrix4 m;
    ReadNetMatrix(stream, &m);
    // On the collision object and filed again in the scene at the new position.
    ApplyReadMatrix(*this, m);
    EntityBuildingArmed::ReadNetUpdate(stream, baseline);
}
