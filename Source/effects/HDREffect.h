// HDREffect ("hdr"): the glow over the bright parts of a view (layer 9,
// before the motion blur). A reduced copy of the view keeps its bright parts,
// several ping-pong blur passes spread them and the result is added back
// over the view. The video settings' bloom switch has the last word after
// every settings read; while the bloom is on the scene brightness is 0.5.
//
//   if (HDREffect* hdr = GetHDREffect()) hdr->UpdateDetail();   // the video option changed
//   hdr->SetBloomEnabled(false);   ... draw ...   hdr->SetBloomEnabled(was);
//
// Made with the level's effects (CreateHDREffect, EffectManagers.h) and gone
// with them. Main thread only.
#pragma once

#include <cstdint>

#include "Source/effects/KeptScreenQuad.h"
#include "Source/effects/OvEffect.h"

class pcRedShader;
struct RedTexture;

class HDREffect : public OvEffect {
public:
    static constexpr uint32_t kNameHash = 0xFEB6DBE1u;
    static constexpr uint32_t kSortKey = 10010u;
    static constexpr uint32_t kScaleKey = 0x7E6C7187u;
    static constexpr uint32_t kIntensityKey = 0xAC9EEE97u;
    static constexpr uint32_t kThresholdKey = 0xB12C9B1Fu;
    static constexpr uint32_t kPassesKey = 0xD4EF5803u;
    static constexpr uint32_t kSpreadKey = 0xEAFD07EDu;
    static constexpr uint32_t kMaxPasses = 16;
    enum Pass : uint32_t { kBrightPass = 0, kBlurPass = 2, kCombinePass = 3 };

    struct Parameters {
        float scale = 0.25f;
        uint32_t passes = 5;
        float spread = 1.2f;
        float threshold = 0.5f;
        float intensity = 1.0f;
    };

    HDREffect();
    ~HDREffect() override;

    // Enabled state, then the scene brightness: 0.5 on, 1.0 off (always 1.0
    // on a device without pixel shaders, where the bloom cannot draw).
    void SetBloomEnabled(bool on);
    // Takes the video settings' bloom switch (kept as the detail setting).
    void UpdateDetail();
    uint8_t GetDetail() const { return detail_; }

    void Render(uint32_t flags) override;
    bool DrawsInReflection() const override { return false; }
    void OnLevelLoaded() override;
    void OnLevelUnloaded() override;
    // Scale held to (0, 1] (0, negative or not finite: 0.25), passes to 0..16;
    // values that are not finite are skipped.
    void SetProperty(ChunkCursor& scope) override;

    const Parameters& GetParameters() const { return params_; }
    pcRedShader* GetShader() const { return shader_; }
    RedTexture* GetTarget() const { return target_; }
    // The texture the last combine read (tests).
    RedTexture* GetLastCombineSource() const { return lastCombine_; }

private:
    void ReleaseTarget();

    Parameters params_;
    pcRedShader* shader_ = nullptr;
    RedTexture* target_ = nullptr;
    RedTexture* lastCombine_ = nullptr;
    uint8_t detail_ = 0;
    KeptScreenQuad brightQuad_, blurQuad_, combineQuad_;
};

// Null while the level's effects do not exist.
HDREffect* GetHDREffect();
