// The walker's animation pieces on the wire: a blend (its time over 0-10 s in
// 24 bits, its unit count in 2 bits, each unit's weight) and a leg pair (two
// contact flags, its lifted feet in 2 bits, its lean), and the aim's flat
// directions renormalised four at a time. Inside a NetFieldBatch run the
// same bits go through its Writer and Reader; at the quantised level a blend's
// time, count and weights are one piece, so are a leg pair's flags and lean,
// and the walker's groups are coded at widths the compiler folds (PutQuantised,
// TakeQuantised).
//
//   WriteWalkerBlend(s, body);  ...  ApplyWalkerBlend(s, body);   // time and weights taken
//   ReadWalkerBlendWeights(s, body);                              // the blend keeps its own time
//   const bool q = NetFieldsQuantised();
//   { NetFieldBatch::Writer w(s); PutWalkerBlend(w, body, q); PutWalkerLegPair(w, *pair, q); }
//   { NetFieldBatch::Reader r(s); TakeWalkerBlend(r, body, q, false); }
//   if (q) ReadQuantisedWalkerLegPair(s, *pair); else ReadWalkerLegPair(s, *pair);
//   NormaliseFlatDirections(x, y, &a, &b);                        // lane i: NormaliseFlatDirection(x[i], y[i])
//
// Main thread only.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Source/net/NetFieldBatch.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/vehicles/WalkerBlend.h"
#include "Source/vehicles/WalkerLegPair.h"
#include "base/QuantizedFloat.h"

class BitStream;

// A null blend travels as an empty one (time 0, no units) and is read into nothing.
void WriteWalkerBlend(BitStream& s, const WalkerBlend* blend);
void ApplyWalkerBlend(BitStream& s, WalkerBlend* blend);
void ReadWalkerBlendWeights(BitStream& s, WalkerBlend* blend);
void WriteWalkerLegPair(BitStream& s, const WalkerLegPair& pair);
void ReadWalkerLegPair(BitStream& s, WalkerLegPair& pair);

// NormaliseFlatDirection (NetFieldCodecs.h) lane by lane, the same operations in
// the same order: two Newton steps towards unit length, a lane that overflows
// (either result not finite) the first axis.
inline void NormaliseFlatDirections(__m128 x, __m128 y, __m128* a, __m128* b) {
    const __m128 three = _mm_set1_ps(3.0f), half = _mm_set1_ps(0.5f);
    const __m128 sq = _mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y));
    __m128 k = _mm_mul_ps(_mm_sub_ps(three, sq), half);
    k = _mm_mul_ps(_mm_mul_ps(k, _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(sq, k), k))), half);
    const __m128 ax = _mm_mul_ps(x, k), by = _mm_mul_ps(y, k);
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    const __m128i badA = _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(ax), exponent), exponent);
    const __m128i badB = _mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(by), exponent), exponent);
    const __m128 bad = _mm_castsi128_ps(_mm_or_si128(badA, badB));
    *a = _mm_or_ps(_mm_and_ps(bad, _mm_set1_ps(1.0f)), _mm_andnot_ps(bad, ax));
    *b = _mm_andnot_ps(bad, by);
}

// Neither raw floats nor the exact level: every field at its quantised width.
inline bool NetFieldsQuantised() { return !BitStream::GetRawFloats() && net_codecs::precision != kNetPrecisionExact; }

// A group's Put and Take at the quantised level (the caller has checked NetFieldsQuantised()):
// the same codes and pieces, with a constant group's widths folded.
[[gnu::always_inline]] inline void PutQuantised(NetFieldBatch::Writer& w, __m128 values, const NetFieldBatch::Group& g) {
    const NetFieldBatch::Group::Mode& m = g.mode[0];
    const __m128i codes = NetFieldBatch::QuantisedCodes(values, g);
    const uint64_t low = static_cast<uint64_t>(_mm_cvtsi128_si64(codes));
    const uint64_t high = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(codes, codes)));
    const uint64_t first = (low & 0xFFFFFFFFu) | (low >> 32) << m.shift[0];
    const uint64_t second = (high & 0xFFFFFFFFu) | (high >> 32) << m.shift[1];
    if (m.whole != 0) {
        w.Bits(first | second << m.piece[0], m.whole);
    } else {
        w.Bits(first, m.piece[0]);
        w.Bits(second, m.piece[1]);
    }
}
[[gnu::always_inline]] inline __m128 TakeQuantised(NetFieldBatch::Reader& r, const NetFieldBatch::Group& g) {
    const NetFieldBatch::Group::Mode& m = g.mode[0];
    uint64_t first, second;
    if (m.whole != 0) {
        const uint64_t both = r.Bits(m.whole);
        first = both & m.firstMask;
        second = both >> m.piece[0];
    } else {
        first = r.Bits(m.piece[0]);
        second = r.Bits(m.piece[1]);
    }
    const uint64_t a = (first & m.mask[0]) | (first >> m.shift[0]) << 32;
    const uint64_t b = (second & m.mask[1]) | (second >> m.shift[1]) << 32;
    return NetFieldBatch::QuantisedValues(
        _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<int64_t>(a)), _mm_cvtsi64_si128(static_cast<int64_t>(b))), g);
}
// The groups PutQuantised and TakeQuantised take: no lane of no bits before one with bits, both pieces
// with bits, and lanes that fit 32 bits.
constexpr bool FitsQuantisedRun(const NetFieldBatch::Group& g) {
    const NetFieldBatch::Group::Mode& m = g.mode[0];
    return !m.apart && m.plain && m.finite && m.piece[0] > 0 && m.piece[1] > 0 && m.width[0] < 32 && m.width[2] < 32;
}

namespace walker_net {
// A blend's time over 0-10 s, its unit count, each unit's weight; a leg pair's flags and lean.
constexpr int kTimeBits = 24;
constexpr int kCountBits = 2;
constexpr int kWeightBits = 11;
constexpr int kLegFlagBits = 4;
constexpr NetFieldBatch::Field kTime = NetFieldBatch::Float(0.0f, 10.0f, kTimeBits);
constexpr NetFieldBatch::Field kWeight = NetFieldBatch::Levelled(-1.0f, 1.0f, kWeightBits);
// The walker's velocity: three unit components and a length over 0-5120 (kVehicleMotionMax) in
// NetVectorWidth's 18 bits, at widths the compiler sees.
constexpr int kVelocityWidth = 18;
constexpr NetFieldBatch::Group kVelocity(kWeight, kWeight, kWeight, NetFieldBatch::Float(0.0f, 5120.0f, kVelocityWidth));
// The aim angle and the three flat directions (aim pitch, pitch and roll rotors).
constexpr NetFieldBatch::Field kAngle = NetFieldBatch::Levelled(-net_codecs::kPi, net_codecs::kPi, 9);
constexpr NetFieldBatch::Group kAim(kAngle, kWeight, kWeight, kWeight);
constexpr NetFieldBatch::Group kTurn(kWeight, kWeight, kWeight);
static_assert(FitsQuantisedRun(kVelocity) && FitsQuantisedRun(kAim) && FitsQuantisedRun(kTurn));
}  // namespace walker_net

// WriteWalkerBlend's bits in a run; `quantised` is NetFieldsQuantised().
[[gnu::always_inline]] inline void PutWalkerBlend(NetFieldBatch::Writer& w, const WalkerBlend* blend, bool quantised) {
    using namespace walker_net;
    const int count = blend != nullptr ? std::clamp(blend->activeChannels, 0, WalkerBlend::kChannels) : 0;
    const auto weight = [&](int i) {
        const WalkerBlendUnit* unit = blend->GetUnit(i);
        return unit != nullptr ? unit->weight : 0.0f;
    };
    if (quantised && blend != nullptr) {
        // Time, count and weights as one piece of at most 59 bits.
        const auto code = [](float v, const NetFieldBatch::Field& f) -> uint64_t {
            return std::isfinite(v) ? QuantizeFloatCode(v, f.min, f.max, f.bits) : 0u;
        };
        uint64_t bits = code(blend->time, kTime) | uint64_t(count) << kTimeBits;
        // Over the channels, not the count: the compiler unrolls it.
        for (int i = 0; i < WalkerBlend::kChannels; ++i)
            if (i < count) bits |= code(weight(i), kWeight) << (kTimeBits + kCountBits + kWeightBits * i);
        w.Bits(bits, kTimeBits + kCountBits + kWeightBits * count);
        return;
    }
    w.Float(blend != nullptr ? blend->time : 0.0f, kTime);
    w.Bits(static_cast<uint32_t>(count), kCountBits);
    for (int i = 0; i < count; ++i) w.Float(weight(i), kWeight);
}

// ApplyWalkerBlend's read in a run, or with `keepTime` ReadWalkerBlendWeights'.
[[gnu::always_inline]] inline void TakeWalkerBlend(NetFieldBatch::Reader& r, WalkerBlend* blend, bool quantised,
                                                   bool keepTime) {
    using namespace walker_net;
    float time, weights[WalkerBlend::kChannels];
    int count;
    if (quantised) {
        // Codes of finite ranges read as finite values.
        const auto value = [](uint64_t code, const NetFieldBatch::Field& f) {
            return DequantizeFloatCode(static_cast<uint32_t>(code & ((1u << f.bits) - 1u)), f.min, f.max, f.bits);
        };
        const uint64_t head = r.Bits(kTimeBits + kCountBits);
        time = value(head, kTime);
        count = static_cast<int>(head >> kTimeBits);
        const uint64_t codes = count > 0 ? r.Bits(kWeightBits * count) : 0u;
        for (int i = 0; i < count; ++i) weights[i] = value(codes >> (kWeightBits * i), kWeight);
    } else {
        time = r.Float(kTime);
        count = static_cast<int>(r.Bits(kCountBits));
        for (int i = 0; i < count; ++i) weights[i] = r.Float(kWeight);
    }
    if (blend == nullptr) return;
    for (int i = 0; i < count; ++i)
        if (WalkerBlendUnit* unit = blend->GetUnit(i)) unit->weight = weights[i];
    if (keepTime) return;
    const float t = blend->reversed ? std::max(blend->duration - time, 0.0f) : time;
    blend->time = t;
    // Each unit samples its animation at the blend's time.
    const int active = std::min(blend->activeChannels, WalkerBlend::kChannels);
    for (int i = 0; i < active; ++i)
        if (WalkerBlendUnit* unit = blend->GetUnit(i)) unit->channel.SetFrameAndSettle(t * unit->channel.rate);
}

// WriteWalkerLegPair's bits in a run; at the quantised level (`quantised` is NetFieldsQuantised())
// the flags and the lean's code are one piece.
[[gnu::always_inline]] inline void PutWalkerLegPair(NetFieldBatch::Writer& w, const WalkerLegPair& pair, bool quantised) {
    using namespace walker_net;
    const uint32_t contacts = (pair.HasContact(0) ? 1u : 0u) | (pair.HasContact(1) ? 2u : 0u);
    const uint32_t lifted = (pair.GetLift(0) > 0.0f ? 1u : 0u) | (pair.GetLift(1) > 0.0f ? 2u : 0u);
    const uint32_t flags = contacts | lifted << 2;
    if (quantised) {
        const float lean = pair.GetLean();
        const uint32_t code = std::isfinite(lean) ? QuantizeFloatCode(lean, kWeight.min, kWeight.max, kWeightBits) : 0u;
        w.Bits(flags | code << kLegFlagBits, kLegFlagBits + kWeightBits);
        return;
    }
    w.Bits(flags, kLegFlagBits);
    w.Float(pair.GetLean(), kWeight);
}

// ReadWalkerLegPair at the quantised level (the caller has checked NetFieldsQuantised()): the flags
// and the lean's code as one field.
[[gnu::always_inline]] inline void ReadQuantisedWalkerLegPair(BitStream& s, WalkerLegPair& pair) {
    using namespace walker_net;
    const uint32_t bits = s.ReadBits(kLegFlagBits + kWeightBits);
    // A code of the finite range reads as a finite value.
    pair.SetNetState((bits & 1u) != 0, (bits & 2u) != 0,
                     DequantizeFloatCode(bits >> kLegFlagBits, kWeight.min, kWeight.max, kWeightBits));
}
