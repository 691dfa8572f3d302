/*
 * Turns one frame's raw interface inputs into outputs, in the order BeginFrame, the Feed calls,
 * ComputeOutputs.
 */
#include "Source/control/InterfaceControlRecord.h"

#include <cmath>

void InterfaceControlRecord::BeginFrame() {
    for (int i = 0; i < kInterfaceControlCount; ++i) {
        previousRaw[i] = raw[i];
        raw[i] = 0.0f;
        output[i] = 0.0f;
    }
    startConsumed = 0.0f;
}

void InterfaceControlRecord::Feed(int control, float value) {
    if (control < 0 || control >= kInterfaceControlCount) return;
    // Feeding 0.5 and then -0.8 leaves -0.8; a later 0.3 is dropped, except on 16 and 17.
    if (control == 16 || control == 17 || std::fabs(value) > std::fabs(raw[control])) raw[control] = value;
}

void InterfaceControlRecord::ComputeOutputs(bool repeatWhileHeld) {
    for (int i = 0; i < kInterfaceControlCount; ++i) {
        const float v = raw[i];
        if (i == 18 || i == 19) {
            output[i] = std::fabs(v);
            continue;
        }
        const bool continuous = (i >= 6 && i <= 9) || i == 16 || i == 17;
        // Without repeat, a button held at 1.0 gives 1.0 in its first frame and 0 in the next,
        // when previousRaw is 1.0 too.
        if (v != 0.0f && (continuous || repeatWhileHeld || v != previousRaw[i]))
            output[i] = (i == 16 || i == 17) ? v : std::fabs(v);
        else
            output[i] = 0.0f;
    }
}
