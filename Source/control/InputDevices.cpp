/*
 * Owns the DirectInput interface and the fixed device records, and hands out pointers to them.
 * InitInputDevices picks the system's interface or the null one, then creates the keyboard and the
 * mouse and enumerates the joysticks on it. UpdateInputDevices polls the records, and
 * ShutdownInputDevices releases them before the interface. The records are statics, so a pointer
 * to one stays valid whether or not a device was opened.
 */
#include "Source/control/InputDevices.h"

#include "Source/control/FakeDirectInput.h"
#include "Source/control/RedJoystick.h"
#include "Source/control/RedKeyboard.h"
#include "Source/control/RedLogitechLCD.h"
#include "Source/control/RedMouse.h"
#include "Source/core/ProcessServices.h"
#include "Source/core/StartupOptions.h"
#include "base/PlatformInfo.h"
#include "platform/dinput/DirectInput8.h"

namespace {

constexpr uint32_t kHeadlessPlatformMode = 2;
bool s_fakeInput = false;   // a run without the system's devices (headless)

bool s_headless = false;
bool s_lcdDisabled = false;
IDirectInput8A* s_directInput = nullptr;
int s_joystickCount = 0;
RedKeyboard s_keyboard;
RedMouse s_mouse;
RedJoystick s_joysticks[kJoystickRecords];
RedLogitechLCD s_lcd;

// A record is counted only when its Create succeeds, so a device that fails leaves its slot to the
// next one and the opened joysticks fill the records from 0 without gaps.
BOOL AddJoystick(const DIDEVICEINSTANCEA* instance, LPVOID) {
    if (s_joystickCount >= kJoystickRecords) return DIENUM_STOP;
    if (s_joysticks[s_joystickCount].Create(*instance)) ++s_joystickCount;
    return s_joystickCount < kJoystickRecords ? DIENUM_CONTINUE : DIENUM_STOP;
}

}  // namespace

void InitInputDevices() {
    s_headless = GetPlatformInfo(0)->mode == kHeadlessPlatformMode;
    s_directInput = nullptr;
    void* di = nullptr;
    if (!g_startupOptions.headless && !s_headless &&
        SUCCEEDED(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &di, nullptr)))
        s_directInput = static_cast<IDirectInput8A*>(di);
    s_fakeInput = s_directInput == nullptr;
    // From here the interface is non-null in every run, so IsInputFromPlayer needs s_fakeInput to
    // tell the two kinds apart.
    if (s_directInput == nullptr) s_directInput = new FakeDirectInput();
    for (int i = 0; i < kJoystickRecords; ++i) {
        s_joysticks[i].SetIndex(static_cast<uint8_t>(i));
        s_joysticks[i].ResetCursorMemory();
    }
    if (!s_lcdDisabled) {
        s_lcd.Init(0);
        s_lcd.Open();
    }
    RedKeyboard::BuildTables();
    s_keyboard.Create();
    if (s_mouse.Create(0)) s_mouse.Acquire();
    // AddJoystick uses this count as its write index, so it must be 0 before the enumeration
    // starts.
    s_joystickCount = 0;
    // A run that is headless only through the start-up option still enumerates, but on the null
    // interface.
    if (!s_headless && s_directInput != nullptr)
        s_directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, AddJoystick, nullptr, DIEDFL_ATTACHEDONLY);
}

void UpdateInputDevices(float dt) {
    for (RedJoystick& j : s_joysticks) j.Poll(dt);
    s_keyboard.Poll(dt);
    s_mouse.Poll(dt);
    if (!s_lcdDisabled) s_lcd.Update(dt);
}

void ShutdownInputDevices() {
    for (RedJoystick& j : s_joysticks) {
        j.Release();
        j.Destroy();
    }
    s_keyboard.Release();
    s_mouse.Release();
    s_mouse.Destroy();
    if (!s_lcdDisabled) {
        s_lcd.Close();
        s_lcd.Shutdown();
    }
    s_joystickCount = 0;
    // The null interface is released as well (also headless).
    if (s_directInput != nullptr) s_directInput->Release();
    s_directInput = nullptr;
}

RedJoystick* GetJoystickDevice(int n) {
    // 256 gives record 0, while -1 becomes 255 and gives null.
    const int i = n & 0xFF;
    return i < kJoystickRecords ? &s_joysticks[i] : nullptr;
}
RedKeyboard* GetKeyboardDevice(int) { return &s_keyboard; }
RedMouse* GetMouseDevice(int) { return &s_mouse; }
RedLogitechLCD* GetKeyboardLcd(int) { return s_lcdDisabled ? nullptr : &s_lcd; }
int GetJoystickCount() { return s_joystickCount; }
bool IsKeyboardDevicePresent() { return true; }
bool IsMouseDevicePresent() { return true; }
bool IsInputFromPlayer() { return s_directInput != nullptr && !s_fakeInput; }
bool IsKeyboardLcdDevicePresent() { return true; }
IDirectInput8A* GetDirectInput() { return s_directInput; }
void SetKeyboardLcdDisabled(bool disabled) { s_lcdDisabled = disabled; }
bool IsKeyboardLcdDisabled() { return s_lcdDisabled; }

void GetCursorExtent(int* width, int* height) {
    RECT r{0, 0, 800, 600};
    if (g_hWnd != nullptr) GetClientRect(g_hWnd, &r);
    *width = r.right - r.left;
    *height = r.bottom - r.top;
}
