/*
 * Builds four-vertex quads in several layouts, submits them for drawing, and wraps the device
 * queries and back-buffer copies that go with them. Each Submit function hands a corner writer to
 * SubmitQuad, which creates a primitive, fills it while locked, submits it and releases its
 * reference. WriteScreenQuad runs the same corner writers on memory the caller owns, so both
 * routes give the same vertices. No state is kept here between calls; shaders and targets belong
 * to the callers.
 */
#include "Source/effects/ScreenEffectChain.h"

#include <cmath>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedVertexFormat.h"
#include "Source/effects/OvEffect.h"
#include "base/PropertyRecord.h"

namespace {

// Four vertices of the layout filled through `write(vertex, corner)`; null when
// their memory could not be had.
template <class Write>
pcRedPrimitive* BuildQuad(uint32_t layout, Write write) {
    const uint32_t stride = VertexStride(layout);
    pcRedPrimitive* quad = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, layout, stride, 4, 0, true);
    if (quad == nullptr) return nullptr;
    auto* v = static_cast<float*>(quad->LockVertices());
    if (v == nullptr) {
        // The primitive already exists when the lock fails, so its reference is dropped here; the
        // caller gets null and has nothing to release.
        quad->Release();
        return nullptr;
    }
    // The stride is in bytes while v counts floats: a 20-byte vertex gives 5, so corner 3 starts
    // at v + 15.
    const uint32_t floats = stride / sizeof(float);
    for (int corner = 0; corner < 4; ++corner) write(v + corner * floats, corner);
    quad->UnlockVertices();
    return quad;
}

void SubmitBuilt(pcRedPrimitive* quad, pcRedShader* shader, uint32_t colour) {
    SubmitPrimitive(quad, shader, GetIdentityMatrix(), colour, kDrawAtOnceFlag, nullptr, 0, nullptr);
}

// Fills four vertices of `floats` each through `write(vertex, corner)` and submits them.
template <class Write>
bool SubmitQuad(pcRedShader* shader, uint32_t layout, Write write, uint32_t colour) {
    // Tested before any vertex memory is requested; a false result therefore means either no
    // shader or no memory.
    if (shader == nullptr) return false;
    pcRedPrimitive* quad = BuildQuad(layout, write);
    if (quad == nullptr) return false;
    SubmitBuilt(quad, shader, colour);
    quad->Release();
    return true;
}

// Corner 0 top-left, 1 bottom-left, 2 top-right, 3 bottom-right.
float CornerX(const QuadRect& r, int corner) { return corner < 2 ? r.left : r.right; }
float CornerY(const QuadRect& r, int corner) { return (corner & 1) == 0 ? r.top : r.bottom; }

// A clip-space corner (x, y, 0) and its texture coordinates.
void WriteClipCorner(float* v, const QuadRect& position, const QuadRect& uv, int c) {
    v[0] = CornerX(position, c);
    v[1] = CornerY(position, c);
    v[2] = 0.0f;
    v[3] = CornerX(uv, c);
    v[4] = CornerY(uv, c);
}

}  // namespace

pcRedShader* CreateScreenShader(uint32_t typeHash, uint32_t layout, uint32_t materialFlags) {
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u;
    return CreateShaderInstance(typeHash, layout, nullptr, 0, materialFlags, &white, &black, 32.0f);
}

void ReleaseScreenShader(pcRedShader*& shader) {
    ReleaseShaderInstance(shader);
    // Cleared through the reference, so later null tests on the owner's pointer see that the
    // instance is gone.
    shader = nullptr;
}

bool HasPixelShaders() { return GetGpuFeatures().pixelShaderLevel != 0; }

bool CanStretchFromTextures() {
    return (GetDeviceCaps().DevCaps2 & D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES) != 0;
}

bool ArePostEffectsOn() { return GetVideoSettings().postEffects != 0; }

QuadRect ViewportPixels() {
    QuadRect r{};
    GetViewportRect(&r.left, &r.top, &r.right, &r.bottom);
    return r;
}

bool CopyBackBufferInto(const RECT& from, RedTexture* target, const RECT* to) {
    IDirect3DDevice9* device = GetD3DDevice();
    IDirect3DSurface9* level = target != nullptr ? target->KeptTopSurface() : nullptr;
    if (device == nullptr || level == nullptr) return false;
    // The renderer's own back buffer, else the device is asked.
    bool copied = false;
    if (IDirect3DSurface9* held = GetBackBufferSurface()) {
        // If this copy fails the result is false; the device is asked for its buffer only when the
        // renderer holds none.
        copied = SUCCEEDED(device->StretchRect(held, &from, level, to, D3DTEXF_NONE));
    } else {
        IDirect3DSurface9* back = nullptr;
        if (SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && back != nullptr) {
            copied = SUCCEEDED(device->StretchRect(back, &from, level, to, D3DTEXF_NONE));
            // GetBackBuffer adds a reference that must be given back, or a later device reset
            // would fail. The surface held by the renderer is borrowed and gets no Release.
            back->Release();
        }
    }
    return copied;
}

bool SubmitClipQuad(pcRedShader* shader, const QuadRect& position, const QuadRect& uv, uint32_t colour) {
    return SubmitQuad(
        shader, kClipQuadLayout, [&](float* v, int c) { WriteClipCorner(v, position, uv, c); }, colour);
}

namespace {
// A pre-transformed corner (x, y, 0, 1) and its first texture coordinates.
void WritePixelCorner(float* v, const QuadRect& position, const QuadRect& uv, int c) {
    v[0] = CornerX(position, c);
    v[1] = CornerY(position, c);
    v[2] = 0.0f;
    v[3] = 1.0f;
    v[4] = CornerX(uv, c);
    v[5] = CornerY(uv, c);
}
}  // namespace

bool SubmitPixelQuad(pcRedShader* shader, const QuadRect& position, const QuadRect& uv, uint32_t colour) {
    return SubmitQuad(
        shader, kPixelQuadLayout, [&](float* v, int c) { WritePixelCorner(v, position, uv, c); }, colour);
}

bool SubmitPixelQuad2(pcRedShader* shader, const QuadRect& position, const QuadRect& uv, const QuadRect& uv2,
                      uint32_t colour) {
    return SubmitQuad(
        shader, kPixelQuad2Layout,
        [&](float* v, int c) {
            // The first six floats match the single-texture layout, so the second pair goes to 6
            // and 7 and a vertex needs eight floats.
            WritePixelCorner(v, position, uv, c);
            v[6] = CornerX(uv2, c);
            v[7] = CornerY(uv2, c);
        },
        colour);
}

namespace {
// Fractions of the target in the other strip order: top-left, top-right, bottom-left, bottom-right.
auto TargetCorners(const QuadRect& position, const QuadRect& uv) {
    // The writer keeps references to both rectangles, so it must be used while they are alive;
    // both callers run it before they return.
    return [&position, &uv](float* v, int c) {
        // Swaps the middle corners: index 1 reads corner 2 (top-right), index 2 reads corner 1
        // (bottom-left), 0 and 3 stay.
        const int across = c == 1 ? 2 : (c == 2 ? 1 : c);
        v[0] = CornerX(position, across);
        v[1] = CornerY(position, across);
        v[2] = CornerX(uv, across);
        v[3] = CornerY(uv, across);
    };
}
}  // namespace

bool SubmitTargetQuad(pcRedShader* shader, const QuadRect& position, const QuadRect& uv) {
    return SubmitQuad(shader, kTargetQuadLayout, TargetCorners(position, uv), 0xFFFFFFFFu);
}

bool WriteScreenQuad(uint32_t layout, const QuadRect& position, const QuadRect& uv, void* vertices) {
    // The memory must hold four whole vertices of the layout; its size is not checked here.
    auto* v = static_cast<float*>(vertices);
    const uint32_t floats = VertexStride(layout) / sizeof(float);
    for (int corner = 0; corner < 4; ++corner) {
        float* at = v + corner * floats;
        switch (layout) {
            case kClipQuadLayout: WriteClipCorner(at, position, uv, corner); break;
            case kPixelQuadLayout: WritePixelCorner(at, position, uv, corner); break;
            case kTargetQuadLayout: TargetCorners(position, uv)(at, corner); break;
            // Reached at corner 0, before anything is written, so a refused layout leaves the
            // memory unchanged. kPixelQuad2Layout ends here too: there is no second texture
            // rectangle to fill it from.
            default: return false;
        }
    }
    return true;
}

bool ReadEnableRecord(const PropertyRecord& record, OvEffect* effect) {
    if (record.nameHash != kEnableKey) return false;
    const float value = record.GetFloat(0);
    // Truncation goes toward zero: 0.9 and -0.9 disable, 1.5 and -1 enable. True is returned even
    // when the value is ignored, because it reports the key and not a change.
    if (std::isfinite(value) && effect != nullptr) effect->SetEnabled(std::trunc(value) != 0.0f);
    return true;
}
