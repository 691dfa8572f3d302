// The command building's replication layout (CommandBuildingClass.h):
// health only below the largest float (an indestructible post sends none),
// alive bit, class-team nibble, shield bit and the state; a client runs the
// transition the state implies.
#include <cfloat>

#include "Source/net/BitStream.h"
#include "Source/net/BuildingNetFieldsLocal.h"
#include "Source/net/NetReplicaLog.h"
#include "Source/posts/CommandBuildingClass.h"
#include "Source/posts/CommandPost.h"

void CommandBuilding::WriteNetUpdate(BitStream& stream, NetObjState*) {
    if (GetMaxHealth() < FLT_MAX) WriteBuildingValue(stream, GetHealth(), GetMaxHealth());
    WriteBuildingFlag(stream, *this, kBuildingAliveBit);
    WriteClassTeamNibble(stream, *this);
    WriteBuildingFlag(stream, *this, kBuildingShieldBit);
    stream.WriteBits(static_cast<uint32_t>(GetState()) & 3u, kBuildingStateBits);
}

void CommandBuilding::ReadNetUpdate(BitStream& stream, NetObjState*) {
    if (GetMaxHealth() < FLT_MAX) SetHealth(ReadBuildingValue(stream, GetMaxHealth()), false);
    ReadBuildingFlag(stream, *this, kBuildingAliveBit);
    ReadClassTeamNibble(stream, *this);
    ReadBuildingFlag(stream, *this, kBuildingShieldBit);
    const auto state = static_cast<int32_t>(stream.ReadBits(kBuildingStateBits));
    if (state == GetState()) return;
    if (state == kBuilt) {
        OnRestored();
        LogReplicaRebuilt(this);
    } else if (state == kDestroyed || state == kUnbuilt) {
        OnDestroyed();
        if (post_ != nullptr) post_->HandleHostKilled();
        if (state == kDestroyed) LogReplicaDestroyed(this);
    } else {
        OnDestroyed();
    }
}
