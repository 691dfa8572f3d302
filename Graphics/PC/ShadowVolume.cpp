#include "Graphics/PC/ShadowVolume.h"

#include <cstring>
#include <immintrin.h>
#include <new>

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
constexpr std::align_val_t kSideAlignment{32};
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

// The side strip's pairs (six floats: a vertex, then the same vertex pushed)
// from their bases: out = base + (0, 0, 0, E) a pair. Four lanes: a pair's
// floats 2 to 5 (the first vertex's z, the second vertex) take (0, E); the
// first vertex's x and y stay as the layout wrote them.
void PushPairsFourLanes(const float* base, float* out, size_t pairs, float ex, float ey, float ez) {
    const __m128 push = _mm_setr_ps(0.0f, ex, ey, ez);
    for (size_t i = 0; i < pairs; ++i, base += 6, out += 6)
        _mm_storeu_ps(out + 2, _mm_add_ps(_mm_loadu_ps(base + 2), push));
}

// Eight lanes: four pairs (24 floats) a step, written whole; the rest as above.
__attribute__((target("avx"))) void PushPairsEightLanes(const float* base, float* out, size_t pairs, float ex, float ey,
                                                         float ez) {
    const __m256 a = _mm256_setr_ps(0.0f, 0.0f, 0.0f, ex, ey, ez, 0.0f, 0.0f);
    const __m256 b = _mm256_setr_ps(0.0f, ex, ey, ez, 0.0f, 0.0f, 0.0f, ex);
    const __m256 c = _mm256_setr_ps(ey, ez, 0.0f, 0.0f, 0.0f, ex, ey, ez);
    size_t i = 0;
    for (; i + 4 <= pairs; i += 4, base += 24, out += 24) {
        _mm256_storeu_ps(out, _mm256_add_ps(_mm256_loadu_ps(base), a));
        _mm256_storeu_ps(out + 8, _mm256_add_ps(_mm256_loadu_ps(base + 8), b));
        _mm256_storeu_ps(out + 16, _mm256_add_ps(_mm256_loadu_ps(base + 16), c));
    }
    PushPairsFourLanes(base, out, pairs - i, ex, ey, ez);
}

using PushPairsFunction = void (*)(const float* base, float* out, size_t pairs, float ex, float ey, float ez);
PushPairsFunction PickPushPairs() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") ? PushPairsEightLanes : PushPairsFourLanes;
}
const PushPairsFunction s_pushPairs = PickPushPairs();

}  // namespace

ShadowVolume::ShadowVolume(ShadowData* data) : data_(data), caps_(3 * static_cast<size_t>(data->GetTriangleCount())) {}

ShadowVolume::~ShadowVolume() {
    ::operator delete(sides_, kSideAlignment);
    delete data_;
}

void ShadowVolume::SetLightOffsets(const Vector3& shadowOffset, const Vector3& farOffset) {
    s_shadowOffset = shadowOffset;
    s_farOffset = farOffset;
}
const Vector3& ShadowVolume::GetShadowOffset() { return s_shadowOffset; }
const Vector3& ShadowVolume::GetFarOffset() { return s_farOffset; }

// The strip's layout after a trace: each side vertex's position; a
// silhouette pair is s, s + E (its second vertex takes the push E), the
// joining pair before a new loop is previous s + E, s (its first takes it).
// The vertices without the push are written here, once; the strip keeps its
// size until the next trace.
void ShadowVolume::BuildSideLayout() {
    const ShadowData& d = *data_;
    const auto& entries = d.Silhouette();
    size_t loops = 0;
    for (const auto& e : entries) loops += e.newLoop;
    const size_t needed = 2 * entries.size() + (loops > 1 ? 2 * (loops - 1) : 0);
    sideJoins_.clear();
    if (needed > sideCapacity_) {
        // Room for a quarter more; each array rounded up to whole 32-byte blocks.
        const size_t capacity = (needed * 5 / 4 + 7) & ~size_t{7};
        void* block = ::operator new(2 * capacity * sizeof(Vector3), kSideAlignment, std::nothrow);
        ::operator delete(sides_, kSideAlignment);
        sides_ = static_cast<Vector3*>(block);
        sideBase_ = sides_ != nullptr ? sides_ + capacity : nullptr;
        sideCapacity_ = sides_ != nullptr ? static_cast<uint32_t>(capacity) : 0;
    }
    sideCount_ = needed <= sideCapacity_ ? static_cast<uint32_t>(needed) : 0;
    if (sideCount_ == 0) return;
    const Vector3* p = d.GetPositions();
    size_t k = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Vector3& v = p[entries[i].vertex];
        if (entries[i].newLoop != 0 && i != 0) {
            sideJoins_.push_back(static_cast<uint32_t>(k));
            sideBase_[k++] = p[entries[i - 1].vertex];
            sideBase_[k++] = v;
        }
        sideBase_[k++] = v;
        sideBase_[k++] = v;
    }
    std::memcpy(sides_, sideBase_, needed * sizeof(Vector3));
}

// The pushed side vertices (base + E, E the far offset less the near one in
// object space); the others keep their bases from the layout. The joining
// pairs are then set apart.
void ShadowVolume::BuildSides(const Vector3& E) {
    static_assert(sizeof(Vector3) == 3 * sizeof(float), "a side vertex is three floats");
    ++sideBuilds_;
    if (sideCount_ == 0) return;
    s_pushPairs(reinterpret_cast<const float*>(sideBase_), reinterpret_cast<float*>(sides_), sideCount_ / 2, E.x, E.y,
                E.z);
    for (const uint32_t k : sideJoins_) {
        sides_[k] = sideBase_[k] + E;
        sides_[k + 1] = sideBase_[k + 1];
    }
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
    farOffset_ = f;

    if (needsSilhouette_ != 0) {
        data_->TraceSilhouette(s_farOffset - s_shadowOffset, M);
        data_->BuildCaps(caps_.data(), &frontCount_, &backCount_);
        ++silhouetteBuilds_;
        BuildSideLayout();
        BuildSides(f - shadow);
        needsSilhouette_ = needsVertices_ = 0;
    } else if (needsVertices_ != 0) {
        BuildSides(f - shadow);
        needsVertices_ = 0;
    }
}

void ShadowVolume::Draw(pcRedShader* shader, const Matrix4& M, const Matrix4* palette, int n, int maxBones) {
    if (GetVideoSettings().shadowDetail != 2) return;
    Update(M, palette, n, maxBones);

    Matrix4 front = M, back = M;
    front.Row(3) += s_shadowOffset;
    back.Row(3) += s_farOffset;
    if (sideCount_ == 0) return;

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
                                                   sideCount_, 0, true);
    if (strip == nullptr) return;
    if (void* out = strip->LockVertices()) {
        std::memcpy(out, sides_, sideCount_ * sizeof(Vector3));
        strip->UnlockVertices();
        if (const Matrix4* pooled = CopyMatrixToPool(front))
            SubmitPrimitive(strip, shader, pooled, 0xFFFFFFFFu, 0, nullptr, 0, nullptr);
    }
    strip->Release();
}
