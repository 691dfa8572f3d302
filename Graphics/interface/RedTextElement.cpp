/*
 * Breaks a string into lines within a box and stages a textured quad for each visible glyph. A
 * change of text or style either lays the text out at once or calls Mark, and Render or
 * GetDisplayRect then runs Layout when it is needed. Layout replaces brace names, measures and
 * breaks the text into a ring of line records, then places the glyphs of the lines kept. Line
 * records and glyph pointers live in one scratch shared by all text elements, so they describe the
 * latest layout, whichever element ran it.
 */
#include "Graphics/interface/RedTextElement.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "Graphics/interface/FontTable.h"
#include "Graphics/interface/RedFont.h"
#include "Graphics/interface/RedVariableWidthFont.h"
#include "base/NameHash.h"
#include "base/WideString.h"
#include "platform/win32/PlatformAllocScope.h"

namespace {

// floor(x + 0.5) without a library call (x well inside the int range).
inline int RoundInt(float x) {
    // The cast truncates toward zero, so negative values may need one step down: for -2.7, v is
    // -2.2 and i is -2, giving -3.
    const float v = x + 0.5f;
    const int i = static_cast<int>(v);
    return i - (static_cast<float>(i) > v ? 1 : 0);
}
inline float RoundFloat(float x) { return static_cast<float>(RoundInt(x)); }

// Line-ring entries at most (a box of thousands of one-pixel lines is cut here).
constexpr int kMaxRing = 4096;

struct LineRecord {
    int start;
    int end;
    int width;
};

// One layout's scratch, reused: the glyph and ink of each character, the line ring.
struct LayoutScratch {
    std::vector<const FontGlyph*> glyphs;
    std::vector<uint8_t> ink;
    LineRecord ring[kMaxRing];
    int ringSize = 1;
    int first = 0;
    int shown = 0;
};

// The scratch outlives every level heap: made and grown in platform memory.
LayoutScratch& Scratch() {
    static LayoutScratch* s_scratch = [] {
        PlatformAllocScope scope;
        return new LayoutScratch;
    }();
    return *s_scratch;
}

// Whether a laid-out text would have brace names looked up.
bool HasBraceName(const char16_t* text, int length, uint8_t processBraces) {
    if (processBraces == 0) return false;
    for (int i = 0; i < length; ++i)
        if (text[i] == u'{') return true;
    return false;
}

// Key names are tried first, so a key name hides an icon of the same name.
bool LookUpName(const char* name, uint16_t* code) {
    const uint32_t hash = HashName(name);
    if (hash == 0) return false;
    if (GetKeyNameMap().Find(hash, code)) return true;
    return GetSpecialFontDescriptor().iconMap.Find(hash, code);
}

}  // namespace

RedTextElement::RedTextElement() { Reserve(31); }

RedTextElement::RedTextElement(const char* name) : RedGlyphCacheElement(name) { Reserve(31); }

RedTextElement::~RedTextElement() { delete[] text_; }

// The length excludes the terminator: Reserve(31) gives 32 units. The buffer does not shrink, and
// growing it moves text_, so older pointers into it become invalid.
void RedTextElement::Reserve(int length) {
    if (length + 1 <= capacity_) return;
    const int capacity = length + 1 > 32 ? length + 1 : 32;
    auto* grown = new char16_t[capacity];
    if (text_ != nullptr) std::memcpy(grown, text_, sizeof(char16_t) * (length_ + 1));
    else grown[0] = 0;
    delete[] text_;
    text_ = grown;
    capacity_ = capacity;
}

void RedTextElement::SetVisible(bool on) {
    SetEnabled(on);
    RedInterfaceElement::SetVisible(on);
    if (on && NeedsLayout()) {
        Layout();
        if (!IsEnabled()) ClearLayout();
    }
}

// Disabling gives up the glyphs but keeps the string, from which enabling lays the text out again.
void RedTextElement::SetEnabled(bool on) {
    RedInterfaceElement::SetEnabled(on);
    if (!on) ClearLayout();
    else if (length_ > 0) Layout();
}

void RedTextElement::CreateHotSpot(float m) {
    float l, t, r, b;
    GetDisplayRect(&l, &t, &r, &b);
    CreateHotSpotRect(l - m, t - m, r + m, b + m);
}

void RedTextElement::ReleaseResources() {
    SetFontObject(nullptr);
    ClearLayout();
    delete[] text_;
    text_ = nullptr;
    length_ = capacity_ = 0;
    Mark();
}

void RedTextElement::Render(const Matrix4& world, uint32_t colour) {
    // A fully transparent element skips its pending layout too, which then waits for a visible
    // frame.
    if ((colour >> 24) == 0) return;
    if (NeedsLayout()) Layout();
    RedGlyphCacheElement::Render(world, colour);
}

// Null drops the layout but keeps the stored string. The text may point into text_ itself: it is
// then no longer than the buffer allows, so Reserve does not move it, and memmove copes with the
// overlap.
void RedTextElement::SetText(const char16_t* text, bool now) {
    if (text == nullptr) {
        ClearLayout();
        return;
    }
    const int length = WideStringLength(text);
    // The same text again keeps its layout and built glyphs (a cleared layout,
    // or one a new font dropped, is made again).
    const bool laidOut = NeedsLayout() || HoldsGlyphs();
    // Brace names follow the key map, which may have changed: such a text is laid out again.
    if (!now && laidOut && text != text_ && length == length_ && text_ != nullptr &&
        std::memcmp(text, text_, sizeof(char16_t) * length) == 0 &&
        !HasBraceName(text, length, processBraces_))
        return;
    if (text != text_) {
        Reserve(length);
        std::memmove(text_, text, sizeof(char16_t) * length);
        text_[length] = 0;
    }
    length_ = length;
    if (now) {
        Layout();
        // A disabled element holds no glyphs, so those just built are released again and the
        // measures go back to zero.
        if (!IsEnabled()) ClearLayout();
    } else {
        Mark();
    }
}

void RedTextElement::SetTextAscii(const char* text, bool now) {
    if (text == nullptr) {
        SetText(nullptr, now);
        return;
    }
    char16_t wide[kMaxBraceText + 1];
    AsciiToWide(wide, text, kMaxBraceText + 1);
    SetText(wide, now);
}

void RedTextElement::SetTextFormat(const char16_t* format, ...) {
    char16_t wide[kMaxBraceText + 1];
    va_list args;
    va_start(args, format);
    WideFormatV(wide, kMaxBraceText + 1, format, args);
    va_end(args);
    SetText(wide, true);
}

// Zero means automatic, eight spaces: a space advance of 7 at scale 1 with spacing 1 gives 64.
int RedTextElement::GetTabSpacing() const {
    if (tabSpacing_ != 0 || font_ == nullptr) return tabSpacing_;
    bool ink = false;
    const FontGlyph* space = font_->LookupGlyph(32, &ink);
    return space != nullptr ? 8 * (spacing_ + RoundInt(space->advance * xScale_)) : 0;
}

void RedTextElement::SetIntercharacterSpacing(int spacing) {
    spacing_ = static_cast<int16_t>(spacing);
    Mark();
}

void RedTextElement::SetTextBox(int width, int height) {
    boxWidth_ = static_cast<uint16_t>(width);
    boxHeight_ = static_cast<uint16_t>(height);
    Mark();
}

// textFlags_ packs horizontal justification in bits 0-1, vertical in 2-3, break mode in 4-5 and
// clip mode in 6-7. Horizontal 1 is right and 2 centre; vertical 1 is bottom, 2 centre, and 3
// raises the text by the font's descent.
void RedTextElement::SetJustify(int horizontal, int vertical) {
    textFlags_ = static_cast<uint16_t>((textFlags_ & ~0xFu) | (horizontal & 3) | ((vertical & 3) << 2));
    Mark();
}

// Bit 0 of the mode wraps at the box width and bit 1 folds a run of blanks into one space; 3 does
// both.
void RedTextElement::SetTextBreak(int mode) {
    textFlags_ = static_cast<uint16_t>((textFlags_ & ~0x30u) | ((mode & 3) << 4));
    Mark();
}

// Mode 0 leaves out what crosses the right edge of a box with a width; other modes draw it.
void RedTextElement::SetTextClip(int mode) {
    textFlags_ = static_cast<uint16_t>((textFlags_ & ~0xC0u) | ((mode & 3) << 6));
    Mark();
}

// A scale that is not a finite number keeps the old one; the rest is held to
// +-4,096, so scaled advances stay whole numbers.
void RedTextElement::SetTextScale(float x, float y) {
    auto held = [](float v, float old) { return std::isfinite(v) ? std::clamp(v, -4096.0f, 4096.0f) : old; };
    xScale_ = held(x, xScale_);
    yScale_ = held(y, yScale_);
    Mark();
}

void RedTextElement::SetTabSpacing(int spacing) {
    ClearLayout();
    tabSpacing_ = static_cast<uint16_t>(spacing);
    Mark();
}

void RedTextElement::SetLeading(int leading) {
    leading_ = static_cast<int16_t>(leading);
    Mark();
}

void RedTextElement::SetCursorPos(uint16_t pos) {
    cursorPos_ = pos;
    Mark();
}

void RedTextElement::SetProcessBraces(bool on) {
    processBraces_ = on ? 1 : 0;
    Mark();
}

void RedTextElement::GetJustify(int* horizontal, int* vertical) const {
    *horizontal = HorizontalJustify();
    *vertical = VerticalJustify();
}

void RedTextElement::GetTextBox(int* width, int* height) const {
    *width = boxWidth_;
    *height = boxHeight_;
}

int RedTextElement::GetLineHeight() const {
    return font_ != nullptr ? RoundInt(font_->GetHeight() * yScale_) + leading_ : leading_;
}

// Does not call Mark; GetDisplayRect recognises the zeroed measures of a non-empty text and lays
// it out again.
void RedTextElement::ClearLayout() {
    totalAdvance_ = lineCount_ = maxLineWidth_ = 0;
    ReleaseGlyphs();
}

void RedTextElement::GetDisplayRect(float* left, float* top, float* right, float* bottom) {
    if (NeedsLayout() || (totalAdvance_ == 0 && lineCount_ == 0 && length_ > 0)) Layout();
    // A single line is measured by its total advance, trailing blanks included, and several lines
    // by the widest. A width of 50 in a box of 200 spans 150 to 200 when right-justified and 75 to
    // 125 when centred.
    const float w = lineCount_ < 2 ? totalAdvance_ : maxLineWidth_;
    const float f = font_ != nullptr ? static_cast<float>(RoundInt(font_->GetHeight() * yScale_) * lineCount_) : 0.0f;
    const float bw = boxWidth_, bh = boxHeight_;
    const int h = HorizontalJustify(), v = VerticalJustify();
    const float l = h == 1 ? bw - w : h == 2 ? bw * 0.5f - w * 0.5f : 0.0f;
    const float t = v == 1   ? bh - f
                    : v == 2 ? bh * 0.5f - f * 0.5f
                    : v == 3 ? static_cast<float>(font_ != nullptr ? -RoundInt(font_->GetDescent() * yScale_) : 0)
                             : 0.0f;
    *left = l;
    *top = t;
    *right = l + w;
    *bottom = t + f;
}

// An unknown name becomes a space, and a name left open at the end of the text is dropped. The
// result is true only if some name was found; otherwise Layout keeps the original text, braces
// included. The output needs room for kMaxBraceText characters and the terminator.
bool RedTextElement::SubstituteBraces(const char16_t* text, char16_t* out) {
    int n = 0;
    bool found = false, inName = false;
    char name[kMaxBraceName + 1];
    int nameLength = 0;
    for (const char16_t* p = text; *p != 0 && n < kMaxBraceText + 1; ++p) {
        const char16_t c = *p;
        if (c == u'{') {
            inName = true;   // a second "{" restarts the name
            nameLength = 0;
        } else if (inName && c == u'}') {
            inName = false;
            name[nameLength] = 0;
            uint16_t code = 0;
            if (LookUpName(name, &code)) {
                found = true;
                out[n++] = static_cast<char16_t>(code);
            } else {
                out[n++] = u' ';
            }
        } else if (inName) {
            if (nameLength < kMaxBraceName) name[nameLength++] = static_cast<char>(c & 0xFF);
        } else {
            out[n++] = c;
        }
    }
    if (n > kMaxBraceText) n = kMaxBraceText;
    out[n] = 0;
    return found;
}

// Has to be called before another element lays out, since the scratch is shared. The positions
// index the text after brace substitution, and each end is exclusive.
int RedTextElement::GetLaidOutLines(int capacity, int* starts, int* ends) {
    const LayoutScratch& scratch = Scratch();
    int n = 0;
    for (; n < scratch.shown && n < capacity; ++n) {
        const LineRecord& line = scratch.ring[(scratch.first + n) % scratch.ringSize];
        starts[n] = line.start;
        ends[n] = line.end;
    }
    return n;
}

int RedTextElement::Layout(const char16_t* text) {
    // Reset before the early returns, so that they do not leave the lines of an earlier text
    // behind.
    Scratch().shown = 0;
    totalAdvance_ = lineCount_ = maxLineWidth_ = 0;
    RedFont* font = font_;
    // Without a font the return comes before kNeedsLayout is cleared, so a pending layout stays
    // pending.
    if (font == nullptr) return 0;
    ClearStaging();
    ReleaseGlyphs();
    textFlags_ &= static_cast<uint16_t>(~kNeedsLayout);
    if (text == nullptr) return 0;

    char16_t substituted[kMaxBraceText + 2];
    const char16_t* t = text;
    int len = WideStringLength(text);
    // A text of kMaxBraceText characters or more keeps its braces as written. From here on,
    // positions, the cursor's included, refer to the substituted text.
    if (len < kMaxBraceText && HasBraceName(text, len, processBraces_) && SubstituteBraces(text, substituted)) {
        t = substituted;
        len = WideStringLength(substituted);
    }

    const int lh = RoundInt(font->GetHeight() * yScale_) + leading_;
    bool spaceInk = false;
    const FontGlyph* space = font->LookupGlyph(32, &spaceInk);
    const int spaceWidth = space != nullptr ? RoundInt(space->advance * xScale_) : lh / 2;
    const int tabWidth = tabSpacing_ != 0    ? tabSpacing_
                         : space != nullptr ? 8 * (spacing_ + RoundInt(space->advance * xScale_))
                                            : 0;
    // The ring holds as many lines as fit the box: height 100 with lines of 24 gives 4. A line
    // height that is not positive, or not below the box height, gives 1.
    int ringSize = boxHeight_ != 0 ? (lh > 0 && lh < boxHeight_ ? boxHeight_ / lh : 1) : kLines;
    if (ringSize > kMaxRing) ringSize = kMaxRing;
    const int breakMode = GetTextBreak();
    const bool collapse = (breakMode & 2) != 0, wrap = (breakMode & 1) != 0 && boxWidth_ != 0;
    const int vertical = VerticalJustify();

    const bool unscaledX = xScale_ == 1.0f;
    LayoutScratch& scratch = Scratch();
    // The arrays only grow. Their data pointers are taken after this, because resize may move
    // them.
    if (static_cast<int>(scratch.glyphs.size()) < len) {
        PlatformAllocScope scope;
        scratch.glyphs.resize(len);
        scratch.ink.resize(len);
    }
    LineRecord* ring = scratch.ring;
    // Members and scratch arrays read into locals: the stores below may alias them for the compiler.
    const int spacing = spacing_, boxWidth = boxWidth_;
    const float xScale = xScale_, yScale = yScale_;
    const FontGlyph** glyphs = scratch.glyphs.data();
    uint8_t* inks = scratch.ink.data();
    // Every code's glyph in one call, so the breaking below calls nothing per character.
    font->LookupGlyphs(t, len, glyphs, inks);

    // Line breaking.
    uint32_t total = 0;
    // breakPos and breakWidth record where the latest run of blanks began and the line's width
    // there; wordPos and wordWidth do the same for the word after it.
    int lines = 0, at = 0, width = 0, start = 0, breakPos = 0, breakWidth = 0, wordPos = -1, wordWidth = 0;
    bool closed = false, hasStart = false, haveBreak = false, prevBlank = true;
    uint16_t maxWidth = 0;
    auto endLine = [&](int end, int w) {
        ring[at] = {hasStart ? start : end, end, w};
        const uint16_t clamped = w > 0xFFFF ? 0xFFFF : w < 0 ? 0 : static_cast<uint16_t>(w);
        if (clamped > maxWidth) maxWidth = clamped;
        ++lines;
        at = (at + 1) % ringSize;
        // Once the ring is full, further lines would not be shown and breaking stops.
        // Bottom-justified text goes on and overwrites the oldest lines, because it shows the last
        // ones.
        if (lines >= ringSize && vertical != 1) closed = true;
    };
    for (int i = 0; i < len; ++i) {
        const char16_t c = t[i];
        const FontGlyph* g = nullptr;
        bool blank;
        int w = 0, advance = 0;
        if (c == u'\n') {
            blank = true;
        } else if (c == u'\t') {
            blank = true;
            if (tabWidth > 0) {
                // Advances to the next stop: at width 100 with stops every 64, the tab is 28 wide.
                w = advance = tabWidth - width % tabWidth;
            } else {
                w = spaceWidth;   // no tab stops: a tab advances as a space
                advance = spaceWidth + spacing;
            }
        } else {
            g = glyphs[i];
            // A character without a glyph has no width and counts as part of a word, not as a
            // blank.
            if (g != nullptr) {
                w = unscaledX ? g->advance : RoundInt(g->advance * xScale);
                advance = w + spacing;
            }
            blank = g != nullptr && inks[i] == 0;
        }
        if (collapse && blank) {
            // prevBlank starts out true, so blanks at the very beginning are dropped as well.
            if (prevBlank) continue;   // dropped entirely
            w = spaceWidth;
            advance = spaceWidth + spacing;
        }
        // Counted even after the lines are closed, so totalAdvance_ covers the whole text.
        total += static_cast<uint32_t>(advance > 0 ? advance : 0);
        if (!closed) {
            if (blank && !prevBlank) {
                haveBreak = true;
                breakPos = i;
                breakWidth = width;
            } else if (!blank && prevBlank) {
                if (!hasStart) {
                    hasStart = true;
                    start = i;
                    width = 0;
                } else {
                    wordPos = i;
                    wordWidth = width;
                }
            }
            if (c == u'\n') {
                endLine(i, width);
                hasStart = true;
                start = i + 1;
                width = 0;
                haveBreak = false;
                wordPos = -1;
            } else if (wrap && width + w > boxWidth) {
                if (haveBreak) {
                    endLine(breakPos, breakWidth);
                    // The word begun after the break moves down whole. With characters 10 wide and
                    // a box of 100, "hello world" overflows at "d": the first line ends at 5 with
                    // width 50, the next starts at 6, and its width is 100 - 60 = 40 before "d" is
                    // added.
                    if (wordPos > breakPos) {
                        hasStart = true;
                        start = wordPos;
                        width -= wordWidth;
                    } else {
                        // The blank itself overflowed, so the new line starts with the next word
                        // and the blanks between belong to neither line.
                        hasStart = false;
                        width = 0;
                    }
                } else {
                    // With no blank to break at, the word is split before this character.
                    endLine(i, width);
                    hasStart = true;
                    start = i;
                    width = 0;
                }
                haveBreak = false;
                wordPos = -1;
            }
        }
        prevBlank = blank;
        if (c != u'\n') width += advance;
    }
    // A text ending in a newline gets an empty last line here, while an empty text gets no line at
    // all.
    if (!closed && hasStart) endLine(len, width);

    totalAdvance_ = total > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(total);
    maxLineWidth_ = maxWidth;
    const int shown = lines < ringSize ? lines : ringSize;
    // After six lines in a ring of four, at is 2, and the lines kept are read from slots 2, 3, 0
    // and 1.
    const int first = lines > ringSize ? at : 0;
    lineCount_ = static_cast<uint16_t>(shown);
    scratch.ringSize = ringSize;
    scratch.first = first;
    scratch.shown = shown;

    // Placement and staging.
    int top = 0;
    // Three lines of 24 in a box of 100 start at 28 when bottom-justified and at 14 when centred.
    if (vertical == 1) top = boxHeight_ - shown * lh;
    else if (vertical == 2) top = (boxHeight_ - shown * lh) / 2;
    else if (vertical == 3) top = -RoundInt(font->GetDescent() * yScale_);
    const int horizontal = HorizontalJustify();
    const int ownPages = font->GetOwnPageCount();
    const int pages = GetPageArrayCount();
    // Unscaled at a whole-pixel pen, every corner is a whole number already.
    auto stage = [&](const FontGlyph& g, uint16_t code, float px, float py, float sx, float sy, bool whole)
                     __attribute__((always_inline)) {
        // For codes above 32766 the page counts from kFallbackPageBase and is moved to follow the
        // font's own pages: with two own pages, kFallbackPageBase + 1 becomes 3. A glyph whose
        // page is outside the array is skipped.
        const int page = g.page + (code > 32766 ? ownPages - static_cast<int>(kFallbackPageBase) : 0);
        if (page < 0 || page >= pages) return;
        StagedGlyph s;
        if (whole) {
            s.left = g.left + px;
            s.top = g.top + py;
            s.right = g.right + px;
            s.bottom = g.bottom + py;
        } else {
            s.left = RoundFloat(g.left * sx + px);
            s.top = RoundFloat(g.top * sy + py);
            s.right = RoundFloat(g.right * sx + px);
            s.bottom = RoundFloat(g.bottom * sy + py);
        }
        s.uLeft = g.uLeft;
        s.vTop = g.vTop;
        s.uRight = g.uRight;
        s.vBottom = g.vBottom;
        s.page = static_cast<uint8_t>(page);
        StageGlyph(s);
    };
    const bool cursorShown = cursorPos_ != kNoCursor && cursorPos_ <= len;
    bool cursorDrawn = false;
    const FontGlyph* bar = cursorShown ? font->GetGlyph(u'|') : nullptr;
    auto stageCursor = [&](float x, float y) {
        // Half the bar's advance is taken off, so that the bar is centred on the gap between two
        // characters.
        if (bar != nullptr && !cursorDrawn) stage(*bar, u'|', x - bar->advance * 0.5f - 0.5f, y, xScale_, yScale_, false);
        cursorDrawn = true;
    };
    const int cursor = cursorShown ? cursorPos_ : -1;
    const bool clipAtBox = GetTextClip() == 0 && boxWidth != 0;
    // min(1, 1.2 lh / height): a glyph no taller than the reach needs no divide.
    const float reach = 1.2f * static_cast<float>(lh);
    for (int k = 0; k < shown; ++k) {
        const LineRecord& line = ring[(first + k) % ringSize];
        const int lineX = horizontal == 1 ? boxWidth - line.width : horizontal == 2 ? (boxWidth - line.width) / 2 : 0;
        const float y = static_cast<float>(top + k * lh);
        int pen = lineX;
        for (int j = line.start; j < line.end; ++j) {
            if (j == cursor) stageCursor(static_cast<float>(pen), y);
            const char16_t c = t[j];
            if (c == u'\t') {
                // Stops count from the line's own left edge, as in the breaking pass: 100 pixels
                // in, with stops every 64, the pen goes to 128.
                pen = tabWidth > 0 ? lineX + ((pen - lineX) / tabWidth + 1) * tabWidth : pen + spaceWidth + spacing;
                continue;
            }
            const FontGlyph* g = glyphs[j];
            if (g == nullptr) continue;
            const int height = g->bottom - g->top;
            float s = 1.0f;
            // Shrinks a glyph that is too tall for its line: with a line height of 20 the reach is
            // 24, and a glyph 30 high is drawn at 0.8.
            if (height > 0 && reach < static_cast<float>(height)) s = reach / static_cast<float>(height);
            // A line height of zero or less would give a zero or negative scale; such a glyph gets
            // no size.
            if (!(s > 0.0f)) s = 0.0f;
            const float sx = s * xScale, sy = s * yScale;
            const bool whole = sx == 1.0f && sy == 1.0f;
            const int gw = whole ? g->advance : RoundInt(g->advance * sx);
            if (inks[j] != 0) {
                // The first glyph that would cross the right edge ends the line; it is left out
                // whole, not cut.
                if (clipAtBox && pen + gw > boxWidth) break;
                stage(*g, c, static_cast<float>(pen), y, sx, sy, whole);
            }
            pen += gw + spacing;
        }
    }
    // Line ends are exclusive, so the loop above does not reach a cursor standing after the last
    // character.
    if (cursorShown && cursorPos_ == len && shown > 0) {
        const LineRecord& last = ring[(first + shown - 1) % ringSize];
        stageCursor(static_cast<float>(last.width), static_cast<float>(top + (shown - 1) * lh));
    }
    BuildGlyphs();
    return shown > 0 ? ring[shown - 1].end : 0;
}
