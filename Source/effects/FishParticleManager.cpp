/*
 * Keeps the fish kinds in a file-level table and the fish in the manager's fixed slots. Run
 * updates every slot, remembers a free one in nextFree_ and may spawn a swimming fish in front of
 * a view; Scatter starts stunned ones on request. Both get their slot from TakeSlot and copy
 * nothing back: Init alone makes a slot active. A level creates the manager first, then sets the
 * kind count, then the kinds.
 */
#include "Source/effects/FishParticleManager.h"

#include <algorithm>

#include "Graphics/scene/WaterData.h"
#include "Source/effects/AmbientLifeLocal.h"
#include "Source/effects/CreatureMesh.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/FishParticles.h"
#include "Source/world/TerrainHeightField.h"
#include "base/RandomGenerator.h"

using namespace ambient_detail;

namespace {

FishParticleManager* s_manager = nullptr;
CreatureType s_kinds[kMaxCreatureTypes];
int32_t s_kindCount = 0;
constexpr uint32_t kFishShaderFlags = 0x50002;

Vector3 RandomFlatDirection() {
    // Two named draws fix their order, which function arguments would leave to the compiler.
    const float a = RandomFloat();
    const float b = RandomFloat();
    return SafeNormalized(Vector3(0.5f - b, 0.0f, 0.5f - a));
}

}  // namespace

FishParticleManager* FishParticleManager::Get() { return s_manager; }

bool CreateFishParticles() {
    if (s_manager != nullptr) return false;
    s_manager = new FishParticleManager();
    s_manager->Start(0, 0);
    // Kinds set before the manager is created are lost here.
    for (CreatureType& k : s_kinds) k = CreatureType();
    s_kindCount = 0;
    return true;
}

bool DestroyFishParticles() {
    if (s_manager == nullptr) return false;
    ReleaseFishTypeShaders();
    delete s_manager;
    s_manager = nullptr;
    return true;
}

void CreateFishTypeShaders() { CreateCreatureShaders(s_kinds, s_kindCount, kFishShaderFlags); }

void ReleaseFishTypeShaders() {
    // The whole table is released, not just the kinds below the count, because the count may have
    // been lowered since the shaders were made.
    ReleaseCreatureShaders(s_kinds, kMaxCreatureTypes);
    s_kindCount = 0;
}

void SetNumFishTypes(int32_t count) { s_kindCount = std::clamp(count, 0, kMaxCreatureTypes); }
int32_t GetNumFishTypes() { return s_kindCount; }

void SetFishType(int32_t index, float size, uint32_t texture) {
    if (index < 0 || index >= s_kindCount) return;
    s_kinds[index].size = std::clamp(size, 0.0f, kMaxCreatureSize);
    s_kinds[index].texture = texture;
}

const CreatureType* GetFishType(int32_t index) {
    return index >= 0 && index < s_kindCount ? &s_kinds[index] : nullptr;
}

void ScatterFish(const Vector3& centre, int32_t count, float radius) {
    if (s_manager != nullptr) s_manager->Scatter(centre, count, radius);
}

int CountActiveFish() { return s_manager != nullptr ? s_manager->CountActive() : 0; }

int FishParticleManager::CountActive() const {
    int n = 0;
    for (const FishParticle& f : slots_) n += f.IsActive() ? 1 : 0;
    return n;
}

FishParticle* FishParticleManager::TakeSlot() {
    FishParticle* given = nextFree_;
    // Looks for the slot to hand out next time, passing over the one given now since it is not
    // active until its Init. With no other slot free nextFree_ stays put, and the next call
    // restarts the same fish.
    for (FishParticle& f : slots_)
        if (!f.IsActive() && &f != given) nextFree_ = &f;
    return given;
}

bool FishParticleManager::Run(float dt) {
    if (s_kindCount == 0) return true;
    int inactive = 0;
    for (FishParticle& f : slots_) {
        f.Update(dt);
        if (!f.IsActive()) nextFree_ = &f, ++inactive;
    }
    ViewAxes view;
    // More than 10 of the 20 slots must be free, so spawning stops at ten active fish; Scatter
    // does not look at this limit.
    if (inactive > kSlots - kMostActive && TakeRandomView(&view)) SpawnFish(view.position + view.forward * 35.0f, 10.0f);
    return true;
}

bool FishParticleManager::SpawnFish(const Vector3& C, float radius) {
    if (s_kindCount <= 0) return false;
    FishParticle* slot = TakeSlot();
    if (slot == nullptr) return false;
    const Vector3 D = RandomFlatDirection();
    // Starts at a random kind and moves up to the last without wrapping: of three kinds, a pick of
    // 1 tries 1 and 2. Each try draws a new distance along the same direction.
    for (int k = PickKind(RandomFloat(), s_kindCount); k >= 0 && k < s_kindCount; ++k) {
        const float t = RandomFloat();
        Vector3 Q = C + D * (t * radius);
        float w = 0.0f;
        if (!GetWaterHeightAt(Q, &w)) continue;
        const float g = GetTerrainHeightRaw(Q.x, Q.z);
        if (!(g < w)) continue;
        // Halfway between bed and surface: bed 2 and surface 6 give 4.
        Q.y = (g + w) / 2.0f;
        slot->Init(Q, s_kinds[k], FishParticle::Swim);
        return true;
    }
    return false;
}

void FishParticleManager::Scatter(const Vector3& C, int count, float radius) {
    if (s_kindCount <= 0) return;
    for (int i = 0; i < count; ++i) {
        FishParticle* slot = TakeSlot();
        if (slot == nullptr) continue;
        const Vector3 D = RandomFlatDirection();
        const int k = PickKind(RandomFloat(), s_kindCount);
        const float t = RandomFloat();
        // The point is not tested for water here; the fish's own stunned update does that.
        slot->Init(C + D * (t * radius), s_kinds[k], FishParticle::Stunned);
    }
}
