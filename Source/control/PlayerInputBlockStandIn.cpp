// Stand-in for the player input block mask until the player controller applies it: the spawn display writes it, nothing reads it yet.
#include "Source/control/PlayerInputBlock.h"

uint32_t& PlayerInputBlockMask() {
    static uint32_t s_mask = 0;
    return s_mask;
}
