// GuiManager: the one GUI manager of the Lua front end (local player 0). It
// keeps the name of the screen showing, a stack of 32 screens, an optional
// pop-up and error box over it and a queue of at most 64 GUI events; once a
// frame it turns controller 0's interface controls, the mouse and the keyboard
// into events and delivers them by calling the screen tables' Lua methods
// ("Enter", "Exit", "Update", "Input_" + action, "HandleMouse", "Reactivate",
// "fnActivate", "fnSetTitle").
//
//   GuiManager& gui = GuiManager::Instance();
//   gui.PushScreen("ifs_start", -1);     // exit and enter queued
//   gui.Update(dt);                      // once a frame: ifs_start.Exit/Enter, then Update(dt)
//   gui.OpenErrorBox(7, u"Lost", nullptr, nullptr);   // needs the screen group "Popup_Error"
//
// A screen is the Lua global table of its name; its visible part is its
// IFScreen (IFScreen.h); a pop-up's and the error box's is the registered
// screen group of the table's name. One Update delivers at most 256 events;
// the rest wait for the next frame. No allocation per frame: the events come
// from the pool "GuiManager::Event". Main thread only.
#pragma once

#include <cstdint>

#include "base/OvList.h"

class IFScreen;
class MemoryPool;
struct InterfaceControlRecord;

class GuiManager {
public:
    enum EventKind : int32_t { kInput = 0, kExitScreen = 2, kEnterScreen = 3, kUpdate = 5 };
    static constexpr int kNameCapacity = 64;
    static constexpr int kQueueCapacity = 64;
    static constexpr int kStackCapacity = 32;
    static constexpr int kErrorLevels = 14;
    static constexpr int kInputSlots = 26;
    static constexpr int kMaxEventsPerUpdate = 256;
    static constexpr int32_t kActionKeyDown = 32;
    static constexpr int32_t kActionMouse = 34;
    static constexpr float kRepeatDelay = 0.65f;
    static constexpr float kRepeatInterval = 0.15f;
    static constexpr int kResetInputCountdown = 5;

    struct Event {
        int32_t kind;
        int32_t a;   // input: action; exit, enter: forward flag; update: the step's bits
        int32_t b;   // input: controller (KeyDown: the key value); exit, enter: the controlling controller
        char name[kNameCapacity];
    };

    using AutoCloseTest = bool (*)(float dt);
    using CloseCallback = void (*)(bool argument);

    static GuiManager& Instance();
    // The manager of the active GUI index (only index 0 has one), or null.
    static GuiManager* GetActive();
    static int GetActiveGuiIndex();
    static void SetActiveGuiIndex(int index);
    // The name of a GUI action ("Accept" ... "KeyDown"), null outside 0..32.
    static const char* GetActionName(int action);
    // The interface control whose press fires the face-button input of that
    // name ("Accept", "Back", "Start", "Select", "Misc", "Misc2"); -1 for any other.
    static int GetInputControl(const char* input);

    // State 0, names, error slots and stack cleared, input countdown 5,
    // repeat timers 0.65, the queue emptied.
    void Reset();
    void Update(float dt);

    void QueueScreenChange(const char* name, bool exitForward, bool enterForward);
    void SetScreen(const char* name, bool forward);
    void PushScreen(const char* name, int controller);
    // Null: back one entry; a name: back to the highest entry of that name (any case).
    void PopScreen(const char* name);
    bool IsScreenInStack(const char* name) const;
    void OpenPopup(const char* name);
    void ClosePopup(bool cleanUpLua);
    bool IsPopupOpen() const { return popupName_[0] != 0; }
    bool IsErrorBoxOpen() const { return errorPopupName_[0] != 0; }
    // Levels 1..13; a level of 6 or more below the open box's waits in its slot.
    bool OpenErrorBox(int level, const char16_t* text, AutoCloseTest test, CloseCallback callback);
    void CloseErrorBox(bool argument);

    const char* GetActiveTargetName() const;
    const char* GetTopScreenName() const { return screenName_; }
    // Changes with every change of the top screen's name or of the stack (a caller may keep
    // what it read of them while the count stays).
    static uint32_t GetScreenChangeCount() { return s_screenChanges; }
    const char* GetPopupName() const { return popupName_; }
    void CallScreenMethod(const char* method, bool popupOnly);
    void CallScreenMethodNumber(float value, const char* method, bool popupOnly);
    void CallSetTitle(const char16_t* text);
    // "HandleMouse"(x, y) with the stored mouse position on the active manager's target.
    static void CallHandleMouse();

    int GetControllingController(int index) const { return index == 0 ? controllingController_ : -1; }
    int GetErrorLevel() const { return errorLevel_; }
    int GetState() const { return state_; }
    int GetStackTop() const { return stackTop_; }
    IFScreen* GetStackEntry(int index) const { return index >= 0 && index < kStackCapacity ? stack_[index] : nullptr; }
    const char16_t* GetErrorText(int level) const;
    void SetInputCountdown(int frames) { inputCountdown_ = frames; }
    int GetInputCountdown() const { return inputCountdown_; }
    int GetQueuedEventCount() const { return queue_.Count(); }
    float GetRepeatTimer(int direction) const { return direction >= 0 && direction < 4 ? repeat_[direction] : 0.0f; }
    void SetInputRepeat(bool on) { inputRepeat_ = on ? 1 : 0; }
    bool GetInputRepeat() const { return inputRepeat_ != 0; }
    // All previous-input bytes of the slot 1: nothing fires until every input was released.
    void MarkAllInputsHeld(int slot);
    void GetMousePosition(float* x, float* y) const {
        *x = mouseX_;
        *y = mouseY_;
    }

    // Forgets, untouched, what lies in the heaps of a discarded level: the
    // queued events, the stacked screens and the error texts.
    void DropLevelMemory();

private:
    struct ErrorSlot {
        char16_t* text = nullptr;
        AutoCloseTest test = nullptr;
        CloseCallback callback = nullptr;
    };

    GuiManager();
    void QueueUpdate(float dt);
    void TranslateInput(int slot, const InterfaceControlRecord* r, int controller, float dt);
    bool QueueEvent(int32_t kind, int32_t a, int32_t b, const char* name);
    void Deliver(const Event& event);
    void EnterScreen(const Event& event);
    void ExitScreen(const Event& event);
    void ResetMousePosition();
    void ClearErrorSlot(int level);
    bool CopyErrorText(int level, const char16_t* text);
    // Routing target calls.
    static void CallOn(const char* table, const char* method);
    static void CallOnNumber(const char* table, const char* method, float value);

    OvList<Event*, kQueueCapacity> queue_;
    char screenName_[kNameCapacity] = {};
    char popupName_[kNameCapacity] = {};
    char errorPopupName_[kNameCapacity] = {};
    int32_t state_ = 0;
    IFScreen* stack_[kStackCapacity] = {};
    int32_t stackTop_ = -1;
    // Of the one manager (Instance).
    static inline uint32_t s_screenChanges = 0;
    float repeat_[4] = {kRepeatDelay, kRepeatDelay, kRepeatDelay, kRepeatDelay};
    int32_t controllingController_ = 0;
    int32_t ownIndex_ = 0;
    int32_t errorLevel_ = 0;
    AutoCloseTest autoCloseTest_ = nullptr;
    CloseCallback closeCallback_ = nullptr;
    ErrorSlot errorSlots_[kErrorLevels];
    uint8_t previousInput_[kInputSlots] = {};
    uint8_t inputRepeat_ = 1;
    int32_t inputCountdown_ = kResetInputCountdown;
    float mouseX_ = -999.0f;
    float mouseY_ = -999.0f;
};

// ResetGuiManager (ShellLevelServices.h) at level load and mission start: the
// event pool's layout (64 records), the controlling controller and own index
// 0, then GuiManager::Reset. MarkAllGuiInputsHeld (ShellServices.h): the
// input manager's read-all switch.
// The named event pool (the start-up registration lists it).
MemoryPool* GetGuiEventPool();
void FreeGuiEvent(GuiManager::Event* event);
void SetGuiInputRepeat(bool on);
// Pushes the Lua global of that name (nil when missing); pops the top value into one.
void PushLuaGlobal(const char* name);
void SetLuaGlobal(const char* name);
