#include "Graphics/PC/pcSoftwareSkinnedShaderSegment.h"

#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/PositionQuantisation.h"
#include "Graphics/PC/RedShadingState.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedVertexBuffer.h"

namespace {

constexpr float kInv255 = 1.0f / 255.0f;

// Four floats in one register (the compiler's vector extension): a matrix row.
using Row = float __attribute__((vector_size(16)));
using RowBits = int32_t __attribute__((vector_size(16)));

inline Row LoadRow(const float* p) {
    Row r;
    std::memcpy(&r, p, sizeof r);
    return r;
}

struct Rows {
    Row r[4];
};

inline Rows LoadRows(const Matrix4& m) { return {{LoadRow(m.m[0]), LoadRow(m.m[1]), LoadRow(m.m[2]), LoadRow(m.m[3])}}; }

// The fourth column (0, 0, 0, 1), by masks (lane stores would go through memory).
[[gnu::always_inline]] inline Rows WithAffineColumn(Row r0, Row r1, Row r2, Row r3) {
    const RowBits xyz = {-1, -1, -1, 0};
    const Row w1 = {0.0f, 0.0f, 0.0f, 1.0f};
    const auto keep = [&xyz](Row r) { return reinterpret_cast<Row>(reinterpret_cast<RowBits>(r) & xyz); };
    return {{keep(r0), keep(r1), keep(r2), reinterpret_cast<Row>(reinterpret_cast<RowBits>(keep(r3)) |
                                                                 reinterpret_cast<RowBits>(w1))}};
}

// The blended matrix of one vertex with H bones: the bones' matrices times
// their weights summed (the last bone takes what the others leave of 255; a
// sum reaching 255 ends the blend), the fourth column (0, 0, 0, 1); for one
// bone or a full first weight the palette matrix itself. Rows stay in registers.
// kAffine false leaves the fourth column as blended: for callers that read
// only the first three lanes of what they transform.
template <uint32_t H, bool kAffine = true>
[[gnu::always_inline]] inline Rows Blend(const uint8_t* w, const uint8_t* i, const Matrix4* p) {
    if (H <= 1 || w[0] == 255) return LoadRows(p[i[0]]);
    const Matrix4& a = p[i[0]];
    const float fa = static_cast<float>(w[0]) * kInv255;
    Row r0 = LoadRow(a.m[0]) * fa, r1 = LoadRow(a.m[1]) * fa, r2 = LoadRow(a.m[2]) * fa, r3 = LoadRow(a.m[3]) * fa;
    uint32_t sum = w[0];
    uint32_t k = 1;
    for (; k + 1 < H; ++k) {
        const Matrix4& b = p[i[k]];
        const float fb = static_cast<float>(w[k]) * kInv255;
        r0 += LoadRow(b.m[0]) * fb;
        r1 += LoadRow(b.m[1]) * fb;
        r2 += LoadRow(b.m[2]) * fb;
        r3 += LoadRow(b.m[3]) * fb;
        sum += w[k];
        if (sum >= 255) return kAffine ? WithAffineColumn(r0, r1, r2, r3) : Rows{{r0, r1, r2, r3}};
    }
    const Matrix4& last = p[i[H - 1]];
    const float fl = static_cast<float>(255 - sum) * kInv255;
    r0 += LoadRow(last.m[0]) * fl;
    r1 += LoadRow(last.m[1]) * fl;
    r2 += LoadRow(last.m[2]) * fl;
    r3 += LoadRow(last.m[3]) * fl;
    if constexpr (!kAffine) return {{r0, r1, r2, r3}};
    return WithAffineColumn(r0, r1, r2, r3);
}

// v as a point under a bone's affine transform (a bone matrix's fourth
// column is (0, 0, 0, 1): no division by w), into out.
[[gnu::always_inline]] inline void TransformPoint(float* out, const float* v, const Rows& m) {
    const Row o = m.r[0] * v[0] + m.r[1] * v[1] + m.r[2] * v[2] + m.r[3];
    out[0] = o[0];
    out[1] = o[1];
    out[2] = o[2];
}

// The elements skinned by the layout's bits 0x5060: 1 positions, 2 and
// normals, 4 and tangents and binormals; 0 for none (compressed data).
int SkinnedElements(uint32_t layout) {
    switch (layout & 0x5060) {
        case 0x0000: return 1;
        case 0x0020: return 2;
        case 0x0060: return 4;
        default: return 0;
    }
}

inline void StoreRow(float* at, Row r) { std::memcpy(at, &r, sizeof r); }

// Skinned straight from the source vertices into the draw's: the skinned
// elements computed, the floats after them copied.
template <uint32_t H, int kElements>
[[gnu::always_inline]] inline void SkinAll(uint8_t* out, const uint8_t* in, uint32_t count, uint32_t stride, const uint8_t* skin,
             const Matrix4* palette) {
    constexpr uint32_t kRecord = 2 * H - 1;
    const uint32_t floats = stride / 4;
    // The usual tail after the skinned elements is one texture coordinate pair.
    const bool pairTail = floats == 3 * kElements + 2;
    for (uint32_t v = 0; v < count; ++v, out += stride, in += stride, skin += kRecord) {
        // Only the first three lanes of each transformed element are stored.
        const Rows m = Blend<H, false>(skin, skin + (H - 1), palette);
        // The reader admits only strides of whole floats: the vertex is float-aligned.
        float* o = reinterpret_cast<float*>(out);
        const float* f = reinterpret_cast<const float*>(in);
        if (pairTail) {
            std::memcpy(o + 3 * kElements, f + 3 * kElements, 2 * sizeof(float));
        } else {
            for (uint32_t k = 3 * kElements; k < floats; ++k) o[k] = f[k];
        }
        if constexpr (kElements == 1) {
            TransformPoint(o, f, m);
        } else {
            // Every element but the last is stored as a whole row; the next
            // element's first float is written again after it.
            const Row p = m.r[0] * f[0] + m.r[1] * f[1] + m.r[2] * f[2] + m.r[3];
            const Row n = m.r[0] * f[3] + m.r[1] * f[4] + m.r[2] * f[5];
            if constexpr (kElements == 4) {
                const Row t = m.r[0] * f[6] + m.r[1] * f[7] + m.r[2] * f[8];
                const Row b = m.r[0] * f[9] + m.r[1] * f[10] + m.r[2] * f[11];
                StoreRow(o, p);
                StoreRow(o + 3, n);
                StoreRow(o + 6, t);
                o[9] = b[0];
                o[10] = b[1];
                o[11] = b[2];
            } else {
                StoreRow(o, p);
                o[3] = n[0];
                o[4] = n[1];
                o[5] = n[2];
            }
        }
    }
}

template <uint32_t H>
void SkinByLayoutBase(int elements, uint8_t* out, const uint8_t* in, uint32_t count, uint32_t stride,
                      const uint8_t* skin, const Matrix4* palette) {
    switch (elements) {
        case 1: SkinAll<H, 1>(out, in, count, stride, skin, palette); break;
        case 2: SkinAll<H, 2>(out, in, count, stride, skin, palette); break;
        case 4: SkinAll<H, 4>(out, in, count, stride, skin, palette); break;
        default: break;
    }
}

// The same loops compiled for processors with fused multiply-adds: the blend
// and the transforms take one instruction a multiply-add.
template <uint32_t H>
[[gnu::target("avx2,fma")]] void SkinByLayoutFma(int elements, uint8_t* out, const uint8_t* in, uint32_t count,
                                                 uint32_t stride, const uint8_t* skin, const Matrix4* palette) {
    switch (elements) {
        case 1: SkinAll<H, 1>(out, in, count, stride, skin, palette); break;
        case 2: SkinAll<H, 2>(out, in, count, stride, skin, palette); break;
        case 4: SkinAll<H, 4>(out, in, count, stride, skin, palette); break;
        default: break;
    }
}

bool HasFusedMultiplyAdd() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

template <uint32_t H>
void SkinByLayout(int elements, uint8_t* out, const uint8_t* in, uint32_t count, uint32_t stride, const uint8_t* skin,
                  const Matrix4* palette) {
    if (HasFusedMultiplyAdd())
        SkinByLayoutFma<H>(elements, out, in, count, stride, skin, palette);
    else
        SkinByLayoutBase<H>(elements, out, in, count, stride, skin, palette);
}

}  // namespace

const Matrix4* BlendBoneMatrices(uint32_t h, const uint8_t* weights, const uint8_t* indices, const Matrix4* palette) {
    if (h <= 1 || h > 4 || weights[0] == 255) return &palette[indices[0]];
    static Matrix4 s_scratch;
    const Rows m = h == 2 ? Blend<2>(weights, indices, palette)
                   : h == 3 ? Blend<3>(weights, indices, palette)
                            : Blend<4>(weights, indices, palette);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) s_scratch.m[r][c] = m.r[r][c];
    return &s_scratch;
}

pcSoftwareSkinnedShaderSegment::pcSoftwareSkinnedShaderSegment(const Source& source, pcRedIndexBuffer* indices,
                                                               pcRedShader* shader, uint32_t drawFlags)
    : source_(source), indices_(indices), shader_(shader), drawFlags_(drawFlags) {}

pcSoftwareSkinnedShaderSegment::~pcSoftwareSkinnedShaderSegment() { ReleaseResources(); }

void pcSoftwareSkinnedShaderSegment::ReleaseResources() {
    delete[] source_.vertices;
    delete[] source_.skin;
    source_.vertices = source_.skin = nullptr;
    source_.vertexCount = 0;
    if (indices_ != nullptr) indices_->Release();
    if (shader_ != nullptr) shader_->Release();
    indices_ = nullptr;
    shader_ = nullptr;
}

void pcSoftwareSkinnedShaderSegment::SkinVertices(uint8_t* out, const Matrix4* palette) const {
    const Source& s = source_;
    const size_t bytes = static_cast<size_t>(s.vertexCount) * s.stride;
    const int elements = SkinnedElements(s.layoutFlags);
    // Compressed data, no palette, or a vertex too short for its elements: the bind pose.
    if (palette == nullptr || s.bonesPerVertex < 1 || s.bonesPerVertex > 4 || elements == 0 ||
        s.stride < 12u * static_cast<uint32_t>(elements)) {
        std::memcpy(out, s.vertices, bytes);
        return;
    }
    switch (s.bonesPerVertex) {
        case 1: SkinByLayout<1>(elements, out, s.vertices, s.vertexCount, s.stride, s.skin, palette); break;
        case 2: SkinByLayout<2>(elements, out, s.vertices, s.vertexCount, s.stride, s.skin, palette); break;
        case 3: SkinByLayout<3>(elements, out, s.vertices, s.vertexCount, s.stride, s.skin, palette); break;
        default: SkinByLayout<4>(elements, out, s.vertices, s.vertexCount, s.stride, s.skin, palette); break;
    }
}

void pcSoftwareSkinnedShaderSegment::Render(const Matrix4* world, const Matrix4* palette, uint32_t paletteCount,
                                            uint32_t flags, uint32_t colour, RedShadingState* state) {
    if (source_.vertices == nullptr || shader_ == nullptr) return;
    if ((source_.layoutFlags & 0x1000) != 0) SetPositionQuantisationBox(source_.vertexBox);
    pcRedVertexBuffer* buffer = AcquireVertexBuffer(source_.vertexCount, source_.stride, false, true);
    if (buffer == nullptr) return;
    UINT first = 0;
    auto* out = static_cast<uint8_t*>(buffer->Lock(source_.vertexCount, &first));
    if (out == nullptr) {
        buffer->Release();
        return;
    }
    // The reader checked the skin's indices against the bone map; a short palette leaves the bind pose.
    SkinVertices(out, palette != nullptr && paletteCount >= boneMapCount_ ? palette : nullptr);
    buffer->Unlock();
    pcRedPrimitive* primitive =
        pcRedPrimitive::CreateOnBuffers(source_.primitiveType, source_.primitiveCount, source_.layoutFlags,
                                        source_.vertexCount, first, buffer, source_.firstIndex, indices_);
    buffer->Release();
    if (primitive == nullptr) return;
    std::memcpy(primitive->boundsMin_, source_.vertexBox, sizeof primitive->boundsMin_);
    std::memcpy(primitive->boundsMax_, source_.vertexBox + 3, sizeof primitive->boundsMax_);
    SubmitPrimitive(primitive, shader_, world, colour, flags | drawFlags_, palette, paletteCount, state);
    primitive->Release();
}

uint32_t pcSoftwareSkinnedShaderSegment::GetShaderTypeHash() const {
    return shader_ != nullptr ? shader_->GetTypeHash() : 0;
}

RedShadingState* pcSoftwareSkinnedShaderSegment::CreateShadingState() {
    return shader_ != nullptr ? shader_->CreateShadingState() : nullptr;
}

bool pcSoftwareSkinnedShaderSegment::IsTranslucent() const { return shader_ != nullptr && shader_->IsTranslucent(); }
