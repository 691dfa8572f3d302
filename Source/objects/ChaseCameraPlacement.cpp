// Chase-camera placement from camera settings: the one-step follow with its wall probe, the blended soldier
// variant and the flyer's camera sway.
#include <cfloat>
#include <cmath>

#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/objects/CameraSettings.h"
#include "Source/objects/Trackable.h"
#include "base/Geometry.h"
#include "base/VectorMath.h"

namespace {

// Compared with a squared length, so no square root is needed: 250 * 250 = 62500.
constexpr float kSnapDistanceSq = 62500.0f;          // 250 units
constexpr float kBlendedSnapDistanceSq = 22500.0f;   // 150 units
// Below 0.01 units the eye sits on the track centre and has no usable direction to probe along.
constexpr float kProbeMinDistanceSq = 0.0001f;
// Applied along two axes at once, so a corner ray runs about 0.57 units (0.4 * sqrt 2) from the
// centre ray.
constexpr float kProbeOffset = 0.4f;
constexpr uint32_t kProbeMask = 0x98u;          // terrain, static and vehicle objects
// Lacks the 0x08 bit of kProbeMask, so vehicles do not pull the blended camera in.
constexpr uint32_t kBlendedProbeMask = 0x90u;   // terrain and static objects
constexpr float kDefaultNearDistance = 0.7f;

struct CameraContext {
    int view = 0;
    float nearDistance = kDefaultNearDistance;
};

// The near distance starts at kDefaultNearDistance and keeps that value unless
// GetCameraNearDistance writes another.
CameraContext CurrentCamera() {
    CameraContext c;
    c.view = GetCurrentCameraView();
    GetCameraNearDistance(c.view, &c.nearDistance);
    return c;
}

float Smooth(int view, float fraction, float dt) {
    return SmoothCameraDistance(view, fraction, dt);
}

// Probe offset i (0 centre, 1-4 the corners) in R's first and second rows.
Vector3 ProbeOffset(int i, const Matrix4& r) {
    const Vector3& a = r.Row(0);
    const Vector3& b = r.Row(1);
    switch (i) {
        case 1:
            return (a + b) * kProbeOffset;
        case 2:
            return (b - a) * kProbeOffset;
        case 3:
            return (a - b) * kProbeOffset;
        case 4:
            return -(a + b) * kProbeOffset;
        default:
            return Vector3(0, 0, 0);
    }
}

// Yields the hit as a fraction of the way from `from` to `to`; the callers treat 1 or more as a
// clear path. With a null `ignore` the list length is 0, so the null entry is not read.
float CastProbe(const Vector3& from, const Vector3& to, uint32_t mask, GameObject* ignore) {
    CollisionObject* hit = nullptr;
    Vector3 normal;
    GameObject* const ignoreList[1] = {ignore};
    return CollisionRayCastBetween(from, to, &hit, &normal, ignoreList, ignore != nullptr ? 1 : 0, mask, false);
}

struct Step {
    bool snap;
    Matrix4 rotation;
};

// Steps 1-3: the new rotation, and whether the camera snaps.
Step NewRotation(const CameraSettings& s, const Matrix4& camera, const Matrix4& objectMatrix, const Vector3& forward,
                 float dt, float rotationRateScale, float snapDistanceSq) {
    Quaternion q0;
    QuaternionFromMatrix(&q0, camera);
    const Vector3 p0 = camera.Row(3);
    Vector3 eye;
    s.GetEyePoint(&eye, objectMatrix);
    const Vector3 d = eye - p0;
    Step step;
    // Measured from the old camera position to the eye point before any wall probe. The test is
    // strict: at exactly the limit the camera still follows.
    step.snap = D3DXVec3LengthSq(&d) > snapDistanceSq;
    const Quaternion qt = CameraSettings::ChaseRotation(objectMatrix, forward, s.GetTilt());
    Quaternion q = qt;
    // The exponential is the share of the old rotation that remains, which keeps the turn rate
    // independent of the frame rate. With stiffness * scale * dt = 0.1 about 90% of q0 stays; with
    // 0 the camera does not turn. On a snap q is already the target.
    if (!step.snap) QuaternionSlerp(&q, qt, q0, std::exp(-(s.rotationStiffness * rotationRateScale * dt)));
    D3DXQuaternionNormalize(&q, &q);
    D3DXMatrixRotationQuaternion(&step.rotation, &q);
    step.rotation.Row(3) = Vector3(0, 0, 0);
    return step;
}

// Steps 6-7: follow per axis of R (or take the position on a snap).
void Follow(const CameraSettings& s, const Step& step, Matrix4* camera, const Vector3& position, float dt,
            float positionRateScale) {
    Vector3 p = position;
    if (!step.snap) {
        // Copied before *camera is overwritten below, since the follow starts from the old
        // position.
        const Vector3 p0 = camera->Row(3);
        const Matrix4 inverse = InvertRigidMatrix(step.rotation);
        Vector3 local;
        TransformDirection(&local, position - p0, inverse);
        float* c[3] = {&local.x, &local.y, &local.z};
        for (int axis = 0; axis < 3; ++axis) {
            // Each axis has two stiffness values, the even index for a positive or zero offset and
            // the odd one for a negative offset. A local y of -3 picks stiffness[3].
            const float k = s.stiffness[2 * axis + (*c[axis] < 0.0f ? 1 : 0)];
            *c[axis] *= 1.0f - std::exp(-(k * positionRateScale * dt));
        }
        Vector3 world;
        TransformDirection(&world, local, step.rotation);
        p = p0 + world;
    }
    *camera = step.rotation;
    camera->Row(3) = p;
    camera->m[3][3] = 1.0f;
}



// Steps 4-7 after the rotation: the desired position, the wall probe (when the
// eye is away from the track centre; `probe` casts it from the centre to the
// inner end and yields the fraction), the smoothing and the follow.
template <class Probe>
void PlaceChaseCamera(const CameraSettings& settings, const Step& step, Matrix4* camera, const Matrix4& objectMatrix,
                      float timeStep, float positionRateScale, Probe&& probe) {
    Vector3 desired, centre;
    // Uses the smoothed rotation of this step, not the target rotation, so the eye swings round
    // the object together with the view.
    settings.ComputeEyePoint(&desired, objectMatrix, step.rotation);
    settings.GetTrackCentre(&centre, objectMatrix);
    Vector3 position = desired;
    const Vector3 span = desired - centre;
    if (D3DXVec3LengthSq(&span) > kProbeMinDistanceSq) {
        const CameraContext context = CurrentCamera();
        Vector3 dir;
        D3DXVec3Normalize(&dir, &span);
        // The ray stops short of the eye by the near distance, which is added back after
        // smoothing. With the eye 10 units out and a near distance of 0.7, inner lies at 9.3; a
        // fraction of 0.5 puts the camera at 4.65 + 0.7 = 5.35, and a fraction of 1 gives exactly
        // the desired position.
        const Vector3 inner = desired - dir * context.nearDistance;
        const float fraction = Smooth(context.view, probe(centre, inner), timeStep);
        position = centre + (inner - centre) * fraction + dir * context.nearDistance;
    }
    Follow(settings, step, camera, position, timeStep, positionRateScale);
}

}  // namespace

// Casts a single ray per call and spreads the probe pattern over successive calls, with the
// results kept in `probeState`. Without it only the centre ray is cast. The matrix in `camera` is
// both the previous state and the result, so the caller must pass the same one back for the follow
// to work.
void UpdateChaseCamera(const CameraSettings& settings, Trackable* probeState, Matrix4* camera,
                       const Matrix4& objectMatrix, const Vector3& forward, float timeStep, float positionRateScale,
                       float rotationRateScale, GameObject* ignore) {
    if (camera == nullptr) return;
    const Step step =
        NewRotation(settings, *camera, objectMatrix, forward, timeStep, rotationRateScale, kSnapDistanceSq);
    PlaceChaseCamera(settings, step, camera, objectMatrix, timeStep, positionRateScale,
                     [&](const Vector3& centre, const Vector3& inner) {
                         // Also indexes the fractions array, so it must stay within 0 to
                         // kProbeCount - 1; the wrap below keeps it there.
                         const int index = probeState != nullptr ? probeState->GetProbeIndex() : 0;
                         const Vector3 offset = ProbeOffset(index, step.rotation);
                         const float hit = CastProbe(centre + offset, inner + offset, kProbeMask, ignore);
                         if (probeState == nullptr) return hit < 1.0f ? hit : 1.0f;
                         float* fractions = probeState->GetProbeFractions();
                         fractions[index] = hit;
                         float fraction = 1.0f;
                         // The nearest of the stored hits wins, including those from earlier
                         // calls, so a wall found by one corner holds the camera in until that
                         // corner is cast again. FLT_MAX entries are skipped.
                         for (int i = 0; i < Trackable::kProbeCount; ++i)
                             if (fractions[i] != FLT_MAX && fractions[i] < fraction) fraction = fractions[i];
                         probeState->SetProbeIndex(
                             static_cast<int16_t>(index >= Trackable::kProbeCount - 1 ? 0 : index + 1));
                         return fraction;
                     });
}

// Blends the two settings first, then runs the same steps as UpdateChaseCamera, but casts the
// whole probe pattern in each call and keeps no fractions between calls.
void UpdateBlendedChaseCamera(const CameraSettings& first, float weight, const CameraSettings& second,
                              Matrix4* camera, const Matrix4& objectMatrix, const Vector3& forward, float timeStep,
                              float positionRateScale, float rotationRateScale, GameObject* ignore) {
    if (camera == nullptr) return;
    const CameraSettings settings = CameraSettings::Blend(first, weight, second);
    const Step step =
        NewRotation(settings, *camera, objectMatrix, forward, timeStep, rotationRateScale, kBlendedSnapDistanceSq);
    PlaceChaseCamera(settings, step, camera, objectMatrix, timeStep, positionRateScale,
                     [&](const Vector3& centre, const Vector3& inner) {
                         float fraction = 1.0f;
                         for (int i = 0; i < Trackable::kProbeCount; ++i) {
                             const Vector3 offset = ProbeOffset(i, step.rotation);
                             const float hit = CastProbe(centre + offset, inner + offset, kBlendedProbeMask, ignore);
                             if (hit < fraction) fraction = hit;
                         }
                         return fraction;
                     });
}

// Swings one axis back and forth around 0. The speed is never negative; the sign of the target
// gives the direction. It rises until the value reaches the target, then falls, so the value
// travels past the target before turning.
void StepCameraSwayAxis(float* value, float* target, float* speed, float maxSpeed, float timeStep) {
    // Full speed is reached, or lost, in half a second. With maxSpeed 2 and a step of 0.1 the
    // speed changes by 0.4 per call.
    const float d = 2.0f * maxSpeed * timeStep;
    const bool before = (*target > 0.0f && *value < *target) || (*target < 0.0f && *value > *target);
    if (before) {
        *speed = *speed + d > maxSpeed ? maxSpeed : *speed + d;
    } else {
        *speed = *speed - d < 0.0f ? 0.0f : *speed - d;
        // The swing turns only once it has stopped; the next call then speeds up towards the
        // opposite side.
        if (*speed == 0.0f) *target = -*target;
    }
    // A target of practically 0 switches the sway off: the value goes straight to 0 instead of
    // easing back.
    if (std::fabs(*target) > 0.0001f) {
        *value += *speed * (*target > 0.0f ? 1.0f : -1.0f) * timeStep;
    } else {
        *value = 0.0f;
    }
}

// `offset`, `targets` and `speeds` carry the swing from one call to the next, so the caller must
// keep them. A null pointer leaves everything unchanged.
void ApplyCameraSway(Matrix4* matrix, Vector3* offset, Vector3* targets, Vector3* speeds, float maxSpeed,
                     float timeStep) {
    if (matrix == nullptr || offset == nullptr || targets == nullptr || speeds == nullptr) return;
    StepCameraSwayAxis(&offset->x, &targets->x, &speeds->x, maxSpeed, timeStep);
    StepCameraSwayAxis(&offset->y, &targets->y, &speeds->y, maxSpeed, timeStep);
    StepCameraSwayAxis(&offset->z, &targets->z, &speeds->z, maxSpeed, timeStep);
    Vector3 turned;
    TransformDirection(&turned, *offset, *matrix);
    // Adds the whole offset, turned into the matrix's axes, not just its change since the last
    // call. The matrix therefore needs a fresh position each time, or the offsets pile up.
    matrix->Row(3) += turned;
    matrix->m[3][3] = 1.0f;
}
