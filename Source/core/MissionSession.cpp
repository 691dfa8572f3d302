/*
 * Owns the one session record of a running mission and gives other code plain functions to read
 * and change it. Many of them touch a single field; others combine the record with the network
 * role, the camera manager or the controller that paused the game. The controller options look
 * that controller up again at each call and act on its current control mode.
 */
#include "Source/core/MissionSession.h"

#include "Source/control/CameraManager.h"
#include "Source/control/OvInputManager.h"
#include "Source/core/MissionSessionLocal.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/net/NetSessionServices.h"
#include "Source/shell/PauseMenu.h"
#include "base/KtlString.h"

MissionSessionState g_missionSession;

namespace {

MissionSessionState& s_session = g_missionSession;

// The first name wins: once "a" is stored, "b" is ignored until a null clears the buffer. An empty
// name leaves the buffer open for the next one.
void StoreNameOnce(char (&buffer)[64], const char* name) {
    if (name == nullptr) {
        buffer[0] = 0;
        return;
    }
    if (buffer[0] != 0) return;
    StringCopy(buffer, name, sizeof buffer);
}

RawControllerInputs* PausingControllerState() {
    return OvInputManager::GetControllerState(PauseMenu::GetPausingJoystick());
}

}  // namespace

float GetSimDt() { return s_session.simDt; }
float GetPresentDt() { return s_session.presentDt; }
float GetTickAccumulator() { return s_session.tickAccumulator; }
namespace {
// Starts below 0 so that the real clock answers until a test sets a time; 0 is already an
// override.
float s_missionTimeForTests = -1.0f;
}

float GetMissionTime() {
    if (s_missionTimeForTests >= 0.0f) return s_missionTimeForTests;
    return s_session.missionClockRunning ? ElapsedSeconds(s_session.missionTimer) : 0.0f;
}
void SetMissionTimeForTests(float seconds) { s_missionTimeForTests = seconds; }
bool IsMissionOver() { return s_session.gameOver; }
bool IsEndScreenShown() { return s_session.endScreenShown; }
void SetEndScreenShown(bool shown) { s_session.endScreenShown = shown; }
void SetNetGameOver(bool over) { s_session.netGameOver = over; }
bool IsNetGameOver() { return s_session.netGameOver; }
bool IsMissionLoaded() { return s_session.missionLoaded; }
void SetDemoMode(bool on) { s_session.demoMode = on; }
bool IsDemoMode() { return s_session.demoMode; }
float GetDemoCountdown() { return s_session.demoCountdown; }
int32_t GetLastBattleVictory() { return s_session.lastBattleVictory; }
void SetLastBattleVictory(int32_t value) { s_session.lastBattleVictory = value; }
void SetCanSwitchSides(bool canSwitch) {
    // The local flag is stored in every case, but a network game answers from the auto-assign
    // setting, which holds the opposite value. CanPlayerSwitchSides makes the same split and then
    // ignores both local flags.
    s_session.canSwitchSides = canSwitch;
    if (IsNetworkGame()) SetAutoAssignTeams(!canSwitch);
}
bool CanPlayerSwitchSides() { return IsNetworkGame() ? !GetAutoAssignTeams() : (s_session.canSwitchSides && !s_session.sideChoice); }

void SetPauseFreeCamera(bool on) {
    // Only a change of the flag switches cameras, so repeating a value does not disturb the
    // current view. The flag is kept even when there is no camera manager.
    if (on == s_session.pauseFreeCamera) return;
    s_session.pauseFreeCamera = on;
    if (CameraManager* cameras = GetCameraManager()) {
        if (on) cameras->UseFreeCamera();
        else cameras->UseChaseCamera();
    }
}
bool GetPauseFreeCamera() { return s_session.pauseFreeCamera; }

int32_t GetControllerButtonFunction(int32_t button) {
    const RawControllerInputs* state = PausingControllerState();
    if (state == nullptr || button < 0 || button >= kRawInputs) return -1;
    const uint16_t wanted = MakeBindingCode(button);
    // Only the first code of each slot is compared. When two slots share the button, the lower
    // slot number is returned.
    for (int slot = 0; slot < 43; ++slot) {
        uint16_t code = 0;
        uint8_t device = 0;
        if (state->GetBinding(state->GetControlMode(), slot, 0, &code, &device) && code == wanted) return slot;
    }
    return -1;
}

bool SetControllerButtonFunction(int32_t button, int32_t function) {
    RawControllerInputs* state = PausingControllerState();
    if (state == nullptr || button < 0 || button >= kRawInputs) return false;
    uint16_t code = 0;
    uint8_t device = 0;
    const int mode = state->GetControlMode();
    // The existing binding supplies the device, which is written back unchanged with the new code.
    // A function without a first binding therefore cannot be assigned. Other slots holding the
    // same button keep it, and GetControllerButtonFunction then reports the lowest of them.
    if (!state->GetBinding(mode, function, 0, &code, &device)) return false;
    return state->SetBinding(mode, function, 0, MakeBindingCode(button), device);
}

int32_t GetControllerAnalogFunction(int32_t) { return 0; }

void SetControllerYFlip(uint8_t flip) {
    if (RawControllerInputs* state = PausingControllerState()) state->SetInvertLook(state->GetControlMode(), flip != 0);
}

uint8_t GetControllerYFlip() {
    const RawControllerInputs* state = PausingControllerState();
    // The null test belongs to the condition of the ?: operator, so a missing controller gives 0.
    return state != nullptr && state->GetInvertLook(state->GetControlMode()) ? 1 : 0;
}

const MissionTextGroup& GetWaitForHostGroup() { return s_session.waitGroup; }
const MissionTextGroup& GetDemoTextGroup() { return s_session.demoGroup; }
void SetSideChoiceFlag(bool on) { s_session.sideChoice = on; }
bool GetSideChoiceFlag() { return s_session.sideChoice; }
void SetCampaignFlag(bool on) { s_session.campaign = on; }
bool GetCampaignFlag() { return s_session.campaign; }
void SetWorldName(const char* name) { StoreNameOnce(s_session.worldName, name); }
void SetTerrainName(const char* name) { StoreNameOnce(s_session.terrainName, name); }
const char* GetWorldName() { return s_session.worldName; }
const char* GetTerrainName() { return s_session.terrainName; }
MissionFrameCounts GetMissionFrameCounts() { return s_session.frameCounts; }

void ClearMissionOver() { s_session.gameOver = false; }

