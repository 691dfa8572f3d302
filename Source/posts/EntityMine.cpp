/*
 * Carries a mine from its flight to its blast. OnCollision decides whether a contact bounces it,
 * sinks it or sticks it, and Stick stores its placement relative to what it hit, in a record from
 * a second pool. Run then moves a stuck mine with its carrier, beeps, and tests for timeout, death
 * and trigger in that order. Run, OnCollision and ClearMapMarkers share exploded_, which marks the
 * mine as spent. In Run a client sets that mark without a blast and keeps the object, while the
 * rule side blasts and returns false.
 */
#include "Source/posts/EntityMine.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/hud/ItemTimerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/DamageOwner.h"
#include "Source/posts/ItemNetRoles.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/OrdnanceSticky.h"
#include "base/VectorMath.h"

namespace {

MemoryPool s_pool("EntityMine", sizeof(EntityMine));

// The kind test must come before the cast, since other object classes have no MineImmune. An
// object without a class counts as not immune.
bool IsMineImmune(const GameObject* o) {
    const GameObjectClass* c = o->GetObjectClass();
    return c != nullptr && c->IsKindOf(EntitySoldierClass::kTypeId) && static_cast<const EntitySoldierClass*>(c)->MineImmune;
}

// Matrices act on row vectors here, so the position belongs in the fourth row and a local point is
// rotated first, then moved.
Matrix4 FrameOf(const Vector3& position, const Quaternion& rotation) {
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &rotation);
    m.Row(3) = position;
    m.m[3][3] = 1.0f;
    return m;
}

// The frame the stuck mine's placement is kept in: its body's, else its object's, else the world.
Matrix4 CarrierFrame(const StickInfo& s) {
    // With identity as the frame, a local placement is simply the world placement. That serves a
    // surface that has neither a usable body nor a game object.
    Matrix4 frame = Matrix4::Identity();
    if (s.hit == nullptr) return frame;
    const CollisionModel* model = s.hit->GetModel();
    // A part of -1 means no single body was hit. The upper bound is tested against the present
    // model, so an index it does not have falls back to the object's matrix.
    if (s.part >= 0 && model != nullptr && s.part < model->GetBodyCount()) {
        model->GetBodyWorldMatrix(frame, s.part, s.hit->GetMatrix(), s.hit->GetPose());
    } else if (s.hasObject) {
        frame = s.hit->GetMatrix();
    }
    return frame;
}

}  // namespace

// Since this is noexcept, a null result makes the new expression skip the constructor and yield
// null. The size test refuses a derived class too big for a pool element.
void* EntityMine::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= s_pool.GetElementSize() && !s_pool.IsFull() ? s_pool.Allocate() : nullptr;
}

void EntityMine::operator delete(void* memory) {
    if (memory != nullptr) s_pool.Free(memory);
}

MemoryPool& EntityMine::GetPool() { return s_pool; }

EntityMine::EntityMine(EntityMineClass* cls, const EntityDesc& desc) : EntityItem(cls, desc) { NetRegisterObject(this); }

EntityMine::~EntityMine() {
    ItemTimerDisplay::StopTimer(this);
    NetUnregisterObject(this);
    FreeStickInfo();
}

const EntityMineClass* EntityMine::GetMineClass() const { return static_cast<const EntityMineClass*>(itemClass_); }

GameObject* EntityMine::GetCarrier() { return stickInfo_ != nullptr ? stickInfo_->object.Get() : nullptr; }

// The record was built by placement new in the sticky pool, so its destructor is called by hand
// before the memory goes back. Clearing the pointer makes a second call harmless and turns the
// mine loose.
void EntityMine::FreeStickInfo() {
    if (stickInfo_ == nullptr) return;
    stickInfo_->~StickInfo();
    OrdnanceSticky::GetStickPool()->Free(stickInfo_);
    stickInfo_ = nullptr;
}

// A class may leave a blast unset, so null means no explosion and callers need not test for it.
void EntityMine::Blast(ExplosionClass* explosion) {
    if (explosion == nullptr) return;
    DamageOwner owner(owner_, this, GetTeam(), GetObjectClass(), nullptr, 1.0f);
    explosion->Explode(GetPosition(), owner);
}

// The base call is made even for a spent mine; the blast is not. Timeout is tested before death: a
// dead mine with 0.05 seconds left gives the timeout blast, one with 5 seconds left the death
// blast.
void EntityMine::ClearMapMarkers() {
    GameObject::ClearMapMarkers();
    if (exploded_ != 0) return;
    const EntityMineClass& c = *GetMineClass();
    exploded_ = 1;
    if (lifetime_ <= 0.1f) Blast(c.timeoutExplosion);
    else if (!IsAlive()) Blast(c.deathExplosion);
    else Blast(c.triggerExplosion);
}

void EntityMine::OnDestroyed() {
    triggered_ = 1;
    EntityItem::OnDestroyed();
}

void EntityMine::Beep() {
    // Casting a float of 2^31 or more to int32_t is undefined, so huge lifetimes are pinned to
    // INT32_MAX. Such a mine beeps once and then stays on the same number. Otherwise a fall from
    // 5.02 to 4.98 changes 5 to 4 and beeps.
    const int32_t whole = lifetime_ >= 2147483520.0f ? INT32_MAX : static_cast<int32_t>(lifetime_);
    if (whole == lastBeepSecond_) return;
    lastBeepSecond_ = whole;
    const EntityMineClass& c = *GetMineClass();
    SoundInstance voice;
    voice.Play(c.beepSound, &GetPosition(), nullptr);
    // The fraction f of life left blends the pitch factor from 1 towards beepPitchScale. With 2.5
    // of 10 seconds left and a scale of 2, it is 0.75 * 2 + 0.25 = 1.75. A zero or unlimited class
    // lifetime gives no useful fraction and keeps the plain pitch.
    if (c.lifetime > 0.0f && c.lifetime < FLT_MAX) {
        const float f = lifetime_ / c.lifetime;
        voice.SetPitch(c.beepSound.GetPitch() * ((1.0f - f) * c.beepPitchScale + f));
    }
    voice.Release();
}

bool EntityMine::ScanForTrigger() {
    const EntityMineClass& c = *GetMineClass();
    GameObject* near[kGatherCapacity];
    const Vector3 at = GetPosition();
    // One gather with the larger radius serves both tests below.
    const float reach = c.triggerRadius > c.friendRadius ? c.triggerRadius : c.friendRadius;
    const int n = CollisionGatherInRadius(at, near, reach, kGatherCapacity, this, kGatherMask);
    for (int i = 0; i < n; ++i) {
        GameObject* o = near[i];
        const Vector3 toward = o->GetBoundCenter() - at;
        const float distance = std::sqrt(Dot(toward, toward));
        const float r = o->GetBoundRadius();
        if (IsEnemyOf(o) && o->IsAlive()) {
            // The vector runs from mine to enemy, so a negative product means the enemy is still
            // approaching. An enemy 3 units away on +x sets the mine off at x velocity 2 (product
            // 6) or 0, but not at -2.
            if (!IsMineImmune(o) && distance < c.triggerRadius + r && Dot(o->GetVelocity(), toward) >= 0.0f)
                triggered_ = 1;
        } else if (IsFriendOf(o) && o->IsAlive() && c.friendRadius > 0.0f && distance < c.friendRadius + r) {
            // A friend overrides enemies found earlier, and the break keeps later ones from being
            // looked at, so the order of the gathered list does not matter.
            triggered_ = 0;
            break;
        }
    }
    return triggered_ != 0;
}

// Needs a stick record; Run checks for one. The world matrix is rebuilt from the stored local
// placement at each call, so the mine follows a moving body too.
bool EntityMine::FollowCarrier(float dt) {
    // hasObject tells a deleted carrier from a bare surface, whose handle is null from the start.
    // This test must come before CarrierFrame, which reads through the raw hit pointer.
    if (stickInfo_->hasObject && stickInfo_->object.Get() == nullptr) {
        // The carrier is gone: its collision object with it. The mine falls.
        FreeStickInfo();
        atRest_ = 0;
        return false;
    }
    const Matrix4 local = FrameOf(stickInfo_->localPosition, stickInfo_->localOrientation);
    const Matrix4 frame = CarrierFrame(*stickInfo_);
    Matrix4 world;
    D3DXMatrixMultiply(&world, &local, &frame);
    SetMatrix(world);
    // Velocity is measured from the distance moved, and a zero step would divide by zero. When the
    // carrier goes, the mine keeps the last measured velocity for its fall.
    if (dt > 0.0f) {
        velocity_ = (GetPosition() - previousPosition_) * (1.0f / dt);
        previousPosition_ = GetPosition();
    }
    atRest_ = 1;
    return true;
}

bool EntityMine::Run(float dt) {
    const bool clientSide = !NetIsRuleSide();
    // Following comes first so that the scan and the blasts below use the mine's present position.
    if (stickInfo_ != nullptr) FollowCarrier(dt);
    // Gone off (a touch, its death effect): deleted on the rule side.
    if (exploded_ != 0) return clientSide;
    const EntityMineClass& c = *GetMineClass();
    Beep();
    OvEffectObject* effect = effect_.Get();
    if (lifetime_ <= 1.0f && effect != nullptr) effect->Deactivate();
    // The step is compared with the time left, so a mine with 0.03 seconds left goes off within a
    // step of 0.05 and not one step late.
    if (dt >= lifetime_) {
        if (!clientSide) Blast(c.timeoutExplosion);
        exploded_ = 1;
        return clientSide;
    }
    if (!IsAlive()) {
        if (!clientSide) Blast(c.deathExplosion);
        exploded_ = 1;
        return clientSide;
    }
    // A mine in flight is not set off by nearness; the scan waits until it rests.
    if (atRest_ != 0 && c.triggerExplosion != nullptr && c.triggerRadius > 0.0f) ScanForTrigger();
    if (triggered_ != 0) {
        if (effect != nullptr) effect->Deactivate();
        if (!clientSide) Blast(c.triggerExplosion);
        exploded_ = 1;
        return clientSide;
    }
    if (!clientSide && GetPosition().y < kFloor) {
        OnDestroyed();
        return false;
    }
    const bool kept = EntityItem::Run(dt);
    // Cleared after the base step, because GetGravityScale must still report zero during it.
    // Another water contact sets it again.
    sinking_ = 0;
    return kept;
}

float EntityMine::GetGravityScale() const { return sinking_ != 0 ? 0.0f : EntityItem::GetGravityScale(); }

void EntityMine::PlayFirstContact(CollisionObject* other) {
    // OnCollision sets the same flag for water and foliage, so a mine that met either first plays
    // none of these sounds on landing.
    if (contactSoundPlayed_ != 0) return;
    contactSoundPlayed_ = 1;
    SelectForContact(other->GetCollisionClass(), other, GetPosition());
    PlayImpactSound(GetPosition(), velocity_);
    itemClass_->bounceSound.Play(&GetPosition(), nullptr);
}

void EntityMine::Stick(const CollisionContact& contact, CollisionObject* other) {
    MemoryPool* pool = OrdnanceSticky::GetStickPool();
    void* memory = pool->IsFull() ? nullptr : pool->Allocate();
    // Without a record the mine cannot follow anything, so it bounces and stays loose; a later
    // contact may try again.
    if (memory == nullptr) {
        Rebound(contact.normal);
        PlayFirstContact(other);
        return;
    }
    const Vector3 n = contact.normal;
    // The ray starts half a unit outside and runs one unit inwards, so its result is also the
    // distance. A mine 0.1 above the surface gets 0.6, which leads back to the surface point. A
    // result of 1 or more is a miss and keeps the present position.
    const Vector3 origin = GetPosition() + n * 0.5f;
    const Vector3 down = n * -1.0f;
    Vector3 hitNormal = n;
    int32_t body = -1;
    const float along = other->RayTest(origin, down, 1.0f, &hitNormal, &body, false, 0.0f);
    const Vector3 surface = along < 1.0f ? origin + down * along : GetPosition();
    const Matrix4 world = MakeFrameFromUp(n, surface + n * kStickOffset, GetMatrix().Row(2));
    SetMatrix(world);

    stickInfo_ = new (memory) StickInfo();
    GameObject* carrier = other->AsGameObject();
    stickInfo_->object.Set(carrier);
    stickInfo_->hasObject = carrier != nullptr;
    stickInfo_->hit = other;
    stickInfo_->worldFrame = world;
    const CollisionModel* model = other->GetModel();
    stickInfo_->part = along < 1.0f && model != nullptr && body >= 0 && body < model->GetBodyCount() ? body : -1;
    Matrix4 local;
    // CarrierFrame reads hit, hasObject and part, so they must be filled in by now. Multiplying by
    // the inverse here lets FollowCarrier regain the world matrix as local times frame.
    const Matrix4 inverse = InvertRigidMatrix(CarrierFrame(*stickInfo_));
    D3DXMatrixMultiply(&local, &world, &inverse);
    stickInfo_->localPosition = local.Row(3);
    local.Row(3) = Vector3(0, 0, 0);
    D3DXQuaternionRotationMatrix(&stickInfo_->localOrientation, &local);

    velocity_ = Vector3(0, 0, 0);
    // Makes the first follow step measure from the stuck position, not from an older one.
    previousPosition_ = GetPosition();
    PlayFirstContact(other);
    atRest_ = 1;
    ItemTimerDisplay::StopTimer(this);
    ItemTimerDisplay::StartTimer(this);
}

bool EntityMine::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    const EntityMineClass& c = *GetMineClass();
    GameObject* toucher = other->AsGameObject();
    if (atRest_ != 0) {
        // Contact with what it is stuck to must not count as a touch. On a bare surface both the
        // carrier and the toucher are null and match.
        if (stickInfo_ != nullptr && other == stickInfo_->hit && GetCarrier() == toucher) return true;
        if (!c.explodeOnTouch || c.triggerExplosion == nullptr || toucher == nullptr || exploded_ != 0) return false;
        SelectForContact(other->GetCollisionClass(), other, GetPosition());
        PlayImpactSound(GetPosition(), velocity_);
        if (IsEnemyOf(toucher)) {
            if (IsMineImmune(toucher)) return false;
            Blast(c.triggerExplosion);
            // Set before Kill, so that ClearMapMarkers finds the mine spent and adds no second
            // blast.
            exploded_ = 1;
            DamageOwner owner(owner_, this, GetTeam(), GetObjectClass(), nullptr, 1.0f);
            Kill(&owner, false);
        }
        return true;
    }
    const bool result = CollisionObject::OnCollision(contact, other, planes);
    const uint32_t otherClass = other->GetCollisionClass();
    if (otherClass == COLLISION_CLASS_WATER) {
        if (contactSoundPlayed_ == 0) itemClass_->waterSound.Play(&GetPosition(), nullptr);
        contactSoundPlayed_ = 1;
        velocity_ = Vector3(0.0f, -kSinkSpeed, 0.0f);
        sinking_ = 1;
        return false;
    }
    if (otherClass == COLLISION_CLASS_FOLIAGE) {
        if (contactSoundPlayed_ == 0) itemClass_->foliageSound.Play(&GetPosition(), nullptr);
        contactSoundPlayed_ = 1;
        return false;
    }
    // Lets the mine leave its owner's body: with a class lifetime of 30, contact with the owner
    // neither bounces nor sticks it while more than 29.5 seconds remain.
    if (toucher != nullptr && itemClass_->lifetime - kOwnerPassTime < lifetime_ && owner_ != nullptr) {
        const Controllable* control = toucher->GetControllable();
        if (control != nullptr && control->GetCharacter() == owner_) return result;
    }
    // Game objects of damage categories 0 to 2 make the mine bounce. Higher categories, and
    // surfaces without a game object, hold it.
    if (toucher != nullptr && toucher->GetDamageCategory() <= 2u) {
        Rebound(contact.normal);
        PlayFirstContact(other);
    } else {
        Stick(contact, other);
    }
    return result;
}
