// SunFlareEffect: the manager of a level's suns (layer 6, "SunFlare"). Each
// "SunFlare" record makes a sun (SunFlare.h) that joins its active list in
// record order. It owns what all suns share (the 16 x 16 occlusion target, the
// 2 x 2 visibility target, the 256-point sample grid and the "clear",
// "sample" and "flare" instances) from level load to unload, puts the suns
// into the sky pass through a layer-1 renderable and draws their glows and
// flare elements over the scene (SunDrawing.h).
//
//   CreateAllEffects();                            // makes it; OnLevelLoaded makes the shared resources
//   ReadEffectChunk(chunk);                        // "SunFlare" records: suns
//   SunFlareEffect::Get()->DrawSky(passFlags);     // from the sky layer
//   SunFlareEffect::Get()->Render(passFlags);      // from layer 6
//
// The level's first sun with a direction lights the water (its negated
// direction) until the level unloads. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/FlareList.h"
#include "Source/effects/OvEffect.h"
#include "Source/effects/SunFlare.h"
#include "platform/d3d9/D3DXMath.h"

class pcRedPrimitive;
class pcRedShader;
struct RedTexture;

class SunFlareEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0xBDF357B3u;   // "SunFlare"
    static constexpr int kOcclusionSide = 16;
    static constexpr int kVisibilitySide = 2;

    SunFlareEffect();
    ~SunFlareEffect() override;
    static SunFlareEffect* Get();

    void Render(uint32_t flags) override;
    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    OvEffectClass* CreateClass(ChunkCursor& scope) override;
    // The sky drawing of every active sun.
    void DrawSky(uint32_t flags);

    // The active list (SunFlare's Activate and Deactivate).
    void Link(SunFlare* sun) { suns_.Link(sun); }
    void Unlink(SunFlare* sun) { suns_.Unlink(sun); }
    SunFlare* GetFirst() const { return suns_.First(); }
    int GetCount() const { return suns_.Count(); }
    // The level-discard hook: the suns and resources went with the level's heaps.
    void Forget();

    // The glare radius of this level (from the first sun drawn; 0 until one is).
    float GetGlareRadius() const { return glareRadius_; }
    void SetGlareRadius(float r) { glareRadius_ = r; }

    // The shared resources (null when they could not be made).
    RedTexture* GetOcclusionTarget() const { return occlusion_; }
    RedTexture* GetVisibilityTarget() const { return visibility_; }
    pcRedPrimitive* GetSampleGrid() const { return grid_; }
    pcRedShader* GetClearShader() const { return clear_; }
    pcRedShader* GetSampleShader() const { return sample_; }
    pcRedShader* GetGlowShader() const { return glow_; }
    pcRedShader* GetElementShader() const { return element_; }
    pcRedShader* GetDiscShader() const { return disc_; }

private:
    void MakeResources();
    void ReleaseResources();
    // What a level leaves behind, the suns aside: the shared resources, the sky renderable, the glare radius
    // and the water's sun.
    void EndLevel();
    void DestroySuns();

    FlareList<SunFlare> suns_;
    float glareRadius_ = 0.0f;
    bool waterLit_ = false;
    Vector3 waterSun_{1.0f, 0.0f, 0.0f};
    RedTexture* occlusion_ = nullptr;
    RedTexture* visibility_ = nullptr;
    pcRedPrimitive* grid_ = nullptr;
    pcRedShader* clear_ = nullptr;
    pcRedShader* sample_ = nullptr;
    pcRedShader* glow_ = nullptr;
    pcRedShader* element_ = nullptr;
    pcRedShader* disc_ = nullptr;
};
