// Stand-in for the loading screen until the HUD is built: there is no loading
// screen, so it never exists, is never shown and draws nothing.
#include "Source/hud/LoadDisplay.h"

bool LoadDisplay::Exists() { return false; }
bool LoadDisplay::IsShown() { return false; }
void LoadDisplay::Show() {}
void LoadDisplay::Hide() {}
void LoadDisplay::Update() {}

void DestroyLoadDisplay() {}
