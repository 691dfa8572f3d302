// What the screen effects (blur, scope blur and the other effects that work on
// a view's finished image) share: the pass flags they test, the shader
// instances they make, the checks before drawing, the back-buffer copies and
// the full-screen quads they submit to draw at once (a quad kept across
// frames: KeptScreenQuad).
//
//   pcRedShader* copy = CreateScreenShader(HashName("FilterCopy"), kClipQuadLayout, 0);
//   if (!SubmitClipQuad(copy, {-1, 1, 0.5f, 0.5f}, {0, 0, 1, 1})) return;   // vertex memory refused
//   ReadEnableRecord(record, effect);                                      // the "enable" key
//
// Every quad is a four-vertex strip: top-left, bottom-left, top-right,
// bottom-right. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"

class OvEffect;
class pcRedPrimitive;
class pcRedShader;
struct PropertyRecord;
struct RedTexture;

constexpr uint32_t kReflectionPassFlag = 0x200000u;
constexpr uint32_t kDrawAtOnceFlag = 0x200u;
constexpr uint32_t kEnableKey = 0xAF8BB8CEu;   // "enable"

// Vertex layouts: x, y, z, u, v (clip space); x, y, z, w, u, v (viewport
// pixels); the same with a second (u, v); x, y, u, v (fractions of a target).
constexpr uint32_t kClipQuadLayout = 0x202u;
constexpr uint32_t kPixelQuadLayout = 0x203u;
constexpr uint32_t kPixelQuad2Layout = 0x403u;
constexpr uint32_t kTargetQuadLayout = 0x201u;

// Sort keys left to us: the blur alone in its layer (7); in layer 9 the
// scope blur after the bloom (10010) and the motion blur (10011), the flash
// over all of them, the colour control (which draws nothing) last.
constexpr uint32_t kBlurSortKey = 10000u;
constexpr uint32_t kScopeBlurSortKey = 10020u;
constexpr uint32_t kScreenFilterSortKey = 10030u;
constexpr uint32_t kColorControlSortKey = 10040u;

struct QuadRect {
    float left, top, right, bottom;
};

// An instance of the shader class made with opaque white, opaque black and 32.0 (null: no such class).
pcRedShader* CreateScreenShader(uint32_t typeHash, uint32_t layout, uint32_t materialFlags);
// Releases the instance and clears the pointer.
void ReleaseScreenShader(pcRedShader*& shader);

// The pixel-shader level of the device is not 0.
bool HasPixelShaders();
// The device can stretch-copy from textures.
bool CanStretchFromTextures();
// The video settings' post-processing switch.
bool ArePostEffectsOn();

// The current viewport in pixels.
QuadRect ViewportPixels();
// A rectangle of back buffer 0 into level 0 of the target (null rectangle:
// the whole target), without filtering; false when nothing was copied.
bool CopyBackBufferInto(const RECT& from, RedTexture* target, const RECT* to);

// One quad of the layout submitted with the draw-at-once flag and released;
// false when its vertex memory could not be had.
bool SubmitClipQuad(pcRedShader* shader, const QuadRect& position, const QuadRect& uv, uint32_t colour = 0xFFFFFFFFu);
bool SubmitPixelQuad(pcRedShader* shader, const QuadRect& position, const QuadRect& uv,
                     uint32_t colour = 0xFFFFFFFFu);
bool SubmitPixelQuad2(pcRedShader* shader, const QuadRect& position, const QuadRect& uv, const QuadRect& uv2,
                      uint32_t colour);

// Fractions of the bound target, strip order top-left, top-right, bottom-left, bottom-right.
bool SubmitTargetQuad(pcRedShader* shader, const QuadRect& position, const QuadRect& uv);

// The four vertices of a clip, pixel or target quad as its Submit function
// writes them, VertexStride(layout) bytes apart; false for any other layout.
bool WriteScreenQuad(uint32_t layout, const QuadRect& position, const QuadRect& uv, void* vertices);

// For a record under "enable": the effect's enabled state from its first value
// truncated to an integer (a value that is not finite changes nothing); true
// when the record was the key.
bool ReadEnableRecord(const PropertyRecord& record, OvEffect* effect);
