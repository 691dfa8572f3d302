// DrawRecord: one submitted draw as the queues keep it until it is drawn,
// and the draw flags of SubmitPrimitive (DrawQueues.h). Shaders read the
// record in their callbacks (colour, flags, lights, matrices).
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DXMath.h"

class KtlRef;
class pcRedPrimitive;
class pcRedShader;
struct LightSet;

// Draw flags: caller bits and the renderer's own.
constexpr uint32_t kDrawToQueue8 = 0x8;              // a queue-1 draw goes to queue 8
constexpr uint32_t kDrawUnlit = 0x10;
constexpr uint32_t kDrawPrepassed = 0x20;            // renderer: a depth pre-pass is queued or drawn
constexpr uint32_t kDrawMirrored = 0x100;
constexpr uint32_t kDrawNow = 0x200;
constexpr uint32_t kDrawShadowCapped = 0x400;        // renderer
constexpr uint32_t kDrawHalfLights = 0x800;
constexpr uint32_t kDrawPrepassEntry = 0x1000;       // renderer: this entry is the pre-pass
constexpr uint32_t kDrawKeepMatrix = 0x1000000;      // the world matrix outlives the flush: not copied
constexpr uint32_t kDrawDepthCopy = 0x8000000;       // queues 2/16/32: also a depth-only copy in queue 2
constexpr uint32_t kDrawNoPrepass = 0x10000000;      // queue 1: no pre-pass; 2/16/32: queue 2, class 2
constexpr uint32_t kDrawOpaqueClass = 0x20000000;    // 2/16/32: class 0 (1) when the shader is opaque

constexpr uint32_t kMaxShaderList = 3;

struct DrawRecord {
    pcRedPrimitive* primitive = nullptr;                 // reference held
    pcRedShader* shader = nullptr;                       // the submitted shader, reference held
    pcRedShader* shaderList[kMaxShaderList] = {};        // references held
    uint16_t shaderCount = 0;
    uint16_t shaderIndex = 0;
    uint32_t technique = 0;
    const Matrix4* world = nullptr;
    const Matrix4* bones = nullptr;
    uint16_t boneCount = 0;
    uint32_t colour = 0;                                 // ARGB word
    KtlRef* shadingState = nullptr;                      // a RedShadingState, reference held
    uint32_t flags = 0;
    IDirect3DQuery9* query = nullptr;                    // belongs to the query pool
    const LightSet* lights = nullptr;
    uint32_t lightCode = 0;
    float extrusion = 0.0f;

    pcRedShader* CurrentShader() const { return shaderList[shaderIndex]; }
};
