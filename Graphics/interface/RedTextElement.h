// RedTextElement: a wide text drawn in a font. It puts the characters of
// button and key names written in braces in their place ("{chat}"), breaks
// the text into lines inside an optional box, justifies them, scales the
// glyphs and stages every visible glyph as a quad of its glyph cache.
//
//   RedTextElement label;
//   label.SetFont("gamefont_small");
//   label.SetTextBox(200, 0);                   // wrap at 200 pixels, any number of lines
//   label.SetJustify(2, 0);                     // centred, top
//   label.SetText(u"Press {chat} to talk", false);   // laid out before the next draw
//   float l, t, r, b; label.GetDisplayRect(&l, &t, &r, &b);
//
// Break modes (SetTextBreak): 0 none, 1 at word boundaries, 2 blanks
// collapsed in the measuring, 3 both. Clip mode 0 ends a line at the first
// glyph that would cross the box. A property change marks the element; it is
// laid out before drawing, when shown or enabled, by GetDisplayRect, or at
// once by SetText(text, true). A hidden or disabled element holds no glyphs.
// Main thread only.
#pragma once

#include "Graphics/interface/RedGlyphCacheElement.h"

class RedTextElement : public RedGlyphCacheElement {
public:
    // Texts of this length or more are laid out without brace names.
    static constexpr int kMaxBraceText = 1023;
    static constexpr int kMaxBraceName = 255;
    static constexpr int kLines = 80;
    static constexpr uint16_t kNoCursor = 0xFFFF;

    RedTextElement();
    explicit RedTextElement(const char* name);
    ~RedTextElement() override;

    void SetVisible(bool on) override;
    void SetEnabled(bool on) override;
    bool IsText() const override { return true; }
    // The hot spot covers the display rect grown by m.
    void CreateHotSpot(float m) override;
    // No font, no layout, no text.
    void ReleaseResources() override;
    void Render(const Matrix4& world, uint32_t colour) override;

    // A null text clears the layout and keeps the old text.
    void SetText(const char16_t* text, bool now);
    // At most 1,023 characters, widened.
    void SetTextAscii(const char* text, bool now);
    // At most 1,023 wide characters (WideFormat's conversions), laid out at once. The format
    // is a literal of the caller's; a localized one goes through FormatLocalizedText.
    void SetTextFormat(const char16_t* format, ...);
    const char16_t* GetText() const { return text_; }
    int GetTextLength() const { return length_; }

    void SetIntercharacterSpacing(int spacing);
    void SetTextBox(int width, int height);
    void SetJustify(int horizontal, int vertical);
    void SetTextBreak(int mode);
    void SetTextClip(int mode);
    // Not finite: the old scale stays; held to +-4,096.
    void SetTextScale(float x, float y);
    void SetTabSpacing(int spacing);
    // The set spacing, else eight times the character spacing plus the scaled space advance.
    int GetTabSpacing() const;
    void SetLeading(int leading);
    void SetCursorPos(uint16_t pos);
    void SetProcessBraces(bool on);

    void GetJustify(int* horizontal, int* vertical) const;
    int GetIntercharacterSpacing() const { return spacing_; }
    int GetLeading() const { return leading_; }
    void GetTextBox(int* width, int* height) const;
    int GetTextBreak() const { return (textFlags_ >> 4) & 3; }
    int GetTextClip() const { return (textFlags_ >> 6) & 3; }
    float GetTextScaleX() const { return xScale_; }
    float GetTextScaleY() const { return yScale_; }
    // round(font height x yScale) + leading.
    int GetLineHeight() const;
    // Left, top, right, bottom of the laid-out text (laid out first when needed).
    void GetDisplayRect(float* left, float* top, float* right, float* bottom);

    // Totals 0 and every glyph back to the pool.
    void ClearLayout();
    // The layout of `text` (Layout() lays out the element's own text): yields
    // the characters from the start of the laid-out text to the end of the
    // line in ring position lineCount - 1.
    int Layout(const char16_t* text);
    int Layout() { return Layout(text_); }
    // The lines of the last layout of any element, in order: [start, end)
    // offsets into the text laid out (its brace names replaced); at most capacity.
    static int GetLaidOutLines(int capacity, int* starts, int* ends);
    bool NeedsLayout() const { return (textFlags_ & kNeedsLayout) != 0; }

    uint16_t GetTotalAdvance() const { return totalAdvance_; }
    uint16_t GetLineCount() const { return lineCount_; }
    uint16_t GetMaxLineWidth() const { return maxLineWidth_; }

    // Brace names of `text` replaced (key-name map, then the SpecialFont's
    // icons; an unknown name a space) into `out` (1,024 characters); false,
    // `out` untouched, when no name was known.
    static bool SubstituteBraces(const char16_t* text, char16_t* out);

protected:
    static constexpr uint16_t kNeedsLayout = 0x100;
    void Mark() { textFlags_ |= kNeedsLayout; }
    int HorizontalJustify() const { return textFlags_ & 3; }
    int VerticalJustify() const { return (textFlags_ >> 2) & 3; }

private:
    void Reserve(int length);

    uint8_t processBraces_ = 1;
    uint16_t boxWidth_ = 0;
    uint16_t boxHeight_ = 0;
    float xScale_ = 1.0f;
    float yScale_ = 1.0f;
    uint16_t totalAdvance_ = 0;
    uint16_t lineCount_ = 0;
    uint16_t maxLineWidth_ = 0;
    int16_t leading_ = 0;
    int16_t spacing_ = 1;
    uint16_t tabSpacing_ = 0;
    uint16_t cursorPos_ = kNoCursor;
    uint16_t textFlags_ = 1u << 4;
    char16_t* text_ = nullptr;
    int length_ = 0;
    int capacity_ = 0;
};
