/*
 * Codes matrix, velocity and timer fields to and from a bit stream and puts a received matrix on
 * an item. Values that are not finite are caught on reading: a matrix is reported to the caller, a
 * velocity becomes zero. Both timer functions derive their range from the class, so writer and
 * reader need the same class lifetime.
 */
#include "Source/net/ItemNetFieldsLocal.h"

#include <cfloat>
#include <cmath>

#include "Source/net/BitStream.h"
#include "Source/net/NetFieldCodecs.h"
#include "Source/posts/EntityItem.h"
#include "Source/posts/EntityItemClass.h"
#include "base/VectorMath.h"

namespace {
constexpr int kTimerBits = 8;
constexpr float kTimerFloor = -1.0f;
constexpr float kOpenTimerTop = 180.0f;

bool HasLimit(const EntityItemClass* cls) {
    return cls != nullptr && std::isfinite(cls->lifetime) && cls->lifetime < FLT_MAX && cls->lifetime > kTimerFloor;
}
float TopOf(const EntityItemClass* cls) { return HasLimit(cls) ? cls->lifetime : kOpenTimerTop; }
}  // namespace

bool ReadItemMatrix(BitStream& s, Matrix4* out) {
    ReadNetMatrix(s, out);
    return IsFinite(out->Row(0)) && IsFinite(out->Row(1)) && IsFinite(out->Row(2)) && IsFinite(out->Row(3));
}

void ApplyItemMatrix(EntityItem& item, const Matrix4& m, bool scene) {
    item.SetMatrix(m);
    if (scene && item.IsInScene()) {
        item.RemoveFromScene();
        item.AddToScene();
    }
}

void WriteItemVelocity(BitStream& s, const Vector3& v) { WriteNetVector(s, v, kItemSpeedMax, -1); }

Vector3 ReadItemVelocity(BitStream& s) {
    Vector3 v(0.0f, 0.0f, 0.0f);
    ReadNetVector(s, &v, kItemSpeedMax, -1);
    return IsFinite(v) ? v : Vector3(0.0f, 0.0f, 0.0f);
}

void WriteItemTimer(BitStream& s, float timer, const EntityItemClass* cls) {
    const float top = TopOf(cls);
    // A timer of FLT_MAX, meaning none, is cut to the top here, which is what lets the reader
    // recognise it.
    WriteNetFloat(s, timer < top ? timer : top, kTimerFloor, top, kTimerBits);
}

float ReadItemTimer(BitStream& s, const EntityItemClass* cls, bool topIsNone) {
    const float top = TopOf(cls);
    const float t = ReadNetFloat(s, kTimerFloor, top, kTimerBits);
    // Half of one of the 255 steps absorbs rounding: with a top of 180 a step is about 0.71, so
    // 179.65 and above reads as no timer.
    const float halfStep = 0.5f * (top - kTimerFloor) / 255.0f;
    return topIsNone && !HasLimit(cls) && t >= top - halfStep ? FLT_MAX : t;
}
