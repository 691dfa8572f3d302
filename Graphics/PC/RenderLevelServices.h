// The level-scoped hooks of the renderer device: set-up and tear-down around a level and its frame updates.
//
// Called by the level load and unload and the mission update:
//   RefreshSkinningSetup(); ClearModelTable();
#pragma once

#include <cstdint>

#include "Graphics/PC/VideoSettings.h"

// What the hardware detection found (HardwareProfile.h): the recommended video
// settings first, which a profile without video settings copies.
struct HardwareProfile {
    VideoSettings recommended;
    uint32_t gpuClass;          // 1 to 4
    VideoSettings presets[3];   // low, medium, high
    uint32_t cpuMhz;            // as read (800 when unknown)
    bool athlon;
    bool detected;              // a detection ran (never in the headless mode)
};

// The hardware profile detected at start-up; never null (before any detection,
// and in the headless mode, the recommended record holds the live defaults).
const HardwareProfile* GetHardwareProfile();
// Re-reads the skinning set-up after a level finished loading.
void RefreshSkinningSetup();
// Empties the 1,024-entry model table (unload).
void ClearModelTable();
