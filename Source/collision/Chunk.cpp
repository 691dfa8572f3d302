/*
 * Simulates one piece of debris from spawn to rest or removal, in a slot that is used again. Init
 * copies the spawn data and registers the piece; Update then moves it, while OnCollision changes
 * its velocity and counts its bounces. Update reads that count to decide when the piece settles,
 * after which it only ages until Reset. render_ is the piece's matrix and world_ that of its
 * collision body; offset_ links them, so a change to world_ has to be followed by PlaceFromWorld.
 */
#include "Source/collision/Chunk.h"

#include <cmath>
#include <memory>

#include "Graphics/PC/RedModel.h"
#include "Source/collision/ChunkCluster.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionMask.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/collision/CollisionTerrain.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetRoles.h"
#include "base/Log.h"

namespace {

ChunkHooks s_hooks;

constexpr float kRestTestStretch = 1.001f;
constexpr uint32_t kStaticAndTerrain = COLLISION_CLASS_STATIC | COLLISION_CLASS_TERRAIN;

Vector3 Direction(const Vector3& v, const Matrix4& m) {
    Vector3 r;
    D3DXVec3TransformNormal(&r, &v, &m);
    return r;
}

// Drops only the translation; a scale in the matrix would stay.
Matrix4 RotationOnly(const Matrix4& m) {
    Matrix4 r = m;
    r.m[3][0] = r.m[3][1] = r.m[3][2] = 0.0f;
    return r;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// One set of hooks serves all pieces. A hook may be null: callers here test it before use.
void SetChunkHooks(const ChunkHooks& hooks) { s_hooks = hooks; }

Chunk::Chunk() : CollisionObject(0, nullptr, nullptr, nullptr), body_(0, Matrix4::Identity(), 0, CollisionPrimitive()) {
    SetModel(&model_);
    SetBoundRadius(1.0f);
}

// The body is a member: the model must not delete it.
Chunk::~Chunk() {
    Reset();
    model_.Clear(false);
}

// The shape and radius are tested before anything is changed, so a refused spawn leaves the slot's
// present piece alone. The negated comparison also refuses a radius that is not a number. A
// velocity, spin or gravity that is not finite is replaced by a default instead of failing the
// spawn.
bool Chunk::Init(const ChunkSpawn& r) {
    const CollisionPrimitive* primitive = r.body != nullptr ? r.body->GetPrimitive() : nullptr;
    const float radius = r.body != nullptr ? r.body->GetBoundRadius() : 0.0f;
    if (primitive == nullptr || !(radius > 0.0f) || !std::isfinite(radius)) return false;
    if (active_) Reset();
    spawn_ = r;
    active_ = 1;
    moving_ = 1;
    timer_ = 0.0f;
    render_ = r.placement;
    SetBoundRadius(radius);
    SetGridRadius(radius);
    velocity_ = Finite(r.velocity) ? r.velocity : Vector3(0, 0, 0);
    owner_ = r.owner;
    ownerGone_ = 0;
    // A skinned model's bones, kept with the piece (a table is made once, for the first such piece in the slot).
    if (bones_ != nullptr) bones_->Clear();
    if (r.drawModel != nullptr && r.drawModel->GetSkeleton() != nullptr) {
        if (bones_ == nullptr) bones_ = std::make_unique<BoneMatrixTable>();
        r.drawModel->CollectBoneMatrices(*bones_);
        bones_->SetOwner(r.drawModel->GetSkeleton());
    }
    stepTime_ = 0.0f;
    firstStep_ = 0;
    body_.SetShape(r.body->GetStoredLocalMatrix(), r.body->GetBoneHash(), *primitive);
    model_.Clear(false);
    model_.AddBody(&body_);
    SetModel(&model_);
    restModel_ = r.restModel;

    bounceLimit_ = r.bounceLimit;
    bounceCount_ = 0;
    impactEffect_ = r.impactEffect;
    mode_ = r.mode;
    restitution_ = r.restitution;
    friction_ = r.friction;
    rollFactor_ = r.rollFactor;
    crushSpeed_ = r.crushSpeed;
    planar_ = r.planar;
    lifetime_ = r.lifetime;
    gravity_ = Finite(r.gravity) ? r.gravity : Vector3(0, -9.8f, 0);
    linearDrag_ = std::isfinite(r.linearDrag) ? r.linearDrag : 0.0f;
    angularDrag_ = std::isfinite(r.angularDrag) ? r.angularDrag : 0.0f;

    SetMass(kMass);
    // Only the diagonal of the body's inertia is used, scaled by kMass and inverted. An entry that
    // is zero, negative or not finite becomes 1, so the spin stays finite.
    inverseMass_ = 1.0f / kMass;
    Matrix4 inertia;
    body_.GetInertia(inertia);
    inverseInertia_ = Matrix4::Identity();
    for (int i = 0; i < 3; ++i) {
        const float e = inertia.m[i][i];
        inverseInertia_.m[i][i] = e > 0.0f && std::isfinite(e) ? 1.0f / (kMass * e) : 1.0f;
    }

    Matrix4 local;
    body_.GetLocalMatrix(local, nullptr);
    // world_ = local * render_, so with offset_ as the inverse of local, offset_ * world_ gives
    // render_ back. PlaceFromWorld and DrawnMatrix rely on this.
    world_ = local * render_;
    if (D3DXMatrixInverse(&offset_, nullptr, &local) == nullptr) offset_ = Matrix4::Identity();
    SetCenter(world_.Row(3));
    UpdateBounds();
    RefreshInertia();
    // The spin asked for, held as the momentum that gives it.
    Matrix4 inertiaWorld;
    if (D3DXMatrixInverse(&inertiaWorld, nullptr, &worldInverseInertia_) == nullptr) inertiaWorld = Matrix4::Identity();
    const Vector3 spin = Finite(r.angularVelocity) ? r.angularVelocity : Vector3(0, 0, 0);
    angularMomentum_ = Direction(spin, inertiaWorld);
    angularVelocity_ = Direction(angularMomentum_, worldInverseInertia_);

    // Comes after the bones, render_ and world_ are filled, since the start hook is given pointers
    // to them and not copies.
    StartEffects(r.flightEffects, r.flightEffectBones, flightEffects_);

    // A static piece skips flight: it takes its rest model before it is registered, and with
    // moving_ at 0 Update only ages it.
    if (mode_ == kModeStatic) {
        if (restModel_ != nullptr) SetModel(restModel_);
        RegisterAsStatic();
        bounceLimit_ = 0;
        bounceCount_ = 1;
        moving_ = 0;
    } else if (IsTerrainPresent() || r.unitClass != 0) {
        RegisterAsUnit();
    }
    // Debris takes no part against units, items and animated objects unless asked.
    if (r.unitClass == 0) model_.SetKindMask(2, CollisionMask());
    // The rest model gets this mask whatever unitClass says, unlike the flight model above.
    if (restModel_ != nullptr) restModel_->SetKindMask(2, CollisionMask());
    if (r.noStaticContact != 0) model_.SetKindMask(16, CollisionMask());

    if (mode_ == kModeAligned) {
        // Picks the body axis that points most along the velocity, by signed value: dots of -5, 1
        // and 0.5 choose axis 1, not 0. On a tie the later axis wins.
        const float a = Dot(velocity_, world_.Row(0)), b = Dot(velocity_, world_.Row(1)), c = Dot(velocity_, world_.Row(2));
        alignedAxis_ = a > b ? (a > c ? 0 : 2) : (b > c ? 1 : 2);
    }
    return true;
}

// Takes the piece out of the collision system before its models change. SetModel goes back to the
// member model, so the slot keeps no pointer to the spawner's rest model, and model_ is cleared
// without deleting the member body.
void Chunk::Reset() {
    Unregister();
    active_ = 0;
    moving_ = 0;
    render_ = world_ = offset_ = Matrix4::Identity();
    SetBoundRadius(1.0f);
    owner_ = nullptr;
    model_.Clear(false);
    SetModel(&model_);
    restModel_ = nullptr;
    velocity_ = angularVelocity_ = angularMomentum_ = Vector3(0, 0, 0);
    gravity_ = Vector3(0, -9.8f, 0);
    bounceLimit_ = bounceCount_ = 0;
    impactEffect_ = 0;
    timer_ = 0.0f;
    stepTime_ = 0.0f;
    firstStep_ = 0;
    mode_ = kModeBouncing;
    RemoveEffects(flightEffects_);
    RemoveEffects(restEffects_);
    if (bones_ != nullptr) bones_->Clear();
    spawn_ = ChunkSpawn{};
}

// Each named effect class at the named bone of the model the piece came from, with the piece's matrix
// carrying it (a bone the model lacks, or none: at the piece's body).
void Chunk::StartEffects(const uint32_t* classes, const uint32_t* bones, KtlHandleRef<KtlHandled>* out) {
    // The class and bone arrays must hold three entries; class 0 means no effect. Clear here only
    // drops the handle and does not call the remove hook, so running effects have to go through
    // RemoveEffects first.
    for (int i = 0; i < 3; ++i) {
        out[i].Clear();
        if (classes[i] == 0 || s_hooks.startEffect == nullptr) continue;
        const Matrix4* bone = bones[i] != 0 && bones_ != nullptr ? bones_->Find(bones[i]) : nullptr;
        out[i].Set(bone != nullptr ? s_hooks.startEffect(classes[i], &render_, bone)
                                   : s_hooks.startEffect(classes[i], &world_, nullptr));
    }
}

void Chunk::RemoveEffects(KtlHandleRef<KtlHandled>* effects) {
    for (int i = 0; i < 3; ++i) {
        if (KtlHandled* e = effects[i].Get(); e != nullptr && s_hooks.removeEffect != nullptr) s_hooks.removeEffect(e);
        effects[i].Clear();
    }
}

// Later rules override earlier ones: the mode gives 53 or 8 s, a lifetime of 0 or more replaces
// that, and a bounce limit of 255 makes it 30 s whatever the lifetime.
float Chunk::GetLifetimeLimit() const {
    float limit = mode_ == kModeStatic || mode_ == kModeAligned ? 53.0f : 8.0f;
    if (lifetime_ >= 0.0f) limit = lifetime_;
    if (bounceLimit_ == 255) limit = 30.0f;
    return limit;
}

// Turns the body-space inverse inertia into world space. The transpose stands in for the inverse,
// which holds only while world_ has no scale. It must run again after the orientation changes, or
// the spin would be worked out from an old pose.
void Chunk::RefreshInertia() {
    const Matrix4 r = RotationOnly(world_);
    Matrix4 inverse;
    D3DXMatrixTranspose(&inverse, &r);
    worldInverseInertia_ = inverse * inverseInertia_ * r;
}

void Chunk::PlaceFromWorld() {
    render_ = offset_ * world_;
    SetCenter(world_.Row(3));
    UpdateBounds();
    RefreshInertia();
}

// Moves the piece without turning it, so the world inertia stays valid.
void Chunk::SetPosition(const Vector3& position) {
    render_.Row(3) = position;
    Matrix4 local;
    body_.GetLocalMatrix(local, nullptr);
    world_ = local * render_;
    SetCenter(world_.Row(3));
}

void Chunk::Update(float dt) {
    if (!active_ || !(dt >= 0.0f) || !std::isfinite(dt)) return;
    // A flying piece normally has no time limit; its bounces end the flight. The timer runs for
    // pieces at rest, where there is no terrain, and for a bounce limit of 255, which the count
    // can never pass.
    if (!moving_ || !IsTerrainPresent() || bounceLimit_ == 255) {
        if (timer_ >= GetLifetimeLimit()) {
            Reset();
            return;
        }
        timer_ += dt;
        if (!moving_) return;
    }
    // stepTime_ adds up the updates since the piece was last drawn: two of 0.02 s give 0.04.
    // DrawnMatrix raises firstStep_ after using the sum, and the next update starts it afresh.
    if (firstStep_ != 0) {
        stepTime_ = dt;
        firstStep_ = 0;
    } else {
        stepTime_ += dt;
    }
    // Lets RigidResponse apply one impulse again in the collision pass that follows.
    contacted_ = 0;

    const Vector3 force = gravity_ * kMass - velocity_ * linearDrag_;
    // Turns the chosen axis along the velocity and rebuilds the other two by cross products,
    // keeping the three square to one another. When the flight runs almost along axis b the cross
    // product has no usable direction, and the old orientation stays.
    if (mode_ == kModeAligned) {
        const float speed = D3DXVec3Length(&velocity_);
        if (speed > 0.0f) {
            const Vector3 along = velocity_ * (1.0f / speed);
            const int a = alignedAxis_;
            const int b = (a + 1) % 3, c = (a + 2) % 3;
            Vector3 other = Cross(along, world_.Row(b));
            if (D3DXVec3Length(&other) > 1e-5f) {
                other = Normalized(other);   // the new axis c
                world_.Row(a) = along;
                world_.Row(c) = other;
                world_.Row(b) = Normalized(Cross(other, along));
            }
        }
    }
    // In the bouncing and aligned modes the spin is set directly, by Init or by a rolling contact.
    // Deriving it from the momentum here would wipe out the roll that BouncingResponse gave.
    if (mode_ != kModeBouncing && mode_ != kModeAligned) {
        angularMomentum_ = angularMomentum_ - angularMomentum_ * (angularDrag_ * dt);
        angularVelocity_ = Direction(angularMomentum_, worldInverseInertia_);
    }
    const float spin = D3DXVec3Length(&angularVelocity_);
    const float angle = spin * dt;
    // The small-angle test also keeps 1 / spin from dividing by zero. The position is set aside so
    // the piece turns about its body's centre and not the world origin.
    if (angle > 0.0001f && std::isfinite(angle)) {
        Matrix4 turn;
        const Vector3 axis = angularVelocity_ * (1.0f / spin);
        D3DXMatrixRotationAxis(&turn, &axis, angle);
        const Vector3 at = world_.Row(3);
        world_ = RotationOnly(world_) * turn;
        world_.Row(3) = at;
    }
    velocity_ += force * (inverseMass_ * dt);
    // A planar piece loses the part of its velocity along its own up axis, so it slides only in
    // its plane.
    if (planar_ != 0) {
        const Vector3 up = Normalized(render_.Row(1));
        velocity_ -= up * Dot(velocity_, up);
    }
    if (!Finite(velocity_)) velocity_ = Vector3(0, 0, 0);
    // The orientation stays a rotation: through a normalised quaternion.
    Quaternion q;
    D3DXQuaternionRotationMatrix(&q, &world_);
    D3DXQuaternionNormalize(&q, &q);
    if (D3DXQuaternionLength(&q) > 0.0f) {
        const Vector3 at = world_.Row(3);
        D3DXMatrixRotationQuaternion(&world_, &q);
        world_.Row(3) = at;
    }
    const Vector3 before = world_.Row(3);
    world_.Row(3) = world_.Row(3) + velocity_ * dt;
    PlaceFromWorld();

    Vector3 at = world_.Row(3);
    const float radius = GetBoundRadius();
    const float restFraction = mode_ == kModeAligned ? 0.3f : 0.75f;
    // A long frame (or a fast fall) took the piece through the surface: its
    // centre is put back a centimetre over it, so whatever its shape it
    // reaches into the ground, for the collision pass to bounce it or the rest test to settle
    // it (put back higher, a flat piece would hang clear of the ground and
    // fall through again every step).
    if (IsTerrainPresent() && at.y < GetTerrainHeight(at.x, at.z) && before.y >= GetTerrainHeight(before.x, before.z)) {
        world_.Row(3).y = GetTerrainHeight(at.x, at.z) + 0.01f;
        PlaceFromWorld();
        at = world_.Row(3);
    }
    // With a limit of 3 the rest test starts at the fourth counted bounce. The piece settles when
    // the ground is close under its centre: radius 0.4 casts a ray of 0.4004, and a fraction under
    // 0.75 means a hit nearer than about 0.3. From the ninth bounce it settles wherever it is, so
    // it cannot bounce on for ever.
    if (bounceCount_ > bounceLimit_) {
        CollisionObject* hit = nullptr;
        const float f = CollisionRayCast(at, Vector3(0, -1, 0), radius * kRestTestStretch, &hit, nullptr, nullptr, 0,
                                         kStaticAndTerrain, false);
        if (f < restFraction || mode_ == kModeStatic || bounceCount_ > bounceLimit_ + 5) {
            ComeToRest();
            return;
        }
    }
    // Under the ground before this step, with nothing static under it: gone.
    if (IsTerrainPresent() && GetTerrainHeight(at.x, at.z) > at.y + radius) {
        // Here the terrain is higher than the piece's centre plus its radius. A static surface
        // within 256 units below, as in a space under the terrain, keeps it; a fraction of 1 means
        // the ray met none.
        CollisionObject* hit = nullptr;
        if (CollisionRayCast(at, Vector3(0, -1, 0), 256.0f, &hit, nullptr, nullptr, 0, COLLISION_CLASS_STATIC, false) >=
            1.0f)
            Reset();
    }
}

// The event goes out before Settle, and only from the side of a network game that is not a client
// view, for a piece whose cluster has a source. The timer is moved on after Settle, which zeroes
// it: starting at 3 leaves a bouncing piece with the default 8 s another 5.
void Chunk::ComeToRest() {
    Unregister();
    const void* source = cluster_ != nullptr ? cluster_->GetSource() : nullptr;
    if (IsNetworkGame() && !IsNetClientViewActive() && source != nullptr) SendChunkEvent(cluster_, source, slot_);
    Settle();
    if (source == nullptr) timer_ = 3.0f;
    const Vector3 p = world_.Row(3);   // the body's centre
    SK_LOG(LOG_INFORM, "debris at rest: cluster %d slot %d at (%.2f, %.2f, %.2f)",
           cluster_ != nullptr ? cluster_->GetIndex() : -1, static_cast<int>(slot_), p.x, p.y, p.z);
}

// Sends nothing itself. The rest effects come from spawn_, which is why Init keeps the whole spawn
// record, and the rest model is set before registering so that the static entry is made with it.
void Chunk::Settle() {
    timer_ = 0.0f;
    // The flight's effects end with it; the rest effects start.
    RemoveEffects(flightEffects_);
    StartEffects(spawn_.restEffects, spawn_.restEffectBones, restEffects_);
    moving_ = 0;
    velocity_ = angularVelocity_ = angularMomentum_ = Vector3(0, 0, 0);
    if (restModel_ != nullptr) SetModel(restModel_);
    if (IsTerrainPresent()) RegisterAsStatic();
}

// A piece that had an owner is no longer drawn once that owner is gone, though it goes on moving
// and ageing. A piece spawned without one is not touched and stays visible.
void Chunk::ForgetOwner() {
    if (owner_ == nullptr) return;
    owner_ = nullptr;
    ownerGone_ = 1;
}

void Chunk::Render(float alpha, uint32_t drawFlags) const {
    if (!active_ || ownerGone_ || spawn_.drawModel == nullptr) return;
    const uint32_t a = static_cast<uint32_t>(GetDrawAlpha(alpha));
    if (a == 0) return;
    Matrix4 m = DrawnMatrix();
    // The alpha byte goes on top of plain white: 128 gives 0x80FFFFFF.
    spawn_.drawModel->Render(&m, bones_.get(), (a << 24) | 0x00FFFFFFu, drawFlags | 8u, nullptr);
}

// In a network game a moving piece is drawn between ticks by winding the last step back: a
// fraction of 0.25 and a step of 0.04 s go back 0.03 s. A fraction that is not finite counts as 1
// and shows the newest pose. The simulated state is not moved, but firstStep_ is set, so a draw
// does affect the next Update.
Matrix4 Chunk::DrawnMatrix() const {
    if (!moving_ || !IsNetworkGame() || GetNetFrameLock()) return render_;
    const float fraction = GetNetTickFraction();
    const float back = (1.0f - (std::isfinite(fraction) ? fraction : 1.0f)) * stepTime_;
    firstStep_ = 1;
    if (!(back > 0.0f) || !std::isfinite(back)) return render_;
    // The body's frame taken back along the velocity and the spin, then the piece's offset from it.
    Matrix4 world = world_;
    const float angle = D3DXVec3Length(&angularVelocity_) * back;
    if (angle > 0.0001f && std::isfinite(angle)) {
        Matrix4 turn;
        // The axis needs no scaling to unit length, because D3DXMatrixRotationAxis does that
        // itself. The negative angle undoes the turn made in Update.
        const Vector3 axis = angularVelocity_;
        D3DXMatrixRotationAxis(&turn, &axis, -angle);
        const Vector3 at = world.Row(3);
        world = RotationOnly(world) * turn;
        world.Row(3) = at;
    }
    world.Row(3) = world.Row(3) - velocity_ * back;
    return offset_ * world;
}

float Chunk::GetDrawAlpha(float alpha) const {
    const float limit = GetLifetimeLimit();
    float a = alpha;
    // Fades over the last two seconds: limit 8, timer 7 and alpha 1 give 0.5, or 127 once Render
    // cuts it to a whole number. Past the limit the value is negative and the clamp makes it 0.
    if (timer_ > limit - 2.0f) a = alpha * (limit - timer_) * 0.5f;
    a *= 255.0f;
    return a > 0.0f ? (a < 255.0f ? a : 255.0f) : 0.0f;
}

bool Chunk::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    if (other == nullptr) return false;
    switch (mode_) {
        case kModeRigid: return RigidResponse(contact, other, planes);
        case kModeBouncing:
        case kModeAligned: return BouncingResponse(contact, other, planes);
        case kModeStatic: return false;
        default: return CollisionObject::OnCollision(contact, other, planes);
    }
}

// The count stops at 255 (a byte; a limit of 255 is never passed).
void Chunk::CountBounce() {
    if (bounceCount_ < 255) ++bounceCount_;
}

// Below the limit, or against anything but terrain, the caller goes on with its normal bounce.
// With a limit of 2, counts 0 and 1 bounce; at 2 the effect plays and the count becomes 3, which
// opens the rest test in Update. Later terrain hits still return true but play nothing more.
bool Chunk::ImpactAtLimit(const CollisionContact& contact, uint32_t otherClass) {
    if (bounceCount_ < bounceLimit_ || otherClass != COLLISION_CLASS_TERRAIN) return false;
    if (bounceCount_ == bounceLimit_) {
        if (impactEffect_ != 0 && s_hooks.spawnEffect != nullptr) {
            Vector3 p = contact.point;
            if (IsTerrainPresent()) p.y = GetTerrainHeight(p.x, p.z);
            s_hooks.spawnEffect(impactEffect_, At(p));
        }
        CountBounce();
    }
    return true;
}

// Units and other debris return early, with neither an impulse nor a counted bounce. Otherwise the
// first contact of a step may change the motion, and later ones in that step are only counted.
bool Chunk::RigidResponse(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    const uint32_t c = other->GetCollisionClass();
    if (c == COLLISION_CLASS_UNIT) return true;
    if ((c == COLLISION_CLASS_VEHICLE || c == COLLISION_CLASS_STATIC) && other->IsDebris()) return true;
    if (moving_ && !contacted_) {
        contacted_ = 1;
        const Vector3 n = contact.normal;
        const Vector3 r = contact.point - world_.Row(3);
        // The velocity of the contact point, spin included; a negative vn means it moves into the
        // surface.
        const Vector3 v = velocity_ + Cross(angularVelocity_, r);
        const float vn = Dot(v, n);
        const Vector3 t = Normalized(v - n * vn);
        if (vn < 0.0f && (c == COLLISION_CLASS_VEHICLE || c == COLLISION_CLASS_STATIC || c == COLLISION_CLASS_TERRAIN)) {
            if (ImpactAtLimit(contact, c)) return true;
            // The inverse of the mass the piece seems to have when pushed along d at the contact:
            // its inverse mass plus the share taken up by turning.
            auto denominator = [&](const Vector3& d) {
                return Dot(d, Cross(Direction(Cross(r, d), worldInverseInertia_), r)) + inverseMass_;
            };
            const float dn = denominator(n);
            if (dn > 0.0f) {
                // Restitution 0.5, vn -4 and dn 0.2 give an impulse of 1.5 * 4 / 0.2 = 30 along
                // the normal, which changes both the speed and the spin.
                const float j = -(restitution_ + 1.0f) * vn / dn;
                velocity_ += n * (j * inverseMass_);
                angularMomentum_ += Cross(r, n * j);
                angularVelocity_ = Direction(angularMomentum_, worldInverseInertia_);
            }
            // Friction works on the contact velocity left after the bounce, along the slide
            // direction found before it. It alters the spin alone; velocity_ keeps its value. The
            // dt here is the denominator for that direction, not a time step.
            const Vector3 after = velocity_ + Cross(angularVelocity_, r);
            const float s = Dot(after, -t);
            const float dt = denominator(-t);
            if (s < 0.0f && dt > 0.0f) {
                const float jt = -(friction_ * s) / dt;
                angularMomentum_ += Cross(r, -t * jt);
                angularVelocity_ = Direction(angularMomentum_, worldInverseInertia_);
            }
        }
    }
    CountBounce();
    return CollisionObject::OnCollision(contact, other, planes);
}

// Treats the piece as a point: only its linear velocity bounces, and spin comes from rolling.
// Unlike RigidResponse it has no one-contact-per-step rule; a second contact acts only if the
// velocity still points into its surface.
bool Chunk::BouncingResponse(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    const uint32_t c = other->GetCollisionClass();
    if (moving_) {
        if (ImpactAtLimit(contact, c)) return true;
        const Vector3 n = contact.normal;
        const float e = -Dot(velocity_, n);
        if (e > 0.0f) {
            SelectForContact(c, other, contact.point);
            PlayImpactSound(contact.point, velocity_);
            const float speed = D3DXVec3Length(&velocity_);
            // When the crush hook accepts the object, the piece flies on with its velocity
            // unchanged and no bounce counted.
            if ((c == COLLISION_CLASS_UNIT || c == COLLISION_CLASS_VEHICLE) && crushSpeed_ > 0.0f && speed > crushSpeed_ &&
                s_hooks.crush != nullptr && s_hooks.crush(other))
                return true;
            // Velocity (3, -4, 0) on level ground with restitution 0.5 has e = 4, gains 6 upwards
            // and leaves at (3, 2, 0).
            velocity_ += n * ((restitution_ + 1.0f) * e);
            if (rollFactor_ > 0.0f) {
                // The double cross product is the velocity along the surface; rolling takes
                // rollFactor_ * inverseMass_ of it away.
                const Vector3 slide = Normalized(Cross(Cross(n, velocity_), n));
                velocity_ -= slide * (Dot(velocity_, slide) * rollFactor_ * inverseMass_);
                const Vector3 up = Normalized(world_.Row(1));
                const Vector3 fromAxis = contact.point - world_.Row(3);
                const Vector3 across = fromAxis - up * Dot(fromAxis, up);
                const float rho = D3DXVec3Length(&across);
                if (rho > 0.0f) {
                    // Rolling without slipping: speed 2 at a contact 0.5 from the axis turns at 4
                    // radians a second. The next line flips the sign so that the piece rolls the
                    // way it travels. A contact on the axis itself has rho 0 and leaves the spin
                    // alone.
                    angularVelocity_ = up * (D3DXVec3Length(&velocity_) / rho);
                    if (Dot(up, Cross(velocity_, Vector3(0, 1, 0))) > 0.0f) angularVelocity_ = -angularVelocity_;
                }
            }
        }
        // Only terrain and surfaces within about 37 degrees of level count, so knocks against
        // walls do not use up the bounce limit.
        if (c == COLLISION_CLASS_TERRAIN || n.y > 0.8f) CountBounce();
    }
    return CollisionObject::OnCollision(contact, other, planes);
}
