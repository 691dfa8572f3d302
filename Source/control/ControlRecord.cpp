/*
 * Folds a frame's inputs into one record. After Clear, calls to ApplyControl add control bits and
 * let the stronger input win an axis, so several inputs can feed the same slot.
 */
#include "Source/control/ControlRecord.h"

#include <cmath>

namespace {
constexpr float kPressLevel = 0.125f;
}

void ControlRecord::Clear() {
    for (float& a : axes) a = 0.0f;
    bits &= kControlSourceMask;
}

void ControlRecord::ApplyControl(int slot, float previous, uint8_t* held, float value) {
    if (slot < 0 || slot >= kControlSlotCount) return;
    if (held != nullptr && *held) {
        if (std::fabs(value) < kPressLevel)
            *held = 0;
        else
            value = 0.0f;
    }
    auto setIfLarger = [this](int axis, float v) {
        if (v > std::fabs(axes[axis])) axes[axis] = v;
    };
    auto setNegIfLarger = [this](int axis, float v) {
        if (v > std::fabs(axes[axis])) axes[axis] = -v;
    };
    if (slot == 8 || (slot >= 13 && slot <= 28)) {
        // Set only on the crossing: 0 to 0.5 sets the bit, while 0.5 to 0.6 does not repeat it.
        if (value >= kPressLevel && previous < kPressLevel) bits |= 1u << slot;
    } else if (slot >= 30 && slot <= 33) {
        float& axis = axes[slot - 30];
        if (std::fabs(value) >= std::fabs(axis)) axis = value;
    } else if (slot == 34) {
    } else if (slot >= 35) {
        // Slots pair up per axis: 37 gives axis 1 positive, 38 gives axis 1 negative.
        const int axis = (slot - 35) / 2;
        if ((slot - 35) % 2 == 0)
            setIfLarger(axis, value);
        else
            setNegIfLarger(axis, value);
    } else if (slot < 30) {
        if (value >= kPressLevel) bits |= 1u << slot;
    }
}
