// One controller's input block: the raw values of every input of its devices
// for this and the last frame, the bindings of the 43 control slots in the five
// control modes, the mouse settings per mode and the chat entry line. Once a
// frame Process turns the devices' state into the controller's ControlRecord
// and InterfaceControlRecord. Main thread only.
//
//   block.SetControlMode(0); block.SetBinding(0, 37, 0, 0x11, 0);   // W moves forward
//   block.Process(dt);
//
// Binding codes: 0 unbound, 1-255 a keyboard scan code, (n + 1) << 8 raw input
// n (0-75) of the device record named by the binding's device byte (0-9).
// Codes and devices outside those ranges read as unbound.
#pragma once

#include <cstdint>

class RedJoystick;
class RedKeyboard;
class RedLogitechLCD;
class RedMouse;
struct ControlRecord;
struct InterfaceControlRecord;

constexpr int kControlModes = 5;
constexpr int kRawInputs = 76;
constexpr int kRawDevices = 10;
constexpr int kRawMouseX = 64;
constexpr int kRawMouseButton1 = 66;
constexpr int kRawWheelUp = 74;
constexpr int kRawWheelDown = 75;
constexpr int kChatCapacity = 64;
constexpr int kChatMaxLength = 62;
// Bytes of one mode's binding table in a profile: 43 x {code, code, device, device}.
constexpr int kBindingTableBytes = 258;

inline uint16_t MakeBindingCode(int rawInput) { return static_cast<uint16_t>((rawInput + 1) << 8); }
inline int BindingCodeToKey(int code) { return code / 256 - 1; }

class RawControllerInputs {
public:
    struct Binding {
        uint16_t code[2];
        uint8_t device[2];
    };

    RawControllerInputs();
    virtual ~RawControllerInputs() = default;

    void Process(float dt);
    // The first keyboard scan code that feeds interface control `control`
    // (Escape for the start control 2); 0 when no key does.
    static int GetInterfaceKey(int control);

    // Control mode 0-4; others are refused (false).
    bool SetControlMode(int mode);
    int GetControlMode() const { return mode_; }
    // Mode 0-4, slot 0-42, alternative 0-1; anything else is refused.
    bool SetBinding(int mode, int slot, int alternative, uint16_t code, uint8_t device);
    bool GetBinding(int mode, int slot, int alternative, uint16_t* code, uint8_t* device) const;
    // A profile's 258-byte table of one mode, little-endian, field by field.
    bool ApplyBindingTable(int mode, const uint8_t* bytes, int size);
    void WriteBindingTable(int mode, uint8_t* bytes) const;
    // The default bindings, invert only in mode 2, sensitivities 4, assist 1.
    void ResetModeToDefaults(int mode);
    void SetInvertLook(int mode, bool on);
    bool GetInvertLook(int mode) const;
    void SetLookSensitivity(int mode, uint8_t horizontal, uint8_t vertical);
    void SetMouseScale(int mode, double scale);
    void SetTurnAssist(int mode, bool on);
    bool GetTurnAssist(int mode) const;
    void SetJoystickDeadZone(int level);
    void ResetChat();
    bool IsModeTableDefault(int mode) const;
    // Inputs 0-4 and 66-75 held now are ignored until released.
    void MarkAnalogInputsPressed();

    // Devices (null for none) and the records written each frame.
    void SetJoystick(int index, RedJoystick* joystick);
    void SetMouse(RedMouse* mouse) { mouse_ = mouse; }
    void SetKeyboard(RedKeyboard* keyboard) { keyboard_ = keyboard; }
    void SetLcd(RedLogitechLCD* lcd) { lcd_ = lcd; }
    RedKeyboard* Keyboard() const { return keyboard_; }
    RedMouse* Mouse() const { return mouse_; }
    RedLogitechLCD* Lcd() const { return lcd_; }
    void SetRecords(ControlRecord* control, InterfaceControlRecord* interface);
    void SetClearBeforeMapping(bool on) { clearBeforeMapping_ = on ? 1 : 0; }

    float Current(int device, int input) const;
    // The input's value of the frame before (0 outside the table).
    float Previous(int device, int input) const;
    // A device is present when its joystick is set.
    bool IsDevicePresent(int device) const { return device >= 0 && device < kRawDevices && joysticks_[device] != nullptr; }
    uint8_t& PrintScreenPressed() { return printScreenPressed_; }
    int ChatMode() const { return chatMode_; }
    int ChatLength() const { return chatLength_; }
    const char16_t* ChatText() const { return chatText_; }

private:
    void ReadJoysticks();
    void ReadMouse(float dt);
    void BindingStep();
    void ChatStep();
    void ChatKey(int key, bool pressed, bool released);
    void FeedInterfaceFromKey(int scan);
    void ClearTurnAssist();
    float TurnAssist(float motion, double* remembered, float* hold, float dt, float threshold, double scale);
    bool IsMouseLookAssisted() const;

    int32_t mode_ = 0;
    uint8_t invert_[kControlModes] = {};
    float current_[kRawDevices][kRawInputs] = {};
    float previous_[kRawDevices][kRawInputs] = {};
    uint8_t held_[kRawDevices][kRawInputs] = {};
    uint32_t rowsWritten_ = 0;         // rows of current_ a device wrote this frame
    uint32_t rowsWrittenBefore_ = 0;   // the same of previous_
    int32_t legacyMouse_[kControlModes][kRawInputs];
    Binding bindings_[kControlModes][43];
    InterfaceControlRecord* interface_ = nullptr;
    uint8_t clearBeforeMapping_ = 0;
    ControlRecord* record_ = nullptr;
    RedJoystick* joysticks_[kRawDevices] = {};
    RedLogitechLCD* lcd_ = nullptr;
    uint8_t printScreenDown_ = 0;
    uint8_t printScreenPressed_ = 0;
    RedMouse* mouse_ = nullptr;
    RedKeyboard* keyboard_ = nullptr;
    double mouseScale_[kControlModes];
    uint8_t lookHorizontal_[kControlModes];
    uint8_t lookVertical_[kControlModes];
    uint8_t turnAssist_[kControlModes];
    uint8_t chatDown_[144] = {};
    uint8_t chatPreviousDown_[144] = {};
    uint8_t chatRepeat_[144] = {};
    int16_t chatMode_ = 0;
    char16_t chatText_[kChatCapacity] = {};
    uint8_t chatLength_ = 0;
    int chatBlink_ = 10;
    bool chatCursorOn_ = false;
    double rememberedX_ = 0.0, rememberedY_ = 0.0;
    float holdX_ = 0.0f, holdY_ = 0.0f;
    int32_t lastMotionX_ = 0, lastMotionY_ = 0;
};
