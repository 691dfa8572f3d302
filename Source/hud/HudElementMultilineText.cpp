/*
 * Shows messages as a scrolling column of text lines kept in a ring. AddText breaks a message with
 * the "Format" template and writes the pieces at write_, where they count as pending; Update then
 * runs the state machine that shows a pending line, lets the oldest expire, removes it and scrolls
 * the rest up. Going back from write_, the ring holds the pending lines, then the shown ones, and
 * shown_ + pending_ must not exceed capacity_. Both slot helpers derive their result from these
 * counts, so the order in which the counts change matters. Text is accepted only once FinishLoad
 * or SetNumLines has made the ring.
 */
#include "Source/hud/HudElementMultilineText.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/ChunkCursor.h"
#include "base/ChunkTag.h"
#include "base/Localize.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"
#include "base/ScratchStack.h"

namespace HUD {

namespace {

// Neither saved on its own nor deleted by the element teardown: its box owns it.
void MakeOwned(Element& e) {
    e.SetActive(false);
    e.SetElementFlag(Element::kFlagOwnedByHud, false);
}

// Texts longer than this are broken only this far.
constexpr int kMaxMessageLength = 4096;

}  // namespace

ElementMultilineText::Line::Line() : ElementText(nullptr, nullptr, nullptr) { MakeOwned(*this); }

bool ElementMultilineText::Line::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    if (!ElementText::SetPropertyValue(hash, v)) return false;
    // An edit of the template is copied to the lines at once. Code that wants to change one line
    // or the template alone has to call the Element version, as AddText and OnColourEvent do.
    if (owner != nullptr) owner->ApplyTemplate(false);
    return true;
}

ElementMultilineText::Factory::Factory() {
    SetKindWord("MultilineText");
    AddIntProperty("NumLines", 1, 80);
    AddFloatProperty("DisplayTime", 0.0f, FLT_MAX, 0.01f);
    AddProperty("AlwaysScroll", kPropertyBool);
    AddProperty("AddToTop", kPropertyBool);
    AddProperty("DisableOnEmpty", kPropertyBool);
    AddFloatProperty("ScrollSpeed", 0.0001f, FLT_MAX, 0.01f);
    AddProperty("EventText", kPropertyEvent);
    AddProperty("EventColor", kPropertyEvent);
}

Item* ElementMultilineText::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) ElementMultilineText(name, callback, context));
}

ElementMultilineText::ElementMultilineText(const char* name, InitCallback callback, void* context)
    : ElementGroup(Deferred{}, name) {
    textListener_.Init(&OnTextEvent, this);
    colourListener_.Init(&OnColourEvent, this);
    template_.SetFactory(Item::Factory::FindByHash(HashName("Text")));
    // LoadChild recognises the template's scope by this name, and WriteProperties saves it under
    // the same one.
    template_.Item::SetName("Format");
    template_.owner = this;
    if (callback != nullptr) callback(this, context);
}

ElementMultilineText::~ElementMultilineText() {
    if (lines_ != nullptr) {
        // The lines are children of the group, so they must leave it before the array that holds
        // them is deleted.
        for (uint32_t i = 0; i < capacity_; ++i) ElementGroupBase::RemoveChild(&lines_[i]);
        delete[] lines_;
    }
    lines_ = nullptr;
    capacity_ = 0;
    textListener_.Detach();
    colourListener_.Detach();
    template_.owner = nullptr;
    ReleaseGroup();
}

uint32_t ElementMultilineText::FirstPendingSlot() const {
    // With capacity 5, write_ 1 and 2 pending this is (1 + 5 - 2) % 5 = 4, so slots 4 and 0 are
    // pending. Adding the capacity first keeps the unsigned sum from going below zero. With
    // nothing pending the result is write_.
    return capacity_ != 0 ? (write_ + capacity_ - pending_ % capacity_) % capacity_ : 0;
}

uint32_t ElementMultilineText::OldestShownSlot() const {
    // Continuing that example with 2 lines shown: (4 + 5 - 2) % 5 = 2, so slots 2 and 3 are shown
    // and slot 2 is the oldest.
    return capacity_ != 0 ? (FirstPendingSlot() + capacity_ - shown_ % capacity_) % capacity_ : 0;
}

float ElementMultilineText::BoxHeight() const {
    float w, h;
    GetScreenSize(&w, &h);
    return h;
}

// The same count keeps the ring and its text and only applies the format again; another count
// drops both shown and pending lines. If the allocation fails the capacity stays 0, and AddText
// and the state machine then do nothing.
void ElementMultilineText::SetNumLines(uint32_t n) {
    float fw, fh;
    GetScreenSize(&fw, &fh);
    // A size outside the range, or not a number, becomes 0, which also keeps the conversion to int
    // defined.
    const int w = fw > 0.0f && fw < 65535.0f ? static_cast<int>(fw) : 0;
    const int h = fh > 0.0f && fh < 65535.0f ? static_cast<int>(fh) : 0;
    template_.SetTextBox(w, h);
    const int lh = template_.GetLineHeight();
    // The whole lines that fit the box, at least 1: height 100 with line height 24 gives 4. The
    // first test also keeps a line height of 0 out of the division.
    fit_ = lh <= 0 || lh >= h ? 1u : static_cast<uint32_t>(h / lh);
    const uint32_t old = capacity_;
    if (n != capacity_) {
        if (lines_ != nullptr) {
            for (uint32_t i = 0; i < capacity_; ++i) ElementGroupBase::RemoveChild(&lines_[i]);
            delete[] lines_;
            lines_ = nullptr;
        }
        capacity_ = shown_ = pending_ = write_ = 0;
        if (n != 0 && n <= kMaxLines) {
            lines_ = new (std::nothrow) Line[n];
            if (lines_ != nullptr) capacity_ = n;
        }
    }
    ApplyTemplate(n != old);
}

void ElementMultilineText::ApplyTemplate(bool addToGroup) {
    float fw, fh;
    GetScreenSize(&fw, &fh);
    const int w = fw > 0.0f && fw < 65535.0f ? static_cast<int>(fw) : 0;
    const int lh = template_.GetLineHeight();
    for (uint32_t i = 0; i < capacity_; ++i) {
        Line& line = lines_[i];
        MakeOwned(line);
        // Only new lines are added to the group; those of a kept ring are in it already.
        if (addToGroup) ElementGroupBase::AddChild(&line);
        line.CopyFrom(template_);
        line.owner = this;
        line.RedTextElement::SetPositionXY(0.0f, 0.0f);
        // One text line high, because AddText has already broken the message and each line holds a
        // single piece.
        line.SetTextBox(w, lh > 0 ? lh : 0);
    }
}

void ElementMultilineText::AddText(const char16_t* text) {
    if (capacity_ == 0 || text == nullptr) return;
    const float h = LineHeight();
    // Cannot wrap below zero as long as shown and pending lines together stay within the capacity;
    // the eviction below keeps that so.
    const uint32_t free = capacity_ - shown_ - pending_;
    ScratchMark mark;
    int length = 0;
    while (text[length] != 0 && length < kMaxMessageLength) ++length;
    char16_t* copy = ScratchStack::AllocateArray<char16_t>(static_cast<uint32_t>(length + 1));
    int* starts = ScratchStack::AllocateArray<int>(kMaxLines);
    int* ends = ScratchStack::AllocateArray<int>(kMaxLines);
    if (copy == nullptr || starts == nullptr || ends == nullptr) {
        mark.Restore();
        return;
    }
    for (int i = 0; i < length; ++i) copy[i] = text[i];
    copy[length] = 0;
    int bw, bh;
    template_.GetTextBox(&bw, &bh);
    const int lh = template_.GetLineHeight();
    // The template's box is made as tall as the whole ring for the layout, so a message may break
    // into more lines than the group shows at once: 6 lines of height 20 give 120. The old box is
    // put back below.
    template_.SetTextBox(bw, lh > 0 ? static_cast<int>(capacity_) * lh : 0);
    template_.SetProcessBraces(false);   // the offsets are then the copy's
    template_.Layout(copy);
    const uint32_t limit = lh > 0 ? capacity_ : kMaxLines;
    // GetLaidOutLines is told no element, so it has to follow the Layout call directly and come
    // before ClearLayout.
    uint32_t count = static_cast<uint32_t>(RedTextElement::GetLaidOutLines(static_cast<int>(limit), starts, ends));
    // A message that breaks into more lines than the ring has loses its end.
    if (count > capacity_) count = capacity_;
    template_.ClearLayout();
    template_.SetProcessBraces(true);
    template_.SetTextBox(bw, bh);

    if (count > free) {
        // Makes room from the oldest end, shown lines first, then pending ones. With capacity 4, 3
        // shown and 2 new lines, one is free, so one shown line goes and the other two move up by
        // a line height at once, without scrolling.
        for (uint32_t k = 0; k < count - free; ++k) {
            Line& oldest = lines_[shown_ > 0 ? OldestShownSlot() : FirstPendingSlot()];
            oldest.SetTextAscii("", false);
            oldest.Show(false);
            // Sets the state directly instead of waiting for the hide to finish, since the slot
            // may be written again further down.
            oldest.SetState(kHidden);
            if (shown_ > 0) {
                --shown_;
            } else if (pending_ > 0) {
                --pending_;
            }
            for (uint32_t j = 0, slot = OldestShownSlot(); j < shown_; ++j, slot = (slot + 1) % capacity_) {
                const Matrix4& m = lines_[slot].RedTextElement::GetMatrix();
                lines_[slot].RedTextElement::SetPositionXY(m.m[3][0], m.m[3][1] - h);
            }
        }
    }
    PropertyValue colour;
    colour.colour = template_.GetBaseColor();
    char16_t piece[kMaxLineLength + 1];
    for (uint32_t k = 0; k < count; ++k) {
        int n = 0;
        for (int j = starts[k]; j < ends[k] && j < length && n < kMaxLineLength; ++j) piece[n++] = copy[j];
        piece[n] = 0;
        Line& line = lines_[write_];
        // Goes past Line::SetPropertyValue, which would apply the template to the entire ring
        // again. Colour and alpha are fixed here, so lines from earlier messages keep theirs.
        line.Element::SetPropertyValue(HashName("Color"), colour);
        line.RedTextElement::SetColor(template_.RedTextElement::GetColor());
        line.SetAlpha(template_.GetAlpha());
        line.SetText(piece, false);
        // pending_ and write_ go up together, which leaves FirstPendingSlot where it was: the line
        // waiting longest is still first.
        ++pending_;
        write_ = (write_ + 1) % capacity_;
    }
    // The line the state machine was waiting for may be one of those evicted. ShowNext sets the
    // state in each case, to showing or to idle, so a removal or scroll begun for it is given up.
    if (count > free) ShowNext(FirstPendingSlot());
    mark.Restore();
}

bool ElementMultilineText::HasRoom() const {
    if (shown_ == 0) return true;
    // The slot just before the first pending one holds the newest shown line.
    const uint32_t newest = (FirstPendingSlot() + capacity_ - 1) % capacity_;
    const float h = LineHeight();
    // Asks whether the newest line has cleared the bottom row. In a box of 100 with line height
    // 20, a line at 60 leaves room (80 >= 80) and one at 70 does not.
    return BoxHeight() - h >= LineY(lines_[newest]) + h;
}

void ElementMultilineText::ShowNext(uint32_t slot) {
    if (pending_ == 0 || capacity_ == 0) {
        multiState_ = kIdle;
        return;
    }
    if (!HasRoom()) {
        multiState_ = kIdle;
        return;
    }
    const float h = LineHeight();
    // New lines go below those shown (2 lines of height 20 give 40) or into the bottom row (100 -
    // 20 = 80). The line still counts as pending until Update finds it fully shown, so shown_ does
    // not include it yet.
    const float y = (multiFlags_ & kFlagAddToTop) != 0 ? static_cast<float>(shown_) * h : BoxHeight() - h;
    Line& line = lines_[slot % capacity_];
    line.RedTextElement::SetPositionXY(0.0f, y);
    line.Show(true);
    multiState_ = kShowingNew;
}

void ElementMultilineText::CheckExpire(Line& oldest, uint32_t firstPending) {
    const bool always = (multiFlags_ & kFlagAlwaysScroll) != 0;
    const bool top = (multiFlags_ & kFlagAddToTop) != 0;
    // Without "AlwaysScroll" a line expires only when another waits for its place, and with
    // "AddToTop" only when the box is also full.
    if (shown_ > 0 && (always || (pending_ > 0 && (!top || shown_ == fit_)))) {
        const FadeTimer& fade = oldest.GetFadeTimer();
        const int phase = fade.GetPhase();
        // Phases up to 1 count as age 0, phase 2 as its elapsed time, and later ones as older than
        // any display time below FLT_MAX.
        const float age = phase <= 1 ? 0.0f : (phase == 2 ? fade.GetElapsed() : FLT_MAX);
        if (age > displayTime_) {
            // A line is removed only at the top of the box; lower down, or when not visible, it
            // leads to the scrolling state first.
            if (oldest.RedTextElement::IsVisible() && LineY(oldest) <= 0.1f) {
                oldest.Show(false);
                multiState_ = kRemoving;
            } else {
                multiState_ = kScrolling;
            }
            return;
        }
    }
    ShowNext(firstPending);
}

void ElementMultilineText::Update(float dt) {
    if (capacity_ != 0) {
        Line& oldest = lines_[OldestShownSlot()];
        switch (multiState_) {
        case kIdle:
            // The one case left out is a box partly filled, with nothing pending and no
            // "AlwaysScroll": its lines simply stay.
            if ((multiFlags_ & kFlagAlwaysScroll) != 0 || shown_ == fit_ || pending_ > 0 || shown_ == 0)
                CheckExpire(oldest, FirstPendingSlot());
            break;
        case kRemoving:
            // The line keeps its place in shown_ until its hide has finished; counting it out
            // sooner would make the next line the oldest while this one is still fading.
            if (oldest.GetState() == kHidden) {
                oldest.SetTextAscii("", false);
                if (shown_ > 0) {
                    --shown_;
                    if (shown_ == 0 && (multiFlags_ & kFlagDisableOnEmpty) != 0) Show(false);
                }
                multiState_ = kScrolling;
            }
            break;
        case kScrolling: {
            const float h = LineHeight();
            if (shown_ > 0 && LineY(oldest) > 0.0001f) {
                // Lines entering at the bottom need not wait for the scroll to end: the next one
                // starts as soon as the newest has moved up a full row.
                if ((multiFlags_ & kFlagAddToTop) == 0 && pending_ > 0 && HasRoom()) {
                    ShowNext(FirstPendingSlot());
                } else if (!oldest.RedTextElement::IsVisible()) {
                    ShowNext(FirstPendingSlot());
                } else if (dt != 0.0f) {
                    // The speed counts line heights per unit of dt, held to one line per update:
                    // height 20, speed 1 and dt 0.05 move the lines by 1. A step beyond the top is
                    // cut so that the oldest line lands on 0.
                    float step = h * std::fmin(scrollSpeed_ * dt, 1.0f);
                    bool reached = false;
                    if (step > LineY(oldest)) {
                        step = LineY(oldest);
                        reached = true;
                    }
                    for (uint32_t j = 0, slot = OldestShownSlot(); j < shown_; ++j, slot = (slot + 1) % capacity_) {
                        const Matrix4& m = lines_[slot].RedTextElement::GetMatrix();
                        lines_[slot].RedTextElement::SetPositionXY(m.m[3][0], m.m[3][1] - step);
                    }
                    if (reached) ShowNext(FirstPendingSlot());
                }
            } else {
                ShowNext(FirstPendingSlot());
            }
            break;
        }
        case kShowingNew: {
            Line& next = lines_[FirstPendingSlot()];
            if (next.GetState() == kShown) {
                // Moves the line from pending to shown: the total stays the same and
                // FirstPendingSlot goes on to the next slot.
                if (pending_ > 0) --pending_;
                ++shown_;
                multiState_ = kIdle;
            } else if (next.GetState() == kHiding || next.GetState() == kHidden) {
                next.Show(true);
            }
            break;
        }
        default: break;
        }
    }
    ElementGroup::Update(dt);
    // Once the box itself is hidden its messages are dropped. The fade-out length is zero for one
    // tiny update so that each line hides without a fade, then the template's length is restored
    // for later use.
    if (GetState() == kHidden && (shown_ != 0 || pending_ != 0)) {
        const float fadeOut = template_.GetFadeTimer().GetLength(4);
        for (uint32_t i = 0; i < capacity_; ++i) {
            lines_[i].GetFadeTimer().SetLength(4, 0.0f);
            lines_[i].Show(false);
            lines_[i].Update(0.0001f);
            lines_[i].GetFadeTimer().SetLength(4, fadeOut);
        }
        shown_ = pending_ = write_ = 0;
        multiState_ = kIdle;
    }
}

void ElementMultilineText::OnTextEvent(const EventData& data, void* context) {
    auto* m = static_cast<ElementMultilineText*>(context);
    switch (data.GetEvent()->GetType()) {
    case kEventValue: m->AddText(Localize(data.GetValue())); break;
    case kEventText: {
        const auto* text = static_cast<const char16_t*>(data.GetPointer());
        // AddText ignores null, so a null text is passed on as a line break instead.
        m->AddText(text != nullptr ? text : u"\n");
        break;
    }
    default: return;
    }
    m->NotifyChanged();
}

void ElementMultilineText::OnColourEvent(const EventData& data, void* context) {
    if (data.GetEvent()->GetType() != kEventColor || data.GetPointer() == nullptr) return;
    auto* m = static_cast<ElementMultilineText*>(context);
    const uint32_t c = *static_cast<const uint32_t*>(data.GetPointer());
    PropertyValue v;
    v.colour = c;
    // Goes past Line::SetPropertyValue, so lines already in the ring are not restyled; AddText
    // gives the new colour to those that follow. The alpha is the top byte: 0x80 gives 128 / 255,
    // about 0.5.
    m->template_.Element::SetPropertyValue(HashName("Color"), v);
    m->template_.RedTextElement::SetColor(c);
    m->template_.SetAlpha(static_cast<float>(c >> 24) / 255.0f);
}

// The template's own record and scope load the template; others are children.
bool ElementMultilineText::LoadChild(ChunkCursor& reader, const PropertyRecord& record, InitCallback callback, void* context) {
    if (record.nameHash != template_.GetNameHash()) return ElementGroup::LoadChild(reader, record, callback, context);
    ChunkCursor nested;
    if (!reader.EnterScope(nested)) return false;
    ScopeDepthGuard depth;
    if (depth.Allowed()) template_.Load(nested, nullptr, nullptr);
    return true;
}

bool ElementMultilineText::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("NumLines"): {
        // Compared as a float before the cast, so huge values cannot overflow: 0.5 gives 1 and
        // 12.7 gives 12. A value that is not a number fails both tests and also gives 1.
        const float v = RecordFloat(r, 0, 1.0f);
        // Held to 1..80; the ring is made by the finish step.
        capacity_ = v >= 80.0f ? kMaxLines : (v >= 1.0f ? static_cast<uint32_t>(v) : 1u);
        return true;
    }
    case HashName("AlwaysScroll"):
    case HashName("AddToTop"):
    case HashName("DisableOnEmpty"): {
        const uint8_t bit = r.nameHash == HashName("AlwaysScroll") ? kFlagAlwaysScroll
                            : r.nameHash == HashName("AddToTop") ? kFlagAddToTop
                                                                 : kFlagDisableOnEmpty;
        multiFlags_ = static_cast<uint8_t>(r.GetBool(0) ? multiFlags_ | bit : multiFlags_ & ~bit);
        return true;
    }
    case HashName("DisplayTime"): displayTime_ = RecordFloat(r, 0, 2.0f); return true;
    case HashName("ScrollSpeed"): scrollSpeed_ = RecordFloat(r, 0, 1.0f); return true;
    case HashName("EventText"): return BindListener(r, &textListener_);
    case HashName("EventColor"): return BindListener(r, &colourListener_);
    default: return ElementGroup::ReadProperty(reader, r);
    }
}

void ElementMultilineText::FinishLoad() {
    ElementGroup::FinishLoad();
    const uint32_t n = capacity_;
    // Until now capacity_ only noted the wanted count, with no lines behind it. Zeroing it makes
    // SetNumLines see a change and build the ring. The group has to be finished first, as the line
    // width and fit_ come from its size.
    capacity_ = 0;
    SetNumLines(n);
    char label[256];
    std::snprintf(label, sizeof label, "%s.%s", GetName() != nullptr ? GetName() : "", template_.GetName());
    template_.SetLabel(label);
}

void ElementMultilineText::WriteProperties(FileStream& s, int indent) {
    WriteTextProperty(s, indent, "EventText", textListener_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventColor", colourListener_.GetEventName(true), "");
    WriteIntProperty(s, indent, "NumLines", static_cast<int32_t>(capacity_), 0);
    WriteFloatProperty(s, indent, "DisplayTime", displayTime_, 2.0f);
    WriteIntProperty(s, indent, "AlwaysScroll", (multiFlags_ & kFlagAlwaysScroll) != 0 ? 1 : 0, 0);
    WriteIntProperty(s, indent, "DisableOnEmpty", (multiFlags_ & kFlagDisableOnEmpty) != 0 ? 1 : 0, 0);
    WriteFloatProperty(s, indent, "ScrollSpeed", scrollSpeed_, 1.0f);
    WriteIntProperty(s, indent, "AddToTop", (multiFlags_ & kFlagAddToTop) != 0 ? 1 : 0, 0);
    ElementGroup::WriteProperties(s, indent);
    template_.Save(s, indent, "Format");
}

bool ElementMultilineText::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    switch (hash) {
    // Unlike the loaded value, an edit rebuilds the ring at once, so changing the count clears the
    // text on display.
    case HashName("NumLines"): SetNumLines(v.i < 1 ? 1u : (v.i > 80 ? kMaxLines : static_cast<uint32_t>(v.i))); return true;
    case HashName("AlwaysScroll"):
    case HashName("AddToTop"):
    case HashName("DisableOnEmpty"): {
        const uint8_t bit = hash == HashName("AlwaysScroll") ? kFlagAlwaysScroll
                            : hash == HashName("AddToTop") ? kFlagAddToTop
                                                           : kFlagDisableOnEmpty;
        multiFlags_ = static_cast<uint8_t>(v.b != 0 ? multiFlags_ | bit : multiFlags_ & ~bit);
        return true;
    }
    case HashName("DisplayTime"): displayTime_ = v.f[0]; return true;
    case HashName("ScrollSpeed"): scrollSpeed_ = v.f[0]; return true;
    case HashName("EventText"): EventListener::AttachByName(v.text, &textListener_); return true;
    case HashName("EventColor"): EventListener::AttachByName(v.text, &colourListener_); return true;
    default: return ElementGroup::SetPropertyValue(hash, v);
    }
}

bool ElementMultilineText::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    switch (hash) {
    case HashName("NumLines"): out.i = static_cast<int32_t>(capacity_); return true;
    case HashName("AlwaysScroll"): out.b = (multiFlags_ & kFlagAlwaysScroll) != 0; return true;
    case HashName("AddToTop"): out.b = (multiFlags_ & kFlagAddToTop) != 0; return true;
    case HashName("DisableOnEmpty"): out.b = (multiFlags_ & kFlagDisableOnEmpty) != 0; return true;
    case HashName("DisplayTime"): out.f[0] = displayTime_; return true;
    case HashName("ScrollSpeed"): out.f[0] = scrollSpeed_; return true;
    case HashName("EventText"): out.text = textListener_.GetEventName(false); return true;
    case HashName("EventColor"): out.text = colourListener_.GetEventName(false); return true;
    default: return ElementGroup::GetPropertyValue(hash, out);
    }
}

}  // namespace HUD
