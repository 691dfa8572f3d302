// The walker's animation pieces on the wire: a blend (its time over 0-10 s in
// 24 bits, its unit count in 2 bits, each unit's weight) and a leg pair (two
// contact flags, its lifted feet in 2 bits, its lean).
//
//   WriteWalkerBlend(s, body);  ...  ApplyWalkerBlend(s, body);   // time and weights taken
//   ReadWalkerBlendWeights(s, body);                              // the blend keeps its own time
//
// Main thread only.
#pragma once

class BitStream;
class WalkerBlend;
class WalkerLegPair;

// A null blend travels as an empty one (time 0, no units) and is read into nothing.
void WriteWalkerBlend(BitStream& s, const WalkerBlend* blend);
void ApplyWalkerBlend(BitStream& s, WalkerBlend* blend);
void ReadWalkerBlendWeights(BitStream& s, WalkerBlend* blend);
void WriteWalkerLegPair(BitStream& s, const WalkerLegPair& pair);
void ReadWalkerLegPair(BitStream& s, WalkerLegPair& pair);
