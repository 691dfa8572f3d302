// Add-on content: extra missions in folders under "AddOn". Each folder's
// "addme.script" (a level file holding the script "addme") registers its
// missions with "AddDownloadableContent"; the level loader reads "dc:" paths
// and "mission.lvl" from the current add-on's folder.
//
//   ScanAddOns();                                  // every shell entry
//   SelectAddOnForMission(GetMissionNameHash());   // every level load (LevelHooks.h)
//   if (HasCurrentAddOn()) folder = GetCurrentAddOnFolder();
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/core/AddOnServices.h"

constexpr int kMaxAddOnEntries = 500;
// Longest add-on folder path kept (a longer one is skipped, never cut).
constexpr int kMaxAddOnFolder = 259;

// Rebuilds the add-on table from the add-on folders.
void ScanAddOns();
bool HasCurrentAddOn();
// The current add-on's folder (relative to the working folder), or null when there is none.
const char* GetCurrentAddOnFolder();
// Reads a level file of an add-on through the level dispatcher; false when it cannot be opened or holds no chunks.
bool ReadAddOnLevelFile(const char* path);
// Registered entries (0 to 500).
int GetAddOnEntryCount();
// A folder name the scan accepts: one component, printable, no separators, ":", "." or "..".
bool IsPlainAddOnFolderName(const char* name);
