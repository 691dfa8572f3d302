// Stand-in for the bone-chain simulator until it is built: simulators come from their pool and keep their three
// numbers; no chain is simulated.
#include "Source/soldier/TentacleSimulator.h"

#include <new>

#include "Source/soldier/SoldierLevelServices.h"
#include "Source/soldier/CappedPool.h"

namespace {
CappedPool s_pool("TentacleSimulator", sizeof(TentacleSimulator));
}

TentacleSimulator::TentacleSimulator(int32_t chains, int32_t bonesPerChain, int32_t collisionMode)
    : chains_(chains), bonesPerChain_(bonesPerChain), collisionMode_(collisionMode) {}

TentacleSimulator* TentacleSimulator::Create(int32_t chains, int32_t bonesPerChain, int32_t collisionMode) {
    void* memory = s_pool.Allocate();
    return memory != nullptr ? new (memory) TentacleSimulator(chains, bonesPerChain, collisionMode) : nullptr;
}

void TentacleSimulator::Destroy(TentacleSimulator* simulator) {
    if (simulator == nullptr) return;
    simulator->~TentacleSimulator();
    s_pool.Free(simulator);
}

MemoryPool* TentacleSimulator::GetPool() { return &s_pool.Pool(); }

void TentacleSimulator::ResetPool() { s_pool.Pool().SetLayout(kLevelCapacity, s_pool.Pool().GetElementSize(), 0); }

void ResetBoneChains() { TentacleSimulator::ResetPool(); }
