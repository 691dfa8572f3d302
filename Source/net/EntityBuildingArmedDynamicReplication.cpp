// The dynamic armed building's replication layout (EntityBuildingArmedDynamic.h): its matrix, then the armed layout.
#include "Source/posts/EntityBuildingArmedDynamic.h"

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "base/VectorMath.h"

void EntityBuildingArmedDynamic::WriteNetUpdate(BitStream& stream, NetObjState* baseline) {
    WriteNetMatrix(stream, GetMatrix());
    EntityBuildingArmed::WriteNetUpdate(stream, baseline);
}

void EntityBuildingArmedDynamic::ReadNetUpdate(BitStream& stream, NetObjState* baseline) {
    Matrix4 m;
    ReadNetMatrix(stream, &m);
    if (IsFinite(m.Row(0)) && IsFinite(m.Row(1)) && IsFinite(m.Row(2)) && IsFinite(m.Row(3))) {
        SetMatrix(m);
        // The scene places it again at the new position.
        if (IsInScene()) {
            RemoveFromScene();
            AddToScene();
        }
    }
    EntityBuildingArmed::ReadNetUpdate(stream, baseline);
}
