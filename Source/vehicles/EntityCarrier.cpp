/*
 * Moves attached objects along with a flyer. Create takes the carrier from a fixed pool, registers
 * it and starts its thread; AttachCargo ties an object to slot 0, and Run then copies the
 * carrier's pose and velocity to the held objects. Attaching and releasing change the slot first
 * and recompute the landing height from the slots afterwards. Death and destruction both go
 * through ReleaseCargo, which also undoes the collision link.
 */
#include "Source/vehicles/EntityCarrier.h"

#include <algorithm>
#include <cmath>

#include "Source/collision/CollisionQueries.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/EntityGeometryClass.h"
#include "Source/soldier/CappedPool.h"
#include "Source/vehicles/EntityCarrierClass.h"

namespace {

// As the flyer's: each allocation carries a header saying whether it came from the pool.
constexpr size_t kHeader = 16;
constexpr uint32_t kFromPool = 0x504F4F4Cu;
constexpr uint32_t kFromHeap = 0x48454150u;

CappedPool s_pool("EntityCarrier", sizeof(EntityCarrier) + kHeader);

void* Tagged(void* block, uint32_t tag) {
    if (block == nullptr) return nullptr;
    *static_cast<uint32_t*>(block) = tag;
    return static_cast<uint8_t*>(block) + kHeader;
}

const Vector3 kZero(0, 0, 0);

}  // namespace

// A derived class larger than EntityCarrier would not fit a pool block, so it gets null here, as
// it does when the pool is full.
void* EntityCarrier::operator new(size_t size, const std::nothrow_t&) noexcept {
    return size <= sizeof(EntityCarrier) ? Tagged(s_pool.Allocate(), kFromPool) : nullptr;
}

void* EntityCarrier::operator new(size_t size) { return Tagged(::operator new(size + kHeader), kFromHeap); }

void EntityCarrier::operator delete(void* memory) {
    if (memory == nullptr) return;
    uint8_t* block = static_cast<uint8_t*>(memory) - kHeader;
    if (*reinterpret_cast<uint32_t*>(block) == kFromPool) s_pool.Free(block);
    else ::operator delete(block);
}

MemoryPool& EntityCarrier::GetPool() { return s_pool.Pool(); }

EntityCarrier* EntityCarrier::Create(EntityCarrierClass* cls, const EntityDesc& desc) {
    if (cls == nullptr || s_pool.IsFull()) return nullptr;
    EntityCarrier* carrier = new (std::nothrow) EntityCarrier(cls, desc);
    if (carrier == nullptr) return nullptr;
    carrier->RegisterAsVehicle();
    // Called once construction is complete, because a virtual call from the base constructor would
    // not reach this class's StartThreads.
    carrier->StartThreads();
    carrier->CreateAttachedEffects();
    return carrier;
}

EntityCarrier::EntityCarrier(EntityCarrierClass* cls, const EntityDesc& desc)
    : EntityFlyer(cls, desc), carrierClass_(cls) {
    // The clamp keeps the loops over cargoCount_ inside cargo_, whatever count the class holds.
    cargoCount_ = cls != nullptr ? std::clamp(cls->cargoPointCount, 0, static_cast<int32_t>(kMaxCargo)) : 0;
    // Its engine runs from its creation, landed or not.
    VehicleEngine::TurnOn(cls, GetPosition(), GetVelocity(), 1.0f);
}

EntityCarrier::~EntityCarrier() {
    // This runs before the flyer's own destructor, while the collision object and landing height
    // that ReleaseCargo uses still exist.
    for (int i = 0; i < kMaxCargo; ++i) ReleaseCargo(i);
}

void EntityCarrier::StartThreads() { Controllable::Start(-1, 2); }

void EntityCarrier::StopThreads() { Controllable::Stop(); }

bool EntityCarrier::AttachCargo(GameObject* object) {
    if (object == nullptr || object == this || cargo_[0].object.Get() != nullptr || carrierClass_ == nullptr) return false;
    // The object's carry point is brought onto the cargo point: a point at y -2 and a carry point
    // at y 1.5 give an offset of -3.5 for the object's origin.
    cargo_[0].offset = carrierClass_->cargoPoints[0].offset - object->GetCarryPoint();
    cargo_[0].object.Set(object);
    SetCollisionCarrier(object->GetCollisionObject(), GetCollisionObject());
    UpdateLandingHeight();
    carrierClass_->attachSound.Play(&GetPosition(), &GetVelocity());
    return true;
}

bool EntityCarrier::ReleaseCargo(int32_t index) {
    if (index < 0 || index >= kMaxCargo) return false;
    GameObject* object = cargo_[index].object.Get();
    if (object == nullptr) {
        // The handle may still refer to an object that is gone; clearing it frees the slot without
        // a sound or a new landing height.
        cargo_[index].object.Set(nullptr);
        return false;
    }
    SetCollisionCarrier(object->GetCollisionObject(), nullptr);
    cargo_[index].object.Set(nullptr);
    UpdateLandingHeight();
    if (carrierClass_ != nullptr) carrierClass_->releaseSound.Play(&GetPosition(), &GetVelocity());
    return true;
}

GameObject* EntityCarrier::GetCargo(int32_t index) {
    return index >= 0 && index < kMaxCargo ? cargo_[index].object.Get() : nullptr;
}

const Vector3& EntityCarrier::GetCargoOffset(int32_t index) const {
    return index >= 0 && index < kMaxCargo ? cargo_[index].offset : kZero;
}

void EntityCarrier::UpdateLandingHeight() {
    if (carrierClass_ == nullptr) return;
    float h = carrierClass_->landingHeight;
    // Cargo is counted in every slot it can be attached to (slot 0 even without a cargo point).
    for (int i = 0; i < std::max(cargoCount_, 1); ++i) {
        GameObject* object = cargo_[i].object.Get();
        if (object == nullptr || object->GetGeometry() == nullptr) continue;
        // How far the cargo's lowest point hangs below the carrier's origin. With offset y -3.5
        // and a bounds minimum of -0.5 it is 4, which replaces a class landing height of 2.
        const float below = -cargo_[i].offset.y - GetGeometryBounds(object->GetGeometry()).minimum.y;
        if (std::isfinite(below)) h = std::max(h, below);
    }
    SetEffectiveLandingHeight(h);
}

void EntityCarrier::OnDestroyed() {
    for (int i = 0; i < kMaxCargo; ++i)
        if (GameObject* object = cargo_[i].object.Get()) {
            // The cargo dies with its carrier, and it does so while still attached.
            if (Controllable* c = object->GetControllable()) c->HandleDeath();
            ReleaseCargo(i);
        }
    EntityFlyer::OnDestroyed();
}

bool EntityCarrier::Run(float dt) {
    // The flyer moves first, so the cargo is placed from this update's matrix and does not trail
    // by one.
    if (!EntityFlyer::Run(dt)) return false;
    const Matrix4& m = GetMatrix();
    for (int i = 0; i < std::max(cargoCount_, 1); ++i) {
        GameObject* object = cargo_[i].object.Get();
        if (object == nullptr) {
            cargo_[i].object.Set(nullptr);
            continue;
        }
        Matrix4 at = m;
        // The cargo takes the carrier's rotation unchanged; its position is the slot offset turned
        // and moved by the carrier's matrix.
        at.Row(3) = Transform(cargo_[i].offset, m);
        object->SetMatrix(at);
        object->SetVelocity(GetVelocity());
    }
    return true;
}
