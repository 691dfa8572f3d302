// World and terrain names of the current load: the first level file that
// names them wins.
//
//   SetWorldName("tat2");     // kept: no world name yet
//   SetWorldName("other");    // ignored
//   SetWorldName(nullptr);    // clears (next load)
//   GetWorldName();           // "" when none
//
// Each is a 64-byte text: at most 63 characters are kept.
#pragma once

void SetWorldName(const char* name);
void SetTerrainName(const char* name);
const char* GetWorldName();
const char* GetTerrainName();
