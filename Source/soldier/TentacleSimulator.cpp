// The bone-chain simulator's step time: what the soldier's frames add and the
// network host's carry between ticks.
#include "Source/soldier/TentacleSimulator.h"

#include "Source/net/NetRoles.h"

void TentacleSimulator::AccumulateTime(float step) {
    if (!IsNetworkGame() || IsMultiplayerClient()) {
        time_ += step;
    } else if (IsDedicatedServer()) {
        time_ = 0.0f;
    } else if (netConsumed_ > 0.0f) {
        // The pose step drew part of the last tick: the rest carries into its next step.
        netCarry_ = time_ - netConsumed_;
        netConsumed_ = 0.0f;
        time_ = step;
    } else {
        time_ += step;
    }
}
