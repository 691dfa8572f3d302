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

// m += p x s over the x, y and z of every row.
inline void AddScaled(Matrix4& m, const Matrix4& p, float s) {
    for (int r = 0; r < 4; ++r) {
        m.m[r][0] += p.m[r][0] * s;
        m.m[r][1] += p.m[r][1] * s;
        m.m[r][2] += p.m[r][2] * s;
    }
}

inline void SetScaled(Matrix4& m, const Matrix4& p, float s) {
    for (int r = 0; r < 4; ++r) {
        m.m[r][0] = p.m[r][0] * s;
        m.m[r][1] = p.m[r][1] * s;
        m.m[r][2] = p.m[r][2] * s;
        m.m[r][3] = 0.0f;
    }
    m.m[3][3] = 1.0f;
}

inline const Matrix4* Blend(Matrix4& scratch, uint32_t h, const uint8_t* w, const uint8_t* i, const Matrix4* p) {
    if (h <= 1 || w[0] == 255) return &p[i[0]];
    SetScaled(scratch, p[i[0]], w[0] * kInv255);
    uint32_t sum = w[0];
    for (uint32_t k = 1; k + 1 < h; ++k) {
        AddScaled(scratch, p[i[k]], w[k] * kInv255);
        sum += w[k];
        if (sum >= 255) return &scratch;
    }
    AddScaled(scratch, p[i[h - 1]], static_cast<float>(255 - sum) * kInv255);
    return &scratch;
}

// v as a point (divided by w, D3DXVec3TransformCoord) and as a direction.
inline void TransformPoint(float* v, const Matrix4& m) {
    const float x = v[0], y = v[1], z = v[2];
    float ox = x * m._11 + y * m._21 + z * m._31 + m._41;
    float oy = x * m._12 + y * m._22 + z * m._32 + m._42;
    float oz = x * m._13 + y * m._23 + z * m._33 + m._43;
    const float w = x * m._14 + y * m._24 + z * m._34 + m._44;
    if (w != 1.0f) {
        const float r = 1.0f / w;
        ox *= r;
        oy *= r;
        oz *= r;
    }
    v[0] = ox;
    v[1] = oy;
    v[2] = oz;
}

inline void TransformDirection(float* v, const Matrix4& m) {
    const float x = v[0], y = v[1], z = v[2];
    v[0] = x * m._11 + y * m._21 + z * m._31;
    v[1] = x * m._12 + y * m._22 + z * m._32;
    v[2] = x * m._13 + y * m._23 + z * m._33;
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

}  // namespace

const Matrix4* BlendBoneMatrices(uint32_t h, const uint8_t* weights, const uint8_t* indices, const Matrix4* palette) {
    static Matrix4 s_scratch;
    return Blend(s_scratch, h, weights, indices, palette);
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
    const int elements = SkinnedElements(source_.layoutFlags);
    if (elements == 0 || palette == nullptr) return;
    const uint32_t h = source_.bonesPerVertex;
    const uint32_t record = 2 * h - 1;
    const uint8_t* skin = source_.skin;
    Matrix4 scratch;
    for (uint32_t v = 0; v < source_.vertexCount; ++v, out += source_.stride, skin += record) {
        const Matrix4& m = *Blend(scratch, h, skin, skin + (h - 1), palette);
        float* f = reinterpret_cast<float*>(out);
        TransformPoint(f, m);
        if (elements >= 2) TransformDirection(f + 3, m);
        if (elements >= 4) {
            TransformDirection(f + 6, m);
            TransformDirection(f + 9, m);
        }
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
    std::memcpy(out, source_.vertices, static_cast<size_t>(source_.vertexCount) * source_.stride);
    // The reader checked the skin's indices against the bone map; a short palette leaves the bind pose.
    if (palette != nullptr && paletteCount >= boneMapCount_) SkinVertices(out, palette);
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
