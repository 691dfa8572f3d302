// Cable strips: the drawn cables of the grappling hook (a straight cable that
// waves while the hook flies out) and the curved spans of the tow cable.
// Points first (HookCablePoints, TowSpanPoints), then a triangle strip of two
// vertices a point in the vertex layout the device takes (WriteCableStrip),
// then SubmitCableStrip queues it with a shader instance.
//
//   Vector3 pts[kMaxHookCablePoints];
//   const int n = HookCablePoints(hookEnd, fireStart, wave, pts);   // 0: nothing to draw
//   SubmitCableStrip(pts, sides, n, false, 0xFFCCCCCC, 1.0f, shader);
//
// The shader instances of both cable kinds are made at mission start
// (SetupCableRenderResources) and released at every unload. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class CubicCurve;
class pcRedShader;

inline constexpr int kMinHookSegments = 2;
inline constexpr int kMaxHookSegments = 80;
inline constexpr int kMaxHookCablePoints = kMaxHookSegments + 1;
inline constexpr int kMinTowSpanPoints = 2;
inline constexpr int kMaxTowSpanPoints = 25;
inline constexpr uint32_t kPackedCableFormat = 0x9282u;
inline constexpr uint32_t kFloatCableFormat = 0x282u;
inline constexpr uint32_t kCableSubmitFlags = 0x1000010u;

// 16 bytes: position quantised into the strip's box, colour, texture x 2048.
struct PackedCableVertex {
    int16_t x, y, z, unused;
    uint32_t colour;
    int16_t u, v;
};
// 24 bytes.
struct FloatCableVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(PackedCableVertex) == 16 && sizeof(FloatCableVertex) == 24);

// Segments of a hook cable of length d: int(d x 8) within 2..80.
int HookCableSegments(float length);
// Points of a tow span of length l: int(l x 0.5) within 2..25.
int TowSpanPointCount(float length);
// The curve's length by 10 chords.
float CurveLength(const CubicCurve& curve);

// The hook cable from `end` (the hook) to `start` (the fire point): n + 1
// points into `out` (kMaxHookCablePoints room), each displaced along the
// up axis made perpendicular to the cable by the wave
// FastSin(k/n x pi) x wave x FastSin(k x 2pi x D / n) (wave 0: straight).
// 0 for a cable shorter than 0.0001 or not finite.
int HookCablePoints(const Vector3& end, const Vector3& start, float wave, Vector3* out);
// The span's points and tangents (kMaxTowSpanPoints room each); the count.
int TowSpanPoints(const CubicCurve& curve, Vector3* points, Vector3* tangents);

// Side vectors of a tow span: normalise(tangent x forward) x 0.05, or `up` x 0.05
// where that cross product is shorter than 0.0001 (a tangent along the view).
void TowSpanSides(const Vector3* tangents, int count, const Vector3& forward, const Vector3& up, Vector3* sides);

// The strip's box: the points' box widened by `margin`.
void CableStripBox(const Vector3* points, int count, float margin, Vector3* boxMin, Vector3* boxMax);
// 2 x count vertices at point ± side (sides[0] for all with `oneSide`).
void WriteCableStripPacked(const Vector3* points, const Vector3* sides, bool oneSide, int count, uint32_t colour,
                           const Vector3& boxMin, const Vector3& boxMax, PackedCableVertex* out);
void WriteCableStripFloat(const Vector3* points, const Vector3* sides, bool oneSide, int count, uint32_t colour,
                          FloatCableVertex* out);

// Builds the strip in the layout of GetShaderSupport and submits it with the
// identity matrix; nothing without a shader, points or vertex room.
void SubmitCableStrip(const Vector3* points, const Vector3* sides, bool oneSide, int count, uint32_t colour,
                      float boxMargin, pcRedShader* shader);

// One tow-cable span drawn for the current camera: black, alpha x 255, with
// the tow cable's shader instance; nothing without camera or instance.
void DrawTowSpan(const CubicCurve& span, float alpha);

// The tow cable's shader instance (null outside a mission; the hook's is GetGrapplingHookShader).
pcRedShader* GetTowCableShader();
