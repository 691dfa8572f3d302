/*
 * Turns controller, mouse and keyboard state into queued events and delivers them as method calls
 * on the Lua tables named after the current screen, popup or error box. Each update translates
 * input first, then appends an update event and delivers a limited number from the queue. Screen
 * changes travel the same queue as an exit and enter pair, so the current screen changes at
 * delivery, while popups and error boxes change at once. Events live in a pool shared with the
 * free functions. For most calls an open error box comes before a popup, and a popup before the
 * screen.
 */
#include "Source/shell/GuiManager.h"

#include <lua5.1/lua.hpp>

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Graphics/interface/RedInterfaceElement.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/GameState.h"
#include "Source/net/NetPlayerTable.h"
#include "Source/net/PlayerInput.h"
#include "Source/script/LuaCall.h"
#include "Source/script/LuaNumbers.h"
#include "Source/script/LuaRuntime.h"
#include "Source/shell/IFScreen.h"
#include "Source/shell/InterfaceBuildCursor.h"
#include "Source/shell/KeyGrabber.h"
#include "Source/shell/ShellLevelServices.h"
#include "Source/shell/ShellServices.h"
#include "base/KtlString.h"
#include "base/Log.h"
#include "base/MemHeap.h"
#include "base/MemoryPool.h"
#include "base/NameHash.h"
#include "base/WideString.h"

namespace {

constexpr const char* kErrorPopup = "Popup_Error";
// Record outputs are analog, so a button counts as pressed from this value up.
constexpr float kPressed = 0.125f;
constexpr float kStickThreshold = 0.5f;
constexpr int kMethodNameCapacity = 128;

// Interface controls of the input record (and previous-input slots).
enum Control : int {
    // These index both the record's outputs and the previous-input bytes. TranslateInput loops
    // from kCtlAccept to kCtlRTrigger3, so the buttons must stay contiguous and apart from the two
    // stick values.
    kCtlAccept = 0, kCtlBack = 1, kCtlStart = 2, kCtlSelect = 3, kCtlMisc = 4, kCtlMisc2 = 5,
    kCtlUp = 6, kCtlDown = 7, kCtlLeft = 8, kCtlRight = 9,
    kCtlLTrigger = 10, kCtlRTrigger = 11, kCtlLTrigger2 = 12, kCtlRTrigger2 = 13, kCtlLTrigger3 = 14,
    kCtlRTrigger3 = 15,
    // The signed stick values (the mouse's motion feeds them too).
    kCtlStickX = 16, kCtlStickY = 17,
};

// GUI actions (the "Input_" method names by index).
enum Action : int32_t {
    // Each value is an index into kActionNames, so the two must change together: 24 is "DPadUp",
    // which reaches scripts as "Input_DPadUp".
    kAccept = 0, kBack = 1, kMisc = 2, kMisc2 = 3, kSelect = 4, kStart = 5,
    kLTrigger = 10, kRTrigger = 11, kLTrigger2 = 12, kRTrigger2 = 13, kLTrigger3 = 14, kRTrigger3 = 15,
    kDPadUp = 24, kDPadRight = 25, kDPadDown = 26, kDPadLeft = 27,
    kGeneralUp = 28, kGeneralRight = 29, kGeneralDown = 30, kGeneralLeft = 31,
};

constexpr const char* kActionNames[] = {
    "Accept",    "Back",       "Misc",      "Misc2",      "Select",    "Start",      "Action1",  "Action2",
    "Action3",   "Action4",    "LTrigger",  "RTrigger",   "LTrigger2", "RTrigger2",  "LTrigger3", "RTrigger3",
    "LAJoyUp",   "LAJoyRight", "LAJoyDown", "LAJoyLeft",  "RAJoyUp",   "RAJoyRight", "RAJoyDown", "RAJoyLeft",
    "DPadUp",    "DPadRight",  "DPadDown",  "DPadLeft",   "GeneralUp", "GeneralRight", "GeneralDown",
    "GeneralLeft", "KeyDown",
};
static_assert(sizeof(kActionNames) / sizeof(kActionNames[0]) == 33);

// Directions in the order tried: their pad control, General and DPad actions,
// the stick that also drives them and its sign.
struct Direction {
    int control;
    int32_t general;
    int32_t pad;
    int stick;
    float sign;
};
// The position here is also the index into repeat_, and Left and Right must stay at 2 and 3,
// because the repeat switch tests for i >= 2. The sign folds both stick directions into one test:
// a horizontal value of -0.8 times -1 is 0.8, which passes 0.5 as Left.
constexpr Direction kDirections[4] = {
    {kCtlUp, kGeneralUp, kDPadUp, kCtlStickY, 1.0f},
    {kCtlDown, kGeneralDown, kDPadDown, kCtlStickY, -1.0f},
    {kCtlLeft, kGeneralLeft, kDPadLeft, kCtlStickX, -1.0f},
    {kCtlRight, kGeneralRight, kDPadRight, kCtlStickX, 1.0f},
};

MemoryPool s_eventPool("GuiManager::Event", sizeof(GuiManager::Event));
// Index 0 stands for the one manager here; with another index GetActive gives null and the script
// callbacks do nothing.
int s_activeGuiIndex = 0;

bool IsInShell() { return GameState::GetCurrentId() == GameState::kShellId; }

// Globals are read and written raw: no metamethod of the scripts runs (and
// raises) outside a protected call.
void PushGlobalRaw(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

// Expects the value on top of the stack and consumes it. The name is slipped beneath it because
// lua_rawset wants the key below the value.
void SetGlobalRaw(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

bool IsLuaGlobalSet(const char* name) {
    lua_State* L = GetLuaState();
    if (L == nullptr) return false;
    PushGlobalRaw(L, name);
    // Only nil counts as unset, so a global holding false still counts as set. The pop leaves the
    // stack as it was found.
    const bool set = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return set;
}

}  // namespace

GuiManager& GuiManager::Instance() {
    // Constructed once in static storage, outside every heap, never destroyed.
    alignas(GuiManager) static unsigned char s_storage[sizeof(GuiManager)];
    static GuiManager* s_manager = new (s_storage) GuiManager;
    return *s_manager;
}

GuiManager::GuiManager() {
    // The pool gets as many events as the queue can hold.
    s_eventPool.SetLayout(kQueueCapacity, sizeof(Event), 0);
    Reset();
}

GuiManager* GuiManager::GetActive() { return s_activeGuiIndex == 0 ? &Instance() : nullptr; }
int GuiManager::GetActiveGuiIndex() { return s_activeGuiIndex; }
void GuiManager::SetActiveGuiIndex(int index) { s_activeGuiIndex = index; }

const char* GuiManager::GetActionName(int action) {
    // Null makes Deliver drop the event.
    return action >= 0 && action <= kActionKeyDown ? kActionNames[action] : nullptr;
}

int GuiManager::GetInputControl(const char* input) {
    struct Row {
        const char* input;
        int control;
    };
    static constexpr Row kRows[] = {{"Accept", kCtlAccept}, {"Back", kCtlBack}, {"Start", kCtlStart},
                                    {"Select", kCtlSelect}, {"Misc", kCtlMisc},   {"Misc2", kCtlMisc2}};
    for (const Row& r : kRows)
        if (input != nullptr && std::strcmp(input, r.input) == 0) return r.control;
    return -1;
}

// Returns to the state before the first screen, freeing the stored error texts. The short input
// countdown keeps the first frames from reading input.
void GuiManager::Reset() {
    state_ = 0;
    controllingController_ = 0;
    screenName_[0] = popupName_[0] = errorPopupName_[0] = 0;
    for (int level = 0; level < kErrorLevels; ++level) ClearErrorSlot(level);
    for (IFScreen*& entry : stack_) entry = nullptr;
    stackTop_ = -1;
    ++s_screenChanges;
    inputCountdown_ = kResetInputCountdown;
    for (float& t : repeat_) t = kRepeatDelay;
    // Queued events must go back to the pool one by one; emptying the queue alone would leave
    // their pool entries in use.
    Event* event;
    while (queue_.PopFront(&event)) FreeGuiEvent(event);
    errorLevel_ = 0;
    autoCloseTest_ = nullptr;
    closeCallback_ = nullptr;
}

// Unlike Reset, this forgets events and error texts without freeing them, so it fits only where
// the memory behind them is discarded as a whole. The stack depth is kept with null entries, which
// the stack searches skip.
void GuiManager::DropLevelMemory() {
    queue_.Clear();
    for (IFScreen*& entry : stack_) entry = nullptr;
    ++s_screenChanges;
    for (ErrorSlot& slot : errorSlots_) slot = ErrorSlot();
}

// Far from a usual cursor position, so the next translated frame sees the cursor as moved and
// sends a mouse event to whatever is now in front.
void GuiManager::ResetMousePosition() { mouseX_ = mouseY_ = -999.0f; }

void GuiManager::MarkAllInputsHeld(int slot) {
    // With each byte at 1, a button that is down now does not count as new until it has been
    // released.
    if (slot == 0) std::memset(previousInput_, 1, sizeof previousInput_);
}

// ---- the frame ----

void GuiManager::Update(float dt) {
    // While the countdown runs, neither input nor the error box's auto-close test is processed,
    // but QueueUpdate still delivers events.
    if (inputCountdown_ > 0) {
        --inputCountdown_;
    } else if (!OvInputManager::IsControllerBlocked(0)) {
        if (IsErrorBoxOpen() && autoCloseTest_ != nullptr && autoCloseTest_(dt)) CloseErrorBox(false);
        int c = 0;
        const InterfaceControlRecord* r = nullptr;
        const bool shell = IsInShell();
        const bool readAll = OvInputManager::IsReadingAllControllers();
        if (GameState::GetCurrentId() == GameState::kMissionId && NetIsSplitScreenGame() && GetLocalPlayerCount() > 1) {
            // In a split-screen mission primary controller 0 keeps the GUI; otherwise the
            // controlling one drives it.
            c = OvInputManager::GetPrimaryController() == 0 ? 0 : controllingController_;
            r = OvInputManager::GetControllerAnalog(c);
        } else if (!shell) {
            r = OvInputManager::GetControllerAnalog(0);
        } else if (readAll) {
            if (OvInputManager::IsFirstDeviceMode()) {
                c = OvInputManager::GetPrimaryDevice(0);
                // A negative device leaves the record null, which TranslateInput treats as
                // everything released.
                if (c >= 0) r = OvInputManager::GetControllerAnalog(c);
            } else {
                c = controllingController_;
                if (OvInputManager::IsDeviceConnected(c)) r = OvInputManager::GetControllerAnalog(c);
            }
        } else if (OvInputManager::GetPrimaryController() <= 0) {
            c = controllingController_;
            r = OvInputManager::GetControllerAnalog(c);
        }
        // In a mission, input becomes GUI events only when a screen or error box is there to take
        // them, unless all controllers are being read.
        if (readAll || shell || screenName_[0] != 0 || IsErrorBoxOpen()) TranslateInput(0, r, c, dt);
    }
    // Comes last so that this frame's input stands in the queue ahead of its update event.
    QueueUpdate(dt);
}

void GuiManager::TranslateInput(int slot, const InterfaceControlRecord* r, int c, float dt) {
    if (slot != 0) return;
    uint8_t held[kInputSlots] = {};
    if (r == nullptr || c < 0) {
        // Storing zeros means that a button already down when a record returns counts as a new
        // press.
        std::memcpy(previousInput_, held, sizeof held);
        return;
    }
    auto pressed = [r](int control) { return r->output[control] >= kPressed; };
    auto isNew = [this](int control) { return previousInput_[control] == 0; };
    auto fire = [this, c](int32_t action) { QueueEvent(kInput, action, c, nullptr); };
    // Every pressed button is recorded, whether or not it fires. If Accept and Back go down in the
    // same frame, only Accept fires, and Back must be released and pressed again to count.
    for (int control = kCtlAccept; control <= kCtlRTrigger3; ++control)
        if (pressed(control)) held[control] = 1;

    // Face buttons: the first that fires wins.
    bool fired = true;
    // A consumed Start does not end the chain, so the later buttons still get their turn. Accept
    // fires in every frame it is held while gbWantMousedownEvents is set; the others need a new
    // press.
    if (pressed(kCtlStart) && r->startConsumed < kPressed && isNew(kCtlStart))
        fire(kStart);
    else if (pressed(kCtlAccept) && (isNew(kCtlAccept) || IsLuaGlobalSet("gbWantMousedownEvents")))
        fire(kAccept);
    else if (pressed(kCtlSelect) && isNew(kCtlSelect))
        fire(kSelect);
    else if (pressed(kCtlBack) && isNew(kCtlBack))
        fire(kBack);
    else
        fired = false;

    // The mouse: a moved cursor of the controlling controller.
    if (c == controllingController_ && (r->cursorX != mouseX_ || r->cursorY != mouseY_)) {
        // Remembered so that a resting cursor sends nothing. Movement does not set fired, so it
        // never keeps a button from firing in the same frame.
        mouseX_ = r->cursorX;
        mouseY_ = r->cursorY;
        QueueEvent(kInput, kActionMouse, c, nullptr);
    }

    // Shoulder and extra buttons.
    if (!fired) {
        // Paired with kActions by position, so both lists must be reordered together. The first
        // new press wins.
        static constexpr int kOrder[] = {kCtlLTrigger, kCtlLTrigger2, kCtlLTrigger3, kCtlRTrigger,
                                         kCtlRTrigger2, kCtlRTrigger3, kCtlMisc, kCtlMisc2};
        static constexpr int32_t kActions[] = {kLTrigger, kLTrigger2, kLTrigger3, kRTrigger,
                                               kRTrigger2, kRTrigger3, kMisc, kMisc2};
        for (int i = 0; i < 8 && !fired; ++i) {
            if (!pressed(kOrder[i]) || !isNew(kOrder[i])) continue;
            fire(kActions[i]);
            fired = true;
        }
    }

    // Directions: a held one fires at once, after 0.65 s and then every 0.15 s.
    if (fired) {
        // A button takes the frame from the directions. Those held are still marked, with full
        // delays, so that they do not look newly pressed in the next frame.
        for (float& t : repeat_) t = kRepeatDelay;
        for (const Direction& d : kDirections)
            if (pressed(d.control) || r->output[d.stick] * d.sign >= kStickThreshold) held[d.control] = 1;
    } else {
        for (int i = 0; i < 4; ++i) {
            const Direction& d = kDirections[i];
            const bool pad = pressed(d.control);
            if (!pad && !(r->output[d.stick] * d.sign >= kStickThreshold)) {
                repeat_[i] = kRepeatDelay;
                continue;
            }
            held[d.control] = 1;
            // With repeat off, the Left and Right timers restart each frame, so normally only a
            // new press fires them.
            if (i >= 2 && inputRepeat_ == 0) repeat_[i] = kRepeatDelay;
            repeat_[i] -= dt;
            bool fresh = isNew(d.control);
            // At 0.1 s a frame, a press fires at once and leaves 0.55; the timer drops below 0 on
            // the seventh frame, which fires again. From 0.15 it then takes two frames for each
            // further repeat.
            if (repeat_[i] < 0.0f) {
                repeat_[i] = kRepeatInterval;
                fresh = true;
            }
            if (!fresh) continue;
            // The stick raises just the General action, while the pad raises General and then
            // DPad.
            fire(d.general);
            if (pad) fire(d.pad);
            // One direction fires per frame, and those after it in the table are marked held with
            // a fresh delay. With Up and Right down together, Up fires, and each of its repeats
            // restarts Right's timer, so Right stays quiet.
            for (int j = i + 1; j < 4; ++j) {
                repeat_[j] = kRepeatDelay;
                const Direction& rest = kDirections[j];
                if (pressed(rest.control) || r->output[rest.stick] * rest.sign >= kStickThreshold) held[rest.control] = 1;
            }
            break;
        }
    }

    // The keyboard: the key grabber's last key.
    KeyGrabber& grabber = KeyGrabber::Instance();
    if (!grabber.IsRegistered()) grabber.Register();
    uint8_t keyCode = 0, character = 0;
    // A key that makes a character sends it as a positive number; any other sends its negated
    // code, so code 38 without a character arrives as -38.
    if (grabber.Take(&keyCode, &character))
        QueueEvent(kInput, kActionKeyDown, character != 0 ? character : -static_cast<int32_t>(keyCode), nullptr);

    // Must come last, since isNew compares against the previous frame throughout the function.
    std::memcpy(previousInput_, held, sizeof held);
}

// Returns false and drops the event when the queue or pool is exhausted. The meaning of a and b
// depends on the kind; the name is copied, so the caller's string need not outlive the call.
bool GuiManager::QueueEvent(int32_t kind, int32_t a, int32_t b, const char* name) {
    // Tested before allocating, so a full queue can't strand a pool entry.
    if (queue_.IsFull()) return false;
    auto* event = static_cast<Event*>(s_eventPool.Allocate());
    if (event == nullptr) return false;
    event->kind = kind;
    event->a = a;
    event->b = b;
    event->name[0] = 0;
    if (name != nullptr) StringCopy(event->name, name, kNameCapacity);
    queue_.PushBack(event);
    return true;
}

void GuiManager::QueueUpdate(float dt) {
    const int previous = s_activeGuiIndex;
    // Handlers run with this manager's index as the active one; the previous index is put back
    // afterwards.
    s_activeGuiIndex = ownIndex_;
    int32_t bits;
    // The float's bits ride in the integer field unchanged, and Deliver copies them back. A cast
    // would turn 0.016 into 0.
    std::memcpy(&bits, &dt, sizeof bits);
    QueueEvent(kUpdate, bits, 0, nullptr);
    // Handlers may queue further events; those beyond the frame's share wait.
    Event* event;
    for (int delivered = 0; delivered < kMaxEventsPerUpdate && queue_.PopFront(&event); ++delivered) {
        // The event is copied and freed before delivery, so its pool entry is available to events
        // that the handler queues.
        const Event copy = *event;
        FreeGuiEvent(event);
        Deliver(copy);
    }
    s_activeGuiIndex = previous;
}

void GuiManager::Deliver(const Event& event) {
    switch (event.kind) {
    case kInput: {
        // The event carries no position: CallHandleMouse reads the latest one, so several queued
        // moves report the same point.
        if (event.a == kActionMouse) {
            GuiManager* active = GetActive();
            if (active != nullptr && active->screenName_[0] != 0) CallHandleMouse();
            break;
        }
        const char* action = GetActionName(event.a);
        if (action == nullptr) break;
        char method[kMethodNameCapacity];
        std::snprintf(method, sizeof method, "%s%s", "Input_", action);
        // Ordinary actions pass the controller number. A key press always passes its number,
        // because a negative value there is a key code and not a missing controller.
        if (event.a == kActionKeyDown || event.b >= 0)
            CallScreenMethodNumber(static_cast<float>(event.b), method, true);
        else
            CallScreenMethod(method, true);
        break;
    }
    case kExitScreen: ExitScreen(event); break;
    case kEnterScreen: EnterScreen(event); break;
    case kUpdate:
        // State 2 is set by EnterScreen alone, so Update is not called before a screen is entered
        // or between its exit and the next enter.
        if (state_ == 2) {
            float dt;
            std::memcpy(&dt, &event.a, sizeof dt);
            CallScreenMethodNumber(dt, "Update", false);
        }
        break;
    default: break;
    }
}

void GuiManager::ExitScreen(const Event& event) {
    if (IFScreen* screen = IFScreen::FindByHash(HashName(screenName_))) {
        // The screen's own spelling replaces the stored one, since this name also selects the Lua
        // table. The script's Exit runs while the screen is still visible.
        StringCopy(screenName_, screen->GetName(), kNameCapacity);
        ++s_screenChanges;
        if (event.a != 0)
            CallScreenMethodNumber(1.0f, "Exit", false);
        else
            CallScreenMethod("Exit", false);
        screen->Hide();
    }
    // Set even when no screen was found, so updates stop until the next enter.
    state_ = 4;
    SetFullScreenInterfaceVisible(false);
}

void GuiManager::EnterScreen(const Event& event) {
    if (IFScreen* screen = IFScreen::FindByHash(HashName(event.name))) {
        StringCopy(screenName_, screen->GetName(), kNameCapacity);
        // The entered screen takes over the top entry, which is how SetScreen replaces a screen
        // without changing the depth.
        if (stackTop_ >= 0) stack_[stackTop_] = screen;
        ++s_screenChanges;
        if (event.a != 0)
            CallScreenMethodNumber(1.0f, "Enter", false);
        else
            CallScreenMethod("Enter", false);
        screen->Show();
        if (ownIndex_ == 0) GetInterfaceBuildCursor().screen = screen;
        state_ = 2;
        SetFullScreenInterfaceVisible(true);
    } else {
        // An empty name is the normal result of popping the last screen, so it clears the GUI
        // without a warning.
        if (event.name[0] != 0) SK_LOG(LOG_WARNING, "GUI: no screen \"%s\" to enter", event.name);
        screenName_[0] = 0;
        ++s_screenChanges;
        state_ = 0;
    }
    ResetMousePosition();
    OvInputManager::FlushInput();
}

// ---- screen flow ----

void GuiManager::QueueScreenChange(const char* name, bool exitForward, bool enterForward) {
    // Room for both events is checked first, because an exit without its enter would leave the GUI
    // with no screen.
    if (s_eventPool.GetInUse() + 2 > s_eventPool.GetCapacity() || queue_.Count() + 2 > kQueueCapacity) return;
    QueueEvent(kExitScreen, exitForward ? 1 : 0, controllingController_, nullptr);
    QueueEvent(kEnterScreen, enterForward ? 1 : 0, controllingController_, name);
}

void GuiManager::SetScreen(const char* name, bool forward) {
    if (IsPopupOpen()) ClosePopup(true);
    QueueScreenChange(name, forward, true);
}

void GuiManager::PushScreen(const char* name, int controller) {
    if (controller >= 0) controllingController_ = controller;
    // A push onto a full stack is ignored before the popup or the current screen is touched.
    if (stackTop_ >= kStackCapacity - 1) return;
    if (IsPopupOpen()) ClosePopup(true);
    ++stackTop_;
    // The slot is filled now so that stack queries see the screen before its enter event is
    // delivered; EnterScreen writes it again.
    stack_[stackTop_] = IFScreen::FindByHash(HashName(name));
    ++s_screenChanges;
    QueueScreenChange(name, true, true);
}

void GuiManager::PopScreen(const char* name) {
    if (stackTop_ < 0) return;
    if (IsPopupOpen()) ClosePopup(true);
    // A named pop searches from the top, ignoring case, and re-enters the match: with A, B, C
    // stacked, popping to A leaves A alone. A name that isn't found changes nothing in the stack.
    if (name != nullptr) {
        for (int i = stackTop_; i >= 0; --i) {
            if (stack_[i] == nullptr || strcasecmp(stack_[i]->GetName(), name) != 0) continue;
            stackTop_ = i;
            ++s_screenChanges;
            QueueScreenChange(stack_[i]->GetName(), false, false);
            return;
        }
        return;
    }
    --stackTop_;
    ++s_screenChanges;
    const IFScreen* uncovered = stackTop_ >= 0 ? stack_[stackTop_] : nullptr;
    // When nothing is left beneath, the empty name makes EnterScreen clear the current screen.
    QueueScreenChange(uncovered != nullptr ? uncovered->GetName() : "", false, false);
}

bool GuiManager::IsScreenInStack(const char* name) const {
    if (name == nullptr) return false;
    for (int i = stackTop_; i >= 0; --i)
        if (stack_[i] != nullptr && strcasecmp(stack_[i]->GetName(), name) == 0) return true;
    return false;
}

void GuiManager::OpenPopup(const char* name) {
    // A second popup is ignored while one is open; it does not replace or stack on the first.
    if (!IsPopupOpen() && name != nullptr) {
        StringCopy(popupName_, name, kNameCapacity);
        RedInterfaceElement* e = RedInterfaceElement::FindByName(popupName_);
        if (e != nullptr && e->IsScreenGroup()) {
            e->SetEnabled(false);
            e->SetEnabled(true);
            e->AddToScreen();
        }
    }
    ResetMousePosition();
}

void GuiManager::ClosePopup(bool cleanUpLua) {
    if (IsPopupOpen()) {
        lua_State* L = GetLuaState();
        if (cleanUpLua && L != nullptr) {
            PushGlobalRaw(L, popupName_);
            // The table is cleared only if the global really is one, as a raw set on another type
            // would be invalid. The pop balances the stack either way.
            if (lua_istable(L, -1)) {
                lua_pushstring(L, "Open");
                lua_pushnil(L);
                lua_rawset(L, -3);
            }
            lua_pop(L, 1);
            lua_pushnil(L);
            SetGlobalRaw(L, "gCurPopup");
        }
        RedInterfaceElement* e = RedInterfaceElement::FindByName(popupName_);
        if (e != nullptr && e->IsScreenGroup()) {
            e->RemoveFromScreen();
            e->SetEnabled(true);
            e->SetEnabled(false);
        }
        // Cleared before the Reactivate call below, which would otherwise go to the popup being
        // closed instead of the screen.
        popupName_[0] = 0;
    }
    ResetMousePosition();
    CallScreenMethod("Reactivate", true);
}

// ---- error box ----

const char16_t* GuiManager::GetErrorText(int level) const {
    return level >= 0 && level < kErrorLevels ? errorSlots_[level].text : nullptr;
}

// Each slot owns its text, so it is freed before the slot is emptied.
void GuiManager::ClearErrorSlot(int level) {
    ErrorSlot& slot = errorSlots_[level];
    if (slot.text != nullptr) MemHeapFree(kHeapRuntime, slot.text);
    slot = ErrorSlot();
}

bool GuiManager::CopyErrorText(int level, const char16_t* text) {
    const int length = WideStringLength(text);
    auto* copy = static_cast<char16_t*>(MemHeapTryAllocate(kHeapRuntime, (length + 1) * sizeof(char16_t), false));
    // The old text is released only after the copy succeeded, so a failed allocation leaves the
    // slot unchanged.
    if (copy == nullptr) return false;
    WideStringCopy(copy, text, length + 1);
    ErrorSlot& slot = errorSlots_[level];
    if (slot.text != nullptr) MemHeapFree(kHeapRuntime, slot.text);
    slot.text = copy;
    return true;
}

bool GuiManager::OpenErrorBox(int level, const char16_t* text, AutoCloseTest test, CloseCallback callback) {
    if (level < 1 || level >= kErrorLevels) return false;
    ErrorSlot& slot = errorSlots_[level];
    // Below the level now showing, a request from level 6 up is stored for later and reported as
    // accepted; levels 1 to 5 are refused. An equal or higher level takes over the box at once,
    // and a lower one it displaces stays in its slot to return later.
    if (level >= 6 && level < errorLevel_) {
        if (CopyErrorText(level, text)) {
            slot.test = test;
            slot.callback = callback;
        }
        return true;
    }
    if (level < errorLevel_) return false;
    RedInterfaceElement* box = RedInterfaceElement::FindByName(kErrorPopup);
    if (box == nullptr || !box->IsScreenGroup()) return false;
    box->SetEnabled(false);
    box->SetEnabled(true);
    box->AddToScreen();
    ResetMousePosition();
    StringCopy(errorPopupName_, kErrorPopup, kNameCapacity);
    autoCloseTest_ = test;
    closeCallback_ = callback;
    errorLevel_ = level;
    // When CloseErrorBox brings back a waiting level it passes the slot's own text, which needs no
    // copy.
    if (text != slot.text) CopyErrorText(level, text);
    slot.test = test;
    slot.callback = callback;
    CallOnNumber(errorPopupName_, "fnActivate", static_cast<float>(level));
    // EndLuaCall belongs to a successful begin, so the argument and the end stay inside the test.
    if (BeginLuaSelfCall(errorPopupName_, "fnSetTitle")) {
        PushLuaWideString(GetLuaState(), slot.text);
        EndLuaCall();
    }
    SetFullScreenInterfaceVisible(true);
    return true;
}

void GuiManager::CloseErrorBox(bool argument) {
    if (!IsErrorBoxOpen()) return;
    ResetMousePosition();
    RedInterfaceElement* box = RedInterfaceElement::FindByName(kErrorPopup);
    if (box != nullptr && box->IsScreenGroup()) {
        box->RemoveFromScreen();
        box->SetEnabled(true);
        box->SetEnabled(false);
    }
    errorPopupName_[0] = 0;
    const int closed = errorLevel_;
    // Frees the text and forgets the callback, which is why the level and then closeCallback_ are
    // kept in locals.
    ClearErrorSlot(closed);
    const CloseCallback callback = closeCallback_;
    errorLevel_ = 0;
    autoCloseTest_ = nullptr;
    closeCallback_ = nullptr;
    // Runs after the box's state is cleared, so a callback that opens a new box starts from level
    // 0.
    if (callback != nullptr) callback(argument);
    for (int level = closed - 1; level >= 1; --level) {
        // The highest waiting level below the closed one is shown next. Its slot is copied because
        // OpenErrorBox writes to the same slot.
        const ErrorSlot waiting = errorSlots_[level];
        if (waiting.text == nullptr) continue;
        OpenErrorBox(level, waiting.text, waiting.test, waiting.callback);
        return;
    }
    // Reached only when no box was waiting, so the popup or screen behind learns that it is in
    // front again.
    CallScreenMethod("Reactivate", true);
}

// ---- routing ----

const char* GuiManager::GetActiveTargetName() const {
    if (IsErrorBoxOpen()) return errorPopupName_;
    if (IsPopupOpen()) return popupName_;
    return screenName_;
}

void GuiManager::CallOn(const char* table, const char* method) { CallLuaMethod(table, method); }

void GuiManager::CallOnNumber(const char* table, const char* method, float value) {
    CallLuaMethodNumber(table, method, value);
}

// An error box takes the call alone. With popupOnly a popup does too; without it, as for Exit,
// both the popup and the screen are called.
void GuiManager::CallScreenMethod(const char* method, bool popupOnly) {
    if (IsErrorBoxOpen()) {
        CallOn(errorPopupName_, method);
        return;
    }
    if (IsPopupOpen()) {
        CallOn(popupName_, method);
        if (popupOnly) return;
    }
    CallOn(screenName_, method);
}

void GuiManager::CallScreenMethodNumber(float value, const char* method, bool popupOnly) {
    if (IsErrorBoxOpen()) {
        CallOnNumber(errorPopupName_, method, value);
        // Enter is the exception that still reaches the screen behind an error box, so a screen
        // entered with a number runs its set-up.
        if (std::strcmp(method, "Enter") != 0) return;
    }
    // Without a current screen even an open popup gets no numbered call, unlike in
    // CallScreenMethod.
    if (screenName_[0] == 0) return;
    if (IsPopupOpen()) {
        CallOnNumber(popupName_, method, value);
        if (popupOnly) return;
    }
    CallOnNumber(screenName_, method, value);
}

void GuiManager::CallSetTitle(const char16_t* text) {
    const char* target = nullptr;
    if (IsErrorBoxOpen())
        target = errorPopupName_;
    else if (screenName_[0] != 0)
        target = IsPopupOpen() ? popupName_ : screenName_;
    if (target != nullptr && BeginLuaSelfCall(target, "fnSetTitle")) {
        PushLuaWideString(GetLuaState(), text);
        EndLuaCall();
    }
}

void GuiManager::CallHandleMouse() {
    GuiManager* gui = GetActive();
    // The call goes to the frontmost table alone, and the arguments are pushed only if it could be
    // started.
    if (gui == nullptr || !BeginLuaSelfCall(gui->GetActiveTargetName(), "HandleMouse")) return;
    lua_State* L = GetLuaState();
    LuaPushFloat(L, gui->mouseX_);
    LuaPushFloat(L, gui->mouseY_);
    EndLuaCall();
}

// ---- free functions ----

void ResetGuiManager() {
    s_eventPool.SetLayout(GuiManager::kQueueCapacity, sizeof(GuiManager::Event), 0);
    GuiManager& gui = GuiManager::Instance();
    gui.Reset();
}

MemoryPool* GetGuiEventPool() { return &s_eventPool; }

void FreeGuiEvent(GuiManager::Event* event) {
    if (event != nullptr) s_eventPool.Free(event);
}

// Acts on the manager itself, so the setting is stored even while another GUI index is active.
void SetGuiInputRepeat(bool on) { GuiManager::Instance().SetInputRepeat(on); }

void MarkAllGuiInputsHeld(int slot) { GuiManager::Instance().MarkAllInputsHeld(slot); }

bool OpenGuiErrorBox(int level, const char16_t* text) {
    GuiManager* gui = GuiManager::GetActive();
    // Fails when another GUI index is active. The box opened here has no auto-close test or
    // callback.
    return gui != nullptr && gui->OpenErrorBox(level, text, nullptr, nullptr);
}

void CloseGuiErrorBox() {
    // Uses the instance and not GetActive, so an open box closes whichever GUI index is active.
    GuiManager& gui = GuiManager::Instance();
    if (gui.IsErrorBoxOpen()) gui.CloseErrorBox(false);
}

void PushLuaGlobal(const char* name) {
    // Without a Lua state nothing is pushed, so a caller must not pop blindly.
    if (lua_State* L = GetLuaState()) PushGlobalRaw(L, name);
}

void SetLuaGlobal(const char* name) {
    // The caller pushes the value first; it is consumed by the assignment.
    if (lua_State* L = GetLuaState()) SetGlobalRaw(L, name);
}
