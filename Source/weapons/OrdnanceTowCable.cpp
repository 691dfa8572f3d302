/*
 * Fires a cable that flies as a bullet, winds round a walker's legs and either trips the walker or
 * falls to the ground and fades. cableState_ goes from kFlying to kWrapping on a valid hit, then
 * to kTripped once the point slots are full, or to kReleased on a miss, an overlong span or a lost
 * owner or walker. points_ holds the cable from its oldest contact to its newest, filled from the
 * front without gaps, and much of the code relies on that order. Points live in body space while
 * attached, and Release turns them into world points before they fall. Run drives all this, and
 * Render only reads the result.
 */
#include "Source/weapons/OrdnanceTowCable.h"

#include <algorithm>
#include <cmath>

#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/DamageRules.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/weapons/CableStrip.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/WeaponTowCable.h"
#include "base/Log.h"
#include "base/MemoryPool.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

MemoryPool s_pool("OrdnanceTowCable", sizeof(OrdnanceTowCable));

constexpr float kGroundRayLift = 20.0f;
// The ray begins 20 above a point, so it finds ground down to 492 below it.
constexpr float kGroundRayLength = 512.0f;
constexpr float kGroundLift = 0.05f;
constexpr uint32_t kGroundMask = 0x90u;
constexpr float kTightenRate = 30.0f;
constexpr float kGravity = 9.8f;
// A point starts to fall once the one after it is falling faster than 4 units/s, about 0.4 s
// behind it.
constexpr float kFallLead = -4.0f;
constexpr float kHorizontalLength = 10.0f;

float Length(const Vector3& v) { return D3DXVec3Length(&v); }

Vector3 Unit(const Vector3& v) {
    const float l = Length(v);
    // Very short and non-finite vectors give zero, so callers do not spread a NaN.
    return l > 1e-6f && std::isfinite(l) ? v * (1.0f / l) : Vector3(0.0f, 0.0f, 0.0f);
}

// `v` shortened by `by` (to zero when shorter).
Vector3 Shrunk(const Vector3& v, float by) {
    const float l = Length(v);
    return l > by ? v * ((l - by) / l) : Vector3(0.0f, 0.0f, 0.0f);
}

// `from` moved toward `to` by at most `step`.
Vector3 MovedToward(const Vector3& from, const Vector3& to, float step) {
    const Vector3 d = to - from;
    const float l = Length(d);
    return l > step ? from + d * (step / l) : to;
}

// A falling span's tangent turned toward `target` by `dt`.
Vector3 TurnedToward(const Vector3& t, const Vector3& target, float dt) {
    const float l = Length(target);
    // The length grows by dt a call, and the target replaces the sum once it would be overshot. A
    // tangent with length 4 and a target with length 10 needs about 6 seconds.
    if (Length(t) + dt > l) return target;
    return t + target * (dt / l);
}

}  // namespace

// ---------------------------------------------------------------------------
// Class

Ordnance* OrdnanceTowCableClass::CreateOrdnance(const OrdnanceDesc& desc) {
    // Firing fails with null when the pool is full, before any construction starts.
    if (s_pool.IsFull()) return nullptr;
    return Started(new (std::nothrow) OrdnanceTowCable(this, desc));
}

bool OrdnanceTowCableClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    switch (nameHash) {
        case kPropFirstSpanMaxLength: return ParsePropertyFloat(value, &firstSpanMaxLength);
        case kPropSpanMaxLength: return ParsePropertyFloat(value, &spanMaxLength);
        default: return OrdnanceBulletClass::SetProperty(nameHash, value);
    }
}

// ---------------------------------------------------------------------------
// Object

void* OrdnanceTowCable::operator new(size_t size, const std::nothrow_t&) noexcept {
    // The size test refuses a larger derived type, which would not fit a pool element. Null makes
    // the nothrow new expression skip the constructor.
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void OrdnanceTowCable::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& OrdnanceTowCable::GetPool() { return s_pool; }

OrdnanceTowCable::OrdnanceTowCable(OrdnanceTowCableClass* cls, const OrdnanceDesc& desc) : OrdnanceBullet(cls, desc) {
    // The kind is checked before the cast; a shot from another weapon leaves weapon_ unset here,
    // and the code below copes with that.
    if (desc.weapon != nullptr && desc.weapon->IsKindOf(WeaponTowCable::kTypeId))
        weapon_ = static_cast<WeaponTowCable*>(desc.weapon);
    // The launch values stand in where TakeAim finds no weapon or no aimer.
    firePoint_ = desc.position;
    aimDirection_ = desc.direction;
    TakeAim();
    SK_LOG(LOG_VERBOSE, "tow cable fired from (%.1f, %.1f, %.1f) along (%.2f, %.2f, %.2f)", firePoint_.x, firePoint_.y,
           firePoint_.z, desc.direction.x, desc.direction.y, desc.direction.z);
}

OrdnanceTowCable::~OrdnanceTowCable() {
    GameObject* owner = GetOwner();
    // Release clears weapon_ through LetWeaponGo, so only a cable that still holds its weapon
    // sends the event. Without an owner the weapon pointer is dropped and not followed.
    if (weapon_ != nullptr && owner != nullptr) {
        if (IsNetworkGame() && !IsMultiplayerClient()) SendTowCableReleaseEvent(owner, weapon_);
        LetWeaponGo();
    }
    weapon_ = nullptr;
    ClearPoints();
}

void OrdnanceTowCable::LetWeaponGo() {
    // The weapon may already have another cable out, and that one must not be cleared.
    if (weapon_ != nullptr && weapon_->GetCable() == this) weapon_->SetCableOut(nullptr);
    weapon_ = nullptr;
}

void OrdnanceTowCable::TakeAim() {
    // Once the weapon is let go, the fire point and direction stay at their last values, which
    // Release uses for the loose end.
    if (weapon_ == nullptr) return;
    firePoint_ = weapon_->GetFirePoint();
    if (const Aimer* aimer = weapon_->GetCurrentAimer()) aimDirection_ = aimer->GetAimDirection();
}

EntityWalker* OrdnanceTowCable::Walker() {
    GameObject* o = towed_.Get();
    return o != nullptr && o->IsKindOf(EntityWalker::kTypeId) ? static_cast<EntityWalker*>(o) : nullptr;
}

bool OrdnanceTowCable::BodyMatrix(EntityWalker* walker, int32_t body, Matrix4* out) const {
    const CollisionObject* c = walker;
    const CollisionModel* model = c != nullptr ? c->GetModel() : nullptr;
    if (model == nullptr || body < 0 || body >= model->GetBodyCount()) return false;
    model->GetBodyWorldMatrix(*out, body, c->GetMatrix(), c->GetPose());
    return true;
}

bool OrdnanceTowCable::PointWorld(EntityWalker* walker, const CableWrapPoint& p, Vector3* out) const {
    // A negative body marks a point that is already in world space.
    if (p.body < 0) {
        *out = p.localA;
        return true;
    }
    Matrix4 m;
    // False also covers a null walker, and `out` is then left as it was.
    if (!BodyMatrix(walker, p.body, &m)) return false;
    *out = Transform(p.localA, m);
    return true;
}

void OrdnanceTowCable::ClearPoints() {
    for (CableWrapPoint& p : points_) p = CableWrapPoint{};
}

int OrdnanceTowCable::GetActiveCount() const {
    int n = 0;
    for (const CableWrapPoint& p : points_) n += p.active != 0 ? 1 : 0;
    return n;
}

void OrdnanceTowCable::AddWrapPoint(int32_t body, const Vector3& point, const Vector3& tangent) {
    for (CableWrapPoint& p : points_) {
        // Takes the first free slot. Slots are only emptied all together, so points_[n - 1] is the
        // newest point. With no slot free the point is dropped silently.
        if (p.active != 0) continue;
        p = CableWrapPoint{};
        p.active = 1;
        p.body = body;
        p.localA = p.localB = point;
        p.tangentIn = p.tangentOut = tangent;
        const Vector3 flat(tangent.x, 0.0f, tangent.z);
        const float l = Length(flat);
        // A tangent of (3, 5, 4) has a flat length of 5 and gives (6, 0, 8), the direction a
        // falling span settles into. A vertical one gives zero.
        p.horizontalDir = l > 0.0f ? flat * (kHorizontalLength / l) : flat;
        return;
    }
}

void OrdnanceTowCable::UpdateWorldPoints() {
    EntityWalker* walker = Walker();
    for (CableWrapPoint& p : points_) {
        if (p.active == 0) continue;
        Matrix4 m;
        // If the body can't be found the world positions keep their last values, which DetachAll
        // may still need.
        if (p.body >= 0 && BodyMatrix(walker, p.body, &m)) {
            p.worldA = Transform(p.localA, m);
            p.worldB = Transform(p.localB, m);
        } else if (p.body < 0) {
            p.worldA = p.localA;
            p.worldB = p.localB;
        }
    }
}

void OrdnanceTowCable::DetachAll() {
    // When the walker is already gone its pose can't be read, so the positions stored by earlier
    // updates are used.
    if (Walker() != nullptr) UpdateWorldPoints();
    for (CableWrapPoint& p : points_) {
        if (p.active == 0 || p.body < 0) continue;
        p.localA = p.worldA;
        p.localB = p.worldB;
        // From here on the point no longer depends on the walker.
        p.body = -1;
    }
}

bool OrdnanceTowCable::IsWrapBody(GameObject* target, int32_t body) {
    if (target == nullptr || !target->IsKindOf(EntityWalker::kTypeId)) return false;
    const CollisionModel* model = static_cast<CollisionObject*>(target)->GetModel();
    // The range test has to come before TestBit, since the hit part may be -1.
    return model != nullptr && body >= 0 && body < model->GetBodyCount() && model->GetKindMask(kWrapKind).TestBit(body);
}

bool OrdnanceTowCable::AttachTo(GameObject* target, int32_t body, const Vector3& point) {
    if (!IsWrapBody(target, body)) return false;
    auto* walker = static_cast<EntityWalker*>(target);
    Matrix4 m;
    if (!BodyMatrix(walker, body, &m)) return false;
    cableState_ = kWrapping;
    towed_.Set(target);
    // The first contact must land in slot 0, so old points are cleared before it is added.
    ClearPoints();
    // Stored in the body's own space, so the contact follows the leg as the walker moves.
    AddWrapPoint(body, Transform(point, InvertRigidMatrix(m)), Vector3(0.0f, 0.0f, 0.0f));
    SK_LOG(LOG_INFORM, "tow cable sticks to body %d at (%.1f, %.1f, %.1f)", body, point.x, point.y, point.z);
    // The cable now looks for contacts through WrapStep and no longer needs the bullet's tests.
    CollisionRemoveOrdnance(this);
    if (GameObject* owner = GetOwner(); owner != nullptr && owner->IsKindOf(EntityFlyer::kTypeId))
        static_cast<EntityFlyer*>(owner)->SetLookTarget(walker);
    return true;
}

bool OrdnanceTowCable::OnHit(CollisionObject* hit, const Vector3& point, const Vector3&, int32_t hitPart) {
    // A predicted shot only notes the hit here, and its next Run returns false.
    if (predicted_ != 0) predictedHit_ = 1;
    // One contact ends the flight; later hits must not restart the wrapping.
    if (cableState_ != kFlying) return false;
    GameObject* target = hit != nullptr ? hit->AsGameObject() : nullptr;
    if (AttachTo(target, hitPart, point)) {
        // The server tells the clients of the attachment; in a local game nothing is sent.
        if (IsNetworkGame() && !IsMultiplayerClient())
            SendTowCableAttachEvent(GetOwner(), weapon_, target, Unit(velocity_), point, static_cast<uint32_t>(hitPart));
        return false;
    }
    // The point where the flight ended and the loose end added by Release form one span that falls
    // to the ground.
    AddWrapPoint(-1, position_, Vector3(0.0f, 0.0f, 0.0f));
    Release();
    return false;
}

void OrdnanceTowCable::Release() {
    // Run may call this on each step without an owner or walker, so a second call must add no
    // points.
    if (cableState_ == kReleased) return;
    CollisionRemoveOrdnance(this);
    GameObject* owner = GetOwner();
    if (owner != nullptr && weapon_ != nullptr) {
        LetWeaponGo();
        if (owner->IsKindOf(EntityFlyer::kTypeId)) static_cast<EntityFlyer*>(owner)->SetLookTarget(nullptr);
    }
    // Added before the loop below so that the loose end gets a ground height too. If the slots are
    // full, as after a trip, it is left out.
    AddWrapPoint(-1, firePoint_, aimDirection_ * kTailTangent);
    // The ground rays need world positions, so this has to come before them.
    DetachAll();
    for (CableWrapPoint& p : points_) {
        if (p.active == 0) continue;
        CollisionObject* ground = nullptr;
        Vector3 normal;
        const Vector3 from(p.localA.x, p.localA.y + kGroundRayLift, p.localA.z);
        const float t = CollisionRayCast(from, Vector3(0.0f, -1.0f, 0.0f), kGroundRayLength, &ground, &normal, nullptr,
                                         0, kGroundMask, false);
        // t is a fraction of the 512 ray. A point at height 10 over ground at 0 starts its ray at
        // 30, hits at t = 30 / 512 and gets a ground height of 0.05.
        p.groundHeight = t < 1.0f ? p.localA.y + kGroundLift + kGroundRayLift - t * kGroundRayLength : kNoGround;
    }
    cableState_ = kReleased;
    // Run's UpdateSceneBounds skips a released cable, so these bounds are set once and have to
    // cover the whole fall.
    BoundFallingPoints();
    SK_LOG(LOG_INFORM, "tow cable released with %d points", GetActiveCount());
}

void OrdnanceTowCable::BoundFallingPoints() {
    Vector3 lo(0, 0, 0), hi(0, 0, 0);
    bool any = false;
    for (const CableWrapPoint& p : points_) {
        if (p.active == 0) continue;
        // The floor is kept between the point itself and 512 below it, so a point with no ground
        // under it cannot stretch the bounds without limit.
        const float floor = std::max(std::min(p.groundHeight, p.localA.y), p.localA.y - kGroundRayLength);
        const Vector3 a(p.localA.x, floor, p.localA.z);
        lo = any ? Vector3(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)) : a;
        hi = any ? Vector3(std::max(hi.x, p.localA.x), std::max(hi.y, p.localA.y), std::max(hi.z, p.localA.z)) : p.localA;
        any = true;
    }
    if (!any) return;
    SetCenter((lo + hi) * 0.5f);
    // Half the box's diagonal reaches its corners, and kSceneRadius adds a margin.
    SetRadius(Length(hi - lo) * 0.5f + kSceneRadius);
}

void OrdnanceTowCable::UpdateSceneBounds() {
    GameObject* owner = GetOwner();
    // Other states keep the bounds they already have.
    if (owner == nullptr || (cableState_ != kFlying && cableState_ != kWrapping)) return;
    const CollisionObject* c = owner;
    const Vector3 e1 = c->GetBoundCenter();
    const float r1 = c->GetBoundRadius();
    Vector3 e2 = position_;
    float r2 = kSceneRadius;
    if (const CollisionObject* w = Walker()) {
        e2 = w->GetBoundCenter();
        r2 = w->GetBoundRadius();
    }
    const Vector3 d = e2 - e1;
    const float l = Length(d);
    // Two equal centres give no direction to divide by, so the larger radius is taken.
    if (!(l > 0.0f)) {
        SetCenter(e1);
        SetRadius(std::max(r1, r2));
        return;
    }
    const Vector3 u = d / l;
    // The sphere spans the two outer ends: radii of 5 and 10 at a distance of 100 run from -5 to
    // 110, which gives a radius of 57.5.
    const Vector3 a = e1 - u * r1, b = e2 + u * r2;
    SetCenter((a + b) * 0.5f);
    SetRadius(Length(b - a) * 0.5f);
}

void OrdnanceTowCable::TightenPoints(EntityWalker* walker, float dt) {
    const float g = kTightenRate * dt;
    // Starts at 1, so the first contact stays where it hit and supplies only its outgoing tangent.
    // The newest point's outgoing tangent is left alone, as it shapes the span to the owner.
    for (int i = 1; i < kMaxWrapPoints && points_[i].active != 0; ++i) {
        CableWrapPoint& p = points_[i];
        p.tangentIn = Shrunk(p.tangentIn, g);
        points_[i - 1].tangentOut = Shrunk(points_[i - 1].tangentOut, g);
        const Vector3 target = walker->GetTowCableAttachOffset(p.body);
        // Only x and z move, in the body's space, so each loop keeps its height on the leg. At 30
        // units/s a step of 0.1 s covers at most 3.
        const Vector3 flat = MovedToward(Vector3(p.localA.x, 0.0f, p.localA.z), Vector3(target.x, 0.0f, target.z), g);
        p.localA.x = flat.x;
        p.localA.z = flat.z;
    }
}

void OrdnanceTowCable::FallPoints(float dt) {
    float above = -5.0f;
    // Goes from the newest point to the oldest, so the loose end falls first and the cable unwinds
    // toward its first contact.
    for (int i = kMaxWrapPoints - 1; i >= 0; --i) {
        CableWrapPoint& p = points_[i];
        if (p.active == 0) continue;
        // The starting value of -5 lets the newest point go at once. Each older one waits until
        // its follower has passed -4, and the rest of the loop is then not needed.
        if (!(above < kFallLead)) break;
        // The speed keeps growing after landing, so a point that reaches the ground early still
        // lets the next one go.
        p.fallSpeed -= kGravity * dt;
        p.localB.y += p.fallSpeed * dt;
        // localB falls freely while localA is held at the ground height; once localA is down,
        // localB is pulled back to it.
        if (p.localA.y > p.groundHeight)
            p.localA.y = std::max(p.localB.y, p.groundHeight);
        else
            p.localB.y = p.localA.y;
        p.tangentIn = TurnedToward(p.tangentIn, p.horizontalDir, dt);
        p.tangentOut = TurnedToward(p.tangentOut, p.horizontalDir, dt);
        // Lets localA drift sideways to localB at up to 1 unit/s, undoing the shift that
        // TightenPoints gave it.
        p.localA = MovedToward(p.localA, p.localB, dt);
        above = p.fallSpeed;
    }
}

void OrdnanceTowCable::Trip(EntityWalker* walker, int n) {
    // The clamp keeps the index valid at either end, and with a single point it is 0.
    const int k = std::clamp(static_cast<int>(RandomFloat() * static_cast<float>(n - 1)), 0, n - 1);
    const CableWrapPoint& p = points_[k];
    Matrix4 m = Matrix4::Identity();
    if (p.body >= 0 && !BodyMatrix(walker, p.body, &m)) return;
    const Vector3 at = Transform(p.localA, m);
    Vector3 rotated;
    // The offset from the body's origin, turned into world axes without the translation, serves as
    // the outward direction of the hit.
    D3DXVec3TransformNormal(&rotated, &p.localA, &m);
    const Vector3 normal = Unit(rotated);
    DamageDesc desc;
    MakeDamage(desc);
    // The damage is scaled to the walker, equal to its full health.
    desc.amount = walker->GetMaxHealth();
    GameObject* owner = GetOwner();
    if (owner == nullptr) return;
    const float oldScale = DamageRules::GetFriendlyFireScale();
    // The scale is shared by all damage, so it is raised only around these calls. Any early return
    // added before it is restored would leave it at 1 for the rest of the game.
    DamageRules::SetFriendlyFireScale(1.0f);
    for (GameObject::SeatList::Iterator it(owner->GetSeatList()); it.Get() != nullptr; it.Next()) {
        const Controllable* seat = it.Get();
        const Controllable* occupant = seat->GetOccupant();
        // Each occupied seat deals the damage once in its occupant's name; empty and
        // self-controlled seats are passed over.
        if (seat->IsSelfControlledKind() || occupant == nullptr) continue;
        desc.owner.character = occupant->GetCharacter();
        walker->TakeDamage(&desc, &normal, &at, p.body, Damageable::kDamageAll);
    }
    DamageRules::SetFriendlyFireScale(oldScale);
}

void OrdnanceTowCable::WrapStep(EntityWalker* walker, int n) {
    const CableWrapPoint& last = points_[n - 1];
    Vector3 start;
    // `last` is the newest contact, where the free part of the cable leaves the walker.
    if (!PointWorld(walker, last, &start)) return;
    const CubicCurve curve(start, firePoint_, last.tangentOut, aimDirection_ * kTailTangent, 1.0f);
    // The body before the last one is passed on only from the third contact; until then it is -1.
    const int32_t ignoreBody = n > 2 ? points_[n - 2].body : -1;
    const OrdnanceTowCableClass* cls = GetTowClass();
    // The free span is measured along its curve, not straight. The first span has its own limit
    // because nothing is wound up yet.
    if (CurveLength(curve) > (n == 1 ? cls->firstSpanMaxLength : cls->spanMaxLength)) {
        Release();
        return;
    }
    CollisionObject* c = walker;
    if (c->GetModel() == nullptr) return;
    const CollisionMask& wrapBodies = c->GetModel()->GetKindMask(kWrapKind);
    // The curve is tested as ten straight pieces from the walker's end outward, so the contact
    // nearest the last point is handled first.
    for (int i = 0; i < 10; ++i) {
        const float s = static_cast<float>(i) * 0.1f;
        const Vector3 a = curve.Position(s), b = curve.Position(s + 0.1f);
        const float length = Length(b - a);
        if (!(length > 0.0f)) continue;
        const Vector3 u = (b - a) / length;
        Vector3 normal;
        int32_t body = -1;
        const float f = c->RayTest(a, u, length, &normal, &body, false, 0.0f);
        if (!(f < 1.0f)) continue;
        // Touching a body outside the wrap set makes the cable come off.
        if (!wrapBodies.TestBit(body)) {
            Release();
            return;
        }
        // The span starts on this body, so touching it again is expected and adds nothing.
        if (body == last.body) continue;
        const int32_t r = walker->GetTowCableWrapState(body, last.body, ignoreBody);
        // Negative drops the cable, positive accepts the contact, and zero ignores it and goes on
        // to the next piece.
        if (r < 0) {
            Release();
            return;
        }
        if (r > 0) {
            Matrix4 m;
            if (!BodyMatrix(walker, body, &m)) return;
            const Vector3 hit = a + u * (f * length);
            // The tangent is taken where the ray met the body: piece 3 with f = 0.5 gives s =
            // 0.35. At most one point is added in a step, since the curve changes with it.
            AddWrapPoint(body, Transform(hit, InvertRigidMatrix(m)), curve.Velocity(s + 0.1f * f) * 0.5f);
            return;
        }
    }
}

bool OrdnanceTowCable::Run(float dt) {
    if (predictedHit_ != 0) return false;
    GameObject* owner = GetOwner();
    if (owner == nullptr) {
        // A tripped cable stays on its walker when the owner goes; in any other state it falls.
        if (cableState_ != kTripped) Release();
    } else {
        // Done before the state code, which measures spans from the current fire point.
        TakeAim();
    }
    if (cableState_ == kFlying) {
        const bool flying = OrdnanceBullet::Run(dt);
        UpdateSceneBounds();
        // A hit of this step (the launch ray's) has turned it into a wrapping or falling cable.
        if (cableState_ != kFlying) return true;
        // The flight also ends when the head is farther from the fire point than the first span
        // may be, measured straight.
        return flying && !(Length(firePoint_ - position_) > GetTowClass()->firstSpanMaxLength);
    }
    UpdateSceneBounds();
    EntityWalker* walker = Walker();
    if (walker == nullptr) {
        // This also frees a tripped cable whose walker has been deleted, so it falls and fades.
        Release();
    } else if (!walker->IsAlive()) {
        // Keeps the world positions fresh while the dead walker still exists, because DetachAll
        // can't work them out after it is deleted.
        UpdateWorldPoints();
    }
    // Counted after the possible Release above, which may have added the loose end.
    const int n = GetActiveCount();
    if (walker != nullptr && (cableState_ == kWrapping || cableState_ == kTripped)) TightenPoints(walker, dt);
    if (cableState_ == kReleased) FallPoints(dt);
    if (cableState_ == kTripped && walker != nullptr && n > 0) Trip(walker, n);
    if (cableState_ == kReleased) releaseTime_ += dt;
    // releaseTime_ only advances after release, so a wrapping or tripped cable never times out
    // here.
    if (releaseTime_ > kFadeTime) return false;
    // The code below uses `owner`, so it must not be reached without one.
    if (GetOwner() == nullptr) return true;
    if (cableState_ == kWrapping) {
        // The count was taken before WrapStep, so the last wrap trips the walker on the next Run,
        // and the damage starts on the one after that.
        if (n >= kMaxWrapPoints) {
            cableState_ = kTripped;
            SK_LOG(LOG_INFORM, "tow cable trips its walker");
            if (owner->IsKindOf(EntityFlyer::kTypeId)) static_cast<EntityFlyer*>(owner)->SetLookTarget(nullptr);
            // The weapon is free again while this cable stays on the walker.
            LetWeaponGo();
            return true;
        }
        if (walker != nullptr && n > 0) WrapStep(walker, n);
    }
    return true;
}

int OrdnanceTowCable::SpanCurves(CubicCurve* out, float* alphaScale) {
    *alphaScale = releaseTime_ > kFadeStart ? (kFadeTime - releaseTime_) * 0.5f : 1.0f;
    // Counts the spans written to `out`, at most kMaxWrapPoints: one to the owner and one between
    // each pair of neighbouring points.
    int count = 0;
    EntityWalker* walker = Walker();
    const int n = GetActiveCount();
    GameObject* owner = GetOwner();
    if (owner != nullptr && (cableState_ == kFlying || cableState_ == kWrapping)) {
        Vector3 head = position_, headTangent(0.0f, 0.0f, 0.0f);
        // While flying there is no contact yet, so the head stays at the shot's position with no
        // tangent.
        if (walker != nullptr && n > 0 && n < kMaxWrapPoints && PointWorld(walker, points_[n - 1], &head))
            headTangent = points_[n - 1].tangentOut;
        const CollisionObject* c = owner;
        // The fire point is moved from the owner's simulated frame to its drawn one, so the
        // cable's end stays on the model the player sees.
        const Vector3 tail = Transform(Transform(firePoint_, InvertRigidMatrix(c->GetMatrix())), owner->GetDisplayMatrix());
        out[count++].Set(head, tail, headTangent, aimDirection_ * kTailTangent, 1.0f);
    }
    if (cableState_ == kFlying) return count;
    for (int i = 1; i < kMaxWrapPoints && points_[i].active != 0 && points_[i - 1].active != 0; ++i) {
        Vector3 a, b;
        // A point whose body can't be found ends the chain, since no span can be drawn to it.
        if (!PointWorld(walker, points_[i - 1], &a) || !PointWorld(walker, points_[i], &b)) break;
        out[count++].Set(a, b, points_[i - 1].tangentOut, points_[i].tangentIn, 1.0f);
    }
    return count;
}

void OrdnanceTowCable::Render(int, float alpha, uint32_t) {
    CubicCurve spans[kMaxWrapPoints + 1];
    float scale = 1.0f;
    const int count = SpanCurves(spans, &scale);
    // The fade scales the caller's alpha: with one second left before kFadeTime the factor is 0.5.
    for (int i = 0; i < count; ++i) DrawTowSpan(spans[i], alpha * scale);
}
