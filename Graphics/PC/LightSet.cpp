#include "Graphics/PC/LightSet.h"

void LightSetAmbient::CopyFrom(const LightRecord& light) {
    flags = light.flags_;
    id = light.id_;
    type = light.type_;
    texture = light.texture_;
    addressMode = light.addressMode_;
    colour = light.colour_;
    topColour = light.topColour_;
    bottomColour = light.bottomColour_;
}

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
