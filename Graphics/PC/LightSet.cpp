/*
 * Derives the light code from the filled slots, not the counts: spot, omni[0] and omni[1] give 22.
 */
#include "Graphics/PC/LightSet.h"

uint32_t LightCodeOf(const LightSet& set) {
    if (set.spot != nullptr) {
        if (set.omni[1] != nullptr) return 22;
        if (set.omni[0] != nullptr) return 21;
        return 20;
    }
    if (set.omni[0] == nullptr) return 16;
    if (set.omni[2] != nullptr) return 19;
    return set.omni[1] != nullptr ? 18 : 17;
}
