// PowerupStation: a building ("powerupstation") that supplies every object
// with a seat standing in its region, friend or foe, once per period: health,
// ammunition and energy by object category and timed effects, as power-up
// items do. While it supplies it plays its sound and its model runs its
// active animation; otherwise the model idles, turning back and forth. The
// region comes from a radius (a sphere made for it) or a named region.
//
//   Entity* s = stationClass->CreateObject(desc);          // registered as a static object
//   s->SetInstanceProperty(PowerupStation::kInstRadius, "4");
//   // its task (priority 0, group 1) ticks every frame
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "Source/posts/EntityBuilding.h"
#include "Source/posts/EntityBuildingClass.h"
#include "Source/posts/GiveHealth.h"
#include "base/Thread.h"

class PowerupStationClass;
class RedRegion;

class PowerupStation : public EntityBuilding, public Thread {
public:
    static constexpr uint32_t kTypeId = HashName("PowerupStation");
    static constexpr const char* kTypeName = "PowerupStation";
    static constexpr uint32_t kInstRadius = 0x0DBA4CB3u;
    static constexpr uint32_t kInstRegion = 0xA4F267B8u;
    static constexpr int kMaxGathered = 64;
    static constexpr int kMaxBoneSlots = 5;
    enum AnimState : int32_t { kTurning = 0, kIdle = 1, kActive = 3 };

    PowerupStation(PowerupStationClass* cls, const EntityDesc& desc);
    ~PowerupStation() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityBuilding::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 18; }
    bool IsTargetable() const override { return false; }
    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    void Render(int level, float alpha, uint32_t passFlags) override;
    bool Run(float dt) override;

    const RedRegion* GetRegion() const { return region_; }
    int32_t GetAnimState() const { return animState_; }
    float GetAnimTimer() const { return animTimer_; }
    const Matrix4& GetTurnMatrix() const { return turnMatrix_; }
    // The pose the model is drawn with (null before the first animated frame).
    const BoneMatrixTable* GetPose() const override { return boneTable_.GetCount() > 0 ? &boneTable_ : nullptr; }
    // Supply ticks since construction, and those that supplied something (tests).
    uint32_t GetTickCount() const { return ticks_; }
    uint32_t GetSupplyCount() const { return supplies_; }

    // Replication: state, health, alive bit and, while standing, the supply timer.
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;

private:
    // One supply of everything in the region; true when anything was given.
    bool SupplyRegion();
    void Animate(float dt);
    // The bone's matrix in the model, taken over into a slot; null when it is not there or no slot is left.
    Matrix4* TakeBone(uint32_t bone);

    PowerupStationClass* stationClass_;
    RedRegion* region_ = nullptr;
    std::unique_ptr<RedRegion> ownRegion_;
    float tickTimer_ = 0.0f;
    int32_t animState_ = kTurning;
    BoneMatrixTable boneTable_;
    float animTimer_ = 0.0f;
    int8_t spinSign_ = 1;
    float wobbleRate_ = 0.0f;
    Matrix4 turnMatrix_;
    Matrix4 boneSlots_[kMaxBoneSlots];
    uint32_t boneSlotNames_[kMaxBoneSlots] = {};
    int slotsUsed_ = 0;
    SoundInstance loopVoice_;
    uint32_t ticks_ = 0;
    uint32_t supplies_ = 0;
};

class PowerupStationClass : public EntityBuildingClass {
public:
    static constexpr uint32_t kTypeId = HashName("PowerupStationClass");
    static constexpr const char* kTypeName = "PowerupStationClass";
    static constexpr int kCategories = 8;

    explicit PowerupStationClass(uint32_t labelHash);
    PowerupStationClass(PowerupStationClass* base, uint32_t typeNameHash);

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityBuildingClass::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override { return DeriveClass(this, typeNameHash); }
    Entity* CreateObject(const EntityDesc& desc) override;
    bool SetProperty(uint32_t nameHash, const char* value) override;

    float period = 0.5f;
    float health[kCategories] = {};
    float ammo[kCategories] = {};
    float energy[kCategories] = {};
    TimedEffect effects[4];
    float spinRate = 0.0f;
    float idleTime = 0.0f;
    Matrix4 headRest = Matrix4::Identity();
    uint32_t headBone = 0;
    uint32_t armBoneA = 0;
    uint32_t armBoneB = 0;
    float headAmplitude = 0.0f;
    uint32_t wobbleBones[4] = {};
    uint32_t swingBone = 0;
    SoundRef supplySound;
    SoundRef loopSound;
};
