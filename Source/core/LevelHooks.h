// The profile, add-on and save-machine hooks of a level load.
//
//   InitProfiles(); SelectAddOnForMission(GetMissionNameHash()); SaveFsm::Reset();
#pragma once

#include <cstdint>

#include "Source/core/SaveFsm.h"

class Console;

// The profile slots (once per process).
void InitProfiles();
// The add-on whose mission matches becomes current, or none.
void SelectAddOnForMission(uint32_t missionNameHash);
// The current profile's display mode options (PlayerProfile::ApplyDisplayMode).
void ApplyCurrentProfileDisplayMode();
// A current profile that is not in use takes the hardware profile's video settings.
void FillProfileVideoSettingsFromHardware();
// Console command "render.ShadowDetail <0 | 1 | 2>": the shadow detail of the live
// video settings and of the current profile's record (which the mission start applies
// again). Another argument is refused with a warning.
int ShadowDetailConsoleCommand(Console* console, uint32_t nameHash, const char* arguments);
// When input device 0 is connected: binding set 0 and profile 0 applied.
void ApplyProfileToController0();

// A deferred shell message waits to be shown (the shell).
bool IsShellMessagePending();
// Resets the shell-side script state of a mission (ResetShellScriptState).
void ResetShellScriptState();
