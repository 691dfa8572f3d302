// CollisionObject: base of everything that collides. It carries the bound
// sphere and class (in its grid entry), the link into one class list of the
// collision manager, its CollisionModel (not owned; null never collides), an
// ignore object, a mass, its world box, the previous position of the last
// movement pass and its three most recent contacts.
//
//   class Crate : public CollisionObject {
//       const Vector3& GetPosition() const override { return matrix.Row(3); }
//       const Matrix4& GetMatrix() const override { return matrix; }
//       void SetPosition(const Vector3& p) override { matrix.Row(3) = p; SetCenter(p); }
//   };
//   Crate c; c.SetModel(&model); c.SetBoundRadius(1); c.SetGridRadius(1);
//   c.RegisterAsStatic();          // into the current manager's static list
//   c.Unregister();
//
// While in the grid the bound sphere and class live in the grid cell slot;
// GetBoundCenter / GetBoundRadius / GetCollisionClass and SetCenter follow
// that rule. A response may unregister (or delete) any object during a pass:
// the manager forgets it first, and the pair test stops touching it.
#pragma once

#include <cstdint>

#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/collision/TreeGridObject.h"
#include "Source/gamesound/FoleyFXCollidee.h"
#include "Source/gamesound/FoleyFXCollider.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class CollisionManager;
class CollisionModel;
class ContactPlanes;
class Entity;
class GameObject;
struct CollisionPassContext;
struct MeshGatherCache;

class CollisionObject : public TreeGridObject, public FoleyFXCollider, public FoleyFXCollidee {
public:
    using Link = KtlList<CollisionObject>::Node;

    static constexpr uint8_t kFlagSweepNext = 2;
    // Surface flags a landing flyer reads of what it touches: it may not land there / it crushes it.
    static constexpr uint8_t kFlagNoLanding = 0x10;
    static constexpr uint8_t kFlagCrushable = 0x20;

    CollisionObject(uint32_t collisionClass, CollisionModel* model, const FoleyFXColliderClass* foleyColliderClass,
                    const FoleyFXCollideeClass* foleyCollideeClass);
    virtual ~CollisionObject();
    CollisionObject(const CollisionObject&) = delete;
    CollisionObject& operator=(const CollisionObject&) = delete;

    virtual const Vector3& GetPosition() const = 0;
    // Movable objects move themselves and their bound centre.
    virtual void SetPosition(const Vector3& position);
    virtual void SetMatrix(const Matrix4& matrix);
    virtual bool IsCollisionEnabled() const { return true; }
    // Twice the bound radius.
    virtual float GetHeight() const;
    // Default response by this class and the other's (terrain arrives as 128).
    virtual bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes);
    // Fraction of the length to the nearest body hit, 1.0 for none.
    virtual float RayTest(const Vector3& origin, const Vector3& direction, float length, Vector3* normal,
                          int32_t* bodyIndex, bool shotBodiesOnly, float sweepRadius);
    virtual bool IsHitByRay(const Vector3& origin, const Vector3& direction, float length);
    // The object-pair test; true when any body pair touched.
    virtual bool CollideWith(CollisionObject* other, ContactPlanes* planes, CollisionPassContext* context);
    virtual void OnContactHook(int32_t bodyIndex, float value);
    // The default response's note of a contact with `other` (a game object's
    // controllable keeps it as the last contact); nothing here.
    virtual void NoteContact(CollisionObject* other);
    // A walkable model of this object tests its shot bodies against others.
    virtual bool TestsWalkableShotBodies() const { return false; }
    // The overlap pass tests this object against every candidate, not only
    // those registered before it (mines).
    virtual bool TestsEveryOverlap() const { return false; }
    virtual Entity* AsEntity() { return nullptr; }
    virtual const Entity* AsEntity() const { return nullptr; }
    virtual GameObject* AsGameObject() { return nullptr; }
    virtual const GameObject* AsGameObject() const { return nullptr; }
    virtual bool IsSolid() const { return true; }
    virtual const Matrix4& GetMatrix() const = 0;
    virtual const BoneMatrixTable* GetPose() const { return nullptr; }
    virtual bool IsDebris() const { return false; }
    // The polygon-gathering cache of the mesh tests (soldiers keep one), or null.
    virtual MeshGatherCache* GetMeshGatherCache() { return nullptr; }
    // World box = bound centre -/+ bound radius.
    virtual void UpdateBounds();

    uint32_t GetCollisionClass() const { return GetClassMask(); }
    // Bound centre into the grid slot (when in the grid) and the own copy.
    void SetCenter(const Vector3& centre) { SetBoundCenter(centre); }

    CollisionModel* GetModel() const { return model_; }
    void SetModel(CollisionModel* model) { model_ = model; }
    CollisionObject* GetIgnoreObject() const { return ignore_; }
    void SetIgnoreObject(CollisionObject* object) { ignore_ = object; }
    float GetMass() const { return mass_; }
    void SetMass(float mass) { mass_ = mass; }
    const Vector3& GetWorldMin() const { return worldMin_; }
    const Vector3& GetWorldMax() const { return worldMax_; }
    // A box of the object's own shape (UpdateBounds overrides).
    void SetWorldBox(const Vector3& minimum, const Vector3& maximum) {
        worldMin_ = minimum;
        worldMax_ = maximum;
    }
    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    const Vector3& GetPreviousPosition() const { return previous_; }
    void SetPreviousPosition(const Vector3& position) { previous_ = position; }
    CollisionObject* GetRecentContact(int i) const { return (i >= 0 && i < 3) ? recent_[i] : nullptr; }
    // Makes `other` the newest of the three recent contacts unless listed.
    void NoteRecentContact(CollisionObject* other);
    void ForgetRecentContact(CollisionObject* other);

    bool IsRegistered() const { return link_.list != nullptr; }
    Link& GetLink() { return link_; }
    // The manager whose grid holds the object (null when in none).
    CollisionManager* GetOwningManager() const { return manager_; }
    void SetOwningManager(CollisionManager* manager) { manager_ = manager; }
    // Registration order (0 before the first registration); pairs and
    // passes order by it, never by address.
    uint32_t GetRegistrationSerial() const { return serial_; }
    void SetRegistrationSerial(uint32_t serial) { serial_ = serial; }

    bool RegisterAsItem();
    bool RegisterAsUnit();
    bool RegisterAsVehicle();
    bool RegisterAsAsteroid();
    bool RegisterAsStatic();
    bool RegisterAsAnimated();
    bool RegisterAsShield();
    bool RegisterAsFoliage();
    bool Unregister();
    bool DetachFromItemList();

    // Position + normal * distance; the normal joins the planes when given.
    void PushOut(float distance, const Vector3& normal, ContactPlanes* planes);
    // Position + normal * depth * other mass / (own mass + other mass).
    void PushShare(const CollisionContact& contact, const CollisionObject* other);
    void PlayImpactSound(const Vector3& position, const Vector3& velocity);

private:
    bool RegisterInClass(uint32_t collisionClass);

    Link link_;
    CollisionModel* model_;
    CollisionObject* ignore_ = nullptr;
    float mass_ = 1.0f;
    Vector3 worldMin_;
    Vector3 worldMax_;
    uint8_t flags_ = kFlagSweepNext;
    Vector3 previous_;
    CollisionObject* recent_[3] = {nullptr, nullptr, nullptr};
    CollisionManager* manager_ = nullptr;
    uint32_t serial_ = 0;
};
