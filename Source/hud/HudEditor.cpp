/*
 * Edits the on-screen layout while the game is paused. Key events and RequestMode leave a wanted
 * mode in s_requestedMode; the next StepButtons passes it to SetMode, which picks a valid element
 * and property or falls back to a lower mode. Each step then turns key states into presses and
 * hold times and hands them to the handler of the current mode. A changed value goes into value_,
 * then into the element through SetPropertyValue, and is read back before the label is redrawn.
 * The Refresh methods rebuild text and panel from the element's present state.
 */
#include "Source/hud/HudEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/RedInterface.h"
#include "Source/control/PlayerInputBlock.h"
#include "Source/control/RawControllerInputs.h"
#include "Source/control/RedKeyboard.h"
#include "Source/core/MissionSession.h"
#include "Source/hud/HudElement.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudItemFactory.h"
#include "Source/hud/HudManager.h"
#include "Source/net/NetRoles.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/NameHash.h"

uint8_t& HudEditorSwitch() {
    static uint8_t s_on = 0;
    return s_on;
}

namespace HUD {

namespace {

// The order must match Editor::kButtonKeys, because Step fills down[i] from kButtonKeys[i] and the
// handlers index the same arrays with these names; kPad4, for example, is 4 and reads scan code
// 75.
enum Button { kLeft, kRight, kUp, kDown, kPad4, kPad6, kPad8, kPad2, kHome, kEnd, kPageUp, kPageDown, kDelete, kInsert };

int s_requestedMode = Editor::kModeOff;
constexpr float kLineHeight = 15.0f;

// Selects the "HUDEditHeap" (when it exists) for its lifetime.
class EditHeapScope {
public:
    // A negative index from MemHeapFind leaves the current heap selected and previous_ at -1, so
    // the destructor has nothing to restore. Scopes nest: SetMode opens one and the Refresh call
    // inside it another, and each puts back the heap it found.
    EditHeapScope() {
        const int heap = MemHeapFind("HUDEditHeap");
        previous_ = heap >= 0 ? MemHeapSelect(heap) : -1;
    }
    ~EditHeapScope() {
        if (previous_ >= 0) MemHeapSelect(previous_);
    }
    EditHeapScope(const EditHeapScope&) = delete;
    EditHeapScope& operator=(const EditHeapScope&) = delete;

private:
    int previous_;
};

bool Labelled(const Element* e) { return e != nullptr && e->GetLabel() != nullptr && e->GetLabel()[0] != 0; }

// Walks the loaded models or textures in table order: the next after `current` (the first when null) or
// the previous (the last when null); null past either end.
template <class T, T* (*At)(uint32_t)>
const void* StepTable(const void* current, int direction, uint32_t slots) {
    // Signed 64-bit slots let the search start just outside the table, at -1 going forward or at
    // slots going back. With entries in slots 0 and 3 of 4, a forward step from slot 0 skips 1 and
    // 2 and returns slot 3; the next returns null, and the one after starts again at slot 0.
    int64_t slot = -1;
    if (current != nullptr)
        for (uint32_t i = 0; i < slots; ++i)
            if (At(i) == current) slot = i;
    if (current == nullptr || slot < 0) slot = direction > 0 ? -1 : static_cast<int64_t>(slots);
    for (int64_t i = slot + direction; i >= 0 && i < static_cast<int64_t>(slots); i += direction)
        if (T* t = At(static_cast<uint32_t>(i))) return t;
    return nullptr;
}

uint32_t ColourChannel(uint32_t c, int shift) { return (c >> shift) & 0xFFu; }
// Clamps before packing, so a channel stops at 0 or 255 and never carries into its neighbour:
// adding 1 to blue in 0xFF0000FF asks for 256 and gives 0xFF0000FF again.
uint32_t WithChannel(uint32_t c, int shift, int v) {
    const uint32_t b = static_cast<uint32_t>(std::clamp(v, 0, 255));
    return (c & ~(0xFFu << shift)) | (b << shift);
}

}  // namespace

// Builds the group but leaves it off the screen; SetMode attaches it. The lines get fixed rows
// from y 0 to 375, so the Refresh methods need not move them. The outline is not a child yet, as
// ToggleOutline adds and removes it.
Editor::Editor() {
    EditHeapScope heap;
    group_.SetZOrder(0);
    group_.SetScreenFlags(0);
    group_.SetAnchor(0.0f, 0.0f);
    group_.SetVisible(true);
    panel_.SetColor(kPanelColour);
    panel_.SetVisible(true);
    panel_.SetTexture(HashName("white"));
    group_.AddChild(&panel_);
    label_.SetVisible(false);
    group_.AddChild(&label_);
    for (int i = 0; i < kLines; ++i) {
        lines_[i].SetVisible(false);
        lines_[i].SetPositionXY(0.0f, kLineHeight * static_cast<float>(i));
        group_.AddChild(&lines_[i]);
    }
    outline_.SetVisible(false);
    Register();
}

// An editor deleted while active must undo what SetMode did on entry, or the game would stay
// paused with input blocked. The children are members of this object, so they leave the group
// before they are destroyed. Clearing the request keeps a later editor from starting in a
// left-over mode.
Editor::~Editor() {
    EditHeapScope heap;
    if (IsActive()) {
        PlayerInputBlockMask() = ~0u;
        ResumeGame();
    }
    group_.RemoveFromScreen();
    group_.RemoveAllChildren();
    Unregister();
    s_requestedMode = kModeOff;
}

bool Editor::IsAllowed() { return HudEditorSwitch() != 0 && !IsNetworkGame(); }
void Editor::RequestMode(int mode) { s_requestedMode = mode; }
int Editor::GetRequestedMode() { return s_requestedMode; }

// E changes just the request, so pausing and attaching wait for the next step, and two presses
// before it cancel out. The test on mode_ lets E switch off an editor that is no longer allowed.
void Editor::OnKeyboardEvent(int, RedKeyboard* keyboard, int keyCode, int, uint32_t) {
    // Auto-repeats of a held key are not presses.
    if (keyboard != nullptr && !keyboard->WasPressed(keyCode)) return;
    if (keyCode == kToggleKey && (IsAllowed() || mode_ != kModeOff))
        s_requestedMode = s_requestedMode == kModeOff ? kModeElement : kModeOff;
    else if (keyCode == kPanelKey && IsActive())
        panel_.SetVisible(!panel_.IsVisible());
}

void Editor::Step(float dt, const RawControllerInputs* input) {
    bool down[kButtons] = {};
    const RedKeyboard* keyboard = input != nullptr ? input->Keyboard() : nullptr;
    for (int i = 0; i < kButtons && keyboard != nullptr; ++i) down[i] = keyboard->IsKeyDown(kButtonKeys[i]);
    StepButtons(dt, down);
}

void Editor::StepButtons(float dt, const bool down[kButtons]) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if ((flags_ & kFontsPending) != 0) {
        EditHeapScope heap;
        label_.SetFont("systemfont");
        label_.SetTextScale(0.8f, 0.8f);
        for (RedTextElement& line : lines_) {
            line.SetFont("systemfont");
            line.SetTextScale(0.8f, 0.8f);
        }
        flags_ &= ~kFontsPending;
    }
    // The option switched off (or a network game began) ends editing.
    if (mode_ != kModeOff && !IsAllowed()) s_requestedMode = kModeOff;
    // SetMode leaves the request equal to the mode it settled on, so a request that cannot be met
    // is tried once and not again in each step.
    if (s_requestedMode != mode_) SetMode(s_requestedMode);
    if (mode_ == kModeOff) {
        for (int i = 0; i < kButtons; ++i) {
            previous_[i] = false;
            held_[i] = 0.0f;
        }
        return;
    }
    bool once[kButtons];
    for (int i = 0; i < kButtons; ++i) once[i] = down[i] && !previous_[i];
    const int mode = mode_;
    if (mode == kModeElement) StepElement(down, once);
    else if (mode == kModeProperty) StepProperty(down, once);
    else if (mode == kModeValue && StepValue(down, once)) {
        EditHeapScope heap;
        // The element may refuse or adjust a value, so it is read back and value_ follows what was
        // kept. Element takes "Viewport" without changing it, for example, and the read returns
        // the real viewport to value_.
        element_->SetPropertyValue(property_->GetHash(), value_);
        element_->GetPropertyValue(property_->GetHash(), value_);
        RefreshValue();
    }
    if (mode_ != kModeOff) {
        if (once[kInsert]) Manager::SaveFiles();
        if (once[kPageDown]) ToggleOutline();
    }
    // History is updated last: during a key's first step held_ is still 0, and later the handlers
    // see the time up to the previous step. The cap of 100 seconds bounds the speeds derived from
    // it.
    for (int i = 0; i < kButtons; ++i) {
        previous_[i] = down[i];
        held_[i] = down[i] ? std::min(held_[i] + dt, 100.0f) : 0.0f;
    }
}

void Editor::StepElement(const bool* down, const bool* once) {
    if (down[kLeft] || once[kUp]) SelectElement(-1);
    if (down[kRight] || once[kDown]) SelectElement(1);
    if (once[kEnd]) {
        flags_ ^= kListView;
        RefreshElement();
    }
    if (once[kPageUp]) SetMode(kModeProperty);
}

void Editor::StepProperty(const bool* down, const bool* once) {
    if (down[kLeft] || once[kUp]) SelectProperty(-1);
    if (down[kRight] || once[kDown]) SelectProperty(1);
    if (once[kHome]) SetMode(kModeElement);
    else if (once[kPageUp]) SetMode(kModeValue);
}

// Edits value_ in place and returns true when StepButtons should write it to the element. Home
// returns false at once, because SetMode has then already left value mode.
bool Editor::StepValue(const bool* down, const bool* once) {
    if (once[kHome]) {
        SetMode(kModeProperty);
        return false;
    }
    if (once[kEnd]) {
        flags_ ^= kListView;
        RefreshValue();
    }
    if (element_ == nullptr || property_ == nullptr) return false;
    PropertyValue& v = value_;
    const PropertyDesc& d = *property_;
    switch (d.GetType()) {
    case kPropertyBool:
        if (!once[kLeft] && !once[kRight]) return false;
        v.b = v.b != 0 ? 0 : 1;
        return true;
    case kPropertyEnum: {
        const int highest = std::max(0, static_cast<int>(d.GetEnumHighestIndex()));
        if (once[kLeft]) v.i = v.i <= 0 ? highest : v.i - 1;
        else if (once[kRight]) v.i = v.i >= highest ? 0 : v.i + 1;
        else return false;
        return true;
    }
    case kPropertyInt: {
        const int sign = down[kLeft] ? -1 : down[kRight] ? 1 : 0;
        const int button = sign < 0 ? kLeft : kRight;
        if (sign == 0 || (sign < 0 && v.i <= d.GetIntMin()) || (sign > 0 && v.i >= d.GetIntMax())) return false;
        // The press itself moves by 1. After that the step is twice the hold time cut to a whole
        // number: 0.3 seconds gives 0, so nothing changes, 0.5 gives 1 and 3.2 gives 6, applied in
        // each step.
        const int step = once[button] ? 1 : static_cast<int>(held_[button] * 2.0f);
        if (step == 0) return false;
        // The sum is made in 64 bits, because a value near the int32_t limit plus the step would
        // overflow before the clamp.
        const int64_t next = static_cast<int64_t>(v.i) + static_cast<int64_t>(sign) * step;
        v.i = static_cast<int32_t>(std::clamp<int64_t>(next, d.GetIntMin(), d.GetIntMax()));
        return true;
    }
    case kPropertyFloat: {
        const int sign = down[kLeft] ? -1 : down[kRight] ? 1 : 0;
        if (sign == 0) return false;
        const float held = held_[sign < 0 ? kLeft : kRight];
        // The hold time plus one, cut to a whole number, counts the float steps: 1 during the
        // first second, 2 during the next, and 3 at 2.5 seconds.
        const float next = v.f[0] + static_cast<float>(sign) * d.GetFloatStep() * static_cast<float>(static_cast<int>(held + 1.0f));
        v.f[0] = std::clamp(next, d.GetFloatMin(), d.GetFloatMax());
        return true;
    }
    case kPropertyEvent: {
        const int direction = once[kLeft] ? -1 : once[kRight] ? 1 : 0;
        if (direction == 0) return false;
        // A null neighbour becomes "no event", and from there Left takes the last event and Right
        // the first, so the empty choice sits between the ends of the list.
        const Event* current = v.text != nullptr ? Event::FindByHash(HashName(v.text)) : nullptr;
        const Event* next = current == nullptr ? (direction < 0 ? Event::Last() : Event::First())
                                               : (direction < 0 ? current->Previous() : current->Next());
        v.text = next != nullptr ? next->GetName() : nullptr;
        return true;
    }
    case kPropertyColor: {
        // Bytes blue, green, red, alpha: red at bit 16, green at 8, blue at 0.
        const struct {
            int minus, plus, shift;
        } channels[] = {{kLeft, kRight, 16}, {kDown, kUp, 8}, {kPad4, kPad6, 0}};
        bool changed = false;
        for (const auto& c : channels) {
            const int delta = (down[c.plus] ? 1 : 0) - (down[c.minus] ? 1 : 0);
            if (delta == 0) continue;
            v.colour = WithChannel(v.colour, c.shift, static_cast<int>(ColourChannel(v.colour, c.shift)) + delta);
            changed = true;
        }
        return changed;
    }
    case kPropertyFloat2:
    case kPropertyFloat3:
    case kPropertyFloat4: {
        // Depends on the Float2, Float3 and Float4 types being consecutive: Float3 is one above
        // Float2 and gives 3 components. A two-component value therefore ignores the numpad keys.
        const int components = d.GetType() - kPropertyFloat2 + 2;
        // Screen y grows downward: Down grows the second component.
        const struct {
            int minus, plus;
        } keys[] = {{kLeft, kRight}, {kUp, kDown}, {kPad4, kPad6}, {kPad8, kPad2}};
        bool changed = false;
        for (int n = 0; n < components; ++n) {
            const int delta = (down[keys[n].plus] ? 1 : 0) - (down[keys[n].minus] ? 1 : 0);
            if (delta == 0) continue;
            const float held = held_[delta > 0 ? keys[n].plus : keys[n].minus];
            const float next = v.f[n] + static_cast<float>(delta) * d.GetComponentStep(n) * held;
            v.f[n] = std::clamp(next, d.GetComponentMin(n), d.GetComponentMax(n));
            changed = true;
        }
        return changed;
    }
    case kPropertyMesh:
    case kPropertyTexture: {
        const int direction = once[kLeft] ? -1 : once[kRight] ? 1 : 0;
        if (direction == 0) return false;
        v.pointer = d.GetType() == kPropertyMesh
                        ? StepTable<RedModel, &RedModel::AtSlot>(v.pointer, direction, RedModel::kTableEntries)
                        : StepTable<RedTexture, &RedTexture::AtSlot>(v.pointer, direction, RedTexture::kTableSlots);
        return true;
    }
    default: return false;
    }
}

// Moves to the next labelled element in the direction, wrapping at the ends. The walk stops on
// coming back to the start, so a lone labelled element selects itself, and the guard bounds it by
// the element count.
void Editor::SelectElement(int direction) {
    if (element_ == nullptr) return;
    Element* e = element_;
    for (uint32_t guard = Element::GetCount() + 1; guard > 0; --guard) {
        if (direction > 0) {
            e = e->Next();
            if (e == nullptr) e = Element::First();
        } else {
            Element* previous = nullptr;
            for (Element* w = Element::First(); w != nullptr && w != e; w = w->Next()) previous = w;
            e = previous != nullptr ? previous : Element::Last();
        }
        if (e == nullptr || e == element_ || Labelled(e)) break;
    }
    if (e != nullptr) element_ = e;
    RefreshElement();
}

int Editor::PropertyIndex() const {
    const Item::Factory* f = element_ != nullptr ? element_->GetFactory() : nullptr;
    if (f == nullptr) return -1;
    for (uint32_t i = 0; i < f->GetPropertyCount(); ++i)
        if (f->GetProperty(i) == property_) return static_cast<int>(i);
    return -1;
}

void Editor::SelectProperty(int direction) {
    const Item::Factory* f = element_ != nullptr ? element_->GetFactory() : nullptr;
    if (f == nullptr || f->GetPropertyCount() == 0) return;
    const int count = static_cast<int>(f->GetPropertyCount());
    const int i = PropertyIndex();
    // Adding count before the remainder keeps a step back from going negative: with 5 properties,
    // index 0 and direction -1 give (0 - 1 + 5) % 5 = 4. A property the factory does not hold
    // counts as index 0.
    property_ = f->GetProperty(static_cast<uint32_t>(((i < 0 ? 0 : i) + direction + count) % count));
    RefreshProperties();
}

void Editor::SetMode(int mode) {
    EditHeapScope heap;
    s_requestedMode = mode;
    if (mode == kModeElement) {
        if (element_ == nullptr) element_ = Element::First();
        if (!Labelled(element_)) {
            // The first labelled element of the list, if any.
            Element* e = Element::First();
            while (e != nullptr && !Labelled(e)) e = e->Next();
            element_ = e;
        }
        if (element_ == nullptr) mode = kModeOff;
    }
    // Coming back from value mode keeps the chosen property; entering from elsewhere starts at the
    // factory's first.
    if (mode == kModeProperty && mode_ != kModeValue) {
        const Item::Factory* f = element_ != nullptr ? element_->GetFactory() : nullptr;
        property_ = f != nullptr ? f->FirstProperty() : nullptr;
    }
    if ((mode == kModeProperty || mode == kModeValue) && (element_ == nullptr || property_ == nullptr))
        mode = element_ != nullptr ? kModeElement : kModeOff;
    const bool changed = mode != mode_;
    if (mode == kModeElement || mode == kModeProperty || mode == kModeValue) {
        // kAttached makes the pause, the input block and the attachment happen once on entry;
        // moving between modes 2, 3 and 4 leaves them alone. ResumeGame below is thus called once
        // for each PauseGame.
        if (!IsActive()) {
            PauseGame();
            PlayerInputBlockMask() = 0;
            group_.AddToScreen();
            flags_ |= kAttached;
        }
    } else {
        mode = kModeOff;
        if (IsActive()) {
            PlayerInputBlockMask() = ~0u;
            ResumeGame();
            group_.RemoveFromScreen();
            flags_ &= ~kAttached;
        }
    }
    s_requestedMode = mode;
    mode_ = mode;
    if (changed)
        SK_LOG(LOG_INFORM, "HUD editor: mode %d%s%s", mode, element_ != nullptr ? ", element " : "",
               element_ != nullptr ? element_->GetLabel() : "");
    if (changed && mode != kModeElement && mode != kModeProperty)
        for (RedTextElement& line : lines_) {
            line.SetVisible(false);
            line.SetText(u"", false);
        }
    if (changed) label_.SetVisible(mode != kModeOff);
    if (mode == kModeElement) RefreshElement();
    else if (mode == kModeProperty) RefreshProperties();
    else if (mode == kModeValue) RefreshValue();
}

void Editor::ShowPanelOver(float left, float top, float right, float bottom) {
    panel_.SetRect(left, top, right, bottom);
}

// Turns the element's world translation, held in matrix row 3, into an offset from the safe area's
// top-left corner. With that corner at (32, 24), an element at (132, 124) puts the text at (100,
// 100).
void Editor::PlaceAtElement(RedTextElement& text) {
    float l = 0.0f, t = 0.0f, r = 0.0f, b = 0.0f;
    RedInterface::Screen().GetSafeRectPixels(&l, &t, &r, &b);
    const Matrix4 world = element_ != nullptr ? element_->GetWorldMatrix() : Matrix4::Identity();
    text.SetPositionXY(world.m[3][0] - l, world.m[3][1] - t);
}

void Editor::RefreshElement() {
    EditHeapScope heap;
    if (element_ == nullptr) return;
    if (IsListView()) {
        label_.SetVisible(false);
        int index = 0, selected = 0;
        for (Element* e = Element::First(); e != nullptr; e = e->Next())
            if (Labelled(e)) {
                if (e == element_) selected = index;
                ++index;
            }
        // Scrolls so that the selection is at worst the bottom line: with 26 lines, selected 30
        // gives first 5, and entries 5 to 30 are shown.
        const int first = selected >= kLines ? selected - kLines + 1 : 0;
        int line = 0, at = 0;
        float widest = 0.0f;
        for (Element* e = Element::First(); e != nullptr && line < kLines; e = e->Next()) {
            if (!Labelled(e)) continue;
            if (at++ < first) continue;
            RedTextElement& t = lines_[line++];
            t.SetTextAscii(e->GetLabel(), true);
            t.SetColor(e == element_ ? 0xFFFFFFFFu : 0x7FFFFFFFu);
            t.SetVisible(true);
            float l, top, r, b;
            t.GetDisplayRect(&l, &top, &r, &b);
            widest = std::max(widest, r - l);
        }
        for (int i = line; i < kLines; ++i) lines_[i].SetVisible(false);
        ShowPanelOver(0.0f, 0.0f, widest, kLineHeight * static_cast<float>(line));
        return;
    }
    for (RedTextElement& t : lines_) t.SetVisible(false);
    label_.SetVisible(true);
    label_.SetTextAscii(element_->GetLabel(), true);
    PlaceAtElement(label_);
    float l, t, r, b;
    label_.GetDisplayRect(&l, &t, &r, &b);
    const Matrix4& m = label_.GetMatrix();
    ShowPanelOver(m.m[3][0], m.m[3][1], m.m[3][0] + (r - l), m.m[3][1] + kLineHeight);
}

void Editor::RefreshProperties() {
    EditHeapScope heap;
    const Item::Factory* f = element_ != nullptr ? element_->GetFactory() : nullptr;
    label_.SetVisible(false);
    if (f == nullptr) return;
    // The printable descriptors, the selected one scrolled into the lines.
    const PropertyDesc* shown[512];
    int count = 0, selected = 0;
    char text[256];
    for (uint32_t i = 0; i < f->GetPropertyCount() && count < 512; ++i) {
        const PropertyDesc* d = f->GetProperty(i);
        // FormatValue doubles as the filter: properties the element does not answer, or of a type
        // without a text form, are left out, and selected counts just the ones kept.
        if (!FormatValue(d, text, sizeof text)) continue;
        if (d == property_) selected = count;
        shown[count++] = d;
    }
    const int first = selected >= kLines ? selected - kLines + 1 : 0;
    int line = 0;
    for (int i = first; i < count && line < kLines; ++i) {
        RedTextElement& t = lines_[line++];
        FormatValue(shown[i], text, sizeof text);
        t.SetTextAscii(text, true);
        t.SetColor(shown[i] == property_ ? 0xFFFFFFFFu : 0x7FFFFFFFu);
        t.SetVisible(true);
    }
    for (int i = line; i < kLines; ++i) lines_[i].SetVisible(false);
    ShowPanelOver(0.0f, 0.0f, static_cast<float>(RedInterface::Screen().Width()), kLineHeight * static_cast<float>(line));
    if (property_ != nullptr && element_ != nullptr) {
        // value_ is reloaded for the newly selected property, so value mode starts from what the
        // element holds and not from the previous property's value.
        value_ = PropertyValue{};
        element_->GetPropertyValue(property_->GetHash(), value_);
    }
}

// The text comes from the element through FormatValue, not from value_, so the label shows what
// was really stored. A property that cannot be formatted gives an empty label.
void Editor::RefreshValue() {
    EditHeapScope heap;
    char text[256];
    if (!FormatValue(property_, text, sizeof text)) text[0] = 0;
    label_.SetVisible(true);
    label_.SetTextAscii(text, true);
    if (IsListView())
        label_.SetPositionXY(0.0f, 0.0f);
    else
        PlaceAtElement(label_);
    float l, t, r, b;
    label_.GetDisplayRect(&l, &t, &r, &b);
    const Matrix4& m = label_.GetMatrix();
    ShowPanelOver(m.m[3][0], m.m[3][1], m.m[3][0] + (r - l), m.m[3][1] + kLineHeight);
}

void Editor::ToggleOutline() {
    EditHeapScope heap;
    if (IsOutlineShown()) {
        group_.RemoveChild(&outline_);
        outline_.SetVisible(false);
        return;
    }
    group_.AddChild(&outline_);
    float l = 0.0f, t = 0.0f, r = 0.0f, b = 0.0f;
    const RedInterface& screen = RedInterface::Screen();
    screen.GetSafeRectPixels(&l, &t, &r, &b);
    const float aspect = GetScreenAspect();
    // Corrects the frame's width when the display shape differs from the viewport's: 1280 by 720
    // with an aspect (height over width) of 0.75 gives k = 720 / 0.75 / 1280 = 0.75, and an aspect
    // of 0.5625 gives 1. Sizes that are not positive leave the width alone.
    const float k = aspect > 0.0f && screen.ViewportWidth() > 0.0f
                        ? screen.ViewportHeight() / aspect / screen.ViewportWidth()
                        : 1.0f;
    const float h = b - t, w = (r - l) * k;
    outline_.SetColor(kOutlineColour);
    outline_.BeginLines();
    outline_.MoveTo(0.0f, 0.0f);
    outline_.LineTo(w, 0.0f);
    outline_.LineTo(w, h);
    outline_.LineTo(0.0f, h);
    outline_.LineTo(0.0f, 0.0f);
    outline_.EndLines();
    outline_.SetVisible(true);
}

// Reads the present value from the element each time. Returning false means out holds no new text,
// so callers must test it; text longer than the buffer is cut and still terminated.
bool Editor::FormatValue(const PropertyDesc* property, char* out, size_t size) const {
    if (property == nullptr || element_ == nullptr || out == nullptr || size == 0) return false;
    PropertyValue v;
    if (!element_->GetPropertyValue(property->GetHash(), v)) return false;
    const char* name = property->GetName() != nullptr ? property->GetName() : "";
    switch (property->GetType()) {
    case kPropertyBool: std::snprintf(out, size, "%s (%s)", name, v.b != 0 ? "true" : "false"); break;
    case kPropertyEnum: {
        const char* e = element_->GetEnumName(property->GetHash(), v.i);
        std::snprintf(out, size, "%s (%s)", name, e != nullptr ? e : "");
        break;
    }
    case kPropertyInt: std::snprintf(out, size, "%s (%d)", name, v.i); break;
    case kPropertyFloat: std::snprintf(out, size, "%s (%f)", name, v.f[0]); break;
    case kPropertyEvent:
        if (v.text != nullptr && v.text[0] != 0) std::snprintf(out, size, "%s (%s)", name, v.text);
        else std::snprintf(out, size, "%s (no event)", name);
        break;
    case kPropertyColor:
        // Printed as red, green, blue without alpha: 0xFF336699 gives (51, 102, 153).
        std::snprintf(out, size, "%s (%u, %u, %u)", name, ColourChannel(v.colour, 16), ColourChannel(v.colour, 8),
                      ColourChannel(v.colour, 0));
        break;
    case kPropertyFloat2: std::snprintf(out, size, "%s (%.2f, %.2f)", name, v.f[0], v.f[1]); break;
    case kPropertyFloat3: std::snprintf(out, size, "%s (%.2f, %.2f, %.2f)", name, v.f[0], v.f[1], v.f[2]); break;
    case kPropertyFloat4:
        std::snprintf(out, size, "%s (%.2f, %.2f, %.2f, %.2f)", name, v.f[0], v.f[1], v.f[2], v.f[3]);
        break;
    case kPropertyMesh:
        if (v.pointer != nullptr)
            std::snprintf(out, size, "%s (0x%08x)", name, static_cast<const RedModel*>(v.pointer)->GetNameHash());
        else std::snprintf(out, size, "%s (no model)", name);
        break;
    case kPropertyTexture:
        if (v.pointer != nullptr)
            std::snprintf(out, size, "%s (0x%08x)", name, static_cast<const RedTexture*>(v.pointer)->name);
        else std::snprintf(out, size, "%s (no texture)", name);
        break;
    default: return false;
    }
    return true;
}

}  // namespace HUD
