/*
 * Turns a dust class's particles into one indexed triangle list per pass. Render sorts the
 * particle indices through a heap into order_ and hands them to WriteGeometry. That calls
 * BeginGeometry, WriteQuad for each slot and WriteIndices, in this order, because the first locks
 * the vertex buffer and the last unlocks it. The steps share primitive_, vertices_, packed_ and
 * the camera axes, and a failed step leaves primitive_ null so there is nothing to draw.
 */
#include "Source/effects/DustEffectRenderData.h"

#include <algorithm>
#include <new>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/shaders/pcParticleShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/DustEffectClass.h"
#include "Source/effects/WeatherVerticesLocal.h"

using weather_detail::PackedSprite;
using weather_detail::PlainSprite;
using weather_detail::Put;

namespace {

constexpr uint32_t kParticleShader = HashName("particle");
static_assert(kParticleShader == 0x8A8743BFu);
constexpr uint32_t kReflectionPass = 0x200000u;
constexpr uint32_t kMaterialFlags = 0x10004u;

// Clamps before scaling, since an out-of-range float must not wrap in the byte; the fraction is
// cut off, so 0.5 gives 127.
uint8_t ColourByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); }

}  // namespace

// The heap and order_ are sized from the particle count at this moment, so the class must have
// made its particles first. Activate comes last, once all members are set.
DustEffectRenderData::DustEffectRenderData(DustEffectClass* cls)
    : Renderable(2), class_(cls), heap_(1000000.0f, cls->GetParticleCount()) {
    packed_ = GetShaderSupport() == 1;
    const uint32_t texture = cls->GetSettings().texture, white = 0xFFFFFFFFu, black = 0xFF000000u;
    shader_ = CreateShaderInstance(kParticleShader, packed_ ? kPackedFormat : kFloatFormat, &texture, 1,
                                   kMaterialFlags, &white, &black, 32.0f);
    if (shader_ != nullptr) static_cast<pcParticleShader*>(shader_)->depthFade_ = 1;
    order_ = new (std::nothrow) uint32_t[static_cast<size_t>(std::max(1, cls->GetParticleCount()))];
    Activate(0);
}

DustEffectRenderData::~DustEffectRenderData() {
    if (primitive_ != nullptr) primitive_->Release();
    ReleaseShaderInstance(shader_);
    delete[] order_;
    Deactivate();
}

// The old primitive goes before the early return, so a skipped pass leaves null instead of stale
// geometry. The sort key is depth along the view axis: with back (0, 0, 1), particles at z -10 and
// -50 get keys 10 and 50, and the second is written first. The camera position is left out because
// it would shift every key equally.
void DustEffectRenderData::Render(uint32_t passFlags) {
    if (primitive_ != nullptr) primitive_->Release();
    primitive_ = nullptr;
    const RedCamera* camera = GetCurrentCamera();
    const int n = std::min(class_->GetParticleCount(), heap_.Capacity());
    if ((passFlags & kReflectionPass) != 0 || camera == nullptr || n <= 0 || order_ == nullptr) return;
    const DustParticle* particles = class_->GetParticles();
    const Vector3 back = camera->GetWorldMatrix().Row(2);
    for (int i = 0; i < n; ++i) heap_.Push(-Dot(back, particles[i].position), static_cast<uint32_t>(i));
    for (int slot = 0; heap_.count > 0; ++slot) {
        order_[slot] = heap_.TopValue(0);
        heap_.Pop();
    }
    WriteGeometry(order_, n);
}

// Releases the primitive again because callers may come here without Render. Each of the first n
// entries of order must be a valid particle index; only n is clamped.
void DustEffectRenderData::WriteGeometry(const uint32_t* order, int n) {
    if (primitive_ != nullptr) primitive_->Release();
    primitive_ = nullptr;
    n = std::min(n, class_->GetParticleCount());
    if (GetCurrentCamera() == nullptr || n <= 0 || !BeginGeometry(n)) return;
    const DustParticle* particles = class_->GetParticles();
    for (int slot = 0; slot < n; ++slot) WriteQuad(slot, particles[order[slot]]);
    WriteIndices(n);
}

// Needs a current camera, which WriteGeometry has checked. True means the vertices are locked and
// WriteIndices must follow.
bool DustEffectRenderData::BeginGeometry(int n) {
    packed_ = GetShaderSupport() == 1;
    const auto count = static_cast<uint32_t>(n);
    primitive_ = pcRedPrimitive::Create(D3DPT_TRIANGLELIST, packed_ ? kPackedFormat : kFloatFormat,
                                        packed_ ? sizeof(PackedSprite) : sizeof(PlainSprite), 4 * count, 6 * count,
                                        false);
    if (primitive_ == nullptr) return false;
    // Bounds are the fixed box, not fitted to the particles.
    const float box[6] = {-kBox, -kBox, -kBox, kBox, kBox, kBox};
    if (packed_) SetQuantizationBox(box);
    for (int k = 0; k < 3; ++k) {
        primitive_->boundsMin_[k] = box[k];
        primitive_->boundsMax_[k] = box[3 + k];
    }
    const Matrix4& m = GetCurrentCamera()->GetWorldMatrix();
    up_ = m.Row(1);
    right_ = m.Row(0);
    vertices_ = primitive_->LockVertices();
    if (vertices_ != nullptr) return true;
    primitive_->Release();
    primitive_ = nullptr;
    return false;
}

// Packs the colour as ARGB: white at alpha 0.5 becomes 0x7FFFFFFF. The size is the full edge
// length, so size 10 reaches 5 to each side of the position.
void DustEffectRenderData::WriteQuad(int slot, const DustParticle& p) {
    const uint32_t colour = static_cast<uint32_t>(ColourByte(p.colour[3])) << 24 |
                            static_cast<uint32_t>(ColourByte(p.colour[0])) << 16 |
                            static_cast<uint32_t>(ColourByte(p.colour[1])) << 8 | ColourByte(p.colour[2]);
    const Vector3 u = up_ * p.size, r = right_ * p.size;
    const Vector3 a = p.position - u * 0.5f - r * 0.5f;
    const Vector3 corners[4] = {a, a + r, a + u + r, a + u};
    const float uv[4][2] = {{1, 0}, {1, 1}, {0, 1}, {0, 0}};
    for (int k = 0; k < 4; ++k) {
        if (packed_)
            Put(static_cast<PackedSprite*>(vertices_)[4 * slot + k], corners[k], colour, uv[k][0], uv[k][1]);
        else
            Put(static_cast<PlainSprite*>(vertices_)[4 * slot + k], corners[k], colour, uv[k][0], uv[k][1]);
    }
}

void DustEffectRenderData::WriteIndices(int n) {
    primitive_->UnlockVertices();
    vertices_ = nullptr;
    uint16_t* indices = primitive_->LockIndices();
    // Without indices the primitive is unusable, so it is dropped.
    if (indices == nullptr) {
        primitive_->Release();
        primitive_ = nullptr;
        return;
    }
    for (int i = 0; i < n; ++i) {
        // Two triangles share the diagonal 0-2: particle 2 uses 8, 9, 10 and 8, 10, 11. At 16384
        // particles the last index is 65535, the most 16 bits hold.
        const auto v = static_cast<uint16_t>(4 * i);
        const uint16_t six[6] = {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(v + 2),
                                 v, static_cast<uint16_t>(v + 2), static_cast<uint16_t>(v + 3)};
        std::copy(six, six + 6, indices + 6 * i);
    }
    primitive_->UnlockIndices();
}
