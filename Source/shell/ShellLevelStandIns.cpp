// Stand-in for the level-scoped hooks of the interface shell until that subsystem is built: each hook does nothing.
#include "Source/shell/ShellLevelServices.h"

#include "Source/shell/PauseMenu.h"

void ResetGuiManager() {}
void ClearInterfaceScreens() {}

void GuiManager::Update(float) {}
void GuiManager::Clear() {}

void GameMovie::CreateShellMovie() {}
void GameMovie::Close() {}
bool GameMovie::IsInGameMoviePlaying() { return false; }
void GameMovie::UpdateInGameMovie() {}
bool GameMovie::IsFrameReady() { return false; }
void GameMovie::RenderFrame() {}



void PauseMenu::InitAll() {}
void PauseMenu::UpdateAll(float) {}
void PauseMenu::ResetAll() {}
