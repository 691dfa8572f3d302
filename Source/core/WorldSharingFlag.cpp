// Stand-in for the world-sharing flag until the command-line options of the network set-up are built.
#include "Source/core/WorldSharingFlag.h"

uint8_t WorldSharingFlag = 1;
