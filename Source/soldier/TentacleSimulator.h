// TentacleSimulator: the bone chains (tentacles, tails) of a soldier whose
// class flags name them: a number of chains (at most 4), bones per chain (at
// most 5) and a collision mode (0 box, 1 sphere, 2 capsule around the bone
// 0xE5B51072). Each chain hangs from its animated first bone and swings under
// gravity and the body's acceleration with air drag (Verlet steps of at most
// 0.039 s in the soldier's model space), keeps its segment lengths, is pushed
// out of the collision volume and bends at most 30 degrees from the animated
// direction per joint. Taken from the pool "TentacleSimulator" (34 per level).
//
//   TentacleSimulator* t = TentacleSimulator::Create(chains, bonesPerChain, mode);   // null when full
//   t->AccumulateTime(dt);          // the soldier's frame
//   t->Update(&pose, soldierMatrix, velocity, &pose, 1.0f);   // the pose step: replaces the chain bones
//   TentacleSimulator::Destroy(t);
//
// The output table points at the simulator's own matrices (valid until its next Update).
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class MemoryPool;

class TentacleSimulator {
public:
    static constexpr uint32_t kLevelCapacity = 34;
    static constexpr int kMaxChains = 4;
    static constexpr int kMaxBones = 5;
    static constexpr float kStepLimit = 0.039f;
    static constexpr float kTipLength = 0.25f;
    // The chain bones (HashNameCrc): bone j of chain i is entry i x bones + j.
    static const uint32_t kChainBones[21];
    static constexpr uint32_t kCollisionBone = 0xE5B51072u;

    static TentacleSimulator* Create(int32_t chains, int32_t bonesPerChain, int32_t collisionMode);
    static void Destroy(TentacleSimulator* simulator);
    static MemoryPool* GetPool();
    // Level load: the pool holds 34 simulators.
    static void ResetPool();

    TentacleSimulator(int32_t chains, int32_t bonesPerChain, int32_t collisionMode);

    // A new layout (chains clamped to 0-4, bones to 0-5, mode to 0-2): points,
    // velocity and times cleared; the next update places the points.
    void Setup(int32_t chains, int32_t bonesPerChain, int32_t collisionMode);
    // One step over the animated bones (model space) of `bones`, with the
    // soldier's world matrix and velocity; writes the chain bones into `out`.
    // Offline or on a client the step is the accumulated time (consumed)
    // capped at 0.039 s; on a host a negative step draws the accumulated time
    // by the tick fraction. A step of 0 or less only rewrites the bones.
    // Nothing without a table holding the first chain bone.
    void Update(const BoneMatrixTable* bones, const Matrix4& soldierMatrix, const Vector3& bodyVelocity,
                BoneMatrixTable* out, float step);
    // Point j (0: on the first bone; bones: the free tip) of a chain, model space.
    const Vector3& GetPoint(int chain, int point) const { return current_[chain][point]; }
    bool IsPlaced() const { return firstFrame_ == 0; }
    // The step the last Update simulated (0: none).
    float GetLastStep() const { return lastStep_; }

    // Draws each simulator's collision volume with the debug drawing.
    static void SetDebugDisplay(bool on);
    static bool IsDebugDisplayOn();

    int32_t GetChainCount() const { return chains_; }
    int32_t GetBonesPerChain() const { return bonesPerChain_; }
    int32_t GetCollisionMode() const { return collisionMode_; }

    // The soldier's step: outside a network game or on a client it adds to the
    // time; on a host it adds and, once a tick has been drawn from it since,
    // restarts with this step and carries what was left over; a dedicated
    // server keeps none.
    void AccumulateTime(float step);
    float GetAccumulatedTime() const { return time_; }
    float GetNetConsumed() const { return netConsumed_; }
    float GetNetCarry() const { return netCarry_; }

private:
    void Simulate(const Matrix4 (&animated)[kMaxChains][kMaxBones], const BoneMatrixTable& bones,
                  const Matrix4& soldierMatrix, const Vector3& bodyVelocity, float step);
    void Collide(const Matrix4& frame);
    float TakeStep(float step);

    int32_t chains_ = 0;
    int32_t bonesPerChain_ = 0;
    int32_t collisionMode_ = 0;
    Vector3 current_[kMaxChains][kMaxBones + 1] = {};
    Vector3 previous_[kMaxChains][kMaxBones + 1] = {};
    Vector3 previousVelocity_;
    float time_ = 0.0f;
    float netConsumed_ = 0.0f;
    float netCarry_ = 0.0f;
    float lastStep_ = 0.0f;
    uint8_t firstFrame_ = 1;
    Matrix4 written_[kMaxChains][kMaxBones] = {};   // what the output table points at
};
