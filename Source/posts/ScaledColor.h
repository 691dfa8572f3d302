// The colour texts of light and item classes: "R G B A" scales red, green and
// blue by alpha (the stored alpha 255), "R G B" is kept as it stands with
// alpha 255; each number is held to 0..255.
//
//   uint32_t c = 0;
//   if (ReadScaledColor("255 0 0 128", &c)) ...   // 0xFF800000 (bytes blue, green, red, alpha)
#pragma once

#include <cstdint>

// False (the colour left as it was) for fewer than three numbers.
bool ReadScaledColor(const char* text, uint32_t* color);
