/*
 * Flies a charge until it sticks, comes to rest or sinks, and then lets its lifetime run.
 * CollideStep casts the shell's ray, whose hits arrive in OnHit; that either calls Stick, which
 * fills a pooled StickInfo, or bounces the charge. While attachment_ is set, Run takes the
 * position from the carrier's current pose instead of from flight, and Render draws with the same
 * frame. Sticking takes the charge out of the collision manager, so losing the carrier has to free
 * the record and add the charge back. lifeCounts_ is the switch that starts the lifetime, and
 * firstContactTime_ starts the warning to units.
 */
#include "Source/weapons/OrdnanceSticky.h"

#include <cmath>
#include <new>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/WaterData.h"
#include "Source/ai/AiFireServices.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/core/MissionSession.h"
#include "Source/net/NetFireServices.h"
#include "Source/objects/DamageDesc.h"
#include "Source/objects/Damageable.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/ClassValuesLocal.h"
#include "base/MemoryPool.h"
#include "base/VectorMath.h"

namespace {

MemoryPool s_stickPool("StickInfo", sizeof(StickInfo));

// For a unit normal the squared cross product is the squared sine of its angle to the vertical, so
// 1e-4 means within about 0.6 degrees.
constexpr float kVerticalCrossSq = 1e-4f;

bool ReadFlag(const char* value, uint8_t* out) {
    *out = ReadAtoi(value) != 0 ? 1 : 0;
    return true;
}

// The frame at `point` whose forward axis is `normal`: world up as the hint,
// or world +z when the normal is (nearly) vertical.
Matrix4 ContactFrame(const Vector3& point, const Vector3& normal) {
    const Vector3 up(0.0f, 1.0f, 0.0f);
    Vector3 cross;
    D3DXVec3Cross(&cross, &normal, &up);
    // A hint parallel to the forward axis would leave the side axis undefined, hence the second
    // choice on floors and ceilings.
    const Vector3 hint = D3DXVec3LengthSq(&cross) < kVerticalCrossSq ? Vector3(0.0f, 0.0f, 1.0f) : up;
    Matrix4 m;
    MakeFrameFromForward(&m, normal, hint, point);
    return m;
}

Matrix4 FrameOf(const Vector3& position, const Quaternion& orientation) {
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &orientation);
    m.Row(3) = position;
    m.m[3][3] = 1.0f;
    return m;
}

// The collision part `part` of the hit's model in world space (false when the model has no such part).
bool PartWorldMatrix(CollisionObject* hit, int32_t part, Matrix4* out) {
    const CollisionModel* model = hit != nullptr ? hit->GetModel() : nullptr;
    // The part index is checked on each call because a record can outlive the collision model it
    // was made with.
    if (model == nullptr || part < 0 || part >= model->GetBodyCount()) return false;
    model->GetBodyWorldMatrix(*out, part, hit->GetMatrix(), hit->GetPose());
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Class

Ordnance* OrdnanceStickyClass::CreateOrdnance(const OrdnanceDesc& desc) { return Launch<OrdnanceSticky>(this, desc); }

bool OrdnanceStickyClass::SetStickyProperty(uint32_t nameHash, const char* value) {
    switch (nameHash) {
        case kPropWaterSound: waterSound.SetFromName(value); return true;
        case kPropFoliageSound: foliageSound.SetFromName(value); return true;
        case kPropContactSound: contactSound.SetFromName(value); return true;
        case kPropFuseOnContact: return ReadFlag(value, &fuseOnContact);
        case kPropDrawUpright: return ReadFlag(value, &drawUpright);
        // This replaces the whole mask, terrain included, so the order of properties matters: 0
        // here followed by 1 for the third single-bit key leaves 0x4, while the reverse order
        // leaves 0.
        case kPropStickAll: stickMask = ReadAtoi(value) != 0 ? 0xFFFFFFFFu : 0u; return true;
        default: break;
    }
    for (int i = 0; i < 8; ++i) {
        if (nameHash != kStickBitKeys[i]) continue;
        // The eighth key jumps to bit 31; bits 7 to 30 can be changed only through kPropStickAll.
        const uint32_t bit = i < 7 ? 1u << i : kStickTerrain;
        stickMask = ReadAtoi(value) != 0 ? stickMask | bit : stickMask & ~bit;
        return true;
    }
    return OrdnanceShellClass::SetProperty(nameHash, value);
}

bool OrdnanceStickyClass::SetProperty(uint32_t nameHash, const char* value) {
    // SetStickyProperty hands the value to its readers without a test of its own, so null has to
    // stop here.
    if (value == nullptr) return false;
    return SetStickyProperty(nameHash, value);
}

// ---------------------------------------------------------------------------
// Object

MemoryPool* OrdnanceSticky::GetStickPool() { return &s_stickPool; }

void OrdnanceSticky::ResetStickPool() { s_stickPool.SetLayout(kStickPoolCapacity, sizeof(StickInfo), 0); }

OrdnanceSticky::OrdnanceSticky(OrdnanceStickyClass* cls, const OrdnanceDesc& desc) : OrdnanceShell(cls, desc) {
    // Without fuseOnContact the lifetime runs from launch; with it, OnHit or water has to set the
    // flag.
    lifeCounts_ = GetStickyClass()->fuseOnContact != 0 ? 0 : 1;
}

OrdnanceSticky::~OrdnanceSticky() { FreeAttachment(); }

void OrdnanceSticky::FreeAttachment() {
    if (attachment_ == nullptr) return;
    // The record was built with placement new in pool memory, so it is destroyed by hand before
    // the block goes back; a plain delete would not match.
    attachment_->~StickInfo();
    s_stickPool.Free(attachment_);
    attachment_ = nullptr;
}

GameObject* OrdnanceSticky::GetAttachedObject() { return attachment_ != nullptr ? attachment_->object.Get() : nullptr; }

bool OrdnanceSticky::AttachmentFrame(Matrix4* out) {
    if (attachment_ == nullptr) return false;
    const Matrix4 local = FrameOf(attachment_->localPosition, attachment_->localOrientation);
    Matrix4 part;
    // A part the hit's model no longer has (a building that changed its collision): the frame at sticking.
    if (attachment_->part >= 0 && PartWorldMatrix(attachment_->hit, attachment_->part, &part)) {
        // Row vectors are used, so the local frame comes first and the part's world frame second.
        D3DXMatrixMultiply(out, &local, &part);
    } else if (attachment_->part >= 0) {
        *out = attachment_->worldFrame;
    } else {
        *out = local;
    }
    return true;
}

bool OrdnanceSticky::Run(float dt) {
    if (NetIsPaused()) return true;
    // firstContactTime_ starts at FLT_MAX, so no unit is warned before the first contact.
    if (GetMissionTime() > firstContactTime_) WarnUnitsOfBlast(position_, GetOwner(), firstContactTime_, &warnState_);
    float water = 0.0f;
    if (GetWaterHeightAt(position_, &water) && water > position_.y) {
        // Set anew on each step under water. For a loose charge the shell's Run then applies its
        // own drag, which pulls this 2 toward the shell's sink speed of 0.5 for that step only.
        velocity_ = Vector3(0.0f, -kSinkSpeed, 0.0f);
        // Setting the flag below also keeps the splash from repeating on later steps.
        if (lifeCounts_ == 0) {
            const Vector3 zero(0.0f, 0.0f, 0.0f);
            if (GetStickyClass()->waterSound.IsSet()) GetStickyClass()->waterSound.Play(&position_, &zero);
            lifeCounts_ = 1;
        }
    }
    if (attachment_ != nullptr) {
        // A record without an object belongs to something that cannot be deleted under it, such as
        // terrain; one with hasObject set but an empty handle has lost its carrier.
        if (!attachment_->hasObject || attachment_->object.Get() != nullptr) {
            previousPosition_ = position_;
            Matrix4 frame;
            if (AttachmentFrame(&frame)) position_ = frame.Row(3);
            SetCenter(position_);
            // The carrier's motion becomes the charge's velocity, so a charge that loses its
            // carrier starts its fall with it. A zero dt keeps the old velocity and avoids the
            // division.
            if (dt != 0.0f) velocity_ = (position_ - previousPosition_) * (1.0f / dt);
            return UpdateFlight(dt);
        }
        // The object it rode is gone: it drops as a shell, and meets what it falls on.
        FreeAttachment();
        // Stick removed the charge from the collision manager; without this it would fall without
        // being tested again.
        CollisionAddOrdnance(this);
    }
    return OrdnanceShell::Run(dt);
}

bool OrdnanceSticky::CollideStep() {
    CollideLeadingRay(kWorldMask, kMovingMask);
    return true;
}

void OrdnanceSticky::Stick(CollisionObject* hit, GameObject* object, const Vector3& point, const Vector3& normal,
                           int32_t hitPart) {
    void* memory = s_stickPool.IsFull() ? nullptr : s_stickPool.Allocate();
    // With no record attachment_ stays null, which OnHit takes as a reason to bounce.
    if (memory == nullptr) return;
    attachment_ = new (memory) StickInfo();
    attachment_->object.Set(object);
    // Kept apart from the handle, because an empty handle alone cannot tell terrain from a deleted
    // object.
    attachment_->hasObject = object != nullptr;
    attachment_->hit = hit;
    const Matrix4 world = ContactFrame(point, normal);
    attachment_->worldFrame = world;
    Matrix4 local = world;
    Matrix4 part;
    if (PartWorldMatrix(hit, hitPart, &part)) {
        attachment_->part = hitPart;
        // Multiplying by the inverse here and by the part's current frame in AttachmentFrame gives
        // back the contact frame when the part has not moved. The inverse expects rotation and
        // translation only.
        const Matrix4 inverse = InvertRigidMatrix(part);
        D3DXMatrixMultiply(&local, &world, &inverse);
    }
    attachment_->localPosition = local.Row(3);
    Matrix4 rotation = local;
    rotation.Row(3) = Vector3(0.0f, 0.0f, 0.0f);
    D3DXQuaternionRotationMatrix(&attachment_->localOrientation, &rotation);
    // This small lift lasts until the next Run, which puts the charge at the contact point of the
    // attachment frame.
    position_ = point + normal * kStickOffset;
    velocity_ = Vector3(0.0f, 0.0f, 0.0f);
    CollisionRemoveOrdnance(this);
}

bool OrdnanceSticky::OnHit(CollisionObject* hit, const Vector3& point, const Vector3& normal, int32_t hitPart) {
    const float now = GetMissionTime();
    // Only the earliest contact counts, and water and foliage count as well.
    if (now < firstContactTime_) firstContactTime_ = now;
    if (attachment_ != nullptr) return false;
    const OrdnanceStickyClass* cls = GetStickyClass();
    const uint32_t kind = hit != nullptr ? hit->GetCollisionClass() : 0u;
    const Vector3 zero(0.0f, 0.0f, 0.0f);
    if (kind == COLLISION_CLASS_WATER) {
        velocity_ = Vector3(0.0f, -kSinkSpeed, 0.0f);
        if (cls->waterSound.IsSet()) cls->waterSound.Play(&point, &zero);
        lifeCounts_ = 1;
        return false;
    }
    // Foliage neither stops the charge nor starts its lifetime.
    if (kind == COLLISION_CLASS_FOLIAGE) {
        if (cls->foliageSound.IsSet()) cls->foliageSound.Play(&point, &zero);
        return false;
    }
    if (cls->contactSound.IsSet()) cls->contactSound.Play(&point, &zero);
    bool sticks = false;
    GameObject* object = nullptr;
    if (kind == COLLISION_CLASS_TERRAIN) {
        sticks = (cls->stickMask & OrdnanceStickyClass::kStickTerrain) != 0;
    } else if ((object = hit != nullptr ? hit->AsGameObject() : nullptr) != nullptr) {
        sticks = (cls->stickMask & (1u << object->GetDamageCategory())) != 0;
        // Contact damage is dealt whether or not the charge sticks, and before Stick, which zeroes
        // the velocity that gives the direction.
        DamageDesc damage;
        MakeDamage(damage);
        const float speed = D3DXVec3Length(&velocity_);
        const Vector3 dir = speed > 0.0f ? velocity_ * (1.0f / speed) : Vector3(0.0f, 0.0f, 1.0f);
        object->TakeDamage(&damage, &dir, &point, hitPart, Damageable::kDamageAll);
    }
    if (sticks) Stick(hit, kind == COLLISION_CLASS_TERRAIN ? nullptr : object, point, normal, hitPart);
    // Reached both when the mask forbids sticking and when the pool had no free record.
    if (attachment_ == nullptr) {
        if (bounceCount_ < kRestBounces) {
            switch (BounceOff(point, normal, kBounceFriction, kBounceElasticity, kBounceOffset)) {
                // Only bounces that end below speed 1 are counted, so a lively charge may bounce
                // any number of times and rests at the fourth slow one. A contact it is not moving
                // into ends the bouncing at once.
                case BounceResult::kLeaving: bounceCount_ = kRestBounces; break;
                case BounceResult::kSlow: ++bounceCount_; break;
                case BounceResult::kFast: break;
            }
            // Still bouncing: return before the lifetime is started.
            if (bounceCount_ < kRestBounces) return false;
        }
        CollisionRemoveOrdnance(this);
        // At rest nothing holds the charge up any more, so its own gravity is cleared or the next
        // Run would pull it through the surface.
        gravity_ = 0.0f;
        velocity_ = zero;
    }
    lifeCounts_ = 1;
    return false;
}

void OrdnanceSticky::Render(int level, float alpha, uint32_t passFlags) {
    Matrix4 frame;
    if (AttachmentFrame(&frame)) {
        if (RedModel* model = GetBulletClass()->geometry) model->Render(&frame, nullptr, colour_, passFlags, nullptr);
    } else if (GetStickyClass()->drawUpright != 0) {
        RenderUpright(passFlags);
    } else {
        OrdnanceBullet::Render(level, alpha, passFlags);
    }
}
