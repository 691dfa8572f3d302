// HUD::ElementMultilineText: the layout kind "MultilineText": the scrolling
// message box. Each text its "EventText" delivers is broken into lines with
// the look of its "Format" template text; the lines enter the box one after
// the other (at the bottom row, or below each other from the top with
// "AddToTop"), stay "DisplayTime" seconds and leave at the top while the
// others scroll up ("ScrollSpeed" line heights a second). A fixed ring of
// "NumLines" (1..80) line elements holds them; when a message needs more
// slots than are free the oldest lines go at once.
//
//   MultilineText("messages")
//   {
//       Rect(0.4, 0.2, "Left", "Top", "Viewport")
//       NumLines(4)  DisplayTime(3)  DisableOnEmpty(1)
//       EventText("player1.message")  EventColor("player1.messageColor")
//       Format("Format") { TextFont("gamefont_small") }
//   }
//
// No allocation per message. Main thread only.
#pragma once

#include "Source/hud/HudElementGroup.h"
#include "Source/hud/HudElementText.h"

namespace HUD {

class ElementMultilineText : public ElementGroup {
public:
    class Factory;
    // One line of the ring: a text whose editor changes reach every line of its box.
    class Line : public ElementText {
    public:
        Line();
        bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
        ElementMultilineText* owner = nullptr;
    };

    enum MultiState : int32_t { kIdle = 1, kRemoving = 2, kScrolling = 3, kShowingNew = 4 };
    static constexpr uint8_t kFlagAlwaysScroll = 0x01;
    static constexpr uint8_t kFlagAddToTop = 0x02;
    static constexpr uint8_t kFlagDisableOnEmpty = 0x04;
    static constexpr uint32_t kMaxLines = 80;
    static constexpr int kMaxLineLength = 256;

    ElementMultilineText(const char* name, InitCallback callback, void* context);
    ~ElementMultilineText() override;

    bool LoadChild(ChunkCursor& reader, const PropertyRecord& record, InitCallback callback, void* context) override;
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;
    void Update(float dt) override;

    // Queues the text's lines (at most the ring's length).
    void AddText(const char16_t* text);
    void SetNumLines(uint32_t n);
    void ApplyTemplate(bool addToGroup);

    Line& GetTemplate() { return template_; }
    Line* GetLine(uint32_t slot) const { return slot < capacity_ ? &lines_[slot] : nullptr; }
    uint32_t GetCapacity() const { return capacity_; }
    uint32_t GetFit() const { return fit_; }
    uint32_t GetPending() const { return pending_; }
    uint32_t GetShown() const { return shown_; }
    int32_t GetMultiState() const { return multiState_; }
    // Ring positions: the first pending slot, the oldest shown slot.
    uint32_t FirstPendingSlot() const;
    uint32_t OldestShownSlot() const;

private:
    static void OnTextEvent(const EventData& data, void* context);
    static void OnColourEvent(const EventData& data, void* context);
    void ShowNext(uint32_t slot);
    void CheckExpire(Line& oldest, uint32_t firstPending);
    // No line is shown, or the newest shown one leaves a row below it.
    bool HasRoom() const;
    float LineHeight() const { return static_cast<float>(template_.GetLineHeight()); }
    float BoxHeight() const;
    static float LineY(const Line& line) { return line.RedTextElement::GetMatrix().m[3][1]; }

    Line* lines_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t fit_ = 0;
    uint32_t pending_ = 0;
    uint32_t shown_ = 0;
    uint32_t write_ = 0;
    float displayTime_ = 2.0f;
    Line template_;
    EventListener textListener_;
    EventListener colourListener_;
    int32_t multiState_ = kIdle;
    float scrollSpeed_ = 1.0f;
    uint8_t multiFlags_ = 0;
};

class ElementMultilineText::Factory : public ElementGroup::Factory {
public:
    Factory();
    Item* Create(const char* name, InitCallback callback, void* context) override;
};

}  // namespace HUD
