// FoleyFXGroup: a named list of foley sound sets, read from the level's
// foley chunks; a collider picks the member of its kind.
//
//   const FoleyFXGroup* g = FindFoleyFXGroup(HashName("metal"));   // null when none
#pragma once

#include <cstdint>

class FoleyFXGroup;

// The first group of that name, null when none.
const FoleyFXGroup* FindFoleyFXGroup(uint32_t nameHash);
// A level unload: every group, then every foley sound set.
void DeleteAllFoleyFXGroups();
void DeleteAllFoleyFX();
