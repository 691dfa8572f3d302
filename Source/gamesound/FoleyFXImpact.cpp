/*
 * Resolves the impact key into a sound; other keys go to FoleyFX.
 */
#include "Source/gamesound/FoleyFXImpact.h"

bool FoleyFXImpact::SetProperty(uint32_t key, uint32_t value) {
    if (key != kKeyImpact) return FoleyFX::SetProperty(key, value);
    impact.Resolve(value);
    return true;
}
