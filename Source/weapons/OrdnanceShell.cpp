/*
 * Moves a gravity-driven shot and gives the kinds derived from it their ray test, bounce and
 * upright drawing. The class reads gravity from its properties, and each shot copies a blended
 * value when it is built. Run changes only the velocity, by gravity or by water drag, and leaves
 * the movement to the bullet's Run. CollideLeadingRay covers the step between previousPosition_
 * and position_, so it has to run after the move, and it reports through the virtual OnHit, from
 * which a derived shot can call BounceOff.
 */
#include "Source/weapons/OrdnanceShell.h"

#include <algorithm>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/WaterData.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"

OrdnanceShellClass::OrdnanceShellClass(uint32_t labelHash) : OrdnanceBulletClass(labelHash) {
    lifetime = 3.0f;
    precomputeWorldHit = 0;
    speed = 35.0f;
}

Ordnance* OrdnanceShellClass::CreateOrdnance(const OrdnanceDesc& desc) { return Launch<OrdnanceShell>(this, desc); }

bool OrdnanceShellClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    if (nameHash == kPropGravity) {
        float g = 0.0f;
        if (!ParsePropertyFloat(value, &g)) return false;
        // The value is a multiple, so 2 gives -19.6 and a negative value makes the shot rise.
        gravity = g * kStandardGravity;
        return true;
    }
    return SetBulletProperty(nameHash, value);
}

OrdnanceShell::OrdnanceShell(OrdnanceShellClass* cls, const OrdnanceDesc& desc) : OrdnanceBullet(cls, desc) {
    const auto* level = static_cast<const OrdnanceShellClass*>(ordnanceClass_);
    // Gravity is settled at launch from this charge level and the next, so a later property change
    // does not reach a shot already flying.
    gravity_ = Blend(level->gravity, static_cast<const OrdnanceShellClass*>(level->GetNextChargeLevel())->gravity);
}

bool OrdnanceShell::Run(float dt) {
    float water = 0.0f;
    if (GetWaterHeightAt(position_, &water) && water > position_.y) {
        // This form keeps the factor below 1 for any step, so drag cannot reverse the motion: a dt
        // of 0.1 gives 0.07 / 1.07, about 0.065.
        const float e = kWaterDrag * dt / (kWaterDrag * dt + 1.0f);
        velocity_.x -= velocity_.x * e;
        velocity_.y -= (velocity_.y + kSinkSpeed) * e;
        velocity_.z -= velocity_.z * e;
    } else {
        velocity_.y += gravity_ * dt;
    }
    return OrdnanceBullet::Run(dt);
}

void OrdnanceShell::CollideLeadingRay(uint32_t worldMask, uint32_t movingMask) {
    const Vector3 delta = position_ - previousPosition_;
    const float length = D3DXVec3Length(&delta);
    // A shot that has not moved has no direction to cast along; the negated test also rejects a
    // NaN length.
    if (!(length > 0.0f)) return;
    const Vector3 direction = delta * (1.0f / length);
    const Vector3 from = previousPosition_ - direction * kRayLead;
    const float reach = length + 2.0f * kRayLead;
    GameObject* owner = Ordnance::owner_.Get();
    GameObject* const ignore[1] = {owner};
    CollisionObject* hit = nullptr;
    Vector3 normal(0.0f, 1.0f, 0.0f);
    // The result is a fraction of reach, not a distance: a step of 0.5 gives a reach of 0.7, and t
    // = 0.5 lies 0.25 past previousPosition_.
    const float t = CollisionRayCast(from, direction, reach, &hit, &normal, ignore, owner != nullptr ? 1 : 0,
                                     collideWithWorld_ != 0 ? worldMask : movingMask, false);
    if (!(t < 1.0f) || hit == nullptr) return;
    const CollisionManager* manager = GetCollisionManager();
    const int32_t part = manager != nullptr ? manager->GetLastHitBody() : -1;
    OnHit(hit, from + direction * (t * reach), normal, part);
}

OrdnanceShell::BounceResult OrdnanceShell::BounceOff(const Vector3& point, const Vector3& normal, float friction,
                                                     float elasticity, float offset) {
    const float vn = D3DXVec3Dot(&velocity_, &normal);
    if (!(vn < 0.0f)) return BounceResult::kLeaving;
    position_ = point + normal * offset;
    velocity_ -= normal * vn;   // the sliding part
    const float slide = D3DXVec3Length(&velocity_);
    // With vn = -10, friction 1.15 and elasticity 0.37 this is 15.755, so a slide of 20 drops to
    // about 4.2 and the shot leaves the surface at 3.7.
    const float slow = -(friction * vn * (elasticity + 1.0f));
    // A head-on contact has no sliding part to slow.
    const float k = slide > 0.0f ? std::min(1.0f, slow / slide) : 1.0f;
    velocity_ -= velocity_ * k;
    // vn is negative, so subtracting it pushes the shot away along the normal.
    velocity_ -= normal * (elasticity * vn);
    return D3DXVec3LengthSq(&velocity_) < 1.0f ? BounceResult::kSlow : BounceResult::kFast;
}

void OrdnanceShell::RenderUpright(uint32_t passFlags) {
    RedModel* model = GetBulletClass()->geometry;
    if (model == nullptr) return;
    Matrix4 frame = Matrix4::Identity();
    frame.Row(3) = DrawnPosition();
    model->Render(&frame, nullptr, colour_, passFlags, nullptr);
}
