// The walker's animation pieces on the wire: a blend (its time over 0-10 s in
// 24 bits, its unit count in 2 bits, each unit's weight) and a leg pair (two
// contact flags, its lifted feet in 2 bits, its lean), and the aim's flat
// directions renormalised four at a time.
//
//   WriteWalkerBlend(s, body);  ...  ApplyWalkerBlend(s, body);   // time and weights taken
//   ReadWalkerBlendWeights(s, body);                              // the blend keeps its own time
//   NormaliseFlatDirections(x, y, &a, &b);                        // lane i: NormaliseFlatDirection(x[i], y[i])
//
// Main thread only.
#pragma once

#include <emmintrin.h>

class BitStream;
class WalkerBlend;
class WalkerLegPair;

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
