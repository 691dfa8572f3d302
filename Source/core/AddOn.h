// Add-on content as the level loader sees it: whether an add-on is current
// for the mission being loaded, and its folder (the base of "dc:" paths).
//
//   if (HasCurrentAddOn()) folder = GetCurrentAddOnFolder();   // may be null
#pragma once

// Rebuilds the add-on table from the add-on folders (every shell entry).
void ScanAddOns();
bool HasCurrentAddOn();
// The current add-on's folder, or null when there is none.
const char* GetCurrentAddOnFolder();
