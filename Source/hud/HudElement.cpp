/*
 * Holds the common part of the HUD's drawn items: visibility, fades, colour blending, placement
 * and the list of live elements. The constructor links each element into one list, which UpdateAll
 * walks to advance the fades. A fade's phase decides the state, and SetState attaches the
 * interface element to its viewport's screen group or removes it. Layout records pass through
 * ReadProperty first and FinishLoad afterwards, since placement needs the final viewport and
 * parent. SetPropertyValue and GetPropertyValue offer much the same settings under hashed names
 * for live editing, and events reach the element through its listeners.
 */
#include "Source/hud/HudElement.h"

#include <cfloat>
#include <cmath>

#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/interface/RedGroupElement.h"
#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Source/hud/HudElementGroupBase.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudManager.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

namespace {

// A function-local static is built on first use, so an element constructed during static
// initialisation still finds a working list.
KtlList<Element>& Elements() {
    static KtlList<Element> s_elements;
    return s_elements;
}

float s_scaleAll = 1.0f;
float s_viewportWidth = 640.0f;
float s_viewportHeight = 480.0f;

// A layout's time or rate: NaN reads as the default, a negative value as 0.
float LayoutSeconds(const PropertyRecord& r, float fallback) {
    const float v = r.GetFloat(0);
    if (std::isnan(v)) return fallback;
    return v < 0.0f ? 0.0f : v;
}

uint32_t ColourOf(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
}

}  // namespace

const char* const Element::kBlendModeNames[2] = {"Alpha", "Additive"};

void GetHudScreenSize(float* width, float* height) {
    const RedInterface& screen = RedInterface::Screen();
    const bool sized = screen.Width() > 0 && screen.Height() > 0;
    *width = sized ? static_cast<float>(screen.Width()) : 640.0f;
    *height = sized ? static_cast<float>(screen.Height()) : 480.0f;
}

// Starts from the full screen each time, so repeated calls do not halve twice. On 1280 by 720, two
// views side by side give 640 by 720, two stacked 1280 by 360, and three or four 640 by 360; other
// counts keep the full size. The result is kept until the next call, even if the screen size
// changes.
void SetViewportSize(int n, bool sideBySide) {
    GetHudScreenSize(&s_viewportWidth, &s_viewportHeight);
    if (n == 2) {
        if (sideBySide) {
            s_viewportWidth *= 0.5f;
        } else {
            s_viewportHeight *= 0.5f;
        }
    } else if (n == 3 || n == 4) {
        s_viewportWidth *= 0.5f;
        s_viewportHeight *= 0.5f;
    }
}

void GetViewportSize(float* width, float* height) {
    *width = s_viewportWidth;
    *height = s_viewportHeight;
}

// Item is given no callback, because the callback may use the listeners and the list, which are
// ready only at the end of this constructor. A derived constructor has not run by then, so virtual
// calls made from the callback reach Element's versions. FLT_MAX as the pulse period means no
// pulse: subtracting frame times from it leaves it unchanged.
Element::Element(RedInterfaceElement* interfaceElement, const char* name, InitCallback callback, void* context)
    : Item(name, nullptr, nullptr), interface_(interfaceElement), pulsePeriod_(FLT_MAX), pulseCountdown_(FLT_MAX) {
    enable_.Init(&OnEnable, this);
    disable_.Init(&OnDisable, this);
    changed_.Init(&OnChanged, this);
    colour_.Init(&OnColor, this);
    pulse_.Init(&OnPulseRate, this);
    Elements().InsertTail(&elementLink_, this);
    if (callback != nullptr) callback(this, context);
}

// DetachInterface comes first because it needs parentGroup_ to leave the group. The listeners are
// detached so that an event fired later does not call into freed memory. Without an interface
// element DetachInterface returns early, which is why groupLink_ is still checked here.
Element::~Element() {
    DetachInterface();
    Elements().Remove(&elementLink_);
    enable_.Detach();
    disable_.Detach();
    changed_.Detach();
    colour_.Detach();
    pulse_.Detach();
    if (groupLink_.list != nullptr) groupLink_.list->Remove(&groupLink_);
    parentGroup_ = nullptr;
}

void Element::DetachInterface() {
    if (interface_ == nullptr) return;
    if (parentGroup_ != nullptr) {
        parentGroup_->RemoveChild(this);
    } else if (RedGroupElement* parent = interface_->GetParent()) {
        parent->RemoveChild(interface_);
    }
    interface_ = nullptr;
}

bool Element::IsActive() const { return Item::IsActive() && parentGroup_ == nullptr; }

// The outermost group's viewport counts; the viewport_ of a grouped element is a copy taken by
// SetViewport and is not read here.
int Element::GetViewport() const {
    const Element* e = this;
    while (e->parentGroup_ != nullptr) e = e->parentGroup_;
    return e->viewport_;
}

// Grouped elements ignore the argument. Otherwise the value is held to 0 to 4, where 0 stands for
// the whole screen and not a split view: 7 becomes 4 and -1 becomes 0.
void Element::SetViewport(int v) {
    if (parentGroup_ != nullptr) {
        viewport_ = static_cast<uint8_t>(parentGroup_->GetViewport());
    } else {
        viewport_ = static_cast<uint8_t>(v < 0 ? 0 : (v > 4 ? 4 : v));
    }
}

RedScreenGroupElement* Element::GetScreenGroup() const {
    const int v = GetViewport();
    return (elementFlags_ & kFlagEditOnly) != 0 ? Manager::GetEditGroup(v) : Manager::GetHudGroup(v);
}

void Element::GetViewportPixelSize(float* width, float* height) const {
    if (GetViewport() != 0) {
        GetViewportSize(width, height);
    } else {
        GetHudScreenSize(width, height);
    }
}

void Element::GetFrameSizeOfParent(float* width, float* height) const {
    if (parentGroup_ != nullptr) {
        parentGroup_->GetScreenSize(width, height);
    } else {
        GetViewportPixelSize(width, height);
    }
}

// An interface element with no parent counts as in the viewport group, because SetState adds it
// directly to a screen group when shown. Placement can so be worked out before the first show.
bool Element::IsInViewportGroup() const {
    if (interface_ == nullptr) return false;
    RedGroupElement* parent = interface_->GetParent();
    return parent == nullptr || parent == Manager::GetHudGroup(GetViewport());
}

// Ratio of the screen's shape to the display aspect, used to correct placement in a single view.
// At 1280 by 720 an aspect of 0.5625 gives 0.5625 / 0.5625 = 1, and 0.75 gives 0.75. Elements
// under another parent get 1. The negated comparison also catches a NaN aspect.
float Element::WidescreenFactor() const {
    if (!IsInViewportGroup() || Manager::GetViewCount() != 1) return 1.0f;
    float w, h;
    GetHudScreenSize(&w, &h);
    const float a = GetScreenAspect();
    if (!(a > 0.0f) || w <= 0.0f) return 1.0f;
    const float k = (h / w) / a;
    return std::isfinite(k) && k > 0.0f ? k : 1.0f;
}

// The one-millisecond update applies the new fade alpha and colour at once instead of at the next
// UpdateAll.
void Element::Show(bool on) {
    SetState(on ? kShowing : kHiding);
    Update(0.001f);
}

void Element::SetState(int32_t state) {
    RedScreenGroupElement* g = GetScreenGroup();
    switch (state) {
    case kShowing:
        if (state_ != kShowing && state_ != kShown && interface_ != nullptr) {
            bool placed = interface_->GetParent() != nullptr;
            if (!placed && g != nullptr) placed = g->AddChild(interface_);
            if (placed) interface_->SetVisible(true);
        }
        // Runs even for an element already shown, so a repeated enable calls Begin again; hiding
        // twice, by contrast, calls End once.
        fade_.Begin();
        state_ = kShowing;
        break;
    case kHiding:
        if (state_ != kHiding && state_ != kHidden) {
            fade_.End();
            state_ = kHiding;
        }
        break;
    case kHidden:
        if (interface_ != nullptr && interface_->IsVisible()) {
            // Restores the base colour, so the next show does not begin with a half-finished
            // blend. The element is removed just from its own screen group; inside another parent
            // it stays attached and is merely invisible.
            interface_->SetColor((interface_->GetColor() & 0xFF000000u) | (baseColour_ & 0x00FFFFFFu));
            interface_->SetVisible(false);
            if (g != nullptr && interface_->GetParent() == g) g->RemoveChild(interface_);
        }
        state_ = kHidden;
        break;
    default:
        state_ = state;
        break;
    }
    elementFlags_ &= static_cast<uint8_t>(~(kFlagStatePending | kFlagStatePendingCopy));
}

void Element::Update(float dt) {
    const int old = fade_.GetPhase();
    if ((elementFlags_ & kFlagStatePending) == 0) fade_.Advance(dt);
    const int phase = fade_.GetPhase();
    if (phase != old || (elementFlags_ & kFlagStatePending) != 0) {
        elementFlags_ |= kFlagStatePending | kFlagStatePendingCopy;
        // Indexed by fade phase: 0 hidden, 1 fading in, 2 holding, 3 sustaining, 4 fading out, the
        // numbers ReadProperty uses for the four lengths. Phases 3 and 4 both count as hiding, so
        // the fade-out event can fire on entering 3, 4 and 0, not just once per fade.
        static const int32_t kStateOfPhase[5] = {kHidden, kShowing, kShown, kHiding, kHiding};
        const int32_t state = kStateOfPhase[phase];
        if ((state == kHiding || state == kHidden) && fadeOutEvent_ != nullptr) {
            EventData d;
            d.SetInt(fadeOutEvent_, 1);
            d.Fire();
        }
        SetState(state);
    }
    if (interface_ == nullptr || !interface_->IsVisible()) return;
    // Share of the way to the base colour covered in this update; a rate of 0 jumps there at once,
    // and NaN or a negative quotient counts as no progress. With rate 0.5 and dt 0.125, t is 0.25:
    // a channel at 0 heading for 255 goes to about 64, then 112, slowing as it nears.
    float t = changeRate_ != 0.0f ? dt / changeRate_ : 1.0f;
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    const uint32_t current = interface_->GetColor();
    uint32_t blended = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float b = static_cast<float>((baseColour_ >> shift) & 0xFFu);
        const float c = static_cast<float>((current >> shift) & 0xFFu);
        blended |= uint32_t(ClampToByte(b * t + c * (1.0f - t) + 0.5f)) << shift;
    }
    // At each pulse the colour jumps to the change colour for one update, and later updates blend
    // it back to the base. Hidden elements returned above, so their countdown stands still.
    pulseCountdown_ -= dt;
    if (pulseCountdown_ <= 0.0f) {
        blended = changeColour_;
        pulseCountdown_ = pulsePeriod_;
    }
    const uint32_t alpha = ClampToByte(fade_.GetAlpha() * 255.0f * alpha_);
    interface_->SetColor((blended & 0x00FFFFFFu) | (alpha << 24));
}

void Element::NotifyChanged() {
    if ((elementFlags_ & kFlagUseChangeColor) == 0 || interface_ == nullptr) return;
    interface_->SetColor((interface_->GetColor() & 0xFF000000u) | (changeColour_ & 0x00FFFFFFu));
}

void Element::OnEnable(const EventData&, void* context) {
    auto* e = static_cast<Element*>(context);
    e->SetState(kShowing);
    e->Update(0.001f);
}

void Element::OnDisable(const EventData&, void* context) {
    auto* e = static_cast<Element*>(context);
    e->SetState(kHiding);
    e->Update(0.001f);
}

void Element::OnChanged(const EventData&, void* context) { static_cast<Element*>(context)->NotifyChanged(); }

void Element::OnColor(const EventData& data, void* context) {
    // The payload is a pointer, so the event type is checked before it is read as a 32-bit colour.
    // The colour is copied, and Update moves toward it gradually.
    if (data.GetEvent()->GetType() != kEventColor || data.GetPointer() == nullptr) return;
    static_cast<Element*>(context)->baseColour_ = *static_cast<const uint32_t*>(data.GetPointer());
}

void Element::OnPulseRate(const EventData& data, void* context) {
    const int32_t type = data.GetEvent()->GetType();
    if (type != kEventCount && type != kEventValue && type != kEventFloat) return;
    auto* e = static_cast<Element*>(context);
    const float v = data.AsFloat();
    // A NaN countdown would never reach 0. Below, the countdown restarts only for a period that
    // really changed, so an event that repeats the same rate each frame does not keep postponing
    // the pulse.
    if (std::isnan(v)) return;
    if (std::fabs(v - e->pulsePeriod_) > 0.0001f) e->pulseCountdown_ = v;
    e->pulsePeriod_ = v;
}

// Returns true for a known name even when its value is unusable or there is no interface element
// to take it, so true means recognised, not necessarily applied. False leaves the record to the
// caller.
bool Element::ReadProperty(ChunkCursor&, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("EventEnable"): return BindListener(r, &enable_);
    case HashName("EventDisable"): return BindListener(r, &disable_);
    case HashName("EventChanged"): return BindListener(r, &changed_);
    case HashName("EventColor"): return BindListener(r, &colour_);
    case HashName("EventPulseRate"): return BindListener(r, &pulse_);
    case HashName("EventFadeOut"): {
        const char* name = RecordText(r, 0);
        if (name[0] != 0) fadeOutEvent_ = FindOrCreateEvent(name, kEventTrigger);
        return true;
    }
    case HashName("Color"):
        baseColour_ = ColourOf(RecordByte(r, 0), RecordByte(r, 1), RecordByte(r, 2));
        if (interface_ != nullptr) interface_->SetColor(baseColour_);
        return true;
    case HashName("ColorChange"):
        changeColour_ = ColourOf(RecordByte(r, 0), RecordByte(r, 1), RecordByte(r, 2));
        return true;
    case HashName("ColorChangeRate"):
        changeRate_ = LayoutSeconds(r, 0.3f);
        return true;
    case HashName("ColorPulseRate"):
        pulsePeriod_ = pulseCountdown_ = LayoutSeconds(r, FLT_MAX);
        return true;
    case HashName("UseChangeColor"): SetElementFlag(kFlagUseChangeColor, r.GetBool(0)); return true;
    case HashName("EditOnly"): SetElementFlag(kFlagEditOnly, r.GetBool(0)); return true;
    case HashName("Scalable"): SetElementFlag(kFlagScalable, r.GetBool(0)); return true;
    case HashName("Alpha"):
        alpha_ = LayoutSeconds(r, 1.0f);
        return true;
    case HashName("FadeInTime"): fade_.SetLength(1, LayoutSeconds(r, 0.0f)); return true;
    case HashName("FadeHoldTime"): fade_.SetLength(2, LayoutSeconds(r, FLT_MAX)); return true;
    case HashName("FadeSustainTime"): fade_.SetLength(3, LayoutSeconds(r, 0.0f)); return true;
    case HashName("FadeOutTime"): fade_.SetLength(4, LayoutSeconds(r, 0.0f)); return true;
    case HashName("Viewport"): {
        const uint8_t v = RecordByte(r, 0);
        SetViewport(v > 4 ? 4 : v);
        return true;
    }
    case HashName("ZOrder"):
        if (interface_ != nullptr) interface_->SetZOrder(RecordByte(r, 0));
        return true;
    case HashName("BlendMode"): {
        const int i = MatchEnumName(kBlendModeNames, 2, RecordText(r, 0));
        if (i >= 0 && interface_ != nullptr) interface_->SetRenderMode(i);
        return true;
    }
    // Records with these hashes are accepted and their values dropped; without the cases they
    // would be reported as unknown.
    case 0x3455B0A8u:
    case 0x6242102Cu:
    case 0xBDBFD84Fu:
        return true;
    case HashName("Scale"):
    case HashName("Rotation"):
    case HashName("Position"): {
        Matrix4 m = interface_ != nullptr ? interface_->GetMatrix() : Matrix4::Identity();
        placement_.ReadRecord(m, r);
        if (interface_ != nullptr) interface_->SetMatrix(m);
        return true;
    }
    default:
        return false;
    }
}

// Must run after the records are read and the element has its parent, because the frame sizes
// depend on both the viewport and the group, and a Viewport record may follow Position.
void Element::FinishLoad() {
    if (interface_ == nullptr) return;
    Matrix4 m = interface_->GetMatrix();
    float frameW, frameH, viewW, viewH, screenW, screenH;
    GetFrameSizeOfParent(&frameW, &frameH);
    GetViewportPixelSize(&viewW, &viewH);
    GetHudScreenSize(&screenW, &screenH);
    placement_.Finish(m, frameW, frameH, viewW, viewH, screenW, screenH, WidescreenFactor());
    interface_->SetMatrix(m);
}

// Each default given here has to match the one used on loading, such as 0.3 for ColorChangeRate
// and FLT_MAX for FadeHoldTime in ReadProperty; change them together. The placement call gets the
// same sizes and factor as Finish in FinishLoad, so the matrix is read against the frame it was
// made for.
void Element::WriteProperties(FileStream& s, int indent) {
    WriteIntProperty(s, indent, "EditOnly", (elementFlags_ & kFlagEditOnly) != 0 ? 1 : 0, 0);
    WriteIntProperty(s, indent, "Viewport", GetViewport(), 0);
    {
        float frameW, frameH, viewW, viewH, screenW, screenH;
        GetFrameSizeOfParent(&frameW, &frameH);
        GetViewportPixelSize(&viewW, &viewH);
        GetHudScreenSize(&screenW, &screenH);
        placement_.Write(s, indent, interface_ != nullptr ? interface_->GetMatrix() : Matrix4::Identity(), frameW,
                         frameH, viewW, viewH, screenW, screenH, WidescreenFactor());
    }
    if (interface_ != nullptr) WriteIntProperty(s, indent, "ZOrder", static_cast<int32_t>(interface_->GetPriority()), 128);
    WriteFloatProperty(s, indent, "Alpha", alpha_, 1.0f);
    static const int32_t kWhite[3] = {255, 255, 255};
    const int32_t base[3] = {int32_t((baseColour_ >> 16) & 0xFF), int32_t((baseColour_ >> 8) & 0xFF),
                             int32_t(baseColour_ & 0xFF)};
    const int32_t change[3] = {int32_t((changeColour_ >> 16) & 0xFF), int32_t((changeColour_ >> 8) & 0xFF),
                               int32_t(changeColour_ & 0xFF)};
    WriteInt3Property(s, indent, "Color", base, kWhite);
    WriteInt3Property(s, indent, "ColorChange", change, kWhite);
    WriteFloatProperty(s, indent, "ColorChangeRate", changeRate_, 0.3f);
    WriteFloatProperty(s, indent, "ColorPulseRate", pulsePeriod_, FLT_MAX);
    WriteIntProperty(s, indent, "UseChangeColor", (elementFlags_ & kFlagUseChangeColor) != 0 ? 1 : 0, 0);
    WriteFloatProperty(s, indent, "FadeInTime", fade_.GetLength(1), 0.0f);
    WriteFloatProperty(s, indent, "FadeHoldTime", fade_.GetLength(2), FLT_MAX);
    WriteFloatProperty(s, indent, "FadeSustainTime", fade_.GetLength(3), 0.0f);
    WriteFloatProperty(s, indent, "FadeOutTime", fade_.GetLength(4), 0.0f);
    if (interface_ != nullptr)
        WriteTextProperty(s, indent, "BlendMode", kBlendModeNames[interface_->GetRenderMode() & 1], "Alpha");
    WriteTextProperty(s, indent, "EventEnable", enable_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventDisable", disable_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventChanged", changed_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventColor", colour_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventPulseRate", pulse_.GetEventName(true), "");
    if (fadeOutEvent_ != nullptr) WriteTextProperty(s, indent, "EventFadeOut", fadeOutEvent_->GetName(), nullptr);
    WriteIntProperty(s, indent, "Scalable", (elementFlags_ & kFlagScalable) != 0 ? 1 : 0, 0);
}

bool Element::SetPropertyValue(uint32_t hash, const PropertyValue& v) {
    switch (hash) {
    case HashName("EventEnable"): EventListener::AttachByName(v.text, &enable_); return true;
    case HashName("EventDisable"): EventListener::AttachByName(v.text, &disable_); return true;
    case HashName("EventChanged"): EventListener::AttachByName(v.text, &changed_); return true;
    case HashName("EventColor"): EventListener::AttachByName(v.text, &colour_); return true;
    case HashName("EventPulseRate"): EventListener::AttachByName(v.text, &pulse_); return true;
    case HashName("Viewport"): return true;
    case HashName("Scalable"): SetElementFlag(kFlagScalable, v.b != 0); return true;
    case HashName("UseChangeColor"): SetElementFlag(kFlagUseChangeColor, v.b != 0); return true;
    case HashName("Rotation"):
    case HashName("Scale"):
    case HashName("ScaleUniform"): {
        if (interface_ == nullptr) return true;
        if (hash == HashName("Rotation")) {
            for (int i = 0; i < 3; ++i) placement_.rotation[i] = v.f[i];
        } else {
            for (int i = 0; i < 3; ++i) placement_.scale[i] = hash == HashName("Scale") ? v.f[i] : v.f[0];
        }
        Matrix4 m = interface_->GetMatrix();
        // The rows are rebuilt from the stored angles and then scaled by the stored factors, so
        // repeated edits do not multiply up. Scaling first would be lost to the rebuild.
        Placement::SetRotation(m, placement_.rotation[0], placement_.rotation[1], placement_.rotation[2]);
        for (int row = 0; row < 3; ++row) m.Row(row) *= placement_.scale[row];
        interface_->SetMatrix(m);
        return true;
    }
    case HashName("Position"):
        if (interface_ != nullptr) {
            Matrix4 m = interface_->GetMatrix();
            m.m[3][0] = v.f[0];
            m.m[3][1] = v.f[1];
            m.m[3][2] = v.f[2];
            m.m[3][3] = 1.0f;
            interface_->SetMatrix(m);
        }
        return true;
    // Keeps the mode within the four names GetEnumName knows, so 5 becomes 1.
    case HashName("PositionRelative"): placement_.mode = static_cast<uint8_t>(v.i & 3); return true;
    case HashName("Color"):
        baseColour_ = 0xFF000000u | (v.colour & 0x00FFFFFFu);
        if (interface_ != nullptr) interface_->SetColor(baseColour_);
        return true;
    case HashName("ColorChange"): changeColour_ = v.colour; return true;
    case HashName("Alpha"): alpha_ = v.f[0]; return true;
    case HashName("ColorChangeRate"): changeRate_ = v.f[0]; return true;
    case HashName("ColorPulseRate"): pulsePeriod_ = pulseCountdown_ = v.f[0]; return true;
    case HashName("FadeInTime"): fade_.SetLength(1, v.f[0]); return true;
    case HashName("FadeHoldTime"): fade_.SetLength(2, v.f[0]); return true;
    case HashName("FadeSustainTime"): fade_.SetLength(3, v.f[0]); return true;
    case HashName("FadeOutTime"): fade_.SetLength(4, v.f[0]); return true;
    case HashName("ZOrder"):
        if (interface_ != nullptr) interface_->SetZOrder(static_cast<uint8_t>(v.i));
        return true;
    case HashName("BlendMode"):
        if (interface_ != nullptr) interface_->SetRenderMode(v.i);
        return true;
    // This one acts on the whole element list, not on the element being edited alone.
    case HashName("ScaleAll"): SetScaleAll(v.f[0]); return true;
    default:
        return false;
    }
}

bool Element::GetPropertyValue(uint32_t hash, PropertyValue& out) {
    switch (hash) {
    case HashName("EventEnable"): out.text = enable_.GetEventName(false); return true;
    case HashName("EventDisable"): out.text = disable_.GetEventName(false); return true;
    case HashName("EventChanged"): out.text = changed_.GetEventName(false); return true;
    case HashName("EventColor"): out.text = colour_.GetEventName(false); return true;
    case HashName("EventPulseRate"): out.text = pulse_.GetEventName(false); return true;
    case HashName("Viewport"): out.i = GetViewport(); return true;
    case HashName("Scalable"): out.b = (elementFlags_ & kFlagScalable) != 0; return true;
    case HashName("UseChangeColor"): out.b = (elementFlags_ & kFlagUseChangeColor) != 0; return true;
    case HashName("Rotation"):
        for (int i = 0; i < 3; ++i) out.f[i] = placement_.rotation[i];
        return true;
    case HashName("Scale"):
        for (int i = 0; i < 3; ++i) out.f[i] = placement_.scale[i];
        return true;
    case HashName("ScaleUniform"):
        // Reports the largest axis: scales 1, 2, 1 read as 2, and writing that back makes the
        // three axes 2.
        out.f[0] = std::fmax(placement_.scale[0], std::fmax(placement_.scale[1], placement_.scale[2]));
        return true;
    case HashName("Position"):
        for (int i = 0; i < 3; ++i) out.f[i] = interface_ != nullptr ? interface_->GetMatrix().m[3][i] : 0.0f;
        return true;
    case HashName("PositionRelative"): out.i = placement_.mode; return true;
    case HashName("Color"): out.colour = baseColour_; return true;
    case HashName("ColorChange"): out.colour = changeColour_; return true;
    case HashName("Alpha"): out.f[0] = alpha_; return true;
    case HashName("ColorChangeRate"): out.f[0] = changeRate_; return true;
    case HashName("ColorPulseRate"): out.f[0] = pulsePeriod_; return true;
    case HashName("FadeInTime"): out.f[0] = fade_.GetLength(1); return true;
    case HashName("FadeHoldTime"): out.f[0] = fade_.GetLength(2); return true;
    case HashName("FadeSustainTime"): out.f[0] = fade_.GetLength(3); return true;
    case HashName("FadeOutTime"): out.f[0] = fade_.GetLength(4); return true;
    case HashName("ZOrder"): out.i = interface_ != nullptr ? static_cast<int32_t>(interface_->GetPriority()) : 128; return true;
    case HashName("BlendMode"): out.i = interface_ != nullptr ? interface_->GetRenderMode() : 0; return true;
    case HashName("ScaleAll"): out.f[0] = s_scaleAll; return true;
    default:
        return false;
    }
}

const char* Element::GetEnumName(uint32_t hash, int index) {
    if (hash == HashName("PositionRelative") && index >= 0 && index < 4) return kRelativeModeNames[index];
    if (hash == HashName("BlendMode") && index >= 0 && index < 2) return kBlendModeNames[index];
    return nullptr;
}

// Copies settings, not identity: the name, the listeners, the fade-out event and the list links
// stay with this element, as does its state_. The matrix is taken in its finished form.
void Element::CopyFrom(const Element& other) {
    alpha_ = other.alpha_;
    baseColour_ = other.baseColour_;
    changeColour_ = other.changeColour_;
    changeRate_ = other.changeRate_;
    pulsePeriod_ = other.pulsePeriod_;
    viewport_ = other.viewport_;
    SetElementFlag(kFlagUseChangeColor, (other.elementFlags_ & kFlagUseChangeColor) != 0);
    SetElementFlag(kFlagEditOnly, (other.elementFlags_ & kFlagEditOnly) != 0);
    for (int phase = 1; phase <= 4; ++phase) fade_.SetLength(phase, other.fade_.GetLength(phase));
    if (interface_ != nullptr && other.interface_ != nullptr) {
        interface_->SetZOrder(other.interface_->GetPriority());
        interface_->SetRenderMode(other.interface_->GetRenderMode());
        interface_->SetColor(other.interface_->GetColor());
        interface_->SetMatrix(other.interface_->GetMatrix());
    }
}

Matrix4 Element::GetWorldMatrix() const {
    const Matrix4 own = interface_ != nullptr ? interface_->GetMatrix() : Matrix4::Identity();
    // Row vectors: the element's own matrix applies first, then its group's, up to the outermost.
    // A child at x 10 in a group at x 100 with scale 2 ends at 10 * 2 + 100 = 120.
    return parentGroup_ != nullptr ? own * parentGroup_->GetWorldMatrix() : own;
}

void Element::ApplyScaleAll(float s) {
    if ((elementFlags_ & kFlagScalable) == 0 || interface_ == nullptr || !std::isfinite(s)) return;
    if (appliedScaleAll_ != 0.0f) {
        Matrix4 m = interface_->GetMatrix();
        // Multiplying by the ratio replaces the earlier scale instead of adding to it: going from
        // 2 to 1.5 multiplies by 0.75. Row 3 is not touched, so the element grows about its own
        // origin and stays in place.
        for (int row = 0; row < 3; ++row) m.Row(row) *= s / appliedScaleAll_;
        interface_->SetMatrix(m);
    }
    appliedScaleAll_ = s;
}

// Elements are inserted at the tail, so with duplicate names the earliest created one is found.
Element* Element::FindByHash(uint32_t nameHash) {
    for (KtlList<Element>::Iterator it(Elements()); it.Get() != nullptr; it.Next())
        if (it.Get()->GetNameHash() == nameHash) return it.Get();
    return nullptr;
}

Element* Element::First() { return Elements().FirstObject(); }
Element* Element::Last() { return Elements().Last()->object; }
// An element taken off the list, as by DeleteAll, has no neighbours and gives null. Past the end
// the head node's object is returned, which loops such as the editor's expect to be null.
Element* Element::Next() const { return elementLink_.list != nullptr ? elementLink_.next->object : nullptr; }
Element* Element::Previous() const { return elementLink_.list != nullptr ? elementLink_.previous->object : nullptr; }
uint32_t Element::GetCount() { return Elements().Count(); }

void Element::UpdateAll(float dt) {
    KtlList<Element>& list = Elements();
    for (KtlList<Element>::Node* n = list.First(); n != list.Head();) {
        // The next node is taken before the update, so an element may delete itself while being
        // updated.
        KtlList<Element>::Node* next = n->next;
        n->object->Update(dt);
        n = next;
    }
}

void Element::SetScaleAll(float s) {
    for (KtlList<Element>::Iterator it(Elements()); it.Get() != nullptr; it.Next()) it.Get()->ApplyScaleAll(s);
    s_scaleAll = s;
}

float Element::GetScaleAll() { return s_scaleAll; }

void Element::DeleteAll() {
    KtlList<Element>& list = Elements();
    // Deleting an element unlinks it in its destructor, so the loop makes progress. It starts
    // again from the front because deleting a group might remove other elements too. Elements the
    // HUD does not own are unlinked and left to their owner.
    while (Element* e = list.FirstObject()) {
        if ((e->elementFlags_ & kFlagOwnedByHud) != 0) {
            delete e;
        } else {
            list.Remove(&e->elementLink_);
        }
    }
    s_scaleAll = 1.0f;
}

void Element::ForgetIn(const void* begin, const void* end) { ForgetListedIn(Elements(), begin, end); }

}  // namespace HUD
