// The level-scoped hooks of the renderer device: set-up and tear-down around a level and its frame updates.
//
// Called by the level load and unload and the mission update:
//   RefreshSkinningSetup(); ClearModelTable();
#pragma once

#include <cstdint>

// The hardware profile detected at start-up (null while no renderer exists).
const struct HardwareProfile* GetHardwareProfile();
// Writes the next numbered screenshot file.
void TakeScreenshot();
// Re-reads the skinning set-up after a level finished loading.
void RefreshSkinningSetup();
// Empties the 1,024-entry model table (unload).
void ClearModelTable();
