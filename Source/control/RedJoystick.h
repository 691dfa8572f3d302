// A joystick device record: eight axes (-1..1), 32 buttons and four POV hats
// as 48 button bits with their pressed and released edges, and the cursor
// driving of a pad. Ten records exist; InitInputDevices creates one per
// attached controller. Main thread only.
//
//   RedJoystick* j = GetJoystickDevice(0);
//   if (j && j->HasDevice()) { j->Poll(dt); float x = j->Axis(0); }
#pragma once

#include <cstdint>

struct IDirectInput8A;
struct IDirectInputDevice8A;
struct DIDEVICEINSTANCEA;

class RedJoystick {
public:
    static constexpr int kAxisCount = 8;
    static constexpr float kUnset = 1000.0f;

    virtual ~RedJoystick();

    void SetIndex(uint8_t index) { index_ = index; }
    uint8_t Index() const { return index_; }
    // Opens the instance (exclusive, foreground) on the input manager's
    // interface, or on `di`, and configures its axes; an axis that refuses
    // its range or dead zone fails the whole device (released again).
    bool Create(const DIDEVICEINSTANCEA& instance);
    bool Create(IDirectInput8A* di, const DIDEVICEINSTANCEA& instance);
    void SetDeadZone(float fraction);
    bool Acquire();
    void Release();
    void Destroy();
    // Reads buttons, hats and axes; may take the mouse cursor. A pad that
    // cannot be read (unplugged, window inactive) reads released and centred.
    void Poll(float dt);
    void SetMotorA(float) {}
    void SetMotorB(float) {}

    bool HasDevice() const { return device_ != nullptr; }
    bool IsAcquired() const { return acquired_ != 0; }
    float Axis(int n) const { return (n >= 0 && n < kAxisCount) ? axes_[n] : 0.0f; }
    uint64_t Buttons() const { return buttons_; }
    uint64_t Pressed() const { return pressed_; }
    uint64_t Released() const { return released_; }
    float DeadZone() const { return deadZone_; }
    // The last dead-zone value handed to the device (range units).
    int32_t DeviceDeadZone() const { return deviceDeadZone_; }
    void ResetCursorMemory() { lastX_ = lastY_ = kUnset; }

private:
    bool ConfigureAxes();
    void Neutral();

    uint8_t index_ = 0;
    uint8_t acquired_ = 0;
    float axes_[kAxisCount] = {};
    uint64_t buttons_ = 0, pressed_ = 0, released_ = 0;
    IDirectInputDevice8A* device_ = nullptr;
    float lastX_ = kUnset, lastY_ = kUnset;
    float deadZone_ = 0.2f;
    int32_t deviceDeadZone_ = 0;
};
