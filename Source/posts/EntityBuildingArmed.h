// EntityBuildingArmed: a building armed with up to eight turret seats
// (MountedTurrets its class describes), listed among its seats. The turrets
// run while the building stands, drop their riders and stop when it is
// destroyed and start again when it is rebuilt; a destroyed armed building
// regenerates. For a turret slot, the arc of the turret description its
// class gives and where the slot's turret object stands.
//
//   Entity* e = armedClass->CreateObject(desc);      // turrets made, threads started
//   ArmedBuildingTurretSlot slot;
//   for (int i = 0; i < kArmedBuildingTurretSlots; ++i)
//       if (GetArmedBuildingTurretSlot(building, i, &slot)) ... slot.minYaw ... slot.position ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/posts/BuildingTurrets.h"
#include "Source/posts/EntityBuilding.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class EntityBuildingArmedClass;
class GameObject;
class MountedTurret;

constexpr int kArmedBuildingTurretSlots = 8;

struct ArmedBuildingTurretSlot {
    Vector3 position{0.0f, 0.0f, 0.0f};   // the turret object's, world
    float minYaw = 0.0f, maxYaw = 0.0f, minPitch = 0.0f, maxPitch = 0.0f;   // radians, the building's frame
};

// False when the building's class has no turret description for the slot or
// the slot has no turret object (or the object is no armed building of either kind).
bool GetArmedBuildingTurretSlot(GameObject* building, int slot, ArmedBuildingTurretSlot* out);
// The turrets of an armed or armed animated building, else null.
const BuildingTurrets* FindBuildingTurrets(const GameObject* building);

// Gives catapults their host's node table (an armed building's bones) and
// the pitch of the turret seat that aims them; the game installs it at start.
void InstallArmedBuildingCatapultHooks();

class EntityBuildingArmed : public EntityBuilding, public Thread {
public:
    static constexpr uint32_t kTypeId = HashName("EntityBuildingArmed");
    static constexpr const char* kTypeName = "EntityBuildingArmed";
    static constexpr uint32_t kInstFlag = 0x966F4238u;
    static constexpr int kThreadPriority = 0;
    static constexpr int kThreadGroup = 2;

    EntityBuildingArmed(EntityBuildingArmedClass* cls, const EntityDesc& desc);
    ~EntityBuildingArmed() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityBuilding::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 15; }
    void Initialize() override;
    void SetInstanceProperty(uint32_t nameHash, const char* value) override;
    const BoneMatrixTable* GetPose() const override { return &bones_; }

    // The building's thread and, while it is built, every turret's.
    void StartThreads();
    void StopThreads();
    // Regeneration; false (the scheduler deletes the building) once a
    // destroyed building without other models has nothing left outside network games.
    bool Run(float timeStep) override;
    void OnDestroyed() override;
    void OnRestored() override;
    void Render(int level, float alpha, uint32_t passFlags) override;
    // The longest stencil-shadow extrusion of every armed building; 0 or less: no limit (the start).
    static void SetShadowExtrusionLimit(float limit);
    static float GetShadowExtrusionLimit();

    int32_t GetTurretCount() const { return turrets_.Count(); }
    MountedTurret* GetTurret(int32_t i) const { return turrets_.Get(i); }
    // The seat that made turret i (0..7), -1 for none.
    int32_t GetTurretSeat(int32_t i) const { return turrets_.SeatOf(i); }
    const BuildingTurrets& GetTurrets() const { return turrets_; }
    BoneMatrixTable& GetBones() { return bones_; }
    bool GetInstanceFlag() const { return instanceFlag_; }
    // Replication: the armed layout (state, health, alive bit, class-team nibble, seats, turrets, shield part).
    void WriteNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void ReadNetUpdate(BitStream& stream, NetObjState* baseline) override;
    void AddNetDependents(NetDependentFn add, int32_t position, void* user) override;

private:
    EntityBuildingArmedClass* armedClass_;
    BuildingTurrets turrets_;
    BoneMatrixTable bones_;
    bool instanceFlag_ = false;
};
