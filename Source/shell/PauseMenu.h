// Per-local-player pause menus.
//   if (!PauseMenu::IsPlayerPaused(0)) ...; PauseMenu::SetPlayerPaused(0, true);
#pragma once

#include <cstdint>

class PauseMenu {
public:
    // True while that player's pause menu is open.
    static bool IsPlayerPaused(int localPlayer);
    // Opens (true) or closes (false) that player's pause menu.
    static void SetPlayerPaused(int localPlayer, bool paused);
    // True when the game is not networked.
    static bool IsLocalGame();
    // Controller index of the player who paused, else the primary controller.
    static int GetPausingJoystick();
    // Level and frame hooks.
    static void InitAll();
    static void UpdateAll(float realDt);
    // The network step of every local menu while the host game has not started.
    static void NetworkStepAll(float realDt);
    static uint32_t GetNetworkStepCount();
    static void ResetAll();
    // Every local player's results page may close (the players have left the results).
    static bool AreAllDone();
    // The menus take their input (the results screen comes up).
    static void UpdateInput();
    static uint32_t GetInputUpdateCount();
};
