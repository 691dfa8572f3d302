// EntityCarrier: a flyer that carries cargo hanging under it (a transport that
// brings a vehicle from a spawn point and drops it). It flies as every flyer;
// its one thread (priority -1, group 2) then carries each cargo object at its
// slot, and its landing height rises so that the cargo stands on the ground.
//
//   if (carrier->AttachCargo(hover)) ...   // slot 0 only; false while it holds a live object
//   carrier->ReleaseCargo(0);              // false for an empty slot
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/vehicles/EntityFlyer.h"
#include "base/KtlHandleRef.h"

class EntityCarrierClass;

class EntityCarrier : public EntityFlyer {
public:
    static constexpr uint32_t kTypeId = HashName("EntityCarrier");
    static constexpr const char* kTypeName = "EntityCarrier";
    static constexpr int kMaxCargo = 4;

    // Null when the pool "EntityCarrier" is full.
    static EntityCarrier* Create(EntityCarrierClass* cls, const EntityDesc& desc);
    EntityCarrier(EntityCarrierClass* cls, const EntityDesc& desc);
    ~EntityCarrier() override;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(size_t size);
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityFlyer::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    void StartThreads() override;
    void StopThreads() override;
    void OnDestroyed() override;
    bool Run(float dt) override;

    bool AttachCargo(GameObject* object);
    bool ReleaseCargo(int32_t index);
    GameObject* GetCargo(int32_t index);
    const Vector3& GetCargoOffset(int32_t index) const;
    int32_t GetCargoCount() const { return cargoCount_; }

private:
    void UpdateLandingHeight();

    struct Slot {
        Vector3 offset{0, 0, 0};
        KtlHandleRef<GameObject> object;
    };
    EntityCarrierClass* carrierClass_;
    Slot cargo_[kMaxCargo];
    int32_t cargoCount_ = 0;
};
