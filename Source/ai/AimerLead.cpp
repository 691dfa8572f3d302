/*
 * Finds the point a weapon must aim at so its round meets a moving target, and reports whether a
 * falling round can reach it.
 */
#include "Source/ai/Aimer.h"

#include <cmath>

#include "Source/weapons/Weapon.h"
#include "base/VectorMath.h"

namespace {
constexpr float kMinSpeed = 0.0001f;

}  // namespace

bool Aimer::ComputeLead(const Vector3& target, const Vector3& velocity, Vector3* aimPoint) const {
    Vector3 aim = target;
    bool ok = true;
    const float v = weapon_ != nullptr ? weapon_->GetOrdnanceSpeed() : 0.0f;
    if (IsFinite(target) && IsFinite(velocity) && IsFinite(firePoint_) && std::isfinite(v) && v > kMinSpeed) {
        const Vector3 d = target - firePoint_;
        const float g = weapon_->GetOrdnanceGravity();
        const float c = D3DXVec3LengthSq(&d);
        if (std::isfinite(g) && g != 0.0f) {
            float e = d.y * g + v * v;
            const float disc = e * e - c * g * g;
            ok = disc > 0.0f;
            // The smaller root is the earlier of the two arcs. With no real root ok turns false,
            // yet an aim point still follows from e alone if t2 is positive.
            if (ok) e -= std::sqrt(disc);
            const float t2 = 2.0f * e / (g * g);   // the squared flight time
            if (!(t2 > 0.0f) || !std::isfinite(t2)) {
                ok = false;
            } else {
                aim.y -= 0.5f * g * t2;
                aim += velocity * std::sqrt(t2);
            }
        } else {
            float k = -D3DXVec3Dot(&velocity, &d);
            const float h = k * k - (D3DXVec3LengthSq(&velocity) - v * v) * c;
            if (h > 0.0f) k += std::sqrt(h);
            if (k > 0.0f) {
                // Dividing by k needs no special case for equal speeds. Target 100 ahead, receding
                // at 10, round at 50: k = -1000 + 5000 = 4000, so t = 10000 / 4000 = 2.5.
                const float t = c / k;
                if (t > 0.0f && std::isfinite(t)) aim += velocity * t;
            }
        }
    }
    if (!IsFinite(aim)) aim = target;   // an overflow leads nowhere
    if (aimPoint != nullptr) *aimPoint = aim;
    return ok;
}
