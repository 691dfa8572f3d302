// How a soldier answers the collision pass: bounds and height by posture,
// the response to each contact (push-out, ground, platforms, impact damage),
// the step after all contacts of a frame, and impulses from hits and blasts.
#include <algorithm>
#include <cmath>

#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/collision/ContactPlanes.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetClientObjects.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierVectorsLocal.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponInvisibility.h"
#include "base/VectorMath.h"

namespace {


// Half the width on x and z, the full height, and the height of the box centre above the soldier's
// position, before the 0.1 margin that UpdateBounds adds.
struct PostureBox {
    float halfWidth;
    float height;
    float centreHeight;
};

// Indexed by posture: standing, crouched, prone. The prone radius does not come from its row here
// but from a constant in PostureRadius.
constexpr PostureBox kPostureBoxes[3] = {{0.72f, 1.9f, 0.9f}, {0.45f, 1.6f, 0.65f}, {0.8f, 0.55f, 0.25f}};

// The bound radius of a standing or crouched box.
float BoxRadius(const PostureBox& b) {
    // Half the diagonal of the box with its height grown by 0.2, the same margin as in
    // UpdateBounds, so the sphere encloses that box. Standing: sqrt(2 * 0.72 * 0.72 + 0.25 * 2.1 *
    // 2.1) is about 1.46.
    return std::sqrt(2.0f * b.halfWidth * b.halfWidth + 0.25f * (b.height + 0.2f) * (b.height + 0.2f));
}

// The bound radius of a posture, computed once.
float PostureRadius(int32_t posture) {
    // The prone radius is about 1.62, more than the 1.19 that BoxRadius would give for the third
    // row.
    static const float radii[3] = {BoxRadius(kPostureBoxes[0]), BoxRadius(kPostureBoxes[1]),
                                   std::sqrt(2.6310970783233643f)};
    // A posture outside 0 to 2 gets the standing radius.
    return radii[posture >= 0 && posture < 3 ? posture : 0];
}

// Drops the part of p along n and renormalises, growing the distance by the
// length lost; false when nothing is left (the contact gives no push).
bool ClipAlong(Vector3& p, float& distance, const Vector3& n) {
    // Needs a unit n. With p = (0.6, -0.8, 0), n = (0, 1, 0) and distance 0.3, p becomes (1, 0, 0)
    // and distance 0.5; moving 0.5 along x still clears the contact plane by 0.5 * 0.6 = 0.3.
    p -= n * Dot(p, n);
    const float length = D3DXVec3Length(&p);
    // The negated test also refuses a NaN length. On failure distance is unchanged but p has
    // already been clipped, so the caller must not use it.
    if (!(length > 1e-6f)) return false;
    distance /= length;
    p /= length;
    return true;
}

// The horizontal part of p, renormalised the same way.
bool Flatten(Vector3& p, float& distance) { return ClipAlong(p, distance, Vector3(0.0f, 1.0f, 0.0f)); }

// Unlike Flatten this changes no distance, and a vertical normal yields the zero vector, along
// which OnCollision removes no velocity.
Vector3 FlatNormalized(const Vector3& n) {
    Vector3 c(n.x, 0.0f, n.z);
    if (D3DXVec3LengthSq(&c) > 0.0f) c = Normalized(c);
    return c;
}

}  // namespace

// Chosen by state, not posture, so all states but Crouch and Prone report the standing value.
float EntitySoldier::GetHeight() const {
    switch (state_) {
    case SoldierState::Crouch: return 0.9f;
    case SoldierState::Prone: return 0.275f;
    default: return 1.14f;
    }
}

// The cases are tried in order: creature, prone, airborne, then the upright box. The creature test
// comes first so that its radius of 3 holds in whatever state it is.
void EntitySoldier::UpdateBounds() {
    const Vector3 position = GetPosition();
    // Creatures and prone soldiers: a sphere at the position, the box around it.
    auto sphere = [&](float r) {
        CollisionObject::SetCenter(position);
        SetBoundRadius(r);
        CollisionObject::UpdateBounds();
    };
    if (skarrowData_ != nullptr) {
        sphere(3.0f);
        return;
    }
    if (state_ == SoldierState::Prone) {
        sphere(PostureRadius(2));
        return;
    }
    // In the air the sphere is centred one unit along the soldier's own up axis and keeps the
    // standing radius.
    if (state_ == SoldierState::Jump || state_ == SoldierState::Fall) {
        CollisionObject::SetCenter(position + GetMatrix().Row(1));
        SetBoundRadius(PostureRadius(0));
        return;
    }
    const int32_t k = std::clamp(GetPosture(), 0, 2);
    const PostureBox& box = kPostureBoxes[k];
    // For an upright standing soldier the centre lies 1.0 above the position and the half height
    // is 1.05, so the box runs from 0.05 below the position to 2.05 above it.
    const Vector3 centre = position + GetMatrix().Row(1) * (box.centreHeight + 0.1f);
    CollisionObject::SetCenter(centre);
    SetBoundRadius(PostureRadius(k));
    const Vector3 half(box.halfWidth, box.height * 0.5f + 0.1f, box.halfWidth);
    // The half extents lie on the world axes: turning the soldier does not turn the box, and only
    // its centre follows the up axis.
    SetWorldBox(centre - half, centre + half);
}

// Answers one contact and yields whether a response was made. Side effects come first (cloak, AI
// report, item touch, impact damage), then the velocity is clipped and the soldier pushed out.
// Ground, foot normals and collisionOutcome_ are only gathered here; PostCollisionStep evaluates
// and resets them after the frame's contacts.
bool EntitySoldier::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    if (other == nullptr) return false;
    const Vector3 n = contact.normal;
    const float depth = contact.depth;
    // A non-finite normal or depth is dropped before it can spread into velocity, position and eye
    // point.
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z) || !std::isfinite(depth)) return false;
    const uint32_t otherClass = other->GetCollisionClass();
    const CollisionModel* otherModel = other->GetModel();
    const bool walkable = otherModel != nullptr && otherModel->IsWalkable();
    GameObject* otherObject = other->AsGameObject();
    // The base response; the eye point moves with the soldier.
    auto baseResponse = [&] {
        // The base call decides how far the soldier moves, so the eye's shift is measured from the
        // position before and after it.
        const Vector3 before = GetPosition();
        const bool answered = CollisionObject::OnCollision(contact, other, planes);
        if (answered) eyePoint_ += GetPosition() - before;
        return answered;
    };

    // Who is to blame for impact damage.
    DamageOwner owner;
    // An object without a controllable leaves the owner as default-constructed.
    if (otherObject != nullptr) {
        if (Controllable* driver = otherObject->GetControllable())
            owner = DamageOwner(driver->GetCharacter(), otherObject, otherObject->GetTeam(),
                                otherObject->GetObjectClass(), nullptr);
    }

    // Touching a unit, vehicle, animated object, class 0x400 or shield ends a cloak.
    if (GetCloakByte() != 0 && (otherClass & 0x142Au) != 0) {
        for (int slot = 0; slot < kMaxWeapons; ++slot)
            if (Weapon* w = GetWeapon(slot); w != nullptr && w->IsKindOf(WeaponInvisibility::kTypeId)) {
                static_cast<WeaponInvisibility*>(w)->LoseInvisibility();
                break;
            }
    }
    if (otherClass == COLLISION_CLASS_UNIT) {
        if (UnitController* ai = UnitController::Cast(GetController()))
            if (otherObject != nullptr) ai->ReportObject(otherObject);
    }

    if (otherClass == COLLISION_CLASS_ITEM) {
        // The item answers the touch (a pickup), then the base response.
        CollisionContact told = contact;
        // Seen from the item the normal points the other way and the two bodies trade places. The
        // copy leaves the soldier's own contact unchanged for the base response.
        told.normal = -contact.normal;
        told.body = contact.otherBody;
        told.otherBody = contact.body;
        other->OnCollision(told, this, planes);
        return baseResponse();
    }

    // Relative velocity: against a vehicle only the vertical motion counts.
    Vector3 v = velocity_;
    if (otherObject != nullptr) {
        // The soldier's own horizontal speed is left out against a vehicle: running into a parked
        // one gives v.x = 0, while one driving at him with ov.x = 10 gives v.x = -10.
        const Vector3 ov = otherObject->GetVelocity();
        if (otherClass == COLLISION_CLASS_VEHICLE)
            v = Vector3(-ov.x, velocity_.y - ov.y, -ov.z);
        else
            v = velocity_ - ov;
    }
    // The normal points towards the soldier, so a negative value means the two are closing.
    float vn = Dot(n, v);
    SelectForContact(otherClass, other, GetPosition());
    // Level geometry counts by how far it faces up: a floor keeps the full speed, a wall with n.y
    // = 0 gives none, and a ceiling turns the sign so that it does no impact damage.
    if (otherClass == COLLISION_CLASS_STATIC) vn *= n.y;

    const Matrix4& m = GetMatrix();
    GameObject* standingOn = standingOn_.Get();
    const bool isUnit = otherClass == COLLISION_CLASS_UNIT;
    // The object already stood on does no impact damage, nor does a unit unless its model is
    // walkable.
    if (vn < 0.0f && (otherObject == nullptr || otherObject != standingOn) && (!isUnit || walkable)) {
        const Vector3& t = soldierClass_->CollisionDamageThreshold;
        const Vector3& sc = soldierClass_->CollisionDamageScale;
        const float u = Dot(n, m.Row(1));
        const float f = Dot(n, m.Row(2));
        // The threshold varies with the side that was hit: u is the share of the normal along the
        // soldier's up axis, f the share along his forward axis.
        const float threshold = t.x + t.y * u + t.z * f;
        PlayImpactSound(GetPosition(), velocity_);
        if (vn < -threshold) {
            // Damage grows with the square of the speed beyond the threshold: threshold 8 and vn =
            // -10 give (-2) * (-2) = 4 times the directional scale.
            float damage = (sc.x + sc.y * u + sc.z * f) * (threshold + vn) * (threshold + vn);
            if (otherObject != nullptr)
                if (const GameObjectClass* oc = otherObject->GetObjectClass()) damage *= oc->GetCollisionDamageFactor();
            if (damage > 0.0f) {
                const DamageDesc desc(owner, damage);
                ApplyDamage(&desc, Damageable::kDamageShieldAndHealth);
            }
        }
    }

    // Contacts whose normal lies within about 17 degrees of level are summed, so several walls add
    // up.
    if (IsObjectCollisionClass(otherClass) && std::fabs(n.y) < 0.3f) wallPush_ += n;

    // Units that cannot be walked on, and animated objects, are settled here and never reach the
    // main response.
    if ((isUnit && !walkable) || otherClass == COLLISION_CLASS_ANIMATED) {
        if (n.y > 0.0f && velocity_.y <= 0.0f) {
            const Vector3 before = GetPosition();
            if (otherClass == COLLISION_CLASS_ANIMATED) {
                // An animated object under a soldier who is not rising serves as level ground,
                // whatever its real slope.
                velocity_.y = 0.0f;
                groundNormal_ = Vector3(0.0f, 1.0f, 0.0f);
                moveFlags_ |= kMoveOnGround;
                PushOut(depth, n, planes);
            } else {
                // Another unit is no ground: only the level part of the push is used, so the
                // soldier slides off. Normal (0.6, 0.8, 0) at depth 0.5 moves him 0.3 along x; a
                // straight-up normal moves him nowhere, yet the contact counts as answered.
                const Vector3 h = Vector3(n.x, 0.0f, n.z) * depth;
                const float length = D3DXVec3Length(&h);
                if (length > 1e-6f) PushOut(length, h / length, planes);
            }
            eyePoint_ += GetPosition() - before;
            return true;
        }
        return baseResponse();
    }

    // The main response: push direction p, clip direction c, distance D.
    Vector3 p = n, c = n;
    float D = depth;
    if (otherObject != nullptr) {
        // In its first second an object pushes in proportion to its age, so one created on top of
        // a soldier eases him out: depth 0.4 at age 0.25 gives 0.1.
        const float age = GetMissionTime() - otherObject->GetCreationTime();
        if (age > 0.0f && age < 1.0f) D = age * depth;
    }
    const bool onGround = IsOnGround();
    const int32_t posture = GetPosture();
    bool pushes = true;
    if (posture == 2) {
        if (n.y > 0.6f) {
            // Asks PostCollisionStep to line the body up with the slope; the bit is cleared there.
            viewFlags_ |= 0x80;
            // Ground is taken only when the soldier is not moving away from it, and a flatter
            // surface replaces a steeper one.
            if (vn < 0.1f && (!onGround || n.y > groundNormal_.y)) {
                groundNormal_ = Normalized(groundNormal_ + n);
                moveFlags_ |= kMoveOnGround;
            }
        } else {
            // A push that points into the ground is turned along it, so a wall cannot press a
            // prone soldier through the floor.
            if (Dot(p, groundNormal_) < 0.0f) pushes = ClipAlong(p, D, groundNormal_);
            c = FlatNormalized(n);
        }
    } else {
        const int32_t k = std::clamp(posture, 0, 2);
        const int32_t body = contact.body;
        const bool creature = skarrowData_ != nullptr;
        // Only the lower body of the current posture finds ground; a creature's bodies all count
        // as lower.
        if (creature || body == soldierClass_->LowerBodyIndex[k]) {
            if (n.y > 0.0f) {
                // A running average in which each contact weighs the same: the first has weight 1
                // and replaces the starting normal, the second 1/2, the third 1/3. The count stops
                // at 255, so later contacts keep a weight of 1/256.
                const float w = 1.0f / (static_cast<float>(feetContactCount_) + 1.0f);
                feetNormal_ = feetNormal_ * (1.0f - w) + n * w;
                if (feetContactCount_ < 255) ++feetContactCount_;
            }
            // 0.6 is the cosine of about 53 degrees, the steepest slope that counts as ground.
            if (n.y > 0.6f) {
                if (vn < 0.1f && (!onGround || n.y > groundNormal_.y)) {
                    groundNormal_ = n;
                    moveFlags_ |= kMoveOnGround;
                    const bool platform = otherClass == COLLISION_CLASS_VEHICLE || walkable;
                    if (platform && otherObject != nullptr &&
                        (otherObject != standingOn || contact.otherBody != standingOnBody_)) {
                        standingOn_.Set(otherObject);
                        standingOnBody_ = contact.otherBody;
                        // The handle, not the health: a wreck is ridden like any platform.
                        if (standingOn_.Get() != nullptr) {
                            // The body's world matrix at the moment of stepping on is stored
                            // inverted, which takes world points into that body's space. It is
                            // taken anew only when the object or the body changes.
                            Matrix4 bodyMatrix;
                            if (otherModel != nullptr && standingOnBody_ < otherModel->GetBodyCount())
                                otherModel->GetBodyWorldMatrix(bodyMatrix, standingOnBody_, otherObject->GetMatrix(),
                                                               otherObject->GetPose());
                            else
                                bodyMatrix = otherObject->GetMatrix();
                            InvertRigidMatrix(&platformLocalMatrix_, bodyMatrix);
                            standingOnVelocity_ = otherObject->GetVelocity();
                        }
                    } else if (!platform) {
                        // Ordinary ground ends the ride on a platform.
                        standingOn_.Clear();
                    }
                }
            } else {
                // An overhang pushes sideways only. One facing straight down leaves nothing after
                // flattening, and the contact is then refused.
                if (n.y < 0.0f) pushes = Flatten(p, D);
                c = FlatNormalized(n);
            }
        } else if (body == soldierClass_->UpperBodyIndex[k]) {
            // The upper body gives no ground, so from a slope it loses only level speed. Under a
            // ceiling a grounded soldier slides along his ground; in the air p and c stay n, which
            // stops the rise and pushes him down.
            if (n.y > 0.0f) {
                c = FlatNormalized(n);
            } else if (n.y < 0.0f && onGround) {
                pushes = ClipAlong(p, D, groundNormal_);
            }
        }
    }
    // A push direction clipped to nothing gives no push and no clip.
    if (!pushes) return false;

    // Only motion into the surface is removed; sliding along it and moving away keep their speed.
    if (Dot(velocity_, c) < 0.0f) velocity_ -= c * Dot(velocity_, c);
    if (otherClass == COLLISION_CLASS_VEHICLE || otherClass == COLLISION_CLASS_STATIC || walkable)
        collisionOutcome_ = kOutcomeSolid;
    if (std::fabs(velocity_.x) < 0.1f) velocity_.x = 0.0f;
    if (std::fabs(velocity_.z) < 0.1f) velocity_.z = 0.0f;
    if (planes != nullptr) {
        p = planes->ClipDirection(p, D);
        // A push over 2 that also exceeds the contact's own depth means the soldier is wedged: he
        // does not move now, and PostCollisionStep puts him back to previousMatrix_.
        if (D > 2.0f && D > depth) {
            collisionOutcome_ = kOutcomeBlocked;
            D = 0.0f;
        }
    }
    Vector3 push = p * D;
    // Upward pushes fall 0.02 short, so 0.05 becomes 0.03 and a resting soldier stays slightly in
    // contact with his ground.
    if (push.y > 0.0f) push.y = std::max(push.y - 0.02f, 0.0f);
    SetPosition(GetPosition() + push);
    if (planes != nullptr) planes->Add(p);
    eyePoint_ += push;
    return true;
}

bool EntitySoldier::PostCollision::Run(float dt) {
    soldier_->PostCollisionStep(dt);
    return true;
}

// Must run after all contacts of the frame, because it uses up what OnCollision gathered: the
// outcome, the foot average and the slope request.
bool EntitySoldier::PostCollisionStep(float dt) {
    if (NetSkipObjectUpdate(this, dt)) return true;
    if (heldByProp_) return true;   // the prop's hold places it
    if (collisionOutcome_ == kOutcomeBlocked) {
        // Only the level speed is stopped; a wedged soldier keeps his vertical speed.
        velocity_.x = 0.0f;
        velocity_.z = 0.0f;
        SetMatrix(previousMatrix_);
        collisionOutcome_ = kOutcomeNone;
        return true;
    }
    collisionOutcome_ = kOutcomeNone;
    // Only real foot contacts give ground: the average starts from (0, 1, 0)
    // and would otherwise ground a soldier that touched nothing.
    if (feetContactCount_ > 0 && D3DXVec3LengthSq(&feetNormal_) > 0.0001f) {
        feetNormal_ = Normalized(feetNormal_);
        // The average can ground a soldier whom no single contact did: in a steep notch the
        // normals (0.866, 0.5, 0) and (-0.866, 0.5, 0) average to straight up.
        if (feetNormal_.y > 0.6f && !IsOnGround()) {
            groundNormal_ = feetNormal_;
            moveFlags_ |= kMoveOnGround;
        }
    }
    feetContactCount_ = 0;
    feetNormal_ = Vector3(0.0f, 1.0f, 0.0f);

    // A prone soldier lines up with the slope under its chest and feet.
    if (GetPosture() == 2 && (viewFlags_ & 0x80) != 0) {
        viewFlags_ &= static_cast<uint8_t>(~0x80);
        const CollisionModel* model = GetModel();
        const int32_t upper = soldierClass_->UpperBodyIndex[2], lower = soldierClass_->LowerBodyIndex[2];
        if (model != nullptr && upper >= 0 && upper < model->GetBodyCount() && lower >= 0 &&
            lower < model->GetBodyCount()) {
            const Matrix4& m = GetMatrix();
            Matrix4 a, b;
            model->GetBodyWorldMatrix(a, upper, m, GetPose());
            model->GetBodyWorldMatrix(b, lower, m, GetPose());
            // The probes start 0.275 ahead of the upper body and 0.275 behind the lower one.
            const Vector3 pa = a.Row(3) + m.Row(2) * 0.275f;
            const Vector3 pb = b.Row(3) - m.Row(2) * 0.275f;
            const Vector3 down(0.0f, -1.0f, 0.0f);
            GameObject* self = this;
            CollisionObject* hit = nullptr;
            // The ray is 10 long and yields the fraction travelled, so 0.05 is a hit 0.5 below and
            // 1 or more is a miss. The soldier himself is excluded.
            const float fa = CollisionRayCast(pa, down, 10.0f, &hit, nullptr, &self, 1, 0x98, false);
            const float fb = CollisionRayCast(pb, down, 10.0f, &hit, nullptr, &self, 1, 0x98, false);
            if (fa < 1.0f && fb < 1.0f) {
                const Vector3 g = (pa + down * (10.0f * fa)) - (pb + down * (10.0f * fb));
                if (D3DXVec3LengthSq(&g) > 0.0001f) {
                    // Each step turns a tenth of the way to the slope, so the body settles over
                    // several frames and not at once.
                    const Vector3 forward = Normalized(m.Row(2) + (Normalized(g) - m.Row(2)) * 0.1f);
                    const Vector3 right = Normalized(m.Row(0) + (-Cross(forward, groundNormal_) - m.Row(0)) * 0.1f);
                    const Vector3 up = Normalized(Cross(forward, right));
                    Matrix4 aligned;
                    SetMatrix(*Matrix4::SetRows(&aligned, right, up, forward, m.Row(3)));
                    moveFlags_ |= kMoveOnGround;
                    groundNormal_ = up;
                    velocity_.y = 0.0f;
                }
            }
        }
    }
    // The pose-history step; on a client only the frame's newest tick goes on to the display side.
    if (RecordNetPose(dt) || !IsMultiplayerClient()) FollowNetworkPresentation(dt, true);
    return true;
}

// The two parts are independent: without followScene the render samples are still stored.
void EntitySoldier::FollowNetworkPresentation(float dt, bool followScene) {
    // Network smoothing moved the drawn soldier: the scene sphere follows it.
    if (followScene && NetSmoothObject(this, dt))
        RedSceneObject::SetCenter(GetCurrentMatrix().Row(3) + (GetBoundCenter() - GetPosition()));
    // Render samples for a world presented beside the simulation.
    if (IsNetworkGame() && !GetNetFrameLock() && IsPresentingWorld()) {
        const int slot = NetCheckObjectIndex(GetInterpolationSlot(), this);
        const Matrix4 render = GetCurrentMatrix();
        const Vector3 aim = aimer_.GetAimDirection();
        StoreInterpolatedMatrix(slot, &render);
        StoreInterpolatedVector(slot, &aim);
    }
}

// Changes the velocity first and then chooses the reaction from the state and strength: none, a
// stagger, a tumble or a throw. Creatures are not moved.
void EntitySoldier::ApplyImpulse(const Vector3& direction, float magnitude, bool set) {
    if (skarrowData_ != nullptr) return;
    if (!std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z) ||
        !std::isfinite(magnitude))
        return;
    if (set) {
        velocity_ = direction * magnitude;
    } else {
        const float against = Dot(velocity_, direction);
        // Half of the motion against a unit direction is cancelled first: speed -4 with magnitude
        // 6 becomes -2, then 4.
        if (against < 0.0f) velocity_ -= direction * (0.5f * against);
        velocity_ += direction * magnitude;
    }
    bool thrown = false;
    auto stagger = [this](float seconds) {
        // 0x3C includes 0x20, the bit for which TryJump, TryRoll and TrySprint refuse.
        controlFlags_ |= 0x3C;
        staggerTime_ = seconds;
    };
    switch (state_) {
    case SoldierState::Jump:
    case SoldierState::JetJump:
    case SoldierState::Fall:
        if (magnitude > 5.0f)
            thrown = true;
        else if (magnitude > 1.0f)
            stagger(1.0f);
        break;
    // Hovering resists more: magnitudes from 2 to 8 stagger for 0 to 0.5 seconds, so 5 gives 0.25,
    // and above 8 he is thrown.
    case SoldierState::JetHover:
        if (magnitude > 8.0f)
            thrown = true;
        else if (magnitude > 2.0f)
            stagger((magnitude - 2.0f) * 0.5f / 6.0f);
        break;
    case SoldierState::Thrown: break;
    default:
        // On the ground the resulting velocity decides first: more than 3 away from the ground
        // throws him, a speed above 8 tumbles him, and only then does the magnitude count.
        if (Dot(velocity_, groundNormal_) > 3.0f) {
            thrown = true;
        } else if (D3DXVec3LengthSq(&velocity_) > 64.0f) {
            SetState(SoldierState::Tumble);
        } else if (magnitude > 2.0f) {
            if (state_ == SoldierState::Sprint) StopSprint();
            stagger(0.5f);
        }
        break;
    }
    if (!thrown) return;
    if (GetLocalPlayerCount() == 1 && GetPlayerIndex() >= 0) footFlags_ |= 0x10;
    BeThrown();
}
