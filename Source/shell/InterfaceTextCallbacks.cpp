// The script callbacks of text and flashy text elements (ScriptCB_IFText_...,
// ScriptCB_IFFlashyText_...) and ScriptCB_GetFontHeight.
#include <lua5.1/lua.hpp>

#include <vector>

#include "Graphics/interface/RedFont.h"
#include "Graphics/interface/RedTextElement.h"
#include "Source/hud/FlashyTextElement.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/ScriptArgs.h"
#include "Source/shell/InterfaceBuildCursor.h"
#include "Source/shell/InterfaceCallbacksLocal.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "base/WideString.h"

namespace {

// Reported when argument 1 is no string or names no font, so the script gets one number back in
// either case.
constexpr int kUnknownFontHeight = 16;
constexpr int kCaseCopyCapacity = 1025;   // 1,024 characters
constexpr int kKeyBufferCapacity = 512;
// One is added to this for the terminator in the call that fills s_keyText, so the limit passed is
// 256, half of the buffer's 512 units.
constexpr int kKeyCharacters = 255;

// Justification of the text element: horizontal 0 left, 1 right, 2 centred;
// vertical 0 top, 1 bottom, 2 centred, 3 on the baseline.
constexpr int kLeft = 0, kRight = 1, kHorizontalCentre = 2;
constexpr uint32_t kWordHCenter = 0x931BE59Au;   // "HCenter"
constexpr uint32_t kWordVCenter = 0x36928608u;   // "VCenter"
constexpr uint32_t kBreakWord2 = 0x6317BA9Au;
constexpr uint32_t kBreakWord3 = 0x30DF2CC4u;
constexpr uint32_t kStyleShadow2 = 0x5B02D9EFu;
constexpr uint32_t kStyleShadow3 = 0x6A3827BCu;  // "Glow"

// The one buffer every element showing an unlocalized key shares while SetText copies it.
char16_t s_keyText[kKeyBufferCapacity];

// Lua's own test also accepts strings that convert to a number, so "12" passes here just as 12
// does.
bool IsNumber(lua_State* L, int n) { return lua_isnumber(L, n) != 0; }

// The target when it is a text element (flashy ones included).
RedTextElement* TextArg(lua_State* L, int valueCount, int* first, bool strict) {
    RedInterfaceElement* e;
    // The order of the tests matters: e has no value until the lookup succeeds, so the type may be
    // asked for only after it. On success first is the stack index of the first value behind the
    // target.
    if (!GetScriptElementArg(L, valueCount, &e, first, strict) || !(e->IsText() || e->IsFlashyText())) return nullptr;
    return static_cast<RedTextElement*>(e);
}

// Narrower than TextArg: a plain text element gives null here, because the cast below would not
// hold for it.
FlashyTextElement* FlashyArg(lua_State* L, int valueCount, int* first, bool strict) {
    RedInterfaceElement* e;
    if (!GetScriptElementArg(L, valueCount, &e, first, strict) || !e->IsFlashyText()) return nullptr;
    return static_cast<FlashyTextElement*>(e);
}

// Only the sign of caseValue counts: above zero gives upper case, below zero lower case, and zero
// leaves the text alone. The text is changed in place, so callers must pass a buffer they may
// write to.
void ApplyCase(char16_t* text, float caseValue) {
    if (caseValue > 0.0f)
        WideToUpper(text);
    else if (caseValue < 0.0f)
        WideToLower(text);
}

}  // namespace

int ScriptGetFontHeight(lua_State* L) {
    // lua_isstring is true for numbers too, so a number is looked up by its text form. Null stands
    // for both a missing argument and an unknown name.
    const RedFont* font = lua_isstring(L, 1) ? RedFont::Find(lua_tostring(L, 1)) : nullptr;
    LuaPushFloat(L, static_cast<float>(font != nullptr ? font->GetHeight() : kUnknownFontHeight));
    return 1;
}

// The string is first treated as a localization key. If a text is found for it, that text is
// shown; otherwise the key's own characters are. An optional number after it selects the case, and
// without one the text stays as it is.
int ScriptIFTextSetString(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 1, &first, false);
    if (t == nullptr || !lua_isstring(L, first)) return 0;
    const char* key = lua_tostring(L, first);
    const float caseValue = IsNumber(L, first + 1) ? LuaToFloat(L, first + 1) : 0.0f;
    const char16_t* shown = Localize(HashName(key), true);
    char16_t copy[kCaseCopyCapacity];
    if (shown != nullptr) {
        // The localized text is const, so it is copied to the stack before its case is changed.
        // With a case value of 0 there is nothing to change, and the pointer goes to SetText
        // directly.
        if (caseValue != 0.0f) {
            WideStringCopy(copy, shown, kCaseCopyCapacity);
            ApplyCase(copy, caseValue);
            shown = copy;
        }
    } else {
        AsciiToWide(s_keyText, key, kKeyCharacters + 1);
        ApplyCase(s_keyText, caseValue);
        shown = s_keyText;
    }
    // shown may point into copy or into s_keyText, so this must run before copy leaves scope and
    // before another call refills the shared buffer.
    t->SetText(shown, true);
    LuaCollectGarbage(false);
    return 0;
}

// Takes finished wide text and skips localization. The type test is stricter than lua_isstring: a
// number is refused, since its text form would be bytes of plain characters and not 16-bit units.
int ScriptIFTextSetUString(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 1, &first, true);
    if (t == nullptr || lua_type(L, first) != LUA_TSTRING) return 0;
    size_t bytes = 0;
    lua_tolstring(L, first, &bytes);
    // Two bytes make one unit, and one more is added for the terminator: 10 bytes give 5 + 1 = 6
    // units. An empty string still gets one unit, so data() points at a zero.
    std::vector<char16_t> text(bytes / 2 + 1);
    ReadLuaWideString(L, first, text.data(), static_cast<int>(text.size()));
    t->SetText(text.data(), true);
    // Assigning an empty vector gives up the storage before the collection below; clear() would
    // keep the capacity until the function returns.
    text = std::vector<char16_t>();
    LuaCollectGarbage(false);
    return 0;
}

int ScriptIFTextSetTextPosition(lua_State* L) {
    int first;
    TextArg(L, 1, &first, false);
    return 0;
}

int ScriptIFTextSetFont(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 1, &first, true);
    if (t != nullptr && lua_isstring(L, first)) t->SetFont(lua_tostring(L, first));
    return 0;
}

// Takes any number of words in any order and applies them in one call at the end. A later word for
// the same axis replaces an earlier one: "Left", "Top", "Right" ends as horizontal 1 and vertical
// 0.
int ScriptIFTextSetJustify(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 1, &first, false);
    if (t == nullptr) return 0;
    int horizontal = 0, vertical = 0;
    // Starting from the current values keeps the axis that no word mentions; "Top" alone leaves
    // the horizontal setting as it was.
    t->GetJustify(&horizontal, &vertical);
    for (int i = first, top = lua_gettop(L); i <= top; ++i) {
        if (lua_type(L, i) != LUA_TSTRING) continue;
        // The labels are hashes worked out at compile time, so a new word whose hash equals an
        // existing one fails to compile as a duplicate case.
        switch (HashName(lua_tostring(L, i))) {
        case HashName("Left"): horizontal = kLeft; break;
        case kWordHCenter: horizontal = kHorizontalCentre; break;
        case HashName("Right"): horizontal = kRight; break;
        case HashName("Top"): vertical = 0; break;
        case HashName("Bottom"): vertical = 1; break;
        case kWordVCenter: vertical = 2; break;
        case HashName("Baseline"): vertical = 3; break;
        default: break;
        }
    }
    t->SetJustify(horizontal, vertical);
    return 0;
}

// The word picks a mode from 0 to 3. A word that matches no label, or a value that is not a
// string, leaves the current mode in place.
int ScriptIFTextSetTextBreak(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 1, &first, true);
    if (t == nullptr || lua_type(L, first) != LUA_TSTRING) return 0;
    switch (HashName(lua_tostring(L, first))) {
    case HashName("None"): t->SetTextBreak(0); break;
    case HashName("Word"): t->SetTextBreak(1); break;
    case kBreakWord2: t->SetTextBreak(2); break;
    case kBreakWord3: t->SetTextBreak(3); break;
    default: break;
    }
    return 0;
}

int ScriptIFTextSetTextScale(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 2, &first, true);
    // Both factors must be numbers; with just one given, neither is changed.
    if (t != nullptr && IsNumber(L, first) && IsNumber(L, first + 1))
        t->SetTextScale(LuaToFloat(L, first), LuaToFloat(L, first + 1));
    return 0;
}

int ScriptIFTextGetTextScaleX(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 0, &first, true);
    // No result is pushed for a target that is not a text element, so an assignment in the script
    // receives nil and not 0.
    if (t == nullptr) return 0;
    LuaPushFloat(L, t->GetTextScaleX());
    return 1;
}

int ScriptIFTextGetTextScaleY(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 0, &first, true);
    if (t == nullptr) return 0;
    LuaPushFloat(L, t->GetTextScaleY());
    return 1;
}

int ScriptIFTextGetTextExtent(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 0, &first, true);
    if (t == nullptr) return 0;
    // The advance passes through a signed 16-bit integer, so the script gets a whole number from
    // -32768 to 32767.
    LuaPushFloat(L, static_cast<float>(static_cast<int16_t>(t->GetTotalAdvance())));
    return 1;
}

int ScriptIFTextGetDisplayRect(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 0, &first, true);
    if (t == nullptr) return 0;
    float left, top, right, bottom;
    t->GetDisplayRect(&left, &top, &right, &bottom);
    LuaPushFloat(L, left);
    LuaPushFloat(L, top);
    // The element reports edges, while the script gets a position and a size: left 10 and right
    // 110 are returned as 10 and a width of 100.
    LuaPushFloat(L, right - left);
    LuaPushFloat(L, bottom - top);
    return 4;
}

int ScriptIFTextSetIntercharacterSpacing(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 1, &first, true);
    if (t != nullptr && IsNumber(L, first)) t->SetIntercharacterSpacing(LuaToInt(L, first));
    return 0;
}

int ScriptIFTextGetIntercharacterSpacing(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 0, &first, true);
    if (t == nullptr) return 0;
    LuaPushFloat(L, static_cast<float>(t->GetIntercharacterSpacing()));
    return 1;
}

int ScriptIFTextSetTextBox(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 2, &first, true);
    // Width and height are set together or not at all.
    if (t == nullptr || !IsNumber(L, first) || !IsNumber(L, first + 1)) return 0;
    t->SetTextBox(static_cast<int>(ScriptWordOf(LuaToFloat(L, first))),
                  static_cast<int>(ScriptWordOf(LuaToFloat(L, first + 1))));
    return 0;
}

int ScriptIFTextGetTextBox(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 0, &first, true);
    if (t == nullptr) return 0;
    int w = 0, h = 0;
    t->GetTextBox(&w, &h);
    LuaPushFloat(L, static_cast<float>(w));
    LuaPushFloat(L, static_cast<float>(h));
    return 2;
}

int ScriptIFTextSetTextStyle(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 1, &first, true);
    if (t == nullptr || lua_type(L, first) != LUA_TSTRING) return 0;
    switch (HashName(lua_tostring(L, first))) {
    case HashName("Normal"): t->SetStyle(0); break;
    // Three words share style 1, so a script may use any of them with the same result.
    case HashName("Shadow"):
    case kStyleShadow2:
    case kStyleShadow3: t->SetStyle(1); break;
    case HashName("Selected"): t->SetStyle(2); break;
    default: break;
    }
    return 0;
}

int ScriptIFTextSetLeading(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 1, &first, true);
    if (t != nullptr && IsNumber(L, first)) t->SetLeading(LuaToInt(L, first));
    return 0;
}

int ScriptIFTextGetLeading(lua_State* L) {
    int first;
    RedTextElement* t = TextArg(L, 0, &first, true);
    if (t == nullptr) return 0;
    LuaPushFloat(L, static_cast<float>(t->GetLeading()));
    return 1;
}

// Three values are expected: a time, the vertical flip and the background width. The horizontal
// flip and the extra width may follow. Flags and widths are read from the element first, so what
// the script omits is written back unchanged, apart from the vertical flip.
int ScriptIFFlashyTextSetup(lua_State* L) {
    int first;
    FlashyTextElement* f = FlashyArg(L, 3, &first, false);
    if (f == nullptr) return 0;
    const int top = lua_gettop(L);
    if (IsNumber(L, first)) f->SetPhase0Time(LuaToFloat(L, first));
    uint8_t flags = f->GetFlashyFlags();
    // An absent or nil value counts as false in lua_toboolean, so this bit is set or cleared on
    // every call, unlike the horizontal one.
    flags = lua_toboolean(L, first + 1) ? (flags | FlashyTextElement::kFlipVertical) : (flags & ~FlashyTextElement::kFlipVertical);
    uint16_t width = f->GetBackgroundWidth();
    if (IsNumber(L, first + 2)) width = static_cast<uint16_t>(LuaToInt(L, first + 2));
    uint8_t extra = f->GetExtraWidth();
    // The test is on the stack top, not on the value: leaving the argument out keeps the bit,
    // while passing nil explicitly clears it.
    if (top >= first + 3)
        flags = lua_toboolean(L, first + 3) ? (flags | FlashyTextElement::kFlipHorizontal)
                                            : (flags & ~FlashyTextElement::kFlipHorizontal);
    // The extra width is held in one byte, so just the low 8 bits are kept: 300 becomes 44.
    if (top >= first + 4 && IsNumber(L, first + 4)) extra = static_cast<uint8_t>(LuaToInt(L, first + 4));
    f->SetFlashyFlags(flags);
    f->SetBackgroundWidth(width, extra);
    return 0;
}

// Accepts both kinds of text element. For a flashy one the flash colour is set with full alpha;
// for a plain one the element's colour is replaced and its alpha kept. Other element types are
// left alone.
int ScriptIFFlashyTextSetTextColor(lua_State* L) {
    RedInterfaceElement* e;
    int first;
    if (!GetScriptElementArg(L, 3, &e, &first, true)) return 0;
    uint32_t rgb = 0;
    for (int i = 0; i < 3; ++i)
        rgb = (rgb << 8) | (IsNumber(L, first + i) ? ScriptByteOf(LuaToFloat(L, first + i)) : 255u);
    if (e->IsFlashyText())
        static_cast<FlashyTextElement*>(e)->SetFlashColour(0xFF000000u | rgb);
    else if (e->IsText())
        e->SetColor((e->GetColor() & 0xFF000000u) | rgb);
    return 0;
}

int ScriptIFFlashyTextSetBackground(lua_State* L) {
    int first;
    FlashyTextElement* f = FlashyArg(L, 3, &first, true);
    if (f == nullptr) return 0;
    uint32_t names[3];
    // A value that is not a string becomes 0 and is passed on as such; it does not keep the
    // earlier name.
    for (int i = 0; i < 3; ++i) names[i] = lua_type(L, first + i) == LUA_TSTRING ? HashName(lua_tostring(L, first + i)) : 0;
    f->SetBackground(names[0], names[1], names[2]);
    return 0;
}

int ScriptIFFlashyTextSetBackgroundSize(lua_State* L) {
    int first;
    FlashyTextElement* f = FlashyArg(L, 4, &first, true);
    if (f == nullptr) return 0;
    int v[4];
    // A missing or non-numeric value is sent as 0, so a script that wants to change one size must
    // repeat the other three.
    for (int i = 0; i < 4; ++i) v[i] = IsNumber(L, first + i) ? LuaToInt(L, first + i) : 0;
    f->SetBackgroundSize(v[0], v[1], v[2], v[3]);
    return 0;
}

int ScriptIFFlashyTextSetBackgroundRightJustify(lua_State* L) {
    int first;
    FlashyTextElement* f = FlashyArg(L, 1, &first, true);
    if (f == nullptr) return 0;
    const uint8_t flags = f->GetFlashyFlags();
    const uint8_t bit = FlashyTextElement::kRightJustifiedBackground;
    // The other flag bits are carried over, so the flips chosen in the setup call survive. A
    // missing argument reads as false and clears the bit.
    f->SetFlashyFlags(lua_toboolean(L, first) ? static_cast<uint8_t>(flags | bit) : static_cast<uint8_t>(flags & ~bit));
    return 0;
}

int ScriptIFFlashyTextStartFlashiness(lua_State* L) {
    int first;
    if (FlashyTextElement* f = FlashyArg(L, 0, &first, true)) f->StartFlashiness();
    return 0;
}
