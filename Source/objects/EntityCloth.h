// EntityCloth: a piece of simulated cloth hung on another object (a cape, a
// flag, a banner). Its shape is a ClothData, its settings its EntityClothClass.
// Its task records each frame's step; the owner, when it draws itself, hands
// its world matrix and bone pose to UpdateAttached, which steps the particles
// at most once a renderer frame (Verlet with gravity, gusts, drag and the
// owner's inertia, distance constraints, collision shapes on bones) and draws
// the cloth as one two-sided triangle list.
//
//   Entity* e = clothClass->CreateObject(desc);                       // EntityCloth or null
//   static_cast<EntityCloth*>(e)->UpdateAttached(world, &bones, colour, flags, 1);   // per owner draw
//   delete e;                                                         // back to the pool
//
// Particle buffers come from one budgeted allocator shared by every cloth
// (ConfigureClothMemory at mission start); when it is full, the cloths least
// recently drawn and of lowest priority give theirs up. ShutDownCloth (level
// unload) drops the allocator and the registry. The console variable
// "cloth.Enable" (registered at the first level load) set to 0 hides and
// stops every cloth. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Source/objects/Entity.h"
#include "base/Thread.h"
#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class EntityClothClass;
struct ClothData;
struct EntityDesc;
struct LightSet;

class EntityCloth : public Entity, public Thread {
    SK_ENTITY_TYPE(EntityCloth, Entity)

public:
    static constexpr uint32_t kPoolLimit = 16;
    static constexpr float kMaxStep = 0.039f;
    static constexpr uint32_t kNoReflection = 0x200000;
    static constexpr uint32_t kReflectionFlags = 0x10000100;
    static constexpr uint32_t kInterfaceFlag = 0x4000000;

    // Null when cloth is disabled or the pool "EntityCloth" has no element left.
    static EntityCloth* Create(EntityClothClass* cls, const EntityDesc& desc);
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* memory);
    static uint32_t GetPoolInUse();

    EntityCloth(EntityClothClass* cls, const EntityDesc& desc);
    ~EntityCloth() override;
    EntityClass* GetClass() override;
    const EntityClass* GetClass() const override;

    // The task's step: records this frame's time step (at most 0.039 s).
    bool Run(float dt) override;

    // Steps (once a renderer frame) and draws the cloth on its owner. pose: the
    // owner's bone table or null; colour: ARGB; renderFlags: negative keeps the
    // current light set, 0x4000000 the interface set, else lights are chosen
    // for the cloth; iterations: constraint passes. True when it stepped.
    bool UpdateAttached(const Matrix4& ownerMatrix, const BoneMatrixTable* pose, uint32_t colour, uint32_t renderFlags,
                        int iterations);

    // (priority + 1) x max(1 - frames since the last draw / 30, 0.1) x 100.
    float GetImportance() const;
    // Buffers for this cloth, evicting less important cloths while none can be had.
    void EnsureSimulation();
    bool HasSimulation() const { return positions_ != nullptr; }
    void FreeSimulation();

    const ClothData* GetData() const { return data_; }
    uint32_t GetParticleCount() const;
    const Vector3* GetPositions() const { return positions_; }
    const Vector3* GetNormals() const { return normals_; }
    const Vector3& GetOwnerVelocity() const { return ownerVelocity_; }
    const Vector3& GetOwnerAcceleration() const { return ownerAcceleration_; }
    const Matrix4& GetWorldMatrix() const { return worldMatrix_; }
    float GetFrameStep() const { return frameStep_; }
    float GetPriority() const { return priority_; }
    bool IsRegistered() const { return registered_; }
    // Drops the buffers without giving them back (the allocator is going).
    void ForgetSimulation();

private:
    friend void ShutDownCloth();

    bool TryAllocateSimulation();
    bool AllocateSimulation();
    void ComputePinOffsets();
    void TrackOwner(float s, const Matrix4& world);
    void Step(const Matrix4& local, const BoneMatrixTable* pose, int iterations, float s);
    void ComputeAccelerations(float s);
    void Integrate(float s);
    void SatisfyConstraints(const Matrix4& local, const BoneMatrixTable* pose, int iterations);
    void UpdatePinnedParticles(const BoneMatrixTable* pose);
    void SatisfyDistance(uint32_t a, uint32_t b, float rest);
    void CollideShapes(const Matrix4& local, const BoneMatrixTable* pose);
    void ComputeNormals();
    void Draw(uint32_t colour, uint32_t renderFlags, const LightSet* lightSet, const Vector4& sphere);

    bool registered_ = false;
    Vector3* positions_ = nullptr;
    Vector3* previousPositions_ = nullptr;
    Vector3* normals_ = nullptr;
    Vector3* accelerations_ = nullptr;
    Vector3* pinOffsets_ = nullptr;
    float priority_ = 0.0f;
    Matrix4 placement_;
    Matrix4 worldMatrix_ = Matrix4::Identity();
    Vector3 position_{0, 0, 0};
    Vector3 previousPosition_{0, 0, 0};
    Vector3 ownerVelocity_{0, 0, 0};
    Vector3 previousOwnerVelocity_{0, 0, 0};
    Vector3 ownerAcceleration_{0, 0, 0};
    uint32_t lastSteppedFrame_ = 0;
    uint32_t lastUsedFrame_ = 0;
    EntityClothClass* class_ = nullptr;
    ClothData* data_ = nullptr;
    float frameStep_ = kMaxStep;
    float stepped_ = 0.0f;
};

// Mission start: the cloth switch and the allocator's sizes (bytes: its first
// chunk and its limit); the allocator is made on first use.
void SetClothEnabled(bool enabled);
bool IsClothEnabled();
void ConfigureClothMemory(uint32_t initialSize, uint32_t limit);
// 0: the initial size, 1: the limit.
uint32_t GetClothMemoryBudget(int which);
// Level load: pool limits and the shape table (ClothData.h).
void ResetClothForLoad();
// Level unload: the allocator, its sizes and the registry go, cloth is enabled again.
void ShutDownCloth();
// The level-discard hook that drops the cloths' state and the shape table (once).
void InstallClothDiscardHook();
// Cloths registered (with or waiting for buffers).
uint32_t GetRegisteredClothCount();
