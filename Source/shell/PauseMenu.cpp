// Stand-in for the pause menus until the interface shell is built: it records
// which player's menu is open; no menu is drawn. No menu is open at start.
// No results page is drawn either, so the results may always close.
#include "Source/shell/PauseMenu.h"

#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"

namespace {
bool s_paused[2] = {false, false};
uint32_t s_networkSteps = 0;
uint32_t s_inputUpdates = 0;
}

bool PauseMenu::IsPlayerPaused(int localPlayer) {
    return localPlayer >= 0 && localPlayer < 2 && s_paused[localPlayer];
}

void PauseMenu::SetPlayerPaused(int localPlayer, bool paused) {
    if (localPlayer >= 0 && localPlayer < 2) s_paused[localPlayer] = paused;
}

bool PauseMenu::IsLocalGame() { return !IsNetworkGame(); }

int PauseMenu::GetPausingJoystick() { return 0; }

bool PauseMenu::AreAllDone() { return true; }
void PauseMenu::UpdateInput() { ++s_inputUpdates; }
uint32_t PauseMenu::GetInputUpdateCount() { return s_inputUpdates; }

void PauseMenu::NetworkStepAll(float) { ++s_networkSteps; }
uint32_t PauseMenu::GetNetworkStepCount() { return s_networkSteps; }
