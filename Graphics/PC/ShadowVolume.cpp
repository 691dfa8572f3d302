#include "Graphics/PC/ShadowVolume.h"

#include <cstring>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/ShadowData.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/pcRedIndexBuffer.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedShader.h"
#include "Graphics/PC/pcRedVertexBuffer.h"
#include "base/VectorMath.h"

namespace {

Vector3 s_shadowOffset(0.0f, -0.1f, 0.0f);
Vector3 s_farOffset(0.0f, -500.1f, 0.0f);

constexpr uint32_t kPositionOnly = 2;
constexpr float kTurnThreshold = 9e-4f;   // 1 - cos(about 2.4 degrees)

// A world direction in the object space of the rigid matrix M: (row 0 · v, row 1 · v, row 2 · v).
Vector3 ToObjectDirection(const Vector3& v, const Matrix4& M) {
    return Vector3(Dot(M.Row(0), v), Dot(M.Row(1), v), Dot(M.Row(2), v));
}

// One cap: its indices into a dynamic shared index buffer, drawn over the positions.
void SubmitCap(pcRedShader* shader, const Matrix4& world, const uint16_t* indices, uint32_t count,
               uint32_t vertexCount, UINT firstVertex, pcRedVertexBuffer* vertices) {
    if (count == 0) return;
    pcRedIndexBuffer* ib = AcquireIndexBuffer(count, false, true);
    if (ib == nullptr) return;
    UINT firstIndex = 0;
    if (uint16_t* out = ib->Lock(count, &firstIndex)) {
        std::memcpy(out, indices, count * sizeof(uint16_t));
        ib->Unlock();
        pcRedPrimitive* p = pcRedPrimitive::CreateOnBuffers(D3DPT_TRIANGLELIST, count / 3, kPositionOnly, vertexCount,
                                                            firstVertex, vertices, firstIndex, ib);
        const Matrix4* pooled = p != nullptr ? CopyMatrixToPool(world) : nullptr;
        if (pooled != nullptr) SubmitPrimitive(p, shader, pooled, 0xFFFFFFFFu, 0, nullptr, 0, nullptr);
        if (p != nullptr) {
            p->Release();
        }
    }
    ib->Release();
}

}  // namespace

ShadowVolume::ShadowVolume(ShadowData* data) : data_(data), caps_(3 * static_cast<size_t>(data->GetTriangleCount())) {}

ShadowVolume::~ShadowVolume() { delete data_; }

void ShadowVolume::SetLightOffsets(const Vector3& shadowOffset, const Vector3& farOffset) {
    s_shadowOffset = shadowOffset;
    s_farOffset = farOffset;
}
const Vector3& ShadowVolume::GetShadowOffset() { return s_shadowOffset; }
const Vector3& ShadowVolume::GetFarOffset() { return s_farOffset; }

// The strip's layout after a trace: each side vertex's position and whether
// it takes the push E (a silhouette pair is s, s + E; the joining pair before
// a new loop is previous s + E, s), as floats. The strip keeps its size until
// the next trace.
void ShadowVolume::BuildSideLayout() {
    const ShadowData& d = *data_;
    const auto& entries = d.Silhouette();
    size_t loops = 0;
    for (const auto& e : entries) loops += e.newLoop;
    const size_t needed = 2 * entries.size() + (loops > 1 ? 2 * (loops - 1) : 0);
    if (sides_.capacity() < needed) sides_.reserve(needed * 5 / 4);
    sides_.resize(needed);
    sideBase_.resize(3 * needed);
    sidePush_.resize(3 * needed);
    const Vector3* p = d.GetPositions();
    size_t k = 0;
    const auto put = [&](const Vector3& v, float push) {
        const float xyz[3] = {v.x, v.y, v.z};
        for (int c = 0; c < 3; ++c, ++k) {
            sideBase_[k] = xyz[c];
            sidePush_[k] = push;
        }
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const Vector3& v = p[entries[i].vertex];
        if (entries[i].newLoop != 0 && i != 0) {
            put(p[entries[i - 1].vertex], 1.0f);
            put(v, 0.0f);
        }
        put(v, 0.0f);
        put(v, 1.0f);
    }
}

// The side vertices for the stored offsets: base + push x E, four vertices a step.
void ShadowVolume::BuildSides() {
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "a side vertex is three floats");
    const Vector3 E = farOffset_ - shadowOffset_;
    const float e[12] = {E.x, E.y, E.z, E.x, E.y, E.z, E.x, E.y, E.z, E.x, E.y, E.z};
    float* out = reinterpret_cast<float*>(sides_.data());
    const float* base = sideBase_.data();
    const float* push = sidePush_.data();
    const size_t n = sideBase_.size();
    size_t i = 0;
    for (; i + 12 <= n; i += 12)
        for (size_t j = 0; j < 12; ++j) out[i + j] = base[i + j] + push[i + j] * e[j];
    for (size_t j = 0; i < n; ++i, ++j) out[i] = base[i] + push[i] * e[j];
    ++sideBuilds_;
}

void ShadowVolume::Update(const Matrix4& M, const Matrix4* palette, int n, int maxBones) {
    if (palette != nullptr && n > 0) {
        data_->Skin(palette, maxBones);
        needsSilhouette_ = needsVertices_ = 1;
    }
    // Directions into object space: M is rigid, so its inverse rotation is its transpose.
    const Vector3 f = ToObjectDirection(s_farOffset, M);
    const Vector3 shadow = ToObjectDirection(s_shadowOffset, M);
    if (needsSilhouette_ == 0 || needsVertices_ == 0) {
        const bool same = f.x == farOffset_.x && f.y == farOffset_.y && f.z == farOffset_.z;
        if (!same) {
            // a = 1 - cos(stored, f) against the threshold and 0 without a root or a division:
            // a > t  <=>  dot < (1 - t) |stored| |f|, squared where dot is positive.
            const float lengths = D3DXVec3LengthSq(&farOffset_) * D3DXVec3LengthSq(&f);
            const float dot = Dot(farOffset_, f), k = 1.0f - kTurnThreshold;
            const bool turned = dot <= 0.0f || dot * dot < k * k * lengths;
            const bool moved = dot <= 0.0f || dot * dot < lengths;
            if (needsSilhouette_ == 0 && turned) needsSilhouette_ = needsVertices_ = 1;
            else if (moved) needsVertices_ = 1;
            const Vector3 shift = farOffset_ - f;
            if (needsVertices_ == 0 && D3DXVec3LengthSq(&shift) > 1.0f) needsVertices_ = 1;
        }
    }
    object_ = M;
    farOffset_ = f;
    shadowOffset_ = shadow;

    if (needsSilhouette_ != 0) {
        data_->TraceSilhouette(s_farOffset - s_shadowOffset, M);
        data_->BuildCaps(caps_.data(), &frontCount_, &backCount_);
        ++silhouetteBuilds_;
        BuildSideLayout();
        BuildSides();
        needsSilhouette_ = needsVertices_ = 0;
    } else if (needsVertices_ != 0) {
        BuildSides();
        needsVertices_ = 0;
    }
}

void ShadowVolume::Draw(pcRedShader* shader, const Matrix4& M, const Matrix4* palette, int n, int maxBones) {
    if (GetVideoSettings().shadowDetail != 2) return;
    Update(M, palette, n, maxBones);

    Matrix4 front = M, back = M;
    front.Row(3) += s_shadowOffset;
    back.Row(3) += s_farOffset;
    if (sides_.empty()) return;

    const uint32_t vertexCount = data_->GetVertexCount();
    pcRedVertexBuffer* vb = AcquireVertexBuffer(vertexCount, 12, false, true);
    if (vb == nullptr) return;
    UINT firstVertex = 0;
    if (void* out = vb->Lock(vertexCount, &firstVertex)) {
        std::memcpy(out, data_->GetPositions(), vertexCount * sizeof(Vector3));
        vb->Unlock();
        SubmitCap(shader, front, caps_.data(), frontCount_, vertexCount, firstVertex, vb);
        SubmitCap(shader, back, caps_.data() + caps_.size() - backCount_, backCount_, vertexCount, firstVertex, vb);
    }
    vb->Release();

    pcRedPrimitive* strip = pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, kPositionOnly, 12,
                                                   static_cast<uint32_t>(sides_.size()), 0, true);
    if (strip == nullptr) return;
    if (void* out = strip->LockVertices()) {
        std::memcpy(out, sides_.data(), sides_.size() * sizeof(Vector3));
        strip->UnlockVertices();
        if (const Matrix4* pooled = CopyMatrixToPool(front))
            SubmitPrimitive(strip, shader, pooled, 0xFFFFFFFFu, 0, nullptr, 0, nullptr);
    }
    strip->Release();
}
