// The input device manager: the DirectInput interface (over SDL, or the null
// FakeDirectInput when rendering is off) and the fixed device records: ten
// joysticks, one keyboard, one mouse and the keyboard LCD. Created at
// game-system start, polled once a frame by the input manager, released at
// shutdown. Main thread only.
//
//   InitInputDevices(); ... UpdateInputDevices(dt); ... ShutdownInputDevices();
//   if (RedKeyboard* k = GetKeyboardDevice(0)) ...
#pragma once

#include <cstdint>

struct IDirectInput8A;
class RedJoystick;
class RedKeyboard;
class RedLogitechLCD;
class RedMouse;

constexpr int kJoystickRecords = 10;

void InitInputDevices();
void UpdateInputDevices(float dt);
void ShutdownInputDevices();

// Accessors take the index's low byte; joysticks 10 and above are null.
RedJoystick* GetJoystickDevice(int n);
RedKeyboard* GetKeyboardDevice(int n);
RedMouse* GetMouseDevice(int n);
// Null when the LCD is disabled.
RedLogitechLCD* GetKeyboardLcd(int n);
int GetJoystickCount();
bool IsKeyboardDevicePresent();
bool IsMouseDevicePresent();
// The devices are the system's (a player is at them); false in a headless run and before start-up.
bool IsInputFromPlayer();
bool IsKeyboardLcdDevicePresent();

// The interface the device records open their devices on (null before Init).
IDirectInput8A* GetDirectInput();
// The LCD stays closed when set before InitInputDevices (command line).
void SetKeyboardLcdDisabled(bool disabled);
bool IsKeyboardLcdDisabled();
// Screen extent the cursor is clamped to (the game window's client area,
// 800 x 600 without one).
void GetCursorExtent(int* width, int* height);
