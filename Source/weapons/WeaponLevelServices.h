// The level-scoped hooks of weapons: set-up and tear-down around a level and its frame updates.
//
//   WeaponMelee::ResetTrails(); ReleaseCableRenderResources();
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class Weapon;
class WeaponClass;

// Every ordnance object in flight goes (level unload, before the classes' heaps).
void DeleteAllOrdnance();

void ReleaseCableRenderResources();
void SetupCableRenderResources();

class WeaponMelee {
public:
    static void ResetTrails();
    static void SetupTrails();
    // A unit model element's melee weapon: its model at the holder's hand and
    // its blade; whether its blade switches, and switching it on and off.
    static bool DrawBlade(const WeaponClass& cls, const Matrix4& holder, const BoneMatrixTable& pose, uint32_t colour);
    static bool CanSwitchBlade(const WeaponClass& cls);
    static void BladeOn(const WeaponClass& cls);
    static void BladeOff(const WeaponClass& cls);
    // The AI's guard: the block button held down (bit 7 of the weapon's melee flags) or released.
    static void SetGuard(Weapon& weapon, bool on);
};
