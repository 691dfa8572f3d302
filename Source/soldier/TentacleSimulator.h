// TentacleSimulator: the bone chains (tentacles, tails) of a soldier whose
// class flags name them: a number of chains, bones per chain and a collision
// mode. Taken from the pool "TentacleSimulator" (34 per level).
//
//   TentacleSimulator* t = TentacleSimulator::Create(chains, bonesPerChain, mode);   // null when full
//   TentacleSimulator::Destroy(t);
//   t->AccumulateTime(dt);          // the soldier's frame; the pose step consumes it
//
// Main thread only.
#pragma once

#include <cstdint>

class MemoryPool;

class TentacleSimulator {
public:
    static constexpr uint32_t kLevelCapacity = 34;

    static TentacleSimulator* Create(int32_t chains, int32_t bonesPerChain, int32_t collisionMode);
    static void Destroy(TentacleSimulator* simulator);
    static MemoryPool* GetPool();
    // Level load: the pool holds 34 simulators.
    static void ResetPool();

    TentacleSimulator(int32_t chains, int32_t bonesPerChain, int32_t collisionMode);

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
    int32_t chains_;
    int32_t bonesPerChain_;
    int32_t collisionMode_;
    float time_ = 0.0f;
    float netConsumed_ = 0.0f;
    float netCarry_ = 0.0f;
};
