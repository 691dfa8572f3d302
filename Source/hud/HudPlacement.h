// HUD::Placement: what a HUD element keeps of its placement besides its
// interface matrix: the scale, the rotation in degrees and the relative
// mode ("Pixels", "Screen", "Viewport", "Frame") its position is given in,
// and the unit conversions between those modes and pixels.
//
//   float px = HUD::ToPixels(HUD::kRelativeViewport, 0.5f, frameW, viewportW, screenW);
//   HUD::Placement::SetRotation(matrix, 0, 0, 90);     // rotation part; the translation stays
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class FileStream;
struct PropertyRecord;

namespace HUD {

enum RelativeMode : uint8_t {
    kRelativePixels = 0,
    kRelativeScreen = 1,
    kRelativeViewport = 2,
    kRelativeFrame = 3,
};
extern const char* const kRelativeModeNames[4];

// Pixels: v; Screen: v x screen; Viewport: v x viewport; Frame: v x frame.
float ToPixels(int mode, float v, float frame, float viewport, float screen);
// The inverse; a zero divisor gives 0.
float FromPixels(int mode, float pixels, float frame, float viewport, float screen);

struct Placement {
    float scale[3] = {1.0f, 1.0f, 1.0f};
    uint8_t mode = kRelativePixels;
    float rotation[3] = {0.0f, 0.0f, 0.0f};   // degrees about X, Y, Z

    // The rotation part := rotation about X, then Y, then Z (degrees); the translation stays.
    static void SetRotation(Matrix4& m, float x, float y, float z);
    // Each axis row := its direction times its current length (keeps scale; for the rotation event).
    static void SetRotationKeepingScale(Matrix4& m, float x, float y, float z);
    // Each axis row normalised (zero rows stay).
    static void NormaliseAxes(Matrix4& m);

    // The layout records "Position" (x, y, z [, mode]), "Rotation" and "Scale"
    // into the matrix and this placement; false for any other record.
    bool ReadRecord(Matrix4& m, const PropertyRecord& r);
    // The finish step: axes normalised and scaled, the position from its mode
    // to pixels, x then spread about the viewport's middle by k (1: none).
    void Finish(Matrix4& m, float frameW, float frameH, float viewW, float viewH, float screenW, float screenH,
                float k) const;
    // "Position" (in the mode, unless at the origin), "Rotation", "Scale": the inverse of Finish.
    void Write(FileStream& s, int indent, const Matrix4& m, float frameW, float frameH, float viewW, float viewH,
               float screenW, float screenH, float k) const;
};

}  // namespace HUD
