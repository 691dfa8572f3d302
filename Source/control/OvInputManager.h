// Input manager: per-controller input state and the input devices. Main thread only.
//   if (ControllerState* s = OvInputManager::GetControllerState(0)) ... s->keyboard ...
#pragma once

class RedKeyboard;

// Input state block of one controller.
struct ControllerState {
    RedKeyboard* keyboard = nullptr;   // null when the controller has no keyboard
    unsigned char screenshotRequest = 0;
};

class OvInputManager {
public:
    // Reads every input device and updates the per-controller state.
    static void UpdateControllers(float dt);
    // Controller 0's state; other indices yield null.
    static ControllerState* GetControllerState(int controller);
    // Input device index of a controller; negative for none.
    static int GetPrimaryDevice(int controller);
    // Level hooks.
    // -1 commits the current choice.
    static void SelectPrimaryDevice(int device);
    static bool IsDeviceConnected(int device);
    // Assigns the connected input devices to controllers (level load).
    static void AssignDevices();
    static void FinishSetup();
    static void ClearLevelState();
};

// Create the input devices (the null input in headless mode) / release them.
void CreateInputDevices();
void ReleaseInputDevices();
