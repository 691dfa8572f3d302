/*
 * Drives a hook through a small state machine: it flies out, holds where it strikes, then pulls
 * its owner, or turns back if it finds no hold. Run advances the states and decides when the hook
 * ends, OnHit chooses between holding and returning, and PullOwner moves the soldier with the
 * velocity that Run keeps aimed along the cable. While holding or pulling, the soldier is out of
 * collision, so each way of ending has to register it again. Hook and weapon point at each other,
 * and the destructor clears the weapon's side.
 */
#include "Source/weapons/OrdnanceGrapplingHook.h"

#include <cmath>

#include "Graphics/scene/RedCamera.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/weapons/CableStrip.h"
#include "Source/weapons/OrdnanceDesc.h"
#include "Source/weapons/WeaponGrapplingHook.h"
#include "base/Log.h"
#include "base/VectorMath.h"

namespace {

// The top byte stays zero because Render puts the alpha there.
constexpr uint32_t kCableColour = 0x00CCCCCCu;
constexpr float kHookBoxMargin = 1.0f;

// Body `part` of the object's collision model in world space (false without such a body).
bool BodyWorldMatrix(GameObject* object, int32_t part, Matrix4* out) {
    CollisionObject* c = object;
    const CollisionModel* model = c != nullptr ? c->GetModel() : nullptr;
    // On failure the output matrix is left unwritten, so callers must test the result before using
    // it.
    if (model == nullptr || part < 0 || part >= model->GetBodyCount()) return false;
    model->GetBodyWorldMatrix(*out, part, c->GetMatrix(), c->GetPose());
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Class

Ordnance* OrdnanceGrapplingHookClass::CreateOrdnance(const OrdnanceDesc& desc) {
    return Launch<OrdnanceGrapplingHook>(this, desc);
}

bool OrdnanceGrapplingHookClass::SetProperty(uint32_t nameHash, const char* value) {
    if (value == nullptr) return false;
    if (nameHash == kPropPullAnimation) {
        pullAnimationBank = RegisterAnimationBankName(value);
        return true;
    }
    return OrdnanceBulletClass::SetProperty(nameHash, value);
}

// ---------------------------------------------------------------------------
// Object

OrdnanceGrapplingHook::OrdnanceGrapplingHook(OrdnanceGrapplingHookClass* cls, const OrdnanceDesc& desc)
    : OrdnanceBullet(cls, desc) {
    // Any other kind of weapon leaves the pointer null; ButtonHeld is then false and the hook ends
    // at its first run.
    if (desc.weapon != nullptr && desc.weapon->IsKindOf(WeaponGrapplingHook::kTypeId))
        weapon_ = static_cast<WeaponGrapplingHook*>(desc.weapon);
    GameObject* owner = GetOwner();
    if (weapon_ != nullptr && owner != nullptr) {
        // Keeping the fire point in the owner's space lets the cable's start follow the owner as
        // it moves and turns. The inverse is valid only for a matrix without scale.
        const Matrix4 inverse = InvertRigidMatrix(static_cast<CollisionObject*>(owner)->GetMatrix());
        firePointLocal_ = Transform(weapon_->GetFirePoint(), inverse);
    }
    if (EntitySoldier* soldier = OwnerSoldier()) soldier->SetTether(this);
}

OrdnanceGrapplingHook::~OrdnanceGrapplingHook() {
    if (EntitySoldier* soldier = OwnerSoldier()) {
        // Clears the tether only if it is still this hook, so one set since then is left alone.
        if (soldier->GetTether() == this) soldier->SetTether(nullptr);
        // A hook that ends while holding or pulling gives its owner's collision back.
        if (ownerUnregistered_ && !soldier->IsRegistered()) soldier->RegisterAsUnit();
    }
    if (weapon_ != nullptr && weapon_->GetHook() == this) weapon_->SetCableOut(nullptr);
    weapon_ = nullptr;
}

GameObject* OrdnanceGrapplingHook::GetHookedObject() { return hookedObject_.Get(); }

EntitySoldier* OrdnanceGrapplingHook::OwnerSoldier() {
    GameObject* owner = GetOwner();
    return owner != nullptr && owner->IsKindOf(EntitySoldier::kTypeId) ? static_cast<EntitySoldier*>(owner) : nullptr;
}

Vector3 OrdnanceGrapplingHook::WeaponFirePoint() const {
    if (weapon_ != nullptr) return weapon_->GetFirePoint();
    return position_;
}

bool OrdnanceGrapplingHook::ButtonHeld() const {
    // Bit 0 of the weapon's button word is the held state; no weapon or no button word counts as
    // released.
    const uint32_t* button = weapon_ != nullptr ? weapon_->GetFireButton() : nullptr;
    return button != nullptr && (*button & 1u) != 0;
}

void OrdnanceGrapplingHook::Release() {
    // A second call must do nothing, or the velocity would be reversed again and send the hook
    // outward.
    if (hookState_ == kReturning) return;
    hookState_ = kReturning;
    CollisionRemoveOrdnance(this);
    velocity_ = -velocity_;
    // The flight may have just ended, so the end mark and the life are reset to keep the hook
    // going for the way back.
    finished_ = 0;
    lifeCounts_ = 0;
    lifeLeft_ = kHeldLife;
}

bool OrdnanceGrapplingHook::OnHit(CollisionObject* hit, const Vector3& point, const Vector3&, int32_t hitPart) {
    const uint32_t kind = hit != nullptr ? hit->GetCollisionClass() : 0u;
    // A missing hit object has kind 0 and so also sends the hook back.
    if (kind != COLLISION_CLASS_STATIC && kind != COLLISION_CLASS_VEHICLE) {
        Release();
        return false;
    }
    hookState_ = kHolding;
    GameObject* object = hit->AsGameObject();
    hookedObject_.Set(object);
    Matrix4 body;
    // The point is stored relative to the struck body so it can follow a moving vehicle. Without
    // such a body hookedPart_ stays -1 and the hook holds at a fixed world point.
    if (object != nullptr && BodyWorldMatrix(object, hitPart, &body)) {
        hookedPart_ = hitPart;
        hookPointLocal_ = Transform(point, InvertRigidMatrix(body));
    }
    position_ = point;
    SK_LOG(LOG_INFORM, "grappling hook holds at (%.1f, %.1f, %.1f)", point.x, point.y, point.z);
    CollisionRemoveOrdnance(this);
    finished_ = 0;
    lifeCounts_ = 0;
    lifeLeft_ = kHeldLife;
    // The remaining velocity becomes the speed of the pull: a hook that struck at 40 draws its
    // owner at 20.
    velocity_ *= 0.5f;
    // The flag is set only when this hook took the soldier out, so the destructor does not
    // register one that was already out for another reason.
    if (EntitySoldier* soldier = OwnerSoldier(); soldier != nullptr && soldier->IsRegistered()) {
        soldier->Unregister();
        ownerUnregistered_ = true;
    }
    return false;
}

void OrdnanceGrapplingHook::LandOwner(EntitySoldier* soldier) {
    // Taking out a soldier that is still registered first keeps it from being registered twice.
    if (soldier->IsRegistered()) soldier->Unregister();
    soldier->RegisterAsUnit();
    ownerUnregistered_ = false;
    soldier->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
    soldier->TryStand();
}

bool OrdnanceGrapplingHook::Run(float dt) {
    GameObject* owner = GetOwner();
    if (owner == nullptr) return false;
    // CablePoints uses this step to move the cable's start along with the pull.
    lastStep_ = dt;
    // A hook that holds lets go when its hold goes (the object deleted) or the button is released.
    if ((hookState_ == kHolding || hookState_ == kPulling) &&
        ((hookedPart_ >= 0 && hookedObject_.Get() == nullptr) || (hookState_ == kHolding && !ButtonHeld()))) {
        if (EntitySoldier* soldier = OwnerSoldier()) LandOwner(soldier);
        return false;
    }
    if (hookedPart_ >= 0) {
        Matrix4 body;
        if (GameObject* held = hookedObject_.Get(); held != nullptr && BodyWorldMatrix(held, hookedPart_, &body)) {
            position_ = Transform(hookPointLocal_, body);
            // Keeps the speed but turns the velocity along the line from the weapon to the hook,
            // so the pull follows a moving target. Speed 20 along (0, 3, 4) gives (0, 12, 16).
            const float speed = D3DXVec3Length(&velocity_);
            const Vector3 along = position_ - WeaponFirePoint();
            const float l = D3DXVec3Length(&along);
            if (l > 0.0f) velocity_ = along * (speed / l);
        }
    }
    switch (hookState_) {
        case kPulling: {
            EntitySoldier* soldier = OwnerSoldier();
            if (ButtonHeld()) {
                CollisionObject* c = owner;
                const Vector3 centre = c->GetBoundCenter();
                const float dx = position_.x - centre.x, dz = position_.z - centre.z;
                // Keeps pulling while the horizontal distance is at least twice the bound radius:
                // with radius 1 the owner lands once it is closer than 2. Height is ignored, so a
                // hook straight overhead ends the pull at once.
                if (2.0f * c->GetBoundRadius() <= std::sqrt(dx * dx + dz * dz)) return true;
            }
            if (soldier != nullptr) LandOwner(soldier);
            return false;
        }
        case kHolding:
            holdTime_ -= dt;
            // The wait must go below zero: from 0.4 with steps of 0.15 the pull begins on the
            // third.
            if (holdTime_ < 0.0f) hookState_ = kPulling;
            return true;
        case kReturning: {
            const Vector3 back = WeaponFirePoint() - position_;
            const float gap = D3DXVec3Length(&back);
            // Ends when this step would carry the hook past the weapon: at speed 35 a 0.1 s step
            // covers 3.5, enough for a gap of 3.
            if (D3DXVec3Length(&velocity_) * dt > gap) return false;
            break;
        }
        default: break;
    }
    // Flying out or returning.
    if ((hookedPart_ >= 0 && hookedObject_.Get() == nullptr) || !ButtonHeld()) return false;
    const bool flying = OrdnanceBullet::Run(dt);
    // The base run also reports an end when OnHit has just taken hold, so only a flight that found
    // no hold is turned back. For a returning hook Release changes nothing.
    if (!flying && hookState_ != kHolding && hookState_ != kPulling) Release();
    // A negative value marks it as not yet taken; the life after the first flight step becomes the
    // full length that the cable's wave is measured against.
    if (startLifetime_ < 0.0f) startLifetime_ = lifeLeft_;
    return true;
}

void OrdnanceGrapplingHook::PullOwner(float dt, EntitySoldier* soldier) {
    if (soldier == nullptr) return;
    if (hookState_ == kPulling) {
        Matrix4 m = static_cast<CollisionObject*>(soldier)->GetMatrix();
        // Row 3 of the matrix is the position, so the soldier is moved directly and keeps its
        // orientation.
        m.Row(3) += velocity_ * dt;
        static_cast<CollisionObject*>(soldier)->SetPosition(m.Row(3));
        Vector3 zero(0.0f, 0.0f, 0.0f);
        soldier->UpdateWeapons(m, &zero, GetHookClass()->pullAnimationBank, true, -1.0f, -1.0f, -1.0f, dt);
    }
    // Cleared in every state, not only while pulling, so the soldier carries no speed of its own
    // on the tether.
    soldier->SetVelocity(Vector3(0.0f, 0.0f, 0.0f));
}

int OrdnanceGrapplingHook::CablePoints(Vector3* out) {
    GameObject* owner = GetOwner();
    // Nothing is drawn before the first flight step has set the start life, and the limit also
    // keeps the division below away from zero.
    if (owner == nullptr || !(startLifetime_ >= 0.0001f)) return 0;
    Vector3 start = Transform(firePointLocal_, static_cast<CollisionObject*>(owner)->GetMatrix());
    if (hookState_ == kPulling) start += velocity_ * lastStep_;
    // The wave fades from 1 toward 0 over the flight, 0.75 with three of four seconds left; in the
    // other states the cable is straight.
    const float wave = hookState_ == kFlyingOut ? lifeLeft_ / startLifetime_ : 0.0f;
    return HookCablePoints(position_, start, wave, out);
}

void OrdnanceGrapplingHook::Render(int level, float alpha, uint32_t passFlags) {
    OrdnanceBullet::Render(level, alpha, passFlags);
    RedCamera* camera = GetCurrentCamera();
    pcRedShader* shader = GetGrapplingHookShader();
    if (camera == nullptr || shader == nullptr) return;
    Vector3 points[kMaxHookCablePoints];
    const int count = CablePoints(points);
    if (count < 2) return;
    const Vector3 side = camera->GetWorldMatrix().Row(0) * kCableHalfWidth;
    // Alpha is clamped before the conversion so it fits one byte: 0.5 becomes 127, shifted above
    // the colour.
    const uint32_t a = static_cast<uint32_t>(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f);
    SubmitCableStrip(points, &side, true, count, (a << 24) | kCableColour, kHookBoxMargin, shader);
}
