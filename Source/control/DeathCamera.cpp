/*
 * Places the view after a death by easing one stored matrix towards a wanted frame. Blend sets the
 * starting matrix, the fixed eye point and the killer, and resets the timer; Update then has to
 * run each step to move the matrix, which ApplyToRenderCamera copies out.
 */
#include "Source/control/DeathCamera.h"

#include "Source/control/CameraManager.h"
#include "Source/control/ChaseCamera.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Trackable.h"
#include "base/VectorMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLookHeight = 0.8f;
constexpr float kStartHeight = 1.5f;
constexpr float kKillerDelay = 1.5f;
constexpr float kBackDistance = 6.0f;
constexpr float kRayOffset = 0.75f;
constexpr uint32_t kRayMask = 0x90;

const GameObject* EntityOf(Trackable* t) { return t != nullptr ? static_cast<const Trackable*>(t)->GetEntity() : nullptr; }

}  // namespace

void DeathCamera::Blend(Trackable* target, Character* killer, const Matrix4& matrix) {
    target_ = target;
    matrix_ = matrix;
    timer_ = 0.0f;
    killer_ = nullptr;
    if (const GameObject* e = EntityOf(target)) {
        const Vector3 at = e->GetCurrentMatrix().Row(3);
        look_ = at + Vector3(0, kLookHeight, 0);
        Vector3 d = matrix.Row(2);
        // A zero direction is left as it is, which puts the start point straight above the body.
        if (D3DXVec3LengthSq(&d) > 1e-12f) D3DXVec3Normalize(&d, &d);
        start_ = Vector3(at.x + d.x, at.y + kStartHeight, at.z + d.z);
    }
    const Controllable* own = target != nullptr ? target->GetControllable() : nullptr;
    if (killer != nullptr && (own == nullptr || own->GetCharacter() != killer)) killer_ = killer;
}

void DeathCamera::Update(float dt) {
    timer_ += dt;
    if (const GameObject* e = EntityOf(target_)) look_ = e->GetCurrentMatrix().Row(3) + Vector3(0, kLookHeight, 0);
    Vector3 eye = start_, look = look_;
    float w = std::min(timer_, 1.0f);
    if (timer_ > kKillerDelay && killer_ != nullptr) {
        // The weight starts again from 0 for the turn to the killer and reaches 1 at 3.5 s.
        w = std::min((timer_ - kKillerDelay) * 0.5f, 1.0f);
        Controllable* object = killer_->GetVehicle() != nullptr ? killer_->GetVehicle() : killer_->GetUnit();
        if (object != nullptr) {
            eye = look_;
            look = object->GetMatrix().Row(3);
        }
    }
    Vector3 d = look - eye;
    if (D3DXVec3LengthSq(&d) < 1e-12f) return;   // eye on its look point: keep the last placement
    D3DXVec3Normalize(&d, &d);
    float f = 1.0f;
    // Two rays, above and below the eye, look for obstacles behind it. A negative result means no
    // hit; otherwise the smaller fraction of the distance wins.
    for (float offset : {kRayOffset, -kRayOffset}) {
        CollisionObject* hit = nullptr;
        const float h = CollisionRayCast(eye + Vector3(0, offset, 0), -d, kBackDistance, &hit, nullptr, nullptr, 0,
                                         kRayMask, false);
        if (h >= 0.0f) f = std::min(f, h);
    }
    // Stops one unit short of the obstacle: with nothing hit the camera sits 5 units back, with a
    // hit at 0.5 it sits 2 back.
    const Vector3 desiredPosition = eye - d * (kBackDistance * f - 1.0f);
    Matrix4 desired;
    MakeFrameFromForward(&desired, -d, Vector3(0, 1, 0), desiredPosition);
    const Vector3 current = matrix_.Row(3);
    const Quaternion from = RotationOf(matrix_), to = RotationOf(desired);
    Quaternion rotation;
    D3DXQuaternionSlerp(&rotation, &from, &to, w);
    D3DXQuaternionNormalize(&rotation, &rotation);
    // The blend starts from the last result, not from the matrix given to Blend, so the camera
    // closes in faster than the weight alone suggests.
    matrix_ = FrameOf(rotation, current + (desiredPosition - current) * w);
}

void DeathCamera::ApplyToRenderCamera(ViewCamera& camera, float) {
    camera.matrix = matrix_;
    camera.zoom = 1.0f;
}

void DeathCamera::BindView(int view) {
    if (manager_ != nullptr) manager_->SetWeaponView(view, 0);
}
