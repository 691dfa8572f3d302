// Stand-in for the level-scoped hooks of weapons until that subsystem is built: each hook does nothing.
//
//   WeaponMelee::ResetTrails(); ReleaseCableRenderResources();
#pragma once

#include <cstdint>

void ReleaseCableRenderResources();
void SetupCableRenderResources();

class WeaponMelee {
public:
    static void ResetTrails();
    static void SetupTrails();
};
