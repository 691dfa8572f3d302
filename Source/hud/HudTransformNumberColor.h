// HUD::TransformNumberColor ("TransformNumberColor"): a number transform
// (HudTransformNumberType.h) whose keys are colours. The input, held to or
// wrapped into the key range, is blended between the two keys around it and
// fires the output event (type 7) with the colour word.
//
//   TransformNumberColor("tst_health_color")
//   {
//       NumberColor(0.000000, 255, 0, 0)        // value, red, green, blue
//       NumberColor(1.000000, 0, 255, 0)
//       EventInput("player1.healthFraction")
//       EventOutput("player1.healthColor")
//   }
//
// Keys are taken in the order read (ascending by value), at most 256; a
// record of fewer than four values or one that is not finite is skipped.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "Source/hud/HudItemFactory.h"
#include "Source/hud/HudTransformNumberType.h"

namespace HUD {

class TransformNumberColor : public TransformNumberType {
public:
    class Factory;

    struct Key {
        float value;
        uint32_t colour;   // 0xAARRGGBB
    };
    static constexpr uint32_t kMaxKeys = 256;

    TransformNumberColor(const char* name, InitCallback callback, void* context);

    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;

    // The colour of the keys at v (already mapped to the range); false without keys.
    bool ColorAt(float v, uint32_t& out) const;
    const std::vector<Key>& GetKeys() const { return keys_; }

protected:
    // A derived kind's construction (the callback is its own to call).
    TransformNumberColor(const char* name);
    void OnInput(const EventData& data) override;
    // The input mapped to the key range and blended; false when nothing fires.
    bool KeyColor(float input, uint32_t& out) const;

private:
    std::vector<Key> keys_;
};

class TransformNumberColor::Factory : public Item::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
