// The level-scoped hooks of the interface shell: set-up and tear-down around a level and its frame updates
// (the fonts' and glyph pool's steps are the interface's, InterfaceLevelServices.h; the GUI manager's frame
// step is GuiManager::Update, GuiManager.h).
//
//   CreateSystemFont(); CreateGlyphCache(6000); ResetGuiManager(); ... ClearInterfaceScreens(); DestroyFonts();
#pragma once

#include <cstdint>

#include "Graphics/interface/InterfaceLevelServices.h"

// Level load and mission start: the GUI manager's event pool (64 records), its
// controlling controller and own index 0, then GuiManager::Reset.
void ResetGuiManager();
// Level unload: deletes every interface screen and every element the scripts
// made; the build cursor, the GUI manager's stack and the models handed to
// scripts are forgotten.
void ClearInterfaceScreens();
// A mission's end: the interface object the script glue holds is deleted, the
// network game rules become the current game mode's settings and the hunt
// mode's score-limit choice is cleared.
void ResetShellMissionScriptState();
uint32_t GetShellMissionScriptResets();

class GameMovie {
public:
    static void CreateShellMovie();
    // The shell's background movie starts (shell entry) and stops (shell exit).
    static void StartShellMovie();
    static void StopShellMovie();
    // The shell movie's frame step (the shell's frame, with the game step).
    static void Update(float dt);
    // Seconds the frame steps gave the shell movie since the process started.
    static float GetUpdatedSeconds();
    // Closes the shell movie, restoring its sound state.
    static void Close();
    static bool IsInGameMoviePlaying();
    // The per-frame step of an in-game movie, whether a frame is ready, and its draw into the current view.
    static void UpdateInGameMovie();
    static bool IsFrameReady();
    static void RenderFrame();
};
