// The level-scoped hooks of weapons: set-up and tear-down around a level and its frame updates.
//
//   WeaponMelee::ResetTrails(); ReleaseCableRenderResources();
#pragma once

#include <cstdint>

// Every ordnance object in flight goes (level unload, before the classes' heaps).
void DeleteAllOrdnance();

void ReleaseCableRenderResources();
void SetupCableRenderResources();

class WeaponMelee {
public:
    static void ResetTrails();
    static void SetupTrails();
};
