// The walking robot unit's replication layouts (EntityAutomek.h): matrix,
// velocity, heading (its pitch), whether its task runs, teams, axes, vitals,
// seats, the pilot's speed input (the ground factor), zoom and private block
// (weapons and character only), energy, and its mode (the state) and value
// (the state's timer). A reader starts or stops the unit's threads as the
// active bit says.
#include "Source/vehicles/EntityAutomek.h"

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/SeatReplication.h"
#include "Source/net/VehicleNetFields.h"

namespace {

constexpr int kModeBits = 2;
constexpr int kValueBits = 8;
constexpr float kValueMax = 5.0f;

}  // namespace

void EntityAutomek::WriteNetUpdate(BitStream& s, NetObjState*) {
    const int p = BeginVehicleWrite(s, *this);
    WriteNetMatrix(s, GetMatrix());
    WriteNetVector(s, velocity_, kVehicleMotionMax, kNetAutoWidth);
    WriteNetAngle(s, pitch_);
    s.WriteBool(Controllable::IsRunning());
    WriteSmallTeams(s, *this);
    WriteControlAxes(s, *this);
    WriteVitals(s, *this);
    WriteSeatOccupants(s, this);
    WritePilotControls(s, *this, p, groundFactor_, zoomed_, PilotTail::kWeaponsAndCharacterOnly);
    WriteVehicleEnergy(s, energy_);
    s.WriteBits(static_cast<uint32_t>(state_) & 3u, kModeBits);
    WriteNetFloat(s, timer_, 0.0f, kValueMax, kValueBits);
    EndVehicleLayout();
}

void EntityAutomek::ReadNetUpdate(BitStream& s, NetObjState*) {
    BeginVehicleRead(s, *this);
    Matrix4 m;
    ReadNetMatrix(s, &m);
    ApplyReadMatrix(*this, m);
    ReadNetVector(s, &velocity_, kVehicleMotionMax, kNetAutoWidth);
    pitch_ = ReadNetAngle(s);
    const bool active = s.ReadBool();
    if (active != Controllable::IsRunning()) {
        if (active)
            StartThreads();
        else
            StopThreads();
    }
    ReadSmallTeams(s, *this);
    ReadControlAxes(s, *this);
    ReadVitals(s, *this, false);
    ReadSeatOccupants(s, this);
    ReadPilotControls(s, *this, VehicleNetPilotSlot(*this), &groundFactor_, &zoomed_, PilotTail::kWeaponsAndCharacterOnly);
    ReadVehicleEnergy(s, energy_);
    state_ = static_cast<int32_t>(s.ReadBits(kModeBits));
    timer_ = ReadNetFloat(s, 0.0f, kValueMax, kValueBits);
    EndVehicleLayout();
}

void EntityAutomek::WriteNetTransform(BitStream& s) const {
    WriteNetMatrix(s, GetMatrix());
    WriteNetVector(s, velocity_, kVehicleMotionMax, kNetAutoWidth);
    WriteNetAngle(s, pitch_);
    s.WriteBool(Controllable::IsRunning());
    WriteControlAxes(s, *this);
    WriteUnitFloat7(s, groundFactor_);
    s.WriteBool(zoomed_);
    s.WriteBits(static_cast<uint32_t>(state_) & 3u, kModeBits);
    WriteNetFloat(s, timer_, 0.0f, kValueMax, kValueBits);
}

void EntityAutomek::ReadNetTransform(BitStream& s) {
    Matrix4 m;
    ReadNetMatrix(s, &m);
    ApplyReadMatrix(*this, m);
    ReadNetVector(s, &velocity_, kVehicleMotionMax, kNetAutoWidth);
    pitch_ = ReadNetAngle(s);
    s.ReadBool();   // the tick history does not start or stop the unit
    ReadControlAxes(s, *this);
    groundFactor_ = ReadUnitFloat7(s);
    zoomed_ = s.ReadBool();
    state_ = static_cast<int32_t>(s.ReadBits(kModeBits));
    timer_ = ReadNetFloat(s, 0.0f, kValueMax, kValueBits);
}

void EntityAutomek::AddNetDependents(NetDependentFn add, int32_t position, void* user) {
    AddSeatNetDependents(add, this, position, user);
}
