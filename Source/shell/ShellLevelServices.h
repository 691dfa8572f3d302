// The level-scoped hooks of the interface shell: set-up and tear-down around a level and its frame updates
// (the fonts' and glyph pool's steps are the interface's, InterfaceLevelServices.h).
//
//   CreateSystemFont(); CreateGlyphCache(6000); ... DestroyFonts();
#pragma once

#include "Graphics/interface/InterfaceLevelServices.h"

void ResetGuiManager();
// Empties the interface screen list.
void ClearInterfaceScreens();

class GuiManager {
public:
    static void Update(float dt);
    static void Clear();
};

class GameMovie {
public:
    static void CreateShellMovie();
    // Closes the shell movie, restoring its sound state.
    static void Close();
    static bool IsInGameMoviePlaying();
    // The per-frame step of an in-game movie, whether a frame is ready, and its draw into the current view.
    static void UpdateInGameMovie();
    static bool IsFrameReady();
    static void RenderFrame();
};

#include "Graphics/interface/RedInterface.h"
#include "Graphics/interface/RedInterfaceElement.h"
