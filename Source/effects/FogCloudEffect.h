// FogCloudEffect: low fog banks ("FogCloud"). Sprites of one fixed random
// layout repeat in every 256-unit cell of an endless grid, drift with the
// velocity, turn slowly and sit at a height over the terrain; only those in a
// band of distance from the camera (40 to 90 by default) are drawn, faded in
// and out across it. Nothing is stored per sprite: the layout is regenerated
// from its seed each frame, and the motion is a function of the time since
// the level was loaded. The falling leaves drift with its velocity.
//
//   effect "FogCloud" { enable 1  texture "tst_puff"  range 40 90  Height 6 }
//   Vector3 drift = FogCloudEffect::GetDrift();   // zero without a manager
//
// One instance per level, made and destroyed with the other managers
// (CreateFogCloudEffect, EffectManagers.h). Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "base/FrameTimer.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class pcRedShader;

class FogCloudEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = HashName("FogCloud");
    static_assert(kNameHash == 0xC211031Cu);
    static constexpr uint32_t kCountKey = 0xC393FFF1u;
    static constexpr uint32_t kSizeKey = HashName("ParticleSize");
    static constexpr float kCellSize = 256.0f;
    static constexpr uint32_t kMaxSprites = 10922;   // 6 N - 2 indices within 16 bits
    static constexpr uint32_t kLayoutSeed = 0xC71C2831u;

    FogCloudEffect();
    ~FogCloudEffect() override;
    static FogCloudEffect* Get();
    static Vector3 GetDrift();

    void SetProperty(ChunkCursor& scope) override;
    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    void Render(uint32_t flags) override;
    bool DrawsInReflection() const override { return false; }

    // The layout of sprite k within a cell at drift offsets (ox, oz) and spin
    // phase: local x, z in [0, 256) and the angle in half turns.
    struct Placement {
        float x, z, angle;
    };
    static void Layout(int count, float ox, float oz, float phase, Placement* out);
    // The drift offsets of time t, each in [0, 256), and the spin phase in [-1, 1).
    void Offsets(float t, float* ox, float* oz, float* phase) const;
    // The alpha a sprite gets at squared distance d2 (0 outside the band).
    uint32_t BandAlpha(float d2) const;

    const Vector3& GetVelocity() const { return velocity_; }
    uint32_t GetTexture() const { return texture_; }
    int GetCount() const { return count_; }
    pcRedShader* GetShader() const { return shader_; }
    // Sprites the last Render wrote (tests).
    uint32_t GetDrawnSprites() const { return drawn_; }

private:
    FrameTimer clock_;
    pcRedShader* shader_ = nullptr;
    uint32_t layout_ = 0;
    uint32_t texture_ = 0xA7C73459u;
    float rotation_ = 0.1f;
    Vector3 velocity_{0, 0, 0};
    int count_ = 30;
    float size_ = 28.0f;
    float height_ = 16.0f;
    float near_ = 40.0f, far_ = 90.0f;
    uint32_t colour_ = 0xA0C0C0C0u;   // ARGB
    uint32_t drawn_ = 0;
};
