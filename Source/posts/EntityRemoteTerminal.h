// EntityRemoteTerminal: a fixed console with one seat ("remoteterminal", pool
// "EntityRemoteTerminal", object kind 15) through which a soldier drives its
// linked object (a robot or vehicle placed elsewhere, named by object id).
// The terminal mirrors the linked object's health, maximum and damage
// category every step; damage or repair of the terminal reaches the linked
// object. Terminals chain forward and backward by object id: the seated
// soldier's switch axis moves him to the next terminal whose linked object
// he may take. Without a linked object the terminal's health is 0.
//
//   Entity* e = terminalClass->CreateObject(desc);   // registered static, thread started
//   auto* t = static_cast<EntityRemoteTerminal*>(e);
//   if (t->CanTakeRemoteUnit(soldier)) soldier->BoardVehicle(t);   // the seat hands him the linked object
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/GameObjectClass.h"
#include "base/KtlHandleRef.h"

class MemoryPool;

class EntityRemoteTerminalClass : public GameObjectClass, public ControllableClass {
    SK_ENTITY_TYPE(EntityRemoteTerminalClass, GameObjectClass)

    static constexpr uint32_t kPropVehicleType = 0x5233B817u;

    explicit EntityRemoteTerminalClass(uint32_t labelHash);
    EntityRemoteTerminalClass(EntityRemoteTerminalClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // A terminal in the static collision list, started; null when the pool is full.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;
    int32_t GetVehicleType() const override { return vehicleType; }
    ControllableClass* GetControllableClass() override { return this; }

    int32_t vehicleType = 9;
    uint8_t renderSwitch = 1;   // 0: the model skips the region pass

private:
    void Preset();
    void SetGeometry(const char* value);
};

class EntityRemoteTerminal : public GameObject, public Controllable {
    SK_ENTITY_TYPE(EntityRemoteTerminal, GameObject)

    static constexpr uint32_t kInstLinkedObject = 0xD50DB89Eu;
    static constexpr uint32_t kInstForwardTerminal = 0xB7BC02ADu;
    static constexpr uint32_t kInstBackTerminal = 0x5B36F215u;
    // The chain walks look at no more terminals than this.
    static constexpr int kMaxChainSteps = 20;

    EntityRemoteTerminal(EntityRemoteTerminalClass* cls, const EntityDesc& desc);
    ~EntityRemoteTerminal() override;
    EntityRemoteTerminal(const EntityRemoteTerminal&) = delete;
    EntityRemoteTerminal& operator=(const EntityRemoteTerminal&) = delete;
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static MemoryPool& GetPool();

    // ---- GameObject part ----
    int32_t GetObjectKind() const override { return 15; }
    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    void Initialize() override;
    float GetMaxSpeed() const override { return 0.0f; }
    float GetMaxStrafeSpeed() const override { return 0.0f; }
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }
    GameObject* AsGameObject() override { return this; }
    const GameObject* AsGameObject() const override { return this; }
    void StartThreads() override;
    void StopThreads() override;
    // Replication: the seat occupants only.
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void AddNetDependents(NetDependentFn add, int32_t position, void* user) override;
    const Matrix4& GetMatrix() const override { return GameObject::GetMatrix(); }
    void Render(int level, float alpha, uint32_t passFlags) override;
    // A change of the terminal's own health (damage, supply, repair) is passed on to the linked object.
    void OnHealthChanged(bool notify, float delta) override;

    // ---- Controllable part ----
    bool Run(float dt) override;
    GameObject* GetEntity() override { return this; }
    const GameObject* GetEntity() const override { return this; }
    ControllableClass* GetControllableClass() override { return terminalClass_; }
    const ControllableClass* GetControllableClass() const override { return terminalClass_; }
    void CreateController() override;
    void OnSeatChange(Controllable* newOccupant) override;
    void UpdateAI(float dt) override;

    // ---- The terminal ----
    // The linked object, looked up once by id and then held by handle; null when gone.
    GameObject* GetLinkedObject();
    // What the soldier-side seat code calls the linked object.
    GameObject* GetRemoteUnit() { return GetLinkedObject(); }
    // The soldier may take the linked object (his CanRemoteControl of it).
    bool CanTakeRemoteUnit(Controllable* soldier);
    // The first terminal along the chain whose linked object the soldier may take; null when none.
    EntityRemoteTerminal* FindForward(Controllable* soldier) { return FindAlongChain(soldier, true); }
    EntityRemoteTerminal* FindBackward(Controllable* soldier) { return FindAlongChain(soldier, false); }
    // Changes the linked object's health by `amount` (held to 0..its maximum) and copies its health,
    // maximum and damage category back; an occupant is told when the terminal's health is gone.
    void SyncWithLinkedObject(float amount);

    uint32_t GetLinkedObjectId() const { return linkedObjectId_; }
    uint32_t GetForwardTerminalId() const { return forwardTerminalId_; }
    uint32_t GetBackTerminalId() const { return backTerminalId_; }

private:
    EntityRemoteTerminal* Neighbour(bool forward);
    EntityRemoteTerminal* FindAlongChain(Controllable* soldier, bool forward);
    void HandleOccupantInput();

    EntityRemoteTerminalClass* terminalClass_ = nullptr;
    uint32_t linkedObjectId_ = 0;
    uint32_t forwardTerminalId_ = 0;
    uint32_t backTerminalId_ = 0;
    KtlHandleRef<GameObject> linkedObject_;
    EntityRemoteTerminal* forwardTerminal_ = nullptr;
    EntityRemoteTerminal* backTerminal_ = nullptr;
    bool linkedLooked_ = false;
    bool syncing_ = false;
    bool mapTarget_ = false;
};
