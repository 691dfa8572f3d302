// HUD::TransformNumberColorBlend ("TransformNumberColorBlend"): a colour
// transform (HudTransformNumberColor.h) whose key colour is blended with a
// colour from "EventBlend" before it fires: mode "Alpha" mixes the two by
// the blend alpha, "Additive" adds the key colour scaled by it (capped at
// 255). The alpha byte stays the key's. The input factors do not apply.
//
//   TransformNumberColorBlend("tst_flash")
//   {
//       BlendMode("Additive")
//       EventBlend("player1.team1.color")
//       EventAlpha("player1.flash")            // 2 or 3: the low byte; 4: times 255
//       NumberColor(0.000000, 0, 0, 0)
//       NumberColor(1.000000, 255, 255, 255)
//       EventInput("player1.healthFraction")
//       EventOutput("player1.flashColor")
//   }
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudItemFactory.h"
#include "Source/hud/HudTransformNumberColor.h"

namespace HUD {

class TransformNumberColorBlend : public TransformNumberColor {
public:
    class Factory;

    static constexpr int kModeAlpha = 1;
    static constexpr int kModeAdditive = 2;
    static const char* const kModeNames[2];

    TransformNumberColorBlend(const char* name, InitCallback callback, void* context);
    ~TransformNumberColorBlend() override;

    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void WriteProperties(FileStream& stream, int indent) override;

    // The key colour blended with the blend colour by the mode and alpha.
    uint32_t Blend(uint32_t keyColour) const;
    int GetMode() const { return mode_; }
    uint8_t GetAlpha() const { return alpha_; }
    uint32_t GetBlendColour() const { return blend_; }

protected:
    void OnInput(const EventData& data) override;

private:
    static void OnBlendEvent(const EventData& data, void* context);
    static void OnAlphaEvent(const EventData& data, void* context);

    uint32_t blend_ = 0;
    uint8_t alpha_ = 127;
    int mode_ = kModeAlpha;
    EventListener blendListener_;
    EventListener alphaListener_;
};

class TransformNumberColorBlend::Factory : public Item::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
