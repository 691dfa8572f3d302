// TentacleSimulator: the bone chains (tentacles, tails) of a soldier whose
// class flags name them: a number of chains, bones per chain and a collision
// mode. Taken from the pool "TentacleSimulator" (34 per level).
//
//   TentacleSimulator* t = TentacleSimulator::Create(chains, bonesPerChain, mode);   // null when full
//   TentacleSimulator::Destroy(t);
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

private:
    int32_t chains_;
    int32_t bonesPerChain_;
    int32_t collisionMode_;
};
