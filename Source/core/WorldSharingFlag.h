// The world-sharing flag of the network set-up: set by default.
//
// Set: a listening host keeps one collision world and one debris world; clear:
// it keeps a second copy of each for its client-side view.
#pragma once

#include <cstdint>

extern uint8_t WorldSharingFlag;
