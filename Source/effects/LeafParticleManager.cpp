/*
 * Runs a fixed pool of falling leaves: hands out slots, updates them on each run and now and then
 * blows a batch along the ground near the cameras. The free functions reach the pool through
 * s_manager, which is null before creation and after destruction. A caller takes a slot and then
 * has to spawn it, because taking it does not mark it as used. Run refreshes nextFree_ and
 * advances the wind timer that leads to BlowLeaves.
 */
#include "Source/effects/LeafParticleManager.h"

#include <algorithm>
#include <cmath>

#include "Graphics/scene/RedCamera.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/AmbientLifeLocal.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/FogCloudEffect.h"
#include "Source/effects/LeafParticles.h"
#include "Source/net/NetHostServices.h"
#include "Source/world/TerrainHeightField.h"
#include "base/RandomGenerator.h"

using namespace ambient_detail;

namespace {
LeafParticleManager* s_manager = nullptr;
SoundRef s_spawnSound;
}  // namespace

LeafParticleManager* LeafParticleManager::Get() { return s_manager; }

bool CreateLeafParticles() {
    if (s_manager != nullptr) return false;
    s_manager = new LeafParticleManager();
    s_manager->Start(0, 0);
    return true;
}

bool DestroyLeafParticles() {
    if (s_manager == nullptr) return false;
    delete s_manager;
    s_manager = nullptr;
    return true;
}

void SetLeafSpawnSound(const char* name) { SetLevelSoundRef(s_spawnSound, name); }
const SoundRef& GetLeafSpawnSound() { return s_spawnSound; }

void AddFallingLeaves(const Vector3& point, const Vector3& push) {
    // A non-null leaf also proves that s_manager exists, because AcquireLeaf returns null without
    // one.
    if (FallingLeafParticle* leaf = LeafParticleManager::AcquireLeaf()) {
        s_manager->SpawnAt(leaf, point, nullptr, FallingLeafParticle::kRandomFall);
        LeafParticleManager::Disturb(leaf, push);
    }
}

bool RestartLeafParticlesForClient() {
    if (s_manager != nullptr) s_manager->RestartForClient();
    return true;
}

// The leaves and the task are taken out before the client view begins and put back inside it.
// Inactive slots are skipped, and the wind timer is not reset.
void LeafParticleManager::RestartForClient() {
    for (FallingLeafParticle& f : slots_)
        if (f.IsActive() && f.IsInScene()) f.RemoveFromScene();
    Stop();
    NetBeginClientView();
    for (FallingLeafParticle& f : slots_)
        if (f.IsActive()) f.AddToScene();
    Start(0, 0);
    NetEndClientView();
}

int CountActiveLeaves() { return s_manager != nullptr ? s_manager->CountActive() : 0; }

int LeafParticleManager::CountActive() const {
    int n = 0;
    for (const FallingLeafParticle& f : slots_) n += f.IsActive() ? 1 : 0;
    return n;
}

FallingLeafParticle* LeafParticleManager::AcquireLeaf() { return s_manager != nullptr ? s_manager->Take() : nullptr; }

FallingLeafParticle* LeafParticleManager::Take() {
    // The given slot is still inactive here, so the loop has to exclude it by address. With slots
    // 3 and 7 free and nextFree_ at 7, the call returns 7 and leaves nextFree_ at 3. If no other
    // slot is free, nextFree_ stays at 7.
    FallingLeafParticle* given = nextFree_;
    for (FallingLeafParticle& f : slots_)
        if (!f.IsActive() && &f != given) nextFree_ = &f;
    return given;
}

void LeafParticleManager::SpawnAt(FallingLeafParticle* leaf, const Vector3& at, LeafSpawner* owner, int32_t mode) {
    if (leaf != nullptr) leaf->Spawn(at, owner, mode);
}

bool LeafParticleManager::Run(float dt) {
    for (FallingLeafParticle& f : slots_) {
        f.Update(dt);
        // Tested after Update, so a leaf that ended in this very step can be reused at once.
        if (!f.IsActive()) nextFree_ = &f;
    }
    windTimer_ += dt;
    // The timer restarts only when BlowLeaves finds something. Until then the test repeats on each
    // run, and each view with a camera gets its turn in the same pass.
    if (windTimer_ > kWindPeriod) {
        // A drift of no length keeps no direction: the box reaches ahead only and the leaves get no push.
        const Vector3 drift = FogCloudEffect::GetDrift();
        const Vector3 W = Dot(drift, drift) > 0.0f ? SafeNormalized(drift) : Vector3();
        const int views = GetCameraViewCount();
        for (int v = 0; v < views; ++v)
            if (const RedCamera* camera = GetCameraRenderCamera(v))
                if (BlowLeaves(camera->GetWorldMatrix(), W)) windTimer_ = 0.0f;
    }
    return true;
}

bool LeafParticleManager::BlowLeaves(const Matrix4& camera, const Vector3& W) {
    const Vector3 K = camera.Row(2), C = camera.Row(3);
    // The second corner lies 30 units against K and W and 1024 higher. With C at height 100 and
    // level K and W, the box spans heights 100 to 1124.
    Vector3 U = C - (K + W) * 30.0f;
    U.y += 1024.0f;
    const Vector3 lo(std::min(C.x, U.x), std::min(C.y, U.y), std::min(C.z, U.z));
    const Vector3 hi(std::max(C.x, U.x), std::max(C.y, U.y), std::max(C.z, U.z));
    GameObject* found = nullptr;
    if (CollisionGatherInBox(lo, hi, &found) == 0) return false;
    for (int pass = 0; pass < 10; ++pass)
        for (int k = 0; k < 2; ++k) {
            FallingLeafParticle* leaf = Take();
            if (leaf == nullptr) continue;
            const float a = RandomFloat();
            const float b = RandomFloat();
            // Both distances are centred on 30: a draw of 0 gives 15, 0.5 gives 30 and 1 gives 45.
            const float a2 = (a - 0.5f) * 30.0f + 30.0f, b2 = (b - 0.5f) * 30.0f + 30.0f;
            Vector3 P;
            P.x = C.x - K.x * b2 - W.x * a2;
            P.z = C.z - K.z * b2 - W.z * a2;
            P.y = GetTerrainHeightRaw(P.x, P.z) + 1.0f + RandomFloat();
            SpawnAt(leaf, P, nullptr, FallingLeafParticle::Ground);
            Disturb(leaf, W * 5.0f);
            leaf->SetDrift(W * 5.0f);
        }
    return true;
}
