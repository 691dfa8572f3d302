// Colour tint: multiplies an RGBA byte colour by another, channel by channel.
//
//   uint32_t tinted = ModulateColor(0xFF808080u, tint);
//
// Each channel becomes the integer part of c / 255 * o + 0.5.
#pragma once

#include <cstdint>

uint32_t ModulateColor(uint32_t color, uint32_t other);
