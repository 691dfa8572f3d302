// The 26 interface controls of one controller for a frame (read by the shell,
// the pause menu, pop-ups and the free camera), and the mouse cursor position.
//
//   rec.BeginFrame(); rec.Feed(6, 1.0f); rec.ComputeOutputs(false); rec.output[6] == 1.0f
#pragma once

constexpr int kInterfaceControlCount = 26;

struct InterfaceControlRecord {
    float raw[kInterfaceControlCount] = {};
    float output[kInterfaceControlCount] = {};
    float previousRaw[kInterfaceControlCount] = {};
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    // Set to 1 by the pause menu when it takes a Start press, so that the
    // press reaches nothing else in that frame; 0 again at the next frame.
    float startConsumed = 0.0f;

    // Previous := current raw values; current, output and startConsumed := 0.
    void BeginFrame();
    // One raw input: the larger magnitude wins; controls 16 and 17 take the last value.
    void Feed(int control, float value);
    // Outputs: 18 and 19 the absolute raw value; otherwise a non-zero raw value
    // that is continuous (6-9, 16, 17), repeats on request, or changed since the
    // last frame (its absolute value, signed for 16 and 17); else 0.
    void ComputeOutputs(bool repeatWhileHeld);
};
