#include "Source/net/NetInterpCache.h"

#include <cmath>

#include "Source/net/NetFireServices.h"
#include "Source/net/NetTickLoop.h"
#include "base/VectorMath.h"

namespace {

NetInterpCache s_cache;

bool Finite(const Matrix4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m.m[r][c])) return false;
    return true;
}

// A fraction outside [0, 1] (or not a number) is held at the nearer end.
float Fraction(float f) { return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f; }

}  // namespace

NetInterpCache& GetNetInterpCache() { return s_cache; }

bool NetInterpCache::AcquireSlot(int32_t& slot, uint32_t keyKind, uint32_t keyId) {
    if (IsKeyedBy(slot, keyKind, keyId)) return true;
    slot = nextSlot_;
    nextSlot_ = (nextSlot_ + 1) % kSlots;
    keyKind_[slot] = keyKind;
    keyId_[slot] = keyId;
    sampleCount_[slot] = 0;
    return true;
}

void NetInterpCache::PutPosition(int32_t slot, const Vector3* position) {
    if (!Valid(slot)) return;
    if (position == nullptr) {
        sampleCount_[slot] = 0;
        return;
    }
    if (!IsFinite(*position)) return;
    positions_[slot][sampleCount_[slot] & 1] = *position;
    ++sampleCount_[slot];
}

void NetInterpCache::PutMatrix(int32_t slot, const Matrix4* matrix) {
    if (!Valid(slot)) return;
    if (matrix == nullptr) {
        sampleCount_[slot] = 0;
        return;
    }
    if (!Finite(*matrix)) return;
    matrices_[slot][sampleCount_[slot] & 1] = *matrix;
    ++sampleCount_[slot];
}

void NetInterpCache::StepBack(int32_t slot) {
    if (Valid(slot) && sampleCount_[slot] > 0) --sampleCount_[slot];
}

void NetInterpCache::GetPosition(int32_t slot, Vector3* out, float fraction) const {
    if (!Valid(slot) || out == nullptr || sampleCount_[slot] < 1) return;
    const int32_t n = sampleCount_[slot];
    const Vector3& newer = positions_[slot][(n - 1) & 1];
    if (n == 1) {
        *out = newer;
        return;
    }
    const Vector3& older = positions_[slot][n & 1];
    *out = older + (newer - older) * Fraction(fraction);
}

void NetInterpCache::GetMatrix(int32_t slot, Matrix4* out, float fraction) const {
    if (!Valid(slot) || out == nullptr || sampleCount_[slot] < 1) return;
    const int32_t n = sampleCount_[slot];
    const Matrix4& newer = matrices_[slot][(n - 1) & 1];
    if (n == 1) {
        *out = newer;
        return;
    }
    const Matrix4& older = matrices_[slot][n & 1];
    const float f = Fraction(fraction);
    Quaternion a, b, q, unit;
    D3DXQuaternionRotationMatrix(&a, &older);
    D3DXQuaternionRotationMatrix(&b, &newer);
    D3DXQuaternionSlerp(&q, &a, &b, f);
    D3DXQuaternionNormalize(&unit, &q);
    Matrix4 blend;
    D3DXMatrixRotationQuaternion(&blend, &unit);
    blend.Row(3) = older.Row(3) + (newer.Row(3) - older.Row(3)) * f;
    blend.m[0][3] = blend.m[1][3] = blend.m[2][3] = 0.0f;
    blend.m[3][3] = 1.0f;
    // A blend gone non-finite shows the newest sample.
    *out = Finite(blend) ? blend : newer;
}

void NetInterpCache::GetPosition(int32_t slot, Vector3* out) const { GetPosition(slot, out, GetNetTickFraction()); }
void NetInterpCache::GetMatrix(int32_t slot, Matrix4* out) const { GetMatrix(slot, out, GetNetTickFraction()); }

// The remote shots' and turrets' face of the cache: keyed by the handle id.
// A tick stepped again from host state adds no sample: the two kept are
// those of the last two new ticks, which the tick fraction blends.
int32_t NetFeedSmoothing(int32_t slot, int32_t handleId, const Vector3& position) {
    if (!GetNetClientSteps().newTick) return slot;
    s_cache.AcquireSlot(slot, 0, static_cast<uint32_t>(handleId));
    s_cache.PutPosition(slot, &position);
    return slot;
}

// A slot handed to another key since the feed holds nothing of this user.
bool NetSmoothedPosition(int32_t slot, int32_t handleId, Vector3* out) {
    if (out == nullptr || !s_cache.IsKeyedBy(slot, 0, static_cast<uint32_t>(handleId)) || s_cache.GetSampleCount(slot) < 1)
        return false;
    s_cache.GetPosition(slot, out);
    return true;
}
