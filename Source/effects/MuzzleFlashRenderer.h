// MuzzleFlashRenderer: draws short muzzle flashes as additive particle
// strips with a glow at the source, each for two frames: at full strength in
// the frame it was entered and at half strength in the next. Missions only:
// the mission load makes it (layer 3, key 250), every unload deletes it.
//
//   CreateMuzzleFlashRenderer();
//   if (MuzzleFlashRenderer* r = GetMuzzleFlashRenderer()) r->AddFlash(flash);
//   DestroyMuzzleFlashRenderer();
//
// The halves swap once per frame (the renderer's frame number), so every view
// of one frame draws the same records. Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/Renderable.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"
#include "platform/d3d9/D3DXMath.h"

class MuzzleFlashRenderer : public Renderable {
public:
    static constexpr int kHalfRecords = 30;
    static constexpr uint32_t kSortKey = 250;
    static constexpr uint32_t kStripTexture = 0x504865B4u;
    static constexpr uint32_t kGlowTexture = 0xCFCCCBCEu;

    struct Flash {
        GameObject* source = nullptr;   // drawn at its position while it lives
        Vector3 direction{0, 0, 1};     // unit
        float glowSize = 0.0f;
        float stripWidth = 0.0f;
        float stripLength = 0.0f;
        uint32_t colour = 0xFFFFFFFFu;  // ARGB
    };

    MuzzleFlashRenderer() : Renderable(3) {}
    // Enters a flash for this frame; false when 30 are in or the flash is unusable.
    bool AddFlash(const Flash& flash);
    void Render(uint32_t passFlags) override;

    int GetCurrentCount() const { return currentCount_; }
    int GetPreviousCount() const { return previousCount_; }

private:
    struct Record {
        KtlHandleRef<GameObject> source;
        Vector3 direction;
        float glowSize;
        float stripWidth;
        float stripLength;
        uint32_t colour;
    };

    void Swap();
    void DrawStrips(Record* half, int count, uint32_t fullAlpha, const Vector3& forward);
    void DrawGlows(Record* half, int count, bool halved);

    Record records_[2 * kHalfRecords];
    int currentHalf_ = 0;
    int currentCount_ = 0;
    int previousCount_ = 0;
    bool currentShown_ = false;   // the current half was drawn in drawnFrame_
    uint32_t drawnFrame_ = 0;
};

// The mission's renderer (null outside missions).
MuzzleFlashRenderer* GetMuzzleFlashRenderer();
