/*
 * Turns a cable into a ribbon: points along its path, a side vector for its width, then two
 * vertices a point in a triangle strip that is queued for drawing. DrawTowSpan runs the whole path
 * for a curved span, while the straight cable's points come from HookCablePoints and go to
 * SubmitCableStrip with sides the caller supplies. The tow shader instance is shared state:
 * DrawTowSpan draws nothing until SetupCableRenderResources has made it, or after
 * ReleaseCableRenderResources.
 */
#include "Source/weapons/CableStrip.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/RedCamera.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "base/CubicCurve.h"
#include "base/NameHash.h"
#include "base/SinCosTable.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kMinLength = 0.0001f;
constexpr float kTexScale = 2048.0f;
constexpr float kTowHalfWidth = 0.05f;

pcRedShader* s_towCableShader = nullptr;

// Maps lo..hi onto the signed 16-bit range. In a box from 0 to 10, 5 becomes 0 and 10 becomes
// 32767.5, which the clamp brings to 32767. A position outside the box sticks to its edge, and an
// axis without extent gives 0 instead of a division by zero.
int16_t Quantise(float p, float lo, float hi) {
    const float range = hi - lo;
    if (!(range > 0.0f)) return 0;
    const float q = (p - lo) / (range / 65535.0f) - 32767.5f;
    return static_cast<int16_t>(std::clamp(q, -32768.0f, 32767.0f));
}

}  // namespace

int HookCableSegments(float length) {
    const float n = length * 8.0f;
    // The negated test sends NaN and huge lengths to the maximum before the cast to int, which
    // could not hold them. A length of 3 gives 24 segments, 0.1 gives the minimum of 2, and from
    // 10 on it stays at 80.
    if (!(n < static_cast<float>(kMaxHookSegments))) return kMaxHookSegments;
    return std::max(static_cast<int>(n), kMinHookSegments);
}

int TowSpanPointCount(float length) {
    const float n = length * 0.5f;
    if (!(n < static_cast<float>(kMaxTowSpanPoints))) return kMaxTowSpanPoints;
    // The minimum of 2 also keeps the n - 1 divisor in TowSpanPoints above zero.
    return std::max(static_cast<int>(n), kMinTowSpanPoints);
}

float CurveLength(const CubicCurve& curve) {
    float length = 0.0f;
    Vector3 a = curve.Position(0.0f);
    for (int i = 1; i <= 10; ++i) {
        const Vector3 b = curve.Position(static_cast<float>(i) * 0.1f);
        const Vector3 chord = b - a;
        length += D3DXVec3Length(&chord);
        a = b;
    }
    return length;
}

int HookCablePoints(const Vector3& end, const Vector3& start, float wave, Vector3* out) {
    const Vector3 d = start - end;
    const float length = D3DXVec3Length(&d);
    if (!(length >= kMinLength) || !std::isfinite(length)) return 0;
    const Vector3 u = d / length;
    // Equals the up axis less its part along the cable, scaled by the squared length. It is zero
    // for a vertical cable, which therefore stays straight whatever the wave.
    Vector3 w = -Cross(d, Cross(d, Vector3(0.0f, 1.0f, 0.0f)));
    const float wl = D3DXVec3Length(&w);
    w = wl > 0.0f ? w / wl : Vector3(0.0f, 0.0f, 0.0f);
    const int n = HookCableSegments(length);
    const float step = length / static_cast<float>(n);
    for (int k = 0; k < n; ++k) {
        const float f = static_cast<float>(k) / static_cast<float>(n);
        out[k] = end + u * (step * static_cast<float>(k));
        // The first sine is an envelope, zero at the hook and largest in the middle. The second
        // makes one full wave per unit of length: a cable of 3 has 3 waves over 24 segments, 8 to
        // a wave. Past length 10 the segment cap leaves fewer, 4 to a wave at length 20.
        if (wave != 0.0f)
            out[k] += w * (FastSin(f * kPi) * wave * FastSin(static_cast<float>(k) * 2.0f * kPi * length / static_cast<float>(n)));
    }
    // Set directly, so the cable meets the fire point without accumulated rounding or wave.
    out[n] = start;
    return n + 1;
}

int TowSpanPoints(const CubicCurve& curve, Vector3* points, Vector3* tangents) {
    const int n = TowSpanPointCount(CurveLength(curve));
    const float step = 1.0f / static_cast<float>(n - 1);
    int count = 0;
    for (int i = 0; i < n && count < kMaxTowSpanPoints; ++i) {
        const float s = static_cast<float>(i) * step;
        points[count] = curve.Position(s);
        // The tangent keeps the curve's speed as its length; TowSpanSides divides by the length of
        // the cross product, so it need not be normalised.
        tangents[count] = curve.Velocity(s);
        ++count;
    }
    return count;
}

void TowSpanSides(const Vector3* tangents, int count, const Vector3& forward, const Vector3& up, Vector3* sides) {
    for (int i = 0; i < count; ++i) {
        // Perpendicular to both the cable and the view direction, so the flat ribbon turns its
        // face to the camera.
        const Vector3 c = Cross(tangents[i], forward);
        const float l = D3DXVec3Length(&c);
        sides[i] = l >= kMinLength ? c * (kTowHalfWidth / l) : up * kTowHalfWidth;
    }
}

void DrawTowSpan(const CubicCurve& span, float alpha) {
    RedCamera* camera = GetCurrentCamera();
    if (camera == nullptr || s_towCableShader == nullptr) return;
    Vector3 points[kMaxTowSpanPoints], tangents[kMaxTowSpanPoints], sides[kMaxTowSpanPoints];
    const int n = TowSpanPoints(span, points, tangents);
    const Matrix4& view = camera->GetWorldMatrix();
    TowSpanSides(tangents, n, view.Row(2), view.Row(1), sides);
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    // Only the top byte is set: alpha 0.5 becomes 127, colour 0x7F000000. The half width serves as
    // box margin because the edges lie that far from the points.
    SubmitCableStrip(points, sides, false, n, a << 24, kTowHalfWidth, s_towCableShader);
}

void CableStripBox(const Vector3* points, int count, float margin, Vector3* boxMin, Vector3* boxMax) {
    // Reads the first point unconditionally, so count must be at least 1.
    Vector3 lo = points[0], hi = points[0];
    for (int i = 1; i < count; ++i) {
        lo = Vector3(std::min(lo.x, points[i].x), std::min(lo.y, points[i].y), std::min(lo.z, points[i].z));
        hi = Vector3(std::max(hi.x, points[i].x), std::max(hi.y, points[i].y), std::max(hi.z, points[i].z));
    }
    const Vector3 m(margin, margin, margin);
    *boxMin = lo - m;
    *boxMax = hi + m;
}

void WriteCableStripPacked(const Vector3* points, const Vector3* sides, bool oneSide, int count, uint32_t colour,
                           const Vector3& boxMin, const Vector3& boxMax, PackedCableVertex* out) {
    for (int k = 0; k < count; ++k) {
        const Vector3& side = sides[oneSide ? 0 : k];
        // The texture coordinate alternates between 0 and 2048 from point to point, so the texture
        // runs forward over one segment and back over the next. WriteCableStripFloat does the same
        // with 0 and 1.
        const int16_t u = static_cast<int16_t>((k & 1) * static_cast<int>(kTexScale));
        for (int e = 0; e < 2; ++e) {
            const Vector3 p = e == 0 ? points[k] + side : points[k] - side;
            PackedCableVertex& v = out[2 * k + e];
            v.x = Quantise(p.x, boxMin.x, boxMax.x);
            v.y = Quantise(p.y, boxMin.y, boxMax.y);
            v.z = Quantise(p.z, boxMin.z, boxMax.z);
            v.unused = 0;
            v.colour = colour;
            v.u = u;
            v.v = static_cast<int16_t>(e * static_cast<int>(kTexScale));
        }
    }
}

void WriteCableStripFloat(const Vector3* points, const Vector3* sides, bool oneSide, int count, uint32_t colour,
                          FloatCableVertex* out) {
    for (int k = 0; k < count; ++k) {
        const Vector3& side = sides[oneSide ? 0 : k];
        for (int e = 0; e < 2; ++e) {
            const Vector3 p = e == 0 ? points[k] + side : points[k] - side;
            out[2 * k + e] = FloatCableVertex{p.x, p.y, p.z, colour, static_cast<float>(k & 1), static_cast<float>(e)};
        }
    }
}

void SubmitCableStrip(const Vector3* points, const Vector3* sides, bool oneSide, int count, uint32_t colour,
                      float boxMargin, pcRedShader* shader) {
    if (shader == nullptr || count < 2 || count > kMaxHookCablePoints) return;
    // The vertex layout has to match the one the shader instance was created with;
    // SetupCableRenderResources makes the same choice from the same call.
    const bool packed = GetShaderSupport() != 0;
    const uint32_t vertices = static_cast<uint32_t>(2 * count);
    pcRedPrimitive* primitive =
        pcRedPrimitive::Create(D3DPT_TRIANGLESTRIP, packed ? kPackedCableFormat : kFloatCableFormat,
                               packed ? sizeof(PackedCableVertex) : sizeof(FloatCableVertex), vertices, 0, true);
    if (primitive == nullptr) return;
    void* memory = primitive->LockVertices();
    if (memory == nullptr) {
        primitive->Release();
        return;
    }
    Vector3 lo, hi;
    // Needed before the vertices are written, since packed positions are relative to this box. The
    // margin must cover the side vectors, or Quantise flattens the edges onto the box.
    CableStripBox(points, count, boxMargin, &lo, &hi);
    if (packed) WriteCableStripPacked(points, sides, oneSide, count, colour, lo, hi, static_cast<PackedCableVertex*>(memory));
    else WriteCableStripFloat(points, sides, oneSide, count, colour, static_cast<FloatCableVertex*>(memory));
    primitive->UnlockVertices();
    for (int a = 0; a < 3; ++a) {
        // These are the same corners the packed positions were quantised against, so the two must
        // change together.
        primitive->boundsMin_[a] = (&lo.x)[a];
        primitive->boundsMax_[a] = (&hi.x)[a];
    }
    // The flags keep the matrix past the flush: the queues' own identity.
    SubmitPrimitive(primitive, shader, GetIdentityMatrix(), colour, kCableSubmitFlags, nullptr, 0, nullptr);
    primitive->Release();
}

pcRedShader* GetTowCableShader() { return s_towCableShader; }

void SetupCableRenderResources() {
    // A repeated call keeps the existing instance instead of creating a second one over it.
    if (s_towCableShader == nullptr) {
        const uint32_t white = HashName("white");
        const uint32_t diffuse = 0xFFFFFFFFu, specular = 0xFF000000u;
        s_towCableShader = CreateShaderInstance(HashName("particle"), GetShaderSupport() != 0 ? kPackedCableFormat : kFloatCableFormat,
                                                &white, 1, 0x10004u, &diffuse, &specular, 32.0f);
    }
}

void ReleaseCableRenderResources() {
    ReleaseShaderInstance(s_towCableShader);
    // Cleared so that DrawTowSpan stops drawing and the next setup creates a new instance.
    s_towCableShader = nullptr;
}
