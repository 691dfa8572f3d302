// The field codecs every replicated value travels through: write/read pairs
// over a BitStream for fractions, unit floats, angles, world coordinates,
// directions, positions, quaternions, rigid matrices, magnitudes, character
// and team references, texts, energy bars and button words, and the
// table-driven class-property reader. A reader consumes exactly the bits its
// writer produced and gives the value to the codec's resolution.
//
//   ResetNetPrecision();                       // start of a message part
//   int previous = SetNetPrecision(1);         // exact: raw 32-bit floats
//   WriteNetPrecision(s); WriteNetPosition(s, p);
//   ... ReadNetPrecision(s); ReadNetPosition(s, &p);
//
// A non-finite value quantises to the low end of its range; a raw float read
// that is not finite arrives as the low end too. Main thread only.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldBatch.h"
#include "Source/net/NetPropertyServices.h"
#include "platform/d3d9/D3DXMath.h"

class Character;
class EnergyBar;
class Team;
class Weapon;

// Precision level 0-3; level 1 writes the precision-dependent codecs as raw floats
// (kNetPrecisionExact and the level itself, net_codecs::precision, are in NetFieldBatch.h).
int SetNetPrecision(int level);
int GetNetPrecision();
void ResetNetPrecision();
namespace net_codecs {
// The level last written or read: a level equal to it travels as one bit.
inline int sentPrecision = 0;
}  // namespace net_codecs
inline void WriteNetPrecision(BitStream& s) {
    if (net_codecs::precision == net_codecs::sentPrecision) {
        s.WriteBits(1, 1);
        return;
    }
    s.WriteBits(0, 1);
    s.WriteBits(static_cast<uint32_t>(net_codecs::precision), 2);
    net_codecs::sentPrecision = net_codecs::precision;
}
inline void ReadNetPrecision(BitStream& s) {
    if (s.ReadBits(1) == 0) net_codecs::sentPrecision = static_cast<int>(s.ReadBits(2));
    net_codecs::precision = net_codecs::sentPrecision;
}

namespace net_codecs {
constexpr float kPi = 3.1415927f;
constexpr float kWorldExtent = 10240.0f;
constexpr float kHeightExtent = 1024.0f;
}  // namespace net_codecs

// Any range: the quantised float with a non-finite value or read mapped to min.
inline void WriteNetFloat(BitStream& s, float v, float min, float max, int bits) {
    s.WriteQuantizedFloat(std::isfinite(v) ? v : min, min, max, bits);
}
inline float ReadNetFloat(BitStream& s, float min, float max, int bits) {
    const float v = s.ReadQuantizedFloat(min, max, bits);
    return std::isfinite(v) ? v : min;
}
// The precision-dependent codecs: raw at the exact level, else the quantised width.
inline void WriteLevelledFloat(BitStream& s, float v, float min, float max, int bits) {
    WriteNetFloat(s, v, min, max, net_codecs::precision == kNetPrecisionExact ? 32 : bits);
}
inline float ReadLevelledFloat(BitStream& s, float min, float max, int bits) {
    return ReadNetFloat(s, min, max, net_codecs::precision == kNetPrecisionExact ? 32 : bits);
}

// Scalars (UnitFloat11, UnitFloat7, the angle and the coordinates depend on the level).
inline void WriteFraction8(BitStream& s, float v) { WriteNetFloat(s, v, 0.0f, 1.0f, 8); }
inline float ReadFraction8(BitStream& s) { return ReadNetFloat(s, 0.0f, 1.0f, 8); }
inline void WriteFraction11(BitStream& s, float v) { WriteNetFloat(s, v, 0.0f, 1.0f, 11); }
inline float ReadFraction11(BitStream& s) { return ReadNetFloat(s, 0.0f, 1.0f, 11); }
inline void WriteUnitFloat13(BitStream& s, float v) { WriteNetFloat(s, v, -1.0f, 1.0f, 13); }
inline float ReadUnitFloat13(BitStream& s) { return ReadNetFloat(s, -1.0f, 1.0f, 13); }
inline void WriteUnitFloat11(BitStream& s, float v) { WriteLevelledFloat(s, v, -1.0f, 1.0f, 11); }
inline float ReadUnitFloat11(BitStream& s) { return ReadLevelledFloat(s, -1.0f, 1.0f, 11); }
inline void WriteUnitFloat7(BitStream& s, float v) { WriteLevelledFloat(s, v, -1.0f, 1.0f, 7); }
inline float ReadUnitFloat7(BitStream& s) { return ReadLevelledFloat(s, -1.0f, 1.0f, 7); }
inline void WriteUnitFloat4(BitStream& s, float v) { WriteNetFloat(s, v, -1.0f, 1.0f, 4); }
inline float ReadUnitFloat4(BitStream& s) { return ReadNetFloat(s, -1.0f, 1.0f, 4); }
inline void WriteNetAngle(BitStream& s, float radians) { WriteLevelledFloat(s, radians, -net_codecs::kPi, net_codecs::kPi, 9); }
inline float ReadNetAngle(BitStream& s) { return ReadLevelledFloat(s, -net_codecs::kPi, net_codecs::kPi, 9); }
inline void WriteWorldCoordinate(BitStream& s, float v) {
    WriteLevelledFloat(s, v, -net_codecs::kWorldExtent, net_codecs::kWorldExtent, 21);
}
inline float ReadWorldCoordinate(BitStream& s) {
    return ReadLevelledFloat(s, -net_codecs::kWorldExtent, net_codecs::kWorldExtent, 21);
}
inline void WriteHeightCoordinate(BitStream& s, float v) {
    WriteLevelledFloat(s, v, -net_codecs::kHeightExtent, net_codecs::kHeightExtent, 21);
}
inline float ReadHeightCoordinate(BitStream& s) {
    return ReadLevelledFloat(s, -net_codecs::kHeightExtent, net_codecs::kHeightExtent, 21);
}

// Composites.
inline void WriteDirection(BitStream& s, const Vector3& v) {
    WriteUnitFloat11(s, v.x);
    WriteUnitFloat11(s, v.y);
    WriteUnitFloat11(s, v.z);
}
inline void ReadDirection(BitStream& s, Vector3* out) {
    out->x = ReadUnitFloat11(s);
    out->y = ReadUnitFloat11(s);
    out->z = ReadUnitFloat11(s);
}
void WriteFlatDirection(BitStream& s, float a, float b);
// Renormalised by two Newton steps towards unit length.
void ReadFlatDirection(BitStream& s, float* a, float* b);
// ReadFlatDirection's step from the two components read (x, y) to (a, b).
void NormaliseFlatDirection(float x, float y, float* a, float* b);
inline void WriteNetPosition(BitStream& s, const Vector3& p) {
    WriteWorldCoordinate(s, p.x);
    WriteHeightCoordinate(s, p.y);
    WriteWorldCoordinate(s, p.z);
}
inline void ReadNetPosition(BitStream& s, Vector3* out) {
    out->x = ReadWorldCoordinate(s);
    out->y = ReadHeightCoordinate(s);
    out->z = ReadWorldCoordinate(s);
}
void WriteNetQuaternion(BitStream& s, const Quaternion& q);
// Not normalised; four zero components arrive as the identity.
void ReadNetQuaternion(BitStream& s, Quaternion* out);
void WriteNetMatrix(BitStream& s, const Matrix4& m);
void ReadNetMatrix(BitStream& s, Matrix4* out);
// Width -1 derives the width from the maximum magnitude (NetVectorWidth).
void WriteNetVector(BitStream& s, const Vector3& v, float maxMagnitude, int width);
void ReadNetVector(BitStream& s, Vector3* out, float maxMagnitude, int width);
int NetVectorWidth(float maxMagnitude);
// A vector inside a run (NetFieldBatch), the bits WriteNetVector writes: the
// presence bit, then the group of the direction and the length.
inline NetFieldBatch::Group NetVectorGroup(float maxMagnitude, int width) {
    const auto unit = NetFieldBatch::Levelled(-1.0f, 1.0f, 11);
    return NetFieldBatch::Group(unit, unit, unit,
                                NetFieldBatch::Float(0.0f, maxMagnitude, width == -1 ? NetVectorWidth(maxMagnitude) : width));
}
// kStraight: the quantised mode's constant-width form, for a caller that has found
// QuantisedMode() and the group Straight<11, 11, 11, NetFieldBatch::kGroupWidth>.
template <bool kStraight = false>
[[gnu::always_inline]] inline void PutNetVector(NetFieldBatch::Writer& w, const Vector3& v, const NetFieldBatch::Group& g) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const bool present = std::isfinite(len) && len > 0.0001f;
    w.Bool(present);
    if (!present) return;
    const __m128 direction = _mm_div_ps(_mm_setr_ps(v.x, v.y, v.z, len), _mm_setr_ps(len, len, len, 1.0f));
    if constexpr (kStraight) w.PutStraight<11, 11, 11, NetFieldBatch::kGroupWidth>(direction, g);
    else w.Put(direction, g);
}
template <bool kStraight = false>
[[gnu::always_inline]] inline Vector3 TakeNetVector(NetFieldBatch::Reader& r, const NetFieldBatch::Group& g) {
    if (!r.Bool()) return Vector3{};
    __m128 d;
    if constexpr (kStraight) d = r.TakeStraight<11, 11, 11, NetFieldBatch::kGroupWidth>(g);
    else d = r.Take(g);
    alignas(16) float v[4];
    _mm_store_ps(v, _mm_mul_ps(d, _mm_shuffle_ps(d, d, _MM_SHUFFLE(3, 3, 3, 3))));
    const Vector3 out{v[0], v[1], v[2]};
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) ? out : Vector3{};
}

// References. A character index above 255 has no code and travels as none
// (code 0 in 2 bits, inline; a character's code and index out of line).
void WriteCharacterRefOf(BitStream& s, const Character& c);
// The index after a reference's code of 1 to 3.
Character* ReadCharacterRefOfCode(BitStream& s, uint32_t code);
inline void WriteCharacterRef(BitStream& s, const Character* c) {
    if (c == nullptr) s.WriteBits(0, 2);
    else WriteCharacterRefOf(s, *c);
}
inline Character* ReadCharacterRef(BitStream& s) {
    const uint32_t code = s.ReadBits(2);
    return code == 0 ? nullptr : ReadCharacterRefOfCode(s, code);
}
void WriteTeamRef(BitStream& s, const Team* t);
Team* ReadTeamRef(BitStream& s);
void WriteOptionalWeaponState(BitStream& s, const Weapon* w);
// Reads the state into w when the presence bit is set; false when it is set
// and no weapon is given (the rest of the stream cannot be followed).
bool ReadOptionalWeaponState(BitStream& s, Weapon* w);
// The weapon's state without the presence bit.
void WriteWeaponState(BitStream& s, const Weapon& w);
void ReadWeaponState(BitStream& s, Weapon& w);

// At most capacity - 1 bytes; the reader always terminates its buffer.
void WriteNetString(BitStream& s, const char* text, int capacity);
void ReadNetString(BitStream& s, char* buffer, int capacity);

void WriteEnergyBar(BitStream& s, const EnergyBar& bar);
void ReadEnergyBar(BitStream& s, EnergyBar& bar);

// Bits 0-4 (flag combination) and 24-28 (top of the hold time) travel in 9 bits.
void WriteButtonWord(uint32_t word, BitStream& s);
void ReadButtonWord(uint32_t* word, BitStream& s);
// The 4-bit code of a flag combination (0 for none) and back.
int ButtonComboCode(uint32_t combination);
uint32_t ButtonComboOfCode(int code);

// The class-property field table (ReadPropertyByTable) is in NetPropertyServices.h.
