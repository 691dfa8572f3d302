// The level-scoped hooks of weapons: set-up and tear-down around a level and its frame updates.
//
//   DeleteAllOrdnance(); ReleaseCableRenderResources();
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

// The melee weapons' pools and the display's and AI's blade calls are WeaponMelee's (Source/weapons/WeaponMelee.h).
