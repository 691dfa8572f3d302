// HUD::ElementGroupBase: the base of every HUD container kind. A group is an
// element with a rectangle (its frame, "Rect", in the units of its relative
// size mode) that holds the child items declared in its scope, aligns
// itself by that rectangle ("HAlign", "VAlign": its position names the
// aligned point, its interface origin is the top-left corner) and follows
// position, scale, alpha and rotation events. The kind supplies the
// RedGroupElement that draws it (HudElementGroup.h).
//
//   // in a layout: Group("panel") { Rect(0.5, 0.25, "Center", "Bottom", "Viewport") Position(...) Text("t") { ... } }
//   float w = group->GetScreenX();           // the rect in pixels
//   group->AddChild(element);                // drawn inside the group
//
// Children live as long as the HUD: the group's destructor removes them from
// itself without deleting them. Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/HudElement.h"

class RedGroupElement;

namespace HUD {

class ElementGroupBase : public Element {
public:
    class Factory;

    static const char* const kHAlignNames[3];
    static const char* const kVAlignNames[3];

    ElementGroupBase(RedGroupElement* group, const char* name, InitCallback callback, void* context);
    ~ElementGroupBase() override;

    // A "DATA" record followed by a "SCOP" declares a child (LoadChild);
    // other records are properties; then FinishLoad.
    void Load(ChunkCursor& reader, InitCallback callback, void* context) override;
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    const char* GetEnumName(uint32_t hash, int index) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    // The element's placing, then the stored alignments applied from zero.
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;
    void GetFrameSize(float* width, float* height) override;

    // Creates the child of the record's kind from the scope that follows
    // (skipped with its scope when the kind is unknown or creation fails).
    virtual bool LoadChild(ChunkCursor& reader, const PropertyRecord& record, InitCallback callback, void* context);

    // The rect in pixels.
    void GetScreenSize(float* width, float* height) const;
    float GetScreenX() const;
    float GetScreenY() const;
    // Moves the element from its group into this one; the interface add's result.
    bool AddChild(Element* element);
    void RemoveChild(Element* element);
    void RemoveAllChildren();
    // Adds (or subtracts) the alignment offsets of the current alignments,
    // optionally stores (h, v) and reapplies them as a subtraction.
    void PlaceByAlignment(int h, int v, bool reapply, bool add, bool store);
    // The group's origin x with the wide-screen fit put on (x := k (x - w / 2) + w / 2, as the placement
    // writer expects it) or taken off again (kinds whose parts take the fit themselves); nothing while k is 1.
    void FitOriginToWidescreen(bool on);

    RedGroupElement* GetGroupElement() const { return group_; }
    uint32_t GetChildCount() const { return children_.Count(); }
    Element* GetFirstChild() const { return children_.FirstObject(); }
    static Element* NextChild(const Element* child);
    float GetRectWidth() const { return rect_[0]; }
    float GetRectHeight() const { return rect_[1]; }
    int GetSizeMode() const { return sizeMode_; }
    int GetHAlign() const { return hAlign_; }
    int GetVAlign() const { return vAlign_; }
    EventListener& GetPositionListener() { return position_; }
    EventListener& GetScaleListener() { return scale_; }
    EventListener& GetAlphaListener() { return alphaListener_; }
    EventListener& GetRotationListener() { return rotation_; }

protected:
    // Children removed and unlinked, listeners detached, then the element's
    // own detaching; kinds call it in their destructors.
    void ReleaseGroup();

private:
    static void OnPosition(const EventData& data, void* context);
    static void OnScale(const EventData& data, void* context);
    static void OnAlpha(const EventData& data, void* context);
    static void OnRotation(const EventData& data, void* context);

    RedGroupElement* group_;
    float rect_[2] = {1.0f, 1.0f};
    EventListener position_;
    EventListener scale_;
    EventListener alphaListener_;
    EventListener rotation_;
    uint8_t sizeMode_ = kRelativeViewport;
    uint8_t hAlign_ = 0;
    uint8_t vAlign_ = 0;
    KtlList<Element> children_;
};

}  // namespace HUD
