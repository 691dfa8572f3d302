// HUD::ElementText: the layout kind "Text": a fixed localized text, a text
// an event delivers, or a number an event delivers, formatted as an integer,
// a float, a percentage or a time (HudNumberFormat.h). One object with its
// RedTextElement, which draws it.
//
//   Text("health")
//   {
//       TextFont("gamefont_large")
//       TextAlignment("Left", "Bottom")
//       EventNumber("player1.health")
//       IntegerFormat("%d")                // refused formats are logged and dropped
//       NumberToTime("%m:%02s")            // a time instead of a number
//       Percent(1)                         // floats x 100 and "%"
//   }
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/interface/RedTextElement.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudElementFactory.h"

namespace HUD {

class ElementText : public RedTextElement, public Element {
public:
    class Factory;

    static constexpr uint8_t kFlagPercent = 0x01;
    static constexpr uint8_t kFlagInfiniteDashes = 0x02;
    static constexpr uint32_t kDefaultFont = 0x46F060D5u;
    static const char* const kBreakNames[4];
    static const char* const kClipNames[3];
    static const char* const kHAlignNames[3];
    static const char* const kVAlignNames[4];
    static const char* const kStyleNames[3];

    ElementText(const char* name, InitCallback callback, void* context);
    ~ElementText() override;

    Item* GetOwnerItem() const override { return const_cast<ElementText*>(this); }
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    const char* GetEnumName(uint32_t hash, int index) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void FinishLoad() override { Element::FinishLoad(); }
    void WriteProperties(FileStream& stream, int indent) override;
    // The laid-out text's size.
    void GetFrameSize(float* width, float* height) override;

    // The element's settings and the text settings; this element's text stays.
    void CopyFrom(const ElementText& other);
    // Colour, z order, blend, matrix and the text settings into a plain text element.
    void CopyTextSettingsTo(RedTextElement& target) const;

    uint8_t GetTextFlags() const { return textFlags_; }
    const char* GetIntegerFormat() const { return integerFormat_; }
    const char* GetFloatFormat() const { return floatFormat_; }
    const char* GetTimeFormat() const { return timeFormat_; }
    EventListener& GetTextListener() { return textListener_; }
    EventListener& GetNumberListener() { return numberListener_; }

    static void OnTextEvent(const EventData& data, void* context);
    static void OnNumberEvent(const EventData& data, void* context);

protected:
    // For kinds that call the callback after their own construction.
    struct Deferred {};
    ElementText(Deferred, const char* name);

private:
    // The text settings CopyFrom and CopyTextSettingsTo carry.
    static void CopySettings(const RedTextElement& from, RedTextElement& to);
    // Shows an 8-bit text unless it is the text shown already; then the change notification.
    void ShowNumberText(const char* text);
    // A heap copy of the current text, and setting it back laid out (the editor's re-layout).
    char16_t* SaveText() const;
    void RestoreText(char16_t* saved);
    // The format text kept in *field: a copy when it is a format of the class, else null (logged).
    void KeepFormat(char** field, const char* text, int cls, const char* what);

    EventListener textListener_;
    EventListener numberListener_;
    char* integerFormat_ = nullptr;
    char* floatFormat_ = nullptr;
    char* timeFormat_ = nullptr;
    char* textKey_ = nullptr;
    char* fontName_ = nullptr;
    uint8_t textFlags_ = kFlagInfiniteDashes;
    // The last number event's type and word with the text it made, so a
    // repeated value is not formatted again (type -1: none; every property
    // change forgets it).
    static constexpr int kNumberCache = 32;
    int32_t numberType_ = -1;
    uint32_t numberWord_ = 0;
    char numberText_[kNumberCache] = {};
};

class ElementText::Factory : public Element::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
