// Ticks on the wire as 11-bit codes completed from a reference tick, and
// 64-bit values as two 32-bit fields, low word first.
//
//   SetTickCodeReference(4000);
//   WriteTickCode(s, 4094);          // 2046 then a 1 bit
//   int32_t t = ReadTickCode(s);     // 4094
#pragma once

#include <cstdint>

class BitStream;

void SetTickCodeReference(uint32_t tick);
uint32_t GetTickCodeReference();
// -1 travels as 2047.
void WriteTickCode(BitStream& stream, int32_t tick);
int32_t ReadTickCode(BitStream& stream);
void Write64(BitStream& stream, uint64_t value);
uint64_t Read64(BitStream& stream);
