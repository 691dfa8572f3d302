// PassengerSlot: a passenger seat of a vehicle, a Controllable of its own in
// the vehicle's seat list (kind 2). It follows its seat matrix on the
// vehicle, gives its rider a view, lets the rider leave or change seats, and
// every heal period gives the rider health and ammunition. Riders switching
// seats from one skip the other passenger slots. PassengerSlotClass, read
// inside the vehicle's class, holds the seat's settings.
//
//   PassengerSlot* p = new (std::nothrow) PassengerSlot(vehicle, passengerClass);   // pool "PassengerSlot"
//   p->StartThreads();          // with the vehicle's threads
//   if (seat->IsPassengerSlot()) ...
//
// A slot made from a plain ControllableClass takes the passenger defaults
// (identity seat, 15 health and 1 clip a second). The vehicle outlives its
// slots. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/objects/CameraSettings.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/EntityClass.h"
#include "Source/objects/EntityEx.h"
#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class GameObject;
class MemoryPool;
class RedModel;

class PassengerSlotClass : public EntityClass, public ControllableClass {
public:
    static constexpr uint32_t kTypeId = HashName("PassengerSlotClass");
    static constexpr const char* kTypeName = "PassengerSlotClass";
    static constexpr uint32_t kPropSeatBone = 0xBFBBAB62u;
    static constexpr float kHealPeriod = 1.0f;
    static constexpr float kHealthPerPeriod = 15.0f;
    static constexpr float kAmmoPerPeriod = 1.0f;

    // A seat class of the vehicle class labelled `labelHash`.
    explicit PassengerSlotClass(uint32_t labelHash);
    ~PassengerSlotClass() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    // Slots and their classes come only from their vehicle and its class.
    EntityClass* CreateDerivedClass(uint32_t) override { return nullptr; }
    Entity* CreateObject(const EntityDesc&) override { return nullptr; }

    // The seat bone (found in the vehicle model: the seat matrix becomes the
    // bone's matrix in its parent), else the aim and controllable settings.
    bool SetProperty(uint32_t nameHash, const char* value, RedModel* vehicleModel);
    bool SetProperty(uint32_t nameHash, const char* value) override { return SetProperty(nameHash, value, nullptr); }

    CameraSettings aimSettings;   // six limits and the range preset to 50
    float healPeriod = kHealPeriod;
    float healthPerPeriod = kHealthPerPeriod;
    float ammoPerPeriod = kAmmoPerPeriod;
    Matrix4 seatMatrix = Matrix4::Identity();   // in the vehicle's frame
};

class PassengerSlot : public EntityEx, public Controllable {
    SK_ENTITY_TYPE(PassengerSlot, EntityEx)

public:
    static constexpr int kThreadPriority = -20;
    static constexpr int kThreadGroup = 2;

    // Listed at the tail of the vehicle's seat list; unlisted when it goes.
    PassengerSlot(GameObject* vehicle, const PassengerSlotClass* cls);
    // A seat with the passenger defaults and this controllable class.
    PassengerSlot(GameObject* vehicle, const ControllableClass* cls);
    ~PassengerSlot() override;
    PassengerSlot(const PassengerSlot&) = delete;
    PassengerSlot& operator=(const PassengerSlot&) = delete;

    // Memory from the pool "PassengerSlot": null when it is full.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    void StartThreads();
    void StopThreads();

    // Entity part.
    GameObject* AsGameObject() override { return vehicle_.Get(); }
    const GameObject* AsGameObject() const override { return vehicle_.Get(); }
    void Initialize() override {}

    // Controllable part: view toggle, exit and seat switch, seat matrix,
    // healing and the seat weapons of one frame.
    bool Run(float timeStep) override;
    void HandleDeath() override;
    bool IsPassengerSlot() const override { return true; }
    // The seat's world matrix (the vehicle's when it has just been made).
    const Matrix4& GetMatrix() const override { return seatWorld_; }
    ControllableClass* GetControllableClass() override { return const_cast<ControllableClass*>(controllableClass_); }
    const ControllableClass* GetControllableClass() const override { return controllableClass_; }
    // Without a player: a stationary unit controller for a bot rider (none on
    // a network client); with one, the player's controller and view.
    void CreateController() override;
    void UpdateAI(float timeStep) override;

    // Trackable part.
    GameObject* GetEntity() override { return vehicle_.Get(); }
    const GameObject* GetEntity() const override { return vehicle_.Get(); }
    void ComputeCameraMatrix(Matrix4* out, int32_t viewIndex, float timeStep) override;
    void GetZoom(float* out) override;
    void GetFieldOfView(float* out, float aspect) override;
    CameraSettings* GetCameraSettings() override;

    GameObject* GetVehicle() const { return vehicle_.Get(); }
    const PassengerSlotClass* GetSlotClass() const { return class_; }
    float GetHealClock() const { return healClock_; }
    const Vector3& GetEyePoint() const { return eyePoint_; }

private:
    void UpdateSeatMatrix();
    void HandleSeatInput();

    float healClock_ = 0.0f;
    Matrix4 seatWorld_ = Matrix4::Identity();
    Vector3 eyePoint_{0, 0, 0};
    mutable KtlHandleRef<GameObject> vehicle_;   // Get clears a stale handle
    const PassengerSlotClass* class_ = nullptr;
    const ControllableClass* controllableClass_ = nullptr;
    CameraSettings defaultAim_;
};
