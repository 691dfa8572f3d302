/*
 * Gives every colliding object its default behaviour: joining and leaving the manager's class
 * lists, answering rays through its model, and testing and resolving a collision with one other
 * object. CollideWith drives the pair test. It picks the bodies that take part, fills the pair
 * matrix in the shared collision state, then takes one contact at a time and tells first this
 * object and then the other through OnCollision. The default OnCollision moves the object with
 * PushOut or PushShare, depending on the two classes. Because a response may delete either object,
 * the destructor reports to the guard that CollideWith holds.
 */
#include "Source/collision/CollisionObject.h"

#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionPassContextLocal.h"
#include "Source/collision/CollisionStateLocal.h"
#include "Source/collision/ContactPlanes.h"
#include "Source/collision/CollisionPairGuardLocal.h"
#include "base/NameHash.h"

CollisionObject::CollisionObject(uint32_t collisionClass, CollisionModel* model,
                                 const FoleyFXColliderClass* foleyColliderClass,
                                 const FoleyFXCollideeClass* foleyCollideeClass)
    : TreeGridObject(collisionClass),
      FoleyFXCollider(foleyColliderClass),
      FoleyFXCollidee(foleyCollideeClass),
      link_(this),
      model_(model) {}

CollisionObject::~CollisionObject() {
    // Leaves the manager first, while the link and the grid entry still exist. MarkGone then lets
    // a CollideWith further up the call stack stop before it touches this object again.
    Unregister();
    CollisionPairGuard::MarkGone(this);
}

// An object that overrides neither setter stays where it is: PushOut and PushShare compute a new
// position, and it is dropped here.
void CollisionObject::SetPosition(const Vector3&) {}
void CollisionObject::SetMatrix(const Matrix4&) {}
float CollisionObject::GetHeight() const { return 2.0f * GetBoundRadius(); }
void CollisionObject::OnContactHook(int32_t, float) {}

void CollisionObject::NoteContact(CollisionObject*) {}

// The box is a stored copy, so a moved centre shows in it only after the next call here or to
// SetWorldBox. Centre (10, 0, 5) with radius 2 gives (8, -2, 3) to (12, 2, 7).
void CollisionObject::UpdateBounds() {
    const Vector3 c = GetBoundCenter();
    const float r = GetBoundRadius();
    worldMin_ = Vector3(c.x - r, c.y - r, c.z - r);
    worldMax_ = Vector3(c.x + r, c.y + r, c.z + r);
}

void CollisionObject::NoteRecentContact(CollisionObject* other) {
    // A listed contact keeps its place instead of moving to the front. With A, B, C stored, noting
    // B changes nothing, while noting D gives D, A, B and drops C.
    if (other == recent_[0] || other == recent_[1] || other == recent_[2]) return;
    recent_[2] = recent_[1];
    recent_[1] = recent_[0];
    recent_[0] = other;
}

void CollisionObject::ForgetRecentContact(CollisionObject* other) {
    for (int i = 0; i < 3; ++i) {
        if (recent_[i] == other) {
            // Closing the gap keeps the order newest first: forgetting A in A, B, C leaves B, C,
            // null.
            for (int k = i; k < 2; ++k) recent_[k] = recent_[k + 1];
            recent_[2] = nullptr;
            --i;
        }
    }
}

bool CollisionObject::RegisterInClass(uint32_t collisionClass) {
    CollisionManager* manager = GetCollisionManager();
    // A registered object is refused, so changing class takes an Unregister first.
    if (manager == nullptr || IsRegistered()) return false;
    CollisionManager::List* list = manager->GetList(collisionClass);
    if (list == nullptr) return false;
    // Set before the insertion, so AddToList receives an object that already carries its new
    // class.
    SetClassMask(collisionClass);
    return manager->AddToList(this, list);
}

bool CollisionObject::RegisterAsItem() { return RegisterInClass(COLLISION_CLASS_ITEM); }
bool CollisionObject::RegisterAsUnit() { return RegisterInClass(COLLISION_CLASS_UNIT); }
bool CollisionObject::RegisterAsVehicle() { return RegisterInClass(COLLISION_CLASS_VEHICLE); }
bool CollisionObject::RegisterAsAsteroid() { return RegisterInClass(COLLISION_CLASS_ASTEROID); }
bool CollisionObject::RegisterAsStatic() { return RegisterInClass(COLLISION_CLASS_STATIC); }
bool CollisionObject::RegisterAsAnimated() { return RegisterInClass(COLLISION_CLASS_ANIMATED); }
bool CollisionObject::RegisterAsShield() { return RegisterInClass(COLLISION_CLASS_SHIELD); }
bool CollisionObject::RegisterAsFoliage() { return RegisterInClass(COLLISION_CLASS_FOLIAGE); }

// The manager that holds the object; a registered object is removed from its
// own manager even when another copy is current.
bool CollisionObject::Unregister() {
    CollisionManager* manager = manager_ != nullptr ? manager_ : GetCollisionManager();
    if (manager == nullptr) return false;
    return manager->RemoveObject(this);
}

bool CollisionObject::DetachFromItemList() {
    CollisionManager* manager = manager_ != nullptr ? manager_ : GetCollisionManager();
    if (manager == nullptr) return false;
    return manager->DetachFromItemList(this);
}

// Moves by the whole distance, for contacts where the other side does not give way. The normal is
// recorded even if SetPosition does nothing.
void CollisionObject::PushOut(float distance, const Vector3& normal, ContactPlanes* planes) {
    SetPosition(GetPosition() + normal * distance);
    if (planes != nullptr) planes->Add(normal);
}

void CollisionObject::PushShare(const CollisionContact& contact, const CollisionObject* other) {
    const float total = mass_ + other->mass_;
    // The lighter object moves further. With masses 1 (this) and 3 (other) and depth 0.4, this one
    // moves 0.3; the other's own call, with the normal flipped, moves it 0.1, which together
    // clears the depth. Two massless objects take half each.
    const float share = total > 0.0f ? other->mass_ / total : 0.5f;
    SetPosition(GetPosition() + contact.normal * (contact.depth * share));
}

void CollisionObject::PlayImpactSound(const Vector3& position, const Vector3& velocity) {
    static constexpr uint32_t kImpactType = HashName("FoleyFXImpact");
    if (FoleyFX* fx = GetFoleyFX(kImpactType); fx != nullptr) fx->PlayOnce(position, velocity);
}

bool CollisionObject::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    // These two calls run for every contact, including class pairs that end in false below and
    // move nothing.
    NoteContact(other);
    SelectForContact(other->GetCollisionClass(), other, GetPosition());

    const uint32_t self = GetCollisionClass();
    const uint32_t cls = other->GetCollisionClass();
    // Classes are compared as whole values, not bit by bit. Each call moves only this object; the
    // other side decides in its own call.
    switch (self) {
    case COLLISION_CLASS_ITEM:
        if (cls == COLLISION_CLASS_STATIC || cls == COLLISION_CLASS_TERRAIN) {
            PushOut(contact.depth, contact.normal, planes);
            return true;
        }
        return false;
    case COLLISION_CLASS_UNIT:
        if (cls == COLLISION_CLASS_UNIT) {
            PushShare(contact, other);
            return true;
        }
        // The unit takes the full depth here because the asteroid and vehicle case below does not
        // react to units: at depth 0.5 the unit moves 0.5 and the vehicle 0.
        if (cls == COLLISION_CLASS_ASTEROID || cls == COLLISION_CLASS_VEHICLE || cls == COLLISION_CLASS_STATIC ||
            cls == COLLISION_CLASS_TERRAIN) {
            PushOut(contact.depth, contact.normal, planes);
            return true;
        }
        return false;
    case COLLISION_CLASS_ASTEROID:
    case COLLISION_CLASS_VEHICLE:
        if (cls == COLLISION_CLASS_ASTEROID || cls == COLLISION_CLASS_VEHICLE) {
            PushShare(contact, other);
            return true;
        }
        if (cls == COLLISION_CLASS_STATIC || cls == COLLISION_CLASS_TERRAIN) {
            PushOut(contact.depth, contact.normal, planes);
            return true;
        }
        return false;
    default:
        return false;
    }
}

float CollisionObject::RayTest(const Vector3& origin, const Vector3& direction, float length, Vector3* normal,
                               int32_t* bodyIndex, bool shotBodiesOnly, float sweepRadius) {
    if (model_ == nullptr) return 1.0f;
    return model_->RayTest(GetMatrix(), GetPose(), origin, direction, length, normal, bodyIndex, shotBodiesOnly,
                           sweepRadius);
}

bool CollisionObject::IsHitByRay(const Vector3& origin, const Vector3& direction, float length) {
    if (model_ == nullptr) return false;
    return model_->IsHitByRay(GetMatrix(), GetPose(), origin, direction, length);
}

bool CollisionObject::CollideWith(CollisionObject* other, ContactPlanes* planes, CollisionPassContext* context) {
    if (other == nullptr || other == this) return false;
    CollisionModel* selfModel = model_;
    CollisionModel* otherModel = other->model_;
    if (selfModel == nullptr || otherModel == nullptr) return false;
    // One side naming the other is enough to skip the pair.
    if (ignore_ == other || other->ignore_ == this) return false;

    const uint32_t selfClass = GetCollisionClass();
    const uint32_t otherClass = other->GetCollisionClass();
    // The names cross over: kindForOther is what this object counts as when the other's mask is
    // looked up, and kindForSelf the reverse. A walkable vehicle meeting a unit, with no shot
    // test, keeps UNIT for its own lookup but counts as STATIC for the unit's.
    uint32_t kindForOther = selfClass;
    uint32_t kindForSelf = otherClass;
    if (selfModel->IsWalkable()) {
        if (TestsWalkableShotBodies()) {
            kindForOther = COLLISION_KIND_SHOT;
            kindForSelf = COLLISION_CLASS_STATIC;
        } else if (otherModel->IsWalkable()) {
            kindForOther = COLLISION_CLASS_STATIC;
            kindForSelf = COLLISION_CLASS_STATIC;
        } else if (otherClass == COLLISION_CLASS_UNIT) {
            kindForOther = COLLISION_CLASS_STATIC;
        } else if (otherModel->IsVehicleKind()) {
            kindForOther = COLLISION_CLASS_VEHICLE;
        }
    } else if (otherModel->IsWalkable()) {
        // Only the other is walkable here, so kindForOther stays this object's class and just the
        // own lookup may change.
        if (selfModel->IsVehicleKind()) {
            kindForSelf = COLLISION_CLASS_VEHICLE;
        } else if (selfClass == COLLISION_CLASS_UNIT) {
            kindForSelf = COLLISION_CLASS_STATIC;
        } else {
            kindForSelf = otherClass;
        }
    }

    const CollisionMask otherMask = otherModel->GetKindMask(kindForOther);
    const CollisionMask selfMask = selfModel->GetKindMask(kindForSelf);
    // Rows are this object's bodies and columns the other's. The matrix lives in the shared state,
    // which is why the tests below take no masks.
    selfModel->BuildPairMatrix(selfMask, otherMask);

    CollisionState& state = GetCollisionState();
    state.testedIsSolid = IsSolid();
    // Cleared so that a response flagged during an earlier pair does not suppress this one's.
    state.responseApplied = false;

    // A response may unregister or delete either object: the guard learns of
    // it, and nothing of either is touched afterwards.
    CollisionPairGuard guard(this, other);
    const bool fast = selfClass == COLLISION_CLASS_UNIT && !selfModel->IsWalkable();
    bool found = false;
    // Each hit removes its body pair from the matrix, so one turn per possible pair is enough.
    for (int turn = 0; turn < CollisionState::kMaxBodies * CollisionState::kMaxBodies; ++turn) {
        const bool hit = fast ? selfModel->CollideBodies(this, other, planes, context)
                              : selfModel->CollideBodiesPosed(this, other, planes, context);
        // Checked after every call that can run a response. A vanished object counts as a contact,
        // and no member may be read past this point.
        if (guard.IsGone()) return true;
        if (!hit) return found;
        found = true;
        CollisionContact& contact = GetCollisionState().contact;
        // Must come before the swap below: pair (2, 5) is row 2, bit 5, but after the swap the
        // same call would clear row 5, bit 2.
        CollisionModel::ClearPairBit(contact.body, contact.otherBody);
        // When the flag is set, only this object's response is skipped; the other is still told.
        if (!GetCollisionState().responseApplied) {
            OnCollision(contact, other, planes);
            if (guard.IsGone()) return true;
        }
        // The contact is turned round in place, so the other object also sees itself as body, with
        // the normal negated for its own push.
        CollisionContact& told = GetCollisionState().contact;
        const uint8_t body = told.body;
        told.body = told.otherBody;
        told.otherBody = body;
        told.normal = -told.normal;
        other->OnCollision(told, this, planes);
        if (guard.IsGone()) return true;
        // Either response may have moved its object, so what the context holds from before no
        // longer counts for the next turn.
        if (context != nullptr) context->MarkAllStale();
    }
    return found;
}
