// The mouse device record: motion, wheel and eight buttons of the last poll,
// the cursor position (clamped to the screen) and which joystick drives the
// cursor. Created by InitInputDevices; main thread only.
//
//   RedMouse* m = GetMouseDevice(0); if (m && m->IsPresent()) m->Release();
#pragma once

#include <cstdint>

struct IDirectInputDevice8A;
class RedJoystick;

class RedMouse {
public:
    virtual ~RedMouse();

    // Opens the system mouse (exclusive, foreground); false leaves it absent.
    bool Create(int index);
    bool Acquire();
    // Unacquires the mouse (window deactivation, shutdown).
    void Release();
    void Destroy();
    bool IsPresent() const { return device_ != nullptr; }
    // Moves the cursor (clamped to the screen) and the interface cursor.
    void SetPosition(int x, int y);
    void Poll(float dt);

    int MotionX() const { return motionX_; }
    int MotionY() const { return motionY_; }
    int Wheel() const { return wheel_; }
    int CursorX() const { return cursorX_; }
    int CursorY() const { return cursorY_; }
    int WheelTotal() const { return wheelTotal_; }
    uint8_t Buttons() const { return buttons_; }
    uint8_t Pressed() const { return pressed_; }
    uint8_t Released() const { return released_; }
    bool IsButtonDown(int n) const { return n >= 0 && n < 8 && (buttons_ & (1u << n)) != 0; }
    RedJoystick* CursorDriver() const { return cursorDriver_; }
    bool IsAcquired() const { return acquired_ != 0; }

    // A joystick takes the cursor (null gives it back to the mouse); moves it by (dx, dy).
    void SetCursorDriver(RedJoystick* driver) { cursorDriver_ = driver; }
    void MoveCursor(int dx, int dy);
    void SetMotion(int dx, int dy) { motionX_ = dx; motionY_ = dy; }

private:
    uint8_t index_ = 0;
    uint8_t acquired_ = 0;
    int32_t motionX_ = 0, motionY_ = 0, wheel_ = 0;
    int32_t cursorX_ = 0, cursorY_ = 0;
    int32_t wheelTotal_ = 0;
    uint8_t buttons_ = 0, pressed_ = 0, released_ = 0;
    RedJoystick* cursorDriver_ = nullptr;
    IDirectInputDevice8A* device_ = nullptr;
};
