// One player's control values for a frame (24 bytes, kept whole by the network
// layer in its per-player input slots): four axes (strafe, move, turn, look),
// the control bits (bit n for control slot n < 30; bits 30-31 the source of the
// last analog change: both clear a joystick, bit 31 the mouse) and a reserved
// word (first byte 1 in a frame processed without a mouse).
//
//   record.Clear(); record.ApplyControl(37, 0.0f, nullptr, 1.0f);   // W: move forward
//   if (record.TestBit(13)) ... next weapon
#pragma once

#include <cstdint>

constexpr int kControlSlotCount = 43;
constexpr uint32_t kControlSourceMouse = 0x80000000u;
constexpr uint32_t kControlSourceMask = 0xC0000000u;
constexpr uint32_t kControlBitsMask = 0x3FFFFFFFu;

struct ControlRecord {
    float axes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t bits = kControlSourceMouse;
    uint32_t reserved = 0;

    // Zeroes the axes and bits 0-29; the source bits stay.
    void Clear();
    bool TestBit(int n) const { return n >= 0 && n < 30 && (bits & kControlBitsMask & (1u << n)) != 0; }
    // Feeds one input of a control slot (-1 ignored). A set held flag makes the
    // value count as 0 until it falls below 0.125, which clears the flag.
    void ApplyControl(int slot, float previous, uint8_t* held, float value);
};
static_assert(sizeof(ControlRecord) == 24, "ControlRecord layout");
