// WorldShadowMapEffect: scrolls a projected texture, typically cloud shadows,
// through a named directional light of the level (layer 3, draws nothing).
// Its "effect" record names the light and the texture, gives one or two drift
// vectors, an orbit rate (0: a straight drift along the first vector,
// otherwise an ellipse through both) and the texture scale; made disabled,
// "enable" switches it on.
//
//   CreateAllEffects();                          // OnLevelLoaded forgets the last level's light
//   ReadEffectChunk(chunk);                      // effect "WorldShadowMap" { ... enable 1 }
//   WorldShadowMapEffect::Get()->Update(dt);     // from the effect thread while enabled
//
// A name that finds no directional light leaves the map inactive and is
// looked up again every frame (one debug line per level). Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "platform/d3d9/D3DXMath.h"

class RedDirectionalLight;

class WorldShadowMapEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0xC39291D3u;   // "WorldShadowMap"
    static constexpr uint32_t kLightKey = 0x7FAB682Cu;
    static constexpr uint32_t kTextureKey = 0x3C6468F4u;   // "texture"
    static constexpr uint32_t kDriftAKey = 0x60837D9Eu;
    static constexpr uint32_t kDriftBKey = 0x61837F31u;
    static constexpr uint32_t kOrbitRateKey = 0x1F3B36E9u;
    static constexpr uint32_t kScaleKey = 0x6D9B436Eu;

    WorldShadowMapEffect();
    static WorldShadowMapEffect* Get();

    bool DrawsInReflection() const override { return false; }
    void OnLevelLoaded() override;
    void SetProperty(ChunkCursor& scope) override;
    void Update(float dt) override;

    // The texture offset at the accumulated time.
    void GetOffset(float* u, float* v) const;
    RedDirectionalLight* GetLight() const { return light_; }
    uint32_t GetLightName() const { return lightName_; }
    uint32_t GetTextureName() const { return textureName_; }
    float GetTextureScale() const { return scale_; }
    float GetTime() const { return time_; }

private:
    Vector3 driftA_{0.0f, 0.0f, 0.0f};
    Vector3 driftB_{0.0f, 0.0f, 0.0f};
    float orbitRate_ = 0.0f;
    float time_ = 0.0f;
    RedDirectionalLight* light_ = nullptr;
    uint32_t lightName_ = 0;
    uint32_t textureName_ = 0;
    float scale_ = 1.0f;
    bool reported_ = false;
};
