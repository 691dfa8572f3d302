// HUD::ProceduralBarBitmap: the layout kind "ProceduralBarBitmap": a bitmap
// bar (HudElementBarBitmap.h) drawn as a glow: at every draw its alpha and
// size flicker with the C runtime's rand (alpha "GlowAlphaScale" x r +
// "GlowAlphaBase" times the loaded alpha; size 1.3 + "GlowScaleSize" x
// (0.5 + 0.5 r) times the size given), about the edge its alignments anchor.
//
//   ProceduralBarBitmap("charge_glow")
//   {
//       BitmapRect(100, 8, "Left", "Center", "Pixels")
//       GlowAlphaBase(0.5)  GlowAlphaScale(1.0)  GlowScaleSize(0.05)
//       EventValue("player1.weapon1.charge")
//   }
//
// Main thread only.
#pragma once

#include "Source/hud/HudElementBarBitmap.h"

namespace HUD {

class ProceduralBarBitmap : public ElementBarBitmap {
public:
    class Factory;
    static constexpr float kBaseSizeScale = 1.3f;

    ProceduralBarBitmap(const char* name, InitCallback callback, void* context);
    ~ProceduralBarBitmap() override;

    float SetValue(float x) override;
    // Stores the size and alignments, then Relayout.
    void SetSizeAligned(float w, float h, int hAlign, int vAlign) override;
    void PreRender() override;
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void FinishLoad() override;

    // The rectangle of size (w, h) kept at the edge (or middle) its alignments name.
    void Relayout(float w, float h);

    float GetFraction() const { return fraction_; }
    float GetBaseAlpha() const { return baseAlpha_; }

private:
    int32_t hAlign_ = 0;
    int32_t vAlign_ = 0;
    float width_ = 0.0f;
    float height_ = 0.0f;
    float fraction_ = 0.0f;
    float glowAlphaBase_ = 0.5f;
    float glowAlphaScale_ = 1.0f;
    float baseAlpha_ = 1.0f;
    float noiseFreq_ = 60.0f;
    float noiseRoughness_ = 0.3f;
    float glowScaleSize_ = 0.05f;
};

class ProceduralBarBitmap::Factory : public ElementBarBitmap::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
