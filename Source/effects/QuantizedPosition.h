// Packed effect positions: the effects that build their geometry each frame
// on the shader path write positions as three signed 16-bit integers in the
// renderer's current quantisation box (Graphics/PC/PositionQuantisation.h),
// which they set to the decode box of the primitive they fill.
//
//   SetQuantizationBox(box);                 // min x, y, z, max x, y, z
//   int16_t p[3]; QuantizePosition(p, x, y, z);   // min -> -32767, max -> +32767
//
// Main thread only; the vertices of one primitive are written under one box.
#pragma once

#include <cstdint>

void SetQuantizationBox(const float box[6]);
// Truncates toward zero; a flat axis gives 0 and values outside the box clamp to -32767..32767.
void QuantizePosition(int16_t out[3], float x, float y, float z);
