// The eleven properties of a layer voice that parameter mappings control,
// in index order; a mapping names one by its hash.
//
//   int i = Snd::ControllablePropertyIndex(mapping->propertyHash);
//   if (i >= 0) multipliers[i] *= value;
#pragma once

#include <cstdint>

namespace Snd {

enum ControllableProperty : int {
    kPropertyGain = 0,
    kPropertyPitch = 1,
    kPropertyReverbSend = 2,
    kPropertyPan = 3,
    kPropertyMinDistance = 4,
    kPropertyMuteDistance = 5,
    kPropertyMaxDistance = 6,
    kPropertyRollOff = 7,
    kPropertyTrigger = 8,   // accepted; its multiplier is applied to nothing
    kPropertyFirst3D = 9,
    kPropertyInnerDistance = 10,
    kControllablePropertyCount = 11
};

// The index of the property with this hash; -1 for a hash not in the table.
int ControllablePropertyIndex(uint32_t hash);
// The hash of the property at `index`; 0 outside the table.
uint32_t ControllablePropertyHash(int index);

}  // namespace Snd
