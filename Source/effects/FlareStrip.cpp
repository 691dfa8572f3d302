/*
 * Fills a locked vertex range and hands it to the draw queue, and holds the helpers that make,
 * copy and free small render targets. A FlareStrip is used once: the constructor locks the range,
 * the puts advance count_ through it, and Submit unlocks it and cuts the counts to what was
 * written. The destructor unlocks a range that was never submitted and drops the reference in
 * either case. The packed or float layout is chosen at construction and sets the stride of every
 * write.
 */
#include "Source/effects/FlareStrip.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/QuantizedPosition.h"
#include "Source/effects/ScreenEffectChain.h"

namespace {

// 1.0 becomes 2048, so the range is about -16 to 16. The clamp comes before the cast because
// converting a float that does not fit is undefined: 20 would be 40960 and is held at 32767.
int16_t PackUv(float t) { return static_cast<int16_t>(std::clamp(t * 2048.0f, -32768.0f, 32767.0f)); }

}  // namespace

uint32_t FlareVertexLayout() { return GetShaderSupport() != 0 ? kFlarePackedLayout : kFlareFloatLayout; }

FlareStrip::FlareStrip(D3DPRIMITIVETYPE type, int capacity, const float box[6])
    : type_(type), packed_(FlareVertexLayout() == kFlarePackedLayout) {
    // Each early return leaves capacity_ at 0, so a strip that could not be made drops all its
    // vertices and callers need no check.
    if (capacity <= 0) return;
    primitive_ = pcRedPrimitive::Create(type, packed_ ? kFlarePackedLayout : kFlareFloatLayout, packed_ ? 16u : 24u,
                                        static_cast<uint32_t>(capacity), 0, true);
    if (primitive_ == nullptr) return;
    at_ = static_cast<uint8_t*>(primitive_->LockVertices());
    if (at_ == nullptr) return;
    capacity_ = capacity;
    for (int i = 0; i < 3; ++i) {
        primitive_->boundsMin_[i] = box[i];
        primitive_->boundsMax_[i] = box[3 + i];
    }
    // QuantizePosition takes no box of its own, so the box has to be set before the first packed
    // vertex is written.
    if (packed_) SetQuantizationBox(box);
}

FlareStrip::~FlareStrip() {
    if (primitive_ == nullptr) return;
    // at_ is still set only when Submit was not reached.
    if (at_ != nullptr) primitive_->UnlockVertices();
    primitive_->Release();
}

void FlareStrip::PutPacked(uint8_t* at, const Vector3& p, uint32_t colour, float u, float v) {
    int16_t q[4] = {0, 0, 0, 0};
    QuantizePosition(q, p.x, p.y, p.z);
    const int16_t uv[2] = {PackUv(u), PackUv(v)};
    std::memcpy(at, q, 8);
    std::memcpy(at + 8, &colour, 4);
    std::memcpy(at + 12, uv, 4);
}

void FlareStrip::PutRun(const float (*xy)[2], float z, const uint32_t* colours, int n, float u, float v) {
    // A run that does not fit is cut, not refused: with 280 of 300 used, a run of 69 writes 20.
    n = std::min(n, capacity_ - count_);
    if (n <= 0) return;
    uint8_t* at = at_ + static_cast<size_t>(count_) * (packed_ ? 16u : 24u);
    count_ += n;
    if (packed_) {
        for (int i = 0; i < n; ++i, at += 16) PutPacked(at, Vector3(xy[i][0], xy[i][1], z), colours[i], u, v);
        return;
    }
    // Field by field: a vertex put together on the stack and copied whole stalls on the read back.
    for (int i = 0; i < n; ++i, at += 24) {
        std::memcpy(at, xy[i], 8);
        std::memcpy(at + 8, &z, 4);
        std::memcpy(at + 12, &colours[i], 4);
        std::memcpy(at + 16, &u, 4);
        std::memcpy(at + 20, &v, 4);
    }
}

// All puts must come before this call, since it gives up the write pointer. A second call finds
// at_ null and does nothing.
void FlareStrip::Submit(pcRedShader* shader, const RedCamera& camera, uint32_t tint) {
    if (primitive_ == nullptr || at_ == nullptr) return;
    primitive_->UnlockVertices();
    at_ = nullptr;
    // Only what was written is drawn.
    primitive_->vertexCount_ = static_cast<uint32_t>(count_);
    primitive_->primitiveCount_ = PrimitiveCountFor(type_, static_cast<uint32_t>(count_));
    // Too few vertices for one primitive, or no room for the matrix copy, queue nothing.
    if (shader != nullptr && primitive_->primitiveCount_ > 0)
        if (const Matrix4* world = CopyMatrixToPool(camera.GetWorldMatrix()))
            SubmitPrimitive(primitive_, shader, world, tint, kDrawAtOnceFlag, nullptr, 0, nullptr);
}

IDirect3DSurface9* CurrentTargetSurface() {
    if (RedTexture* t = GetRenderTarget()) return t->TopSurface();
    IDirect3DDevice9* device = GetD3DDevice();
    IDirect3DSurface9* back = nullptr;
    if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back))) return nullptr;
    // GetBackBuffer has added a reference, which the caller must release.
    return back;
}

void CopySurfaceInto(IDirect3DSurface9* from, const RECT& source, RedTexture* to, const RECT* dest) {
    IDirect3DDevice9* device = GetD3DDevice();
    IDirect3DSurface9* level = to != nullptr ? to->TopSurface() : nullptr;
    if (device != nullptr && from != nullptr && level != nullptr)
        device->StretchRect(from, &source, level, dest, D3DTEXF_NONE);
    // Gives back the reference TopSurface took, even when the copy was skipped; the source surface
    // stays the caller's to release.
    if (level != nullptr) level->Release();
}

RedTexture* MakeFlareTarget(int side) {
    auto* t = new (std::nothrow) RedTexture;
    if (t == nullptr) return nullptr;
    // Direct3D 9 allows render targets only in the default pool.
    if (!t->Create(side, side, D3DFMT_A8R8G8B8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, 0)) {
        t->Release();   // a refused record still joined the default-pool list
        delete t;
        return nullptr;
    }
    return t;
}

void DropFlareTarget(RedTexture*& t) {
    if (t == nullptr) return;
    t->Release();
    delete t;
    // The caller's pointer is cleared, so dropping it twice is harmless.
    t = nullptr;
}

pcRedPrimitive* MakeSampleGrid(bool packed, float extent) {
    // Positions only: four 16-bit values when packed, three floats otherwise.
    const uint32_t layout = packed ? 0x1002u : 0x2u, stride = packed ? 8u : 12u;
    constexpr int kSide = 16;
    pcRedPrimitive* p = pcRedPrimitive::Create(D3DPT_POINTLIST, layout, stride, kSide * kSide, 0, false);
    if (p == nullptr) return nullptr;
    auto* v = static_cast<uint8_t*>(p->LockVertices());
    if (v == nullptr) {
        p->Release();
        return nullptr;
    }
    // Points run from 0 to 15 on x and y, so an extent under 15 would leave some outside the box.
    const float box[6] = {0.0f, 0.0f, 0.0f, extent, extent, 0.0f};
    if (packed) SetQuantizationBox(box);
    // Row by row: point (3, 2) is vertex 2 * 16 + 3 = 35.
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i, v += stride) {
            if (packed) {
                int16_t q[4] = {0, 0, 0, 0};
                QuantizePosition(q, float(i), float(j), 0.0f);
                std::memcpy(v, q, 8);
            } else {
                const float xyz[3] = {float(i), float(j), 0.0f};
                std::memcpy(v, xyz, 12);
            }
        }
    p->UnlockVertices();
    for (int i = 0; i < 3; ++i) {
        p->boundsMin_[i] = box[i];
        p->boundsMax_[i] = box[3 + i];
    }
    return p;
}

