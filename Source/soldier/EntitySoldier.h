// EntitySoldier: a soldier, a game object that drives itself (a Controllable
// of control kind 1). It runs as its own task; once dead it is deleted by the
// scheduler on its next step, never inside its death.
//
//   Entity* e = soldierClass->CreateObject(desc);
//   e->Initialize();                     // its task starts
#pragma once

#include <cstdint>

#include "Source/objects/Controllable.h"
#include "Source/objects/GameObject.h"

class EntitySoldierClass;

class EntitySoldier : public GameObject, public Controllable {
public:
    static constexpr uint32_t kTypeId = HashName("EntitySoldier");

    EntitySoldier(EntitySoldierClass* cls, const EntityDesc& desc);
    ~EntitySoldier() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || GameObject::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return "EntitySoldier"; }
    int32_t GetObjectKind() const override { return 1; }
    float GetDamageMultiplier(int32_t) override { return 1.0f; }
    void Initialize() override;
    void OnDestroyed() override;

    bool Run(float timeStep) override;
    const Matrix4& GetMatrix() const override { return EntityGeometry::GetMatrix(); }
    void UpdateAI(float) override {}
    void CreateController() override;
    GameObject* GetEntity() override { return this; }
    const GameObject* GetEntity() const override { return this; }
    Controllable* GetControllable() override { return this; }
    const Controllable* GetControllable() const override { return this; }
    ControllableClass* GetControllableClass() override;
    const ControllableClass* GetControllableClass() const override;

private:
    bool dead_ = false;
};
