// The level animations' network state, which the host's game-state blocks
// carry to the clients: per animation group (table order) a playing bit;
// for a playing group, per slot with a bound object, its time quantised over
// [0, duration] and, for a relative animation, the object's matrix.
//
//   WriteLevelAnimationState(stream);   // host, inside its game-state block
//   ReadLevelAnimationState(stream);    // client, the same block
//
// Both sides must hold the same level (groups, slots, bound objects). Main
// thread only.
#pragma once

class BitStream;

// Bits of a slot time of an animation of that duration: the smallest b of 1
// to 32 with 2^(b - 1) >= trunc(10 x duration); 1 for a duration not above 0
// or not finite.
int LevelAnimationTimeBits(float duration);

void WriteLevelAnimationState(BitStream& stream);
// Sets each group's playing flag, the slots' times and the relative
// animations' object matrices (a matrix not wholly finite is skipped).
void ReadLevelAnimationState(BitStream& stream);
