/*
 * Carries a shot from launch to its end. The constructor picks the charge level and starts the
 * effect and sound; after that a kind's Run calls UpdateFlight for ageing and expiry, while
 * CollideStep casts a ray over the last step and hands a hit to OnHit. Storage comes from a fixed
 * pool, and each shot stays on a shared live list until its destructor, which is how DeleteAll
 * finds them.
 */
#include "Source/weapons/Ordnance.h"

#include "Graphics/scene/WaterData.h"
#include "Source/ai/UnitController.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionObject.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/net/NetFireServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/BonusManager.h"
#include "Source/objects/Character.h"
#include "Source/objects/CharacterStats.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/ExplosionClass.h"
#include "Source/weapons/OrdnanceClass.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponLevelServices.h"
#include "Source/weapons/WeaponPools.h"
#include "base/MemoryPool.h"
#include "base/VectorMath.h"

namespace {

// Distance along the hit normal by which the impact explosion and effect are lifted off the
// surface.
constexpr float kImpactOffset = 0.2f;

// Built on first use, so it does not depend on the order in which static objects are initialised.
KtlList<Ordnance>& LiveList() {
    static KtlList<Ordnance> list;
    return list;
}

UnitController* UnitOf(GameObject* object) {
    Controllable* c = object != nullptr ? object->GetControllable() : nullptr;
    return c != nullptr ? UnitController::Cast(c->GetController()) : nullptr;
}

}  // namespace

// Being noexcept, a null return makes the new expression yield null without running the
// constructor, so callers must test the result. The size test turns away derived kinds larger than
// a pool element.
void* Ordnance::operator new(size_t size, const std::nothrow_t&) noexcept {
    MemoryPool& pool = GetOrdnancePool();
    return size <= pool.GetElementSize() && !pool.IsFull() ? pool.Allocate() : nullptr;
}

void Ordnance::operator delete(void* memory) {
    if (memory != nullptr) GetOrdnancePool().Free(memory);
}

Ordnance::Ordnance(OrdnanceClass* cls, const OrdnanceDesc& desc)
    : FoleyFXCollider(static_cast<const FoleyFXColliderClass*>(cls)),
      FoleyFXCollidee(static_cast<const FoleyFXCollideeClass*>(cls)),
      collisionLink_(this),
      liveLink_(this) {
    // The charge level: the last one whose threshold lies below the charge.
    ordnanceClass_ = const_cast<OrdnanceClass*>(cls->ChooseChargeLevel(desc.charge, &chargeBlend_));
    // Read without a null test, so the chosen level must always report a next one. Blend needs
    // chargeBlend_, which ChooseChargeLevel has just filled in: lifetimes of 2 and 4 s at a blend
    // of 0.25 give 2.5 s.
    const OrdnanceClass* next = ordnanceClass_->GetNextChargeLevel();
    position_ = desc.position;
    owner_.Set(desc.owner);
    damageOwner_ = desc.damageOwner;
    lifeLeft_ = Blend(ordnanceClass_->lifetime, next->lifetime);
    if (ordnanceClass_->flightEffect != nullptr && NetShowsEffects()) {
        if (OvEffectObject* effect = ordnanceClass_->flightEffect->CreateInstance()) {
            // Follows the shot's position (the shot ends it before it goes).
            effect->PlaceAtPointFacing(&position_, desc.direction, true);
            flightEffect_.Set(effect);
        }
    }
    // Shots are recorded offline and on the host; a multiplayer client leaves the statistics
    // alone.
    if (desc.damageOwner.character != nullptr && !(IsNetworkGame() && IsMultiplayerClient()))
        if (CharacterStats* stats = desc.damageOwner.character->GetStats()) stats->RecordShot();
    if (ordnanceClass_->flightSound.IsSet()) flightSound_.Play(ordnanceClass_->flightSound, &position_, nullptr);
    if (desc.weapon != nullptr) desc.weapon->MarkShotFired();
    // The bonus colour needs a living owner with a character and an active team bonus; otherwise
    // colour_ keeps its default.
    if (GameObject* o = owner_.Get()) {
        Controllable* c = o->GetControllable();
        Character* ch = c != nullptr ? c->GetCharacter() : nullptr;
        if (ch != nullptr && BonusManager::IsBonusActive(o->GetTeam(), BonusManager::kAdvancedBlasters))
            colour_ = ordnanceClass_->bonusColour;
    }
    LiveList().InsertTail(&liveLink_, this);
}

// With no class set, UpdateFlight returns true at once, and OnHit just moves the shot to the point
// and ends it, except on foliage.
Ordnance::Ordnance() : collisionLink_(this), liveLink_(this) {
    lifeCounts_ = 0;
    LiveList().InsertTail(&liveLink_, this);
}

// Leaves the collision manager and the scheduler first, so neither keeps a shot that is being torn
// down.
Ordnance::~Ordnance() {
    CollisionRemoveOrdnance(this);
    Thread::Stop();
    // The effect was given the address of position_, so it must stop following before that memory
    // goes back to the pool. The handle reads null if the effect has already gone.
    if (OvEffectObject* effect = flightEffect_.Get()) {
        effect->StopFollowing();
        effect->Remove();
    }
    flightEffect_.Clear();
    flightSound_.Stop();
    flightSound_.Release();
    if (liveLink_.IsListed()) LiveList().Remove(&liveLink_);
}

// Kinds that move override this. With the zero vector, OnHit computes no distance travelled and
// sets no stuck probe.
const Vector3* Ordnance::GetVelocity() const {
    static const Vector3 kZero(0.0f, 0.0f, 0.0f);
    return &kZero;
}

// Expiry sets off the expire explosion and returns before age_ advances. Kinds with lifeCounts_ at
// 0 skip the countdown but still age, and MakeDamage and the AI notice window both read that age.
bool Ordnance::UpdateFlight(float dt) {
    if (ordnanceClass_ == nullptr) return true;
    if (flightSound_.IsActive()) flightSound_.Update(ordnanceClass_->flightSound, &position_, GetVelocity());
    if (lifeCounts_ != 0) {
        lifeLeft_ -= dt;
        if (lifeLeft_ <= 0.0f) {
            if (ordnanceClass_->expireExplosion != nullptr)
                ordnanceClass_->expireExplosion->Explode(position_, damageOwner_, false);
            flightSound_.Stop();
            return false;
        }
    }
    age_ += dt;
    // Falling below the floor ends the shot without an expire explosion.
    return !(position_.y < kFloorHeight);
}

// Without a class the damage is zero but still names its owner.
void Ordnance::MakeDamage(DamageDesc& out) const {
    if (ordnanceClass_ == nullptr) {
        out = DamageDesc(damageOwner_, 0.0f);
        return;
    }
    ordnanceClass_->MakeDamageDesc(out, damageOwner_, 0, chargeBlend_, age_);
}

bool Ordnance::CollideStep() {
    const Vector3 from = *GetPreviousPosition();
    const Vector3 to = *GetPosition();
    const Vector3 delta = to - from;
    const float length = D3DXVec3Length(&delta);
    // A step of no length cannot be normalised and hits nothing. The base reports the same point
    // for both positions, so a kind must override GetPreviousPosition to collide here.
    if (!(length > 0.0f)) return true;
    const Vector3 direction = delta * (1.0f / length);
    GameObject* owner = owner_.Get();
    GameObject* const ignore[1] = {owner};
    CollisionObject* hit = nullptr;
    Vector3 normal(0.0f, 1.0f, 0.0f);
    // The result is a fraction of the step: 0.25 on a step of 8 units is a hit 2 units along, and
    // 1 or more is a miss. The shooter is left out of the cast while it lives.
    const float t = CollisionRayCast(from, direction, length, &hit, &normal, ignore, owner != nullptr ? 1 : 0,
                                     collideWithWorld_ != 0 ? kWorldMask : kMovingMask, false);
    if (!(t < 1.0f) || hit == nullptr) return true;
    const CollisionManager* manager = GetCollisionManager();
    const int32_t part = manager != nullptr ? manager->GetLastHitBody() : -1;
    // The senses are opposite: OnHit returns true when the shot is finished, this method false.
    return !OnHit(hit, from + direction * (t * length), normal, part);
}

// Foliage is passed through before position_ changes, so the flight goes on undisturbed. Any other
// hit moves the shot to the contact point, where the sounds below are played.
bool Ordnance::OnHit(CollisionObject* hit, const Vector3& point, const Vector3& normal, int32_t /*hitPart*/) {
    const uint32_t kind = hit != nullptr ? hit->GetCollisionClass() : 0u;
    if (kind == COLLISION_CLASS_FOLIAGE) return false;
    position_ = point;
    if (ordnanceClass_ == nullptr) return true;
    const Vector3 off = point + normal * kImpactOffset;
    if (ordnanceClass_->impactExplosion != nullptr) ordnanceClass_->impactExplosion->Explode(off, damageOwner_, false);
    if (ordnanceClass_->impactEffect != nullptr)
        if (OvEffectObject* effect = ordnanceClass_->impactEffect->CreateInstance()) effect->PlaceAtPointUpright(&off, false);
    // AI notices, only while the shooter lives.
    if (GameObject* owner = owner_.Get()) {
        UnitController* ownerUnit = UnitOf(owner);
        if (kind == COLLISION_CLASS_UNIT) {
            if (age_ < kNoticeAge) {
                GameObject* target = hit->AsGameObject();
                if (target != nullptr) {
                    if (ownerUnit != nullptr) ownerUnit->ReportObject(target);
                    if (UnitController* targetUnit = UnitOf(target)) targetUnit->ReportObject(owner);
                }
            }
        } else if (ownerUnit != nullptr) {
            // Velocity times age estimates the distance flown, and its square is what is handed
            // on: 100 units/s for 0.5 s gives 50, passed as 2500.
            const Vector3 travelled = *GetVelocity() * age_;
            const float d2 = D3DXVec3LengthSq(&travelled);
            if (d2 > 0.0f) ownerUnit->SetStuckProbe(d2);
        }
    }
    // Sounds.
    const Vector3 zero(0.0f, 0.0f, 0.0f);
    // A shield sound replaces all others; if the class has none, the general rules below apply.
    if (kind == COLLISION_CLASS_SHIELD && ordnanceClass_->shieldImpactSound.IsSet()) {
        ordnanceClass_->shieldImpactSound.Play(&position_, &zero);
    } else {
        if (kind == COLLISION_CLASS_WATER && ordnanceClass_->waterImpactSound.IsSet())
            ordnanceClass_->waterImpactSound.Play(&position_, &zero);
        float water = 0.0f;
        // The plain impact sound is for points above the water or where there is none, so a hit at
        // or below the surface does not get it.
        if ((!GetWaterHeightAt(point, &water) || point.y > water) && ordnanceClass_->impactSound.IsSet())
            ordnanceClass_->impactSound.Play(&position_, &zero);
    }
    // Foley: this shot against what it hit, and the hit object against a shot.
    if (hit != nullptr) {
        SelectForContact(kind, hit, point);
        hit->SelectForContact(COLLISION_KIND_SHOT, this, point);
    }
    return true;
}

GameObject* Ordnance::GetOwner() { return owner_.Get(); }
OvEffectObject* Ordnance::GetFlightEffect() { return flightEffect_.Get(); }

uint32_t Ordnance::GetLiveCount() { return LiveList().Count(); }

// Takes the first object afresh each time because the destructor unlinks it. It uses delete rather
// than Destroy, since a kind that fades out would stay listed and the loop would not end.
void Ordnance::DeleteAll() {
    while (!LiveList().IsEmpty()) delete LiveList().FirstObject();
}

Ordnance* Ordnance::MakeShotHere(OrdnanceClass* cls, const OrdnanceDesc& desc) {
    if (cls == nullptr) return nullptr;
    if (IsNetworkGame() && IsMultiplayerClient() && !NetClientShotPrediction()) return nullptr;
    // The event is queued before creation, so it goes out even if CreateOrdnance then returns
    // null.
    if (IsNetworkGame() && !IsMultiplayerClient()) QueueFireEvent(cls, desc);
    return cls->CreateOrdnance(desc);
}

// A null deflector leaves the owner fields at their defaults. One that is not controllable still
// owns the shot, but no character is credited.
OrdnanceDesc Ordnance::DeflectedShot(const Vector3& point, const Vector3& direction, GameObject* deflector) {
    OrdnanceDesc desc;
    desc.position = point;
    desc.direction = direction;
    desc.charge = 1.0f;
    desc.owner = deflector;
    if (deflector != nullptr) {
        desc.ownerHandleId = static_cast<uint32_t>(deflector->GetHandleId());
        Controllable* c = deflector->GetControllable();
        desc.damageOwner = DamageOwner(c != nullptr ? c->GetCharacter() : nullptr, deflector, deflector->GetTeam(),
                                       deflector->GetObjectClass(), nullptr);
    }
    return desc;
}

void DeleteAllOrdnance() { Ordnance::DeleteAll(); }
