// HUD::ElementBar: the value range every HUD bar kind shares as its second
// base: a value clamped to "MinValue".."MaxValue", turned into a fill
// fraction 0..1, and the "EventValue" listener that sets it. The kinds
// (the bitmap bars, the segmented bar) replace SetValue to redraw and call
// the bar's property handlers from their own.
//
//   BarBitmap("health_bar")
//   {
//       MinValue(0)  MaxValue(1)  Value(1)
//       EventValue("player1.healthFraction")      // counts, values and floats
//   }
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudItemFactory.h"

class ChunkCursor;
class FileStream;
struct PropertyRecord;

namespace HUD {

class ElementBar {
public:
    ElementBar();
    virtual ~ElementBar();
    ElementBar(const ElementBar&) = delete;
    ElementBar& operator=(const ElementBar&) = delete;

    // Clamps x (NaN: the minimum) and stores it; yields the fill fraction (0 for an empty range).
    virtual float SetValue(float x);

    // "Value", "MinValue", "MaxValue" (floats) and "EventValue", after a kind's descriptors.
    static void AddProperties(Item::Factory& factory);
    // The bar's own properties; false for any other hash.
    bool SetBarProperty(uint32_t hash, const PropertyValue& value);
    bool GetBarProperty(uint32_t hash, PropertyValue& out) const;
    bool ReadBarProperty(const PropertyRecord& record);
    // A minimum above the maximum raises the maximum; then SetValue(current).
    void FinishBarLoad();
    void WriteBarProperties(FileStream& stream, int indent) const;

    float GetCurrent() const { return current_; }
    float GetMinimum() const { return minimum_; }
    float GetMaximum() const { return maximum_; }
    float GetLoadedValue() const { return value_; }
    EventListener& GetValueListener() { return valueListener_; }

private:
    static void OnValueEvent(const EventData& data, void* context);

    EventListener valueListener_;
    float value_ = 0.0f;
    float current_ = 0.0f;
    float minimum_ = 0.0f;
    float maximum_ = 1.0f;
};

}  // namespace HUD
