// Stand-in for the input devices until the input subsystem is built: the null
// input of the headless mode for every run (no keyboard, no mouse, no devices).
#include "Source/control/OvInputManager.h"
#include "Source/control/RedKeyboard.h"
#include "Source/control/RedMouse.h"

namespace {

ControllerState s_controller0;
RedMouse s_mouse;   // never present

}  // namespace

void RedKeyboard::Update(RedKeyboard*, float) {}

void RedMouse::Release() {}

RedMouse* GetMouseDevice(int index) { return index == 0 ? &s_mouse : nullptr; }

void OvInputManager::UpdateControllers(float) {}

ControllerState* OvInputManager::GetControllerState(int controller) {
    return controller == 0 ? &s_controller0 : nullptr;
}

int OvInputManager::GetPrimaryDevice(int) { return -1; }

void CreateInputDevices() {}
void ReleaseInputDevices() {}
