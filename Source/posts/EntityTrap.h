// EntityTrap: a building with a skeleton ("trap", object kind 19) that waits
// armed until a unit or vehicle of its target side passes its sensor (a point
// and radius, or a slab across its x axis that must be crossed fast enough),
// then springs: it plays its spring animation, kills every unit or vehicle
// within its radius at the class's kill time (at most five, of any side),
// shows its kill effect and is left spent (the building's unbuilt state)
// until repaired; a repaired trap plays its reset animation and arms again.
// It may carry a child object (a prop that stands in for the mechanism);
// each trap keeps the box it stands in while spent.
//
//   Entity* e = trapClass->CreateObject(desc);   // child made, registered, armed after its reset
//   trap->SetHealth(trap->GetMaxHealth(), true); // a spent trap repaired
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/posts/BuildingSkeleton.h"
#include "Source/collision/CollisionModel.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/posts/EntityBuilding.h"
#include "Source/posts/EntityBuildingClass.h"
#include "base/Thread.h"

struct Animation;
class RedAnimation;

class EntityTrapClass : public EntityBuildingClass {
    SK_ENTITY_TYPE(EntityTrapClass, EntityBuildingClass)

public:
    static constexpr uint32_t kPropBank = 0x98557A5Eu;
    static constexpr uint32_t kPropResetAnimation = 0x2FD8A07Bu;
    static constexpr uint32_t kPropSpringAnimation = 0xF7A5D75Bu;
    static constexpr uint32_t kPropChildClass = 0x138B5187u;
    static constexpr uint32_t kPropChildBone = 0x619005ABu;
    static constexpr uint32_t kPropTargetSide = 0xABCB950Au;
    static constexpr uint32_t kPropOwnerSide = 0x2E4C2B79u;
    static constexpr uint32_t kPropSensorBone = 0x58FE8213u;
    static constexpr uint32_t kPropSensorOffset = 0xFE7C5230u;
    static constexpr uint32_t kPropRadius = 0xC461D811u;
    static constexpr uint32_t kPropMinObjectRadius = 0x479E5B63u;
    static constexpr uint32_t kPropKillTime = 0xB4C6360Cu;
    static constexpr uint32_t kPropKillEffect = 0xF138015Cu;
    static constexpr uint32_t kPropKillEffectOffset = 0x29824727u;
    static constexpr uint32_t kPropSolidWhenSprung = 0x146FFE85u;
    static constexpr uint32_t kPropSolidWhenRepaired = 0x06B4BBB5u;
    static constexpr uint32_t kPropKillOnTouch = 0x3FD818D0u;
    static constexpr uint32_t kPropSensorHalfWidth = 0x42E950ABu;
    static constexpr uint32_t kPropMinSpeed = 0xDC6A93E6u;
    static constexpr uint32_t kPropHideWhenSpent = 0x0D689977u;
    static constexpr uint32_t kPropSpringSound = 0x836FF8C2u;
    static constexpr uint32_t kMeshBodyName = HashName("CollisionMesh");

    explicit EntityTrapClass(uint32_t labelHash) : EntityBuildingClass(labelHash) {}
    EntityTrapClass(EntityTrapClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    // The trap, its child and spent box, registered as static and started; null as for buildings.
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    // The side a side word names: "oru" 1, "ulm" 2, "arv" 3, "tav" 4, any other 0.
    static int32_t SideOfWord(const char* word);

    const RedAnimation* animationBank = nullptr;
    const Animation* resetAnimation = nullptr;
    const Animation* springAnimation = nullptr;
    EntityClass* childClass = nullptr;
    Matrix4 childMatrix = Matrix4::Identity();
    int32_t targetSide = 0;
    int32_t ownerSide = 0;
    uint32_t sensorBone = 0;
    Vector3 sensorOffset{0, 0, 0};
    float radius = 3.0f;
    float minObjectRadius = 0.0f;
    float killTime = -1.0f;
    uint32_t killEffect = 0;
    Vector3 killEffectOffset{0, 0, 0};
    bool solidWhenSprung = false;
    bool solidWhenRepaired = false;
    bool killOnTouch = false;
    float sensorHalfWidth = -1.0f;
    float minSpeed = -1.0f;
    bool hideWhenSpent = false;
    SoundRef springSound;
    CollisionModel builtCollision;
};

class EntityTrap : public EntityBuilding, public Thread {
public:
    static constexpr uint32_t kTypeId = HashName("EntityTrap");
    static constexpr const char* kTypeName = "EntityTrap";
    static constexpr int kThreadPriority = 0;
    static constexpr int kThreadGroup = 0;
    static constexpr int kGatherCapacity = 5;
    static constexpr uint32_t kGatherMask = 0x0Au;   // units and vehicles
    static constexpr float kRebuildDelay = 10.0f;
    static constexpr uint32_t kHologramBone = 0xD1E4CC7Au;

    EntityTrap(EntityTrapClass* cls, const EntityDesc& desc);
    ~EntityTrap() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityBuilding::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 19; }
    // Never hit by segments.
    int32_t IntersectSegment(const Vector3&, const Vector3&) override { return -1; }
    void GetPartPoint(Vector3& out, const Vector3& a, const Vector3& b, int32_t part) override;
    // Objects of any side but the target side.
    bool CanAffect(GameObject* other) override;
    const BoneMatrixTable* GetPose() const override { return skeleton_.IsPosed() ? &skeleton_.GetBones() : nullptr; }
    bool OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) override;
    void Render(int level, float alpha, uint32_t passFlags) override;
    // The repair: a spent trap at full health is rebuilt and resets.
    void OnHealthChanged(bool notify, float delta) override;
    bool Run(float dt) override;

    // Makes `animation` current from animTime at 30 frames a second and poses the skeleton.
    void PlayAnimation(const Animation* animation);

    EntityTrapClass* GetTrapClass() const { return trapClass_; }
    bool IsTriggered() const { return triggered_ != 0; }
    bool IsResetPending() const { return resetPending_ != 0; }
    float GetAnimationTime() const { return animTime_; }
    const Animation* GetCurrentAnimation() const { return currentAnimation_; }
    // The child made with the trap (it lives as long as the level), or null.
    EntityGeometry* GetChild() const { return child_; }
    const CollisionModel& GetSpentCollision() const { return spentCollision_; }
    // The sensor's point in the world (also the kill point).
    Vector3 GetSensorPoint() const;

    // Replication: the building's update, then the trap flag.
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;

private:
    friend class EntityTrapClass;
    // The child, the hologram on it and the spent box (at creation).
    void MakeChild();
    void UseCollision(CollisionModel* model, const Vector3& centre, float radius);
    void Solidify(bool solid);
    void ShowChild(bool shown);
    void Pose();
    // True when an object of the target side passes the sensor.
    bool SensorFires();
    void KillAtKillPoint();
    void BecomeSpent();
    int32_t SideOf(const GameObject* o) const;

    EntityTrapClass* trapClass_;
    const RedAnimation* animationBank_;
    float animTime_ = 0.0f;
    BuildingSkeleton skeleton_;
    const Animation* currentAnimation_ = nullptr;
    uint8_t resetPending_ = 0;
    uint8_t triggered_ = 0;
    float rebuildTimer_ = 0.0f;
    Vector3 savedCentre_{0, 0, 0};
    float savedRadius_ = 0.0f;
    Vector3 boxCentre_{0, 0, 0};
    float boxRadius_ = 0.0f;
    EntityGeometry* child_ = nullptr;
    // The box the trap stands in while spent (its own, not its class's).
    CollisionModel spentCollision_;
};
