/*
 * Keeps the look of a blade, filled in from a melee weapon's blade record, and starts each trail
 * instance from a copy of it.
 */
#include "Source/weapons/LumbrandTrailClass.h"

#include <new>

#include "Source/effects/LumbrandTrail.h"
#include "Source/weapons/WeaponMeleeClass.h"

OvEffectObject* LumbrandTrailClass::CreateInstance() {
    LumbrandBlade blade;
    blade.base = base;
    blade.direction = direction;
    blade.length = length;
    blade.width = width;
    for (int k = 0; k < 4; ++k) {
        blade.colourA[k] = colour[k];
        blade.colourB[k] = trailColour[k];
    }
    // Null when memory runs out, so callers must check.
    return new (std::nothrow) LumbrandTrail(this, blade);
}

void LumbrandTrailClass::Fill(const BladeRecord& blade) {
    base = blade.base;
    direction = blade.direction;
    length = blade.length;
    width = blade.width;
    for (int k = 0; k < 4; ++k) {
        // The trail colour rounds up: 100 gives (100 + 256) / 2 = 178, and 255 stays 255.
        colour[k] = blade.colour[k];
        // Half-way to white.
        trailColour[k] = static_cast<uint8_t>((blade.colour[k] + 255 + 1) / 2);
    }
}
