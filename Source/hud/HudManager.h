// HUD::Manager: the module glue of the HUD. Set-up at every load registers
// the item factories, makes the editor, the screen groups and the game event
// catalogue; the level loader hands every "hud_" chunk to LoadChunk, which
// makes the layout's items when its "FileInfo" accepts the screen set-up;
// each frame UpdateEditor steps the editor and every element; SaveFiles
// writes the accepted layouts back as text; teardown at unload deletes it
// all.
//
//   HUD::Manager::Setup();                      // the load, with "Runtime" current
//   HUD::Manager::LoadChunk(chunk);             // each "hud_" chunk, in file order
//   HUD::Manager::UpdateEditor(realDt);         // every frame (UpdateHudEditor)
//   HUD::Manager::SaveFiles();                  // "data\NAME.hud" per accepted layout
//   HUD::Manager::Teardown();                   // unload
//
// HUD screen group 0 holds full-screen elements, group v (1 to 4) those of
// split-screen view v; the edit groups hold the "EditOnly" elements and stay
// hidden. Main thread only.
#pragma once

#include <cstdint>

class FileChunk;
class RedScreenGroupElement;

namespace HUD {

class Editor;

namespace Manager {

class ConfigFile;

constexpr uint32_t kMaxLayouts = 256;
constexpr int kGroupCount = 5;
// Letters, digits, '_' and '-' of a layout's file name (others become '_').
constexpr int kMaxFileNameLength = 64;

void Setup();
void Teardown();
bool IsSetUp();
// Reads a "hud_" chunk (stream at its data start); false when nothing was read
// (no set-up, or the chunk is empty or rejected at once).
bool LoadChunk(FileChunk& chunk);
// The editor's step, then every element by dt (dt x 0.0001 while the editor is active).
void UpdateEditor(float dt);
// Every accepted layout as "data\NAME.hud"; false when a file cannot be created.
bool SaveFiles();
// The same into another folder (tests, tools).
bool SaveFilesIn(const char* folder);
// The file name SaveFiles gives a layout item's name (without folder and ".hud").
void LayoutFileName(const char* itemName, char (&out)[kMaxFileNameLength + 1]);

uint32_t GetLayoutCount();
ConfigFile* GetLayout(uint32_t index);
// HUD screen group v (0 full screen, 1 to 4 the views); null outside 0..4 or before set-up.
RedScreenGroupElement* GetHudGroup(int v);
RedScreenGroupElement* GetEditGroup(int v);
Editor* GetEditor();
// The local views in use (the camera manager's count, 0 to 4).
int GetViewCount();
// The command-line pass clears it: the edit groups stay hidden.
void SetShowEditOnly(bool on);
bool IsShowEditOnly();
// Squeezes a screen group wider than 4:3 to the 4:3 frame: with D = 0.75
// width above the height, scale (1, 1 - (D - H) / H) and (D - H) / 2 down.
void ApplyFourThreeFit(RedScreenGroupElement* group);

}  // namespace Manager
}  // namespace HUD
