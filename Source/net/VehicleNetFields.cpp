/*
 * Writes and reads the less common or bulkier pieces of a vehicle's update: raw vitals and axes,
 * shield, and the pilot's block of target, button words, weapons and character state. Each writer
 * has a reader that takes the same fields in the same order. Apart from the target's leading bit,
 * a piece left out leaves no marker here, so both sides must reach the same decision from their
 * own seat and object, or later fields are read from the wrong bits. The pilot block functions tie
 * the seat helpers together, and the slot predicates decide who gets the private part.
 */
#include "Source/net/VehicleNetFields.h"

#include <cmath>
#include <emmintrin.h>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldBatch.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/net/NetGameUpdate.h"
#include "Source/net/NetObjectCreation.h"
#include "Source/net/NetObjectUpdates.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/SeatReplication.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/GameObject.h"
#include "base/QuantizedFloat.h"
#include "base/VectorMath.h"

namespace {

constexpr uint32_t kNoViewSlot = 63;
// Button words 6 and 13 of the seat (numbered from 1).
constexpr int kPrivateWords[] = {6, 13};

}  // namespace

using vehicle_net::kVitalBits;
using vehicle_net::PositiveOrZero;

// The health with raw floats on: WriteNetFloat over [0, maximum] and the alive bit.
void vehicle_net::WriteRawHealth(BitStream& s, const GameObject& object) {
    // The maximum is not sent, so both sides must hold the same one for the value to decode alike.
    WriteNetFloat(s, object.GetHealth(), 0.0f, PositiveOrZero(object.GetMaxHealth()), kVitalBits);
    s.WriteBool(IsAliveFlag(object));
}
void vehicle_net::ReadRawHealth(BitStream& s, GameObject& object, bool notify) {
    // Health is read in its own statement because C++ does not fix the order in which arguments
    // are evaluated; the alive bit must come second.
    const float health = ReadNetFloat(s, 0.0f, PositiveOrZero(object.GetMaxHealth()), kVitalBits);
    SetVitals(object, health, s.ReadBool(), notify);
}
// The shield and its active bit, with a maximum shield above 0.
void vehicle_net::WriteShield(BitStream& s, const GameObject& object) {
    WriteNetFloat(s, object.GetShield(), 0.0f, object.GetMaxShield(), kVitalBits);
    s.WriteBool(object.IsShieldActive());
}
void vehicle_net::ReadShield(BitStream& s, GameObject& object) {
    // The range uses the maximum unguarded, so callers test HasShield first, as ReadVitals does.
    object.SetShield(ReadNetFloat(s, 0.0f, object.GetMaxShield(), kVitalBits));
    object.SetShieldActive(s.ReadBool());
}
// The axes' raw forms (the exact level's 32-bit levelled lanes, or every float raw).
void vehicle_net::WriteRawAxes(BitStream& s, __m128 axes) {
    NetFieldBatch::Writer w(s);
    w.Put(axes, kAxisGroup);
}
__m128 vehicle_net::ReadRawAxes(BitStream& s) {
    NetFieldBatch::Reader r(s);
    return r.Take(kAxisGroup);
}

// Testing pilotSlot first keeps an empty seat (-1) from matching a missing partner, which is
// negative too.
bool DestinationControlsSlot(int pilotSlot) {
    const int d = GetNetDestinationPlayer();
    return pilotSlot >= 0 && d >= 0 && (pilotSlot == d || pilotSlot == GetPartnerSlot(d, 0));
}

// Spectating counts through the partner as well: with destination 0, partner 1 and slot 1
// spectating 5, slot 5 is viewed. BeginVehicleWrite picks the exact precision from this.
bool IsViewedByDestination(int pilotSlot) {
    if (pilotSlot < 0) return false;
    const int d = GetNetDestinationPlayer();
    if (d < 0) return false;
    if (DestinationControlsSlot(pilotSlot) || GetSpectatedSlot(d) == pilotSlot) return true;
    const int partner = GetPartnerSlot(d, 0);
    return partner >= 0 && GetSpectatedSlot(partner) == pilotSlot;
}

bool WritesPrivateSeatBlock(int pilotSlot) { return IsHostLinkUpdate() || DestinationControlsSlot(pilotSlot); }

// Must agree with WritesPrivateSeatBlock on the sending side, since no bit says whether the block
// is present.
bool ReadsPrivateSeatBlock(int pilotSlot) {
    return IsHostLinkUpdate() || (pilotSlot >= 0 && GetLocalPlayerIndex(pilotSlot) >= 0);
}

void WriteSeatButtonWords(BitStream& s, const Controllable& seat, const int* words, int count) {
    // Words count from 1 and inputs from 0, so word 6 is input 5.
    for (int i = 0; i < count; ++i) WriteButtonWord(seat.GetInput(words[i] - 1), s);
}

void ReadSeatButtonWords(BitStream& s, Controllable& seat, const int* words, int count) {
    for (int i = 0; i < count; ++i) {
        // A seat without this word still has to consume its bits, so they go to a scratch value.
        uint32_t scratch = 0;
        uint32_t* word = seat.GetInputWord(words[i] - 1);
        ReadButtonWord(word != nullptr ? word : &scratch, s);
    }
}

void WriteSeatWeapons(BitStream& s, Controllable& seat) {
    for (int channel = 0; channel < 2; ++channel) {
        const int index = seat.GetWeaponIndex(channel);
        // An empty channel writes nothing, not even a bit.
        if (Weapon* w = index >= 0 ? seat.GetWeapon(index) : nullptr) WriteOptionalWeaponState(s, w);
    }
}

bool ReadSeatWeapons(BitStream& s, Controllable& seat) {
    bool followed = true;
    for (int channel = 0; channel < 2; ++channel) {
        const int index = seat.GetWeaponIndex(channel);
        // The read stands left of && so that it still runs after the first channel failed;
        // otherwise the second channel's bits would stay in the stream.
        if (Weapon* w = index >= 0 ? seat.GetWeapon(index) : nullptr) followed = ReadOptionalWeaponState(s, w) && followed;
    }
    return followed;
}

void WriteSeatCharacterState(BitStream& s, const Controllable& seat) {
    if (const Character* c = seat.GetCharacter()) c->WriteState(s);
}

void ReadSeatCharacterState(BitStream& s, Controllable& seat) {
    if (Character* c = seat.GetCharacter()) c->ReadState(s);
}

void WritePrivateSeatBlock(BitStream& s, Controllable& seat) {
    WriteSeatButtonWords(s, seat, kPrivateWords, 2);
    WriteSeatWeapons(s, seat);
    WriteSeatCharacterState(s, seat);
}

void ReadPrivateSeatBlock(BitStream& s, Controllable& seat) {
    ReadSeatButtonWords(s, seat, kPrivateWords, 2);
    ReadSeatWeapons(s, seat);
    ReadSeatCharacterState(s, seat);
}

void WriteSeatTarget(BitStream& s, Controllable& seat) {
    GameObject* t = seat.GetTarget();
    // A target that is neither level-placed nor in a client slot is sent as none, a single 0 bit.
    const bool sent = t != nullptr && (IsLevelPlacedKind(t->GetObjectKind()) ||
                                       GetClientObjectSlot(t) != static_cast<int>(kNoViewSlot));
    s.WriteBool(sent);
    if (sent) WriteNetObjectRef(s, t);
}

void ReadSeatTarget(BitStream& s, Controllable& seat) {
    // A 0 bit clears whatever target the seat had.
    seat.SetTarget(s.ReadBool() ? ReadNetObjectRef(s) : nullptr);
}

// One bad component replaces the whole vector, not just that component.
Vector3 FiniteOr(const Vector3& v, const Vector3& fallback) { return IsFinite(v) ? v : fallback; }
float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

void vehicle_net::WritePilotBlock(BitStream& s, Controllable& seat, int pilotSlot, float speedInput, bool zoomed,
                                  PilotTail tail) {
    WriteUnitFloat7(s, speedInput);
    s.WriteBool(zoomed);
    // The target lies outside the private test, so it is sent whoever the destination is.
    if (tail == PilotTail::kTargetThenPrivate) WriteSeatTarget(s, seat);
    if (WritesPrivateSeatBlock(pilotSlot)) {
        if (tail == PilotTail::kWeaponsAndCharacterOnly) {
            WriteSeatWeapons(s, seat);
            WriteSeatCharacterState(s, seat);
        } else {
            WritePrivateSeatBlock(s, seat);
        }
    }
    if (tail == PilotTail::kPrivateThenTarget) WriteSeatTarget(s, seat);
}

void vehicle_net::ReadPilotBlock(BitStream& s, Controllable& seat, int pilotSlot, float* speedInput, bool* zoomed,
                                 PilotTail tail) {
    *speedInput = ReadUnitFloat7(s);
    *zoomed = s.ReadBool();
    if (tail == PilotTail::kTargetThenPrivate) ReadSeatTarget(s, seat);
    // Tested on the reader's own slot, which is valid only once the occupants have been read.
    if (ReadsPrivateSeatBlock(pilotSlot)) {
        if (tail == PilotTail::kWeaponsAndCharacterOnly) {
            ReadSeatWeapons(s, seat);
            ReadSeatCharacterState(s, seat);
        } else {
            ReadPrivateSeatBlock(s, seat);
        }
    }
    if (tail == PilotTail::kPrivateThenTarget) ReadSeatTarget(s, seat);
}
