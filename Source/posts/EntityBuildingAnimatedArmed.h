// EntityBuildingAnimatedArmed: an animated building with turret seats
// ("armedanimatedbuilding"): the animated building's idle loop and dying,
// and the armed building's turrets, which run while it is built, drop their
// riders and stop when it is destroyed (or starts dying) and start again
// when it regenerates. Its class reads turret sections as the armed class.
//
//   Entity* e = cls->CreateObject(desc);   // registered, started, turrets made
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/posts/BuildingTurrets.h"
#include "Source/posts/EntityBuildingAnimated.h"
#include "Source/posts/EntityBuildingAnimatedClass.h"

class MountedTurretClass;

class EntityBuildingAnimatedArmedClass : public EntityBuildingAnimatedClass {
    SK_ENTITY_TYPE(EntityBuildingAnimatedArmedClass, EntityBuildingAnimatedClass)

public:
    static constexpr float kDefaultRebuildTime = 120.0f;

    explicit EntityBuildingAnimatedArmedClass(uint32_t labelHash);
    // Shares the parent's turret classes (a seat the parent left empty gets one of its own).
    EntityBuildingAnimatedArmedClass(EntityBuildingAnimatedArmedClass* base, uint32_t typeNameHash);
    ~EntityBuildingAnimatedArmedClass() override;

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override;
    // A turret line (seat word, or a key of the selected seat), else the animated building's.
    bool SetProperty(uint32_t nameHash, const char* value) override;

    MountedTurretClass* turretClasses[BuildingTurrets::kMaxTurrets] = {};

private:
    bool ownsTurret_[BuildingTurrets::kMaxTurrets] = {};
};

class EntityBuildingAnimatedArmed : public EntityBuildingAnimated {
public:
    static constexpr uint32_t kTypeId = HashName("EntityBuildingAnimatedArmed");
    static constexpr const char* kTypeName = "EntityBuildingAnimatedArmed";
    static constexpr int kThreadGroup = 2;

    EntityBuildingAnimatedArmed(EntityBuildingAnimatedArmedClass* cls, const EntityDesc& desc);
    ~EntityBuildingAnimatedArmed() override;

    bool IsKindOf(uint32_t typeId) const override {
        return typeId == kTypeId || EntityBuildingAnimated::IsKindOf(typeId);
    }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 15; }
    void Initialize() override;
    const BoneMatrixTable* GetPose() const override { return &const_cast<EntityBuildingAnimatedArmed*>(this)->GetBones(); }

    void StartThreads() override;
    void StopThreads() override;
    // Regeneration, then the animated step.
    bool Run(float timeStep) override;
    void OnDestroyed() override;
    void OnRestored() override;
    void Render(int level, float alpha, uint32_t passFlags) override;

    const BuildingTurrets& GetTurrets() const { return turrets_; }
    int32_t GetTurretCount() const { return turrets_.Count(); }
    MountedTurret* GetTurret(int32_t i) const { return turrets_.Get(i); }
    // Replication: health, alive bit, class-team nibble, shield part, then each turret's operator and state.
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void AddNetDependents(NetDependentFn add, int32_t position, void* user) override;

private:
    BuildingTurrets turrets_;
};
