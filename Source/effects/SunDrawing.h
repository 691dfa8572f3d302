// The drawing of the suns: each sun's disc and rings in the sky pass, and over
// the scene its glow (layers of the copy of the screen around it) and its
// chain of flare elements through the view's centre. How much of the sun
// shows is measured on the graphics card: its disc is drawn against the depth
// buffer into the frame's alpha, that square is copied into the sun's capture
// texture and the manager's occlusion target, and the "sample" shader sums the
// occlusion target into the visibility target that the elements read. Nothing
// is read back.
//
//   DrawSunSky(manager, sun, passFlags);     // from SunFlareEffect::DrawSky
//   DrawSunOverScene(manager, sun);          // from SunFlareEffect::Render
//
// Vertices are view-space points drawn with the camera's world matrix: 16
// bytes (quantised position, colour, 16-bit texture coordinates) on the
// shader path, 24 bytes (floats) on the fixed path. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class RedCamera;
class SunFlare;
class SunFlareEffect;

constexpr uint32_t kSunPackedLayout = 0x9282u;   // as FlareStrip.h writes them
constexpr uint32_t kSunFloatLayout = 0x282u;
constexpr int kSunSkyVertices = 300;
constexpr int kSunFlareVertices = 700;

// The layout of the sun geometry for the device's path.
uint32_t SunVertexLayout();
// Vertices one ring disc of n segments appends to a strip.
constexpr int RingDiscVertexCount(int segments) { return 4 * segments + 6; }
// Vertices of the flare elements (the star, the glare disc and the thirteen elements).
int SunFlareElementVertexCount();

// Alpha of glow layer i of n from the first layer's alpha: int(A x (1 - i / n)^3).
int GlowLayerAlpha(int alpha, int layer, int layers);
// The glare strength: 1 looking straight at the sun, 0 at the field of view's edge and beyond.
float GlareStrength(const Vector3& sunDirection, const RedCamera& camera);
// Whether the sun lies behind the viewer (not drawn in either pass).
bool IsSunBehind(const Vector3& sunDirection, const RedCamera& camera);
// The distance the sun's geometry is drawn at for this camera: the sun distance, held inside 0.9 x the
// camera's far distance so that the disc and its flare are never cut by the far plane.
float SunDrawDistance(const RedCamera& camera);

// The rectangles of one capture, in pixels.
struct SunCapturePlan {
    int32_t source[4] = {};   // left, top, right, bottom of the current target
    int32_t dest[4] = {};     // of the capture texture
    float texture[4] = {};    // the whole square's texture rectangle (0, 0, dw / Tw, dh / Th)
};
// The square x0..x1, y1..y0 (y down) against the viewport; Tw x Th the texture, sx and sy the scale of the
// target drawn into. False when nothing of the square lies on the viewport or either rectangle is empty.
bool PlanSunCapture(float x0, float x1, float y1, float y0, const float viewport[4], float tw, float th, float sx,
                    float sy, SunCapturePlan* out);

void DrawSunSky(SunFlareEffect& manager, SunFlare& sun, uint32_t passFlags);
void DrawSunOverScene(SunFlareEffect& manager, SunFlare& sun);
