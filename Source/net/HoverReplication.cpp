// The hover's replication layouts (EntityHover.h): matrix, boost flag,
// velocity and spin, energy, the four angles (written 1, 2, 4, 3), the axes,
// the jump charge when the class can jump, vitals, seats, the driver's block
// and the turrets; the tick history drops the flag, energy, vitals and seats.
#include "Source/vehicles/EntityHover.h"

#include <algorithm>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/SeatReplication.h"
#include "Source/net/VehicleNetFields.h"
#include "Source/vehicles/EntityHoverClass.h"
#include "Source/vehicles/MountedTurret.h"

namespace {

// Writer and reader share this width; a change on one side alone would shift every field after the
// charge.
constexpr int kChargeBits = 11;

// The class's charge setting (the jump's push) and the charge's range (the longest jump).
bool HasCharge(const EntityHoverClass* c) { return c != nullptr && c->jumpAcceleration > 0.0f; }
// The larger of the two times is taken, so the range covers the longest jump even for a class
// whose minimum exceeds its maximum: 0.5 and 0.2 give 0.5.
float ChargeMax(const EntityHoverClass* c) { return c != nullptr ? std::max(c->jumpMinTime, c->jumpMaxTime) : 0.0f; }

// Writer and reader both loop up to this count, and the layouts here send no count of their own.
// Both machines must arrive at the same number, or what follows is read from the wrong bits.
int Turrets(const EntityHover& h) {
    const EntityHoverClass* c = h.GetHoverClass();
    return TurretsInClass(h.GetTurretCount(), c != nullptr ? c->turretClasses : nullptr, HoverClassValues::kMaxTurrets);
}

}  // namespace

// ReadNetUpdate takes the fields in exactly this order, so a field added or moved here has to
// change there too.
void EntityHover::WriteNetUpdate(BitStream& s, NetObjState*) {
    const int p = BeginVehicleWrite(s, *this);
    WriteNetMatrix(s, GetMatrix());
    s.WriteBool(boosting_ != 0);
    WriteMotion(s, true);
    WriteVitals(s, *this);
    WriteSeatOccupants(s, this);
    WritePilotControls(s, *this, p, throttleSmooth_, zoomed_, PilotTail::kTargetThenPrivate);
    for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->WriteNetUpdate(s);
    EndVehicleLayout();
}

void EntityHover::ReadNetUpdate(BitStream& s, NetObjState*) {
    BeginVehicleRead(s, *this);
    Matrix4 m;
    ReadNetMatrix(s, &m);
    ApplyReadMatrix(*this, m);
    boosting_ = s.ReadBool() ? 1 : 0;
    ReadMotion(s, true);
    ReadVitals(s, *this, true);
    ReadSeatOccupants(s, this);
    ReadPilotControls(s, *this, VehicleNetPilotSlot(*this), &throttleSmooth_, &zoomed_, PilotTail::kTargetThenPrivate);
    for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->ReadNetUpdate(s);
    EndVehicleLayout();
}

// Serves both layouts: the full update passes true, the tick history false, and only the energy
// depends on it.
void EntityHover::WriteMotion(BitStream& s, bool withEnergy) const {
    WriteNetVector(s, velocity_, kVehicleMotionMax, kNetAutoWidth);
    WriteNetVector(s, Vector3(pitchRate_, yawRate_, rollRate_), kVehicleMotionMax, kNetAutoWidth);
    if (withEnergy) WriteVehicleEnergy(s, energy_);
    // The fourth angle goes before the third.
    WriteNetAngle(s, tiltPitch_);
    WriteNetAngle(s, tiltRoll_);
    WriteNetAngle(s, aimPitch_);
    WriteNetAngle(s, aimYaw_);
    WriteControlAxes(s, *this);
    // No bit tells whether the charge follows. Each side decides from its own class, so the two
    // must agree on jumpAcceleration and on both jump times, which set the range the value is
    // coded over.
    if (HasCharge(class_)) {
        WriteNetFloat(s, jumpTimer_, 0.0f, ChargeMax(class_), kChargeBits);
        s.WriteBool((flags_ & kFlagJumping) != 0);
    }
}

void EntityHover::ReadMotion(BitStream& s, bool withEnergy) {
    ReadNetVector(s, &velocity_, kVehicleMotionMax, kNetAutoWidth);
    // The three rates travel as one vector: x is pitch, y is yaw, z is roll.
    Vector3 spin;
    ReadNetVector(s, &spin, kVehicleMotionMax, kNetAutoWidth);
    pitchRate_ = spin.x;
    yawRate_ = spin.y;
    rollRate_ = spin.z;
    if (withEnergy) ReadVehicleEnergy(s, energy_);
    tiltPitch_ = ReadNetAngle(s);
    tiltRoll_ = ReadNetAngle(s);
    aimPitch_ = ReadNetAngle(s);
    aimYaw_ = ReadNetAngle(s);
    ReadControlAxes(s, *this);
    if (HasCharge(class_)) {
        jumpTimer_ = ReadNetFloat(s, 0.0f, ChargeMax(class_), kChargeBits);
        // Only the jumping bit is replaced; the other flags keep their values.
        flags_ = s.ReadBool() ? (flags_ | kFlagJumping) : (flags_ & ~kFlagJumping);
    }
}

void EntityHover::WriteNetTransform(BitStream& s) const {
    WriteNetMatrix(s, GetMatrix());
    WriteMotion(s, false);
    // The full update carries throttle and zoom through the pilot controls. The history has no
    // such block, so both are sent directly here.
    WriteUnitFloat7(s, throttleSmooth_);
    s.WriteBool(zoomed_);
    for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->WriteNetTransform(s);
}

void EntityHover::ReadNetTransform(BitStream& s) {
    Matrix4 m;
    ReadNetMatrix(s, &m);
    ApplyReadMatrix(*this, m);
    ReadMotion(s, false);
    throttleSmooth_ = ReadUnitFloat7(s);
    zoomed_ = s.ReadBool();
    for (int i = 0, n = Turrets(*this); i < n; ++i) turrets_[i]->ReadNetTransform(s);
}

void EntityHover::AddNetDependents(NetDependentFn add, int32_t position, void* user) {
    AddSeatNetDependents(add, this, position, user);
}
