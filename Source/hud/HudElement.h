// HUD::Element: a HUD item that is drawn. Each element kind derives from a
// 2D interface element (Graphics/interface/) as its first base and from this
// class, and passes its interface side to the constructor. The base gives
// every kind the same placement (position in pixels, screen, viewport or
// frame units, rotation, scale), z-order, alpha, a base colour with a change
// colour that pulses and eases back, a four-phase fade (HudFadeTimer.h), the
// split-screen viewport it belongs to and five event bindings ("EventEnable",
// "EventDisable", "EventChanged", "EventColor", "EventPulseRate") plus the
// event it fires when it starts to go ("EventFadeOut").
//
//   class Marker : public RedBitmapElement, public HUD::Element {
//   public:
//       Marker(const char* name, InitCallback cb, void* ctx) : HUD::Element(this, name, nullptr, nullptr) {
//           if (cb != nullptr) cb(this, ctx);                     // last, as every kind does
//       }
//       ~Marker() override { DetachInterface(); }                 // before the interface side goes
//       HUD::Item* GetOwnerItem() const override { return const_cast<Marker*>(this); }
//       void GetFrameSize(float* w, float* h) override { *w = *h = 0; }
//   };
//   element->Show(true);                 // or its enable event; hidden elements leave their screen group
//   HUD::Element::UpdateAll(dt);         // every element, once a frame (HUD::Manager::UpdateEditor)
//
// Elements start hidden, outside any screen group; shown, a top-level element
// joins the HUD screen group of its viewport (HudManager.h). Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudFadeTimer.h"
#include "Source/hud/HudItem.h"
#include "Source/hud/HudPlacement.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class RedInterfaceElement;
class RedScreenGroupElement;

namespace HUD {

class ElementGroupBase;
class Event;

// The size, in pixels, of the surface HUD screen groups cover (the interface
// root; 640 x 480 before a device gives one).
void GetHudScreenSize(float* width, float* height);
// The split-screen viewport size for n views: the screen, halved in width
// (side by side) or height for two, in both for three or four.
void SetViewportSize(int n, bool sideBySide);
void GetViewportSize(float* width, float* height);

class Element : public Item {
public:
    class Factory;

    enum State : int32_t { kShowing = 1, kShown = 2, kHiding = 3, kHidden = 4 };
    static constexpr uint8_t kFlagUseChangeColor = 0x01;
    static constexpr uint8_t kFlagStatePending = 0x02;
    static constexpr uint8_t kFlagStatePendingCopy = 0x04;
    static constexpr uint8_t kFlagEditOnly = 0x08;
    static constexpr uint8_t kFlagOwnedByHud = 0x10;
    static constexpr uint8_t kFlagScalable = 0x20;
    static const char* const kBlendModeNames[2];

    // The Item constructor with the name (no callback), the defaults, the
    // listeners, the global element list; then callback(element, context).
    Element(RedInterfaceElement* interfaceElement, const char* name, InitCallback callback, void* context);
    ~Element() override;

    int GetKind() const override { return 2; }
    // The active flag, and not a group's child.
    bool IsActive() const override;
    bool SetPropertyValue(uint32_t hash, const PropertyValue& value) override;
    bool GetPropertyValue(uint32_t hash, PropertyValue& out) override;
    const char* GetEnumName(uint32_t hash, int index) override;
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    // Places the element: scale, position in pixels, the widescreen fit.
    void FinishLoad() override;
    void WriteProperties(FileStream& stream, int indent) override;

    // The per-frame step: fade, state, colour ease and pulse, alpha.
    virtual void Update(float dt);
    // The pixel size offered to children.
    virtual void GetFrameSize(float* width, float* height) = 0;
    // 1 show, 3 hide (fading), 4 hidden at once; other values are stored.
    virtual void SetState(int32_t state);

    // SetState(1 or 3), then Update(0.001).
    void Show(bool on);
    // The viewport of the outermost enclosing group (its own when top-level).
    int GetViewport() const;
    // The enclosing group's viewport when in a group, else v (at most 4).
    void SetViewport(int v);
    void CopyFrom(const Element& other);
    Matrix4 GetWorldMatrix() const;
    // The parent group's pixel size, else the viewport's.
    void GetFrameSizeOfParent(float* width, float* height) const;
    // The split-screen viewport size for a viewport other than 0, else the screen.
    void GetViewportPixelSize(float* width, float* height) const;
    // No interface parent, or the parent is the HUD group of the element's viewport.
    bool IsInViewportGroup() const;
    // The widescreen factor k of the fit (in the viewport group of a single view), 1 when it does not apply.
    float WidescreenFactor() const;
    // The screen group the element shows in: the edit group for "EditOnly", else the HUD group.
    RedScreenGroupElement* GetScreenGroup() const;

    RedInterfaceElement* GetInterfaceElement() const { return interface_; }
    ElementGroupBase* GetParentGroup() const { return parentGroup_; }
    int32_t GetState() const { return state_; }
    float GetAlpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }
    const FadeTimer& GetFadeTimer() const { return fade_; }
    FadeTimer& GetFadeTimer() { return fade_; }
    uint32_t GetBaseColor() const { return baseColour_; }
    // The colour the element eases back to (kinds that colour their parts each frame).
    void SetBaseColor(uint32_t colour) { baseColour_ = colour; }
    uint32_t GetChangeColor() const { return changeColour_; }
    float GetChangeRate() const { return changeRate_; }
    float GetPulsePeriod() const { return pulsePeriod_; }
    float GetPulseCountdown() const { return pulseCountdown_; }
    const Placement& GetPlacement() const { return placement_; }
    uint8_t GetElementFlags() const { return elementFlags_; }
    void SetElementFlag(uint8_t bit, bool on) {
        elementFlags_ = static_cast<uint8_t>(on ? elementFlags_ | bit : elementFlags_ & ~bit);
    }
    Event* GetFadeOutEvent() const { return fadeOutEvent_; }
    EventListener& GetEnableListener() { return enable_; }
    EventListener& GetDisableListener() { return disable_; }
    EventListener& GetChangedListener() { return changed_; }
    EventListener& GetColorListener() { return colour_; }
    EventListener& GetPulseListener() { return pulse_; }
    // The change notification: the change colour when "UseChangeColor" is set.
    void NotifyChanged();

    // Only "Scalable" elements: every axis row scaled by s over the scale applied before.
    void ApplyScaleAll(float s);

    static Element* FindByHash(uint32_t nameHash);
    static Element* First();
    static Element* Last();
    Element* Next() const;
    Element* Previous() const;
    static uint32_t GetCount();
    static void UpdateAll(float dt);
    static void SetScaleAll(float s);
    static float GetScaleAll();
    // Deletes every element owned by the HUD (flag bit 4); the others are only unlinked.
    static void DeleteAll();
    static void ForgetIn(const void* begin, const void* end);

protected:
    // Leaves the parent group or the interface parent and forgets the
    // interface side; kinds call it in their destructors, before their
    // interface side is destroyed.
    void DetachInterface();

private:
    friend class ElementGroupBase;

    static void OnEnable(const EventData& data, void* context);
    static void OnDisable(const EventData& data, void* context);
    static void OnChanged(const EventData& data, void* context);
    static void OnColor(const EventData& data, void* context);
    static void OnPulseRate(const EventData& data, void* context);


    KtlList<Element>::Node groupLink_{this};
    EventListener enable_;
    EventListener disable_;
    EventListener changed_;
    EventListener colour_;
    EventListener pulse_;
    Event* fadeOutEvent_ = nullptr;
    FadeTimer fade_;
    int32_t state_ = kHidden;
    float alpha_ = 1.0f;
    RedInterfaceElement* interface_;
    KtlList<Element>::Node elementLink_{this};
    Placement placement_;
    uint32_t baseColour_ = 0xFFFFFFFFu;
    uint32_t changeColour_ = 0xFFFFFFFFu;
    float changeRate_ = 0.3f;
    float pulsePeriod_;
    float pulseCountdown_;
    uint8_t viewport_ = 0;
    ElementGroupBase* parentGroup_ = nullptr;
    float appliedScaleAll_ = 1.0f;
    uint8_t elementFlags_ = kFlagOwnedByHud;
};

}  // namespace HUD
