// The armed building's replication layout (EntityBuildingArmed.h), also the
// armed command building's: state, health, alive bit and class-team nibble;
// for a built or destroyed building the seats, each turret's state and, when
// the class has a shield, the shield part.
#include "Source/posts/EntityBuildingArmed.h"

#include "Source/net/BitStream.h"
#include "Source/net/BuildingNetFieldsLocal.h"
#include "Source/net/SeatReplication.h"
#include "Source/vehicles/MountedTurret.h"

void EntityBuildingArmed::WriteNetUpdate(BitStream& stream, NetObjState*) {
    const int32_t state = GetState();
    stream.WriteBits(static_cast<uint32_t>(state) & 3u, kBuildingStateBits);
    WriteBuildingValue(stream, GetHealth(), GetMaxHealth());
    WriteBuildingFlag(stream, *this, kBuildingAliveBit);
    WriteClassTeamNibble(stream, *this);
    if (state == kUnbuilt) return;
    WriteSeatOccupants(stream, this);
    for (int32_t i = 0; i < turrets_.Count(); ++i)
        if (MountedTurret* t = turrets_.Get(i)) t->WriteNetUpdate(stream);
    if (GetMaxShield() > 0.0f) WriteBuildingShield(stream, *this);
}

void EntityBuildingArmed::ReadNetUpdate(BitStream& stream, NetObjState*) {
    const auto state = static_cast<int32_t>(stream.ReadBits(kBuildingStateBits));
    SetHealth(ReadBuildingValue(stream, GetMaxHealth()), false);
    ReadBuildingFlag(stream, *this, kBuildingAliveBit);
    ReadClassTeamNibble(stream, *this);
    if (state == kUnbuilt) {
        if (GetState() != kUnbuilt) OnDestroyed();
        return;
    }
    ReadSeatOccupants(stream, this);
    for (int32_t i = 0; i < turrets_.Count(); ++i)
        if (MountedTurret* t = turrets_.Get(i)) t->ReadNetUpdate(stream);
    ApplyBuildingState(*this, state);
    if (GetMaxShield() > 0.0f) ReadBuildingShield(stream, *this);
}

void EntityBuildingArmed::AddNetDependents(NetDependentFn add, int32_t position, void* user) {
    AddSeatNetDependents(add, this, position, user);
}
