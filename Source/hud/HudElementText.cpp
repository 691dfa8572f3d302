/*
 * Implements the HUD text element: it loads, edits and saves the text settings, and shows what two
 * events deliver. Layout records arrive through ReadProperty and editor changes through
 * SetPropertyValue, and both drop the cached number text so that the next number is formatted
 * under the new settings. A text event replaces the shown text directly, while a number event is
 * formatted by its type and flags and then compared with the text on show. The font name, text key
 * and number formats are kept as owned strings, because saving writes them back as authored.
 */
#include "Source/hud/HudElementText.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "Graphics/interface/RedFont.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudNumberFormat.h"
#include "Source/hud/HudTextWriters.h"
#include "base/Localize.h"
#include "base/Log.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

// The position of a name is the value given to the matching setter, for example "Word" is 1 for
// SetTextBreak. Loading, saving and the editor share these tables, so a changed order would change
// what existing layouts mean.
const char* const ElementText::kBreakNames[4] = {"None", "Word", "No Reformat", "Word Reformat"};
const char* const ElementText::kClipNames[3] = {"Character", "Horizontal", "Vertical"};
const char* const ElementText::kHAlignNames[3] = {"Left", "Right", "Center"};
const char* const ElementText::kVAlignNames[4] = {"Top", "Bottom", "Center", "Baseline"};
const char* const ElementText::kStyleNames[3] = {"Normal", "Shadow", "Selected"};

ElementText::Factory::Factory() {
    SetKindWord("Text");
    AddProperty("TextBox", kPropertyFloat2);
    SetComponentRange(1, 0.0f, 1.0f, 0.01f);
    SetComponentRange(2, 0.0f, 1.0f, 0.01f);
    // The last argument is the highest index on offer: 3 covers the four break names, while the 0
    // for "TextClip" leaves only "Character", the one clip name ReadProperty accepts too.
    AddEnumProperty("TextBreak", kBreakNames, 3);
    AddEnumProperty("TextClip", kClipNames, 0);
    AddEnumProperty("TextHAlignment", kHAlignNames, 2);
    AddEnumProperty("TextVAlignment", kVAlignNames, 3);
    AddProperty("TextScale", kPropertyFloat2);
    SetComponentRange(1, 0.0f, FLT_MAX, 0.01f);
    SetComponentRange(2, 0.0f, FLT_MAX, 0.01f);
    AddIntProperty("TextCharacterSpacing", 0, -1);
    AddIntProperty("TextTabSpacing", 0, -1);
    AddEnumProperty("TextStyle", kStyleNames, 2);
    AddProperty("EventText", kPropertyEvent);
    AddProperty("EventNumber", kPropertyEvent);
    AddProperty("Percent", kPropertyBool);
    AddProperty("InfiniteDashes", kPropertyBool);
}

Item* ElementText::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ElementText(name, callback, context));
}

// The callback runs after the delegated constructor has finished, so it meets an element whose
// listeners, spacing and default font are already set and can override them.
ElementText::ElementText(const char* name, InitCallback callback, void* context) : ElementText(Deferred{}, name) {
    if (callback != nullptr) callback(this, context);
}

// Element gets a null callback here, which leaves the running of any callback to the constructor
// that delegates to this one.
ElementText::ElementText(Deferred, const char* name) : RedTextElement(), Element(this, name, nullptr, nullptr) {
    textListener_.Init(&OnTextEvent, this);
    numberListener_.Init(&OnNumberEvent, this);
    SetIntercharacterSpacing(1);
    SetTabSpacing(10);
    SetFontByHash(kDefaultFont);
    RedTextElement::SetVisible(false);
}

ElementText::~ElementText() {
    // The listeners go first, because a number event reads the format strings that are freed next.
    textListener_.Detach();
    numberListener_.Detach();
    for (char** f : {&integerFormat_, &floatFormat_, &timeFormat_, &textKey_, &fontName_}) FreeName(f);
    DetachInterface();
}

void ElementText::GetFrameSize(float* width, float* height) {
    float l, t, r, b;
    GetDisplayRect(&l, &t, &r, &b);
    *width = r - l;
    *height = b - t;
}

// Works on the plain text base class, so it serves both copying between HUD elements and handing
// the look to a bare text element. It copies no text; the callers decide what happens to that.
void ElementText::CopySettings(const RedTextElement& from, RedTextElement& to) {
    to.SetFontObject(from.GetFont());
    to.SetIntercharacterSpacing(from.GetIntercharacterSpacing());
    to.SetLeading(from.GetLeading());
    to.SetTextClip(from.GetTextClip());
    int w, h;
    // w and h are used twice: first as the box size, then as the horizontal and vertical
    // alignment.
    from.GetTextBox(&w, &h);
    to.SetTextBox(w, h);
    from.GetJustify(&w, &h);
    to.SetJustify(w, h);
    to.SetTextBreak(from.GetTextBreak());
    to.SetTextScale(from.GetTextScaleX(), from.GetTextScaleY());
    to.SetStyle(from.GetStyle());
}

// Takes over the look of the other element but keeps this element's own text, which is saved
// before the copy and set again under the new settings. The cached number is dropped as well.
void ElementText::CopyFrom(const ElementText& other) {
    numberType_ = -1;
    char16_t* saved = SaveText();
    Element::CopyFrom(other);
    CopySettings(other, *this);
    RestoreText(saved);
}

// Besides the shared settings this passes on colour, priority as z order, render mode and matrix,
// so the target draws in the same place and manner. The target's text is left alone.
void ElementText::CopyTextSettingsTo(RedTextElement& target) const {
    const uint32_t c = GetBaseColor();
    target.SetColor(c);
    target.SetZOrder(GetPriority());
    target.SetRenderMode(GetRenderMode());
    target.SetMatrix(GetMatrix());
    CopySettings(*this, target);
}

// Returns a terminated copy that the caller owns and hands to RestoreText, which deletes it. An
// empty text gives a copy holding just the terminator; null means that the allocation failed.
char16_t* ElementText::SaveText() const {
    const int n = GetTextLength();
    auto* copy = new (std::nothrow) char16_t[n + 1];
    if (copy == nullptr) return nullptr;
    if (n > 0) std::memcpy(copy, GetText(), sizeof(char16_t) * n);
    copy[n] = 0;
    return copy;
}

void ElementText::RestoreText(char16_t* saved) {
    // With no copy there is nothing to set, so the element keeps the text it has at that moment.
    if (saved == nullptr) return;
    SetText(saved, true);
    delete[] saved;
}

// The old format is dropped before the new one is checked, so a refused format does not leave the
// earlier one in force. The check against the class matters because the kept string later formats
// a number of exactly that kind.
void ElementText::KeepFormat(char** field, const char* text, int cls, const char* what) {
    FreeName(field);
    if (!IsNumberFormat(text, static_cast<NumberFormatClass>(cls))) {
        SK_LOG(LOG_INFORM, "HUD text \"%s\": %s \"%s\" refused, the default format shows", GetName(), what, text);
        return;
    }
    CopyName(text, field, false);
}

bool ElementText::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    // Any record may change how a number looks, so the cache is emptied before the switch. Without
    // this, a repeated number would show again in its old format.
    numberType_ = -1;
    switch (r.nameHash) {
    case HashName("Text"): {
        const char* text = RecordText(r, 0);
        // The authored text is first tried as a localisation key through its hash. When no entry
        // is found, the text itself is shown.
        const char16_t* w = Localize(HashName(text), true);
        if (w != nullptr) {
            SetText(w, true);
        } else {
            SetTextAscii(text, true);
        }
        FreeName(&textKey_);
        // The key is kept rather than the localised result, so a save writes back what the layout
        // said, whatever language was loaded.
        CopyName(text, &textKey_, false);
        return true;
    }
    case HashName("TextFont"): {
        const char* name = RecordText(r, 0);
        // The name is kept for saving also when the font is not loaded, so a save keeps the layout as authored.
        FreeName(&fontName_);
        CopyName(name, &fontName_, false);
        RedFont* f = RedFont::Find(name);
        if (f == nullptr) {
            SK_LOG(LOG_INFORM, "HUD text \"%s\": no font \"%s\", the default font shows", GetName(), name);
            // The record counts as handled although the font is missing, and the font set earlier
            // stays in use.
            return true;
        }
        SetFontObject(f);
        return true;
    }
    case HashName("TextScale"): SetTextScale(RecordFloat(r, 0, 1.0f), RecordFloat(r, 1, 1.0f)); return true;
    case HashName("TextBox"): {
        float w, h;
        GetViewportPixelSize(&w, &h);
        // The box is authored as a fraction of the viewport and held in whole pixels: 0.5 of a
        // 1280 pixel width becomes 640.
        const float bw = RecordFloat(r, 0, 0.0f) * w, bh = RecordFloat(r, 1, 0.0f) * h;
        // A size that is zero, negative, not a number or 65535 and above becomes 0. The
        // comparisons come before the casts, since converting an out of range float to int is
        // undefined.
        SetTextBox(bw > 0.0f && bw < 65535.0f ? static_cast<int>(bw) : 0, bh > 0.0f && bh < 65535.0f ? static_cast<int>(bh) : 0);
        return true;
    }
    case HashName("TextAlignment"): {
        int h, v;
        // The present alignment is read first, so a name that matches nothing keeps its old half:
        // an unknown first word with "Bottom" changes only the vertical alignment.
        GetJustify(&h, &v);
        const int nh = MatchEnumName(kHAlignNames, 3, RecordText(r, 0));
        const int nv = MatchEnumName(kVAlignNames, 4, RecordText(r, 1));
        SetJustify(nh >= 0 ? nh : h, nv >= 0 ? nv : v);
        return true;
    }
    case HashName("TextStyle"): {
        const int i = MatchEnumName(kStyleNames, 3, RecordText(r, 0));
        if (i >= 0) SetStyle(i);
        return true;
    }
    case HashName("TextBreak"): {
        const int i = MatchEnumName(kBreakNames, 4, RecordText(r, 0));
        if (i >= 0) SetTextBreak(i);
        return true;
    }
    case HashName("TextClip"):
        // Just the first name is compared, so "Horizontal" and "Vertical" leave the clip mode as
        // it was.
        if (MatchEnumName(kClipNames, 1, RecordText(r, 0)) == 0) SetTextClip(0);
        return true;
    case HashName("TextTabSpacing"): SetTabSpacing(static_cast<int>(ClampToByte(RecordFloat(r, 0, 10.0f)))); return true;
    case HashName("TextCharacterSpacing"):
        SetIntercharacterSpacing(static_cast<int>(ClampToByte(RecordFloat(r, 0, 1.0f))));
        return true;
    case HashName("Percent"):
    case HashName("InfiniteDashes"): {
        const uint8_t bit = r.nameHash == HashName("Percent") ? kFlagPercent : kFlagInfiniteDashes;
        textFlags_ = static_cast<uint8_t>(r.GetBool(0) ? textFlags_ | bit : textFlags_ & ~bit);
        return true;
    }
    case HashName("EventText"): return BindListener(r, &textListener_);
    case HashName("EventNumber"): return BindListener(r, &numberListener_);
    case HashName("IntegerFormat"): KeepFormat(&integerFormat_, RecordText(r, 0), kIntegerFormat, "IntegerFormat"); return true;
    case HashName("FloatFormat"): KeepFormat(&floatFormat_, RecordText(r, 0), kFloatFormat, "FloatFormat"); return true;
    case HashName("NumberToTime"):
        FreeName(&timeFormat_);
        CopyName(RecordText(r, 0), &timeFormat_, false);
        return true;
    default:
        return Element::ReadProperty(reader, r);
    }
}

void ElementText::WriteProperties(FileStream& s, int indent) {
    float vw, vh;
    GetViewportPixelSize(&vw, &vh);
    int bw, bh;
    GetTextBox(&bw, &bh);
    // Turns pixels back into fractions, with 0 for a viewport that has no size. Because loading
    // cuts to whole pixels, a value can shift slightly: 0.333 of 1280 is held as 426 and comes
    // back as about 0.3328.
    const float box[2] = {vw > 0.0f ? bw / vw : 0.0f, vh > 0.0f ? bh / vh : 0.0f}, none[2] = {0.0f, 0.0f};
    WriteFloat2Property(s, indent, "TextBox", box, none);
    // The mask keeps the index inside the four names; the clip and style lines below fall back to
    // the first name instead.
    WriteTextProperty(s, indent, "TextBreak", kBreakNames[GetTextBreak() & 3], "None");
    WriteTextProperty(s, indent, "TextClip", kClipNames[GetTextClip() < 3 ? GetTextClip() : 0], "Character");
    WriteTextProperty(s, indent, "TextStyle", kStyleNames[GetStyle() >= 0 && GetStyle() < 3 ? GetStyle() : 0], "Normal");
    WriteTextProperty(s, indent, "Text", textKey_, "");
    int h, v;
    GetJustify(&h, &v);
    // Both alignments go into one "TextAlignment" line, the form ReadProperty takes, and the line
    // is left out when both are 0 (Left, Top).
    if (h != 0 || v != 0) {
        WriteIndent(s, indent);
        WriteFormat(s, "TextAlignment(\"%s\", \"%s\")\n", kHAlignNames[h % 3], kVAlignNames[v & 3]);
    }
    const float scale[2] = {GetTextScaleX(), GetTextScaleY()}, one[2] = {1.0f, 1.0f};
    WriteFloat2Property(s, indent, "TextScale", scale, one);
    WriteIntProperty(s, indent, "TextCharacterSpacing", GetIntercharacterSpacing(), 1);
    PropertyValue tab;
    // Asked through the virtual getter, so a derived element that answers this property itself has
    // its own value saved.
    GetPropertyValue(HashName("TextTabSpacing"), tab);
    WriteIntProperty(s, indent, "TextTabSpacing", tab.i, 10);
    WriteTextProperty(s, indent, "TextFont", fontName_, "");
    WriteTextProperty(s, indent, "EventText", textListener_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventNumber", numberListener_.GetEventName(true), "");
    WriteTextProperty(s, indent, "IntegerFormat", integerFormat_, "");
    WriteTextProperty(s, indent, "FloatFormat", floatFormat_, "");
    WriteTextProperty(s, indent, "NumberToTime", timeFormat_, "");
    WriteIntProperty(s, indent, "Percent", (textFlags_ & kFlagPercent) != 0 ? 1 : 0, 0);
    WriteIntProperty(s, indent, "InfiniteDashes", (textFlags_ & kFlagInfiniteDashes) != 0 ? 1 : 0, 1);
    Element::WriteProperties(s, indent);
}

bool ElementText::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    // Emptied for the same reason as in ReadProperty: flags and other settings edited here must
    // show at the next number event, even if its value is unchanged.
    numberType_ = -1;
    switch (hash) {
    case HashName("TextScale"): SetTextScale(v.f[0], v.f[1]); return true;
    case HashName("TextStyle"):
    case HashName("TextBreak"):
    case HashName("TextTabSpacing"):
    case HashName("TextClip"):
    case HashName("TextCharacterSpacing"):
    case HashName("TextBox"):
    case HashName("TextHAlignment"):
    case HashName("TextVAlignment"): {
        // These settings share one path: copy the text, change the setting, then set the text
        // again so that it is shown under the new value. The copy is needed because GetText
        // returns the element's own text, not one the caller holds.
        char16_t* saved = SaveText();
        int h, vj;
        // The editor sets one alignment at a time while SetJustify takes both, so the other one is
        // read here and passed back unchanged.
        GetJustify(&h, &vj);
        switch (hash) {
        case HashName("TextStyle"): SetStyle(v.i); break;
        case HashName("TextBreak"): SetTextBreak(v.i); break;
        case HashName("TextTabSpacing"): SetTabSpacing(v.i); break;
        case HashName("TextClip"): SetTextClip(v.i); break;
        case HashName("TextCharacterSpacing"): SetIntercharacterSpacing(v.i); break;
        case HashName("TextHAlignment"): SetJustify(v.i, vj); break;
        case HashName("TextVAlignment"): SetJustify(h, v.i); break;
        default: {
            float w, hh;
            GetViewportPixelSize(&w, &hh);
            const float bw = v.f[0] * w, bh = v.f[1] * hh;
            SetTextBox(bw > 0.0f && bw < 65535.0f ? static_cast<int>(bw) : 0,
                       bh > 0.0f && bh < 65535.0f ? static_cast<int>(bh) : 0);
            break;
        }
        }
        RestoreText(saved);
        return true;
    }
    case HashName("Percent"):
    case HashName("InfiniteDashes"): {
        const uint8_t bit = hash == HashName("Percent") ? kFlagPercent : kFlagInfiniteDashes;
        textFlags_ = static_cast<uint8_t>(v.b != 0 ? textFlags_ | bit : textFlags_ & ~bit);
        return true;
    }
    case HashName("EventText"): EventListener::AttachByName(v.text, &textListener_); return true;
    case HashName("EventNumber"): EventListener::AttachByName(v.text, &numberListener_); return true;
    default:
        return Element::SetPropertyValue(hash, v);
    }
}

bool ElementText::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    int a, b;
    switch (hash) {
    case HashName("TextScale"):
        out.f[0] = GetTextScaleX();
        out.f[1] = GetTextScaleY();
        return true;
    case HashName("TextStyle"): out.i = GetStyle(); return true;
    case HashName("TextBreak"): out.i = GetTextBreak(); return true;
    case HashName("TextClip"): out.i = GetTextClip(); return true;
    case HashName("TextTabSpacing"): out.i = GetTabSpacing(); return true;
    case HashName("TextBox"): {
        float w, h;
        GetViewportPixelSize(&w, &h);
        GetTextBox(&a, &b);
        // The reverse of the conversion in SetPropertyValue; a viewport without size gives 0
        // instead of a division by zero.
        out.f[0] = w > 0.0f ? a / w : 0.0f;
        out.f[1] = h > 0.0f ? b / h : 0.0f;
        return true;
    }
    case HashName("TextHAlignment"): GetJustify(&out.i, &b); return true;
    case HashName("TextVAlignment"): GetJustify(&a, &out.i); return true;
    case HashName("TextCharacterSpacing"): out.i = GetIntercharacterSpacing(); return true;
    case HashName("Percent"): out.b = (textFlags_ & kFlagPercent) != 0; return true;
    case HashName("InfiniteDashes"): out.b = (textFlags_ & kFlagInfiniteDashes) != 0; return true;
    case HashName("EventText"): out.text = textListener_.GetEventName(false); return true;
    case HashName("EventNumber"): out.text = numberListener_.GetEventName(false); return true;
    default:
        return Element::GetPropertyValue(hash, out);
    }
}

// Gives null for an index outside the table, so the end of a list can be found by counting up. All
// three clip names are known here, although only the first is on offer for editing.
const char* ElementText::GetEnumName(uint32_t hash, int index) {
    if (index < 0) return nullptr;
    switch (hash) {
    case HashName("TextBreak"): return index < 4 ? kBreakNames[index] : nullptr;
    case HashName("TextClip"): return index < 3 ? kClipNames[index] : nullptr;
    case HashName("TextHAlignment"): return index < 3 ? kHAlignNames[index] : nullptr;
    case HashName("TextVAlignment"): return index < 4 ? kVAlignNames[index] : nullptr;
    case HashName("TextStyle"): return index < 3 ? kStyleNames[index] : nullptr;
    default: return Element::GetEnumName(hash, index);
    }
}

// A value event carries the id of a localised text, a text event a pointer to UTF-16 text, where
// null clears the element. Other event types change nothing and send no notification. The cached
// number stays as it is, which is why ShowNumberText compares with the text really shown.
void ElementText::OnTextEvent(const EventData& data, void* context) {
    auto* e = static_cast<ElementText*>(context);
    switch (data.GetEvent()->GetType()) {
    case kEventValue: e->SetText(Localize(data.GetValue()), true); break;
    case kEventText:
        if (data.GetPointer() == nullptr) {
            e->SetTextAscii("", true);
        } else {
            e->SetText(static_cast<const char16_t*>(data.GetPointer()), true);
        }
        break;
    default: return;
    }
    e->NotifyChanged();
}

// Sets the text only when it differs from what is shown, sparing the work for a number that looks
// the same; the change notification is sent either way.
void ElementText::ShowNumberText(const char* text) {
    const char16_t* shown = GetText();
    int i = 0;
    if (shown != nullptr) {
        while (text[i] != 0 && i < GetTextLength() && shown[i] == static_cast<unsigned char>(text[i])) ++i;
    }
    // Equal means that both strings end together. With "100" shown and "10" new, the loop stops at
    // i = 2 with the new text used up, but the length is 3, so the text is set.
    if (shown == nullptr || text[i] != 0 || i != GetTextLength()) SetTextAscii(text, true);
    NotifyChanged();
}

void ElementText::OnNumberEvent(const EventData& data, void* context) {
    auto* e = static_cast<ElementText*>(context);
    const int32_t type = data.GetEvent()->GetType();
    // The type is part of the key because the same 32-bit word reads differently by type. If 12
    // was shown, a text event then put up "abc" and 12 arrives again, formatting is skipped, yet
    // the comparison with "abc" still brings "12" back.
    if (type == e->numberType_ && data.GetValue() == e->numberWord_) {
        e->ShowNumberText(e->numberText_);   // still checked against the text shown
        return;
    }
    char out[kMaxNumberText + 1];
    const bool dashes = (e->textFlags_ & kFlagInfiniteDashes) != 0;
    const bool percent = (e->textFlags_ & kFlagPercent) != 0;
    // A time format takes precedence over the percent flag and the plain formats, and it accepts
    // counts, values and floats alike, all read as a float.
    if (e->timeFormat_ != nullptr) {
        if (type != kEventCount && type != kEventValue && type != kEventFloat) return;
        FormatTime(out, e->timeFormat_, data.AsFloat(), e->integerFormat_, e->floatFormat_);
    } else if (type == kEventCount || type == kEventValue) {
        const int32_t v = data.AsInt();
        // The marker for "no limit" depends on the type: the largest int for a count, -1 for a
        // value. A count of -1 is therefore formatted as an ordinary number. The marker shows as
        // dashes or as nothing, by the flag.
        if ((type == kEventCount && v == 2147483647) || (type == kEventValue && v == -1)) {
            std::strcpy(out, dashes ? "--" : "");
        } else {
            FormatInteger(out, e->integerFormat_, v);
        }
    } else if (type == kEventFloat) {
        const float v = data.GetFloatBits();
        if (v == FLT_MAX) {
            std::strcpy(out, dashes ? "--" : "");
        } else if (percent) {
            // The float is a fraction here: 0.256 becomes 25.6 and is shown as "26", before the
            // sign is added below. The element's own float format is not used in this case.
            FormatFloat(out, "%.0f", static_cast<double>(v) * 100.0);
        } else {
            FormatFloat(out, e->floatFormat_, static_cast<double>(v));
        }
        if (percent) {
            const size_t n = std::strlen(out);
            // The buffer holds kMaxNumberText characters and a terminator, so at the longest
            // length let through, one below the maximum, the sign and the new terminator just fit.
            if (n < kMaxNumberText) {
                out[n] = '%';
                out[n + 1] = 0;
            }
        }
    } else {
        return;
    }
    e->ShowNumberText(out);
    // The copy takes n + 1 bytes to include the terminator, so just texts shorter than
    // kNumberCache are kept.
    if (const size_t n = std::strlen(out); n < kNumberCache) {
        std::memcpy(e->numberText_, out, n + 1);
        e->numberType_ = type;
        e->numberWord_ = data.GetValue();
    } else {
        // Without this, the type and word of an earlier number would stay valid beside a text too
        // long to keep. Such long texts are simply formatted again at every event.
        e->numberType_ = -1;
    }
}

}  // namespace HUD
