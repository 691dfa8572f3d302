// The helpers the ambient birds, fish and leaves share (AmbientLifeLocal.h).
#include <cmath>

#include "Graphics/scene/RedCamera.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/AmbientLifeLocal.h"
#include "base/Geometry.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"

namespace ambient_detail {

void Turn(Quaternion* q, const Vector3& axis, float angle) {
    // Written as a negated comparison so that a NaN angle is skipped too.
    if (!(std::fabs(angle) > 0.0001f)) return;
    float s = 0.0f, c = 1.0f;
    FastSinCos(angle * 0.5f, &s, &c);
    Quaternion out;
    QuaternionMultiply(&out, *q, Quaternion(axis.x * s, axis.y * s, axis.z * s, c));
    *q = out;
}

void SetRotationRows(Matrix4* m, const Quaternion& q) {
    Quaternion n;
    // Normalising first keeps a quaternion that drifted over many turns from scaling the rows.
    D3DXQuaternionNormalize(&n, &q);
    Matrix4 r;
    D3DXMatrixRotationQuaternion(&r, &n);
    for (int i = 0; i < 3; ++i) m->Row(i) = r.Row(i), m->m[i][3] = 0.0f;
    m->m[3][3] = 1.0f;
}

Quaternion Heading(float yaw) {
    Quaternion q;
    Turn(&q, Vector3(0, 1, 0), yaw);
    return q;
}

// With four kinds and r = 0.6 the sums run 0.25, 0.5, 0.75, which picks kind 2.
int PickKind(float r, int count) {
    float sum = 0.0f;
    for (int i = 1; i <= count; ++i) {
        sum += 1.0f / static_cast<float>(count);
        if (sum >= r) return i - 1;
    }
    // Rounding can leave the full sum just under 1; an r above it gets the last kind.
    return count > 0 ? count - 1 : -1;
}

// Takes off one turn at most, so 7.0 becomes about 0.717. A phase that is not finite restarts at
// 0.
float WrapPhase(float phase) {
    if (!std::isfinite(phase)) return 0.0f;
    return phase > kTwoPi ? phase - kTwoPi : phase;
}

Vector3 SafeNormalized(const Vector3& v) {
    const float l = std::sqrt(Dot(v, v));
    return l > 0.0f && std::isfinite(l) ? v / l : v;
}

bool GetViewAxes(int view, ViewAxes* out) {
    const RedCamera* camera = GetCameraRenderCamera(view);
    if (camera == nullptr) return false;
    out->camera = camera->GetWorldMatrix();
    out->position = out->camera.Row(3);
    const Vector3 up(0, 1, 0);
    // Crossing with up makes both directions horizontal. A third row of (0, 0, 1) gives side (1,
    // 0, 0) and forward (0, 0, -1); a vertical one leaves both zero.
    out->side = SafeNormalized(Cross(up, out->camera.Row(2)));
    out->forward = SafeNormalized(Cross(up, out->side));
    return true;
}

bool TakeRandomView(ViewAxes* out) {
    const int count = GetCameraViewCount();
    if (count <= 0) return false;
    return GetViewAxes(static_cast<int>(RandomNext() % static_cast<uint32_t>(count)), out);
}

}  // namespace ambient_detail
