// Stand-in for the level-scoped hooks of player control until that subsystem is built: each hook does nothing.
#include "Source/control/ControlLevelServices.h"

#include "Source/control/OvInputManager.h"

void CreateSpecialFont() {}

void OvInputManager::SelectPrimaryDevice(int) {}
bool OvInputManager::IsDeviceConnected(int) { return false; }
void OvInputManager::AssignDevices() {}
void OvInputManager::FinishSetup() {}
void OvInputManager::ClearLevelState() {}
