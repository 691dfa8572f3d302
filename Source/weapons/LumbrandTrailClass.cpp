#include "Source/weapons/LumbrandTrailClass.h"

#include <new>

#include "Source/effects/LumbrandTrail.h"
#include "Source/weapons/WeaponMeleeClass.h"

OvEffectObject* LumbrandTrailClass::CreateInstance() { return new (std::nothrow) LumbrandTrail(this); }

void LumbrandTrailClass::Fill(const BladeRecord& blade) {
    base = blade.base;
    direction = blade.direction;
    length = blade.length;
    width = blade.width;
    for (int k = 0; k < 4; ++k) {
        colour[k] = blade.colour[k];
        // Half-way to white.
        trailColour[k] = static_cast<uint8_t>((blade.colour[k] + 255 + 1) / 2);
    }
}
