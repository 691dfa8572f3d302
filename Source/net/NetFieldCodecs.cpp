/*
 * Packs game values into a BitStream and unpacks them again, and sets object fields from text
 * through a table of property rows. Writers and readers come in pairs that must use the same
 * fields, order, ranges and widths: no tags are sent, so one differing width shifts everything
 * after it. Quaternions, matrices and energy bars go through a NetFieldBatch Writer or Reader,
 * whose destructor hands the position back to the stream; strings, references and button words
 * call the stream directly. The precision level is shared global state, so both ends must hold the
 * same level for the same data.
 */
#include "Source/net/NetFieldCodecs.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Source/net/BitStream.h"
#include "Source/net/EnergyBarRun.h"
#include "Source/objects/Character.h"
#include "Source/objects/EnergyBar.h"
#include "Source/objects/EnergyBarLimits.h"
#include "Source/objects/Team.h"
#include "Source/net/StreamNetBits.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponNetBits.h"
#include "base/Geometry.h"
#include "base/VectorMath.h"

namespace {

// Pairs a five-bit button combination with the four-bit code that is sent for it.
struct ComboCode {
    uint32_t combination;
    int code;
};
// Codes 1 to 14 appear once each. Code 15 stands for both 12 and 28, which ReadButtonWord tells
// apart by the hold bits. Code 0 is left for combinations not listed.
constexpr ComboCode kComboCodes[] = {
    {1, 2},  {3, 1},   {4, 4},   {6, 3},   {8, 7},   {9, 5},   {10, 6},  {12, 15},
    {17, 9}, {19, 8},  {20, 11}, {22, 10}, {24, 14}, {25, 12}, {26, 13}, {28, 15},
};

constexpr uint32_t kComboMask = 0x1Fu;
// Bits 24-28, the top five bits of the hold field and the part of it that is sent.
constexpr uint32_t kHoldTopMask = 0x1Fu << 24;
constexpr uint32_t kHoldMask = 0x1FFFFFu << 8;   // bits 8-28
constexpr uint32_t kTapHeld = 12;
constexpr uint32_t kTapHeldDouble = 28;

}  // namespace

// The mask keeps the level within 0-3, so 5 is stored as 1, the exact level. The old level is
// returned so that a caller can put it back afterwards.
int SetNetPrecision(int level) {
    const int previous = net_codecs::precision;
    net_codecs::precision = level & 3;
    return previous;
}
int GetNetPrecision() { return net_codecs::precision; }
void ResetNetPrecision() { net_codecs::precision = net_codecs::sentPrecision = 0; }

void WriteFlatDirection(BitStream& s, float a, float b) {
    WriteUnitFloat11(s, a);
    WriteUnitFloat11(s, b);
}
// The two components are rounded separately on the way, so the pair is brought back to unit length
// after reading.
void ReadFlatDirection(BitStream& s, float* a, float* b) {
    const float x = ReadUnitFloat11(s);
    const float y = ReadUnitFloat11(s);
    NormaliseFlatDirection(x, y, a, b);
}
// Scales by an approximate 1 / sqrt(sq), found with two Newton steps from a first guess of 1. This
// is accurate for lengths near 1: for sq = 1.21 the steps give 0.895 and then about 0.9088,
// against an exact 0.9091. There is no division, so a zero pair stays zero.
void NormaliseFlatDirection(float x, float y, float* a, float* b) {
    const float sq = x * x + y * y;
    float k = (3.0f - sq) * 0.5f;
    k = k * (3.0f - sq * k * k) * 0.5f;
    *a = x * k;
    *b = y * k;
    // Raw components far outside the unit range overflow: the first axis then.
    if (!std::isfinite(*a) || !std::isfinite(*b)) {
        *a = 1.0f;
        *b = 0.0f;
    }
}

namespace {

// With 13 bits the codes below the top one divide the range into 8190 steps. Zero is therefore
// exact: it is sent as code 4095, and 4095 / 8190 * 2 - 1 is 0.
constexpr NetFieldBatch::Field kQuaternionPart = NetFieldBatch::Float(-1.0f, 1.0f, 13);
constexpr NetFieldBatch::Group kQuaternionGroup(kQuaternionPart, kQuaternionPart, kQuaternionPart, kQuaternionPart);
// The fourth lane is unused and takes no bits. At the quantised mode the group is 63 bits and
// travels as one piece; at the exact level the three lanes are raw floats, 96 bits in two pieces.
constexpr NetFieldBatch::Group kPositionGroup(
    NetFieldBatch::Levelled(-net_codecs::kWorldExtent, net_codecs::kWorldExtent, 21),
    NetFieldBatch::Levelled(-net_codecs::kHeightExtent, net_codecs::kHeightExtent, 21),
    NetFieldBatch::Levelled(-net_codecs::kWorldExtent, net_codecs::kWorldExtent, 21));

[[gnu::always_inline]] inline void PutQuaternion(NetFieldBatch::Writer& w, const Quaternion& q) {
    w.Put(_mm_setr_ps(q.x, q.y, q.z, q.w), kQuaternionGroup);
}
// Four parts that all decode to zero describe no rotation, so a default Quaternion is returned
// instead. Other values are returned as decoded, without normalising.
[[gnu::always_inline]] inline Quaternion TakeQuaternion(NetFieldBatch::Reader& r) {
    alignas(16) float v[4];
    _mm_store_ps(v, r.Take(kQuaternionGroup));
    const Quaternion q{v[0], v[1], v[2], v[3]};
    return (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 0.0f) ? Quaternion{} : q;
}
[[gnu::always_inline]] inline Vector3 TakePosition(NetFieldBatch::Reader& r) {
    alignas(16) float v[4];
    _mm_store_ps(v, r.Take(kPositionGroup));
    return Vector3{v[0], v[1], v[2]};
}

}  // namespace

void WriteNetQuaternion(BitStream& s, const Quaternion& q) {
    NetFieldBatch::Writer w(s);
    PutQuaternion(w, q);
}
// The Reader holds the stream's position until it is destroyed at the end of the function, so
// nothing else may read from s before then.
void ReadNetQuaternion(BitStream& s, Quaternion* out) {
    NetFieldBatch::Reader r(s);
    *out = TakeQuaternion(r);
}

namespace {

// std::sqrt's value without its errno call for a negative argument.
[[gnu::always_inline]] inline float Root(float x) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x))); }

// QuaternionFromMatrix's (x, y, z, w) in a register, the same operations in the same order, each branch
// with its indices constant.
[[gnu::always_inline]] inline __m128 MatrixQuaternion(const Matrix4& matrix) {
    const float (&m)[4][4] = matrix.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    __m128 q;
    // A positive trace makes s greater than 1, so the division is well conditioned. The identity
    // has trace 3, giving s = 2, r = 0.25 and w = 1. The other branches build on the largest
    // diagonal term for the same reason.
    if (trace > 0.0f) {
        const float s = Root(trace + 1.0f);
        const float r = 0.5f / s;
        q = _mm_setr_ps((m[2][1] - m[1][2]) * r, (m[0][2] - m[2][0]) * r, (m[1][0] - m[0][1]) * r, 0.5f * s);
    } else if (m[1][1] > m[0][0] ? !(m[2][2] > m[1][1]) : false) {
        // The largest diagonal term 1 (then 2, 0): w from m[0][2] - m[2][0].
        const float s = Root(m[1][1] - m[2][2] - m[0][0] + 1.0f);
        // For a half turn about y the diagonal is -1, 1, -1, so s is 2, y is 1 and w is 0.
        const float r = 0.5f / s;
        q = _mm_setr_ps((m[1][0] + m[0][1]) * r, 0.5f * s, (m[1][2] + m[2][1]) * r, (m[0][2] - m[2][0]) * r);
    } else if (m[2][2] > (m[1][1] > m[0][0] ? m[1][1] : m[0][0])) {
        // Term 2 (then 0, 1).
        const float s = Root(m[2][2] - m[0][0] - m[1][1] + 1.0f);
        const float r = 0.5f / s;
        q = _mm_setr_ps((m[2][0] + m[0][2]) * r, (m[2][1] + m[1][2]) * r, 0.5f * s, (m[1][0] - m[0][1]) * r);
    } else {
        // Term 0 (then 1, 2).
        const float s = Root(m[0][0] - m[1][1] - m[2][2] + 1.0f);
        const float r = 0.5f / s;
        q = _mm_setr_ps(0.5f * s, (m[0][1] + m[1][0]) * r, (m[0][2] + m[2][0]) * r, (m[2][1] - m[1][2]) * r);
    }
    // Flips the signs of x, y and z to match the row layout that ReadNetMatrixFields rebuilds. For
    // a quarter turn with m[0][1] = 1 and m[1][0] = -1, z comes out above as -0.707 and must be
    // sent as +0.707; without the flip the reader would build the inverse rotation.
    return _mm_xor_ps(q, _mm_setr_ps(-0.0f, -0.0f, -0.0f, 0.0f));
}

// The quantised mode's quaternion and position.
constexpr int kQuantisedMatrixBits = 4 * 13 + 3 * 21;

// An empty pack selects the Writer constructor that checks the packet for room; passing kInRoom
// selects the one that skips the checks, which is valid only after Fits has returned true.
template <typename... InRoom>
[[gnu::always_inline]] inline void WriteNetMatrixFields(BitStream& s, __m128 q, const Matrix4& m, InRoom... inRoom) {
    NetFieldBatch::Writer w(s, inRoom...);
    w.Put(q, kQuaternionGroup);
    // The fourth row holds the position. Lane 3 is unused in this group, so its 0 is not sent.
    w.Put(_mm_setr_ps(m._41, m._42, m._43, 0.0f), kPositionGroup);
}
// Reads the quaternion and the position in the order they were written, then rebuilds all sixteen
// elements of the matrix.
template <typename... InRoom>
[[gnu::always_inline]] inline void ReadNetMatrixFields(BitStream& s, Matrix4* out, InRoom... inRoom) {
    __m128 q, p;
    {
        // The inner scope ends the Reader once both groups are taken, which puts the stream's
        // position back before the arithmetic starts.
        NetFieldBatch::Reader r(s, inRoom...);
        q = r.Take(kQuaternionGroup);
        p = r.Take(kPositionGroup);
    }
    const __m128 zero = _mm_setzero_ps();
    const __m128 identity = _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f);
    // Equality with zero also holds for -0, so the test covers both signs.
    if (_mm_movemask_ps(_mm_cmpeq_ps(q, zero)) == 0xF) q = identity;
    // Normalised: the squares summed x, y, z, w in turn, the root, each lane divided by it.
    const __m128 sq = _mm_mul_ps(q, q);
    __m128 sum = _mm_add_ss(sq, _mm_shuffle_ps(sq, sq, _MM_SHUFFLE(1, 1, 1, 1)));
    sum = _mm_add_ss(sum, _mm_movehl_ps(sq, sq));
    sum = _mm_add_ss(sum, _mm_shuffle_ps(sq, sq, _MM_SHUFFLE(3, 3, 3, 3)));
    const __m128 len = _mm_sqrt_ss(sum);
    // Raw parts can be so small that their squares underflow to a length of 0. The comparison then
    // fails and the identity is used, which avoids dividing by zero.
    q = _mm_comigt_ss(len, zero) ? _mm_div_ps(q, _mm_shuffle_ps(len, len, 0)) : identity;
    // D3DXMatrixRotationQuaternion's terms: the off-diagonal differences 2 (x y - z w) ... and sums
    // 2 (x y + z w) ... and the diagonal 1 - 2 (y y + z z) ..., three lanes at a time with lane 3 +0 (from
    // x, y, z, 0), then each row's three lanes picked from them.
    const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    // Clearing lane 3 keeps w out of the products below, so the fourth column of the first three
    // rows comes out as 0.
    const __m128 v = _mm_and_ps(q, xyz);
    const __m128 yzx = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 zxy = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 w = _mm_shuffle_ps(q, q, _MM_SHUFFLE(3, 3, 3, 3));
    // (x y - z w, y z - x w, z x - y w) and (z x + y w, x y + z w, y z + x w), each doubled.
    __m128 dif = _mm_sub_ps(_mm_mul_ps(q, yzx), _mm_mul_ps(zxy, w));
    __m128 sum2 = _mm_add_ps(_mm_mul_ps(zxy, v), _mm_mul_ps(yzx, w));
    dif = _mm_add_ps(dif, dif);
    sum2 = _mm_add_ps(sum2, sum2);
    // 1 - 2 (y y + z z, z z + x x, x x + y y).
    const __m128 diag = _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(yzx, yzx), _mm_mul_ps(zxy, zxy)),
                                              _mm_setr_ps(-2.0f, -2.0f, -2.0f, 0.0f)),
                                   _mm_setr_ps(1.0f, 1.0f, 1.0f, 0.0f));
    // Row 0 (diag 0, sum 1, dif 2), row 1 (dif 0, diag 1, sum 2), row 2 (sum 0, dif 1, diag 2).
    const __m128 r0 = _mm_move_ss(_mm_shuffle_ps(sum2, dif, _MM_SHUFFLE(3, 2, 1, 1)), diag);
    const __m128 r1 = _mm_move_ss(_mm_shuffle_ps(diag, sum2, _MM_SHUFFLE(3, 2, 1, 1)), dif);
    const __m128 r2 = _mm_move_ss(_mm_shuffle_ps(dif, diag, _MM_SHUFFLE(3, 2, 1, 1)), sum2);
    // The stores are unaligned, so out needs no 16-byte alignment. Each one writes a full row of
    // four floats.
    _mm_storeu_ps(out->m[0], r0);
    _mm_storeu_ps(out->m[1], r1);
    _mm_storeu_ps(out->m[2], r2);
    // Lane 3 of p is cleared and then takes the 1.0 bits from identity, while the position lanes
    // are combined with zero bits and stay as they were.
    _mm_storeu_ps(out->m[3], _mm_or_ps(_mm_and_ps(p, xyz), identity));
}

// Neither raw floats nor the exact level: inlined under this test, the groups' widths are constants.
bool AllQuantised() { return !BitStream::GetRawFloats() && net_codecs::precision != kNetPrecisionExact; }

// The other modes, and a matrix that meets the end of a packet (out of line: the usual path makes no call).
[[gnu::noinline]] void WriteNetMatrixApart(BitStream& s, __m128 q, const Matrix4& m) {
    // Both arms write the same fields. The test exists so that the inlined copy in the first arm
    // can be built with the mode known.
    if (AllQuantised())
        WriteNetMatrixFields(s, q, m);
    else
        WriteNetMatrixFields(s, q, m);
}
[[gnu::noinline]] void ReadNetMatrixApart(BitStream& s, Matrix4* out) {
    if (AllQuantised())
        ReadNetMatrixFields(s, out);
    else
        ReadNetMatrixFields(s, out);
}

}  // namespace

// With up to 63 bits already in hand, 115 more fill at most two 8-byte stores, so Fits asks for 16
// free bytes. Without that test the kInRoom Writer could store past the end of the packet.
void WriteNetMatrix(BitStream& s, const Matrix4& m) {
    const __m128 q = MatrixQuaternion(m);
    if (AllQuantised() && NetFieldBatch::Writer::Fits(s, kQuantisedMatrixBits)) [[likely]]
        WriteNetMatrixFields(s, q, m, NetFieldBatch::kInRoom);
    else
        WriteNetMatrixApart(s, q, m);
}
// The same 16 bytes must be left in the packet here, because the Reader loads whole 8-byte words.
// A matrix closer to the end takes the checked path and decodes to the same values.
void ReadNetMatrix(BitStream& s, Matrix4* out) {
    if (AllQuantised() && NetFieldBatch::Reader::Fits(s, kQuantisedMatrixBits)) [[likely]]
        ReadNetMatrixFields(s, out, NetFieldBatch::kInRoom);
    else
        ReadNetMatrixApart(s, out);
}

// Chooses a bit count that grows with the range, so that a step stays small. For a maximum of 10,
// scaled is 200, bit_width(199) is 8 and the result is 9 bits, about 0.02 a step. Both ends must
// pass the same maximum.
int NetVectorWidth(float maxMagnitude) {
    const double scaled = static_cast<double>(maxMagnitude) * 20.0;
    if (!(scaled >= 2.0)) return 1;   // the whole part is at most 1 (or not a number)
    // The limit is applied before the conversion because turning a double too large for uint64_t
    // into one is undefined; infinity is caught here too.
    const uint64_t n = scaled >= 4294967296.0 ? uint64_t{4294967296} : static_cast<uint64_t>(scaled);
    // The least w from 2 with 2^(w - 1) >= n, at most 32.
    const int w = static_cast<int>(std::bit_width(n - 1)) + 1;
    // At the limit the formula gives 33, one more than a field can hold.
    return w < 32 ? w : 32;
}

// Sends a presence bit, then the unit direction and the length. A vector no longer than 0.0001, or
// whose length is not finite, costs just the one bit and is read back as zero. A width of -1 means
// that it is derived from maxMagnitude.
void WriteNetVector(BitStream& s, const Vector3& v, float maxMagnitude, int width) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const bool present = std::isfinite(len) && len > 0.0001f;
    s.WriteBool(present);
    if (!present) return;
    WriteDirection(s, Vector3{v.x / len, v.y / len, v.z / len});
    WriteNetFloat(s, len, 0.0f, maxMagnitude, width == -1 ? NetVectorWidth(maxMagnitude) : width);
}
// maxMagnitude and width must be those given to WriteNetVector, since neither is sent.
void ReadNetVector(BitStream& s, Vector3* out, float maxMagnitude, int width) {
    if (!s.ReadBool()) {
        *out = Vector3{};
        return;
    }
    Vector3 d;
    ReadDirection(s, &d);
    const float len = ReadNetFloat(s, 0.0f, maxMagnitude, width == -1 ? NetVectorWidth(maxMagnitude) : width);
    const Vector3 v{d.x * len, d.y * len, d.z * len};
    *out = IsFinite(v) ? v : Vector3{};
}

// A two-bit prefix gives the size of the index that follows, so low indices cost less. Index 20 is
// sent as prefix 2 and then 20 in six bits, eight bits in all.
void WriteCharacterRefOf(BitStream& s, const Character& c) {
    const int32_t index = c.GetIndex();
    if (index < 0 || index > 255) {
        // Prefix 0 has no index after it and covers everything outside 0-255.
        s.WriteBits(0, 2);
    } else if (index < 16) {
        s.WriteBits(1, 2);
        s.WriteBits(static_cast<uint32_t>(index), 4);
    } else if (index < 64) {
        s.WriteBits(2, 2);
        s.WriteBits(static_cast<uint32_t>(index), 6);
    } else {
        s.WriteBits(3, 2);
        s.WriteBits(static_cast<uint32_t>(index), 8);
    }
}
// The caller has already read the two-bit prefix and passes it as code. Code 0 reads no index bits
// and is not told apart here, so the caller has to deal with it first.
Character* ReadCharacterRefOfCode(BitStream& s, uint32_t code) {
    static constexpr int kWidth[4] = {0, 4, 6, 8};
    return GetCharacter(static_cast<int32_t>(s.ReadBits(kWidth[code & 3u])));
}

// Three bits hold indices 0-6, and 7 means no team. A null pointer and an index out of range are
// both sent as 7.
void WriteTeamRef(BitStream& s, const Team* t) {
    const int32_t index = t != nullptr ? t->GetIndex() : -1;
    s.WriteBits(index >= 0 && index < 7 ? static_cast<uint32_t>(index) : 7u, 3);
}
Team* ReadTeamRef(BitStream& s) {
    const uint32_t index = s.ReadBits(3);
    return index == 7 ? nullptr : Team::GetByIndex(static_cast<int32_t>(index));
}

void WriteWeaponState(BitStream& s, const Weapon& w) {
    StreamNetBits bits(s);
    w.WriteNetState(bits);
}
// No kind or length is sent with the state, so w must be a weapon that reads the same layout as
// the one that wrote it.
void ReadWeaponState(BitStream& s, Weapon& w) {
    StreamNetBits bits(s);
    w.ReadNetState(bits);
}
void WriteOptionalWeaponState(BitStream& s, const Weapon* w) {
    s.WriteBool(w != nullptr);
    if (w != nullptr) WriteWeaponState(s, *w);
}
// Returns false when a state was sent but there is no weapon to receive it. The state's bits are
// then still unread, so the caller cannot go on to the next field. With no state sent, w is left
// unchanged.
bool ReadOptionalWeaponState(BitStream& s, Weapon* w) {
    if (!s.ReadBool()) return true;
    if (w == nullptr) return false;
    ReadWeaponState(s, *w);
    return true;
}

// capacity is the size of the buffer including its terminator. At most capacity - 1 characters are
// sent, and never more than 255, because the length travels in eight bits.
void WriteNetString(BitStream& s, const char* text, int capacity) {
    // strnlen stops at capacity, so text without a terminator is not read past its buffer.
    int n = text != nullptr && capacity > 0 ? static_cast<int>(strnlen(text, static_cast<size_t>(capacity))) : 0;
    if (n > capacity - 1) n = capacity - 1;
    if (n > 255) n = 255;
    // A capacity of 0 makes n -1 two lines above; this brings it back to an empty string.
    if (n < 0) n = 0;
    s.WriteBits(static_cast<uint32_t>(n), 8);
    // Four characters a field: the same bits as four 8-bit fields (least significant first).
    int i = 0;
    // A string of 10 characters goes as two 32-bit fields and then two 8-bit ones.
    for (; i + 4 <= n; i += 4) {
        uint32_t word;
        std::memcpy(&word, text + i, 4);
        s.WriteBits(word, 32);
    }
    // The unsigned cast keeps characters from 0x80 up from being sign-extended into bits above the
    // eighth.
    for (; i < n; ++i) s.WriteBits(static_cast<unsigned char>(text[i]), 8);
}
// Takes all n characters from the stream even when the buffer is smaller; stopping early would
// leave the rest to be read as the next field.
void ReadNetString(BitStream& s, char* buffer, int capacity) {
    const int n = static_cast<int>(s.ReadBits(8));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t word = s.ReadBits(32);
        for (int k = 0; k < 4; ++k)
            if (i + k < capacity) buffer[i + k] = static_cast<char>(word >> (8 * k));
    }
    for (; i < n; ++i) {
        const char c = static_cast<char>(s.ReadBits(8));
        if (i < capacity) buffer[i] = c;
    }
    if (capacity <= 0) return;
    // Ends a string that was cut to fit. With capacity 8 and n = 20, seven characters remain.
    buffer[capacity - 1] = 0;
    if (n < capacity - 1) buffer[n] = 0;
}

// One coding of an energy bar serves the stream and the runs (EnergyBarRun.h).
void WriteEnergyBar(BitStream& s, const EnergyBar& bar) {
    // The mode is tested once here and handed down, so the precision level must not change while w
    // is alive.
    NetFieldBatch::Writer w(s);
    PutEnergyBar(w, &bar, NetFieldBatch::QuantisedMode());
}
void ReadEnergyBar(BitStream& s, EnergyBar& bar) {
    NetFieldBatch::Reader r(s);
    TakeEnergyBar(r, &bar, NetFieldBatch::QuantisedMode());
}

// A combination missing from the table, such as 2, gives code 0 and is read back as no buttons.
int ButtonComboCode(uint32_t combination) {
    for (const ComboCode& c : kComboCodes)
        if (c.combination == combination) return c.code;
    return 0;
}
uint32_t ButtonComboOfCode(int code) {
    // Two rows hold code 15. This settles on 12 whatever the order of the table, and
    // ReadButtonWord changes it to 28 where needed.
    if (code == 15) return kTapHeld;
    for (const ComboCode& c : kComboCodes)
        if (c.code == code) return c.combination;
    return 0;
}

// Sends nine bits: the combination's code and the top five hold bits. The lower hold bits are
// dropped.
void WriteButtonWord(uint32_t word, BitStream& s) {
    const uint32_t combination = word & kComboMask;
    const uint32_t top = (word & kHoldTopMask) >> 24;
    s.WriteBits(static_cast<uint32_t>(ButtonComboCode(combination)), 4);
    // Code 15 with a top of 0 is how 28 is recognised, so a 12 with no hold yet is sent with a top
    // of 1 to keep the two apart.
    s.WriteBits(combination == kTapHeld && top == 0 ? 1u : top, 5);
}

// Updates the caller's word in place: bits 5-7 and 29-31 are kept, and the old bits 8-23 remain
// part of the hold value.
void ReadButtonWord(uint32_t* word, BitStream& s) {
    uint32_t w = *word;
    const uint32_t combination = ButtonComboOfCode(static_cast<int>(s.ReadBits(4)));
    const uint32_t top = s.ReadBits(5);
    w = (w & ~kComboMask) | combination;
    w = (w & ~kHoldTopMask) | (top << 24);
    if (top != 0) {
        // Adds half a unit of the top field to stand for the bits that were not sent. With bits
        // 8-23 clear, a top of 3 gives 0x03800000. The mask below drops a carry past bit 28.
        const uint32_t hold = (w & kHoldMask) + 0x800000u;
        w = (w & ~kHoldMask) | (hold & kHoldMask);
    } else if (combination == kTapHeld) {
        // Code 15 with no hold bits was written for 28, so the 12 from the table is replaced.
        w = (w & ~kComboMask) | kTapHeldDouble;
    }
    *word = w;
}

// Finds the first row with the given hash and parses the text into that row's field. True means
// that the name was found, not that a value was stored: text that does not parse leaves the field
// as it was. The rows' offsets must belong to the type of the object at objectBase.
bool ReadPropertyByTable(const NetPropertyRow* rows, int rowCount, void* objectBase, uint32_t nameHash,
                         const char* valueText) {
    if (rows == nullptr || objectBase == nullptr) return false;
    for (int i = 0; i < rowCount; ++i) {
        const NetPropertyRow& row = rows[i];
        if (row.nameHash != nameHash) continue;
        // A null text just asks whether the name is in the table.
        if (valueText == nullptr) return true;
        unsigned char* field = static_cast<unsigned char*>(objectBase) + row.offset;
        switch (row.format) {
            case kPropText: {
                // "%s": leading white space skipped, one word, cut to the field.
                if (row.size == 0) break;
                const char* t = valueText;
                while (*t == ' ' || *t == '\t' || *t == '\n' || *t == '\r') ++t;
                size_t end = 0;
                // Stopping at end + 1 keeps one byte for the terminator, so a field of 8 bytes
                // takes at most 7 characters.
                while (end + 1 < row.size && t[end] != 0 && t[end] != ' ' && t[end] != '\t' && t[end] != '\n' &&
                       t[end] != '\r')
                    ++end;
                if (end == 0) break;
                std::memcpy(field, t, end);
                field[end] = 0;
                break;
            }
            case kPropFloat: {
                float v;
                // Parsing goes to a local first, so a failed scan, infinity or NaN never reaches
                // the field, and memcpy needs no alignment at the row's offset.
                if (row.size >= sizeof v && std::sscanf(valueText, "%f", &v) == 1 && std::isfinite(v))
                    std::memcpy(field, &v, sizeof v);
                break;
            }
            case kPropChar:
            case kPropChar2: {
                char c;
                // Unlike the number formats, %c does not skip white space, so a leading space is
                // itself the value.
                if (row.size >= 1 && std::sscanf(valueText, "%c", &c) == 1) *field = static_cast<unsigned char>(c);
                break;
            }
            case kPropShort: {
                short v;
                if (row.size >= sizeof v && std::sscanf(valueText, "%hd", &v) == 1) std::memcpy(field, &v, sizeof v);
                break;
            }
            case kPropUShort: {
                unsigned short v;
                if (row.size >= sizeof v && std::sscanf(valueText, "%hu", &v) == 1) std::memcpy(field, &v, sizeof v);
                break;
            }
            case kPropInt: {
                int v;
                if (row.size >= sizeof v && std::sscanf(valueText, "%d", &v) == 1) std::memcpy(field, &v, sizeof v);
                break;
            }
            case kPropUInt: {
                unsigned v;
                if (row.size >= sizeof v && std::sscanf(valueText, "%u", &v) == 1) std::memcpy(field, &v, sizeof v);
                break;
            }
            default:
                break;
        }
        return true;
    }
    return false;
}
