/*
 * Turns a move point and an aim request into stick inputs. SteerTowardsPoint works out throttle
 * and strafe first, because having stopped or arrived decides whether the unit then faces its aim
 * request or its way. For the aim request, GetAimRequestPoint picks a point, shifts it by the aim
 * error and passes it to SteerAimAtPoint; otherwise the move point goes there directly. Early
 * returns in the aiming functions leave turn and pitch untouched, so callers must set them
 * beforehand.
 */
#include "Source/ai/UnitSteeringServices.h"

#include <algorithm>
#include <cmath>

#include "Source/ai/AIRandomGenerator.h"
#include "Source/ai/AIUnitControl.h"
#include "Source/ai/AIUtil.h"
#include "Source/ai/AIPath.h"
#include "Source/ai/AIWeaponChecks.h"
#include "Source/ai/AiFireServices.h"
#include "Source/ai/Aimer.h"
#include "Source/ai/PathFollower.h"
#include "Source/ai/UnitController.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "base/NameHash.h"
#include "base/VectorMath.h"

namespace {

constexpr float kZeroOffset = 0.0001f;
constexpr float kRollgardStop = 0.2f;
constexpr float kMinStrafe = 0.0001f;
constexpr float kWalkerCone = 0.9961947f;   // cos 5 degrees
constexpr float kAimAhead = 30.0f;
constexpr float kErrorFar = 20.0f;
constexpr float kErrorSteps = 10.0f;

constexpr uint32_t kFlyerType = HashName("EntityFlyer");
constexpr uint32_t kHoverType = HashName("EntityHover");
constexpr uint32_t kTurretType = HashName("MountedTurret");
constexpr uint32_t kWalkerType = HashName("EntityWalker");
constexpr uint32_t kRollgardType = HashName("EntityRollgard");

bool Is(const GameObject* o, uint32_t kind) { return o != nullptr && o->IsKindOf(kind); }
float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

AIUnitControl* ControlOf(Controllable* unit) {
    UnitController* c = unit != nullptr ? UnitController::Cast(unit->GetController()) : nullptr;
    return c != nullptr ? &c->GetControl() : nullptr;
}

// True while another node follows the current one; SteerTowardsPoint then does not count the point
// as an arrival, so the unit does not ease off at intermediate nodes.
bool HasFurtherPathPoint(AIUnitControl* control) {
    const PathFollower* f = control != nullptr ? control->GetPathFollower() : nullptr;
    const AIPathNode* n = f != nullptr && f->GetPath() != nullptr ? f->GetCurrentNode() : nullptr;
    return n != nullptr && n->next != nullptr;
}

// The body's flat forward axis ((1, 0, 0) when it points nearly straight up or down).
Vector3 FlatForward(const Matrix4& m) {
    const Vector3 f = m.Row(2);
    const float l2 = f.x * f.x + f.z * f.z;
    if (!(l2 > kZeroOffset * kZeroOffset)) return Vector3(1.0f, 0.0f, 0.0f);
    const float l = std::sqrt(l2);
    return Vector3(f.x / l, 0.0f, f.z / l);
}

// Flyers, hovers and mounted turrets of a gain above 0.5 turn with the squared response.
bool TurnsLikeAVehicle(const GameObject* o, float g) {
    return Is(o, kFlyerType) || Is(o, kHoverType) || (Is(o, kTurretType) && g > 0.5f);
}

}  // namespace

void SteerAimAtPoint(Controllable* unit, const Vector3& point, float g, float lookAheadTime, float turnRate,
                     float* turn, float* pitch, bool useEye) {
    GameObject* self = unit != nullptr ? unit->GetEntity() : nullptr;
    if (self == nullptr || !IsFinite(point)) return;
    const Matrix4& m = unit->GetMatrix();
    const Vector3 origin = useEye ? unit->GetAimOrigin() : m.Row(3);
    const Vector3 d = point - origin;
    if (!IsFinite(d)) return;
    const bool vehicle = TurnsLikeAVehicle(self, g);
    // Roughly the angle the unit can turn in one step. Dividing the sine of the error by it gives
    // the share of the full rate needed: 2 rad/s over 0.05 s is 0.1, so a sine of 0.05 gives an
    // input of 0.5, and 0.1 or more gives full input.
    const float divisor = turnRate * lookAheadTime;
    if (turn != nullptr) {
        if (!vehicle) {
            const Vector3 up = m.Row(1);
            const Vector3 flat = d - up * D3DXVec3Dot(&d, &up);
            const Vector3 n = SafeNormalize(flat);
            Vector3 forward = m.Row(2), x;
            D3DXVec3Cross(&x, &forward, &n);
            float t = -D3DXVec3Dot(&up, &x);
            // The sine shrinks again past 90 degrees, so without this a unit would hardly turn
            // towards a point straight behind it.
            if (D3DXVec3Dot(&forward, &n) < 0.0f) t = t < 0.0f ? -1.0f : 1.0f;   // behind: the full rate its way
            if (divisor > 0.0f) t /= divisor;
            *turn = std::clamp(t, -1.0f, 1.0f);
        } else {
            const Vector3 local = SafeNormalize(TransformNormalByInverse(d, m));
            float s = -local.x;
            if (local.z < 0.0f) s = s < 0.0f ? -1.0f : 1.0f;
            const float k = 4.5f - std::clamp(g, 1.0f, 3.0f);
            // Squaring softens small corrections: with g at 1, k is 3.5, so a sideways part of 0.2
            // gives 0.7 and then 0.49. Sign puts back the direction that the square loses.
            const float r = std::min(std::fabs(k * s), 1.0f);
            *turn = Sign(s) * r * r;
        }
    }
    if (pitch != nullptr) {
        // Pitch is measured from the aim origin whatever useEye says; that flag moves only the
        // origin used for the turn.
        const Vector3 eye = unit->GetAimOrigin();
        const Vector3 view = SafeNormalize(unit->GetAimDirection());
        const Vector3 e = point - eye;
        if (!vehicle) {
            Vector3 right;
            const Vector3 up(0.0f, 1.0f, 0.0f);
            D3DXVec3Cross(&right, &up, &view);
            right = SafeNormalize(right);
            const Vector3 projected = e - right * D3DXVec3Dot(&e, &right);
            const Vector3 n = SafeNormalize(projected);
            // With the point behind the view, pitch is held at zero until the turn has brought it
            // round to the front.
            if (D3DXVec3Dot(&view, &n) <= 0.0f) {
                *pitch = 0.0f;
            } else {
                Vector3 x;
                D3DXVec3Cross(&x, &view, &n);
                float p = -D3DXVec3Dot(&right, &x);
                if (divisor > 0.0f) p /= divisor;
                *pitch = std::clamp(p, -1.0f, 1.0f);
            }
        } else {
            const float v = SafeNormalize(e).y - view.y;
            const float k = 5.0f - std::clamp(g, 1.0f, 3.0f);
            const float r = std::min(std::fabs(k * v), 1.0f);
            *pitch = Sign(v) * r * r;
        }
    }
}

namespace {
AimErrorRecord s_errorRecord;
}

void GetAimError(Vector3* offset, Controllable* aimer, const Vector3& aimPoint, GameObject* target,
                 const WeaponClass* weaponClass) {
    ++s_errorRecord.calls;
    s_errorRecord.lastAimer = aimer;
    s_errorRecord.lastTarget = target;
    Vector3 e(0.0f, 0.0f, 0.0f);
    Controller* own = aimer != nullptr ? aimer->GetController() : nullptr;
    GameObject* self = aimer != nullptr ? aimer->GetEntity() : nullptr;
    const Controllable* tc = target != nullptr ? target->GetControllable() : nullptr;
    // The offset stays zero unless the gunner has no player seats counted and the target's
    // controllable has a controller.
    if (own != nullptr && self != nullptr && tc != nullptr && tc->GetController() != nullptr &&
        CountPlayerSeats(self) == 0 && IsFinite(aimPoint)) {
        const Vector3 dir = own->GetAimErrorDirection();
        const float magnitude = own->GetAimErrorMagnitude();
        const float maxSpeed = self->GetMaxSpeed();
        const Vector3& v = self->GetVelocity();
        const bool fast = maxSpeed > 0.0f && D3DXVec3LengthSq(&v) > 0.95f * 0.95f * maxSpeed * maxSpeed;
        const bool across = fast || (weaponClass != nullptr && (weaponClass->classFlags & WeaponClassData::kFlag6) != 0);
        if (across) {
            // Two axes across the line of fire, mixed by the error's angle.
            const Vector3 n = SafeNormalize(aimPoint - aimer->GetAimOrigin());
            const Vector3 up(0.0f, 1.0f, 0.0f);
            Vector3 a, b;
            D3DXVec3Cross(&a, &up, &n);
            a = SafeNormalize(a);
            D3DXVec3Cross(&b, &n, &a);
            // Both axes are perpendicular to the line of fire, so only the direction's x and y
            // count here; in the other branch it is used as a plain world offset.
            e = (a * dir.x + b * dir.y) * magnitude;
        } else {
            e = dir * magnitude;
        }
        if (weaponClass != nullptr && std::isfinite(weaponClass->aiLeadScale)) e *= weaponClass->aiLeadScale;
        // Against anything but a flyer the error never lowers the point, and its height is capped
        // at a random 2 to 3. The cap comes before the cuts below: a height of 5 with a cap of 2.5
        // ends as 0.75 when the target has no player seats.
        if (!Is(target, kFlyerType)) e.y = std::clamp(e.y, 0.0f, AIRandomRange(2.0f, 3.0f));
        if (CountPlayerSeats(target) == 0) e *= 0.3f;
        if (Is(target, kFlyerType) && self->GetObjectKind() == 1) e *= 0.1f;
    }
    if (offset != nullptr) *offset = IsFinite(e) ? e : Vector3(0.0f, 0.0f, 0.0f);
}

const AimErrorRecord& GetAimErrorRecord() { return s_errorRecord; }
void ResetAimErrorRecord() { s_errorRecord = AimErrorRecord(); }

Vector3 GetAimRequestPoint(Controllable* unit, const SteerMoveRequest& move, float lookAheadTime,
                           const SteerAimRequest& aim, float turnRate, float* turn, float g, float* pitch, bool useEye) {
    GameObject* self = unit != nullptr ? unit->GetEntity() : nullptr;
    if (self == nullptr) return Vector3(0.0f, 0.0f, 0.0f);
    const Matrix4& m = unit->GetMatrix();
    const Vector3 position = m.Row(3);
    Vector3 point = position + m.Row(2) * kAimAhead;                                        // 1
    GameObject* followed = nullptr;
    if (aim.kind == AIUnitControl::kLookAtObject) {
        if (IsTargetableObject(aim.object, true) && unit->GetActiveAimer() != nullptr &&
            GetLeadAimPoint(unit, aim.object, lookAheadTime, &point))
            followed = aim.object;
        else if (IsTargetableObject(aim.object, true) && unit->GetActiveAimer() != nullptr)
            followed = aim.object;   // the lead without a solution still names the point
    } else if (aim.kind == AIUnitControl::kLookAtPoint) {
        point = aim.point;
        if (UnitController* c = UnitController::Cast(unit->GetController())) followed = c->GetTargetObject();
    } else {
        Vector3 ahead = FlatForward(m);
        if (move.active) {
            const Vector3 d(move.point.x - position.x, 0.0f, move.point.z - position.z);
            const float r = GetArrivalRadius(self);
            // Inside the arrival radius the direction to the point would swing with every small
            // movement, so the body's own heading is kept.
            if (d.x * d.x + d.z * d.z >= r * r) ahead = FlatNormalize(d);
        }
        point = position + ahead * kAimAhead;
    }
    if (!IsFinite(point)) return position;
    Vector3 offset(0.0f, 0.0f, 0.0f);                                                       // 2
    const Weapon* weapon = unit->GetActiveAimer() != nullptr ? unit->GetActiveAimer()->GetWeapon() : nullptr;
    const WeaponClass* cls = weapon != nullptr ? weapon->GetClass() : nullptr;
    if (followed != nullptr) GetAimError(&offset, unit, point, followed, cls);
    const float far = cls != nullptr && cls->aiLeadDistance > 0.0f ? cls->aiLeadDistance : kErrorFar;
    const float steps = cls != nullptr && cls->aiLeadMax > 0.0f ? cls->aiLeadMax : kErrorSteps;
    const Vector3 toPoint = point - position;
    const float distance = D3DXVec3Length(&toPoint);
    // The offset grows with range up to a limit: with far at 20 and steps at 10, a distance of 5
    // gives 0.75, 10 gives 1, 40 gives 2.5, and from 190 on it stays at 10.
    float factor = distance / far + 0.5f;
    if (!(distance < 0.5f * far)) factor = std::clamp(factor, 1.0f, steps);
    // A positive parameter replaces the result of GetAimError with the controller's raw error, so
    // the reductions made there for the kind of target do not apply.
    if (aim.kind == AIUnitControl::kLookAtPoint && aim.parameter > 0.0f) {
        Controller* c = unit->GetController();
        offset = c != nullptr ? c->GetAimErrorDirection() * c->GetAimErrorMagnitude() : Vector3(0.0f, 0.0f, 0.0f);
        offset.y = offset.y * offset.y * offset.y;
        // Growing in proportion to distance keeps the angular error about equal at any range: 40
        // with a parameter of 0.02 gives 0.8. At 1 or nearer the earlier factor stands.
        if (distance > 1.0f) factor = distance * aim.parameter;
    }
    if (IsFinite(offset) && std::isfinite(factor)) point += offset * factor;
    SteerAimAtPoint(unit, point, g, lookAheadTime, turnRate, turn, pitch, useEye);          // 3
    return point;
}

void SteerTowardsPoint(Controllable* unit, const SteerMoveRequest& move, float lookAheadTime,
                       const SteerAimRequest& aim, float b, float c, float turnRate, float g, float* throttle,
                       float* strafe, float* turn, float* pitch) {
    GameObject* self = unit != nullptr ? unit->GetEntity() : nullptr;
    if (self == nullptr) return;
    AIUnitControl* control = ControlOf(unit);
    const Matrix4& m = unit->GetMatrix();
    const bool canStrafe = c > kMinStrafe;
    const bool walker = Is(self, kWalkerType), hover = Is(self, kHoverType);
    // Starting as stopped makes a unit without a usable move point face its aim request in step 2.
    bool stopped = true, arrived = false;
    if (move.active && IsFinite(move.point)) {                                                // 1
        const Vector3& p = m.Row(3);
        const float dx = move.point.x - p.x, dz = move.point.z - p.z;
        const float r = GetArrivalRadius(self);
        const float d2 = dx * dx + dz * dz;
        arrived = d2 < r * r && !HasFurtherPathPoint(control);
        float t = 0.0f, s = 0.0f;
        // Walkers, and hovers that cannot strafe, halt on arrival, while other units go on easing
        // in below. A rollgard halts within 0.2 of the point even when more path nodes follow.
        if ((std::fabs(dx) < kZeroOffset && std::fabs(dz) < kZeroOffset) || (arrived && walker) ||
            (arrived && hover && !canStrafe) || (Is(self, kRollgardType) && d2 < kRollgardStop * kRollgardStop)) {
            stopped = true;
        } else {
            stopped = false;
            const float distance = std::sqrt(d2);
            const Vector3 n = FlatNormalize(Vector3(dx, 0.0f, dz));
            const Vector3 f = FlatForward(m);
            const float fp = n.x * f.x + n.z * f.z;
            const float q = f.x * n.z - f.z * n.x;
            const float scale = arrived ? std::clamp(distance / r, 0.0f, 1.0f) : 1.0f;
            if (canStrafe && b > 0.0f) {
                // Dividing by each axis's speed gives the time it needs; the slower axis gets full
                // input and the other its share, so the unit travels straight at the point. With b
                // 6, c 3, fp 0.8 and q 0.6 the times are 0.133 and 0.2, so t is 0.667 and s is 1:
                // speeds of 4 and 3, matching 0.8 to 0.6.
                const float pb = fp / b, qc = q / c;
                const float sp = std::fabs(pb), u = std::fabs(qc);
                if (!(sp > 0.0f) && !(u > 0.0f)) {
                    t = s = 0.0f;
                } else if (sp > u) {
                    t = Sign(pb) * scale;
                    s = qc / sp * scale;
                } else {
                    t = pb / u * scale;
                    s = Sign(qc) * scale;
                }
            } else {
                // Without strafe the unit never backs up: a point behind gives zero throttle while
                // the turn brings it round. A walker also waits until it faces within 5 degrees of
                // its way.
                t = std::clamp(fp, 0.0f, 1.0f) * scale;
                if (walker && !arrived && fp < kWalkerCone) t = 0.0f;
            }
        }
        if (throttle != nullptr) *throttle = t;
        if (strafe != nullptr) *strafe = s;
    }
    bool byAim;                                                                             // 2
    // A hover faces its way while travelling, even if it can strafe, and turns to its aim once
    // arrived, stopped or holding. Other units that can strafe face their aim on the move too.
    if (hover) {
        byAim = (arrived && canStrafe) || stopped || (control != nullptr && control->IsHolding());
    } else {
        byAim = canStrafe || stopped;
    }
    if (byAim) {
        GetAimRequestPoint(unit, move, lookAheadTime, aim, turnRate, turn, g, pitch, false);
    } else {
        const bool eye = Is(self, kRollgardType) && control != nullptr && control->GetModeValue() == 1;
        SteerAimAtPoint(unit, move.point, g, lookAheadTime, turnRate, turn, pitch, eye);
    }
    // Throttle and strafe pass through here even when step 1 left them alone, so they too must
    // hold a value on entry.
    for (float* out : {throttle, strafe, turn, pitch})   // replicated or wild inputs never reach the sticks
        if (out != nullptr) *out = std::isfinite(*out) ? std::clamp(*out, -2.0f, 2.0f) : 0.0f;
}

// The neutral level n depends on where zero falls among b, c and d, taken as ascending. Between b
// -2 and c 6 it is -2 / 8 = -0.25; between c -1 and d 3 it is 1 / 4 = 0.25. For a from 0 to 1 the
// result runs evenly from n to 1.
float MapFlyerThrottle(float a, float b, float c, float d) {
    float n = 1.0f;
    if (b > 0.0f) n = -1.0f;
    else if (c > 0.0f) n = b / (c - b);
    else if (d > 0.0f) n = (0.0f - c) / (d - c);
    return a >= 0.0f ? (1.0f - n) * a + n : (n + 1.0f) * a - 1.0f;
}
