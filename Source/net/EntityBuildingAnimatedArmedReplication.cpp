// The armed animated building's replication layout
// (EntityBuildingAnimatedArmed.h), also the armed animated command
// building's: health, alive bit, class-team nibble, the shield and its bit
// when the class has a shield, then for each turret the character operating
// it and the turret's state. No building state travels in this layout.
#include "Source/posts/EntityBuildingAnimatedArmed.h"

#include "Source/net/BitStream.h"
#include "Source/net/BuildingNetFieldsLocal.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/SeatReplication.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/vehicles/MountedTurret.h"

namespace {

// Nobody for a self-controlled turret or one without a rider.
Character* OperatorOf(const MountedTurret& t) {
    if (t.IsSelfControlledKind()) return nullptr;
    const Controllable* rider = t.GetOccupant();
    return rider != nullptr && rider != &t ? rider->GetCharacter() : nullptr;
}

void ClearLinks(Character* c, Controllable* seat) {
    if (c == nullptr) return;
    if (c->GetRemoteControlled() == seat) c->SetRemoteControlled(nullptr);
    if (c->GetVehicle() == seat) c->SetVehicle(nullptr);
}

void Seat(MountedTurret& t, Character* c) {
    Controllable* rider = t.GetOccupant();
    if (rider == &t) rider = nullptr;
    if (c != nullptr ? rider != nullptr && rider == c->GetUnit() : rider == nullptr) return;   // no change
    if (rider != nullptr) {
        ClearLinks(rider->GetCharacter(), &t);
        t.OnSeatChange(nullptr);
    }
    if (c == nullptr || c->GetUnit() == nullptr) return;
    t.OnSeatChange(c->GetUnit());
    if (t.GetControlKind() == Controllable::kControlRemote) c->SetRemoteControlled(&t);
    else if (t.GetControlKind() == Controllable::kControlSeat) c->SetVehicle(&t);
}

}  // namespace

void EntityBuildingAnimatedArmed::WriteNetUpdate(BitStream& stream, NetObjState*) {
    WriteBuildingValue(stream, GetHealth(), GetMaxHealth());
    WriteBuildingFlag(stream, *this, kBuildingAliveBit);
    WriteClassTeamNibble(stream, *this);
    if (GetMaxShield() > 0.0f) {
        WriteBuildingValue(stream, GetShield(), GetMaxShield());
        WriteBuildingFlag(stream, *this, kBuildingShieldBit);
    }
    for (int32_t i = 0; i < turrets_.Count(); ++i) {
        MountedTurret* t = turrets_.Get(i);
        if (t == nullptr) continue;
        WriteCharacterRef(stream, OperatorOf(*t));
        t->WriteNetUpdate(stream);
    }
}

void EntityBuildingAnimatedArmed::ReadNetUpdate(BitStream& stream, NetObjState*) {
    SetHealth(ReadBuildingValue(stream, GetMaxHealth()), false);
    ReadBuildingFlag(stream, *this, kBuildingAliveBit);
    ReadClassTeamNibble(stream, *this);
    if (GetMaxShield() > 0.0f) {
        SetShield(ReadBuildingValue(stream, GetMaxShield()));
        ReadBuildingFlag(stream, *this, kBuildingShieldBit);
    }
    for (int32_t i = 0; i < turrets_.Count(); ++i) {
        MountedTurret* t = turrets_.Get(i);
        if (t == nullptr) continue;
        Seat(*t, ReadCharacterRef(stream));
        t->ReadNetUpdate(stream);
    }
}

void EntityBuildingAnimatedArmed::AddNetDependents(NetDependentFn add, int32_t position, void* user) {
    AddSeatNetDependents(add, this, position, user);
}
