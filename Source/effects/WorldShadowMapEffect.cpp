/*
 * Moves a projected texture over the level by rewriting the offsets of one directional light.
 * SetProperty only stores names and numbers; Update accumulates time, finds the light by name
 * while light_ is null, hands it the texture and scale once, and then writes the offset from
 * GetOffset on each call. light_ is borrowed from the level's lights, so it must be cleared when
 * they go.
 */
#include "Source/effects/WorldShadowMapEffect.h"

#include <cmath>
#include <new>

#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Source/effects/EffectManagers.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkCursor.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/SinCosTable.h"

namespace {

WorldShadowMapEffect* s_map = nullptr;

constexpr float kTwoPi = 6.2831853f;

// The light goes with the level's lights; a manager in the level's heaps goes with them.
void DiscardLevelShadowMap(const void* begin, const void* end) {
    if (s_map == nullptr) return;
    // A manager that outlives the level runs OnLevelLoaded here to clear light_, which would
    // otherwise point at a light freed with the level.
    if (LiesInSpan(s_map, begin, end) || MemHeapIsLevelHeap(MemHeapOf(s_map))) s_map = nullptr;
    else s_map->OnLevelLoaded();
}

}  // namespace

void CreateWorldShadowMapEffect() {
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DiscardLevelShadowMap);
    (void)s_hooked;
    if (s_map == nullptr) s_map = new (std::nothrow) WorldShadowMapEffect;
}

void DestroyWorldShadowMapEffect() {
    delete s_map;
    s_map = nullptr;
}

WorldShadowMapEffect* WorldShadowMapEffect::Get() { return s_map; }

WorldShadowMapEffect::WorldShadowMapEffect() : OvEffect(3, kNameHash) { SetEnabled(false); }

void WorldShadowMapEffect::OnLevelLoaded() {
    light_ = nullptr;
    lightName_ = textureName_ = 0;
    scale_ = 1.0f;
    time_ = 0.0f;
    reported_ = false;
}

void WorldShadowMapEffect::SetProperty(ChunkCursor& scope) {
    PropertyRecord record;
    while (scope.HasMore()) {
        if (scope.ReadProperty(record) == nullptr) {
            // With no property to read, the child is skipped so that the loop moves on.
            scope.SkipChild();
            continue;
        }
        if (ReadEnableRecord(record, this)) continue;
        const float v0 = record.GetFloat(0), v1 = record.GetFloat(1);
        // A drift needs exactly two finite numbers, stored as x and z; otherwise the vector keeps
        // its earlier value.
        const bool pair = record.valueCount == 2 && std::isfinite(v0) && std::isfinite(v1);
        switch (record.nameHash) {
        case kLightKey:
        case kTextureKey: {
            const char* text = record.GetText(0);
            (record.nameHash == kLightKey ? lightName_ : textureName_) = text != nullptr ? HashName(text) : 0;
            // A new light name drops the light already found, so the next Update looks it up again
            // and passes on the texture and scale.
            if (record.nameHash == kLightKey) light_ = nullptr;
            break;
        }
        case kDriftAKey:
            if (pair) driftA_ = Vector3(v0, 0.0f, v1);
            break;
        case kDriftBKey:
            if (pair) driftB_ = Vector3(v0, 0.0f, v1);
            break;
        case kOrbitRateKey:
            if (record.valueCount > 0 && std::isfinite(v0)) orbitRate_ = v0;
            break;
        case kScaleKey:
            if (record.valueCount > 0 && std::isfinite(v0)) scale_ = v0;
            break;
        default:
            break;
        }
    }
}

void WorldShadowMapEffect::GetOffset(float* u, float* v) const {
    if (orbitRate_ == 0.0f) {
        *u = driftA_.x * time_;
        *v = driftA_.z * time_;
        return;
    }
    // The angle kept within one turn, so that a long mission loses no precision.
    const double turns = std::fmod(static_cast<double>(orbitRate_) * time_, 1.0);
    // The ellipse starts at driftA_ and meets driftB_ after a quarter turn: rate 0.25 at time 5 is
    // 1.25 turns, kept as 0.25, so s is about 1, c about 0 and the offset about driftB_.
    float s, c;
    FastSinCos(static_cast<float>(turns) * kTwoPi, &s, &c);
    *u = driftB_.x * s + driftA_.x * c;
    *v = driftB_.z * s + driftA_.z * c;
}

void WorldShadowMapEffect::Update(float dt) {
    // Time runs on while no light is found, so a light found late gets the offset for the whole
    // elapsed time.
    if (std::isfinite(dt)) time_ += dt;
    float u = 0.0f, v = 0.0f;
    GetOffset(&u, &v);
    if (light_ == nullptr) {
        RedLight* found = lightName_ != 0 ? FindLight(lightName_) : nullptr;
        // The downcast below relies on this type check, as the lookup by name can yield a light of
        // another type.
        if (found == nullptr || found->type_ != kLightDirectional) {
            if (!reported_)
                SK_LOG(LOG_VERBOSE, "world shadow map: no directional light %08X; looking again each frame", lightName_);
            reported_ = true;
            return;
        }
        light_ = static_cast<RedDirectionalLight*>(found);
        // Texture and scale reach the light only at the moment it is found; later frames change
        // just the offset.
        light_->texture_ = textureName_;
        light_->tileU_ = light_->tileV_ = scale_;
    }
    light_->offsetU_ = u;
    light_->offsetV_ = v;
    light_->projectionDirty_ = true;
}
