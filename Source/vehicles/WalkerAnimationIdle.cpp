/*
 * Starts a state's three variants together, one per blend channel, or only its base on channel 0
 * when the set is incomplete.
 */
#include "Source/vehicles/WalkerAnimationIdle.h"

#include "Source/vehicles/WalkerBlend.h"

void WalkerAnimationIdle::Start(WalkerBlend* blend, float a, float b, bool c, bool reversed) const {
    if (!StartBlend(blend, a, b, reversed)) return;
    if (!HasVariants()) {
        StartChannel(blend, 0, GetAnimation(0), c);
        return;
    }
    for (int i = 0; i < 3; ++i) StartChannel(blend, i, GetAnimation(i), c);
    blend->activeChannels = 3;
}
