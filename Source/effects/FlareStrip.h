// What the suns and the lens flares share to draw: FlareStrip, view-space
// geometry written straight into a range of the renderer's dynamic vertices
// in the device's layout (16 bytes: quantised position, colour, 16-bit
// texture coordinates on the shader path; 24 bytes of floats on the fixed
// path) and queued at once with the camera's world matrix; and the target
// steps of their visibility measurements (the current target's surface, a
// copy between targets, a draw into a cleared small target).
//
//   FlareStrip strip(D3DPT_TRIANGLESTRIP, 300, kBox);    // min x, y, z, max x, y, z of the quantisation
//   strip.Put(p, 0xFFFFFFFF, 0.0f, 0.0f);                // past the range: dropped
//   strip.PutRun(xy, z, colours, 69, u, v);              // the same for a run at depth z
//   strip.Submit(shader, camera, 0xFFFFFFFF);            // flag 0x200; the range is given back either way
//   DrawOnTarget(visibility, nullptr, [&] { ... });
//
// Main thread only.
#pragma once

#include <cstdint>
#include <cstring>

#include "Graphics/PC/RenderTargets.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DXMath.h"

class pcRedPrimitive;
class pcRedShader;
class RedCamera;
struct RedTexture;

constexpr uint32_t kFlarePackedLayout = 0x9282u;
constexpr uint32_t kFlareFloatLayout = 0x282u;

// The layout of flare geometry for the device's path.
uint32_t FlareVertexLayout();

class FlareStrip {
public:
    FlareStrip(D3DPRIMITIVETYPE type, int capacity, const float box[6]);
    ~FlareStrip();
    FlareStrip(const FlareStrip&) = delete;
    FlareStrip& operator=(const FlareStrip&) = delete;

    void Put(const Vector3& p, uint32_t colour, float u = 0.0f, float v = 0.0f) {
        if (count_ >= capacity_) return;
        uint8_t* at = at_ + static_cast<size_t>(count_++) * (packed_ ? 16u : 24u);
        if (packed_) {
            PutPacked(at, p, colour, u, v);
            return;
        }
        std::memcpy(at, &p.x, 4);
        std::memcpy(at + 4, &p.y, 4);
        std::memcpy(at + 8, &p.z, 4);
        std::memcpy(at + 12, &colour, 4);
        std::memcpy(at + 16, &u, 4);
        std::memcpy(at + 20, &v, 4);
    }
    // n vertices at one depth z with one texture coordinate, as n Puts.
    void PutRun(const float (*xy)[2], float z, const uint32_t* colours, int n, float u, float v);
    // Room for n float-path vertices (24 bytes: x, y, z, colour, u, v) written in place, counted as put; null
    // on the packed path or with less room left, where PutRun serves.
    uint8_t* TakePlain(int n) {
        if (packed_ || n <= 0 || n > capacity_ - count_) return nullptr;
        uint8_t* at = at_ + static_cast<size_t>(count_) * 24u;
        count_ += n;
        return at;
    }
    int Count() const { return count_; }
    // The vertices written, queued at once (flag 0x200) with the camera's world matrix; nothing when empty.
    void Submit(pcRedShader* shader, const RedCamera& camera, uint32_t tint);

private:
    static void PutPacked(uint8_t* at, const Vector3& p, uint32_t colour, float u, float v);

    pcRedPrimitive* primitive_ = nullptr;
    uint8_t* at_ = nullptr;
    D3DPRIMITIVETYPE type_;
    bool packed_;
    int capacity_ = 0;
    int count_ = 0;
};

// A square A8R8G8B8 render target of one level (null when refused) and its release.
RedTexture* MakeFlareTarget(int side);
void DropFlareTarget(RedTexture*& target);
// The 16 x 16 point grid the "sample" shader sums a block with: (i, j, 0); quantised in the box 0 .. extent
// on x and y on the shader path, floats otherwise. Null when refused.
pcRedPrimitive* MakeSampleGrid(bool packed, float extent);

// The current render target's top surface (the back buffer when none is bound), one reference; null when refused.
IDirect3DSurface9* CurrentTargetSurface();
// A rectangle of a surface into the target's top level (null rectangle: all of it), without filtering.
void CopySurfaceInto(IDirect3DSurface9* from, const RECT& source, RedTexture* to, const RECT* dest);

// Binds the target (its colour cleared to transparent black), runs the draw, and puts target and viewport back.
template <class Draw>
void DrawOnTarget(RedTexture* target, IDirect3DSurface9* depth, Draw draw) {
    RedTexture* kept = GetRenderTarget();
    IDirect3DSurface9* keptDepth = GetDepthStencilTarget();
    float fractions[4];
    GetViewportFractions(fractions);
    SetRenderTarget(target, depth);
    ClearRenderTarget(D3DCLEAR_TARGET, 0x00000000u, 1.0f, 0);
    draw();
    SetRenderTarget(kept, keptDepth);
    SetViewport(fractions[0], fractions[1], fractions[2], fractions[3]);
}
