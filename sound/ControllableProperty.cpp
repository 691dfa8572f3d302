#include "sound/ControllableProperty.h"

namespace Snd {
namespace {

constexpr uint32_t kHashes[kControllablePropertyCount] = {
    0x1B5426FEu,   // "gain"
    0xBD324AB1u,   // pitch
    0x6C408CFEu,   // reverb send
    0x4F55EEECu,   // "pan"
    0xB835CF50u,   // min distance
    0xE4B12EDFu,   // mute distance
    0xE6915CF6u,   // max distance
    0xAB59D4BBu,   // roll-off
    0x75413203u,   // "Trigger"
    0x1CE8C2E1u,   // first 3D value
    0x80A163FEu,   // inner distance
};

}  // namespace

int ControllablePropertyIndex(uint32_t hash) {
    for (int i = 0; i < kControllablePropertyCount; ++i)
        if (kHashes[i] == hash) return i;
    return -1;
}

uint32_t ControllablePropertyHash(int index) {
    return index >= 0 && index < kControllablePropertyCount ? kHashes[index] : 0;
}

}  // namespace Snd
