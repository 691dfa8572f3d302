// Stand-in for the profile, add-on and save-machine hooks of a level load until those modules are built: each does nothing.
#include "Source/core/LevelHooks.h"

void InitProfiles() {}
void SelectAddOnForMission(uint32_t) {}
void ApplyCurrentProfileDisplayMode() {}
void FillProfileVideoSettingsFromHardware() {}
void ApplyProfileToController0() {}

bool IsShellMessagePending() { return false; }
void ResetShellScriptState() {}

void SaveFsm::Reset() {}
void SaveFsm::Update(float) {}
