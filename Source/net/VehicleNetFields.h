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
// The fields every update carries are coded inline in the layouts; their
// rare forms (raw floats, the exact level's axes, a shield) out of line.
//
// Main thread only (the codecs' precision is process-wide).
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldBatch.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetHostEndpoints.h"
#include "Source/net/SeatReplication.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/Damageable.h"
#include "Source/objects/GameObject.h"
#include "base/QuantizedFloat.h"
#include "platform/d3d9/D3DXMath.h"

class EnergyBar;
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

namespace vehicle_net {
constexpr int kTeamBits = 2;
constexpr int kVitalBits = 11;
constexpr int kAxes = 4;
constexpr int kAxisBits = 7;
// Strafe, forward, yaw and pitch, as UnitFloat7.
constexpr NetFieldBatch::Field kAxis = NetFieldBatch::Levelled(-1.0f, 1.0f, kAxisBits);
constexpr NetFieldBatch::Group kAxisGroup(kAxis, kAxis, kAxis, kAxis);

inline float PositiveOrZero(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }
// UnitFloat7 is 32 raw bits at the exact precision or while the streams carry raw floats.
inline bool AxesTravelRaw() { return net_codecs::precision == kNetPrecisionExact || BitStream::GetRawFloats(); }

inline __m128 AxesOf(const Controllable& seat) {
    return _mm_setr_ps(seat.GetStrafeAxis(), seat.GetForwardAxis(), seat.GetYawInput(), seat.GetPitchInput());
}
inline void SetAxes(Controllable& seat, __m128 axes) {
    alignas(16) float v[kAxes];
    _mm_store_ps(v, axes);
    seat.SetMoveAxes(v[0], v[1]);
    seat.SetLookInput(v[2], v[3]);
}
// The four 7-bit codes in one field, as four WriteUnitFloat7 in a row (quantised): the codes packed to
// 16-bit lanes and paired by a multiply-add, c0 | c1 << 7 low, c2 | c3 << 7 high.
inline uint32_t AxesField(__m128 axes) {
    const __m128i codes = NetFieldBatch::QuantisedCodes(axes, kAxisGroup);
    const __m128i pairs = _mm_madd_epi16(_mm_packs_epi32(codes, codes), _mm_set1_epi32(1 << 23 | 1));
    const uint64_t both = static_cast<uint64_t>(_mm_cvtsi128_si64(pairs));
    return static_cast<uint32_t>(both & 0x3FFFu) | static_cast<uint32_t>(both >> 32) << (2 * kAxisBits);
}
inline __m128 AxesOfField(uint32_t b) {
    const __m128i codes = _mm_setr_epi32(static_cast<int>(b & 0x7Fu), static_cast<int>(b >> 7 & 0x7Fu),
                                         static_cast<int>(b >> 14 & 0x7Fu), static_cast<int>(b >> 21 & 0x7Fu));
    return NetFieldBatch::QuantisedValues(codes, kAxisGroup);
}

inline bool IsAliveFlag(const GameObject& object) { return (object.GetDamageFlags() & Damageable::kFlagAlive) != 0; }
// The health's code and the alive bit in one field, as WriteNetFloat and WriteBool write them (raw floats off).
inline uint32_t VitalsField(const GameObject& object) {
    const float health = object.GetHealth();
    const uint32_t code = QuantizeFloatCode(std::isfinite(health) ? health : 0.0f, 0.0f,
                                            PositiveOrZero(object.GetMaxHealth()), kVitalBits);
    return code | (IsAliveFlag(object) ? 1u : 0u) << kVitalBits;
}
// A health read (SetHealth with `notify`) and the alive bit.
inline void SetVitals(GameObject& object, float health, bool alive, bool notify) {
    object.SetHealth(health, notify);
    const uint32_t flags = object.GetDamageFlags();
    object.SetDamageFlags(alive ? (flags | Damageable::kFlagAlive) : (flags & ~Damageable::kFlagAlive));
}
inline float HealthOfCode(const GameObject& object, uint32_t code) {
    const float v = DequantizeFloatCode(code, 0.0f, PositiveOrZero(object.GetMaxHealth()), kVitalBits);
    return std::isfinite(v) ? v : 0.0f;
}
inline bool HasShield(const GameObject& object) { return PositiveOrZero(object.GetMaxShield()) > 0.0f; }

// The forms off the usual path: every float raw, the axes at the exact level, the shield.
void WriteRawHealth(BitStream& s, const GameObject& object);
void ReadRawHealth(BitStream& s, GameObject& object, bool notify);
void WriteShield(BitStream& s, const GameObject& object);
void ReadShield(BitStream& s, GameObject& object);
void WriteRawAxes(BitStream& s, __m128 axes);
__m128 ReadRawAxes(BitStream& s);
}  // namespace vehicle_net

// Team and disguise team, 2 bits each. Teams above 3 travel in the creation
// record: while the object's team is above 3 the 2-bit team read is ignored.
// Teams above this one do not fit the 2-bit fields: they travel in the creation record, sent again on a
// change to or from one of them.
constexpr int kNetHighestSmallTeam = 3;
inline void WriteSmallTeams(BitStream& s, const GameObject& object) {
    // Team, then disguise team: one field.
    const uint32_t team = static_cast<uint32_t>(object.GetTeam()) & 3u;
    s.WriteBits(team | (static_cast<uint32_t>(object.GetDisguiseTeam()) & 3u) << vehicle_net::kTeamBits,
                2 * vehicle_net::kTeamBits);
}
inline void ReadSmallTeams(BitStream& s, GameObject& object) {
    const uint32_t both = s.ReadBits(2 * vehicle_net::kTeamBits);
    const int team = static_cast<int>(both & 3u);
    const int disguise = static_cast<int>(both >> vehicle_net::kTeamBits);
    if (object.GetTeam() <= kNetHighestSmallTeam && object.GetTeam() != team) [[unlikely]] object.SetTeam(team);
    if (object.GetDisguiseTeam() <= kNetHighestSmallTeam) object.SetDisguiseTeam(disguise);
}

// Health (11 bits over [0, maximum]) and the alive bit; with a maximum shield
// above 0 the shield (11 bits) and the shield-active bit. `notify`: health
// through SetHealth with change notification, else stored directly.
inline void WriteVitals(BitStream& s, const GameObject& object) {
    if (BitStream::GetRawFloats()) [[unlikely]] vehicle_net::WriteRawHealth(s, object);
    else s.WriteBits(vehicle_net::VitalsField(object), vehicle_net::kVitalBits + 1);
    if (vehicle_net::HasShield(object)) [[unlikely]] vehicle_net::WriteShield(s, object);
}
inline void ReadVitals(BitStream& s, GameObject& object, bool notify) {
    if (BitStream::GetRawFloats()) [[unlikely]] {
        vehicle_net::ReadRawHealth(s, object, notify);
    } else {
        const uint32_t bits = s.ReadBits(vehicle_net::kVitalBits + 1);
        vehicle_net::SetVitals(object, vehicle_net::HealthOfCode(object, bits & ((1u << vehicle_net::kVitalBits) - 1u)),
                               (bits >> vehicle_net::kVitalBits) != 0, notify);
    }
    if (vehicle_net::HasShield(object)) [[unlikely]] vehicle_net::ReadShield(s, object);
}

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
inline void WriteControlAxes(BitStream& s, const Controllable& seat) {
    const __m128 axes = vehicle_net::AxesOf(seat);
    if (vehicle_net::AxesTravelRaw()) [[unlikely]] vehicle_net::WriteRawAxes(s, axes);
    else s.WriteBits(vehicle_net::AxesField(axes), vehicle_net::kAxes * vehicle_net::kAxisBits);
}
inline void ReadControlAxes(BitStream& s, Controllable& seat) {
    if (vehicle_net::AxesTravelRaw()) [[unlikely]] vehicle_net::SetAxes(seat, vehicle_net::ReadRawAxes(s));
    else vehicle_net::SetAxes(seat, vehicle_net::AxesOfField(s.ReadBits(vehicle_net::kAxes * vehicle_net::kAxisBits)));
}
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
