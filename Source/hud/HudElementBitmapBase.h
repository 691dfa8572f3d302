// HUD::ElementBitmapBase: what every textured HUD kind shares: a texture by
// name, a rectangle given as a size with alignments in a unit ("Pixels",
// "Screen", "Viewport"; the editor also "Frame"), texture coordinates, a
// style and a texture event. The kinds (HudElementBitmap.h, the masked
// bitmap, the bars) are one object with their RedBitmapElement, which draws
// them; this half drives the drawn half and reads its state back to save.
//
//   Bitmap("reticule")
//   {
//       Bitmap("hud_reticule")
//       BitmapRect(32, 32, "Center", "Center", "Pixels")   // w, h [, hAlign [, vAlign [, unit]]]
//       TexCoords(0, 0, 1, 1)
//       EventBitmap("player1.weapon1.icon")                 // a texture hash or record
//   }
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/HudElement.h"
#include "Source/hud/HudElementFactory.h"

class RedBitmapElement;

namespace HUD {

class ElementBitmapBase : public Element {
public:
    class Factory;

    static const char* const kStyleNames[2];
    static const char* const kHAlignNames[3];
    static const char* const kVAlignNames[3];

    ElementBitmapBase(RedBitmapElement* bitmap, const char* name);
    ~ElementBitmapBase() override;

    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    const char* GetEnumName(uint32_t hash, int index) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    // The element's placing, the rectangle from its unit to pixels, the
    // vertical 0.75 / aspect scale.
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;
    void GetFrameSize(float* width, float* height) override;

    // The element's settings, rectangle, coordinates, style, texture, alignments and unit.
    void CopyFrom(const ElementBitmapBase& other);
    void SetSizeAligned(float w, float h, int hAlign, int vAlign);
    // A copy of the name is kept for saving; the texture is its hash.
    void SetBitmapName(const char* name);
    // Colour, blend, axes (each target keeps its origin), rectangle, style,
    // z order and visibility (the decider's answer when given), and with
    // withTexture the coordinates and texture, into count bitmaps.
    class Decider {
    public:
        virtual ~Decider() = default;
        virtual bool IsVisible(const RedBitmapElement& target) = 0;
    };
    void CopyToBitmaps(RedBitmapElement* array, int count, Decider* decider, bool withTexture);

    RedBitmapElement* GetBitmap() const { return bitmap_; }
    const char* GetBitmapName() const { return bitmapName_; }
    int GetUnit() const { return unit_; }
    int GetHAlign() const { return hAlign_; }
    int GetVAlign() const { return vAlign_; }
    EventListener& GetBitmapListener() { return bitmapListener_; }

protected:
    static void OnBitmapEvent(const EventData& data, void* context);

private:
    RedBitmapElement* bitmap_;
    EventListener bitmapListener_;
    char* bitmapName_ = nullptr;
    uint8_t unit_ = kRelativeViewport;
    uint8_t hAlign_ = 0;
    uint8_t vAlign_ = 0;
};

// The element descriptors, then "Bitmap", "BitmapStyle", "BitmapWidthHeight",
// "RelativeWidthHeight", "BitmapHAlign", "BitmapVAlign", "TexCoords", "EventBitmap".
class ElementBitmapBase::Factory : public Element::Factory {
public:
    Factory();
    Item* Create(const char*, InitCallback, void*) override { return nullptr; }
};

}  // namespace HUD
