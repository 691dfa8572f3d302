// PrecipitationEffect: rain or snow ("Precipitation"). One small set of
// particle records, positions as fractions of a cube of 5 units, falls and
// drifts with the wind (WindEffect.h); drawing repeats that cube over the grid
// cells around the current camera up to the range, fading toward its end, as
// line streaks ("type" "streaks", the default) or spinning sprites. Drops
// splash on the ground in front of each view (the splash class, an effect
// class by name), and nothing falls or splashes in the level's "rainshadow"
// regions, which the manager makes and owns as their region factory.
//
//   effect "Precipitation" { enable 1  ParticleCount 30  range 10  SplashEffect "tst_raindrop" }
//   PrecipitationEffect::Get()->GetDrawnCount();   // particles drawn per cell
//
// One instance per level, made and destroyed with the other managers
// (CreatePrecipitationEffect, EffectManagers.h). Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/OvEffect.h"
#include "Source/world/RedRegion.h"
#include "Source/world/RedRegionFactory.h"
#include "base/KtlList.h"
#include "base/NameHash.h"
#include "platform/d3d9/D3DXMath.h"

class pcRedPrimitive;
class pcRedShader;
class RedCamera;
struct PropertyRecord;

class PrecipitationEffect : public OvEffect, public RedRegionFactory {
public:
    static constexpr uint32_t kNameHash = HashName("Precipitation");
    static_assert(kNameHash == 0x3F5E4CD0u);
    static constexpr uint32_t kStreaksWord = HashName("streaks");
    static constexpr uint32_t kMaxRecords = 1024;
    static constexpr int kMaxSplashesPerFrame = 32;   // per view
    static constexpr int kMaxViews = 2;
    // Keys of the record beside "enable", "texture", "type", "range", "Color", "velocity" and "Rotation".
    enum Key : uint32_t {
        kParticleSizeKey = HashName("ParticleSize"),
        kAlphaKey = 0x220C0C21u,
        kCountKey = 0xC393FFF1u,
        kCountVariationKey = 0x2214EF7Eu,
        kVelocityVariationKey = HashName("VelocityRange"),
        kStreakLengthKey = HashName("StreakLength"),
        kCameraAcrossKey = 0x8F369C79u,
        kCameraAlongKey = 0x1C4564CAu,
        kSpinVariationKey = HashName("RotationRange"),
        kSplashClassKey = 0x51689473u,
        kSplashRateKey = 0x885AC868u,
        kSplashRadiusKey = 0xD23D97A4u,
    };

    struct Particle {
        Vector3 position;   // in the cube, each in [0, 1)
        Vector3 velocity;   // own drift, units per second
        float alpha = 0.0f;
        float spinRate = 0.0f;    // turns per second
        float spinPhase = 0.0f;   // fraction of a turn
    };
    // A "rainshadow" region with its place in the manager's list and whether
    // the last test (a view's splash box or the drawing camera) saw it.
    struct ShadowRegion : RedRegion {
        KtlList<ShadowRegion>::Node link{this};
        bool visible = false;
    };

    PrecipitationEffect();
    ~PrecipitationEffect() override;
    static PrecipitationEffect* Get();

    void SetProperty(ChunkCursor& scope) override;
    void Update(float dt) override;
    void Render(uint32_t flags) override;
    bool DrawsInReflection() const override { return false; }
    void OnLevelUnloaded() override;
    RedRegion* CreateRegion(RegionRecord& record, const char* nameText) override;

    // Particle records; false leaves the manager disabled (out of memory).
    bool Generate();
    uint32_t GetRecordCount() const { return recordCount_; }
    const Particle* GetRecords() const { return records_; }
    float GetDrawnCount() const { return drawnCount_; }
    bool IsStreaks() const { return streaks_; }
    float GetFallSpeed() const { return fallSpeed_; }
    float GetRange() const { return range_; }
    float GetCellSize() const { return cellSize_; }
    uint32_t GetSplashClass() const { return splashClass_; }
    float GetSplashRate() const { return splashRate_; }
    uint32_t GetShadowRegionCount() const { return regions_.Count(); }
    const KtlList<ShadowRegion>& GetShadowRegions() const { return regions_; }
    pcRedShader* GetShader() const { return shader_; }
    uint32_t GetVertexLayout() const { return layout_; }
    // Splash rays cast since the manager was made (tests).
    uint32_t GetSplashRayCount() const { return splashRays_; }
    // The cells the last Render queued and the far distance it used (tests).
    uint32_t GetDrawnCellCount() const { return drawnCells_; }
    float GetLastFar() const { return lastFar_; }

private:
    void ReadRecord(const PropertyRecord& r);
    void CreateShader();
    void ReleaseShader();
    void FreeRecords();
    void DeleteRegions();
    void Nudge(float dt);
    void Move(float dt);
    void Splash(float dt);
    // The tile of the first n records as one primitive; null when vertex memory cannot be had.
    pcRedPrimitive* BuildTile(const RedCamera& camera, uint32_t n);
    void DrawCells(const RedCamera& camera, pcRedPrimitive* tile);

    pcRedShader* shader_ = nullptr;
    uint32_t layout_ = 0;
    float cellSize_ = 5.0f;
    float cellScale_ = 0.2f;
    uint32_t texture_ = 0;
    bool streaks_ = true;
    float particleSize_ = 0.02f;
    float range_ = 10.0f;
    uint32_t colour_ = 0xA0C0C0C0u;   // ARGB
    float alphaMin_ = 0.5f, alphaMax_ = 0.5f;
    float particleCount_ = 30.0f;
    float countVariation_ = 0.0f;
    float fallSpeed_ = 10.0f;
    float velocityVariation_ = 1.0f;
    float streakLength_ = 1.0f / 30.0f;
    float cameraAcross_ = 1.0f, cameraAlong_ = 1.0f;
    float spin_ = 0.0f;
    float spinVariation_ = 2.0f;
    float nudgeRate_ = 0.4f;
    float nudge_ = 0.0f;
    float drawnCount_ = 0.0f;
    uint32_t recordCount_ = 0;
    Particle* records_ = nullptr;
    uint32_t splashClass_ = 0;
    float splashRate_ = 10.0f;
    float splashRadius_ = 20.0f;
    float splashTime_[kMaxViews] = {};
    KtlList<ShadowRegion> regions_;
    uint32_t splashRays_ = 0;
    uint32_t drawnCells_ = 0;
    float lastFar_ = 0.0f;
};
