// HUD::ElementBarSegmented: the layout kind "BarSegmented": a bar value
// (HudElementBar.h) shown as a number of identical segments, copies of its
// "Segment" template bitmap, in a row across the group's width or around the
// ellipse of its rectangle from "AngleStart" to "AngleEnd" (degrees, 0 at
// the top middle, clockwise). "NumSegments" is held to 0..360.
//
//   BarSegmented("ammo_pips")
//   {
//       Rect(100, 10, "Left", "Top", "Pixels")
//       NumSegments(10)  Circular(0)
//       EventValue("player1.weapon1.totalClipFraction")
//       Segment("Segment") { Bitmap("white") BitmapRect(8, 10, "Left", "Top", "Pixels") }
//   }
//
// The segments are made once per count; a value only shows, hides and places
// them. Main thread only.
#pragma once

#include "Source/hud/HudElementBar.h"
#include "Source/hud/HudElementBitmap.h"
#include "Source/hud/HudElementGroup.h"

namespace HUD {

class ElementBarSegmented : public ElementGroup, public ElementBar {
public:
    class Factory;
    // One segment: a bitmap whose editor changes reach every segment of its bar.
    class Segment : public ElementBitmap {
    public:
        Segment();
        bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
        ElementBarSegmented* owner = nullptr;
    };

    static constexpr uint8_t kFlagCircular = 0x01;
    static constexpr uint32_t kMaxSegments = 360;

    ElementBarSegmented(const char* name, InitCallback callback, void* context);
    ~ElementBarSegmented() override;

    float SetValue(float x) override;
    void Load(ChunkCursor& reader, InitCallback callback, void* context) override;
    bool LoadChild(ChunkCursor& reader, const PropertyRecord& record, InitCallback callback, void* context) override;
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;

    // A fresh array of n segments (none for 0 or when it cannot be made), then ApplyTemplate.
    void SetNumSegments(uint32_t n);
    // Every segment copies the template (and joins the group when asked); then SetValue(current).
    void ApplyTemplate(bool addToGroup);

    Segment& GetTemplate() { return template_; }
    uint32_t GetSegmentCount() const { return count_; }
    Segment* GetSegment(uint32_t i) const;
    bool IsCircular() const { return (segFlags_ & kFlagCircular) != 0; }

private:
    Segment template_;
    Segment* segments_ = nullptr;
    uint32_t count_ = 0;
    float angleStart_ = 0.0f;   // radians
    float angleEnd_ = 0.0f;
    uint8_t segFlags_ = kFlagCircular;
};

class ElementBarSegmented::Factory : public ElementGroup::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
