// LensFlareEffect: the manager of the lens flares (layer 6, "LensFlare").
// Each "LensFlare" record makes a live flare that is also a class (its
// copies are the instances). Every view it draws its visible flares in
// batches of 16: each flare's square is drawn against the depth buffer into
// the back buffer's alpha, its screen rectangle copied into its 16 x 16 block
// of the 64 x 64 occlusion target, the "sample" shader sums each block into
// one texel of the 16 x 16 visibility target, and the glows read their
// texels as they draw. Nothing is read back.
//
//   CreateAllEffects();                                // made; OnLevelLoaded makes the targets and shaders
//   ReadEffectChunk(chunk);                            // "LensFlare" records
//   LensFlareEffect::Get()->Render(passFlags);         // from layer 6 of each view
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/FlareList.h"
#include "Source/effects/LensFlare.h"
#include "Source/effects/OvEffect.h"
#include "platform/d3d9/D3DXMath.h"

class pcRedPrimitive;
class pcRedShader;
class RedCamera;
struct RedTexture;

class LensFlareEffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0xAEC1B09Fu;   // "LensFlare"
    static constexpr int kBatch = 16;
    static constexpr int kOcclusionSide = 64;
    static constexpr int kVisibilitySide = 16;
    static constexpr int kGlowVertices = 69;

    LensFlareEffect();
    ~LensFlareEffect() override;
    static LensFlareEffect* Get();

    void Render(uint32_t flags) override;
    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    OvEffectClass* CreateClass(ChunkCursor& scope) override;

    void Link(LensFlare* flare) { flares_.Link(flare); }
    void Unlink(LensFlare* flare) { flares_.Unlink(flare); }
    LensFlare* GetFirst() const { return flares_.First(); }
    int GetCount() const { return flares_.Count(); }
    // The level-discard hook: the flares went with the level's heaps.
    void Forget();

    // Batches drawn since the level loaded (tests).
    int GetBatchCount() const { return batches_; }
    RedTexture* GetOcclusionTarget() const { return occlusion_; }
    RedTexture* GetVisibilityTarget() const { return visibility_; }
    pcRedShader* GetGlowShader() const { return glow_; }

    // A flare in view space passes: not nearer than the near plane nor past the far one, inside the range,
    // inside the frustum's sides; `d2` its squared distance, 0 without a range.
    static bool IsVisible(const Vector3& p, float size, float rangeSquared, float nearDistance, float farDistance,
                          float width, float height, float* d2);
    // 1, or falling linearly in the squared distance from 90 % of the range to 0 at the range.
    static float RangeFade(float d2, float rangeSquared);

private:
    struct Visible {
        LensFlare* flare;
        Vector3 p;
        float d2;
    };
    void DrawBatch(const RedCamera& camera, const Visible* batch, int count);
    void MakeResources();
    void ReleaseResources();

    FlareList<LensFlare> flares_;
    int batches_ = 0;
    RedTexture* occlusion_ = nullptr;
    RedTexture* visibility_ = nullptr;
    pcRedPrimitive* grid_ = nullptr;
    pcRedShader* clear_ = nullptr;
    pcRedShader* glow_ = nullptr;
    pcRedShader* occluder_ = nullptr;
    pcRedShader* reduce_ = nullptr;
};
