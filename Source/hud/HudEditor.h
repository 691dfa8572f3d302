// HUD::Editor: the in-game layout editor. The HUD set-up makes the one
// instance and teardown deletes it; HUD::Manager::UpdateEditor steps it every
// frame with controller 0's input state. E switches it on and off (only with
// the developer option "hud.Editor" on, and never in a network game): the
// game pauses, the players' input stops, and the arrow keys walk the
// labelled elements (mode 2), their properties (mode 3, Page Up) and change
// the chosen value (mode 4, Page Up again; Home steps back); End toggles the
// list view, Page Down the safe-area outline, B the panel, and Insert writes
// every loaded layout back as text (HUD::Manager::SaveFiles). While it is
// active the HUD elements advance at 0.0001 of real time.
//
//   if (HUD::Editor* e = HUD::Manager::GetEditor()) e->Step(realDt, input);
//   bool editing = e->IsActive();
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Graphics/interface/RedBitmapElement.h"
#include "Graphics/interface/RedScreenGroupElement.h"
#include "Graphics/interface/RedTextElement.h"
#include "Graphics/interface/RedVectorElement.h"
#include "Source/control/RedInputEventHandler.h"
#include "Source/hud/HudPropertyDesc.h"

class RawControllerInputs;

namespace HUD {

class Element;

class Editor : public RedInputEventHandler {
public:
    // Modes: 1 off, 2 choose an element, 3 choose a property, 4 change the value.
    static constexpr int kModeOff = 1;
    static constexpr int kModeElement = 2;
    static constexpr int kModeProperty = 3;
    static constexpr int kModeValue = 4;
    static constexpr int kLines = 26;
    static constexpr int kButtons = 14;
    static constexpr uint32_t kPanelColour = 0x80004400u;
    static constexpr uint32_t kOutlineColour = 0xBF00FF00u;
    // Scan codes of buttons 1 to 14: Left, Right, Up, Down, numpad 4, 6, 8, 2,
    // Home, End, Page Up, Page Down, Delete, Insert.
    static constexpr int kButtonKeys[kButtons] = {203, 205, 200, 208, 75, 77, 72, 80, 199, 207, 201, 209, 211, 210};
    static constexpr int kToggleKey = 18;   // E
    static constexpr int kPanelKey = 48;    // B

    Editor();
    ~Editor() override;
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // E and B (key-down events only; E only while the editor is allowed).
    void OnKeyboardEvent(int kind, RedKeyboard* keyboard, int keyCode, int character, uint32_t modifiers) override;

    void Step(float dt, const RawControllerInputs* input);
    // The same with the 14 buttons' states given (true: down).
    void StepButtons(float dt, const bool down[kButtons]);
    void SetMode(int mode);
    int GetMode() const { return mode_; }
    bool IsActive() const { return (flags_ & kAttached) != 0; }
    bool IsListView() const { return (flags_ & kListView) != 0; }
    bool IsOutlineShown() const { return outline_.IsVisible() && outline_.GetParent() != nullptr; }
    bool IsPanelShown() const { return panel_.IsVisible(); }
    Element* GetSelectedElement() const { return element_; }
    const PropertyDesc* GetSelectedProperty() const { return property_; }
    const PropertyValue& GetValue() const { return value_; }
    const RedTextElement& GetLabel() const { return label_; }
    const RedTextElement& GetLine(int i) const { return lines_[i < 0 ? 0 : i >= kLines ? kLines - 1 : i]; }
    // The text of a property of the selected element: "Name (value)"; false
    // when there is no element or it does not answer the property.
    bool FormatValue(const PropertyDesc* property, char* out, size_t size) const;

    // Whether E may switch the editor on: the developer option is on and the game is not networked.
    static bool IsAllowed();
    // The mode the next step switches to.
    static void RequestMode(int mode);
    static int GetRequestedMode();

private:
    static constexpr uint8_t kAttached = 1;
    static constexpr uint8_t kListView = 2;
    static constexpr uint8_t kFontsPending = 4;

    void StepElement(const bool* down, const bool* once);
    void StepProperty(const bool* down, const bool* once);
    bool StepValue(const bool* down, const bool* once);
    void SelectElement(int direction);
    void SelectProperty(int direction);
    void RefreshElement();
    void RefreshProperties();
    void RefreshValue();
    void ToggleOutline();
    void ShowPanelOver(float left, float top, float right, float bottom);
    void PlaceAtElement(RedTextElement& text);
    int PropertyIndex() const;

    int mode_ = kModeOff;
    Element* element_ = nullptr;
    const PropertyDesc* property_ = nullptr;
    PropertyValue value_;
    RedScreenGroupElement group_;
    RedTextElement label_;
    RedTextElement lines_[kLines];
    RedBitmapElement panel_;
    RedVectorElement outline_;
    uint8_t flags_ = kFontsPending;
    bool previous_[kButtons] = {};
    float held_[kButtons] = {};
};

}  // namespace HUD

// The developer option "hud.Editor" (off at start): the editor may be switched on.
uint8_t& HudEditorSwitch();
