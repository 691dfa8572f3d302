// What the lower subsystems ask of the interface shell: the GUI's input
// state, its screen stack (the spawn display pushes and pops its screens by
// name), the interface scripts' global functions and the pause menus.
//
//   MarkAllGuiInputsHeld(0);    // the input manager switched its read-all mode
//   if (!IsGuiScreenOnTop("ifs_pc_SpawnSelect")) PushGuiScreen("ifs_pc_SpawnSelect", 0);
//   CallInterfaceFunctionNumber("ifs_pc_spawnselect_animateicons", 0.0f);
//   if (IsLocalPlayerPaused(0)) return;
//
// Main thread only.
#pragma once

#include <cstdint>

// Every previous-input byte of the GUI's controller slot becomes 1, so that no
// GUI input fires until each has been released once.
void MarkAllGuiInputsHeld(int slot);

// The GUI manager of local player 0: its top screen ("" for none), whether a
// screen of that name (any case) is stacked, the active target (pop-up, error
// box or top screen).
const char* GetGuiTopScreenName();
bool IsGuiScreenInStack(const char* name);
// Changes whenever the top screen or the stack does.
uint32_t GetGuiScreenChangeCount();
const char* GetGuiActiveTargetName();
// The open pop-up's name ("" for none).
const char* GetGuiPopupName();
// Pushes the screen with the controlling controller; pops the top screen.
void PushGuiScreen(const char* name, int controller);
void PopGuiScreen();

// Opens the error pop-up of the active local player's GUI manager at that
// level with the text; false when it did not open (a higher box stays).
bool OpenGuiErrorBox(int level, const char16_t* text);
// Closes the first local player's error pop-up when one is open.
void CloseGuiErrorBox();

// Calls the interface scripts' global function of that name without
// arguments or with one number; false when it is missing or failed.
bool CallInterfaceFunction(const char* name);
bool CallInterfaceFunctionNumber(const char* name, float value);
// The text field `field` of the interface script table `table` into `out`
// (at most size - 1 characters); false when either is missing or no text.
bool GetInterfaceTableText(const char* table, const char* field, char* out, int size);
// The number field `field` of the table; false when either is missing or no number.
bool GetInterfaceTableNumber(const char* table, const char* field, float* out);
// The length of the global list `table` (0 when it is no table), and the text
// field of its row `row` (from 1), as GetInterfaceTableText.
int GetInterfaceListLength(const char* table);
bool GetInterfaceListRowText(const char* table, int row, const char* field, char* out, int size);

// The pause menus: whether local player n's menu is open; the spawn display
// took a pause press itself (the next qualifying press is swallowed).
bool IsLocalPlayerPaused(int localPlayer);
void ClearPauseArmed();
// What the script functions ask of them (PauseMenu.h): open or close a
// player's menu, the pausing viewport and joystick, leaving the statistics,
// the free-camera toggle of view 0.
void SetLocalPlayerPaused(int localPlayer, bool paused);
int GetPauseMenuPausingViewport();
int GetPauseMenuPausingJoystick();
void RequestPauseMenuQuitFromStats();
void TogglePauseMenuFreeCamera();

// The special join the shell keeps (an invitation or a friend's game): the
// 8-byte session id and whether the join waits to be started.
void GetShellSpecialJoinId(uint8_t out[8]);
void SetShellSpecialJoinId(const uint8_t id[8]);
bool IsShellSpecialJoinPending();
void SetShellSpecialJoinPending(bool on);

// The metagame flag of the session being joined, which the join passes on
// from the chosen session: the rule sets' metagame-rules flag.
void SetMetagameSession(bool metagame);
// The shell state's camera count of the mission before ("ScriptCB_WasSplitscreen").
void SetPreviousCameraCount(int count);

// Local player n's spectator flag ("ScriptCB_SetSpectatorMode"); the level
// load starts that player's slot spectating when it is set. Players 0 and 1.
void SetShellSpectatorChoice(int localPlayer, bool spectate);
bool GetShellSpectatorChoice(int localPlayer);

// What the loading screen's names ask of the shell: the metagame-rules flag,
// a saved metagame state, a training mission, and the world of the mission
// set-up ("" when none, at most 3 characters).
bool GetMetagameRulesFlag();
bool HasSavedMetagameState();
bool IsInTrainingMission();
void GetMissionSetupWorld(char out[4]);
