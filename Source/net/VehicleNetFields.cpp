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

constexpr int kVitalBits = 11;
constexpr int kTeamBits = 2;
constexpr uint32_t kNoViewSlot = 63;
// Button words 6 and 13 of the seat (numbered from 1).
constexpr int kPrivateWords[] = {6, 13};
// Strafe, forward, yaw and pitch, as UnitFloat7.
constexpr int kAxes = 4;
constexpr int kAxisBits = 7;

// UnitFloat7 is 32 raw bits at the exact precision or while the streams carry raw floats.
bool AxesTravelRaw() { return net_codecs::precision == kNetPrecisionExact || BitStream::GetRawFloats(); }
constexpr NetFieldBatch::Field kAxis = NetFieldBatch::Levelled(-1.0f, 1.0f, kAxisBits);
constexpr NetFieldBatch::Group kAxisGroup(kAxis, kAxis, kAxis, kAxis);

float PositiveOrZero(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

// The health with raw floats on: WriteNetFloat over [0, maximum] and the alive bit.
[[gnu::noinline]] void WriteRawHealth(BitStream& s, const GameObject& object, bool alive) {
    WriteNetFloat(s, object.GetHealth(), 0.0f, PositiveOrZero(object.GetMaxHealth()), kVitalBits);
    s.WriteBool(alive);
}
[[gnu::noinline]] float ReadRawHealth(BitStream& s, const GameObject& object, bool* alive) {
    const float health = ReadNetFloat(s, 0.0f, PositiveOrZero(object.GetMaxHealth()), kVitalBits);
    *alive = s.ReadBool();
    return health;
}
// The shield and its active bit, with a maximum shield above 0.
[[gnu::noinline]] void WriteShield(BitStream& s, const GameObject& object) {
    WriteNetFloat(s, object.GetShield(), 0.0f, object.GetMaxShield(), kVitalBits);
    s.WriteBool(object.IsShieldActive());
}
[[gnu::noinline]] void ReadShield(BitStream& s, GameObject& object) {
    object.SetShield(ReadNetFloat(s, 0.0f, object.GetMaxShield(), kVitalBits));
    object.SetShieldActive(s.ReadBool());
}

// The axes' raw forms (the exact level's 32-bit levelled lanes, or every float raw), out of the usual path.
[[gnu::noinline]] void WriteRawAxes(BitStream& s, __m128 axes) {
    NetFieldBatch::Writer w(s);
    w.Put(axes, kAxisGroup);
}
[[gnu::noinline]] __m128 ReadRawAxes(BitStream& s) {
    NetFieldBatch::Reader r(s);
    return r.Take(kAxisGroup);
}

}  // namespace

bool DestinationControlsSlot(int pilotSlot) {
    const int d = GetNetDestinationPlayer();
    return pilotSlot >= 0 && d >= 0 && (pilotSlot == d || pilotSlot == GetPartnerSlot(d, 0));
}

bool IsViewedByDestination(int pilotSlot) {
    if (pilotSlot < 0) return false;
    const int d = GetNetDestinationPlayer();
    if (d < 0) return false;
    if (DestinationControlsSlot(pilotSlot) || GetSpectatedSlot(d) == pilotSlot) return true;
    const int partner = GetPartnerSlot(d, 0);
    return partner >= 0 && GetSpectatedSlot(partner) == pilotSlot;
}

bool WritesPrivateSeatBlock(int pilotSlot) { return IsHostLinkUpdate() || DestinationControlsSlot(pilotSlot); }

bool ReadsPrivateSeatBlock(int pilotSlot) {
    return IsHostLinkUpdate() || (pilotSlot >= 0 && GetLocalPlayerIndex(pilotSlot) >= 0);
}

void WriteSmallTeams(BitStream& s, const GameObject& object) {
    // Team, then disguise team: one field.
    const uint32_t team = static_cast<uint32_t>(object.GetTeam()) & 3u;
    s.WriteBits(team | (static_cast<uint32_t>(object.GetDisguiseTeam()) & 3u) << kTeamBits, 2 * kTeamBits);
}

void ReadSmallTeams(BitStream& s, GameObject& object) {
    const uint32_t both = s.ReadBits(2 * kTeamBits);
    const int team = static_cast<int>(both & 3u);
    const int disguise = static_cast<int>(both >> kTeamBits);
    if (object.GetTeam() <= kNetHighestSmallTeam && object.GetTeam() != team) object.SetTeam(team);
    if (object.GetDisguiseTeam() <= kNetHighestSmallTeam) object.SetDisguiseTeam(disguise);
}

void WriteVitals(BitStream& s, const GameObject& object) {
    const bool alive = (object.GetDamageFlags() & Damageable::kFlagAlive) != 0;
    if (BitStream::GetRawFloats()) [[unlikely]] {
        WriteRawHealth(s, object, alive);
    } else {
        // The health's code and the alive bit in one field, as WriteNetFloat and WriteBool write them.
        const float health = object.GetHealth();
        const uint32_t code = QuantizeFloatCode(std::isfinite(health) ? health : 0.0f, 0.0f,
                                                PositiveOrZero(object.GetMaxHealth()), kVitalBits);
        s.WriteBits(code | (alive ? 1u : 0u) << kVitalBits, kVitalBits + 1);
    }
    if (PositiveOrZero(object.GetMaxShield()) > 0.0f) [[unlikely]] WriteShield(s, object);
}

void ReadVitals(BitStream& s, GameObject& object, bool notify) {
    float health = 0.0f;
    bool alive = false;
    if (BitStream::GetRawFloats()) [[unlikely]] {
        health = ReadRawHealth(s, object, &alive);
    } else {
        const uint32_t bits = s.ReadBits(kVitalBits + 1);
        const float v = DequantizeFloatCode(bits & ((1u << kVitalBits) - 1u), 0.0f, PositiveOrZero(object.GetMaxHealth()),
                                            kVitalBits);
        health = std::isfinite(v) ? v : 0.0f;
        alive = (bits >> kVitalBits) != 0;
    }
    object.SetHealth(health, notify);
    uint32_t flags = object.GetDamageFlags();
    flags = alive ? (flags | Damageable::kFlagAlive) : (flags & ~Damageable::kFlagAlive);
    object.SetDamageFlags(flags);
    if (PositiveOrZero(object.GetMaxShield()) > 0.0f) [[unlikely]] ReadShield(s, object);
}

void WriteControlAxes(BitStream& s, const Controllable& seat) {
    const __m128 axes = _mm_setr_ps(seat.GetStrafeAxis(), seat.GetForwardAxis(), seat.GetYawInput(), seat.GetPitchInput());
    if (AxesTravelRaw()) [[unlikely]] {
        WriteRawAxes(s, axes);
        return;
    }
    // The four 7-bit codes in one field, as four WriteUnitFloat7 in a row: c0 | c1 << 7 as the low
    // 32 bits, c2 | c3 << 7 as the high.
    const __m128i codes = NetFieldBatch::QuantisedCodes(axes, kAxisGroup);
    const __m128i pairs = _mm_madd_epi16(_mm_packs_epi32(codes, codes), _mm_set1_epi32(1 << 23 | 1));
    const uint64_t both = static_cast<uint64_t>(_mm_cvtsi128_si64(pairs));
    s.WriteBits(static_cast<uint32_t>(both & 0x3FFFu) | static_cast<uint32_t>(both >> 32) << (2 * kAxisBits),
                kAxes * kAxisBits);
}

void ReadControlAxes(BitStream& s, Controllable& seat) {
    alignas(16) float axes[kAxes];
    if (AxesTravelRaw()) [[unlikely]] {
        _mm_store_ps(axes, ReadRawAxes(s));
    } else {
        const uint32_t b = s.ReadBits(kAxes * kAxisBits);
        const __m128i codes = _mm_setr_epi32(static_cast<int>(b & 0x7Fu), static_cast<int>(b >> 7 & 0x7Fu),
                                             static_cast<int>(b >> 14 & 0x7Fu), static_cast<int>(b >> 21));
        _mm_store_ps(axes, NetFieldBatch::QuantisedValues(codes, kAxisGroup));
    }
    seat.SetMoveAxes(axes[0], axes[1]);
    seat.SetLookInput(axes[2], axes[3]);
}

void WriteSeatButtonWords(BitStream& s, const Controllable& seat, const int* words, int count) {
    for (int i = 0; i < count; ++i) WriteButtonWord(seat.GetInput(words[i] - 1), s);
}

void ReadSeatButtonWords(BitStream& s, Controllable& seat, const int* words, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t scratch = 0;
        uint32_t* word = seat.GetInputWord(words[i] - 1);
        ReadButtonWord(word != nullptr ? word : &scratch, s);
    }
}

void WriteSeatWeapons(BitStream& s, Controllable& seat) {
    for (int channel = 0; channel < 2; ++channel) {
        const int index = seat.GetWeaponIndex(channel);
        if (Weapon* w = index >= 0 ? seat.GetWeapon(index) : nullptr) WriteOptionalWeaponState(s, w);
    }
}

bool ReadSeatWeapons(BitStream& s, Controllable& seat) {
    bool followed = true;
    for (int channel = 0; channel < 2; ++channel) {
        const int index = seat.GetWeaponIndex(channel);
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
    const bool sent = t != nullptr && (IsLevelPlacedKind(t->GetObjectKind()) ||
                                       GetClientObjectSlot(t) != static_cast<int>(kNoViewSlot));
    s.WriteBool(sent);
    if (sent) WriteNetObjectRef(s, t);
}

void ReadSeatTarget(BitStream& s, Controllable& seat) {
    seat.SetTarget(s.ReadBool() ? ReadNetObjectRef(s) : nullptr);
}

bool ApplyReadMatrix(GameObject& object, const Matrix4& m) {
    // v * 0 is 0 for a finite v and NaN otherwise: the rows' products summed column by column, the fourth
    // column (not looked at) masked off, then one test of the three axes and the position together.
    const __m128 zero = _mm_setzero_ps();
    const __m128 a = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(m.m[0]), zero), _mm_mul_ps(_mm_loadu_ps(m.m[1]), zero));
    const __m128 b = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(m.m[2]), zero), _mm_mul_ps(_mm_loadu_ps(m.m[3]), zero));
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    if (_mm_movemask_ps(_mm_cmpeq_ps(_mm_and_ps(_mm_add_ps(a, b), xyz), zero)) != 0xF) [[unlikely]]
        return false;
    ApplyNetMatrix(&object, m);
    return true;
}

Vector3 FiniteOr(const Vector3& v, const Vector3& fallback) { return IsFinite(v) ? v : fallback; }
float FiniteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

void vehicle_net::WritePilotBlock(BitStream& s, Controllable& seat, int pilotSlot, float speedInput, bool zoomed,
                                  PilotTail tail) {
    WriteUnitFloat7(s, speedInput);
    s.WriteBool(zoomed);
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
