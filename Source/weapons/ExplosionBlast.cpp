// ExplosionClass::Explode: sound, effect or splash, flash, debris, damage and push, camera shake.
#include <algorithm>
#include <cmath>

#include "Graphics/scene/WaterData.h"
#include "Source/ai/AIRandomGenerator.h"
#include "Source/collision/ChunkCluster.h"
#include "Source/collision/ChunkClusterManager.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/FishParticles.h"
#include "Source/effects/LightFlash.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/WaterEffect.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/GameObject.h"
#include "Source/weapons/ExplosionClass.h"
#include "base/KtlHandleRef.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;
constexpr float kInViewRange = 400.0f;
constexpr int kGatherCapacity = 20;
// Items, units, vehicles, static, animated and shield objects.
constexpr uint32_t kBlastMask = 0x103Bu;
// Static objects and terrain shield what lies behind them.
constexpr uint32_t kShieldingMask = COLLISION_CLASS_STATIC | COLLISION_CLASS_TERRAIN;
constexpr uint32_t kMineTypeId = HashName("EntityMine");

// The unit vector of v; `fallback` for a vector too short to have a direction.
Vector3 Direction(const Vector3& v, const Vector3& fallback) {
    const float length = D3DXVec3Length(&v);
    return length > 1e-6f && std::isfinite(length) ? v * (1.0f / length) : fallback;
}

// A byte colour times 20, each byte at most 255 (alpha included).
uint32_t FlashLight(const uint8_t (&bgra)[4]) {
    uint32_t colour = 0;
    for (int i = 0; i < 4; ++i) colour |= static_cast<uint32_t>(std::min(20 * bgra[i], 255)) << (8 * i);
    return colour;
}

}  // namespace

void ExplosionClass::Explode(const Vector3& point, DamageOwner& owner, bool anyDirection) {
    // 1. Presentation.
    const bool presented = NetShowsEffects();
    const bool inView = presented && IsPointInAnyCameraView(point, visibilityRadius, kInViewRange);
    // 2. The sound, on every machine.
    sound.Play(&point, nullptr);
    // 3. At the water surface.
    float waterHeight = 0.0f;
    const bool nearWater = GetWaterHeightAt(point, &waterHeight) && waterHeight + 0.3f >= point.y;
    // 4. One draw of the game generator at every explosion; the index stays below the count.
    const int32_t index = std::min(static_cast<int32_t>(RandomFloat() * static_cast<float>(effectCount)),
                                   std::max(effectCount - 1, 0));
    OvEffectClass* effect = effectCount > 0 ? effects[index] : nullptr;

    if (inView && nearWater) {
        // 5. A splash and stunned fish, no effect and no flash.
        if (damageRadius > 0.0f) {
            const float s = std::min(0.5f * damageRadius, 0.4f);
            AddWaterSplash(point, s + 3.0f, s);
            if (waterSplashEffect != 0) WaterEffect::MakeSplash(waterSplashEffect, point);
            const float w = 0.5f * damageRadius;
            ScatterFish(point, static_cast<int32_t>(std::min(w, 8.0f)) + 1, std::min(w, 4.0f));
        }
    } else if (inView) {
        // 6. The effect variant, then the flash.
        if (effect != nullptr)
            if (OvEffectObject* instance = effect->CreateInstance()) instance->PlaceAtPointUpright(&point, false);
        if (flashRadius > 0.0f && flashDuration > 0.0f) {
            const float sphere[4] = {point.x, point.y + 3.0f, point.z, 3.0f * flashRadius};
            LightFlash::Create(flashDuration, sphere, FlashLight(flashColour));
        }
    } else if (presented && effect != nullptr && effect->GetKind() == OvEffectClass::kParticleEmitter) {
        // 7. Heard, not seen.
        effect->GetSound().Play(&point, nullptr);
    }

    // 8. Debris and 9. damage and push, on every machine.
    ThrowDebris(point, anyDirection);
    DamageAndPush(point, owner);

    // 10. The first view's target shakes by its distance.
    if (!inView || shakeRadius <= 0.0f) return;
    Trackable* target = GetFirstViewTarget();
    GameObject* entity = target != nullptr ? target->GetEntity() : nullptr;
    if (entity == nullptr) return;
    const Vector3 offset = entity->GetPosition() - point;
    const float distance = D3DXVec3Length(&offset);
    if (!(distance > 0.0001f)) return;
    const float f = ComputeAreaDamageFactor(entity, distance, shakeInnerRadius, shakeRadius);
    if (!(f > 0.0f)) return;
    const Controllable* controllable = target->GetControllable();
    const ControllableClass* cls = controllable != nullptr ? controllable->GetControllableClass() : nullptr;
    const float m = f * (cls != nullptr ? cls->GetShakeScale() : 1.0f);
    AddCameraShake(shakeStrength * m, shakeDuration * m);
}

int ExplosionClass::ThrowDebris(const Vector3& point, bool anyDirection) {
    if (chunkCount == 0) return 0;
    ChunkCluster* cluster = ChunkClusterManager::AcquireCluster(false);
    if (cluster == nullptr) return 0;
    cluster->SetSource(nullptr);
    if (chunk.geometry == nullptr) return 0;
    RandomGenerator& random = GetAIRandomGenerator();
    const Vector3 up(0.0f, 1.0f, 0.0f);
    int thrown = 0;
    const int count = std::min<int>(chunkCount, kMaxChunks);
    for (int i = 0; i < count; ++i) {
        ChunkSpawn spawn = chunk;
        spawn.owner = nullptr;
        spawn.drawModel = chunk.geometry->firstModel;
        // A random rotation at the blast point.
        float s1, c1, s2, c2, s3, c3;
        FastSinCos(kTwoPi * random.NextFloat(), &s1, &c1);
        FastSinCos(kTwoPi * random.NextFloat(), &s2, &c2);
        FastSinCos(kPi * random.NextFloat(), &s3, &c3);
        Quaternion q(s3 * s2 * c1, s3 * s1, s3 * c2 * c1, c3);
        D3DXQuaternionNormalize(&q, &q);
        D3DXMatrixRotationQuaternion(&spawn.placement, &q);
        spawn.placement.Row(3) = point;
        spawn.placement.m[3][3] = 1.0f;
        // Up and out, or every way.
        Vector3 d;
        d.x = 2.0f * (0.5f - random.NextFloat());
        if (anyDirection) d.y = 2.0f * (0.5f - random.NextFloat());
        else if (chunkSpeedMin < 0.0f) d.y = 4.0f * (random.NextFloat() + 1.0f);
        else d.y = random.NextFloat() + 0.5f;
        d.z = 2.0f * (0.5f - random.NextFloat());
        d = Direction(d, up);
        const float speed = chunkSpeedMin < 0.0f ? pushRadius * (1.0f + random.NextFloat())
                                                 : chunkSpeedMin + random.NextFloat() * (chunkSpeedMax - chunkSpeedMin);
        spawn.velocity = d * speed;
        spawn.placement.Row(3) = point + Direction(spawn.velocity, Vector3(0.0f, 0.0f, 0.0f)) * chunkStartOffset;
        spawn.explosionDebris = 1;
        if (!cluster->AddChunk(spawn)) break;   // the cluster's slots are taken
        ++thrown;
    }
    return thrown;
}

int ExplosionClass::DamageAndPush(const Vector3& point, DamageOwner& owner) {
    if (!(damageRadius > 0.0f) && !(pushRadius > 0.0f)) return 0;
    GameObject* found[kGatherCapacity];
    const int n = CollisionGatherInRadius(point, found, std::max(damageRadius, pushRadius), kGatherCapacity, nullptr,
                                          kBlastMask);
    // Weak references: a blow may destroy an object before its turn; an owner gathered twice counts once.
    KtlHandleRef<GameObject> gathered[kGatherCapacity];
    int count = 0;
    for (int i = 0; i < n; ++i) {
        bool seen = false;
        for (int k = 0; k < count && !seen; ++k) seen = gathered[k].StoredObject() == found[i];
        if (!seen) gathered[count++].Set(found[i]);
    }
    // Without damagesOwner the owner's own object is spared; a stale one is cleared in the caller's record.
    GameObject* spared = (flags & kDamagesOwner) == 0 ? owner.GetAttackingObject() : nullptr;
    DamageDesc desc = damage;
    desc.owner = owner;
    int visited = 0;
    for (int i = count - 1; i >= 0; --i) {
        GameObject* o = gathered[i].Get();
        if (o == nullptr || (spared != nullptr && o == spared)) continue;
        if (o->GetCollisionClass() == COLLISION_CLASS_ITEM && !o->IsKindOf(kMineTypeId)) continue;
        const CollisionObject* collision = o->GetCollisionObject();
        const Vector3 centre = collision != nullptr ? collision->GetBoundCenter() : o->GetMatrix().Row(3);
        Vector3 exposed = centre;
        o->GetPartPoint(exposed, point, centre, -1);   // the point of o that faces the blast
        GameObject* const ignore[1] = {o};
        if (CollisionSegmentBlocked(point, exposed, ignore, 1, kShieldingMask)) continue;
        ++visited;
        if (damageRadius > 0.0f) o->ApplyAreaDamage(point, damageInnerRadius, damageRadius, desc);
        if (gathered[i].Get() == nullptr) continue;   // the blow destroyed it
        if ((flags & kPushesOnlyDead) != 0 && o->IsAlive()) continue;
        if (pushRadius > 0.0f) o->ApplyBlastPush(point, pushInnerRadius, pushRadius, pushStrength, false);
    }
    return visited;
}
