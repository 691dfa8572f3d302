// The pieces the vehicles' and robot units' replication layouts share: the
// precision a vehicle's entry opens with, the small team fields, health and
// shield, the energy bar, the pilot seat's axes, private block and target, and
// the matrix a reader puts on the object. P is the pilot seat's player slot
// (-1 when no player drives); every condition a writer tests on P the reader
// tests on its own seat after reading the occupants.
//
//   const int p = BeginVehicleWrite(s, *vehicle);     // precision chosen, written
//   WriteNetMatrix(s, vehicle->GetMatrix()); ... EndVehicleLayout();
//   const int p = BeginVehicleRead(s, *vehicle); ... EndVehicleLayout();
//
// Main thread only (the codecs' precision is process-wide).
#pragma once

#include <cstdint>

#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetHostEndpoints.h"
#include "Source/objects/Controllable.h"
#include "platform/d3d9/D3DXMath.h"

class BitStream;
class EnergyBar;
class GameObject;
class MountedTurretClass;

// Velocities and spins of the walking and hovering kinds: up to 5120, the width derived.
constexpr float kVehicleMotionMax = 5120.0f;
constexpr int kNetAutoWidth = -1;

// The pilot seat's player slot, -1 when none.
inline int VehicleNetPilotSlot(const Controllable& seat) {
    return seat.GetPlayerIndex() >= 0 ? seat.GetPlayerIndex() : -1;
}
// The destination player sees through P's eyes: P is the destination, its partner or whom it spectates.
bool IsViewedByDestination(int pilotSlot);
// The destination controls P: P is the destination player or its partner slot.
bool DestinationControlsSlot(int pilotSlot);
// The writer sends the pilot's private block (host link or the destination controls P).
bool WritesPrivateSeatBlock(int pilotSlot);
// The reader takes it (host link or P is a local player of this machine).
bool ReadsPrivateSeatBlock(int pilotSlot);

// Precision 1 when P is viewed by the destination, else 0, written unless a host link; returns P.
inline int BeginVehicleWrite(BitStream& s, const Controllable& seat) {
    const int p = VehicleNetPilotSlot(seat);
    if (!IsHostLinkUpdate()) {
        // As SetNetPrecision: exact while the destination sees through the pilot's eyes (never for an empty seat).
        net_codecs::precision = p >= 0 && IsViewedByDestination(p) ? kNetPrecisionExact : 0;
        WriteNetPrecision(s);
    }
    return p;
}
// Reads the precision unless a host link; returns the reader's P.
inline int BeginVehicleRead(BitStream& s, const Controllable& seat) {
    if (!IsHostLinkUpdate()) ReadNetPrecision(s);
    return VehicleNetPilotSlot(seat);
}
// Back to precision 0, as SetNetPrecision(0).
inline void EndVehicleLayout() { net_codecs::precision = 0; }

// Team and disguise team, 2 bits each. Teams above 3 travel in the creation
// record: while the object's team is above 3 the 2-bit team read is ignored.
// Teams above this one do not fit the 2-bit fields: they travel in the creation record, sent again on a
// change to or from one of them.
constexpr int kNetHighestSmallTeam = 3;
void WriteSmallTeams(BitStream& s, const GameObject& object);
void ReadSmallTeams(BitStream& s, GameObject& object);

// Health (11 bits over [0, maximum]) and the alive bit; with a maximum shield
// above 0 the shield (11 bits) and the shield-active bit. `notify`: health
// through SetHealth with change notification, else stored directly.
void WriteVitals(BitStream& s, const GameObject& object);
void ReadVitals(BitStream& s, GameObject& object, bool notify);

// The bar's codec; a missing bar travels as an empty one (13 bits) and is read into nothing.
constexpr int kNetEnergyValueBits = 12;   // WriteEnergyBar's value
inline void WriteVehicleEnergy(BitStream& s, const EnergyBar* bar) {
    if (bar != nullptr) {
        WriteEnergyBar(s, *bar);
        return;
    }
    s.WriteBool(false);
    s.WriteBits(0, kNetEnergyValueBits);
}
inline void ReadVehicleEnergy(BitStream& s, EnergyBar* bar) {
    if (bar != nullptr) {
        ReadEnergyBar(s, *bar);
        return;
    }
    s.ReadBool();
    s.ReadBits(kNetEnergyValueBits);
}

// Control axes 1 to 4 (strafe, forward, yaw, pitch), WriteUnitFloat7 each.
void WriteControlAxes(BitStream& s, const Controllable& seat);
void ReadControlAxes(BitStream& s, Controllable& seat);
// Button words (numbered 1 to 18) with WriteButtonWord.
void WriteSeatButtonWords(BitStream& s, const Controllable& seat, const int* words, int count);
void ReadSeatButtonWords(BitStream& s, Controllable& seat, const int* words, int count);
// Each of the two weapon channels that holds a weapon: WriteOptionalWeaponState.
// False on read when the stream names a state for a channel this side has no weapon on.
void WriteSeatWeapons(BitStream& s, Controllable& seat);
bool ReadSeatWeapons(BitStream& s, Controllable& seat);
// The seat character's state, when the seat has a character (always so while
// P >= 0: the seat's player slot is its character's).
void WriteSeatCharacterState(BitStream& s, const Controllable& seat);
void ReadSeatCharacterState(BitStream& s, Controllable& seat);
// Button words 6 and 13, the weapon channels, the character's state.
void WritePrivateSeatBlock(BitStream& s, Controllable& seat);
void ReadPrivateSeatBlock(BitStream& s, Controllable& seat);
// The target bit and reference, as for turrets; the reader sets the target (or none).
void WriteSeatTarget(BitStream& s, Controllable& seat);
void ReadSeatTarget(BitStream& s, Controllable& seat);

// A matrix read: applied (ApplyNetMatrix) only when every value is finite; true when applied.
bool ApplyReadMatrix(GameObject& object, const Matrix4& m);
// A vector or float read: finite or the fallback.
Vector3 FiniteOr(const Vector3& v, const Vector3& fallback);
float FiniteOr(float v, float fallback);

// The pilot's speed input (WriteUnitFloat7) and zoom bit, then the target and
// the private block in the layout's order (nothing while P < 0).
enum class PilotTail {
    kTargetThenPrivate,        // hovers and walkers
    kPrivateThenTarget,        // flyers
    kWeaponsAndCharacterOnly,  // the walking robot: no target, no button words
};
namespace vehicle_net {
// The pilot's part, P >= 0.
void WritePilotBlock(BitStream& s, Controllable& seat, int pilotSlot, float speedInput, bool zoomed, PilotTail tail);
void ReadPilotBlock(BitStream& s, Controllable& seat, int pilotSlot, float* speedInput, bool* zoomed, PilotTail tail);
}  // namespace vehicle_net
inline void WritePilotControls(BitStream& s, Controllable& seat, int pilotSlot, float speedInput, bool zoomed,
                               PilotTail tail) {
    if (pilotSlot >= 0) vehicle_net::WritePilotBlock(s, seat, pilotSlot, speedInput, zoomed, tail);
}
inline void ReadPilotControls(BitStream& s, Controllable& seat, int pilotSlot, float* speedInput, bool* zoomed,
                              PilotTail tail) {
    if (pilotSlot >= 0) vehicle_net::ReadPilotBlock(s, seat, pilotSlot, speedInput, zoomed, tail);
}

// The turrets both sides build from the class: the object's count held to the
// class's list (a class of `max` slots, the first empty slot ending it).
inline int TurretsInClass(int count, MountedTurretClass* const* classes, int max) {
    if (classes == nullptr) return count;
    int n = 0;
    while (n < count && n < max && classes[n] != nullptr) ++n;
    return n;
}
